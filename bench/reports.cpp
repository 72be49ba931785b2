// The accounting reports on a large year: 100,000 VAT lines over 300 accounts, then the time of the
// account card of one account for the whole year (STASCHE), of the cost and revenue summary (RIEP1) and
// of the budget report by accounts (riep3). Each is meant to stay under two seconds.
//
//   reports [N]   N VAT lines (default 100000)
#include "bench_support.h"
#include "core/archives.h"
#include "core/counters.h"
#include "core/message.h"
#include "core/posting.h"
#include "core/records.h"
#include "core/state.h"
#include "platform/print.h"
#include "reports/forms/cardform.h"
#include "reports/forms/register.h"
#include "reports/forms/summaryforms.h"
#include "shell/antep.h"
#include "shell/datebox.h"
#include "shell/installation.h"
#include "shell/register.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using benchsupport::Clock;
using benchsupport::Seconds;

constexpr int kMasters = 10;
constexpr int kAccounts = 300;

// The offset keeps accounts apart from masters in the one chart: masters take 1 to 10, accounts
// 101 to 400.
std::string AccountCode(int a) { return core::FiveDigitKey(100 + a); }

core::AccountRecord ChartRecord(std::string description, std::string kind, std::string master, std::string nature) {
    core::AccountRecord r;
    r.Description = std::move(description);
    r.Kind = std::move(kind);
    r.MasterCode = std::move(master);
    r.Nature = std::move(nature);
    return r;
}

std::string Numbered(const char *text, int n) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%s %d", text, n);
    return buffer;
}

// A company year AB 2024 in `folder` with 10 masters, 300 accounts under them and `lines` VAT lines,
// a third each of purchases, sales and receipts, spread over the accounts and the year.
bool PrepareYear(const std::string &folder, int lines) {
    benchsupport::StartYear(folder);
    auto &s = core::State();
    if (!shell::CreateInstallationArchives(folder)) return false;
    // These five are created on top of the installation's archives, and must exist before the
    // opens below and those of the VAT archives.
    for (const char *name : {"pr", "pc", "ia", "iv", "ic"})
        if (core::ArchiveCreate(core::ArchivePath(name), *core::FindArchive(name)) != 0) return false;
    if (core::ArchiveOpen(core::ArchivePath("pr"), s.hProgressivi) != 0 ||
        core::ArchiveOpen(core::ArchivePath("pc"), s.hChartOfAccounts) != 0)
        return false;

    // Declared ahead of the first record put and committed after the VAT archives are closed; a
    // failing line returns without reaching the commit.
    core::Posting posting;
    for (int m = 1; m <= kMasters; ++m) {
        const auto r = ChartRecord(Numbered("Mastro", m), "m", std::string(), m % 2 ? "r" : "c");
        core::ArchivePut(s.hChartOfAccounts, core::FiveDigitKey(m), r, isam::kPutAddOnly);
    }
    for (int a = 1; a <= kAccounts; ++a) {
        // Account 1 falls under master 2 and account 10 under master 1, thirty accounts to each
        // master. The nature follows the master's parity, so an account agrees with the nature
        // written for its master above.
        const int master = a % kMasters + 1;
        const auto r = ChartRecord(Numbered("Conto", a), "cc", core::FiveDigitKey(master), master % 2 ? "r" : "c");
        core::ArchivePut(s.hChartOfAccounts, AccountCode(a), r, isam::kPutAddOnly);
    }
    core::OpenPurchaseVatArchive();
    core::OpenSalesVatArchive();
    core::OpenCorrispettiviVatArchive();
    for (int i = 0; i < lines; ++i) {
        char date[32];
        std::snprintf(date, sizeof date, "%02d/%02d/2024", i % 28 + 1, i * 12 / lines + 1);
        // Turns 05/03/2024 into 20240305, whose text order is date order.
        const std::string key = std::string(date + 6, 4) + std::string(date + 3, 2) + std::string(date, 2);
        // 300 is a multiple of 3, so an account always meets the same branch below and holds one
        // kind of line. Account 1 gets i = 0, 300, 600 and so on: 334 lines of the default 100000,
        // all purchases.
        const std::string account = AccountCode(i % kAccounts + 1);
        const std::string number = core::EightDigitKey(i + 1);
        // Document numbers wrap to stay within five digits: i = 99998 gives 99999 and i = 99999
        // gives 1 again. The archive key is the eight-digit registration number, which does not
        // repeat.
        const std::string document = core::FiveDigitKey(i % 99999 + 1);
        if (i % 3 == 0) {
            core::PurchaseVatLine r;
            r.ProtocolNumber = document;
            r.SupplierInvoiceNumber = Numbered("FT", i);
            r.DocumentDate = r.RegistrationDate = date;
            r.TaxableAmount = 10 + i % 100;
            r.CostAccount = account;
            r.Reason = "Acquisto";
            r.DateProtocolKey = key + document;
            r.RegistrationNumber = number;
            core::ArchivePut(s.hPurchaseVat, number, r, isam::kPutAddOnly);
        } else if (i % 3 == 1) {
            core::SalesVatLine r;
            r.DocumentNumber = document;
            r.DocumentDate = r.RegistrationDate = date;
            r.TaxableAmount = 20 + i % 100;
            r.RevenueAccount = account;
            r.Reason = "Vendita";
            r.DateDocumentKey = key + document;
            r.RegistrationNumber = number;
            core::ArchivePut(s.hSalesVat, number, r, isam::kPutAddOnly);
        } else {
            core::ReceiptsVatLine r;
            r.RegistrationDateKey = key;
            r.Description = "Corrispettivi";
            r.TaxableAmount = 5 + i % 100;
            r.RevenueAccount = account;
            r.RegistrationNumber = number;
            core::ArchivePut(s.hCorrispettiviVat, number, r, isam::kPutAddOnly);
        }
        // One test serves all three branches, whose puts leave their return values unread.
        if (s.ArchiveStatus != 0) return false;
    }
    core::CloseCorrispettiviVatArchive();
    core::CloseSalesVatArchive();
    core::ClosePurchaseVatArchive();
    // A failed commit makes the whole preparation fail, so no report is timed on a year that was
    // not written.
    return posting.Commit("ia", 0);
}

}  // namespace

