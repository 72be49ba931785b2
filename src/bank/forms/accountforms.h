// The windows of the bank accounts: registration (REGCC), change (VARCC), view (VISCC) and deletion
// (ANNCC).
#pragma once

#include "bank/forms/controls.h"
#include "core/archives.h"
#include "core/records.h"
#include "shell/forms.h"
#include "shell/wholefigures.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;

namespace bank {

// REGCC, VARCC and VISCC: the tabs "Dati" and "Note" of one account; VARCC and VISCC choose it in a
// list above the tabs, VISCC shows it in labels with its balance.
class BankAccountWindow : public shell::Form {
    Q_OBJECT
public:
    enum class Role { Register, Change, View };
    BankAccountWindow(const QString &name, Role role);

    AccountBox *Combo1 = nullptr;         // the account to change or show (VARCC, VISCC)
    QTabWidget *TabPro1;                  // tabs "Dati" and "Note"
    QLineEdit *text1 = nullptr;           // "Descrizione" (field 1)
    QLineEdit *text2 = nullptr;           // "Indirizzo"
    QLineEdit *text3 = nullptr;           // "Città"
    QLineEdit *text4 = nullptr;           // "Numero conto corrente"
    QLineEdit *text5 = nullptr;           // "Abi", digits only
    QLineEdit *text6 = nullptr;           // "Cab", digits only
    QLineEdit *text7 = nullptr;           // "Telefono"
    QLineEdit *Text8 = nullptr;           // "Fax" (field 9)
    QLineEdit *text9 = nullptr;           // the uncaptioned line under the telephone (field 8)
    QLabel *Label[11] = {};               // VISCC: Label1 to Label9 the fields, Label10 "Saldo"'s amount
    QTextEdit *RichTextBox1;              // "Note" (field 10, plain text)
    QPushButton *command1 = nullptr;      // "&Registra"
    QPushButton *Command2 = nullptr;      // "&Annulla"

private:
    shell::FigureLabel *balance_ = nullptr;   // VISCC: Label10, the balance shown whole
    core::BankAccountRecord boxes() const;
    // Shows `account` in the boxes (VARCC).
    void showAccount(const core::BankAccountRecord &account);
    void clearBoxes();
    void loadList();
    void chosen();
    void save();
    bool descriptionLeft();
    const Role role_;
    std::string chosenKey_;   // VARCC: the account shown in the boxes
    core::BankAccountRecord loaded_;   // VARCC: that account as read: the save writes what changed of it
    core::ReadMark readAt_ = 0;        // what this run had landed then
    shell::RefusedLeave descriptionRefused_;   // "Descrizione" refused by the click that left it
};

// ANNCC: deletes the chosen account when it has no movements.
class ANNCC : public shell::Form {
    Q_OBJECT
public:
    ANNCC();
    AccountBox *Combo1;       // the account to delete
    QPushButton *command1;    // "OK"
    QPushButton *Command2;    // "&Annulla"

private:
    void deleteAccount();
};

}  // namespace bank
