// The windows of the purchase documents (invoice MCFA, invoice without cost account MCFAW, supplier
// credit note MCCA, and the purchase with a self-invoice, MCREVERSE and MCINTRA): the header (registration date, protocol, the supplier's document number and date,
// supplier, total), the rows of cost account (where the form has it), taxable amount, VAT code and VAT
// amount, and the buttons "&Registra" and "&Annulla". The field behaviours are the same in each; a form
// states its differences in its PurchaseFormTraits.
#pragma once

#include "registrations/forms/entryform.h"
#include "registrations/purchase.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace shell {
class DateBox;
class DigitBox;
class NumberBox;
}  // namespace shell

namespace registrations {

struct PurchaseFormTraits {
    const char *name;                  // "MCFA"
    PurchaseDocumentKind kind;         // the posting of "&Registra"
    const char *numberLabel;           // "N. fattura:"
    const char *dateLabel;             // "Data fatt.:"
    int rows = kPurchaseInvoiceRows;   // how many
    bool accounts = true;              // the rows carry a cost account (controp)
    bool entryDefaults = false;        // leaving the supplier fills row 0 from the supplier's entry defaults
    bool costPanel = false;            // after an invoice with non-deductible VAT, the panel of its cost row
    bool priorYearBox = false;         // credit notes: the check box Check1 for notes on invoices of earlier years
    bool selfInvoice = false;          // five rows with cost accounts, and below them the self-invoice
    int height = 0;                    // twips (0: as far as the buttons need)
    const char *totalLabel = "Totale:";
    // A revision window: centred, no year masks and no protocol proposal, "&Elimina"; "&Registra"
    // registers the document again and closes the window.
    bool revision = false;
};

// The traits of the invoice (MCFA), of the invoice without cost account (MCFAW) and of the supplier
// credit note (MCCA), under the name of their entry form or of its revision window.
PurchaseFormTraits PurchaseInvoiceTraits(const char *name);
PurchaseFormTraits WithoutAccountTraits(const char *name);
PurchaseFormTraits SupplierCreditNoteTraits(const char *name);

class PurchaseDocumentForm : public RowsForm {
    Q_OBJECT
public:
    explicit PurchaseDocumentForm(const PurchaseFormTraits &traits);

    const PurchaseFormTraits &traits() const { return traits_; }

    // What the controls show, as the posting reads it.
    PurchaseInvoice invoice() const;

    // Writes the sum of the rows' taxable and VAT amounts into the total; with a self-invoice, of the
    // purchase rows, whose taxable and VAT sums fill the self-invoice's row too.
    void RecomputeTotal();

    shell::DateBox *text1;    // registration date ("Data reg.:")
    shell::DigitBox *text7;   // protocol ("Protocollo:")
    QLineEdit *text2;         // the supplier's invoice number ("N. fattura:")
    shell::DateBox *text3;    // invoice date ("Data fatt.:")
    QLineEdit *text5;         // supplier ("Fornitore:")
    shell::NumberBox *text6;  // total ("Totale:")
    QCheckBox *Check1 = nullptr;  // credit notes: on invoices of an earlier year ("Selezionare se la nota credito ...")
    shell::DigitBox *Text2x = nullptr;  // the self-invoice's number ("N. fattura:" under " Iva vendite ")
    QLineEdit *Text5x = nullptr;        // the self-invoice's customer ("Cliente:")
    // The panel of the cost row of non-deductible VAT, below the window's normal height (MCFA).
    QLineEdit *text50 = nullptr;           // cost account ("Conto:")
    shell::NumberBox *text60 = nullptr;    // amount ("Importo:")
    QLineEdit *text200 = nullptr;          // description ("Causale:")
    QPushButton *command5 = nullptr;       // "&Registra": the cost row
    QPushButton *command6 = nullptr;       // "&Annulla": closes the window

protected:
    void post() override;
    void fieldEntered(QWidget *field) override;
    void fieldLeft(QWidget *field) override;
    void rowsChanged() override { RecomputeTotal(); }
    QWidget *headerField(SalesField field) const override;
    void vatCodeLeft(int row) override;

private:
    void registrationDateLeftHere();
    void supplierLeft();
    void protocolEntered();
    void protocolLeft();
    // The self-invoice: its controls below the purchase rows, and its number, which leaving it checks
    // against the sales register.
    void createSelfInvoice(QList<QWidget *> &tabOrder);
    void CheckSalesInvoiceNumber();
    bool isSelfInvoiceRow(int row) const { return traits_.selfInvoice && row == kSelfInvoicedPurchaseRows; }
    // After a posting: every field but the registration date is emptied, the document date loses its
    // mask and Check1 is unticked; the field that had the focus is taken as left without its leave
    // handler.
    void clearAfterPosting();
    // The cost row's panel: its controls, opening it over the disabled form, and its "&Registra".
    void createCostPanel();
    void openCostPanel(const NonDeductibleVat &vat);
    void PostNonDeductibleCostRow();
    void setEntryEnabled(bool enabled);
    // Shows or hides the cost row's panel.
    void showCostPanel(bool shown);

    PurchaseFormTraits traits_;
    QList<QWidget *> panel_;  // the cost row's panel, with its labels
};

// The purchase invoice: fourteen rows with cost accounts; row 0 is proposed from the supplier's entry
// defaults and remembered for it.
class MCFA : public PurchaseDocumentForm {
    Q_OBJECT
public:
    MCFA();
};

// The purchase invoice without cost accounts: nine rows of taxable amount, VAT code and VAT amount.
class MCFAW : public PurchaseDocumentForm {
    Q_OBJECT
public:
    MCFAW();
};

// The supplier credit note: nine rows, amounts typed positive and stored negated, and Check1.
class MCCA : public PurchaseDocumentForm {
    Q_OBJECT
public:
    MCCA();
};

// The purchase invoice whose VAT the buyer owes, registered in the purchase register and, as a
// self-invoice, in the sales register: five purchase rows, then the self-invoice's number, customer and
// row. Registered twice, as MCREVERSE (reverse charge) and MCINTRA (intra-EU purchases).
class SelfInvoicedPurchaseForm : public PurchaseDocumentForm {
    Q_OBJECT
public:
    explicit SelfInvoicedPurchaseForm(const char *name);
};

}  // namespace registrations
