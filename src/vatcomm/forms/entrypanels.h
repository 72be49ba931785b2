// The entry panels under the lists that the VAT registers cannot supply: operations without invoice
// with residents (DF), operations with non-residents (FN) and purchases from non-residents (SE); and the
// deletion of a list's selected row, shared by the seven lists.
#pragma once

#include "shell/fieldwatch.h"
#include "vatcomm/operationlist.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace shell {
class DateBox;
class DigitBox;
class NumberBox;
}  // namespace shell

namespace vatcomm {

// DF: one column of fields and "Inserisci".
class DFEntryPanel : public QWidget {
    Q_OBJECT
public:
    DFEntryPanel(OperationList &list, QWidget *parent);

    QLineEdit *Text700;         // "Nominativo:" (not in the communication; F5 on customers)
    QLineEdit *Text702;         // "Codice fiscale:"
    shell::DateBox *Text703;    // "Data:"
    shell::DigitBox *Text705;   // "Importo:", whole euros without separator
    QComboBox *Combo800x;       // "Noleggio/Leasing:"
    QPushButton *XPButton2013;  // "Inserisci"

    // Stops the leave handlers (the screen is closing).
    void stop();

private:
    void entered(QWidget *field);
    void left(QWidget *field);
    void fillTaxCode();
    void addRow();

    OperationList &list_;
    shell::FieldWatch *fields_;
    shell::LoadedValue named_{nullptr};   // the name whose tax code Text702 took
};

// FN and SE: the two panels are alike; SE has the VAT identifier and no rental choice.
class ForeignEntryPanel : public QWidget {
    Q_OBJECT
public:
    ForeignEntryPanel(OperationList &list, QWidget *parent);

    // By position in the panel: the company name, address, city, state code, surname, first name,
    // birth date, birth place, birth province, domicile state code; FN Text801…Text810, SE Text901…Text910.
    QLineEdit *name;              // "Ragione sociale:"
    QLineEdit *address;           // "Indirizzo sede legale:"
    QLineEdit *city;              // "Città estera sede legale:"
    QLineEdit *stateCode;         // "Codice stato estero:"
    QLineEdit *surname;           // "Cognome:"
    QLineEdit *firstName;         // "Nome:"
    shell::DateBox *birthDate;    // "Data di nascita:"
    QLineEdit *birthPlace;        // "Comune o stato estero di nascita:"
    QLineEdit *birthProvince;     // "Prov. di nascita:"
    QLineEdit *domicileState;     // "Codice stato estero del domicilio:"
    QLineEdit *vatIdentifier = nullptr;  // "Codice identificativo iva:" (SE: Text920)
    shell::DateBox *date;         // "Data registrazione:"
    QLineEdit *number;            // "Numero:"
    shell::NumberBox *taxable;    // "Imponibile:"
    shell::NumberBox *vat;        // "Imposta:"
    QComboBox *rental = nullptr;  // "Noleggio/Leasing:" (FN: Combo800)
    QPushButton *insert;          // "Inserisci" (FN XPButton2016, SE XPButton209)

    void stop();

private:
    void entered(QWidget *field);
    void left(QWidget *field);
    void addRow();

    OperationList &list_;
    shell::FieldWatch *fields_;
};

// "Elimina riga": asks, then removes the top-most selected row of the list (none selected: nothing).
void DeleteSelectedRow(OperationList &list);

}  // namespace vatcomm
