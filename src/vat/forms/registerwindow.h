// The option window of a VAT register: the month, the page head, the blank lines, and for the sales
// register the progressive number, the definitive print and the last month printed definitively.
// "OK" prints the register; the window stays open for another run.
#pragma once

#include "shell/forms.h"
#include "vat/salesregister.h"

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace platform {
class PrintControl;
}
namespace shell {
class DigitBox;
}

namespace vat {

// Prints a register's pages into the print control, breaking its pages where the register does.
void PrintRegisterPages(platform::PrintControl &vs, const SalesRegister &reg);

class RegisterWindow : public shell::Form {
    Q_OBJECT
public:
    // STRIV, "Stampa registro iva vendite".
    static RegisterWindow *Sales();

    // The choices as the controls hold them (an empty number reads as 0).
    RegisterSettings Settings() const;

    std::array<QRadioButton *, 12> mese;   // "Gennaio" .. "Dicembre" (objectNames mese1 .. mese12)
    QCheckBox *Check2;                     // "Anteprima di stampa"
    QCheckBox *Check3;                     // "Intestazione azienda "
    QCheckBox *Check1;                     // "Stampa definitiva"
    QCheckBox *Check4;                     // "Numerazione fogli dal n.:"
    shell::DigitBox *text10;               // number of the first page, beside "Numerazione fogli dal n.:"
    QCheckBox *Check5;                     // "Stampa: <year>/numero"
    QCheckBox *Check9;                     // "Stampa numero fattura/anno"
    QLabel *Label4;                        // "Salto righe iniziali:"
    shell::DigitBox *text40;               // blank lines at the top of every page
    QLabel *Label3;                        // "Numero progressivo:"
    shell::DigitBox *text2;                // progressive number of the month's first document
    QLabel *Label1;                        // "Ultimo mese stampato:"
    QLabel *Label2;                        // the month of the last definitive print
    QPushButton *command1;                 // "OK"
    QPushButton *Command2;                 // "&Annulla"

private:
    explicit RegisterWindow(const QString &name);
    void headingSwitched(bool on);
    void pageNumbersSwitched(bool on);
    void print();
};

}  // namespace vat
