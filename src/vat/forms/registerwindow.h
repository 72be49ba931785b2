// The option window of a VAT register: the month, the page head, the blank lines, and for the sales
// and purchase registers the progressive number, the definitive print and the last month printed
// definitively, read from the register's printed-up-to marker. The receipts window has none of these
// three: its company heading option is Check1, and the controls it lacks are null. Only the sales
// window offers the document number with the year, and only there is the year page numbering disabled
// at opening. "OK" prints the register; the window stays open for another run.
#pragma once

#include "shell/forms.h"
#include "vat/registerpages.h"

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
void PrintRegisterPages(platform::PrintControl &vs, const PrintedRegister &reg);

class RegisterWindow : public shell::Form {
    Q_OBJECT
public:
    // STRIV, "Stampa registro iva vendite".
    static RegisterWindow *Sales();
    // STRIA, "Stampa registro iva acquisti".
    static RegisterWindow *Purchases();
    // STRIC, "Stampa registro iva corrispettivi".
    static RegisterWindow *Receipts();

    // The choices as the controls hold them (an empty number reads as 0).
    RegisterSettings Settings() const;

    std::array<QRadioButton *, 12> mese;   // "Gennaio" .. "Dicembre" (objectNames mese1 .. mese12)
    QCheckBox *Check2;                     // "Anteprima di stampa"
    QCheckBox *Check3 = nullptr;           // "Intestazione azienda " (STRIV, STRIA)
    QCheckBox *Check1;                     // "Stampa definitiva" (STRIV, STRIA); "Intestazione azienda " (STRIC)
    QCheckBox *Check4;                     // "Numerazione fogli dal n.:"
    shell::DigitBox *text10;               // number of the first page, beside "Numerazione fogli dal n.:"
    QCheckBox *Check5;                     // "Stampa: <year>/numero"
    QCheckBox *Check9 = nullptr;           // "Stampa numero fattura/anno"
    QLabel *Label4;                        // "Salto righe iniziali:"
    shell::DigitBox *text40;               // blank lines at the top of every page
    QLabel *Label3 = nullptr;              // "Numero progressivo:"
    shell::DigitBox *text2 = nullptr;      // progressive number of the month's first document
    QLabel *Label1 = nullptr;              // "Ultimo mese stampato:"
    QLabel *Label2 = nullptr;              // the month of the last definitive print
    QPushButton *command1;                 // "OK"
    QPushButton *Command2;                 // "&Annulla"

private:
    // What sets one register apart from the others of the family.
    struct Traits {
        const char *name;
        PrintedRegister (*build)(const RegisterSettings &);
        const char *marker;   // the printed-up-to marker; none for a register without definitive print
        int markerRead;
        int markerWrite;
        bool numberWithYear;           // offers "Stampa numero fattura/anno"
        bool yearPageNumbersAtOpening; // "Stampa: <year>/numero" enabled before page numbering is used
    };
    static const Traits kSales, kPurchases, kReceipts;

    explicit RegisterWindow(const Traits &traits);
    QCheckBox *heading() const { return traits_.marker ? Check3 : Check1; }
    void headingSwitched(bool on);
    void pageNumbersSwitched(bool on);
    void print();

    const Traits &traits_;
};

}  // namespace vat
