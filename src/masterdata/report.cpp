#include "masterdata/report.h"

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

constexpr int kHeadLines = 5;
constexpr int kRuleWidth = 95;
const char *const kColumns = "Descrizione                         Totale importi registrati";
const char *const kAmountMask = "####,###,##0.00";
const char *const kIncomplete = "STAMPA INCOMPLETA: errore di lettura dell'archivio piano conti";

// Positions of the reports of a failed read of pc.
constexpr int kAlphabeticalRead = 223;
constexpr int kByMasterRead = 224;

class Hourglass {
public:
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;
};

// The pages of the print: the head of each page, the body lines and the page breaks.
class ChartPages {
public:
    explicit ChartPages(platform::PrintControl &vs)
        : vs_(vs), rule_(kRuleWidth, QChar(0x00AF)), date_(QString::fromStdString(core::State().TodayDate)),
          perPage_(core::State().PrintLinesPerPage) {
        head();
    }

    // One line of the body. `keepWithNext` lines that follow it must fit on the same page (a group's
    // blank line stays with the group's first record). The closing rule always fits.
    void line(const QString &text, int keepWithNext = 0) {
        if (lines_ > kHeadLines && lines_ + 1 + keepWithNext + 1 > perPage_) {
            vs_.PrintLine(rule_);
            vs_.NewPage();
            ++page_;
            head();
        }
        vs_.PrintLine(text);
        ++lines_;
    }

    void close() { vs_.PrintLine(rule_); }

private:
    void head() {
        vs_.PrintLine(rule_);
        vs_.PrintLine("Data: " + date_ + QString(26, ' ') + "PIANO DEI CONTI" + QString(31, ' ') + "Pag. " +
                      QString::fromStdString(core::NumberText(page_)));
        vs_.PrintLine(QString::fromStdString(core::State().CompanyRec.Name));
        vs_.PrintLine(rule_);
        vs_.PrintLine(QString::fromUtf8(kColumns));
        lines_ = kHeadLines;
    }

    platform::PrintControl &vs_;
    const QString rule_;
    const QString date_;
    const int perPage_;
    int page_ = 1;
    int lines_ = 0;
};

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
    core::CheckArchiveStatus(core::kOpRead, 1, position);
    return false;
}

bool AlphabeticalBody(ChartPages &pages) {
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
// blank line.
bool ByMasterPass(ChartPages &pages, const std::string &nature) {
    auto &s = core::State();
    core::ArchiveBOF(s.hChartOfAccounts, 13);
    std::string lastMaster = "0";
    int status;
    while ((status = core::ArchiveGet(s.hChartOfAccounts, 13, isam::kReadNext, std::string(), s.AccountRec)) == 0) {
        const core::AccountRecord &r = s.AccountRec;
        if (r.Nature != nature || (r.Kind != "cc" && r.Kind != "m")) continue;
        if (r.MasterCode != lastMaster) {
            pages.line(" ", 1);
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
        Hourglass busy;
        platform::PrintControl &vs = shell::BeginReport(preview);
        ChartPages pages(vs);
        bool complete;
        if (order == ChartOrder::Alphabetical) {
            complete = AlphabeticalBody(pages);
        } else {
            complete = ByMasterPass(pages, "r");
            if (complete) {
                pages.line(" ");
                complete = ByMasterPass(pages, "c");
            }
        }
        if (!complete) pages.line(QString::fromUtf8(kIncomplete));
        pages.close();
    }
    shell::EndReport();
}

}  // namespace masterdata
