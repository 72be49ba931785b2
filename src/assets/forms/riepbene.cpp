/*
 * Computes the depreciation summary of a year into a list and prints that list. The OK button
 * validates the year and builds the list; the print button reuses the list if it still matches the
 * settings on screen and builds it again otherwise. The link between the two is computed_, which
 * holds the settings behind the lines shown and is empty when no list is valid.
 */
#include "assets/forms/riepbene.h"

#include "shell/numberbox.h"

#include "core/operation.h"
#include "core/state.h"
#include "platform/beep.h"
#include "platform/print.h"
#include "shell/antep.h"
#include "shell/hourglass.h"
#include "shell/numberbox.h"
#include "shell/numberspin.h"
#include "shell/popups.h"
#include "shell/twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace assets {

namespace {
using shell::Place;
using shell::TwipsRect;

// Both bounds are accepted: 1940 and 2100 pass, 1939 and 2101 are refused.
constexpr int kFirstYear = 1940;
constexpr int kLastYear = 2100;
}  // namespace

RIEPBENE::RIEPBENE() : shell::Form(QStringLiteral("RIEPBENE")) {
    resize(shell::TwipsToPixels(6600), shell::TwipsToPixels(5400));
    shell::PlaceHighWhenShown(this);
    Place<QLabel>(this, "Label1", TwipsRect(240, 120, 1000, 255), QStringLiteral("Anno"));
    // Kept in a local variable because setDigits belongs to DigitBox, while the member text1 is a
    // plain QLineEdit.
    auto *year = Place<shell::DigitBox>(this, "text1", TwipsRect(240, 375, 800, 300));
    year->setDigits(4);
    text1 = year;
    text1->setText(QString::fromStdString(core::State().AccountingYear));
    Check1 = Place<QCheckBox>(this, "Check1", TwipsRect(1320, 375, 4000, 300),
                              QStringLiteral("Solo beni effettivamente ammortizzati"));
    Option1 = Place<QRadioButton>(this, "Option1", TwipsRect(240, 840, 1800, 300), QStringLiteral("Generale"));
    Option2 = Place<QRadioButton>(this, "Option2", TwipsRect(2100, 840, 1800, 300), QStringLiteral("Per categoria"));
    Option3 = Place<QRadioButton>(this, "Option3", TwipsRect(3960, 840, 1800, 300), QStringLiteral("Per classe"));
    Option1->setChecked(true);
    List1 = Place<QListWidget>(this, "List1", TwipsRect(240, 1260, 6120, 3240));
    List1->setFont(QFont(QStringLiteral("Courier New"), 10));
    Command3 = Place<QPushButton>(this, "Command3", TwipsRect(240, 4680, 1335, 375), QStringLiteral("OK"));
    Command2 = Place<QPushButton>(this, "Command2", TwipsRect(3480, 4680, 1335, 375), QStringLiteral("&Stampa"));
    command1 = Place<QPushButton>(this, "command1", TwipsRect(4920, 4680, 1335, 375), QStringLiteral("&Annulla"));
    shell::AttachEditPopups(this);
    connect(Command3, &QPushButton::clicked, this, &RIEPBENE::showDepreciationSummary);
    connect(Command2, &QPushButton::clicked, this, &RIEPBENE::printDepreciationSummary);
    shell::CloseButton(this, command1);
}

// Takes a snapshot that can be compared as a whole. The year stays as the text typed, so any
// change in the box makes the snapshot differ from computed_.
RIEPBENE::Settings RIEPBENE::settings() const {
    const SummaryGrouping grouping = Option2->isChecked()   ? SummaryGrouping::kCategory
                                     : Option3->isChecked() ? SummaryGrouping::kClass
                                                            : SummaryGrouping::kGeneral;
    return {text1->text(), grouping, Check1->isChecked()};
}

void RIEPBENE::showDepreciationSummary() {
    // Emptied before the year is checked, so that a missing or refused year never leaves the
    // figures of an earlier one on show.
    List1->clear();
    computed_.reset();
    if (text1->text().isEmpty()) return;
    const int year = static_cast<int>(shell::WholeNumberIn(text1));
    if (year < kFirstYear || year > kLastYear) {
        platform::Beep();
        text1->setFocus(Qt::OtherFocusReason);
        return;
    }
    buildDepreciationSummary();
}

void RIEPBENE::buildDepreciationSummary() {
    core::Operation op(core::kShowLeftText);
    shell::Hourglass busy;
    // Read once before the computation and stored with its result, so that computed_ describes
    // exactly the lines listed.
    const Settings now = settings();
    const std::vector<std::string> lines = DepreciationSummary(now.year.toInt(), now.grouping, now.registeredOnly);
    // A summary of reads that were left is not shown: the list keeps what it showed.
    if (op.Left()) return;
    // Lines and computed_ change together, and only after a complete read. When printing starts a
    // rebuild that is left, the old lines therefore stay paired with their old settings.
    List1->clear();
    for (const std::string &line : lines) List1->addItem(QString::fromStdString(line));
    computed_ = now;
}

// The summary printed is always that of the settings shown: a list computed with other settings is
// computed again first, so that the year in the heading belongs to the figures below it.
void RIEPBENE::printDepreciationSummary() {
    core::Operation op(core::kPrintLeftText);
    // If the list was built for 2023 and the box now says 2024, the snapshots differ and the list
    // is rebuilt. An empty list is also computed again, even with equal settings.
    if (List1->count() == 0 || !computed_ || !(*computed_ == settings())) buildDepreciationSummary();
    if (op.Left()) return;
    {
        // The busy cursor covers only this block and ends before EndReport.
        shell::Hourglass busy;
        platform::PrintControl &vs = shell::BeginReport(false);
        vs.PrintLine(QStringLiteral("Ammortamento anno: ") + text1->text());
        vs.PrintLine(QString());
        // Prints the rows of the list itself, so the paper carries the same lines as the window.
        for (int i = 0; i < List1->count(); ++i) vs.PrintLine(List1->item(i)->text());
    }
    shell::EndReport();
}

}  // namespace assets
