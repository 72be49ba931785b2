// The sales VAT register on a large company year: 50,000 sales VAT lines (25,000 invoices of two lines
// over the twelve months, 500 customers, 10 codes, numbers without gaps), then each month printed into
// the print control without the preview, with its seconds and pages, and the year's total. A month is
// meant to stay under two seconds and the year under ten.
//
//   vatregisters [N]   N invoices (default 25000)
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
#include "vat/forms/registerwindow.h"
#include "vat/salesregister.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using benchsupport::Clock;
using benchsupport::Digits;
using benchsupport::Seconds;
constexpr int kCodes = 10;
constexpr int kCustomers = 500;

std::string CodeOf(int i) { return std::string("C").append(std::to_string(i % kCodes)); }

bool WriteYear(int invoices) {
    auto &s = core::State();
    std::int32_t h = 0;
    if (core::ArchiveCreate(core::ArchivePath("iv"), *core::FindArchive("iv")) != 0 ||
        core::ArchiveOpen(core::ArchivePath("iv"), h) != 0)
        return false;
    core::Posting posting;
    int key = 0;
    for (int i = 0; i < invoices; ++i) {
        const int month = i * 12 / invoices + 1;
        const int day = 1 + (i * 12 % invoices) * 28 / invoices;
        const std::string date = Digits(day, 2) + "/" + Digits(month, 2) + "/2024";
        for (int k = 0; k < 2; ++k) {
            core::SalesVatLine line;
            line.Month = Digits(month, 2);
            line.DocumentNumber = Digits(i + 1, 5);
            line.DocumentDate = line.RegistrationDate = date;
            line.CustomerCode = std::string("C").append(Digits(i % kCustomers, 5));
            line.VatCode = CodeOf(i + k);
            line.VatRateText = std::to_string(4 + (i + k) % kCodes);
            line.TaxableAmount = 100 + i % 900;
            line.VatAmount = line.TaxableAmount * (4 + (i + k) % kCodes) / 100;
            line.DateDocumentKey = std::string("2024").append(Digits(month, 2)).append(Digits(day, 2)).append(line.DocumentNumber);
            core::ArchivePut(h, Digits(++key, 8), line, isam::kPutAddOnly);
            if (s.ArchiveStatus != 0) return false;
        }
    }
    const bool landed = posting.Commit("iv", 0);
    core::ArchiveClose(h);
    return landed;
}

bool PrepareYear(const std::string &folder, int invoices) {
    benchsupport::StartYear(folder);
    auto &s = core::State();
    if (!shell::CreateInstallationArchives(folder)) return false;
    for (const char *name : {"pr", "pc"})
        if (core::ArchiveCreate(core::ArchivePath(name), *core::FindArchive(name)) != 0) return false;
    if (core::ArchiveOpen(core::ArchivePath("pr"), s.hProgressivi) != 0 ||
        core::ArchiveOpen(core::ArchivePath("pc"), s.hChartOfAccounts) != 0 ||
        core::ArchiveOpen(core::ArchivePath("civa"), s.hVatCodes) != 0)
        return false;
    std::array<core::VatCodeRecord, masterdata::kVatCodeRows> codes{};
    for (int k = 0; k < kCodes; ++k) {
        codes[k + 1].Code = CodeOf(k);
        codes[k + 1].Rate = 4 + k;
        codes[k + 1].Description = std::string("Codice ").append(std::to_string(k));
    }
    masterdata::WriteVatCodeTable(codes, 0);
    {
        core::Posting posting;
        for (int c = 0; c < kCustomers; ++c) {
            core::AccountRecord account;
            account.Description = std::string("Cliente ").append(std::to_string(c));
            core::ArchivePut(s.hChartOfAccounts, std::string("C").append(Digits(c, 5)), account, isam::kPutAddOnly);
        }
        if (!posting.Commit("pc", 0)) return false;
    }
    return WriteYear(invoices);
}

}  // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int invoices = argc > 1 ? std::atoi(argv[1]) : 25000;
    const std::string folder = benchsupport::FreshFolder("pivra-bench-vatregisters");
    auto start = Clock::now();
    if (!PrepareYear(folder, invoices)) {
        std::fprintf(stderr, "vatregisters: the year could not be written\n");
        return 1;
    }
    std::printf("%d invoices (%d lines) written in %.2f s\n", invoices, 2 * invoices, Seconds(start));
    shell::RegisterShellForms();
    benchsupport::PrintWithoutPrinters();

    const auto year = Clock::now();
    std::int32_t progressive = 1;
    for (int month = 1; month <= 12; ++month) {
        const auto monthStart = Clock::now();
        vat::RegisterSettings settings;
        settings.month = month;
        settings.firstProgressive = progressive;
        const vat::SalesRegister reg = vat::BuildSalesVatRegister(settings);
        platform::PrintControl &vs = shell::BeginReport(true);
        vat::PrintRegisterPages(vs, reg);
        vs.EndDocument();
        progressive = reg.lastProgressive + 1;
        std::printf("month %2d: %.2f s, %d pages\n", month, Seconds(monthStart), vs.PageCount());
    }
    std::printf("year: %.2f s\n", Seconds(year));

    shell::UnloadPrintPreview();
    std::filesystem::remove_all(folder);
    return 0;
}
