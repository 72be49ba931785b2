// The windows of customers and suppliers. Each class serves both kinds: the customer's form and the
// supplier's form differ only where PartyKind says so.
#pragma once

#include "parties/fields.h"
#include "parties/party.h"
#include "shell/forms.h"

#include <array>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTabWidget;
class QTextEdit;

namespace parties {

// RCLIENTE "Registrazione cliente" and regforn "Registrazione fornitore": a new party under the next
// code of "conto". The window stays open and empties itself after each registration.
class RegistrationWindow : public shell::Form {
    Q_OBJECT
public:
    explicit RegistrationWindow(PartyKind kind);

    PartyFields *fields() const { return fields_; }

    // Leaving "Ragione sociale": a name that a record of the chart holds is refused.
    void checkPartyNameUnused();
    // "&Registra".
    void registerParty();

private:
    void refuseName();

    PartyKind kind_;
    PartyFields *fields_;
    QString refusedName_;   // the name refused on leaving the field, while the field still shows it
};

// VARCLI "Variazione scheda cliente" and varforn "Variazione scheda fornitore": a party chosen in the
// party field `text17` is loaded and rewritten.
class ChangeWindow : public shell::Form {
    Q_OBJECT
public:
    explicit ChangeWindow(PartyKind kind);

    PartyFields *fields() const { return fields_; }
    const std::string &loadedCode() const { return loadedCode_; }

    // Leaving the party field, and the choice of the F5 list: loads the party it names.
    void loadPartyForChange();
    // "&Registra".
    void updateParty();

private:
    PartyKind kind_;
    PartyFields *fields_;
    QLineEdit *text17_;
    std::string loadedCode_;   // the party loaded, "" when none
    std::string loadedName_;   // its name as stored when it was loaded
};

// VISCLI "Scheda cliente" and visforn "Scheda fornitore": a party's master data, notes and dues.
class CardWindow : public shell::Form {
    Q_OBJECT
public:
    explicit CardWindow(PartyKind kind);

    enum class Dues { All, Unpaid, Paid };

    // Shows the party named in the name box, with all its dues.
    void loadPartyCard();
    // Lists the dues of the party named in the name box that the option takes, with their total.
    void fillDueDateList(Dues dues);
    // A double click on the e-mail: a new message to the address.
    void openMailLink();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *value(QWidget *page, const char *name, const QRect &geometry);

    PartyKind kind_;
    QTabWidget *tabs_;
    QLineEdit *text1_ = nullptr;
    QLabel *nameLine1_, *nameLine2_, *address_, *city_, *province_, *postCode_, *vatNumber_, *taxCode_, *phone_,
        *fax_, *emailLine1_, *emailLine2_, *paymentTerms_;
    QLabel *birthDate_ = nullptr, *birthPlace_ = nullptr, *birthProvince_ = nullptr;
    QTextEdit *notes_ = nullptr;
    QRadioButton *option1_, *option2_, *option3_;
    QListWidget *list1_;
    QLabel *totalCaption_, *total_;
};

// sps "Stampa parametrica clienti" and spsforn "Stampa parametrica fornitori": the parties of the kind
// in name order with the columns ticked.
class PrintWindow : public shell::Form {
    Q_OBJECT
public:
    explicit PrintWindow(PartyKind kind);

    // A click on a box of Check2: the width of the ticked columns into Label13.
    void updateColumnWidth();
    // "OK".
    void printPartyList();

private:
    PartyKind kind_;
    std::array<QCheckBox *, 14> check2_{};   // indexes 11 and 12 do not exist
    QCheckBox *check1_;
    QLabel *label13_;
};

}  // namespace parties
