/*
 * Runs the two windows that take an asset out of the books, both built around the same asset box.
 * Leaving a watched field checks it at once, and the button's handler starts by asking the
 * FieldWatch whether a refused field is still pending. The handler then asks for confirmation,
 * calls the disposal or deletion, and empties the window only if that succeeded, so a failed
 * attempt keeps what was typed.
 */
#include "assets/forms/removalforms.h"

#include "assets/asset.h"
#include "assets/forms/assetwindow.h"
#include "assets/removal.h"
#include "core/dates.h"
#include "core/message.h"
#include "core/operation.h"
#include "core/state.h"
#include "shell/datebox.h"
#include "shell/fields.h"
#include "shell/fieldwatch.h"
#include "shell/twips.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace assets {

using shell::Place;
using shell::TwipsRect;

namespace {

// The asset box with its caption, its F5 lookup and its status hint.
QLineEdit *AddAssetBox(QWidget *form) {
    Place<QLabel>(form, "Label_text17", TwipsRect(240, 120, 3855, 255), "Bene ammortizzabile");
    auto *box = Place<QLineEdit>(form, "text17", TwipsRect(240, 390, 3855, 300));
    // The same limit of 30 characters applies to the asset box of the card printing window.
    box->setMaxLength(30);
    shell::AttachLookup(box, QStringLiteral("ricercab"));
    return box;
}

// The asset box left: a description that names no asset beeps and takes the focus back.
void CheckAssetBox(QLineEdit *box) { ReadNamedAsset(box, core::kLoadLeftText); }

}  // namespace

DIMISBENE::DIMISBENE() : shell::Form("DIMISBENE") {
    resize(shell::TwipsToPixels(4600), shell::TwipsToPixels(2900));
    text17 = AddAssetBox(this);
    Place<QLabel>(this, "Label_text4", TwipsRect(240, 840, 1500, 255), "Data");
    text4 = Place<shell::DateBox>(this, "text4", TwipsRect(240, 1110, 1335, 300));
    Place<QLabel>(this, "Label_text10", TwipsRect(240, 1560, 1500, 255), "Note");
    text10 = Place<QLineEdit>(this, "text10", TwipsRect(240, 1830, 3855, 300));
    command1 = Place<QPushButton>(this, "command1", TwipsRect(1200, 2340, 1335, 375), "&Registra");
    Command2 = Place<QPushButton>(this, "Command2", TwipsRect(2760, 2340, 1335, 375), "&Annulla");
    connect(command1, &QPushButton::clicked, this, &DIMISBENE::disposeAsset);
    shell::CloseButton(this, Command2);
    // The first function runs when a field is entered and presets the date with the mask of the
    // accounting year; the second runs when a field is left and checks the asset or the date.
    fields_ = new shell::FieldWatch(
        this,
        [this](QWidget *field) {
            if (field == text4) text4->setDateText(QString::fromStdString(core::State().YearDateMask));
        },
        [this](QWidget *field) {
            if (field == text17) CheckAssetBox(text17);
            if (field == text4) LeaveAssetDate(text4);
        });
    // The casts give the braced list a single element type; a QLineEdit pointer and a DateBox
    // pointer together would not compile in this loop.
    for (QWidget *field : {static_cast<QWidget *>(text17), static_cast<QWidget *>(text4)}) fields_->watch(field);
    text17->setFocus(Qt::OtherFocusReason);
}

void DIMISBENE::disposeAsset() {
    // A click straight from a refused asset or date: leaving it has told the user already.
    if (fields_->backToRefused()) return;
    if (text17->text().isEmpty()) return;
    // One copy of the date is validated, checked and stored, so the three steps work on the same
    // string.
    std::string date = text4->dateText().toStdString();
    if (!core::ValidateDate(date)) {
        text4->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The check comes before the question, so the user is not asked to confirm a disposal that
    // would then be refused. The key it returns is the one disposed of below.
    const auto key = CheckDisposal(text17->text().toStdString(), date);
    if (!key) return;
    if (core::ShowMessage("Il bene ammortizzabile sarà dismesso definitivamente e non potrà essere annullata "
                          "l'operazione. Confermare?",
                          core::kStyleYesNoDefaultNo, "") != core::kResultYes)
        return;
    // The note is read only here, and an empty one is passed on as it is.
    if (!DisposeAsset(*key, date, text10->text().toStdString())) return;
    // The watch is reset while the boxes still hold the finished disposal, before they are emptied
    // and the focus returns to the asset for the next one.
    fields_->forget();
    text17->clear();
    text4->setDateText(QString());
    text10->clear();
    text17->setFocus(Qt::OtherFocusReason);
}

ANNBENE::ANNBENE() : shell::Form("ANNBENE") {
    resize(shell::TwipsToPixels(4600), shell::TwipsToPixels(1500));
    text17 = AddAssetBox(this);
    text17->setFont(QFont("Courier New"));
    command1 = Place<QPushButton>(this, "command1", TwipsRect(1200, 900, 1335, 375), "&Elimina");
    Command2 = Place<QPushButton>(this, "Command2", TwipsRect(2760, 900, 1335, 375), "&Annulla");
    connect(command1, &QPushButton::clicked, this, &ANNBENE::deleteAsset);
    shell::CloseButton(this, Command2);
    // Nothing is preset on entering the box, so the first function is empty; only leaving it has a
    // rule.
    fields_ = new shell::FieldWatch(this, [](QWidget *) {}, [this](QWidget *field) {
        if (field == text17) CheckAssetBox(text17);
    });
    fields_->watch(text17);
    text17->setFocus(Qt::OtherFocusReason);
}

void ANNBENE::deleteAsset() {
    // A click straight from a refused asset: leaving it has told the user already.
    if (fields_->backToRefused()) return;
    if (text17->text().isEmpty()) return;
    // Any answer but Yes ends here with the description still in the box. Unlike the disposal, no
    // check of the asset precedes the question in this handler.
    if (core::ShowMessage("Il bene ammortizzabile sarà cancellato definitivamente e non potrà essere recuperato. "
                          "Confermare l'operazione?",
                          core::kStyleYesNoDefaultNo, "") != core::kResultYes)
        return;
    // An asset not deleted (its deletion refused) stays named in the box.
    if (!DeleteAsset(text17->text().toStdString())) return;
    fields_->forget();
    text17->clear();
    text17->setFocus(Qt::OtherFocusReason);
}

}  // namespace assets
