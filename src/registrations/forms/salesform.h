// The window of the invoice-type sales forms (sales invoice with and without revenue accounts, customer
// credit note and their revisions): the header (registration date, document number, document date,
// customer, total), nine rows of account, taxable amount, VAT code and VAT amount, and the buttons
// "&Registra" and "&Annulla" (or "&Elimina"). The field behaviours are the same in every such form; a
// form states its differences in its SalesFormTraits and gives the posting of "&Registra".
#pragma once

#include "registrations/forms/entryform.h"
#include "registrations/sales.h"

class QCheckBox;
class QLineEdit;

namespace shell {
class DateBox;
class DigitBox;
class NumberBox;
}  // namespace shell

namespace registrations {

struct SalesFormTraits {
    const char *name;            // "mcfv"
    const char *numberLabel;     // "N. fattura:"
    const char *dateLabel;       // "Data fattura:"
    const char *totalLabel;      // "Importo fattura:"
    bool accounts = true;        // the rows carry a revenue account (controp)
    bool entryForm = true;       // entering a date box shows the year mask (revisions keep the text)
    bool entryDefaults = false;  // leaving the customer fills row 0 from the customer's entry defaults
    bool totalEditable = false;  // the total is typed (and a tab stop), the VAT cells too
    bool revision = false;       // centred both ways; the second button reads "&Elimina"
    bool priorYearBox = false;   // credit notes: the check box Check1 for notes on invoices of earlier years
};

// The traits of the invoice windows (with or without revenue accounts) and of the credit note windows
// as their entry forms have them; a revision window changes what it needs.
SalesFormTraits InvoiceFormTraits(const char *name, bool accounts);
SalesFormTraits CreditNoteFormTraits(const char *name);

class SalesDocumentForm : public RowsForm {
    Q_OBJECT
public:
    explicit SalesDocumentForm(const SalesFormTraits &traits);

    const SalesFormTraits &traits() const { return traits_; }

    // What the controls show, as the posting reads it.
    SalesDocument document() const;

    // Writes the sum of the rows' taxable and VAT amounts into the total.
    void RecalculateTotal();

    // After a posting: every field but the registration date is emptied, the document date loses its
    // mask and Check1 is unticked. The field that had the focus is taken as left without its leave
    // handler (its content is gone).
    void clearAfterPosting();


    shell::DateBox *text1;        // registration date ("Data reg.:")
    shell::DigitBox *text2;       // document number ("N. fattura:", "N. nota credito:")
    shell::DateBox *text3;        // document date ("Data fattura:", "Data nota credito:")
    QLineEdit *text5;             // customer ("Cliente:")
    shell::NumberBox *text6;      // total ("Importo fattura:", "Totale:")
    QCheckBox *Check1 = nullptr;  // credit notes: on invoices of an earlier year ("Selezionare se la nota credito ...")

protected:
    // The posting of an entry form: the document is posted with `options`; once posted, the form is
    // emptied for the next document, the image of the document is offered and the registration date
    // takes the focus.
    void postEntry(const PostingOptions &options);

    // After PostSalesDocument: the document date the posting may have filled in is shown; a refused
    // or failed posting puts the focus where the result says and leaves everything else as typed.
    void showPostingResult(const SalesDocument &posted, const PostingResult &result);

    void fieldEntered(QWidget *field) override;
    void fieldLeft(QWidget *field) override;
    void rowsChanged() override { RecalculateTotal(); }
    QWidget *headerField(SalesField field) const override;

private:
    void numberEntered();
    void numberLeft();
    void customerLeft();

    SalesFormTraits traits_;
};

// The sales invoice form.
class mcfv : public SalesDocumentForm {
    Q_OBJECT
public:
    mcfv();

protected:
    void post() override;
};

// The sales invoice without revenue accounts: rows of taxable amount, VAT code and VAT amount.
class mcfvw : public SalesDocumentForm {
    Q_OBJECT
public:
    mcfvw();

protected:
    void post() override;
};

// The customer credit note.
class mccv : public SalesDocumentForm {
    Q_OBJECT
public:
    mccv();

protected:
    void post() override;
};

}  // namespace registrations
