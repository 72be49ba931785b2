// "Registrazione pagamenti" (REGPF): the open dues of one customer or supplier, ticked as they are
// paid, and the payment that closes them through the cash or a bank account.
#pragma once

#include "schedule/payment.h"
#include "bank/bank.h"
#include "shell/fieldwatch.h"
#include "shell/forms.h"
#include "shell/wholefigures.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

namespace shell {
class DateBox;
class LookupField;
class NameCompletion;
class NumberBox;
}  // namespace shell

namespace schedule {

class PaymentWindow : public shell::Form {
    Q_OBJECT
public:
    PaymentWindow();

    QRadioButton *Option1;     // customers ("Clienti ")
    QRadioButton *Option3;     // suppliers ("Fornitori")
    QLabel *Label9;            // "Cliente" or "Fornitore"
    QLineEdit *text1;          // party name
    QLabel *Label2;            // heading of the list
    QListWidget *List1;        // the party's open dues, a check box per line
    QLabel *Label4;            // "Totale"
    shell::FigureLabel *Label5;   // total of the listed dues
    QLabel *Label3;            // "Data pagamento:"
    shell::DateBox *text2;     // payment date ("Data pagamento:")
    QLabel *Label6;            // "Totale importi selezionati:"
    shell::NumberBox *text70;  // total of the ticked dues ("Totale importi selezionati:")
    QLabel *Label8;            // "Importo pagato:"
    shell::NumberBox *text4;   // amount paid ("Importo pagato:")
    QLabel *Label11;           // "Descrizione"
    QLineEdit *text5;          // description of the movement ("Descrizione")
    QRadioButton *Option5;     // cash ("Contanti")
    QRadioButton *Option6;     // bank account ("Conto corrente")
    QLabel *Label12;           // "Conto corrente"
    QComboBox *combo4;         // bank account ("Conto corrente")
    QPushButton *command1;     // "&Registra"
    QPushButton *Command2;     // "&Annulla"

protected:
    void showEvent(QShowEvent *event) override;
    bool queryClose() override;

private:
    void partyKindChosen(bool customers);
    void bankChosen();
    void left(QWidget *field);
    // Empties the window and lists the open dues of the party named in text1; false, after a beep, when
    // no party of the side bears the name (nothing is listed either when their reads were left).
    bool loadDues();
    void tickChanged(QListWidgetItem *item);
    // Lists the party's open dues again after a payment refused for dues changed meanwhile: the tick of
    // each due that still stands as listed stays, and so do the date and the cash or the bank account. The
    // amount paid and the description follow the ticks that stand where they followed the ticking (an
    // amount equal to the ticked total, the description the last tick gave); typed by hand they stay, and
    // when fewer dues stand ticked the next "&Registra" asks about them (KeptTypingQuestion).
    void reloadKeepingTyped();
    // Before a payment lands with an amount or a description kept over such a refusal and not touched
    // since: the question, and on No the focus back to the amount (or the description); true to go on.
    bool keptTypingAccepted(core::Money tickedTotal, bool anyTicked);
    void clearPaymentForm();
    std::vector<OpenDueLine> tickedDues() const;
    std::optional<std::string> chosenAccount() const;
    void registerPayment();
    // What a refusal of the checks or of the registration leaves the window to do; true when accepted.
    bool accepted(PaymentOutcome outcome);
    // The residual due window (REGSCA2), filled in: the due it took, or nothing.
    std::optional<core::OpenDue> takeResidualDue(core::Money residual, const std::vector<OpenDueLine> &ticked);

    bool placed_ = false;
    shell::FieldWatch *fields_;
    shell::LoadedValue party_{nullptr};   // the name whose dues List1 shows
    shell::LookupField *lookup_;
    shell::NameCompletion *completion_;
    OpenDueList dues_;             // the lines of List1, by position
    std::vector<std::string> tickOrder_;   // the keys of the ticked lines, the one ticked last at the end
    QString tickedDescription_;            // what the ticking last put in the description
    // The amount paid and the description typed for dues no longer all ticked, kept over a refusal.
    std::optional<core::Money> keptAmount_;
    std::optional<QString> keptDescription_;
    bank::AccountList accounts_;   // the entries of combo4, by position
};

}  // namespace schedule
