// The print of the yearly certificates, "Stampa certificazione ritenuta d'acconto": one supplier's, or
// one for every supplier and agent with withholdings in the year, each a document of its own.
#pragma once

#include "shell/forms.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace shell {
class FieldWatch;
}  // namespace shell

namespace core {
struct AccountRecord;
}  // namespace core

namespace withholding {

struct Certificate;

class STARA2 : public shell::Form {
    Q_OBJECT
public:
    STARA2();

    QRadioButton *Option1;            // one supplier ("Singolo fornitore")
    QRadioButton *Option2;            // every supplier and agent ("Tutti i fornitori")
    QLabel *Label4;                   // "Fornitore"
    QLineEdit *text50;                // the supplier's name ("Fornitore")
    QLabel *Label1;                   // "Note"
    std::array<QLineEdit *, 6> text2; // note lines 1 to 5 ("Note"); element 0 unused
    QCheckBox *Check1;                // "Anteprima di stampa"
    QCheckBox *Check2;                // "Intestazione"
    QComboBox *Combo1;                // the suppliers and agents, each ending in its code (not shown)
    QPushButton *command1;            // "OK"
    QPushButton *Command2;            // "&Annulla"

protected:
    bool queryClose() override;

private:
    void left(QWidget *field);
    void supplierChoiceChanged();
    void printCertifications();
    void printSupplierCertification();
    void printCertificate(const Certificate &certificate, const core::AccountRecord &supplier);

    shell::FieldWatch *fields_;
};

}  // namespace withholding
