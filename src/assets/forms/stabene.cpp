/*
 * Prints asset cards for one asset, for a category and class, or for all assets. The three options
 * enable only the boxes they use, while the company heading and numbering ticks constrain each
 * other through their toggled signals. printCards checks the input and opens the operation, the
 * single or the selected path reads the records, and both end in printDocument, which does all the
 * printing. A read that was left stops the path before anything is printed.
 */
#include "assets/forms/stabene.h"

#include "assets/asset.h"
#include "assets/assetcard.h"
#include "assets/forms/assetwindow.h"
#include "core/message.h"
#include "core/operation.h"
#include "core/state.h"
#include "platform/beep.h"
#include "platform/print.h"
#include "shell/antep.h"
#include "shell/appearance.h"
#include "shell/fields.h"
#include "shell/fieldwatch.h"
#include "shell/hourglass.h"
#include "shell/mainwindow.h"
#include "shell/numberbox.h"
#include "shell/popups.h"
#include "shell/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>

namespace assets {

namespace {
using shell::Place;
using shell::TwipsRect;
}  // namespace

STABENE::STABENE() : shell::Form(QStringLiteral("STABENE")) {
    setFixedSize(shell::TwipsToPixels(6600), shell::TwipsToPixels(4500));
    shell::PlaceHighWhenShown(this);
    Option1 = Place<QRadioButton>(this, "Option1", TwipsRect(240, 240, 1800, 300), QStringLiteral("Singolo bene"));
    text17 = Place<QLineEdit>(this, "text17", TwipsRect(2100, 240, 3855, 300));
    text17->setMaxLength(30);
    // The option has a blank caption because Label2 and Label3 beside it name its two filters.
    Option2 = Place<QRadioButton>(this, "Option2", TwipsRect(240, 720, 300, 300), QStringLiteral(" "));
    Label2 = Place<QLabel>(this, "Label2", TwipsRect(600, 740, 1400, 255), QStringLiteral("Categoria:"));
    text2 = Place<QLineEdit>(this, "text2", TwipsRect(2100, 700, 3855, 300));
    text2->setMaxLength(30);
    Label3 = Place<QLabel>(this, "Label3", TwipsRect(600, 1140, 1400, 255), QStringLiteral("Classe:"));
    text3 = Place<QLineEdit>(this, "text3", TwipsRect(2100, 1100, 3855, 300));
    text3->setMaxLength(30);
    Option3 = Place<QRadioButton>(this, "Option3", TwipsRect(240, 1560, 1800, 300), QStringLiteral("Tutti i beni"));
    Check4 = Place<QCheckBox>(this, "Check4", TwipsRect(600, 1920, 2700, 300),
                              QStringLiteral("Numerazione fogli dal n.:"));
    text10 = Place<shell::DigitBox>(this, "text10", TwipsRect(3360, 1900, 900, 300));
    // Seven digits at most, so the largest number, 9999999, still fits the int used for the sheet.
    text10->setDigits(7);
    text10->setText(QStringLiteral("1"));
    Check5 = Place<QCheckBox>(this, "Check5", TwipsRect(4380, 1920, 2100, 300),
                              QStringLiteral("Stampa: ") + QString::fromStdString(core::State().AccountingYear) +
                                  QStringLiteral("/numero"));
    Check3 = Place<QCheckBox>(this, "Check3", TwipsRect(240, 2400, 4000, 300),
                              QStringLiteral("Intestazione azienda completa"));
    Check3->setChecked(true);
    Check40 = Place<QCheckBox>(this, "Check40", TwipsRect(240, 2760, 4000, 300),
                               QStringLiteral("Stampa riga di note di ogni anno"));
    Check1 = Place<QCheckBox>(this, "Check1", TwipsRect(240, 3120, 4000, 300), QStringLiteral("Anteprima di stampa"));
    command1 = Place<QPushButton>(this, "command1", TwipsRect(3480, 3720, 1335, 375), QStringLiteral("OK"));
    Command2 = Place<QPushButton>(this, "Command2", TwipsRect(4920, 3720, 1335, 375), QStringLiteral("&Annulla"));
    // Check4 starts unticked and sends no signal for it, so the number box has to be switched off
    // here to agree.
    shell::SwitchField(text10, false);
    shell::AttachEditPopups(this);
    shell::ExcludeFromEditPopups(text10);
    shell::AttachLookup(text17, QStringLiteral("ricercab"));
    fields_ = new shell::FieldWatch(
        this, [](QWidget *) {}, [this](QWidget *field) { if (field == text17) assetLeft(); });
    fields_->watch(text17);

    // A tick set by one of these rules runs the rule of its box as a click does (toggled).
    connect(Option1, &QRadioButton::toggled, this, [this](bool on) { if (on) singleAssetSelected(); });
    // toggled also fires for the option that loses the tick; testing on keeps its rule from
    // running then.
    connect(Option2, &QRadioButton::toggled, this, [this](bool on) { if (on) filteredAssetsSelected(); });
    connect(Option3, &QRadioButton::toggled, this, [this](bool on) { if (on) allAssetsSelected(); });
    connect(Check3, &QCheckBox::toggled, this, &STABENE::headingSwitched);
    connect(Check4, &QCheckBox::toggled, this, &STABENE::numberingSwitched);
    connect(command1, &QPushButton::clicked, this, &STABENE::printCards);
    shell::CloseButton(this, Command2);
    // Done after the connections, so that the tick runs singleAssetSelected and sets the enabled
    // state of the boxes from the start.
    Option1->setChecked(true);
}

void STABENE::singleAssetSelected() {
    text17->setEnabled(true);
    // The filters are only disabled and keep their text, which is there again when the second
    // option is chosen. Printing a single asset does not read them.
    for (QWidget *filter : std::initializer_list<QWidget *>{text2, text3, Label2, Label3}) filter->setEnabled(false);
    numberingOff();
}

void STABENE::filteredAssetsSelected() {
    text17->setEnabled(false);
    for (QWidget *filter : std::initializer_list<QWidget *>{text2, text3, Label2, Label3}) filter->setEnabled(true);
    numberingOff();
}

// Numbering is offered again only with the complete company heading.
void STABENE::numberingOff() {
    // If the box was ticked, this runs numberingSwitched, which closes the number box and clears
    // Check5.
    Check4->setChecked(false);
    Check4->setEnabled(false);
    // Set here as well, because an already unticked Check4 sends no signal and numberingSwitched
    // would not run.
    Check5->setEnabled(false);
    // Has the last word on Check4: with the heading ticked the box is enabled again, though
    // unticked; without it the box stays disabled.
    headingSwitched();
}

void STABENE::allAssetsSelected() {
    for (QWidget *box : std::initializer_list<QWidget *>{text17, text2, text3, Label2, Label3}) box->setEnabled(false);
    Check4->setEnabled(true);
    Check5->setEnabled(true);
    headingSwitched();
}

void STABENE::headingSwitched() {
    if (Check3->isChecked()) {
        Check4->setEnabled(true);
    } else {
        // Unticked before it is disabled, so that numbering cannot stay on behind a box the user
        // can no longer change.
        Check4->setChecked(false);
        Check4->setEnabled(false);
    }
}

// Follows Check4: the first number and the year prefix can be changed only while numbering is on,
// and turning it off drops the prefix.
void STABENE::numberingSwitched(bool on) {
    shell::SwitchField(text10, on);
    Check5->setEnabled(on);
    if (!on) Check5->setChecked(false);
}

void STABENE::assetLeft() { ReadNamedAsset(text17, core::kLoadLeftText); }

void STABENE::printCards() {
    // A click straight from a refused asset: leaving it has told the user already.
    if (fields_->backToRefused()) return;
    // atol gives 0 for an empty box as well as for 0 or 000, so all of these are refused. The box
    // is not judged while numbering is off.
    if (Check4->isChecked() && std::atol(text10->text().toStdString().c_str()) == 0) {
        platform::Beep();
        core::ShowMessage(kFirstSheetZero, core::kStyleExclamation, "Errore");
        return;
    }
    // Opened here so that it spans both the reading and the printing of either path.
    core::Operation op(core::kPrintLeftText);
    if (Option1->isChecked()) printSingleCard();
    else printSelectedCards(Option3->isChecked());
}

void STABENE::printSingleCard() {
    if (text17->text().isEmpty()) return;
    const auto loaded = ReadAssetByDescription(text17->text().toStdString());
    // Asked before the result is looked at: a read that was left is not the same as an asset that
    // does not exist, and only the latter beeps.
    if (core::OperationLeft()) return;
    if (!loaded) {
        platform::Beep();
        return;
    }
    printDocument({loaded->record}, false);
}

// For all assets the filter keeps its default category and class; otherwise the two boxes are
// passed as typed.
void STABENE::printSelectedCards(bool allAssets) {
    AssetListFilter filter;
    if (!allAssets) {
        filter.category = text2->text().toStdString();
        filter.assetClass = text3->text().toStdString();
    }
    // Cards of disposed assets are printed too, under both options.
    filter.disposedToo = true;
    std::vector<core::FixedAssetRecord> selected;
    {
        shell::Hourglass busy;
        // The records are collected before printing starts, so the progress bar knows the total
        // and an abandoned read leaves no partial document.
        ListAssets(filter, [&selected](const core::FixedAssetRecord &r) { selected.push_back(r); });
    }
    if (core::OperationLeft()) return;
    // Sheets are numbered only when all assets are printed, even if Check4 is ticked under the
    // second option.
    printDocument(selected, allAssets && Check4->isChecked());
}

// One card after the other, each beginning a sheet of its own; the main window's progress bar counts
// the cards, and the windows are kept painted meanwhile.
void STABENE::printDocument(const std::vector<core::FixedAssetRecord> &assets, bool numbered) {
    const CardOptions options{Check3->isChecked(), Check40->isChecked()};
    CardSheet sheet{numbered, Check5->isChecked(), static_cast<int>(std::atol(text10->text().toStdString().c_str()))};
    {
        shell::Hourglass busy;
        platform::PrintControl &vs = shell::BeginReport(Check1->isChecked());
        shell::MDIForm1 *main = shell::MainWindow();
        const int count = static_cast<int>(assets.size());
        for (int i = 0; i < count; ++i) {
            // A break goes between cards only: three cards make two breaks, with no blank sheet at
            // the start or end.
            if (i > 0) vs.NewPage();
            for (const std::string &line : AssetCardLines(assets[static_cast<std::size_t>(i)], options, sheet))
                vs.PrintLine(line);
            // With 5 in the number box the first card is requested with 5, and this step adds one
            // for the next card, whether or not the sheets are numbered.
            ++sheet.number;
            // A single card shows no progress, and the main window may be absent.
            if (main && count > 1) main->showProgress(i + 1, count);
            // Clicks and keys are held back, so a second press of OK cannot start another print
            // inside this loop.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        if (main) main->hideProgress();
    }
    shell::EndReport();
}

}  // namespace assets
