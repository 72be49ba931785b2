// The windows that read the movements and balances: the balances overview (SITCC), the movement grids
// of one account (VISMOVCC) and of the cash journal (VISMOVCA), and their prints (STAMOVCC, STAMOVCA).
#pragma once

#include "bank/forms/controls.h"
#include "shell/forms.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace bank {

class SITCC : public shell::Form {
    Q_OBJECT
public:
    SITCC();
    QLabel *Label1;          // "Saldo" over the amounts
    QListWidget *List1;      // the accounts with their balances and the totals
};

// VISMOVCC (one account, chosen in Combo1) and VISMOVCA (every account, between two dates): the
// movement grid with the running balance.
class MovementGridWindow : public shell::Form {
    Q_OBJECT
public:
    enum class Scope { Account, Journal };
    MovementGridWindow(const QString &name, Scope scope);
    AccountBox *Combo1 = nullptr;         // VISMOVCC: "Conto corrente/cassa contante"
    shell::DateBox *text1 = nullptr;      // VISMOVCA: "Dalla data:"
    shell::DateBox *text2 = nullptr;      // VISMOVCA: "Alla data:"
    QTableWidget *Grid1;                  // the movements

private:
    void setUpGrid();
    void addRow(const MovementRow &row);
    void fill(const std::function<void(const RowSink &)> &walk);
    void fillAccount();
    void fillJournal();
    const Scope scope_;
    QString lastDate_;
    std::vector<std::pair<int, int>> dateRuns_;   // first row and length of each day's rows
};

// STAMOVCC (one account) and STAMOVCA (every account, "MOVIMENTI CASSA"): the movement print between
// two dates.
class MovementPrintWindow : public shell::Form {
    Q_OBJECT
public:
    enum class Scope { Account, Journal };
    MovementPrintWindow(const QString &name, Scope scope);
    AccountBox *Combo1 = nullptr;         // STAMOVCC: "Conto corrente/cassa contante"
    shell::DateBox *text1;                // "Dalla data:"
    shell::DateBox *text2;                // "Alla data:"
    QCheckBox *Check1;                    // "Anteprima di stampa"
    QCheckBox *Check2 = nullptr;          // STAMOVCA: "Stampa anche riferimento"
    QPushButton *command1;                // "OK"
    QPushButton *Command2;                // "&Annulla"

private:
    void print();
    const Scope scope_;
};

}  // namespace bank
