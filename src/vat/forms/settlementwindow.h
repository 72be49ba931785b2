// The choices of the periodic VAT settlement, as both settlement windows offer them: the period, the
// options of the document, the ventilation and the pro-rata. The two windows differ only in how the
// period options are grouped, in the period switches and in what "OK" does after the run.
#pragma once

#include "shell/forms.h"
#include "vat/forms/periodoptions.h"
#include "vat/settlement.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace shell {
class NumberBox;
}

namespace vat {

class SettlementWindow : public shell::Form {
    Q_OBJECT
public:
    // The choices as the controls hold them.
    SettlementSettings Settings() const;

    QGroupBox *Frame1 = nullptr;         // "Iva" (framed window only)
    QGroupBox *Frame2 = nullptr;         // "Mese" (framed window only)
    QGroupBox *Frame3 = nullptr;         // "Trimestre" (framed window only)
    QRadioButton *Option1;               // "Mensile"
    QRadioButton *Option2;               // "Trimestrale"
    std::array<QRadioButton *, 12> mese; // "Gennaio" .. "Dicembre" (objectNames mese1 .. mese12)
    std::array<QRadioButton *, 4> trim;  // "1°" .. "4°" (objectNames trim1 .. trim4)
    QCheckBox *Check1;                   // "Definitiva"
    QCheckBox *Check4;                   // "Intestaz. azienda"
    QCheckBox *Check3;                   // "Antepr. di stampa"
    QCheckBox *Check2;                   // "Ventilazione Iva"
    QLabel *Label2;                      // "Importo corrispettivi:"
    shell::NumberBox *text3;             // receipts amount to ventilate
    QLabel *Label3;                      // "Codici iva delle registrazioni da non inserire ..."
    QLineEdit *text4;                    // first VAT code left out of the ventilation
    QLineEdit *text5;                    // second
    QLineEdit *text6;                    // third
    QLineEdit *text7;                    // fourth
    QLineEdit *Text8;                    // fifth
    QLabel *Label1;                      // "Note:"
    QLineEdit *text1;                    // first note line
    QLineEdit *text2;                    // second note line
    QCheckBox *Check5;                   // "Interessi versamento trimestrale:"
    shell::NumberBox *text600;           // interest rate, percent
    QCheckBox *Check6;                   // "Totali arrotondati ad un Euro"
    QLabel *Label4;                      // "Salto righe iniziali:"
    shell::NumberBox *text40;            // lines skipped at the top (without effect on the settlement)
    QCheckBox *Check20;                  // "Stampa anche descrizione codici"
    QCheckBox *Check7;                   // "Pro-rata:  %"
    shell::NumberBox *text900;           // pro-rata percentage
    QPushButton *command1;               // "OK"
    QPushButton *Command2;               // "&Annulla"

protected:
    // How the period options stand: loose on the window, or in the three frames "Iva", "Mese" and
    // "Trimestre" (whose quarters read " 1°" .. " 4°").
    enum class PeriodLayout { Loose, Framed };
    SettlementWindow(const QString &name, PeriodLayout layout);

    // Selects the month of today's date and its quarter.
    void selectTodaysPeriod();

private:
    void ventilationSwitched(bool on);

    VentilationFields ventilationFields_;
};

}  // namespace vat
