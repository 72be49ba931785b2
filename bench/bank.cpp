// The bank lists on a year of movements: 50,000 movements over 20 accounts, then the time of the
// movement grid of one account (VISMOVCC), of the print of that account for the whole year exported to
// PDF (STAMOVCC), and of the balances overview (SITCC). Each is meant to stay under two seconds.
//
//   bank [N]   N movements (default 50000)
#include "bank/forms/listforms.h"
#include "bank/forms/register.h"
#include "bench_support.h"
#include "core/archives.h"
#include "core/counters.h"
#include "core/message.h"
#include "core/posting.h"
#include "core/state.h"
#include "platform/print.h"
#include "shell/antep.h"
#include "shell/installation.h"
#include "shell/register.h"

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using benchsupport::Clock;
using benchsupport::Seconds;

// Fills a scratch company year through the archive layer, then drives the bank windows with the
// same signals and clicks a user would cause. PrepareYear must finish first, as it leaves the
// paths and open handles in the shared core::State. The forms are registered and the PDF-only
// printing set up before the first window is built. Each window lives in its own block, so it is
// gone before the next is timed.
constexpr int kAccounts = 20;

// A company year AB 2024 in `folder` with 20 bank accounts and `movements` movements spread over them
// and over the year.
bool PrepareYear(const std::string &folder, int movements) {
    // Resets the shared state and points its paths at `folder`, so it comes before the archives
    // are created and opened below.
    benchsupport::StartYear(folder);
    auto &s = core::State();
    if (!shell::CreateInstallationArchives(folder)) return false;
    if (core::ArchiveCreate(core::ArchivePath("pr"), *core::FindArchive("pr")) != 0 ||
        core::ArchiveOpen(core::ArchivePath("pr"), s.hProgressivi) != 0)
        return false;
    core::CreateCashArchivesIfMissing();

    // Spans all the writes below and is committed in the last line; a movement that fails returns
    // before that Commit.
    core::Posting posting;
    core::OpenBankAccountsArchive();
    for (int a = 1; a <= kAccounts; ++a) {
        core::BankAccountRecord r;
        char name[32];
        std::snprintf(name, sizeof name, "Banca %02d", a);
        r.Description = name;
        core::ArchivePut(s.hBankAccounts, core::FiveDigitKey(a), r, isam::kPutAddOnly);
    }
    core::CloseBankAccountsArchive();
    core::OpenCashMovementsArchive();
    for (int i = 0; i < movements; ++i) {
        // One movement in three goes to Avere, the others to Dare: i = 0 gives Avere 10, i = 1
        // gives Dare 11.
        core::CashMovementRecord m;
        // The accounts take turns within the keys 1 to kAccounts written above, so 50,000
        // movements give each account 2,500.
        m.Account = core::FiveDigitKey(i % kAccounts + 1);
        char date[32];
        // The month rises with i: of 50,000 movements, 4166 is still in month 1 and 4167 opens
        // month 2. Days stop at 28, so that every month has them.
        std::snprintf(date, sizeof date, "2024%02d%02d", i * 12 / movements + 1, i % 28 + 1);
        m.DateKey = date;
        m.AccountDate = m.Account + m.DateKey;
        m.Description = "Movimento di prova";
        (i % 3 ? m.Dare : m.Avere) = 10 + i % 100;
        core::ArchivePut(s.hCashMovements, core::EightDigitKey(i + 1), m, isam::kPutAddOnly);
        if (s.ArchiveStatus != 0) return false;
    }
    core::CloseCashMovementsArchive();
    return posting.Commit("cx", 0);
}

}  // namespace

int main(int argc, char **argv) {
    benchsupport::OffscreenUnlessNamed();
    QApplication app(argc, argv);
    // An argument that is not a number gives 0; the loop that divides by `movements` then never
    // runs.
    const int movements = argc > 1 ? std::atoi(argv[1]) : 50000;
    const std::string folder = benchsupport::FreshFolder("pivra-bench-bank");

    auto start = Clock::now();
    if (!PrepareYear(folder, movements)) {
        std::fprintf(stderr, "bank: the year could not be written\n");
        return 1;
    }
    std::printf("%d movements over %d accounts written in %.2f s\n", movements, kAccounts, Seconds(start));
    shell::RegisterShellForms();
    bank::RegisterBankForms();
    benchsupport::PrintWithoutPrinters();

    {
        bank::MovementGridWindow grid("VISMOVCC", bank::MovementGridWindow::Scope::Account);
        // Qt does not send activated when code sets the index, so the signal is emitted by hand
        // below, inside the timed part.
        grid.Combo1->setCurrentIndex(0);
        start = Clock::now();
        emit grid.Combo1->activated(0);
        std::printf("VISMOVCC fill (%d rows): %.2f s\n", grid.Grid1->rowCount(), Seconds(start));
    }
    {
        bank::MovementPrintWindow print("STAMOVCC", bank::MovementPrintWindow::Scope::Account);
        print.Combo1->setCurrentIndex(0);
        print.text1->setDateText("01/01/2024");
        print.text2->setDateText("31/12/2024");
        // The time covers both the click and the export; the pages are taken from the shared
        // preview control, not from this window.
        start = Clock::now();
        print.command1->click();
        const platform::PrintControl &vs = shell::PrintPreviewControl();
        const bool exported = platform::ExportPdf(vs.Document(), QString::fromStdString(folder + "stamovcc.pdf"));
        std::printf("STAMOVCC for the year to PDF (%d pages%s): %.2f s\n", vs.PageCount(),
                    exported ? "" : ", the export failed", Seconds(start));
    }
    {
        // Building the window is all that is timed here: no signal or click follows.
        start = Clock::now();
        bank::SITCC overview;
        std::printf("SITCC: %.2f s\n", Seconds(start));
    }
    shell::UnloadPrintPreview();
    std::filesystem::remove_all(folder);
    return 0;
}
