// The registration and the change window of a fixed asset share their boxes, the plan grid and the
// handling of the plan; `REGBENE` registers a new asset, `VARBENE` changes a stored one.
#pragma once

#include "assets/asset.h"
#include "assets/plan.h"
#include "shell/forms.h"

#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace shell {
class DateBox;
class FieldWatch;
class NumberBox;
}  // namespace shell

namespace assets {

class PlanGrid;

// A date box of an asset left: an empty or untouched one takes today's date, then the date is checked;
// false after the check's message, with the focus back in the box.
bool LeaveAssetDate(shell::DateBox *box);

// The asset that a chooser box names, read by its description: a description that names no asset beeps
// and takes the focus back; nothing then, and nothing for an empty box. A read whose wait was left refuses
// nothing: the operation's end tells it in `leftText` (core/operation.h).
std::optional<LoadedAsset> ReadNamedAsset(QLineEdit *box, const char *leftText);

// The asset that a chooser box names, to show its plan for a change (ReadNamedAsset): a disposed asset
// beeps with "Bene già dismesso"; nothing then.
std::optional<LoadedAsset> ReadAssetToChange(QLineEdit *box);

class AssetWindow : public shell::Form {
    Q_OBJECT
public:
    QLineEdit *text1;          // description ("Descrizione")
    QLineEdit *text2;          // category ("Categoria")
    QLineEdit *text3;          // class ("Classe")
    shell::DateBox *text4;     // purchase date ("Data")
    QLineEdit *text5;          // document ("Documento")
    shell::NumberBox *text6;   // amount ("Importo")
    shell::NumberBox *text7;   // amount already depreciated ("Importo già ammort.")
    shell::NumberBox *Text8;   // amount to depreciate ("Importo da ammort.")
    shell::NumberBox *text9;   // ordinary rate ("%")
    QLineEdit *text10;         // note ("Note")
    QCheckBox *Check1;         // "Riduzione 50% primo anno"
    QPushButton *command1;     // "&Pianifica"
    PlanGrid *TDBGrid1;        // the plan ("Piano ammortamento")
    QPushButton *Command2;     // "&Registra"
    QPushButton *Command3;     // "&Annulla"

protected:
    // `top`: how far down the boxes start, in twips (room for a chooser above them).
    AssetWindow(const QString &name, int top);

    bool queryClose() override;
    void showEvent(QShowEvent *event) override;

    // What differs between the two windows.
    virtual bool changing() const = 0;
    virtual void entered(QWidget *) {}
    virtual void left(QWidget *field);
    virtual void saveAsset() = 0;
    // The questions before a plan is computed, after the checks of the boxes.
    virtual bool planConfirmed() { return true; }

    AssetEntry entry() const;
    void showEntry(const AssetEntry &entry);
    // Empties the ten boxes and the plan.
    void clearEntry();
    void watchFields();

    void computeDepreciationPlan();
    void planCellEdited(int row, int column, const QString &text);
    bool leaveDate();
    void updateAmountToDepreciate();
    // The amount to depreciate of an amount still in its box (a button reached by its key).
    void takeOverFocusedAmount();
    bool checkDepreciationRate();

    Plan plan_;
    shell::FieldWatch *fields_;

private:
    bool placed_ = false;
};

}  // namespace assets
