// The revision windows of the sales side (registrations/revision.h tells what a revision does).
#pragma once

#include "registrations/forms/nonvatform.h"
#include "registrations/forms/purchaseform.h"
#include "registrations/forms/receiptsform.h"
#include "registrations/forms/salesform.h"
#include "registrations/revision.h"

namespace registrations {

// Whether a load refused the revision, and so the window closes as soon as it is shown: a paid due is
// told with kPaidDuesText after a beep, a registration of another kind with kOtherKindText, a document
// whose party's payment terms are missing, or one under revision elsewhere, with `refusal` (its words);
// an archive that could not be read was reported already, a wait left told.
bool LoadRefused(SalesLoadOutcome outcome, const std::string &refusal = {});

// A revision window of an invoice or a credit note: the window of its entry form, centred, without
// the year masks of the entry forms, with "&Elimina" for its second button. It reads the registration
// named by LookupText1 while it loads and shows it; "&Registra" registers it again with the rules of the
// entry form, the registration leaving the books in the same posting, and closes the window. A
// registration with a paid due is not revised: the window says so and closes as soon as it is shown.
class SalesRevisionForm : public SalesDocumentForm {
    Q_OBJECT
public:
    SalesRevisionForm(const SalesFormTraits &traits, const PostingOptions &options);

    // Whether the load refused the revision (a paid due, an archive it could not read): the window
    // closes as soon as it is shown.
    bool refused() const { return refused_; }

protected:
    // The load: the concrete windows call it at the end of their construction.
    void LoadForRevision();
    // What a window adds to the shared fields once they are filled (credit notes: the prior-year box).
    virtual void showLoaded(const SalesRevisionData &) {}
    // What a window adds to the document before it is registered again.
    virtual void completeDocument(SalesDocument &) const {}

    void post() override;
    void showEvent(QShowEvent *event) override;

private:
    PostingOptions options_;
    bool refused_ = false;
};

// Revision of a sales invoice registered with mcfv.
class mcfv2 : public SalesRevisionForm {
    Q_OBJECT
public:
    mcfv2();
};

// Revision of a sales invoice registered without revenue accounts with mcfvw.
class mcfv2w : public SalesRevisionForm {
    Q_OBJECT
public:
    mcfv2w();
};

// Revision of a customer credit note registered with mccv: Check1 shows the prior-year flag of its
// lines; the rows come back positive, as typed, and the posting negates them again.
class mccv2 : public SalesRevisionForm {
    Q_OBJECT
public:
    mccv2();

protected:
    void showLoaded(const SalesRevisionData &data) override;
};

// Revision of receipts registered with mcco. The box "Scorporo Iva " opens cleared: the rows come back
// with their net amounts, which are not to be split again. A VAT cell takes over its typed amount when
// it gains the focus; leaving it only takes down the status hint. Receipts whose lines could not be read
// (reported), or that are under revision elsewhere, close the window as soon as it is shown; so does mcyy2
// for its line.
class mcco2 : public ReceiptsForm {
    Q_OBJECT
public:
    mcco2();

protected:
    void post() override;
    void vatAmountEntered(int row) override;
    void vatAmountLeft(int row) override;
};

// Revision of an amount outside VAT registered with mcyy, in the register named by AccountKey; the
// options stay free, so the amount may be registered again into another register.
class mcyy2 : public NonVatForm {
    Q_OBJECT
public:
    mcyy2();

protected:
    void post() override;
};

// A revision window of a purchase document: the window of its entry form with the traits of a
// revision. It reads the registration named by LookupText1 while it loads and shows it; "&Registra"
// registers it again under a new registration number, without touching "prot1" or the supplier's entry
// defaults, the registration leaving the books in the same posting, and closes the window. A
// registration with a paid due is not revised: the window says so and closes as soon as it is shown.
class PurchaseRevisionForm : public PurchaseDocumentForm {
    Q_OBJECT
public:
    explicit PurchaseRevisionForm(PurchaseFormTraits traits);

    bool refused() const { return refused_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void LoadRegistrationForRevision();
    bool refused_ = false;
};

// Revision of a purchase invoice registered with MCFA (or of the purchase half of MCREVERSE, MCINTRA).
class MCFA2 : public PurchaseRevisionForm {
    Q_OBJECT
public:
    MCFA2();
};

// Revision of a supplier credit note registered with MCCA: Check1 shows the prior-year flag; the rows
// come back positive, as typed, and the posting negates them again.
class MCCA2 : public PurchaseRevisionForm {
    Q_OBJECT
public:
    MCCA2();
};

// Revision of a purchase invoice registered without cost accounts with MCFAW.
class MCFAW2 : public PurchaseRevisionForm {
    Q_OBJECT
public:
    MCFAW2();
};

}  // namespace registrations
