// The print of the depreciation cards, "Stampa schede beni ammortizzabili": the card of one asset, of
// the assets of a category and class, or of every asset with numbered sheets, each card on sheets of
// its own.
#pragma once

#include "shell/forms.h"

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace core {
struct FixedAssetRecord;
}

namespace shell {
class DigitBox;
class FieldWatch;
}  // namespace shell

namespace assets {

class STABENE : public shell::Form {
    Q_OBJECT
public:
    STABENE();

    QRadioButton *Option1;   // "Singolo bene"
    QLineEdit *text17;       // the asset to print, by its description
    QRadioButton *Option2;   // the category and class filters
    QLabel *Label2;          // "Categoria:"
    QLineEdit *text2;        // category filter
    QLabel *Label3;          // "Classe:"
    QLineEdit *text3;        // class filter
    QRadioButton *Option3;   // "Tutti i beni"
    QCheckBox *Check4;       // "Numerazione fogli dal n.:"
    shell::DigitBox *text10; // first sheet number
    QCheckBox *Check5;       // "Stampa: <year>/numero"
    QCheckBox *Check3;       // "Intestazione azienda completa"
    QCheckBox *Check40;      // "Stampa riga di note di ogni anno"
    QCheckBox *Check1;       // "Anteprima di stampa"
    QPushButton *command1;   // "OK"
    QPushButton *Command2;   // "&Annulla"

private:
    void singleAssetSelected();
    void filteredAssetsSelected();
    void allAssetsSelected();
    void numberingOff();
    void headingSwitched();
    void numberingSwitched(bool on);
    void assetLeft();
    void printCards();
    void printSingleCard();
    void printSelectedCards(bool allAssets);
    void printDocument(const std::vector<core::FixedAssetRecord> &assets, bool numbered);

    shell::FieldWatch *fields_;
};

}  // namespace assets
