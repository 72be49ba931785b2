// The window of the invoice-type sales forms (sales invoice with and without revenue accounts, customer
// credit note and their revisions): the header (registration date, document number, document date,
// customer, total), nine rows of account, taxable amount, VAT code and VAT amount, and the buttons
// "&Registra" and "&Annulla" (or "&Elimina"). The field behaviours are the same in every such form; a
// form states its differences in its SalesFormTraits and gives the posting of "&Registra".
#pragma once

#include "registrations/sales.h"
#include "shell/forms.h"

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {
class DateBox;
class DigitBox;
class NumberBox;
}  // namespace shell

namespace registrations {

struct SalesFormTraits {
    const char *name;            // "mcfv"
    const char *caption;         // "Registrazione fattura vendita"
    const char *numberLabel;     // "N. fattura:"
    const char *dateLabel;       // "Data fattura:"
    const char *totalLabel;      // "Importo fattura:"
    bool accounts = true;        // the rows carry a revenue account (controp)
    bool entryForm = true;       // entering a date box shows the year mask (revisions keep the text)
    bool entryDefaults = false;  // leaving the customer fills row 0 from the customer's entry defaults
    bool totalEditable = false;  // the total is typed (and a tab stop), the VAT cells too
    bool revision = false;       // centred both ways; the second button reads "&Elimina"
};

class SalesDocumentForm : public shell::Form {
    Q_OBJECT
public:
    explicit SalesDocumentForm(const SalesFormTraits &traits);

    const SalesFormTraits &traits() const { return traits_; }

    // What the controls show, as the posting reads it.
    SalesDocument document() const;

    // Writes the sum of the rows' taxable and VAT amounts into the total.
    void RecalculateTotal();

    // After a posting: every field but the registration date is emptied and the document date loses
    // its mask. The field that had the focus is taken as left without its leave handler (its content
    // is gone).
    void clearAfterPosting();

    // Moves the focus to a field (nothing for SalesField::None); its enter handler runs, also when it
    // had the focus already without having been entered.
    void focusField(const FieldFocus &focus);

    shell::DateBox *text1;
    shell::DigitBox *text2;
    shell::DateBox *text3;
    QLineEdit *text5;
    shell::NumberBox *text6;
    std::array<QLineEdit *, kRows> controp{};   // nullptr on forms without accounts
    std::array<shell::NumberBox *, kRows> imponibile{};
    std::array<QLineEdit *, kRows> codiva{};
    std::array<shell::NumberBox *, kRows> importoiva{};
    QPushButton *command1;
    QPushButton *Command2;

protected:
    // "&Registra".
    virtual void post() = 0;

    // After PostSalesDocument: the document date the posting may have filled in is shown; a refused
    // or failed posting puts the focus where the result says and leaves everything else as typed.
    void showPostingResult(const SalesDocument &posted, const PostingResult &result);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Closing discards what was typed: the field that has the focus is not left (no leave handler).
    bool queryClose() override;

private:
    void entered(QWidget *field);
    void left(QWidget *field);

    void registrationDateEntered();
    void registrationDateLeft();
    void numberEntered();
    void numberLeft();
    void documentDateEntered();
    void documentDateLeft();
    void customerLeft();
    void accountLeft(int row);
    void taxableLeft(int row);
    void vatCodeEntered(int row);
    void vatCodeLeft(int row);
    void vatAmountLeft(int row);
    void vatAmountActivated(int row);

    // Gives the focus back to a field whose leave handler refused its text.
    void refocus(QWidget *field);

    SalesFormTraits traits_;
    // The field whose enter handler ran last and that has not been left since. Leave handlers run only
    // for it: a field that receives the focus only to lose it at once to a field whose leave handler
    // refused (Qt sends it a focus-out without a focus-in) is neither entered nor left.
    QWidget *entered_ = nullptr;
    QWidget *delivering_ = nullptr;   // the field a focus-out is being delivered to before its leave handler
    bool everEntered_ = false;
    bool closing_ = false;   // the first focus of the form counts as entering, however it came
    bool placed_ = false;
};

// The sales invoice form.
class mcfv : public SalesDocumentForm {
    Q_OBJECT
public:
    mcfv();

protected:
    void post() override;
};

}  // namespace registrations
