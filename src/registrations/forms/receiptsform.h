// The window of the receipts forms (the receipts registration and its revision): the registration
// date, the description, nine rows of account, taxable amount, VAT code and VAT amount, the check box
// "Scorporo Iva " and the buttons "&Registra" and "&Annulla" (or "&Elimina").
//
// With the box ticked a row's taxable cell takes the gross amount, and leaving the row's VAT code
// splits it into taxable amount and VAT (SplitGross). A gross amount is split once: leaving the code
// again takes the row's gross as what the row adds up to, so an unchanged code changes nothing and a
// changed code splits the same gross at its rate. Only an amount typed into the taxable cell since the
// row was last computed is taken as a new gross. With the box cleared the VAT comes from the taxable
// amount, as on an invoice.
#pragma once

#include "registrations/forms/entryform.h"
#include "registrations/receipts.h"

class QCheckBox;
class QLineEdit;

namespace registrations {

struct ReceiptsFormTraits {
    const char *name;       // "mcco"
    bool revision = false;  // centred both ways, no year mask on entering the date, "&Elimina"
};

class ReceiptsForm : public RowsForm {
    Q_OBJECT
public:
    explicit ReceiptsForm(const ReceiptsFormTraits &traits);

    // What the controls show, as the posting reads it.
    ReceiptsDocument document() const;

    // After a posting: every row cell is emptied; the date, the description and the box stay. The
    // field that had the focus is taken as left without its leave handler.
    void clearAfterPosting();

    // The one field above the rows that a posting sends the focus to: the registration date.
    QWidget *headerField(SalesField field) const override;

    shell::DateBox *text1;  // registration date ("Data reg.:")
    QLineEdit *text4;       // description ("Descrizione :")
    QCheckBox *Check1;      // the rows' amounts are gross, their VAT extracted ("Scorporo Iva ")

protected:
    // Posts what the form shows; a refused or failed posting puts the focus where the result says and
    // leaves everything as typed.
    PostingResult postReceipts();

    void fieldEntered(QWidget *field) override;
    void fieldLeft(QWidget *field) override;
    void vatCodeLeft(int row) override;
    // Leaving a VAT cell first takes down the status hint.
    void vatAmountLeft(int row) override;

private:
    // Per row: an amount was typed into the taxable cell since the row's VAT was last computed.
    std::array<bool, kRows> grossTyped_{};
};

// The receipts registration.
class mcco : public ReceiptsForm {
    Q_OBJECT
public:
    mcco();

protected:
    void post() override;
};

}  // namespace registrations
