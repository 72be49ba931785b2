// "Carica dati" of the communication screen on a large year: 100,000 sales VAT lines and 100,000
// purchase VAT lines, 40,000 documents each (of two and of three lines) over 3,000 parties, loaded into
// the issued-invoice and the received-invoice list of the screen shown offscreen. Prints each load's
// seconds, split into the register reads, the chart reads and the filling of the list (the view's
// reload included). One list is meant to load in under three seconds.
//
//   vatcomm_load [D]   D documents per register (default 40000)
#include "bench_support.h"
#include "core/archives.h"
#include "core/posting.h"
#include "core/state.h"
#include "masterdata/vatcodes.h"
#include "shell/forms.h"
#include "shell/installation.h"
#include "shell/register.h"
#include "vatcomm/forms/elenco.h"
#include "vatcomm/forms/register.h"
#include "vatcomm/loading.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using benchsupport::Clock;
using benchsupport::Digits;
using benchsupport::Seconds;
constexpr int kParties = 3000;
constexpr int kCodes = 10;

// Codes repeat every ten: 0 to 9 give C0 to C9 and 10 gives C0 again, so whatever sum is passed
// in, the result is one of the codes PrepareYear puts in the table.
std::string CodeOf(int i) { return std::string("C").append(std::to_string(i % kCodes)); }

// Documents of two and three lines alternately: 40,000 documents make 100,000 lines.
template <class Line>
bool WriteRegister(const char *name, int documents, void (*fill)(Line &, int document, int line)) {
    std::int32_t h = 0;
    if (core::ArchiveCreate(core::ArchivePath(name), *core::FindArchive(name)) != 0 ||
        core::ArchiveOpen(core::ArchivePath(name), h) != 0)
        return false;
    core::Posting posting;
    // Counts lines across all documents, not within one. Each put is add-only, so a count that
    // began again at every document would run into keys already taken.
    int key = 0;
    for (int d = 0; d < documents; ++d) {
        for (int k = 0; k < 2 + d % 2; ++k) {
            Line line;
            // fill sets the fields that belong to the document, the same on each of its lines; the
            // amounts and the code that differ from line to line are set here after it.
            fill(line, d, k);
            line.TaxableAmount = 100 + (d % 900) + 0.37 * k;
            // The rate follows the code: code Cn goes with 4 + n per cent. For d = 1, k = 2 the
            // taxable amount is 100 + 1 + 0.74 = 101.74, the code C3 and the rate 7, so the VAT is
            // about 7.12. Lines of one document carry consecutive codes, so no two of them share
            // one.
            line.VatAmount = line.TaxableAmount * (4 + (d + k) % kCodes) / 100;
            line.VatCode = CodeOf(d + k);
            core::ArchivePut(h, Digits(++key, 8), line, isam::kPutAddOnly);
            if (core::State().ArchiveStatus != 0) return false;
        }
    }
    const bool landed = posting.Commit(name, 0);
    core::ArchiveClose(h);
    return landed;
}

// Shared by main, PrepareYear and DateOf. The fill functions are passed as plain function pointers
// and can't capture the count, so DateOf reads it here; it must hold its final value before the
// first line is written.
int documentsPerRegister = 40000;

std::string DateOf(int d) {
    // Spreads the documents evenly over the year by integer division. With 40,000 documents, d =
    // 20000 gives 240000 / 40000 + 1 = 7 and the last, d = 39999, gives 11 + 1 = 12. With a count
    // of 0 no document is written, so the division is never reached.
    const int month = d * 12 / documentsPerRegister + 1;
    // Days run from 1 to 28 and so exist in each month, February included: d = 20000 leaves 8 and
    // gives 09/07/2013.
    return Digits(1 + d % 28, 2).append("/").append(Digits(month, 2)).append("/2013");
}

void FillSale(core::SalesVatLine &line, int d, int) {
    line.DocumentNumber = Digits(d + 1, 5);
    line.CustomerCode = Digits(1 + d % kParties, 5);
    line.RegistrationDate = line.DocumentDate = DateOf(d);
    // Cut out of the dd/mm/yyyy text, so the date has to be set first: 09/07/2013 gives 07.
    line.Month = line.RegistrationDate.substr(3, 2);
}

void FillPurchase(core::PurchaseVatLine &line, int d, int) {
    line.ProtocolNumber = Digits(d + 1, 5);
    line.SupplierInvoiceNumber = std::string("F ").append(std::to_string(d));
    // Steps through the accounts seven at a time: 1, 8, 15 and so on. As 7 and 3,000 share no
    // factor, 3,000 purchases in a row reach every account once, in another order than the sales.
    line.SupplierCode = Digits(1 + (d * 7) % kParties, 5);
    line.RegistrationDate = line.DocumentDate = DateOf(d);
    line.Month = line.RegistrationDate.substr(3, 2);
}

