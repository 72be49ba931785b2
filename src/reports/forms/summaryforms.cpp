/*
 * Totals masters or accounts by nature, "r" for revenues and "c" for costs, and shows or prints
 * them with their difference. RIEP1 fills two lists and three figures as it is constructed. riep2
 * and riep3 check their dates, compute the entries and pass them to PrintSections, which fixes the
 * order of the report while the caller supplies the text of the lines. In all three the
 * computation comes first, and if it was left nothing is shown or printed.
 */
#include "reports/forms/summaryforms.h"

#include "core/dates.h"
#include "core/operation.h"
#include "core/state.h"
#include "core/text.h"
#include "platform/print.h"
#include "reports/forms/controls.h"
#include "reports/reports.h"
#include "shell/antep.h"
#include "shell/datebox.h"
#include "shell/hourglass.h"
#include "shell/listcontrol.h"
#include "shell/reportpages.h"
#include "shell/twips.h"
#include "shell/wholefigures.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <functional>

namespace reports {

using shell::Place;
using shell::TwipsRect;

namespace {

QString Amount(core::Money value) { return Q(core::FormatNumber(value, "###,###,##0.00")); }

// The revenue section, then the cost section: each the masters of its nature, every master tested for
// the page end whether printed or not, then a separator, the section's total line and two empty lines,
// which count without a page test of their own. Last the line of revenues minus costs.
void PrintSections(shell::ReportPages &pages, const std::vector<MasterTotal> &masters, int separator,
                   const std::function<std::string(const MasterTotal &)> &lineOf,
                   const std::function<std::string(const std::string &label, const std::string &nature)> &totalOf) {
    // For masters of natures r, c, r the revenue section prints two lines but tests the page three
    // times. A master of neither nature is printed in no section, yet is tested in both.
    const auto section = [&](const std::string &nature, const std::string &label) {
        for (const MasterTotal &master : masters) {
            if (master.nature == nature) pages.print(Q(lineOf(master)));
            pages.test();
        }
        pages.print(QString(separator, '-'));
        pages.print(Q(totalOf(label, nature)));
        pages.print(QString());
        pages.print(QString());
    };
    section("r", "Totale ricavi:");
    section("c", "Totale costi:");
    // TotalLine takes a single amount, so the budget report too ends with the difference of the
    // registered sums, without one for the forecasts.
    pages.print(Q(TotalLine("Ricavi - Costi:", NatureTotal(masters, "r") - NatureTotal(masters, "c"))), false);
}

}  // namespace

// ---- RIEP1 ----

RIEP1::RIEP1() : shell::Form("RIEP1") {
    // Each list is as wide as its lines of 44 characters in the list font, with room for the scroll bar.
    resize(shell::TwipsToPixels(12060), shell::TwipsToPixels(6600));
    Place<QLabel>(this, "Label2", TwipsRect(240, 120, 5000, 240), QString::fromUtf8("Ricavi"));
    List1 = Place<shell::ListControl>(this, "List1", TwipsRect(240, 420, 5700, 5000));
    Place<QLabel>(this, "Label1", TwipsRect(6120, 120, 5000, 240), QString::fromUtf8("Costi"));
    List2 = Place<shell::ListControl>(this, "List2", TwipsRect(6120, 420, 5700, 5000));
    Label3 = Place<shell::FigureLabel>(this, "Label3", TwipsRect(3900, 5520, 2040, 300));
    Label4 = Place<shell::FigureLabel>(this, "Label4", TwipsRect(9780, 5520, 2040, 300));
    Label5 = Place<shell::FigureLabel>(this, "Label5", TwipsRect(5010, 6000, 2040, 300));
    // Runs once all five controls exist, since it uses their pointers. The fixed pitch keeps the
    // columns of the lines aligned.
    for (QWidget *w : std::initializer_list<QWidget *>{List1, List2, Label3, Label4, Label5}) w->setFont(ListFont());
    for (QLabel *label : {Label3, Label4}) label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label5->setAlignment(Qt::AlignCenter);
    shell::PlaceHighWhenShown(this);
    // The window has no control for a range or a refresh: its figures are those read at
    // construction.
    fillCostRevenueSummary();
}

void RIEP1::fillCostRevenueSummary() {
    core::Operation op(core::kShowLeftText);
    shell::Hourglass busy;
    // Empty bounds and false ask for totals without a date range; riep2 passes its two keys and
    // true.
    const std::vector<MasterTotal> masters = ComputeMasterTotals(std::string(), std::string(), false);
    if (op.Left()) return;
    for (const MasterTotal &master : masters) {
        // A master of any other nature gets no list and is skipped, as it is in NatureTotal for
        // "r" and "c".
        shell::ListControl *list = master.nature == "r" ? List1 : master.nature == "c" ? List2 : nullptr;
        // An ampersand goes to the list doubled, "Luce & gas" as "Luce && gas"; the printed report
        // takes the same MasterLine unchanged.
        if (list) list->addLine(Q(MasterLine(master)).replace("&", "&&"));
    }
    // Taken from the same vector as the lists, so lines and totals come from one reading. Revenues
    // of 1500.00 and costs of 1200.00 show 300.00 in Label5; higher costs make it negative.
    const core::Money revenues = NatureTotal(masters, "r");
    const core::Money costs = NatureTotal(masters, "c");
    Label3->setFigure(Amount(revenues));
    Label4->setFigure(Amount(costs));
    Label5->setFigure(Amount(revenues - costs));
}

// ---- riep2 ----

riep2::riep2() : shell::Form("riep2") {
    resize(shell::TwipsToPixels(6600), shell::TwipsToPixels(2400));
    Place<QLabel>(this, "Label1", TwipsRect(240, 240, 1200, 300), QString::fromUtf8("Dalla data:"));
    text1 = Place<shell::DateBox>(this, "text1", TwipsRect(1500, 240, 1400, 300));
    Place<QLabel>(this, "Label2", TwipsRect(3240, 240, 1200, 300), QString::fromUtf8("Alla data:"));
    text2 = Place<shell::DateBox>(this, "text2", TwipsRect(4500, 240, 1400, 300));
    Check1 = Place<QCheckBox>(this, "Check1", TwipsRect(240, 720, 3000, 300), QString::fromUtf8("Anteprima di stampa"));
    command1 = Place<QPushButton>(this, "command1", TwipsRect(3480, 1440, 1335, 375), QString::fromUtf8("OK"));
    Command2 = Place<QPushButton>(this, "Command2", TwipsRect(4920, 1440, 1335, 375), QString::fromUtf8("&Annulla"));
    SetYearRange(text1, text2);
    connect(command1, &QPushButton::clicked, this, &riep2::printGeneralSummary);
    shell::CloseButton(this, Command2);
    shell::PlaceHighWhenShown(this);
}

// The range is checked before the operation starts, so a refused date reads nothing and leaves the
// window open for correction.
void riep2::printGeneralSummary() {
    std::string from, to;
    if (!CheckedRange(text1, text2, from, to)) return;
    core::Operation op(core::kPrintLeftText);
    {
        shell::Hourglass busy;
        const std::vector<MasterTotal> masters = ComputeMasterTotals(from, to, true);
        if (op.Left()) return;
        platform::PrintControl &vs = shell::BeginReport(Check1->isChecked());
        const QString title = Q(SummaryTitle(core::State().TodayDate));
        shell::ReportPages pages(vs, kSummaryRuleWidth, [title](int) { return title; }, Q(SummaryColumns()));
        // The separator is 46 dashes long. The lambda holds `masters` by reference, which is sound
        // because PrintSections calls it before returning.
        PrintSections(pages, masters, 46, MasterLine, [&](const std::string &label, const std::string &nature) {
            return TotalLine(label, NatureTotal(masters, nature));
        });
    }
    shell::EndReport();
    // Reached after a completed report only: a refused range or a read that was left returns
    // earlier and keeps the window.
    closeForm();
}

// ---- riep3 ----

riep3::riep3() : shell::Form("riep3") {
    resize(shell::TwipsToPixels(6600), shell::TwipsToPixels(3300));
    Option1 = Place<QRadioButton>(this, "Option1", TwipsRect(240, 240, 1500, 300), QString::fromUtf8("Mastri"));
    Option2 = Place<QRadioButton>(this, "Option2", TwipsRect(1860, 240, 1500, 300), QString::fromUtf8("Conti"));
    // The group makes the two options exclusive, and the window owns it as its parent.
    auto *variant = new QButtonGroup(this);
    variant->addButton(Option1);
    variant->addButton(Option2);
    Option1->setChecked(true);
    Place<QLabel>(this, "Label1", TwipsRect(240, 720, 2600, 300), QString::fromUtf8("Bil. previsionale mese:"));
    Combo1 = Place<QComboBox>(this, "Combo1", TwipsRect(2940, 720, 900, 315));
    for (int m = 1; m <= 12; ++m) Combo1->addItem(QString::number(m));
    const std::string &today = core::State().TodayDate;
    // From "15/03/2024" the characters at 3 and 4 give "03", month 3, hence index 2 in the list. A
    // date of another length gives 0, and the list stays on its first item, month 1.
    const int month = today.size() == 10 ? std::atoi(today.substr(3, 2).c_str()) : 0;
    if (month >= 1 && month <= 12) Combo1->setCurrentIndex(month - 1);
    Place<QLabel>(this, "Label2", TwipsRect(240, 1200, 2600, 300), QString::fromUtf8("Registrazioni fino alla data:"));
    text2 = Place<shell::DateBox>(this, "text2", TwipsRect(2940, 1200, 1400, 300));
    text2->setDateText(Q(today));
    Check1 = Place<QCheckBox>(this, "Check1", TwipsRect(240, 1680, 3000, 300), QString::fromUtf8("Anteprima di stampa"));
    command1 = Place<QPushButton>(this, "command1", TwipsRect(3480, 2400, 1335, 375), QString::fromUtf8("OK"));
    Command2 = Place<QPushButton>(this, "Command2", TwipsRect(4920, 2400, 1335, 375), QString::fromUtf8("&Annulla"));
    connect(command1, &QPushButton::clicked, this, &riep3::printBudgetReport);
    shell::CloseButton(this, Command2);
    shell::PlaceHighWhenShown(this);
}

void riep3::printBudgetReport() {
    std::string date = S(text2->dateText());
    // There is one date here, the upper limit, so the validator is called directly instead of
    // CheckedRange.
    if (!core::ValidateDate(date)) return text2->setFocus();
    core::Operation op(core::kPrintLeftText);
    {
        shell::Hourglass busy;
        // "m" compares masters and "cc" accounts. The list index counts from 0 and the month from
        // 1, so index 2 asks for month 3.
        const std::vector<MasterTotal> entries = ComputeBudgetComparison(
            Option1->isChecked() ? "m" : "cc", core::DateToKey(S(text2->dateText())), Combo1->currentIndex() + 1);
        if (op.Left()) return;
        platform::PrintControl &vs = shell::BeginReport(Check1->isChecked());
        const QString title = Q(BudgetTitle(core::State().TodayDate));
        shell::ReportPages pages(vs, kBudgetRuleWidth, [title](int) { return title; }, Q(BudgetColumns()));
        // The separator is 76 dashes, longer than that of the general summary, as BudgetLine sets
        // a sum and a forecast side by side.
        PrintSections(
            pages, entries, 76, [](const MasterTotal &entry) { return BudgetLine(entry.description, entry.sum, entry.forecast); },
            [&](const std::string &label, const std::string &nature) {
                // Both amounts are totalled over the entries of the same nature, so the total line
                // has the columns of the lines above it.
                return BudgetLine(label, NatureTotal(entries, nature), NatureForecast(entries, nature));
            });
    }
    // The window stays open afterwards, unlike riep2, ready for another month or variant.
    shell::EndReport();
}

}  // namespace reports
