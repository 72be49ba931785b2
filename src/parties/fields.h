// The controls that the registration and change windows of customers and suppliers share: the tabs
// with the party's master data, the payment-terms list and the notes editor.
#pragma once

#include "core/records.h"
#include "parties/party.h"

#include <QComboBox>
#include <QObject>
#include <QString>
#include <QWidget>

#include <string>

class QLineEdit;
class QRect;
class QTabWidget;
class QTextEdit;
class QToolButton;

namespace parties {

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
    // the stored terms.
    void fill();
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
    QTextEdit *richTextBox1_;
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

    QLineEdit *text1, *text2, *text3, *text4, *text5, *text6, *TEXT7, *text9, *text13, *text14, *text30;
    QLineEdit *text201 = nullptr, *text202 = nullptr, *text203 = nullptr;
    PaymentTermsBox *combo1;
    NotesEditor *notes;

signals:
    // "Ragione sociale" lost the focus to another control of the window.
    void nameLeft();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void birthDateLeft();

    PartyKind kind_;
    QTabWidget *tabs_;
    QString refusedDate_;   // the birth date last refused, while the box still shows it
};

}  // namespace parties
