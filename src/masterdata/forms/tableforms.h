// The windows of the installation's tables: the VAT code table with its editor and its view, and the
// payment terms. Their rules are in masterdata/vatcodes.h and masterdata/paymentterms.h.
#pragma once

#include "core/records.h"
#include "masterdata/vatcodes.h"
#include "shell/forms.h"
#include "shell/numberbox.h"

#include <QLineEdit>

#include <array>

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

namespace masterdata {

// A rate field: a number box of 0 to 99 with one decimal digit. It shows the value with one decimal
// ("22,0"); an untouched field holds 0. A value set by the program is kept exactly until the user edits
// the field. Entering the field selects its text.
class RateField : public shell::NumberBox {
    Q_OBJECT
public:
    explicit RateField(QWidget *parent = nullptr);

    void setValue(double value);
    double value() const;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    double value_ = 0;
    bool edited_ = false;
};

// rtiva, "Registrazione tabella Iva": the 25 rows of civa, all stored at once. Only this window writes
// civa.
class rtiva : public shell::Form {
    Q_OBJECT
public:
    rtiva();

    // "&Registra": refuses a code typed in more than one row; asks before codes that VAT lines of the
    // year carry leave the table; then rewrites the 25 rows and closes.
    void saveVatCodeTable();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadVatCodeTable();
    // Shows `row` in the controls of row `i`.
    void showRow(int i, const core::VatCodeRecord &row);

    std::array<QLineEdit *, kVatCodeRows> text1_{};   // the codes ("Codice")
    std::array<RateField *, kVatCodeRows> text2_{};   // the rates ("Aliquota")
    std::array<QCheckBox *, kVatCodeRows> check1_{};  // wholly non-deductible ("Indetraibile")
    std::array<QLineEdit *, kVatCodeRows> text4_{};   // the descriptions ("Descrizione")
    // The rows as read when the window opened (none when the read failed), and whether the user has
    // changed any of a row's controls since.
    VatCodeRows stored_{};
    core::ReadMark readAt_ = 0;   // what this run had landed when it was read
    std::array<bool, kVatCodeRows> touched_{};
    QPushButton *command1_ = nullptr;  // "&Registra"
};

// vistiva, "Tabella Iva": the 25 rows of civa, read-only, in key order.
class vistiva : public shell::Form {
    Q_OBJECT
public:
    vistiva();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool placed_ = false;
};

// REGPAG, "Registrazione condizioni pagamento": adds and deletes rows of cpag.
class REGPAG : public shell::Form {
    Q_OBJECT
public:
    REGPAG();

    // "&Inserisci", "&Elimina", and a click on a list entry.
    void insertPaymentTerms();
    void deletePaymentTerms();
    void showPaymentTerms(QListWidgetItem *item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadPaymentTermsList();
    // The record the options and boxes describe, with `description`.
    core::PaymentTermsRecord termsFromWindow(const std::string &description) const;
    void applyAtSight();                   // "a vista" selected
    void applyInstalments();               // "1" to "4" selected
    void setEntryEnabled(bool enabled);    // every option and the August boxes
    void augustTicked(QCheckBox *ticked);  // the August boxes exclude one another

    QListWidget *list1_ = nullptr;              // the stored terms, by description
    QCheckBox *check1_ = nullptr;               // "Agosto a fine mese"
    QCheckBox *check2_ = nullptr;               // "Salta mese Agosto"
    QCheckBox *check3_ = nullptr;               // "Solo descrizione senza registrazione nello scadenzario"
    QCheckBox *check4_ = nullptr;               // "Agosto e Dicembre al 15 successivo"
    QRadioButton *tipord_ = nullptr;            // "Rimessa diretta" ("Tipo")
    QRadioButton *tiporb_ = nullptr;            // "Ricevuta bancaria" ("Tipo")
    std::array<QRadioButton *, 5> rate_{};      // rate0 to rate4 ("Numero rate": "a vista", "1" to "4")
    std::array<QRadioButton *, 5> firstDue_{};  // salto30 to salto150 ("Prima rata": "30 gg." to "150 gg.")
    // giornodf, giorno10, giorno15, giorno20, giornofm ("Giorno scadenza": "data fattura" to "fine mese")
    std::array<QRadioButton *, 5> dueDay_{};
    QLineEdit *text1_ = nullptr;  // the description ("Descrizione")
    bool mousePressed_ = false;   // a mouse button is down on the list
};

}  // namespace masterdata
