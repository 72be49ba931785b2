// The window of the non-VAT amounts forms (the registration and its revision): the register chosen
// with "Acquisti", "Vendite" and "Corrispettivi", the registration date, the reason, the amount, the
// account by its description, and the buttons "&Registra" and "&Annulla" (or "&Elimina").
#pragma once

#include "registrations/forms/entryform.h"
#include "registrations/nonvat.h"

class QLineEdit;
class QRadioButton;

namespace registrations {

struct NonVatFormTraits {
    const char *name;       // "mcyy"
    bool revision = false;  // centred both ways, no year mask on entering the date, "&Elimina"
};

class NonVatForm : public EntryForm {
    Q_OBJECT
public:
    explicit NonVatForm(const NonVatFormTraits &traits);

    // What the controls show, as the posting reads it.
    NonVatAmount entry() const;
    // Selects the option of a register.
    void selectRegister(NonVatRegister book);

    // After a posting: the reason, the amount and the account are emptied; the register and the date
    // stay. The field that had the focus is taken as left without its leave handler.
    void clearAfterPosting();

    // Moves the focus to a field (nothing for NonVatField::None).
    void focusField(NonVatField field);

    QRadioButton *Option1;    // the purchase register ia ("Acquisti")
    QRadioButton *Option2;    // the sales register iv ("Vendite")
    QRadioButton *Option3;    // the receipts register ic ("Corrispettivi")
    shell::DateBox *text1;    // registration date ("Data reg.:")
    QLineEdit *text20;        // reason ("Causale:")
    shell::NumberBox *text6;  // amount ("Importo:")
    QLineEdit *text5;         // an ordinary account ("Conto:")

protected:
    // Posts what the form shows; a refused or failed posting puts the focus where the result says and
    // leaves everything as typed.
    NonVatResult postAmount();

    void fieldEntered(QWidget *field) override;
    void fieldLeft(QWidget *field) override;
};

// The registration of amounts outside VAT.
class mcyy : public NonVatForm {
    Q_OBJECT
public:
    mcyy();

protected:
    void post() override;
};

}  // namespace registrations
