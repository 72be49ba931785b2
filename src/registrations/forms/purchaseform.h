// The purchase invoice window MCFA: the header (registration date, protocol, the supplier's invoice
// number and date, supplier, total), fourteen rows of cost account, taxable amount, VAT code and VAT
// amount, and the buttons "&Registra" and "&Annulla".
#pragma once

#include "registrations/forms/entryform.h"
#include "registrations/purchase.h"

class QLineEdit;

namespace shell {
class DateBox;
class DigitBox;
class NumberBox;
}  // namespace shell

namespace registrations {

class MCFA : public RowsForm {
    Q_OBJECT
public:
    MCFA();

    // What the controls show, as the posting reads it.
    PurchaseInvoice invoice() const;

    // Writes the sum of the rows' taxable and VAT amounts into the total.
    void RecomputeTotal();

    shell::DateBox *text1;    // registration date ("Data reg.:")
    shell::DigitBox *text7;   // protocol ("Protocollo:")
    QLineEdit *text2;         // the supplier's invoice number ("N. fattura:")
    shell::DateBox *text3;    // invoice date ("Data fatt.:")
    QLineEdit *text5;         // supplier ("Fornitore:")
    shell::NumberBox *text6;  // total ("Totale:")

protected:
    void post() override;
    void fieldEntered(QWidget *field) override;
    void fieldLeft(QWidget *field) override;
    void rowsChanged() override { RecomputeTotal(); }
    QWidget *headerField(SalesField field) const override;

private:
    void registrationDateLeftHere();
    void protocolEntered();
    void protocolLeft();
    // After a posting: every field but the registration date is emptied and the invoice date loses its
    // mask; the field that had the focus is taken as left without its leave handler.
    void clearAfterPosting();
};

}  // namespace registrations
