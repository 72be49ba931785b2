// The window machinery that every registration form of the sales and purchase sides shares, and its rows.
//
//   EntryForm  the enter and leave handlers of the fields, which run only when the focus moves between
//              the form's own controls (a leave handler before the enter handler of the field that takes
//              the focus; a refusal gives the focus back and enters the field again); the placement;
//              the "Courier New" boxes and the keypad's comma; and the handlers that several forms
//              share: the registration date, a name field of the chart of accounts, an amount box.
//   RowsForm   an EntryForm with its rows (nine on the sales forms) of account (on forms that have it), taxable amount, VAT
//              code and VAT amount, and their handlers: the account check, the way from the taxable
//              amount to its VAT code, the VAT computed from the code, the VAT cell opened for typing.
//
// A form builds its controls, calls watchFields() once, and dispatches fieldEntered/fieldLeft of its
// own fields; what it does not know it hands to the base class.
#pragma once

#include "registrations/revision.h"
#include "registrations/rows.h"
#include "registrations/vocabulary.h"
#include "shell/forms.h"

#include <QString>

#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {
class DateBox;
class FieldWatch;
class NumberBox;
}  // namespace shell

namespace registrations {

// Texts between the rules (std::string, UTF-8) and the controls (QString).
inline QString Q(const std::string &text) { return QString::fromStdString(text); }
inline std::string S(const QString &text) { return text.toStdString(); }

class EntryForm : public shell::Form {
    Q_OBJECT
public:
    QPushButton *command1 = nullptr;  // store ("&Registra")
    QPushButton *Command2 = nullptr;  // close without storing ("&Annulla"; "&Elimina" on a revision)

    // Moves the focus to a control of the form; its enter handler runs, also when it had the focus
    // already without having been entered. Nothing for nullptr.
    void enterField(QWidget *field);

    // A revision form is centred both ways; an entry form sits one eighth of the free height from the top.
    bool isRevision() const { return revision_; }
    // Entering a date box shows the year mask (entry forms); revision forms keep what the box shows.
    bool yearMaskOnEntry() const { return yearMask_; }

protected:
    // A registered form: its caption comes from the table of the registration forms.
    EntryForm(const char *name, bool revision, bool yearMaskOnEntry);

    // "&Registra".
    virtual void post() = 0;

    // A caption of the form, named `name`, at `geometry`.
    QLabel *addLabel(const char *name, const char *caption, const QRect &geometry);
    // The buttons command1 and Command2, side by side at `top` (twips): "&Registra" posts, the other
    // ("&Elimina" on a revision, else "&Annulla") closes the form.
    void createButtons(int top, int registraLeft, int closeLeft);
    // The credit notes' check box Check1 for notes on invoices of an earlier year ("Selezionare se la
    // nota credito ..."), unticked, at `top` (twips); it takes the next Tab stop of `tabOrder`. Returns
    // it; `top` moves below it.
    QCheckBox *addPriorYearBox(int &top, QList<QWidget *> &tabOrder);
    // Each control of `order` takes the Tab stop after the one before it.
    void chainTabOrder(const QList<QWidget *> &order);
    // A box the user does not type into: grey and read-only.
    static void GreyOut(QLineEdit *box);
    // Shows a document's total, the sum of its rows, whole whatever its value: a sum past the box's
    // range or below zero is shown as it is (with its sign), and "&Registra" refuses it with its message.
    static void ShowTotal(shell::NumberBox *box, core::Money total);

    // A box whose typed characters are digits only: any other printable character is swallowed with a
    // beep (what its mask would refuse in silence), and so is Enter (shell::BeepOnEnter).
    void acceptDigitsOnly(QWidget *box);
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Once the controls exist: every text box takes the font "Courier New" and is watched for its
    // enter and leave handlers, and the numeric keypad's decimal key types a comma in every one.
    void watchFields();

    virtual void fieldEntered(QWidget *field);
    virtual void fieldLeft(QWidget *field);

    // Gives the focus back to a field whose leave handler refused its text (its enter handler runs);
    // the posting is held (holdPosting), so a click on "&Registra" that left the field does nothing more.
    void refocus(QWidget *field);
    // A leave handler that sends the focus on to a field the user must see first holds the posting:
    // when the focus had been going to "&Registra", the click that took it there posts nothing.
    void holdPosting(bool held) { postingHeld_ = held; }
    // The field that had been entered is taken as left without its leave handler (its content is gone).
    void forgetEnteredField();

    // The document date, whose box takes its mask with the first focus. Entering it shows the mask (and,
    // on an entry form, the year mask); leaving it turns an untouched mask into the registration date
    // and refuses what is not a date, the focus going back to the box. True when the date was taken.
    void documentDateEntered(shell::DateBox *box);
    bool documentDateLeft(shell::DateBox *box, const shell::DateBox *registrationDate);

    // The registration date. Entering it shows the year mask (where the form does so); leaving it turns an
    // untouched mask into today's date and refuses a date outside the accounting year ("La data
    // inserita non è valida"), the focus going back to the box. True when the date was taken.
    void registrationDateEntered(shell::DateBox *box);
    bool registrationDateLeft(shell::DateBox *box);

    // Leaving a name field: the status hint goes; an empty field passes; a name that no record of
    // `kind` carries beeps and keeps the focus, without a message. True when the name was taken.
    bool nameFieldLeft(QLineEdit *field, const char *kind);

    // A revision window whose registration stayed in the books (reported): it closes once shown.
    void closeOnceShown() { closeOnceShown_ = true; }