int main(int argc, char **argv) {
    // Comes before the `QApplication`, because Qt chooses its platform plugin while constructing
    // it.
    benchsupport::OffscreenUnlessNamed();
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 100000;
    const std::string folder = benchsupport::FreshFolder("pivra-bench-reports");

    auto start = Clock::now();
    if (!PrepareYear(folder, lines)) {
        std::fprintf(stderr, "reports: the year could not be written\n");
        return 1;
    }
    std::printf("%d VAT lines over %d accounts written in %.2f s\n", lines, kAccounts, Seconds(start));
    shell::RegisterShellForms();
    reports::RegisterReportForms();
    benchsupport::PrintWithoutPrinters();

    {
        reports::STASCHE card;
        // Must match the description given to the first account, `Numbered("Conto", 1)`. The form
        // is built and filled before the clock starts, so the time covers the click alone.
        card.text1->setText("Conto 1");
        start = Clock::now();
        card.command1->click();
        std::printf("STASCHE for the year (%d pages): %.2f s\n", shell::PrintPreviewControl().PageCount(),
                    Seconds(start));
    }
    {
        // Here the clock starts before the form is constructed, as no button is pressed: the
        // constructor's work is what is timed.
        start = Clock::now();
        reports::RIEP1 summary;
        std::printf("RIEP1: %.2f s\n", Seconds(start));
    }
    {
        reports::riep3 budget;
        // The choice by accounts is set before the clock starts and before the click that runs the
        // report. The page count comes from the same preview control the account card used, so it
        // is read right after this report.
        budget.Option2->setChecked(true);
        start = Clock::now();
        budget.command1->click();
        std::printf("riep3 by accounts (%d pages): %.2f s\n", shell::PrintPreviewControl().PageCount(),
                    Seconds(start));
    }
    shell::UnloadPrintPreview();
    std::filesystem::remove_all(folder);
    return 0;
}
