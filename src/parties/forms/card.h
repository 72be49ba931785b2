// The card of customers and suppliers.
#pragma once

#include "parties/dues.h"
#include "parties/party.h"
#include "shell/forms.h"
#include "shell/wholefigures.h"

#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTabWidget;
class QTextEdit;

namespace parties {

// VISCLI and visforn: a customer's or supplier's master data, notes and dues.
class CardWindow : public shell::Form {
    Q_OBJECT
public:
    CardWindow(const QString &name, PartyKind kind);

    // Shows the party named in the name box, with all its dues.
    void loadPartyCard();
    // Lists the dues of the party named in the name box that the option takes, with their total.
    void fillDueDateList(Dues dues);
    // A double click on the e-mail: a new message to the address.
    void openMailLink();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    template <class Label = QLabel>
    Label *value(QWidget *page, const char *name, const QRect &geometry);
    // The party of that name and its dues that the option takes, read before anything is shown; none
    // when no party of the kind bears the name.
    struct PartyCard {
        core::AccountRecord party;
        DueList dues;
    };
    std::optional<PartyCard> readCard(const std::string &name, Dues dues) const;
    // Shows the dues with their total (shown for the open dues only).
    void showDues(Dues dues, const DueList &list);
    // A name that no party of the kind bears: no dues, a beep, the focus back on the name.
    void refuseName(Dues dues);

    PartyKind kind_;
    QTabWidget *tabs_;                 // SSTab1: "Anagrafica", "Scadenze", birth data, "Note"
    QLineEdit *text1_ = nullptr;       // the party shown ("Cliente" or "Fornitore")
    QLabel *nameLine1_;                // name ("Ragione sociale")
    QLabel *nameLine2_;                // second line of the name, below it
    QLabel *address_;                  // "Indirizzo"
    QLabel *city_;                     // "Città"
    QLabel *province_;                 // "Prov."
    QLabel *postCode_;                 // "CAP"
    QLabel *vatNumber_;                // "Partita iva"
    QLabel *taxCode_;                  // "Codice fiscale"
    QLabel *phone_;                    // "Tel."
    QLabel *fax_;                      // "Fax"
    QLabel *emailLine1_;               // "Email", its first 24 characters
    QLabel *emailLine2_;               // the next 16 characters of the e-mail
    QLabel *paymentTerms_;             // "Condizioni di pagamento"
    QLabel *birthDate_ = nullptr;      // supplier's birth date ("Data di nascita")
    QLabel *birthPlace_ = nullptr;     // supplier's birthplace ("Comune di nascita")
    QLabel *birthProvince_ = nullptr;  // province of the birthplace ("Prov.")
    QTextEdit *notes_ = nullptr;       // RichTextBox1, the notes, read only ("Note")
    QRadioButton *option1_;            // every due ("Tutte")
    QRadioButton *option2_;            // open dues ("Non pagate")
    QRadioButton *option3_;            // paid dues ("Pagate")
    QListWidget *list1_;               // the dues, under the heading "N. e data fatt. ... Tipo"
    QLabel *totalCaption_;             // "Totale:", shown with the open dues
    shell::FigureLabel *total_;        // the total of the open dues
};

}  // namespace parties
