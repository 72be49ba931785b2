#include "masterdata/report.h"
#include "shell/hourglass.h"
#include "shell/reportpages.h"

#include "core/archives.h"
#include "core/guards.h"
#include "core/status.h"
#include "core/text.h"
#include "platform/print.h"
#include "shell/antep.h"

#include <QApplication>
#include <QString>

namespace masterdata {

namespace {

constexpr int kRuleWidth = 95;
const char *const kColumns = "Descrizione                         Totale importi registrati";
const char *const kAmountMask = "####,###,##0.00";
const char *const kIncomplete = "STAMPA INCOMPLETA: errore di lettura dell'archivio piano conti";

// Positions of the reports of a failed read of pc.
constexpr int kAlphabeticalRead = 223;
constexpr int kByMasterRead = 224;

// The pages of the print, each headed "PIANO DEI CONTI".
shell::ReportPages ChartPages(platform::PrintControl &vs) {
    return shell::ReportPages(vs, kRuleWidth,
                              [date = QString::fromStdString(core::State().TodayDate)](int page) {
                                  return "Data: " + date + QString(26, ' ') + "PIANO DEI CONTI" + QString(31, ' ') +
                                         "Pag. " + QString::fromStdString(core::NumberText(page));
                              },
                              QString::fromUtf8(kColumns));
}

// The registered total of the account just read (its code is PrimaryKeyOut), as the report prints it.
QString AmountText() {
    auto &s = core::State();
    s.AccountKey = s.PrimaryKeyOut;
    s.AccountVatTotal = 0;
    core::AccountUsedInVatArchives();
    return QString::fromStdString(core::FormatNumber(s.AccountVatTotal, kAmountMask));
}

QString Name() { return QString::fromStdString(core::State().AccountRec.Description); }

// The end of a body: true when the chart was read to its end; a failed read is reported.
bool ReadToEnd(int status, int position) {
    if (status == isam::kNotFound) return true;
    core::State().ArchiveStatus = status;
    core::CheckArchiveStatus(core::kOpRead, "pc", position);
    return false;
}

bool AlphabeticalBody(shell::ReportPages &pages) {
    auto &s = core::State();
    core::ArchiveBOF(s.hChartOfAccounts, 1);
    int status;
    while ((status = core::ArchiveGet(s.hChartOfAccounts, 1, isam::kReadNext, std::string(), s.AccountRec)) == 0) {
        if (s.AccountRec.Kind == "cc") {
            const QString name = Name();
            pages.line(" " + name.leftJustified(30) + AmountText().rightJustified(20));
        } else if (s.AccountRec.Kind == "m") {
            pages.line("*" + Name());
        }
    }
    return ReadToEnd(status, kAlphabeticalRead);
}

// One pass of the print by master: the masters and accounts of one class, each master's group after a
// blank line. The blank line counts, but the page is tested only after the line that follows it.
bool ByMasterPass(shell::ReportPages &pages, const std::string &nature) {
    auto &s = core::State();
    core::ArchiveBOF(s.hChartOfAccounts, 13);
    std::string lastMaster = "0";
    int status;
    while ((status = core::ArchiveGet(s.hChartOfAccounts, 13, isam::kReadNext, std::string(), s.AccountRec)) == 0) {
        const core::AccountRecord &r = s.AccountRec;
        if (r.Nature != nature || (r.Kind != "cc" && r.Kind != "m")) continue;
        if (r.MasterCode != lastMaster) {
            pages.print(" ");
            lastMaster = r.MasterCode;
        }
        if (r.Kind == "cc") {
            const QString name = Name();
            pages.line(" " + name.leftJustified(31) + AmountText().rightJustified(20));
        } else {
            pages.line(Name());
        }
    }
    return ReadToEnd(status, kByMasterRead);
}

}  // namespace

void PrintChartOfAccounts(ChartOrder order, bool preview) {
    {
        shell::Hourglass busy;
        platform::PrintControl &vs = shell::BeginReport(preview);
        shell::ReportPages pages = ChartPages(vs);
        bool complete;
        if (order == ChartOrder::Alphabetical) {
            complete = AlphabeticalBody(pages);
        } else {
            complete = ByMasterPass(pages, "r");
            if (complete) {
                pages.print(" ", false);   // between the two classes, not counted
                complete = ByMasterPass(pages, "c");
            }
        }
        if (!complete) pages.line(QString::fromUtf8(kIncomplete));
        pages.close();
    }
    shell::EndReport();
}

}  // namespace masterdata
