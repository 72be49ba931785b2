// The windows of the program's settings: the parameters (Parges), the accounting counters of the
// company year (PROGRES) and the numbered register sheets (NUMERAZ).
#pragma once

#include "shell/forms.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace shell {
class NumberBox;
}

namespace company {

// The colour dialog of the parameters: shown with the current colour, it returns the chosen colour,
// or an invalid QColor when the user cancelled. Tests replace it (nullptr restores QColorDialog).
using ColourDialogHook = std::function<QColor(const QColor &initial)>;
void SetColourDialogHook(ColourDialogHook hook);

// The choice of a program file (the mail program): returns its full path, "" when cancelled. Tests
// replace it (nullptr restores the file dialog).
using ProgramFileDialogHook = std::function<QString(const QString &startFolder)>;
void SetProgramFileDialogHook(ProgramFileDialogHook hook);

// Parges, "Parametri di gestione": the program parameters of ParamRec and the network setting of the
// program folder's file rr. OK saves, applies the display and print settings at once and closes.
class Parges : public shell::Form {
    Q_OBJECT
public:
    Parges();

    // OK: the checks, the save of the record, the settings applied, rr rewritten; closes when done.
    void save();

private:
    void buildEnvironmentTab(QWidget *page);
    void buildPrinterTab(QWidget *page);
    void buildAccountingTab(QWidget *page);
    void buildNetworkTab(QWidget *page);
    void buildImageTab(QWidget *page);
    void buildMailTab(QWidget *page);
    void colourTabs();
    void fillLists();
    void load();
    void loadNetwork();
    void networkChosen(bool network);
    void showBackColour();
    void chooseColour();
    void chooseNetworkFolder();
    void chooseImageFolder();
    void chooseMailProgram();
    bool writeNetworkSetting();

    QTabWidget *tabs_;
    // Ambiente
    QRadioButton *option5_, *option6_, *option19_, *option20_;   // window background 0 to 3
    QRadioButton *option3_, *option4_;                           // notebook, notecards
    QCheckBox *check55_, *check11_, *check21_, *check12_, *check4A_, *check60_;
    QLabel *label22_;
    QLineEdit *text800_;
    // Stampante
    QComboBox *combo77_, *combo5_;
    QLineEdit *text50_, *text51_, *text801_, *text802_;
    QRadioButton *option10_, *option11_;
    // Contabile
    shell::NumberBox *text1_;
    QCheckBox *check28_, *check7_;
    // Rete
    QRadioButton *option1_, *option2_;
    QLabel *label28_, *label29_;
    QPushButton *command9_;
    // Immagine
    QCheckBox *check17_, *check18_, *check19_;
    QLineEdit *text700_;
    QRadioButton *option7_, *option8_, *option9_;
    // Posta elettronica
    QRadioButton *option242_, *option243_, *option244_;
    QLabel *label38_;

    std::int32_t backColor_ = 0;
};

// PROGRES, "Progressivi contabili": the last protocol number of the purchase VAT register, which
// "&Variazione" unlocks for a correction, and the months up to which the VAT registers are printed.
class PROGRES : public shell::Form {
    Q_OBJECT
public:
    PROGRES();

    void unlock();    // "&Variazione"
    void confirm();   // "OK"

private:
    QLineEdit *nprot_;
    QLabel *ria_, *riv_;
    QPushButton *command1_;
};

// NUMERAZ, "Intestazione e numerazione fogli": prints one numbered sheet for every number from the
// initial to the final one, straight to the printer.
class NUMERAZ : public shell::Form {
    Q_OBJECT
public:
    NUMERAZ();

    // "OK": the checks of the fields, then the sheets. The window stays open.
    void PrintNumberedSheets();

private:
    void refuse(const char *message);

    QLineEdit *text_[5] = {};   // text1 to text4
    QLineEdit *text10_, *text11_, *text20_, *text21_;
    QCheckBox *check1_;
};

}  // namespace company
