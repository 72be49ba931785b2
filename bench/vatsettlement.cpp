// The VAT settlements on a large company year: 100,000 VAT lines (40,000 purchases, 40,000 sales,
// 20,000 receipts) over twelve months and 20 codes, then the seconds of a December settlement, of the
// 4th quarter with interest, of December with ventilation, and of the annual settlement without and with
// ventilation, each recorded in the print control without the preview. Each is meant to stay under two
// seconds.
//
//   vatsettlement [N]   N VAT lines (default 100000)
#include "bench_support.h"
#include "core/archives.h"
#include "core/message.h"
#include "core/posting.h"
#include "core/state.h"
#include "masterdata/vatcodes.h"
#include "platform/print.h"
#include "shell/antep.h"
#include "shell/installation.h"
#include "shell/register.h"
#include "vat/annualsettlement.h"
#include "vat/settlement.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using benchsupport::Clock;
using benchsupport::Seconds;
constexpr int kCodes = 20;

std::string Key(int i) {
    char key[16];
    std::snprintf(key, sizeof key, "%08d", i);
    return key;
}

std::string CodeOf(int i) { return "C" + std::to_string(i % kCodes); }
std::string MonthOf(int i, int count) {
    char month[16];
    std::snprintf(month, sizeof month, "%02d", i * 12 / count + 1);
    return month;
}

template <class Line>
bool WriteLines(const char *archive, int count) {
    auto &s = core::State();
    std::int32_t h = 0;
    if (core::ArchiveCreate(core::ArchivePath(archive), *core::FindArchive(archive)) != 0 ||
        core::ArchiveOpen(core::ArchivePath(archive), h) != 0)
        return false;
    core::Posting posting;
    for (int i = 0; i < count; ++i) {
        Line line;
        line.Month = MonthOf(i, count);
        line.VatCode = CodeOf(i);
        line.TaxableAmount = 100 + i % 900;
        line.VatAmount = line.TaxableAmount * (4 + i % kCodes) / 100;
        core::ArchivePut(h, Key(i + 1), line, isam::kPutAddOnly);
        if (s.ArchiveStatus != 0) return false;
    }
    const bool landed = posting.Commit(archive, 0);
    core::ArchiveClose(h);
    return landed;
}

bool PrepareYear(const std::string &folder, int lines) {
    benchsupport::StartYear(folder);
    auto &s = core::State();
    if (!shell::CreateInstallationArchives(folder)) return false;
    if (core::ArchiveCreate(core::ArchivePath("pr"), *core::FindArchive("pr")) != 0 ||
        core::ArchiveOpen(core::ArchivePath("pr"), s.hProgressivi) != 0 ||
        core::ArchiveOpen(core::ArchivePath("civa"), s.hVatCodes) != 0)
        return false;
    std::array<core::VatCodeRecord, masterdata::kVatCodeRows> codes{};
    for (int k = 0; k < kCodes; ++k) {
        codes[k + 1].Code = CodeOf(k);
        codes[k + 1].Rate = 4 + k;
        codes[k + 1].Description = "Codice " + std::to_string(k);
    }
    masterdata::WriteVatCodeTable(masterdata::ReadVatCodeTable(0), codes, 0);
    if (core::ArchiveCreate(core::ArchivePath("si"), *core::FindArchive("si")) != 0) return false;
    std::int32_t h = 0;
    core::ArchiveOpen(core::ArchivePath("si"), h);
    core::ArchivePut(h, "1", core::VatBalanceRecord{}, isam::kPutAddOnly);
    core::ArchiveClose(h);
    return WriteLines<core::PurchaseVatLine>("ia", lines * 2 / 5) &&
           WriteLines<core::SalesVatLine>("iv", lines * 2 / 5) && WriteLines<core::ReceiptsVatLine>("ic", lines / 5);
}

template <class Settings, class Run>
void Time(const char *what, const Settings &settings, Run run) {
    const auto start = Clock::now();
    const auto lines = run(settings);
    platform::PrintControl &vs = shell::BeginReport(true);
    if (lines)
        for (const std::string &line : *lines) vs.PrintLine(line);
    vs.EndDocument();
    std::printf("%s (%zu lines): %.2f s\n", what, lines ? lines->size() : 0, Seconds(start));
}

}  // namespace

int main(int argc, char **argv) {
    benchsupport::OffscreenUnlessNamed();
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 100000;
    const std::string folder = benchsupport::FreshFolder("pivra-bench-vat");
    auto start = Clock::now();
    if (!PrepareYear(folder, lines)) {
        std::fprintf(stderr, "vatsettlement: the year could not be written\n");
        return 1;
    }
    std::printf("%d VAT lines written in %.2f s\n", lines, Seconds(start));
    shell::RegisterShellForms();
    benchsupport::PrintWithoutPrinters();

    vat::SettlementSettings december;
    december.month = 12;
    const auto periodic = [](const vat::SettlementSettings &s) { return vat::RunVatSettlement(s); };
    Time("December", december, periodic);
    vat::SettlementSettings quarter;
    quarter.monthly = false;
    quarter.quarter = 4;
    quarter.interest = true;
    quarter.interestRate = 1;
    Time("4th quarter with interest", quarter, periodic);
    vat::SettlementSettings ventilation = december;
    ventilation.ventilation = true;
    ventilation.receiptsAmount = 100000;
    Time("December with ventilation", ventilation, periodic);

    const auto annual = [](const vat::AnnualSettlementSettings &s) { return vat::RunAnnualVatSettlement(s); };
    vat::AnnualSettlementSettings year;
    Time("Annual", year, annual);
    year.ventilation = true;
    year.receiptsAmount = 1000000;
    Time("Annual with ventilation", year, annual);

    shell::UnloadPrintPreview();
    std::filesystem::remove_all(folder);
    return 0;
}
