#include "masterdata/report.h"

#include "core/archives.h"
#include "core/guards.h"
#include "core/status.h"
#include "core/text.h"

namespace masterdata {

namespace {

using Print = std::function<void(const std::string &, ChartLine)>;

const char *const kAmountMask = "####,###,##0.00";

// Positions of the reports of a failed read of pc.
constexpr int kAlphabeticalRead = 223;
constexpr int kByMasterRead = 224;

// The line of the account just read (its code is PrimaryKeyOut): its description in a column of
// `width` characters, then its registered total.
std::string AccountLine(std::size_t width) {
    auto &s = core::State();
    const std::string name = s.AccountRec.Description;
    s.AccountKey = s.PrimaryKeyOut;
    s.AccountVatTotal = core::Money();
    core::AccountUsedInVatArchives();
    const std::string amount = core::FormatNumber(s.AccountVatTotal, kAmountMask);
    constexpr std::size_t kAmountWidth = 20;
    return " " + core::PadRight(name, width) + core::RightField(amount, kAmountWidth);
}

bool AlphabeticalBody(const Print &print) {
    auto &s = core::State();
    core::ArchiveBOF(s.hChartOfAccounts, 1);
    int status;
    while ((status = core::ArchiveGet(s.hChartOfAccounts, 1, isam::kReadNext, std::string(), s.AccountRec)) == 0) {
        if (s.AccountRec.Kind == "cc") print(AccountLine(30), ChartLine::Tested);
        else if (s.AccountRec.Kind == "m") print("*" + s.AccountRec.Description, ChartLine::Tested);
    }
    return core::ReadToEnd(status, "pc", kAlphabeticalRead);
}

// One pass of the print by master: the masters and accounts of one class, each master's group after a
// blank line.
bool ByMasterPass(const Print &print, const std::string &nature) {
    auto &s = core::State();
    core::ArchiveBOF(s.hChartOfAccounts, 13);
    std::string lastMaster = "0";
    int status;
    while ((status = core::ArchiveGet(s.hChartOfAccounts, 13, isam::kReadNext, std::string(), s.AccountRec)) == 0) {
        const core::AccountRecord &r = s.AccountRec;
        if (r.Nature != nature || (r.Kind != "cc" && r.Kind != "m")) continue;
        if (r.MasterCode != lastMaster) {
            print(" ", ChartLine::Untested);
            lastMaster = r.MasterCode;
        }
        print(r.Kind == "cc" ? AccountLine(31) : r.Description, ChartLine::Tested);
    }
    return core::ReadToEnd(status, "pc", kByMasterRead);
}

}  // namespace

std::string ChartPageHeading(int page) {
    return "Data: " + core::State().TodayDate + std::string(26, ' ') + "PIANO DEI CONTI" + std::string(31, ' ') +
           "Pag. " + core::NumberText(page);
}

void ChartOfAccountsLines(ChartOrder order, const Print &print) {
    bool complete;
    if (order == ChartOrder::Alphabetical) {
        complete = AlphabeticalBody(print);
    } else {
        complete = ByMasterPass(print, "r");
        if (complete) {
            print(" ", ChartLine::Uncounted);
            complete = ByMasterPass(print, "c");
        }
    }
    if (!complete) print(kIncompletePrint, ChartLine::Tested);
}

}  // namespace masterdata
