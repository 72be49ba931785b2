// The registration review list on a large sales register: 50,000 sales lines for 2,000 customers, then
// the time VISREG takes to list the whole register (one read of the chart per line) and the lines per
// second. The fill is meant to stay under two seconds.
//
//   review [N]   N sales lines (default 50000)
#include "bench_support.h"
#include "core/archives.h"
#include "core/counters.h"
#include "core/posting.h"
#include "core/records.h"
#include "core/state.h"
#include "reports/forms/register.h"
#include "reports/forms/reviewforms.h"
#include "shell/installation.h"
#include "shell/listcontrol.h"
#include "shell/register.h"

#include <QApplication>
#include <QRadioButton>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using benchsupport::Clock;
using benchsupport::Seconds;

constexpr int kCustomers = 2000;

// A company year AB 2024 in `folder` with 2,000 customers and `lines` sales lines spread over them and
// over the year.
bool PrepareYear(const std::string &folder, int lines) {
    benchsupport::StartYear(folder);
    auto &s = core::State();
    if (!shell::CreateInstallationArchives(folder)) return false;
    for (const char *name : {"pr", "pc", "iv"})
        if (core::ArchiveCreate(core::ArchivePath(name), *core::FindArchive(name)) != 0) return false;
    if (core::ArchiveOpen(core::ArchivePath("pr"), s.hProgressivi) != 0 ||
        core::ArchiveOpen(core::ArchivePath("pc"), s.hChartOfAccounts) != 0)
        return false;

    core::Posting posting;
    for (int c = 1; c <= kCustomers; ++c) {
        core::AccountRecord r;
        char name[48];
        std::snprintf(name, sizeof name, "Cliente %d & C. srl", c);
        r.Description = name;
        r.Kind = "c";
        core::ArchivePut(s.hChartOfAccounts, core::FiveDigitKey(1000 + c), r, isam::kPutAddOnly);
    }
    core::OpenSalesVatArchive();
    for (int i = 0; i < lines; ++i) {
        char date[32];
        std::snprintf(date, sizeof date, "%02d/%02d/2024", i % 28 + 1, i * 12 / lines + 1);
        const std::string key = std::string(date + 6, 4) + std::string(date + 3, 2) + std::string(date, 2);
        const std::string number = core::EightDigitKey(i + 1);
        core::SalesVatLine r;
        r.DocumentNumber = core::FiveDigitKey(i % 99999 + 1);
        r.DocumentDate = r.RegistrationDate = date;
        r.CustomerCode = core::FiveDigitKey(1000 + i % kCustomers + 1);
        r.TaxableAmount = 20 + i % 1000;
        r.VatCode = "22";
        r.VatAmount = r.TaxableAmount * 0.22;
        r.DateDocumentKey = key + r.DocumentNumber;
        r.RegistrationNumber = number;
        core::ArchivePut(s.hSalesVat, number, r, isam::kPutAddOnly);
        if (s.ArchiveStatus != 0) return false;
    }
    core::CloseSalesVatArchive();
    return posting.Commit("iv", 0);
}

}  // namespace

int main(int argc, char **argv) {
    benchsupport::OffscreenUnlessNamed();
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 50000;
    const std::string folder = benchsupport::FreshFolder("pivra-bench-review");

    auto start = Clock::now();
    if (!PrepareYear(folder, lines)) {
        std::fprintf(stderr, "review: the year could not be written\n");
        return 1;
    }
    std::printf("%d sales lines for %d customers written in %.2f s\n", lines, kCustomers, Seconds(start));
    shell::RegisterShellForms();
    reports::RegisterReportForms();
    {
        reports::VISREG window;
        window.show();
        start = Clock::now();
        window.Option2->click();
        const double seconds = Seconds(start);
        std::printf("VISREG sales register: %d lines in %.2f s (%.0f lines/s)\n", window.List1->count(), seconds,
                    window.List1->count() / seconds);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
