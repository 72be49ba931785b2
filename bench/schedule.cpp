// The schedule lists on a full year: 20,000 customer dues over 400 customers, then the time of the
// open dues of one customer as the payment window lists them (a scan of the whole due-date index) and
// of the 501 lines of the schedule view. Both run as the user leaves a field: each is meant to stay well
// under a quarter of a second. Then a year of 50,000 dues: the customer list of every due of the year
// ("Stampa scadenzario", "Tutte") recorded and exported to PDF, meant to stay under a few seconds, and its
// reads alone, which another workstation's posting on the dues may wait for.
//
//   schedule [N]   N dues (default 20000) for the first two
#include "schedule/forms/scheduleprintwindow.h"
#include "schedule/payment.h"
#include "schedule/schedulelist.h"

#include "bench_support.h"
#include "core/archives.h"
#include "core/counters.h"
#include "core/message.h"
#include "core/posting.h"
#include "core/state.h"
#include "platform/print.h"
#include "shell/antep.h"
#include "shell/datebox.h"
#include "shell/register.h"

#include <QApplication>
#include <QPushButton>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using benchsupport::Clock;
using benchsupport::Seconds;

constexpr int kCustomers = 400;

bool PrepareYear(const std::string &folder, int dues) {
    benchsupport::StartYear(folder);
    auto &s = core::State();
    for (const char *name : {"pr", "pc", "sd"})
        if (core::ArchiveCreate(core::ArchivePath(name), *core::FindArchive(name)) != 0) return false;
    if (core::ArchiveOpen(core::ArchivePath("pr"), s.hProgressivi) != 0 ||
        core::ArchiveOpen(core::ArchivePath("pc"), s.hChartOfAccounts) != 0)
        return false;

    core::Posting posting;
    for (int c = 1; c <= kCustomers; ++c) {
        core::AccountRecord a;
        char name[32];
        std::snprintf(name, sizeof name, "Cliente %03d", c);
        a.Description = name;
        a.Kind = "c";
        core::ArchivePut(s.hChartOfAccounts, core::FiveDigitKey(c), a, isam::kPutAddOnly);
    }
    core::OpenCustomerScheduleArchive();
    for (int i = 0; i < dues; ++i) {
        core::CustomerDueDate d;
        d.DocumentNumber = core::FiveDigitKey(i % 99999 + 1);
        char date[32];
        std::snprintf(date, sizeof date, "2024%02d%02d", i * 12 / dues + 1, i % 28 + 1);
        d.DocumentDate = date;
        d.PartyCode = core::FiveDigitKey(i % kCustomers + 1);
        d.Amount = 100 + i % 900;
        d.DueDate = date;
        d.PartyDueDateKey = d.PartyCode + d.DueDate;
        d.PaymentType = i % 2 ? "rb" : "rd";
        if (i % 5 == 4) d.PaymentDate = date;
        core::ArchivePut(s.hCustomerSchedule, core::EightDigitKey(i + 1), d, isam::kPutAddOnly);
        if (s.ArchiveStatus != 0) return false;
    }
    core::CloseCustomerScheduleArchive();
    return posting.Commit("sd", 0);
}

}  // namespace

int main(int argc, char **argv) {
    benchsupport::OffscreenUnlessNamed();
    QApplication app(argc, argv);
    const int dues = argc > 1 ? std::atoi(argv[1]) : 20000;
    const std::string folder = benchsupport::FreshFolder("pivra-bench-schedule");

    auto start = Clock::now();
    if (!PrepareYear(folder, dues)) {
        std::fprintf(stderr, "schedule: the year could not be written\n");
        return 1;
    }
    std::printf("%d dues over %d customers written in %.2f s\n", dues, kCustomers, Seconds(start));

    start = Clock::now();
    const schedule::OpenDueList open = schedule::LoadOpenDues(true, core::FiveDigitKey(7));
    std::printf("REGPF open dues of one customer (%zu lines): %.3f s\n", open.lines.size(), Seconds(start));

    start = Clock::now();
    const auto lines = schedule::ListOpenDues(schedule::ViewGroup::CustomerDirect, "01/01/2024");
    std::printf("VISSCA lines (%zu): %.3f s\n", lines.size(), Seconds(start));

    constexpr int kYearOfDues = 50000;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    start = Clock::now();
    if (!PrepareYear(folder, kYearOfDues)) {
        std::fprintf(stderr, "schedule: the year could not be written\n");
        return 1;
    }
    std::printf("%d dues written in %.2f s\n", kYearOfDues, Seconds(start));
    shell::RegisterShellForms();
    benchsupport::PrintWithoutPrinters();
    {
        schedule::SchedulePrintWindow print;
        print.text1->setDateText("01/01/2024");
        print.text2->setDateText("31/12/2024");
        start = Clock::now();
        print.command1->click();
        const double recorded = Seconds(start);
        const platform::PrintControl &vs = shell::PrintPreviewControl();
        const bool exported = platform::ExportPdf(vs.Document(), QString::fromStdString(folder + "stscad.pdf"));
        std::printf(
            "STSCAD customer list of the year (%d pages): recorded and printed %.2f s, with the PDF export%s %.2f s\n",
            vs.PageCount(), recorded, exported ? "" : " (failed)", Seconds(start));
    }
    // The list's reads alone, at one moment of the books: what another workstation's posting on the
    // customers' dues may wait for.
    start = Clock::now();
    std::size_t read = 0;
    schedule::ListScheduleDues(true, schedule::PaymentFilter::All, "20240101", "20241231",
                               [&](const std::string &) { ++read; }, [] {});
    std::printf("STSCAD reads of the year (%zu lines): %.2f s\n", read, Seconds(start));
    shell::UnloadPrintPreview();

    std::filesystem::remove_all(folder);
    return 0;
}
