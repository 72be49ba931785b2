#include "reports/forms/summaryforms.h"

#include "core/state.h"
#include "core/text.h"
#include "platform/print.h"
#include "reports/forms/controls.h"
#include "reports/reports.h"
#include "shell/antep.h"
#include "shell/datebox.h"
#include "shell/hourglass.h"
#include "shell/reportpages.h"
#include "shell/twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace reports {

using shell::Place;
using shell::TwipsRect;

namespace {

QString Amount(core::Money value) { return Q(core::FormatNumber(value, "###,###,##0.00")); }

}  // namespace

// ---- RIEP1 ----

RIEP1::RIEP1() : shell::Form("RIEP1") {
    resize(shell::TwipsToPixels(10800), shell::TwipsToPixels(6600));
    Place<QLabel>(this, "Label2", TwipsRect(240, 120, 5000, 240), QString::fromUtf8("Ricavi"));
    List1 = Place<QListWidget>(this, "List1", TwipsRect(240, 420, 5040, 5000));
    Place<QLabel>(this, "Label1", TwipsRect(5520, 120, 5000, 240), QString::fromUtf8("Costi"));
    List2 = Place<QListWidget>(this, "List2", TwipsRect(5520, 420, 5040, 5000));
    Label3 = Place<QLabel>(this, "Label3", TwipsRect(3240, 5520, 2040, 300));
    Label4 = Place<QLabel>(this, "Label4", TwipsRect(8520, 5520, 2040, 300));
    Label5 = Place<QLabel>(this, "Label5", TwipsRect(4380, 6000, 2040, 300));
    for (QWidget *w : std::initializer_list<QWidget *>{List1, List2, Label3, Label4, Label5}) w->setFont(ListFont());
    for (QLabel *label : {Label3, Label4}) label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label5->setAlignment(Qt::AlignCenter);
    shell::PlaceHighWhenShown(this);
    fillCostRevenueSummary();
}

void RIEP1::fillCostRevenueSummary() {
    shell::Hourglass busy;
    const std::vector<MasterTotal> masters = ComputeMasterTotals(std::string(), std::string(), false);
    for (const MasterTotal &master : masters) {
        QListWidget *list = master.nature == "r" ? List1 : master.nature == "c" ? List2 : nullptr;
        if (list) list->addItem(Q(MasterLine(master)).replace("&", "&&"));
    }
    const core::Money revenues = NatureTotal(masters, "r");
    const core::Money costs = NatureTotal(masters, "c");
    Label3->setText(Amount(revenues));
    Label4->setText(Amount(costs));
    Label5->setText(Amount(revenues - costs));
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
    connect(Command2, &QPushButton::clicked, this, &shell::Form::closeForm);
    shell::PlaceHighWhenShown(this);
}

void riep2::printGeneralSummary() {
    std::string from, to;
    if (!CheckedRange(text1, text2, from, to)) return;
    {
        shell::Hourglass busy;
        const std::vector<MasterTotal> masters = ComputeMasterTotals(from, to, true);
        platform::PrintControl &vs = shell::BeginReport(Check1->isChecked());
        const QString title = Q(SummaryTitle(core::State().TodayDate));
        shell::ReportPages pages(vs, kSummaryRuleWidth, [title](int) { return title; }, Q(SummaryColumns()));
        // One section: the masters of a nature, each master tested for the page end whether printed or
        // not, then the section's total; no page test after the masters.
        const auto section = [&](const std::string &nature, const std::string &label) {
            for (const MasterTotal &master : masters) {
                if (master.nature == nature) pages.print(Q(MasterLine(master)));
                pages.test();
            }
            pages.print(QString(45, '-'));
            pages.print(Q(TotalLine(label, NatureTotal(masters, nature))));
            pages.print(QString());
            pages.print(QString());
        };
        section("r", "Totale ricavi:");
        section("c", "Totale costi:");
        pages.print(Q(TotalLine("Ricavi - Costi:", NatureTotal(masters, "r") - NatureTotal(masters, "c"))), false);
    }
    shell::EndReport();
    closeForm();
}

}  // namespace reports
