#include "core/operation.h"
#include "masterdata/forms/chartforms.h"
#include "masterdata/forms/controls.h"
#include "masterdata/report.h"
#include "platform/print.h"
#include "shell/antep.h"
#include "shell/hourglass.h"
#include "shell/reportpages.h"
#include "shell/twips.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace masterdata {

using shell::TwipsRect;

namespace {

// Prints the chart through the print control of the print preview; with `preview` the preview shows
// at the end (the call returns when it is closed), else the document goes to the printer. The pages
// break by the line counter of shell::ReportPages against PrintLinesPerPage.
void PrintChartOfAccounts(ChartOrder order, bool preview) {
    core::Operation print(core::kPrintLeftText);
    {
        shell::Hourglass busy;
        platform::PrintControl &vs = shell::BeginReport(preview);
        shell::ReportPages pages(
            vs, kChartRuleWidth, [](int page) { return QString::fromStdString(ChartPageHeading(page)); },
            QString::fromUtf8(kChartColumns));
        ChartOfAccountsLines(order, [&pages](const std::string &text, ChartLine kind) {
            const QString line = QString::fromStdString(text);
            switch (kind) {
            case ChartLine::Tested: pages.line(line); break;
            case ChartLine::Untested: pages.print(line); break;
            case ChartLine::Uncounted: pages.print(line, false); break;
            }
        });
        pages.close();
    }
    shell::EndReport();
}

}  // namespace

STPC::STPC() : shell::Form("STPC") {
    resize(shell::TwipsToPixels(4680), shell::TwipsToPixels(2280));
    option1_ = Place<QRadioButton>(this, "Option1", TwipsRect(360, 240, 2000, 300), QString::fromUtf8("Alfabetico"));
    option2_ = Place<QRadioButton>(this, "Option2", TwipsRect(360, 600, 2000, 300), QString::fromUtf8("Per mastro"));
    option2_->setChecked(true);
    check3_ =
        Place<QCheckBox>(this, "Check3", TwipsRect(360, 1080, 2800, 300), QString::fromUtf8("Anteprima di stampa"));

    auto *command1 = Place<QPushButton>(this, "command1", TwipsRect(1560, 1680, 1335, 375), QString::fromUtf8("OK"));
    auto *command2 =
        Place<QPushButton>(this, "Command2", TwipsRect(3105, 1680, 1335, 375), QString::fromUtf8("&Annulla"));
    connect(command1, &QPushButton::clicked, this, &STPC::printChart);
    shell::CloseButton(this, command2);
}

void STPC::printChart() {
    PrintChartOfAccounts(option1_->isChecked() ? ChartOrder::Alphabetical : ChartOrder::ByMaster, check3_->isChecked());
}

}  // namespace masterdata
