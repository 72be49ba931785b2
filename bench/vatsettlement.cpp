// The VAT settlements on a large company year: 100,000 VAT lines (40,000 purchases, 40,000 sales,
// 20,000 receipts) over twelve months and 20 codes, then the seconds of a December settlement, of the
// 4th quarter with interest, of December with ventilation, and of the annual settlement without and with
// ventilation, each recorded in the print control without the preview. Each is meant to stay under two
// seconds.
//
// Then the registers are filled to 100,000 lines each, and another workstation (a child process) posts a
// reverse-charge purchase (a purchase line and its self-invoice's sales line in one posting) the moment
// the settlement begins to read the purchase register: the settlement reads the books at one moment, so
// the posting waits until it has read them. The seconds that posting takes are printed beside the
// settlement's, and beside what the same posting takes with no settlement running.
//
//   vatsettlement [N [M]]   N VAT lines (default 100000), M lines a register for the wait (default 100000)
#include "bench_support.h"
#include "core/archives.h"
#include "core/message.h"
#include "core/posting.h"
#include "core/state.h"
#include "isam/datafile.h"
#include "isam/faults.h"
#include "masterdata/vatcodes.h"
#include "platform/print.h"
#include "shell/antep.h"
#include "shell/installation.h"
#include "shell/register.h"
#include "vat/annualsettlement.h"
#include "vat/settlement.h"
#include "vat/vatposition.h"

#include <QApplication>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Writes lines `from` + 1 to `count` of a register of `count` lines (creating it when `from` is 0).
template <class Line>
bool WriteLines(const char *archive, int count, int from = 0) {
    auto &s = core::State();
    std::int32_t h = 0;
    if ((from == 0 && core::ArchiveCreate(core::ArchivePath(archive), *core::FindArchive(archive)) != 0) ||
        core::ArchiveOpen(core::ArchivePath(archive), h) != 0)
        return false;
    core::Posting posting;
    for (int i = from; i < count; ++i) {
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

// The data file's name of an archive of the year, as the library's locks name it.
std::string FileName(const char *archive) {
    const std::string file = isam::VmxDataFile(core::ArchivePath(archive));
    return file.substr(file.find_last_of('/') + 1);
}

// Another workstation's reverse-charge purchase of December: one purchase line and its self-invoice's
// sales line in one posting. Its seconds.
double PostReverseCharge(int k) {
    const auto start = Clock::now();
    std::int32_t ia = 0, iv = 0;
    core::ArchiveOpen(core::ArchivePath("ia"), ia);
    core::ArchiveOpen(core::ArchivePath("iv"), iv);
    {
        core::Posting posting;
        // The same December line in each register.
        const auto put = [k](std::int32_t handle, auto line) {
            line.Month = "12";
            line.VatCode = CodeOf(0);
            line.TaxableAmount = 1000;
            line.VatAmount = 40;
            core::ArchivePut(handle, Key(90000000 + k), line, isam::kPutAddOnly);
        };
        put(ia, core::PurchaseVatLine{});
        put(iv, core::SalesVatLine{});
        if (!posting.Commit("ia", 0)) std::fprintf(stderr, "vatsettlement: the other workstation's posting failed\n");
    }
    core::ArchiveClose(ia);
    core::ArchiveClose(iv);
    return Seconds(start);
}

// Runs the settlement while another workstation, a child process, posts a reverse-charge purchase from the
// moment the settlement asks to read the purchase register; prints the seconds of both.
template <class Settings, class Run>
void TimeWait(const char *what, const Settings &settings, Run run, int k) {
    int go[2], told[2];
    if (::pipe(go) != 0 || ::pipe(told) != 0) return;
    const pid_t pid = ::fork();
    if (pid == 0) {
        isam::VmxCloseAll();
        auto &s = core::State();
        core::ArchiveOpen(core::ArchivePath("pr"), s.hProgressivi);
        char c = 0;
        if (::read(go[0], &c, 1) != 1) ::_exit(1);
        const double seconds = PostReverseCharge(k);
        if (::write(told[1], &seconds, sizeof seconds) != sizeof seconds) ::_exit(1);
        ::_exit(0);
    }
    isam::faults::CallAtLock(FileName("ia"), SQLITE_LOCK_SHARED, [&] {
        if (::write(go[1], "g", 1) != 1) std::fprintf(stderr, "vatsettlement: the other workstation is gone\n");
    });
    const auto start = Clock::now();
    const auto lines = run(settings);
    const double settling = Seconds(start);
    isam::faults::CallAtLock("", 0, nullptr);
    double posting = -1;
    if (::read(told[0], &posting, sizeof posting) != sizeof posting) posting = -1;
    ::waitpid(pid, nullptr, 0);
    for (const int fd : {go[0], go[1], told[0], told[1]}) ::close(fd);
    std::printf("%s (%zu lines): %.2f s; the posting at the other workstation took %.3f s\n", what,
                lines ? lines->size() : 0, settling, posting);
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

    // 100,000 lines (M) a register, and the other workstation's posting against the settlements.
    const int perRegister = argc > 2 ? std::atoi(argv[2]) : 100000;
    start = Clock::now();
    if (!WriteLines<core::PurchaseVatLine>("ia", perRegister, lines * 2 / 5) ||
        !WriteLines<core::SalesVatLine>("iv", perRegister, lines * 2 / 5) ||
        !WriteLines<core::ReceiptsVatLine>("ic", perRegister, lines / 5)) {
        std::fprintf(stderr, "vatsettlement: the registers could not be filled\n");
        return 1;
    }
    std::printf("%d lines a register in %.2f s\n", perRegister, Seconds(start));
    // Every connection from now on through the layer that runs a call before a lock.
    auto &s = core::State();
    isam::VmxCloseAll();
    isam::faults::Install();
    core::ArchiveOpen(core::ArchivePath("pr"), s.hProgressivi);
    core::ArchiveOpen(core::ArchivePath("civa"), s.hVatCodes);
    std::printf("the same posting with no settlement running: %.3f s\n", PostReverseCharge(0));
    TimeWait("December", december, periodic, 1);
    TimeWait("December with ventilation", ventilation, periodic, 2);
    year.ventilation = false;
    TimeWait("Annual", year, annual, 3);
    vat::VatPositionPeriod position;
    position.month = 12;
    TimeWait("VAT position of December", position,
             [](const vat::VatPositionPeriod &p) {
                 vat::ComputeVatPosition(p);
                 return std::optional<std::vector<std::string>>(std::vector<std::string>{});
             },
             4);

    shell::UnloadPrintPreview();
    std::filesystem::remove_all(folder);
    return 0;
}
