// The VAT registers on a large company year: 50,000 sales VAT lines (25,000 invoices of two lines over
// the twelve months, 500 customers, 10 codes, numbers without gaps), 50,000 purchase VAT lines (25,000
// purchases of two lines from the same 500 accounts, protocols without gaps) and 20,000 receipts lines;
// then each month of each register printed into the print control without the preview, with its
// seconds and pages, and each register's year. A month is meant to stay under two seconds and a
// register's year under ten.
//
//   vatregisters [N [R]]   N invoices and as many purchases (default 25000), R receipts lines (default 20000)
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
#include "vat/purchaseregister.h"
#include "vat/receiptsregister.h"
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
constexpr int kAccounts = 500;

std::string CodeOf(int i) { return std::string("C").append(std::to_string(i % kCodes)); }

// The date of the i-th of n documents spread over the year, its month and its key yyyymmdd.
struct Spread {
    int month;
    std::string date, key;
};
Spread SpreadOver(int i, int n) {
    const int month = i * 12 / n + 1;
    const int day = 1 + (i * 12 % n) * 28 / n;
    return {month, Digits(day, 2) + "/" + Digits(month, 2) + "/2024", std::string("2024").append(Digits(month, 2)).append(Digits(day, 2))};
}

// Creates the archive `name`, writes `count` lines made by `line(i)` in one posting and closes it.
template <class Line, class Make>
bool WriteLines(const char *name, int count, Make line) {
    auto &s = core::State();
    std::int32_t h = 0;
    if (core::ArchiveCreate(core::ArchivePath(name), *core::FindArchive(name)) != 0 ||
        core::ArchiveOpen(core::ArchivePath(name), h) != 0)
        return false;
    core::Posting posting;
    for (int i = 0; i < count; ++i) {
        const Line record = line(i);
        core::ArchivePut(h, Digits(i + 1, 8), record, isam::kPutAddOnly);
        if (s.ArchiveStatus != 0) return false;
    }
    const bool landed = posting.Commit(name, 0);
    core::ArchiveClose(h);
    return landed;
}

// Two lines for each document: its code and the next.
template <class Line>
Line DocumentLine(int i, int documents, int k) {
    const int doc = i / 2;
    const Spread when = SpreadOver(doc, documents);
    Line line;
    line.Month = Digits(when.month, 2);
    line.VatCode = CodeOf(doc + k);
    line.VatRateText = std::to_string(4 + (doc + k) % kCodes);
    line.TaxableAmount = 100 + doc % 900;
    line.VatAmount = line.TaxableAmount * (4 + (doc + k) % kCodes) / 100;
    return line;
}

bool WriteYear(int invoices, int receipts) {
    const bool sales = WriteLines<core::SalesVatLine>("iv", 2 * invoices, [&](int i) {
        auto line = DocumentLine<core::SalesVatLine>(i, invoices, i % 2);
        const Spread when = SpreadOver(i / 2, invoices);
        line.DocumentNumber = Digits(i / 2 + 1, 5);
        line.DocumentDate = line.RegistrationDate = when.date;
        line.CustomerCode = std::string("C").append(Digits(i / 2 % kAccounts, 5));
        line.DateDocumentKey = when.key + line.DocumentNumber;
        return line;
    });
    const bool purchases = WriteLines<core::PurchaseVatLine>("ia", 2 * invoices, [&](int i) {
        auto line = DocumentLine<core::PurchaseVatLine>(i, invoices, i % 2);
        const Spread when = SpreadOver(i / 2, invoices);
        line.ProtocolNumber = Digits(i / 2 + 1, 5);
        line.SupplierInvoiceNumber = std::string("F-").append(std::to_string(i / 2 + 1));
        line.DocumentDate = line.RegistrationDate = when.date;
        line.SupplierCode = std::string("C").append(Digits(i / 2 % kAccounts, 5));
        line.DateProtocolKey = when.key + line.ProtocolNumber;
        return line;
    });
    const bool sold = WriteLines<core::ReceiptsVatLine>("ic", receipts, [&](int i) {
        auto line = DocumentLine<core::ReceiptsVatLine>(2 * i, receipts, 0);
        line.RegistrationDateKey = SpreadOver(i, receipts).key;
        line.Description = "Incasso giornaliero";
        return line;
    });
    return sales && purchases && sold;
}

// Prints each month of a register, numbering on from the last month's last registration.
void PrintYear(const char *name, vat::PrintedRegister (*build)(const vat::RegisterSettings &)) {
    const auto year = Clock::now();
    std::int32_t progressive = 1;
    for (int month = 1; month <= 12; ++month) {
        const auto monthStart = Clock::now();
        vat::RegisterSettings settings;
        settings.month = month;
        settings.firstProgressive = progressive;
        const vat::PrintedRegister reg = build(settings);
        platform::PrintControl &vs = shell::BeginReport(true);
        vat::PrintRegisterPages(vs, reg);
        vs.EndDocument();
        progressive = reg.lastProgressive + 1;
        std::printf("%s month %2d: %.2f s, %d pages\n", name, month, Seconds(monthStart), vs.PageCount());
    }
    std::printf("%s year: %.2f s\n", name, Seconds(year));
}

bool PrepareYear(const std::string &folder, int invoices, int receipts) {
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
    masterdata::WriteVatCodeTable(masterdata::ReadVatCodeTable(0), codes, 0);
    {
        core::Posting posting;
        for (int c = 0; c < kAccounts; ++c) {
            core::AccountRecord account;
            account.Description = std::string("Conto ").append(std::to_string(c));
            core::ArchivePut(s.hChartOfAccounts, std::string("C").append(Digits(c, 5)), account, isam::kPutAddOnly);
        }
        if (!posting.Commit("pc", 0)) return false;
    }
    return WriteYear(invoices, receipts);
}

}  // namespace

int main(int argc, char **argv) {
    benchsupport::OffscreenUnlessNamed();
    QApplication app(argc, argv);
    const int invoices = argc > 1 ? std::atoi(argv[1]) : 25000;
    const int receipts = argc > 2 ? std::atoi(argv[2]) : 20000;
    const std::string folder = benchsupport::FreshFolder("pivra-bench-vatregisters");
    auto start = Clock::now();
    if (!PrepareYear(folder, invoices, receipts)) {
        std::fprintf(stderr, "vatregisters: the year could not be written\n");
        return 1;
    }
    std::printf("%d invoices and %d purchases (%d lines each), %d receipts lines written in %.2f s\n", invoices,
                invoices, 2 * invoices, receipts, Seconds(start));
    shell::RegisterShellForms();
    benchsupport::PrintWithoutPrinters();

    PrintYear("sales", vat::BuildSalesVatRegister);
    PrintYear("purchases", vat::BuildPurchaseVatRegister);
    PrintYear("receipts", vat::BuildReceiptsVatRegister);

    shell::UnloadPrintPreview();
    std::filesystem::remove_all(folder);
    return 0;
}