    // A revision window: what its load read, and the mark it holds while the window is open.
    void revise(Revised revised) { revised_ = std::move(revised); }
    // The registration number of what a revision window loaded; "" for an entry window.
    const std::string &revisedNumber() const { return revised_.registrationNumber; }
    // What its "&Registra" replaces (the posting functions' `replaces`): none when it loaded nothing.
    const Revised *replaced() const { return revised_.empty() ? nullptr : &revised_; }
    // A revision window's "&Registra" ended with `outcome`. Posted, the registration it loaded left the
    // books with it. One that did not land leaves the registration in the books as it stands, and its
    // remedy may lie in windows out of reach while this one is open: from then on closing the window, by
    // any road but "&Elimina", leaves it so. A failure is followed by words that say so
    // (core::kRevisionStandingText).
    void revisionPosted(PostingOutcome outcome);

    void showEvent(QShowEvent *event) override;
    // Closing discards what was typed: the field that has the focus is not left (no leave handler). A
    // revision window closed by "&Elimina", or by its user before any of its postings did not land,
    // cancels its registration first (CancelRevised; one that does not land keeps the window open); closed
    // otherwise, or for the program's end (core::ProgramEndAsked), it leaves the registration standing.
    bool queryClose() override;

private:
    bool revision_ = false;
    bool yearMask_ = true;
    shell::FieldWatch *fields_;  // the enter and leave handlers of the form's fields
    std::vector<QWidget *> digitsOnly_;  // boxes that take digits only (acceptDigitsOnly)
    bool placed_ = false;
    bool closeOnceShown_ = false;
    bool postingHeld_ = false;  // holdPosting: the next click of "&Registra" posts only if it has the focus
    Revised revised_;             // a revision's: what its load read, with its mark
    bool leaveStanding_ = false;  // a posting of the revision's did not land since
    bool cancelling_ = false;     // "&Elimina" (a revision's) closes the window
};

class RowsForm : public EntryForm {
    Q_OBJECT
public:
    std::vector<QLineEdit *> controp;            // the rows' accounts ("Conto"); nullptr without accounts
    std::vector<shell::NumberBox *> imponibile;  // taxable amounts ("Imponibile")
    std::vector<QLineEdit *> codiva;             // VAT codes ("Codice iva")
    std::vector<shell::NumberBox *> importoiva;  // VAT amounts ("Importo iva")

    // How many rows the form has.
    int rowCount() const { return static_cast<int>(imponibile.size()); }

    // What the rows show, as a posting reads them.
    DocumentRows rows() const;

    // Moves the focus to a field (nothing for SalesField::None or a field the form lacks); its enter
    // handler runs, also when it had the focus already without having been entered.
    void focusField(const FieldFocus &focus);

protected:
    using EntryForm::EntryForm;

    struct RowsLayout {
        int rows = kRows;                       // how many
        bool accounts = true;                   // the account column (controp)
        int accountRows = -1;                   // how many rows from the top carry it (-1: every row)
        bool nonDeductibleCodes = false;        // the VAT codes take non-deductible codes ("Iva indetraibile")
        const char *accountHeading = "Conto ";  // its heading ("Conto" on the receipts forms)
        bool vatTabStop = false;                // the VAT cells open editable and take a Tab stop
        int firstLabel = 6;                     // the headings are Label<firstLabel> to Label<firstLabel + 3>
        int headingTop = 990;                   // twips
        int firstRowTop = 1260;
    };
    // Builds the headings and the rows; their cells are appended to `tabOrder` row by row.
    void createRows(const RowsLayout &layout, QList<QWidget *> &tabOrder);
    // Where the rows end (twips), for what comes below them.
    int rowsBottom() const;

    // Empties every row cell.
    void clearRows();
    // Fills the rows from the top with the row copies of a registration (an empty text leaves its cell).
    void showRowCopies(const std::vector<RowCopy> &copies);
    // A cell of a row (Account, Taxable or VatCode), nullptr for anything else.
    QWidget *rowField(SalesField field, int row) const;
    // A field of the form above the rows, nullptr for what it lacks.
    virtual QWidget *headerField(SalesField) const { return nullptr; }

    void fieldEntered(QWidget *field) override;
    void fieldLeft(QWidget *field) override;

    // Leaving a party field whose party proposes row 0 (the entry defaults of `prefix`): a name that is
    // not a party of `kind` beeps and keeps the focus; a party with defaults whose account still
    // exists fills row 0's account and VAT code, with the VAT of its amount at that code.
    void partyLeftWithDefaults(QLineEdit *party, const char *prefix, const char *kind);

    // A row's amounts changed (the invoice-type forms show the new total).
    virtual void rowsChanged() {}
    // Leaving a VAT code: its VAT from the row's taxable amount (a rate of 0 shows the code's
    // description and empties the VAT; a code the rows do not take beeps and keeps the focus).
    virtual void vatCodeLeft(int row);
    virtual void vatAmountEntered(int row);
    // Leaving a VAT cell: the typed amount is taken over.
    virtual void vatAmountLeft(int row);

    // What leaving a VAT code found: false when the code was refused (beep, the focus back on the cell).
    // A rate of 0 shows the code's description and empties the VAT cell; an empty code sets the VAT to 0.
    bool applyVatCode(int row, const VatCodeResult &vat);
    // Shows a computed VAT: a VAT of 0 leaves the cell empty.
    void showVat(int row, core::Money vat);

private:
    void accountLeft(int row);
    void taxableEntered(int row);
    void taxableLeft(int row);
    void vatCodeEntered(int row);
    void vatAmountActivated(int row);

    int rowsBottom_ = 0;
    bool nonDeductibleCodes_ = false;
    double taxableOnEntry_ = 0;  // the value of the taxable cell last entered
};

}  // namespace registrations
