// ETIC, "Etichette": label sheets. The sheet settings, the label count and the source of the labels
// (typed lines, customers or suppliers) on the tab "Etichette"; the parties on the second tab; the
// print control on "Anteprima", where the sheet is previewed and through which the labels print.
// Layout files keep the settings.
#pragma once

#include "office/labels.h"
#include "shell/forms.h"

#include <QString>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace platform {
class PrintControl;
}
namespace shell {
class DigitBox;
class NumberBox;
}

namespace office {

// The open and save dialogs of layout files ("*.eti"): they return the chosen file name, "" when the
// user cancelled. Tests replace them (nullptr restores the program's dialogs).
using LabelFileDialogHook = std::function<QString(bool save)>;
void SetLabelFileDialogHook(LabelFileDialogHook hook);

class ETIC : public shell::Form {
    Q_OBJECT
public:
    ETIC();

    // "&Stampa": the checks, then the manual or the party print.
    void PrintLabels();
    void PrintManualLabels();
    void PrintPartyLabels();
    // Fills LabelTexts from the selected parties, LabelCount per party.
    void BuildPartyLabelTexts();
    // One sheet of the typed lines, every label outlined, in preview on the print control.
    void ShowLayoutPreview();
    void SaveLabelLayout();
    void LoadLabelLayout();
    void ChooseLabelFont();
    void ToggleSelectAll();
    void LoadCustomerList();
    void LoadSupplierList();

    // The settings as the fields hold them, and the fields set from settings.
    LabelLayout CurrentLayout() const;
    void ApplyLayout(const LabelLayout &layout);

    const std::vector<std::string> &LabelTexts() const { return labelTexts_; }
    int LabelCount() const { return static_cast<int>(labelTexts_.size()); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void LoadPartyList(parties::PartyKind kind);
    void ChooseSource();
    void ChooseSheet();
    void ShowFontLabel();
    int Count() const;
    // The sheet set-up of the three operations; returns the column width and the row height in twips.
    void SheetSetUp(bool preview, double &width, double &height);
    // Prints `count` labels, label k carrying text(k), sheet by sheet.
    void PrintSheets(int count, const std::function<QString(int)> &text);
    void StartSheetTable(double width, double height);

    QTabWidget *tabPro1_;            // the tabs "Etichette", "Nominativi" and "Anteprima"
    QRadioButton *option1_;          // "Manuale"
    QRadioButton *option2_;          // "Clienti"
    QRadioButton *option12_;         // "Fornitori"
    QRadioButton *option6_;          // "Singola"
    QRadioButton *option7_;          // "Circolare"
    std::array<QRadioButton *, 4> sheet_;   // "A4" (Option8), "11 pollici" (Option9), "12 pollici" (Option10),
                                            // "Altezza mm:" (Option11)
    shell::DigitBox *text25_;        // the custom sheet height, mm
    shell::DigitBox *text1_;         // "Colonne:"
    shell::DigitBox *text2_;         // "Righe:"
    shell::NumberBox *text3_;        // "Larghezza mm:"
    shell::NumberBox *text4_;        // "Altezza mm:"
    shell::NumberBox *text5_;        // "Margine sn. mm:"
    shell::NumberBox *text6_;        // "Margine alto mm:"
    QComboBox *combo1_;              // "Allineamento testo"
    QPushButton *command1_;          // "Font"
    QLabel *label2_;                 // the chosen font's name and size
    QLabel *label13_;                // "Numero totale:" or "Numero per nominativo:"
    shell::DigitBox *text7_;         // the label count
    std::array<QLineEdit *, 5> testo_;   // the typed lines (testo1 to testo5)
    QPushButton *command3_;          // "Apri"
    QPushButton *command2_;          // "Salva"
    QListWidget *list1_;             // the parties
    QPushButton *command6_;          // "Deseleziona tutto" / "Seleziona tutto"
    platform::PrintControl *vsPrinter1_;   // the print control of the tab "Anteprima"
    QPushButton *command4_;          // "&Stampa"
    QPushButton *command5_;          // "&Annulla"
    QLabel *label39_;                // "ATTENZIONE: DEVE ESSERE IN PRIMO PIANO LA SCHEDA ANTEPRIMA"

    // The font choice of the prints, the preview and the layout files.
    QString fontName_ = "Courier New";
    float fontSize_ = 10;
    bool bold_ = false, italic_ = false, strikethrough_ = false, underline_ = false;
    std::vector<std::string> labelTexts_;
    bool placed_ = false;
};

}  // namespace office
