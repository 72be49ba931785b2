// The windows of the chart of accounts: registration, rename, deletion with its confirmation, view,
// tree and print. Their rules are in masterdata/chart.h and masterdata/report.h.
#pragma once

#include "shell/fieldwatch.h"
#include "shell/forms.h"

#include <QHash>

#include <string>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace shell {
class LookupField;
}

namespace masterdata {

// RPC, "Registrazione piano dei conti": adds masters and accounts.
class RPC : public shell::Form {
    Q_OBJECT
public:
    RPC();

    // "&Registra": the checks, then the record under the next code.
    void registerAccount();

private:
    void showMasterOptions();   // "Mastro" chosen
    void showAccountOptions();  // "Conto" chosen

    QRadioButton *option1_;  // a master ("Mastro (riepilogo conti)")
    QRadioButton *option2_;  // an account ("Conto")
    QRadioButton *option5_;  // a master of costs ("Costi")
    QRadioButton *option6_;  // a master of revenues ("Ricavi")
    QButtonGroup *classes_;  // the choice of option5_ and option6_
    QLineEdit *text1_;       // the description ("Descrizione:")
    QLabel *label2_;         // "Mastro (conto di riepilogo) associato"
    QListWidget *list1_;     // the masters, one chosen for a new account
    QWidget *picture1_;      // the frame of the class of a new master
};

// VARPC, "Variazione conti": a new description for a master or an account.
class VARPC : public shell::Form {
    Q_OBJECT
public:
    VARPC();

    // Leaving "Mastro/Conto": finds the master or account named there.
    void searchLeft();
    // "&Registra".
    void renameAccount();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refuse(const char *text);

    QLineEdit *text7_;       // the master or account to rename ("Mastro/Conto")
    QLineEdit *text1_;       // its new description ("Descrizione:")
    std::string foundCode_;  // the master or account last found and accepted
    shell::LoadedValue found_{nullptr};   // the name foundCode_ was found by
    shell::LookupField *lookup_;  // the lookup of "Mastro/Conto"
};

// anpc, "Annullamento voce del piano dei conti": deletes one record of the chart after the checks and
// the confirmation of anpc1; one deletion per opening.
class anpc : public shell::Form {
    Q_OBJECT
public:
    anpc();

    QString description() const;

    // Leaving the field, and the choice from the F5 list: the record must exist and not be predefined.
    void checkField(bool emptyToo);
    // "&Elimina".
    void checkAccountDeletable();

private:
    // Reads the record named in the field into AccountRec and AccountKey; false when none has it.
    bool lookUp();
    void refusePredefined();

    QLineEdit *text1_;  // the description of the record to delete
    shell::LookupField *lookup_;  // its lookup
};

// anpc1: the confirmation of a deletion; "OK" deletes the record AccountKey.
class anpc1 : public shell::Form {
    Q_OBJECT
public:
    explicit anpc1(const QString &description);

    void deleteAccount();
};

// vispc, "Visualizzazione mastro/conto": the class and the master of a master or account.
class vispc : public shell::Form {
    Q_OBJECT
public:
    vispc();

    // Leaving the field and "OK".
    void showRecord();

private:
    QLineEdit *text7_;  // the master or account shown ("Mastro/Conto")
    QLabel *label1_;    // its class ("Costi", "Ricavi")
    QLabel *label3_;    // an account's master ("Mastro: ...")
};

// LISTAPC, "Lista piano dei conti": the masters and accounts as a tree; a click copies a line's text.
class LISTAPC : public shell::Form {
    Q_OBJECT
public:
    LISTAPC();

    QTreeWidget *tree() const { return treeView1_; }
    // The node of a key ("piano", "ricavi", "costi", "x" & code, "x" & sort key), or nullptr.
    QTreeWidgetItem *node(const QString &key) const;

private:
    void build();
    // Adds a node under `parent` in the alphabetical order of the texts (case disregarded), unless
    // the key is taken or the parent is missing.
    QTreeWidgetItem *addNode(const QString &parentKey, const QString &key, const QString &text);
    void copyToClipboard(QTreeWidgetItem *item);

    QTreeWidget *treeView1_;  // the tree ("Piano dei conti", "Ricavi", "Costi", masters, accounts)
    QHash<QString, QTreeWidgetItem *> nodes_;
};

// STPC, "Stampa Piano dei Conti".
class STPC : public shell::Form {
    Q_OBJECT
public:
    STPC();

    // "OK".
    void printChart();

private:
    QRadioButton *option1_;  // "Alfabetico"
    QRadioButton *option2_;  // "Per mastro"
    QCheckBox *check3_;      // "Anteprima di stampa"
};

}  // namespace masterdata