bool PrepareYear(const std::string &folder) {
    benchsupport::StartYear(folder);
    auto &s = core::State();
    // Replaces the year set up by StartYear, because DateOf writes its dates in 2013.
    s.AccountingYear = "2013";
    s.YearDateMask = "__/__/2013";
    s.CompanyRec.VatNumber = "01234567897";
    if (!shell::CreateInstallationArchives(folder)) return false;
    if (core::ArchiveCreate(core::ArchivePath("pc"), *core::FindArchive("pc")) != 0 ||
        core::ArchiveOpen(core::ArchivePath("pc"), s.hChartOfAccounts) != 0 ||
        core::ArchiveOpen(core::ArchivePath("civa"), s.hVatCodes) != 0)
        return false;
    std::array<core::VatCodeRecord, masterdata::kVatCodeRows> codes{};
    // Row 0 of the table stays blank; C0 to C9 go into rows 1 to 10.
    for (int k = 0; k < kCodes; ++k) codes[k + 1].Code = CodeOf(k);
    masterdata::WriteVatCodeTable(masterdata::ReadVatCodeTable(0), codes, 0);
    {
        // The block ends this posting before WriteRegister starts its own.
        core::Posting posting;
        for (int p = 1; p <= kParties; ++p) {
            core::AccountRecord account;
            account.Description = std::string("Soggetto ").append(std::to_string(p));
            // Eleven characters, as in an Italian VAT number, and different for each account:
            // account 1 gets 00000000001.
            account.VatNumber = std::string("0").append(Digits(p, 10));
            account.Kind.assign(1, p % 2 ? 'c' : 'f');
            core::ArchivePut(s.hChartOfAccounts, Digits(p, 5), account, isam::kPutAddOnly);
        }
        if (!posting.Commit("pc", 0)) return false;
    }
    return WriteRegister<core::SalesVatLine>("iv", documentsPerRegister, FillSale) &&
           WriteRegister<core::PurchaseVatLine>("ia", documentsPerRegister, FillPurchase);
}

double Secs(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char **argv) {
    benchsupport::OffscreenUnlessNamed();
    QApplication app(argc, argv);
    // Has to come before PrepareYear, which takes both the number of documents and their dates
    // from this value.
    if (argc > 1) documentsPerRegister = std::atoi(argv[1]);
    const std::string folder = benchsupport::FreshFolder("pivra-bench-vatcomm");
    auto start = Clock::now();
    if (!PrepareYear(folder)) {
        std::fprintf(stderr, "vatcomm_load: the year could not be written\n");
        return 1;
    }
    std::printf("%d documents per register written in %.2f s\n", documentsPerRegister, Seconds(start));
    shell::RegisterShellForms();
    vatcomm::RegisterVatCommForms();
    auto *form = qobject_cast<vatcomm::ELENCO *>(shell::ShowForm("ELENCO"));
    if (!form) return 1;
    form->show();
    // Lets the first showing of the form finish here, so that its cost doesn't fall into the first
    // load's time.
    QApplication::processEvents();

    struct Load {
        const char *name;
        vatcomm::LoadKind kind;
    };
    for (const Load load :
         {Load{"FE", vatcomm::LoadKind::IssuedInvoices}, Load{"FR", vatcomm::LoadKind::ReceivedInvoices}}) {
        vatcomm::LoadTimes times;
        vatcomm::LoadHooks hooks;
        hooks.repaint = [] { QApplication::processEvents(); };
        // A reference to the form's own list, not a copy: the load fills what the screen shows,
        // and the row count printed below is read from the same list.
        vatcomm::OperationList &list = form->lists()[vatcomm::QuadroOf(load.kind)];
        const auto loadStart = Clock::now();
        vatcomm::LoadFromRegister(load.kind, list, form->Parameters(), hooks, &times);
        // Work the load left in the event queue counts in the total, which is taken after this
        // call, but not in the three partial times, so these need not add up to it.
        QApplication::processEvents();
        std::printf("%s: %d rows in %.2f s (register reads %.2f s, chart reads %.2f s, filling %.2f s)\n", load.name,
                    list.RowCount(), Seconds(loadStart), Secs(times.registerReads), Secs(times.chartReads),
                    Secs(times.filling));
    }
    // The forms are closed and the pending events handled before the folder with the archives
    // goes.
    shell::CloseAllForms();
    QApplication::processEvents();
    std::filesystem::remove_all(folder);
    return 0;
}
