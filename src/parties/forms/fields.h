// The controls that the windows of customers and suppliers share: the tabs with the party's master
// data, the payment-terms list, the notes editor, and the frame of the registration and change windows.
#pragma once

#include "core/records.h"
#include "parties/party.h"
#include "shell/forms.h"

#include <QComboBox>
#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QRect;
class QTabWidget;
class QTextEdit;
class QToolButton;

namespace parties {

// The F5 list of the kind's names: "ricerca2" for customers, "ricerca3" for suppliers.
QString LookupListOf(PartyKind kind);
// The caption beside a party field: "Cliente", "Fornitore".
QString PartyCaption(PartyKind kind);

// A caption of a tab or a window.
QLabel *Caption(QWidget *parent, const char *name, const QString &text, const QRect &geometry);

// The field that names the party a window works on, `top` twips from the window's top, with the
// caption of the kind at its left, the F5 list and the completion of the kind's names. `load` runs when
// the field is left and after a choice from the list; on Enter in it too where Enter loads (the card,
// which keeps the focus), else Return leaves the field as Tab does (the change windows).
enum class EnterLoads { Yes, No };
QLineEdit *AddPartyField(QWidget *form, PartyKind kind, const char *captionName, const char *fieldName, int top,
                         const std::function<void()> &load, EnterLoads enter);
// The top of row `row` of a party's tabs, in twips.
constexpr int TabRow(int row) { return 180 + row * 420; }

// Notes as stored in field 9: Qt rich text, or "" for no notes. A stored text that is not rich text is
// shown as plain text.
std::string NotesOf(const QTextEdit *editor);
void ShowNotes(QTextEdit *editor, const std::string &stored);

// The tab control's colour for the window background of the parameters (1 to 3); `card` gives the
// cards' colour for background 2.
void ColourTabs(QTabWidget *tabs, bool card);

// `combo1`, the payment terms: the descriptions of cpag in the order of its description index. Opening
// the list reads cpag again and keeps the choice. A party's stored terms that the list does not hold
// are kept (and shown) until the user picks an entry.
class PaymentTermsBox : public QComboBox {
    Q_OBJECT
public:
    explicit PaymentTermsBox(QWidget *parent);

    // Fills the list from cpag, keeping the choice; a choice that cpag no longer holds is kept as
    // the stored terms. False, the list as it was, when the reads' wait was left.
    bool fill();
    // Selects the last entry equal to `terms` (exact comparison); true when there is one.
    bool select(const QString &terms);
    // Clears the choice, then selects the stored terms of a party, or keeps them when the list does
    // not hold them.
    void showStored(const QString &terms);
    // The terms to store: the chosen entry, else the terms kept; "" when there are none.
    QString terms() const;

    void showPopup() override;

private:
    void keep(const QString &terms);

    QString kept_;
};

// The notes editor of the tab "Note": `RichTextBox1` under the buttons "Font e colore", "Allinea a
// sinistra", "Centra" and "Allinea a destra".
class NotesEditor : public QWidget {
    Q_OBJECT
public:
    explicit NotesEditor(QWidget *parent);

    QTextEdit *editor() const { return richTextBox1_; }

    // "Font e colore": the font dialog, opened with the attributes that are the same over the
    // selection; confirmed, its values go to the selection; cancelled, nothing changes.
    void chooseNotesFont();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QTextEdit *richTextBox1_;  // the notes ("Note")
};

// The tabs of a party's master data ("Anagrafica", "Note" and, for a supplier, "Dati per rit.
// d'acconto") with their entry rules: digits only in "CAP" and "Partita iva", upper case on leaving
// "Prov." and "Codice fiscale", the birth date checked on leaving.
class PartyFields : public QObject {
    Q_OBJECT
public:
    PartyFields(PartyKind kind, QWidget *form, const QRect &geometry);

    PartyKind kind() const { return kind_; }
    QTabWidget *tabs() const { return tabs_; }

    // Empties every text field, the notes and the birth data; the payment-terms choice stays.
    void clear();
    // The fields shown, as typed, into `record` (name untrimmed; birth data for a supplier only).
    void store(core::AccountRecord &record) const;
    // Shows the fields of a stored party (birth data for a supplier only).
    void show(const core::AccountRecord &record);

    // Whether the birth date can be stored: empty, or a date accepted by the date check (which
    // refuses with its message). A date refused on leaving the box and not changed since is refused
    // again without a second message.
    bool birthDateAccepted();

    QLineEdit *text1;              // name ("Ragione sociale")
    QLineEdit *text2;              // second line of the name, below it
    QLineEdit *text3;              // address ("Indirizzo")
    QLineEdit *text4;              // postal code ("CAP")
    QLineEdit *text5;              // city ("Città")
    QLineEdit *text6;              // province ("Prov.")
    QLineEdit *TEXT7;              // VAT number ("Partita iva")
    QLineEdit *text9;              // tax code ("Codice fiscale")
    QLineEdit *text13;             // telephone ("Tel.")
    QLineEdit *text14;             // fax ("Fax")
    QLineEdit *text30;             // e-mail ("Email")
    QLineEdit *text201 = nullptr;  // supplier's birth date ("Data di nascita")
    QLineEdit *text202 = nullptr;  // supplier's birthplace ("Comune di nascita")
    QLineEdit *text203 = nullptr;  // province of the birthplace ("Prov.")
    PaymentTermsBox *combo1;       // payment terms ("Condizioni di pagamento")
    NotesEditor *notes;            // the tab "Note"

signals:
    // "Ragione sociale" lost the focus to another control of the window.
    void nameLeft();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void birthDateLeft();

    PartyKind kind_;
    QTabWidget *tabs_;     // SSTab1, the tabs
    QString refusedDate_;  // the birth date last refused, while the box still shows it
};

// What the registration and change windows share: the party's tabs over "&Registra" and "&Annulla",
// which closes the window.
class PartyEntryForm : public shell::Form {
    Q_OBJECT
public:
    PartyFields *fields() const { return fields_; }

protected:
    PartyEntryForm(const QString &name, PartyKind kind);

    PartyKind kind_;
    PartyFields *fields_;    // the tabs "Anagrafica", "Note" and, for a supplier, "Dati per rit. d'acconto"
    QPushButton *command1_;  // "&Registra"
    QPushButton *command2_;  // "&Annulla"
};

}  // namespace parties
