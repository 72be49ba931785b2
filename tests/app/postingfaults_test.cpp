// Every posting road with its storage failing at one synchronous write, each write of a clean posting
// in turn (the folder's sync after the commit point among them): what the user is told and what the
// books hold agree. Told registered: the books changed as a clean posting changes them (with the disk's
// error told when it failed after the commit point, in words that say what stands under which numbers);
// told not registered: the books hold nothing of it, the disk's error is told as the disk gave it (a
// full disk as "DISCO PIENO", also when a sync finds it), and posting it again registers it once. No
// journal or super-journal is left once the road returns.
#include "assets/asset.h"
#include "assets/plan.h"
#include "bank/bank.h"
#include "books_fixture.h"
#include "core/message.h"
#include "core/posting.h"
#include "core/restorenote.h"
#include "isam/faults.h"
#include "maintenance/backup.h"
#include "maintenance/operations.h"
#include "registrations/nonvat.h"
#include "registrations/purchase.h"
#include "registrations/receipts.h"
#include "registrations/revision.h"
#include "registrations/sales.h"
#include "schedule/dueentry.h"
#include "schedule/payment.h"
#include "withholding/withholding.h"

#include <sqlite3.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace {

class RoadBooks;

// What a posting told: whether it stands, and the warning that says what stands after a disk error;
// for a posting that tells its landing, what it tells then (it names its own numbers).
struct Told {
    Told(bool posted = false, std::string disk = {}, std::string told = {})
        : done(posted), warning(std::move(disk)), landed(std::move(told)) {}
    bool done;
    std::string warning;
    std::string landed;
};

struct Road {
    const char *name;
    // The n-th posting of the road, each a document of its own. `before` makes what it needs beforehand
    // (no write of it may fail).
    std::function<void(RoadBooks &, int)> before;
    std::function<Told(RoadBooks &, int)> post;
};

void PrintTo(const Road &road, std::ostream *os) { *os << road.name; }

// Every table of every archive of the data folder, row by row.
using Books = std::map<std::string, std::vector<std::string>>;

// The books every road posts into.
class RoadBooks : public salestest::BooksFixture {
public:
    static void SetUpTestSuite() { isam::faults::Install(); }

    void SetUp() override {
        BooksFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(AddPurchaseBooks());
        CreateArchives({"ic", "nx"});
        core::CreateCashArchivesIfMissing();
        core::CreateAssetAndWithholdingArchivesIfMissing();
        SetCounter("mcc", 0);
        SetCounter("ba", 0);
        SetCounter("mra", 0);
        SetCounter("scafornrd", 0);
        PutBankAccount("00008", "Banca A");
        // What the fixture wrote through the handles it keeps open lands before the postings.
        auto &s = core::State();
        for (const std::int32_t handle : {s.hChartOfAccounts, s.hProgressivi, s.hVatCodes})
            ASSERT_EQ(core::ArchiveFlush(handle), 0);
        messages.clear();
    }
    void TearDown() override {
        isam::faults::FailAt(0, 0);
        BooksFixture::TearDown();
    }

    using BooksFixture::AddAccount;
    using BooksFixture::PutRecord;

    void PutBankAccount(const std::string &key, const std::string &description) {
        core::BankAccountRecord a;
        a.Description = description;
        PutRecord("cc", key, a);
    }

    Books Read() {
        Books books;
        for (const auto &entry : std::filesystem::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (name.size() < 4 || strcasecmp(name.c_str() + name.size() - 4, ".ISD") != 0) continue;
            sqlite3 *db = nullptr;
            if (sqlite3_open_v2(entry.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
                ADD_FAILURE() << name;
                sqlite3_close(db);
                continue;
            }
            for (const char *table : {"records", "meta"}) {
                sqlite3_stmt *s = nullptr;
                const std::string sql = std::string("SELECT * FROM ") + table + " ORDER BY 1";
                if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) continue;
                auto &rows = books[name + " " + table];
                while (sqlite3_step(s) == SQLITE_ROW) {
                    std::string row;
                    for (int i = 0; i < sqlite3_column_count(s); ++i) {
                        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(s, i));
                        row += std::string(t ? t : "NULL") + "|";
                    }
                    rows.push_back(row);
                }
                sqlite3_finalize(s);
            }
            sqlite3_close(db);
        }
        return books;
    }

    // How many records each archive gained from `before` to `after`.
    static std::map<std::string, long> Gained(const Books &before, const Books &after) {
        std::map<std::string, long> gained;
        for (const auto &[table, rows] : after)
            if (table.size() > 8 && table.compare(table.size() - 8, 8, " records") == 0)
                gained[table] = static_cast<long>(rows.size()) -
                                static_cast<long>(before.count(table) ? before.at(table).size() : 0);
        return gained;
    }

    // The tables that differ.
    static std::set<std::string> Changed(const Books &before, const Books &after) {
        std::set<std::string> changed;
        for (const auto &[table, rows] : after)
            if (!before.count(table) || before.at(table) != rows) changed.insert(table);
        return changed;
    }

    std::vector<std::string> Leftovers() {
        std::vector<std::string> left;
        for (const auto &entry : std::filesystem::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (name.find("-journal") != std::string::npos || name.find("-mj") != std::string::npos)
                left.push_back(name);
        }
        return left;
    }

    std::vector<std::string> Texts() { return messages.texts(); }

    std::string made;   // the number of what `before` made
    registrations::Revised revised;   // what a revision `before` opened loaded

    // The sales document of the books' fixture under a number of its own.
    static registrations::SalesDocument SalesDocument(int n) {
        auto doc = Invoice("ROSSINI SRL");
        doc.number = std::to_string(1000 + n);
        return doc;
    }
};

class PostingFaults : public RoadBooks, public ::testing::WithParamInterface<Road> {};

bool Has(const std::vector<std::string> &texts, const std::string &text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

const std::string kDiskTail = ", ma il disco ha segnalato un errore: controllare il disco";

// The warning of a registration that stands under `number`.
std::string Registered(const std::string &number) { return "La registrazione n. " + number + " è stata eseguita" + kDiskTail; }

Told RegisteredAs(bool done, const std::string &number) { return {done, Registered(number)}; }

std::string Number(int n) { return std::to_string(1000 + n); }

Told PostSales(int n, registrations::SalesDocumentKind kind) {
    auto doc = RoadBooks::SalesDocument(n);
    registrations::PostingOptions options;
    options.kind = kind;
    options.counterLock = true;
    options.saveEntryDefaults = kind == registrations::SalesDocumentKind::Invoice;
    const auto r = registrations::PostSalesDocument(doc, options);
    return RegisteredAs(r.outcome == registrations::PostingOutcome::Posted, r.registrationNumber);
}

// A bank movement of its own: its number, empty when it was not registered.
std::string BankMovement(int n) {
    const auto r = bank::RegisterBankMovement(std::string("00008"), "05/01/2024", "Versamento " + Number(n), 10, 0);
    return r.outcome == bank::Outcome::Done && r.numbers.size() == 1 ? r.numbers[0] : std::string();
}

// An open due of 1.220,00 of the customer 00052, invoice n.
void PutOpenDue(RoadBooks &t, int n) {
    core::CustomerDueDate due;
    due.DocumentNumber = "0" + Number(n);
    due.DocumentDate = "20240110";
    due.PartyCode = "00052";
    due.Amount = 1220;
    due.DueDate = "20240305";
    due.PartyDueDateKey = "0005220240305";
    due.PaymentType = "rd";
    t.PutRecord("sd", "0000" + Number(n), due);
}

// Pays the open dues of the customer 00052 (only the one under `key` when given) with `amount`, the
// residual registered with it when asked.
bool PayOpenDues(double amount, bool residual, std::string *movement, const std::string &key = "") {
    schedule::Payment p;
    p.customers = true;
    for (const schedule::OpenDueLine &line : schedule::LoadOpenDues(true, "00052").lines)
        if (key.empty() || line.key == key) p.ticked.push_back(line);
    p.date = "20/03/2024";
    p.amount = amount;
    p.description = "Incasso";
    if (residual) p.residual = core::OpenDue{"00001", "20240110", "00052", 220, "20240405", "rd", ""};
    return schedule::RegisterPayment(p, movement) == schedule::PaymentOutcome::Stored;
}

const Road kRoads[] = {
    {"sales invoice", nullptr,
     [](RoadBooks &, int n) { return PostSales(n, registrations::SalesDocumentKind::Invoice); }},
    {"credit note", nullptr,
     [](RoadBooks &, int n) { return PostSales(n, registrations::SalesDocumentKind::CreditNote); }},
    {"purchase invoice", nullptr,
     [](RoadBooks &, int n) {
         registrations::PurchaseInvoice doc;
         doc.registrationDate = "15/03/2024";
         doc.protocol = Number(n);
         doc.number = "A/" + Number(n);
         doc.documentDate = "10/03/2024";
         doc.supplier = "BIANCHI SPA";
         doc.rows[0] = {"ACQUISTO MERCI", "100,00", 100, "22", "22,00", 22};
         doc.total = 122;
         const auto r = registrations::PostPurchaseInvoice(doc);
         return RegisteredAs(r.outcome == registrations::PostingOutcome::Posted, r.registrationNumber);
     }},
    {"receipts", nullptr,
     [](RoadBooks &, int n) {
         registrations::ReceiptsDocument doc;
         doc.registrationDate = "15/03/2024";
         doc.description = "Incasso " + Number(n);
         doc.rows[0] = {"RICAVI VENDITE", "100,00", 100, "22", "22,00", 22};
         doc.rows[1] = {"RICAVI VENDITE", "50,00", 50, "10", "5,00", 5};
         const auto r = registrations::PostReceipts(doc);
         return RegisteredAs(r.outcome == registrations::PostingOutcome::Posted, r.registrationNumber);
     }},
    {"amount outside VAT", nullptr,
     [](RoadBooks &, int n) {
         registrations::NonVatAmount entry;
         entry.book = registrations::NonVatRegister::Sales;
         entry.registrationDate = "15/03/2024";
         entry.reason = "Rimborso " + Number(n);
         entry.amountText = "250,00";
         entry.amount = 250;
         entry.account = "RICAVI VENDITE";
         const auto r = registrations::PostNonVatAmount(entry);
         return RegisteredAs(r.outcome == registrations::PostingOutcome::Posted, r.registrationNumber);
     }},
    {"bank movement", nullptr,
     [](RoadBooks &, int n) {
         const std::string number = BankMovement(n);
         return RegisteredAs(!number.empty(), number);
     }},
    {"transfer", nullptr,
     [](RoadBooks &, int n) -> Told {
         const auto r = bank::RegisterTransfer(std::string(bank::kCashAccount), std::string("00008"), "06/01/2024",
                                               "Prelievo " + Number(n), 30);
         if (r.numbers.size() != 2) return {};
         return {r.outcome == bank::Outcome::Done,
                 "Le registrazioni n. " + r.numbers[0] + " e " + r.numbers[1] + " sono state eseguite" + kDiskTail};
     }},
    {"asset", nullptr,
     [](RoadBooks &, int n) {
         assets::AssetEntry e;
         e.description = Number(n) + " Tornio";
         e.document = "Fatt. " + Number(n);
         e.category = "Macchinari";
         e.assetClass = "Impianti";
         e.purchaseDate = "15/03/2024";
         e.amount = 1000;
         e.toDepreciate = 1000;
         e.rate = 20;
         e.halfFirstYear = false;
         const auto r = assets::RegisterAsset(e, assets::ComputeDepreciationPlan(1000, 20, false, 2024));
         return RegisteredAs(r.stored, r.key);
     }},
    {"withholding", nullptr,
     [](RoadBooks &, int n) {
         withholding::WithholdingEntry e;
         e.date = "15/03/2024";
         e.supplier = "BIANCHI SPA";
         e.taxable = 333.33;
         e.rate = 20;
         e.withholding = 66.67;
         e.reason = "Consulenza " + Number(n);
         const auto r = withholding::SaveWithholding(e);
         return RegisteredAs(r.stored, r.key);
     }},
    {"due", nullptr,
     [](RoadBooks &, int n) {
         schedule::ScheduleEntry e;
         e.customers = true;
         e.bankReceipts = true;
         e.partyName = "ROSSINI SRL";
         e.customerInvoiceNumber = 100 + n;
         e.invoiceDate = "10/01/2024";
         e.amount = 1220;
         e.dueDate = "05/03/2024";
         const auto r = schedule::RegisterScheduleEntry(e);
         return RegisteredAs(r.stored, r.key);
     }},
    {"payment", PutOpenDue,
     [](RoadBooks &, int) {
         std::string movement;
         return RegisteredAs(PayOpenDues(1220, false, &movement), movement);
     }},
    // The payment with its residual due, and its cancellation taking the residual back.
    {"payment with its residual", PutOpenDue,
     [](RoadBooks &, int) {
         std::string movement;
         return RegisteredAs(PayOpenDues(1000, true, &movement), movement);
     }},
    {"cancelled payment with its residual",
     [](RoadBooks &t, int n) {
         PutOpenDue(t, n);
         ASSERT_TRUE(PayOpenDues(1000, true, &t.made, "0000" + Number(n)));
     },
     [](RoadBooks &t, int) -> Told {
         return {bank::CancelMovement(t.made), "Il movimento n. " + t.made + " è stato annullato" + kDiskTail};
     }},
    // An invoice revised: registered again under a new number, the registration it was leaving the books
    // in the same posting; the warning names what stands, the new registration.
    {"revision",
     [](RoadBooks &t, int n) {
         auto doc = RoadBooks::SalesDocument(n);
         registrations::PostingOptions options;
         options.counterLock = true;
         const std::string number = registrations::PostSalesDocument(doc, options).registrationNumber;
         registrations::SalesRevisionData data;
         ASSERT_EQ(registrations::LoadSalesDocument(number, "mcfv2", data), registrations::SalesLoadOutcome::Loaded);
         t.revised = std::move(data.revised);
     },
     [](RoadBooks &t, int n) -> Told {
         auto doc = RoadBooks::SalesDocument(n);
         registrations::PostingOptions options;
         options.counterLock = true;
         options.revision = true;
         options.replaces = &t.revised;
         const auto posted = registrations::PostSalesDocument(doc, options);
         // Not landed, the window keeps what it loaded for its next "Registra".
         if (posted.outcome == registrations::PostingOutcome::Posted) t.revised = registrations::Revised{};
         return {posted.outcome == registrations::PostingOutcome::Posted,
                 "La registrazione n. " + posted.registrationNumber + " è stata eseguita" + kDiskTail};
     }},
    // A revised registration cancelled ("Elimina"): its lines and its dues leave the books.
    {"cancellation",
     [](RoadBooks &t, int n) {
         auto doc = RoadBooks::SalesDocument(n);
         registrations::PostingOptions options;
         options.counterLock = true;
         const std::string number = registrations::PostSalesDocument(doc, options).registrationNumber;
         registrations::SalesRevisionData data;
         ASSERT_EQ(registrations::LoadSalesDocument(number, "mcfv2", data), registrations::SalesLoadOutcome::Loaded);
         t.revised = std::move(data.revised);
     },
     [](RoadBooks &t, int) -> Told {
         // Nothing loaded (a road run without its first step): nothing to cancel.
         const std::string number = t.revised.registrationNumber;
         const bool done = !t.revised.empty() && registrations::CancelRevised(t.revised);
         if (done) t.revised = registrations::Revised{};
         return {done, "La registrazione n. " + number + " è stata cancellata" + kDiskTail};
     }},
    // A save that registers nothing: its warning names what it saved.
    {"bank account", nullptr,
     [](RoadBooks &, int n) -> Told {
         core::BankAccountRecord account;
         account.Description = "Banca " + Number(n);
         std::string key;
         const bool done = bank::AddBankAccount(account, &key) == bank::Outcome::Done;
         return {done, "Il conto corrente n. " + key + " è stato registrato" + kDiskTail};
     }},
    {"cancelled movement", [](RoadBooks &t, int n) { t.made = BankMovement(n); },
     [](RoadBooks &t, int) -> Told {
         return {bank::CancelMovement(t.made), "Il movimento n. " + t.made + " è stato annullato" + kDiskTail};
     }},
};

TEST_P(PostingFaults, WhatTheUserIsToldIsWhatTheBooksHold) {
    const Road &road = GetParam();
    int n = 0;
    // A first posting remembers what the next ones find remembered (the entry defaults).
    if (road.before) road.before(*this, n);
    ASSERT_TRUE(road.post(*this, n).done) << ::testing::PrintToString(Texts());
    // A clean posting: what it adds and what it tells.
    ++n;
    if (road.before) road.before(*this, n);
    messages.clear();
    Books before = Read();
    ASSERT_TRUE(road.post(*this, n).done) << ::testing::PrintToString(Texts());
    const std::vector<std::string> cleanTexts = Texts();
    Books books = Read();
    const auto clean = Gained(before, books);
    ASSERT_NE(before, books);
    // The n-th synchronous write of each posting fails, n = 1, 2, ... until a posting makes fewer (the
    // archives grow, and so does the count of a posting's writes).
    for (int failing = 1;; ++failing) {
        bool reached = true;
        for (const int error : {EIO, ENOSPC}) {
            if (error == ENOSPC && failing % 8 != 1) continue;   // a full disk at every eighth write
            const std::string what =
                std::string(road.name) + ", write " + std::to_string(failing) + " failing with " + std::to_string(error);
            ++n;
            if (road.before) {
                road.before(*this, n);
                books = Read();
            }
            before = books;
            messages.clear();
            isam::faults::FailAt(failing, error);
            const Told told = road.post(*this, n);
            reached = isam::faults::Failed();
            isam::faults::FailAt(0, 0);
            const auto texts = Texts();
            EXPECT_EQ(Leftovers(), std::vector<std::string>{}) << what;
            books = Read();
            if (told.done) {
                EXPECT_EQ(Gained(before, books), clean) << what;
                EXPECT_FALSE(Has(texts, "ERRORE DISCO")) << what;
                if (error == EIO) {
                    EXPECT_FALSE(Has(texts, "DISCO PIENO")) << what;
                }
                const auto clean = told.landed.empty() ? cleanTexts : std::vector<std::string>{told.landed};
                if (reached && texts != clean) {
                    EXPECT_TRUE(Has(texts, told.warning)) << what << ": " << ::testing::PrintToString(texts);
                }
                continue;
            }
            EXPECT_EQ(Changed(before, books), std::set<std::string>{}) << what << ": told not registered";
            EXPECT_TRUE(Has(texts, error == ENOSPC ? "DISCO PIENO" : "ERRORE DISCO"))
                << what << ": " << ::testing::PrintToString(texts);
            // Posted again, as the message invites: registered once.
            messages.clear();
            EXPECT_TRUE(road.post(*this, n).done) << what;
            books = Read();
            EXPECT_EQ(Gained(before, books), clean) << what << ": posted again";
        }
        if (!reached) break;
        ASSERT_LT(failing, 1000) << road.name;
    }
    // A file's first sync, before the commit point, finding the disk full: not registered, and told as
    // a full disk; posted again, registered once.
    if (road.before) road.before(*this, ++n);
    else ++n;
    messages.clear();
    before = Read();
    isam::faults::FailFileSyncAt(1, ENOSPC);
    EXPECT_FALSE(road.post(*this, n).done) << road.name;
    EXPECT_TRUE(isam::faults::Failed()) << road.name;
    isam::faults::FailAt(0, 0);
    EXPECT_TRUE(Has(Texts(), "DISCO PIENO")) << road.name << ": " << ::testing::PrintToString(Texts());
    EXPECT_FALSE(Has(Texts(), "ERRORE DISCO")) << road.name;
    EXPECT_EQ(Changed(before, Read()), std::set<std::string>{}) << road.name;
    EXPECT_TRUE(road.post(*this, n).done) << road.name;
    books = Read();
    EXPECT_EQ(Gained(before, books), clean) << road.name;
    // The folder's sync after the super-journal's removal, the commit point of a posting over several
    // archives, pinned whatever the count of writes before it: registered, and the disk's error told in
    // the words of what stands (a full disk told as such first).
    for (const int error : {EIO, ENOSPC}) {
        const std::string what = std::string(road.name) + ", folder's sync failing with " + std::to_string(error);
        if (road.before) road.before(*this, ++n);
        else ++n;
        messages.clear();
        before = Read();
        isam::faults::FailFolderSyncAt(1, error);
        const Told told = road.post(*this, n);
        EXPECT_TRUE(told.done) << what;
        EXPECT_TRUE(isam::faults::Failed()) << what;
        isam::faults::FailAt(0, 0);
        const std::vector<std::string> expected =
            error == ENOSPC ? std::vector<std::string>{"DISCO PIENO", told.warning} : std::vector<std::string>{told.warning};
        EXPECT_EQ(Texts(), expected) << what;
        EXPECT_EQ(Leftovers(), std::vector<std::string>{}) << what;
        EXPECT_EQ(Gained(before, Read()), clean) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, PostingFaults, ::testing::ValuesIn(kRoads), [](const auto &info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

// A storage error is told for the posting that met it only. A journal's close that fails with a full disk
// is reported to SQLite's log and fails nothing (the posting lands, nothing is told); the next posting's
// write failing with the disk's error is told as that error, not as a full disk.
TEST_F(RoadBooks, AStorageErrorIsToldOnlyForThePostingThatMetIt) {
    isam::faults::FailJournalCloseAt(1, ENOSPC);
    EXPECT_TRUE(PostSales(1, registrations::SalesDocumentKind::Invoice).done);
    EXPECT_TRUE(isam::faults::Failed());
    EXPECT_EQ(Texts(), std::vector<std::string>{});
    isam::faults::FailAt(1, EIO);
    EXPECT_FALSE(PostSales(2, registrations::SalesDocumentKind::Invoice).done);
    EXPECT_TRUE(isam::faults::Failed());
    isam::faults::FailAt(0, 0);
    ASSERT_FALSE(messages.messages().empty());
    EXPECT_EQ(messages.messages().front(), (testsupport::Message{"ERRORE DISCO", core::kStyleStop, "Errore"}))
        << ::testing::PrintToString(Texts());
    EXPECT_FALSE(Has(Texts(), "DISCO PIENO"));
}

// The folder of the books as it is now, to be put back: every file but the zips of the test.
class FolderCopy {
public:
    FolderCopy(const std::string &folder, const std::string &copy) : folder_(folder), copy_(copy) {
        std::filesystem::copy(folder_, copy_);
    }
    void PutBack() const {
        for (const auto &entry : std::filesystem::directory_iterator(folder_)) std::filesystem::remove_all(entry);
        std::filesystem::copy(copy_, folder_);
    }

private:
    std::string folder_, copy_;
};

// A restore of the books whose swap stopped with its rollback, its renames failing from the n-th on, for
// every n that stops it: in the same run of the program every road is refused with the message and
// writes nothing, and so at another workstation (a child process, a program state of its own); the next
// start settles the folder, wholly as before or wholly as the backup, and says which.
TEST_F(RoadBooks, AfterARestoreThatStoppedEveryRoadIsRefusedUntilTheNextStartSettlesIt) {
    auto &s = core::State();
    const std::string data = dir.path();
    // Each posting a document of its own.
    int n = 0;
    const auto postOnEveryRoad = [&] {
        for (const Road &road : kRoads) {
            ++n;
            if (road.before) road.before(*this, n);
            ASSERT_TRUE(road.post(*this, n).done) << road.name << ::testing::PrintToString(Texts());
        }
    };
    ASSERT_NO_FATAL_FAILURE(postOnEveryRoad());
    testsupport::TempDir outside;
    const std::string zip = outside.path() + "books.zip";
    ASSERT_TRUE(maintenance::WriteBackup(zip, data, maintenance::CompanyYearBackupFiles(data, "2024", "AB"), true, {}));
    ASSERT_NO_FATAL_FAILURE(postOnEveryRoad());
    // The program as it stands before the restore: its archives that stay open, open.
    const auto reopen = [&] {
        return core::ArchiveOpen(data + "civa", s.hVatCodes) == 0 &&
               core::ArchiveOpen(core::ArchivePath("pr"), s.hProgressivi) == 0 &&
               core::ArchiveOpen(core::ArchivePath("pc"), s.hChartOfAccounts) == 0;
    };
    CloseEverything();
    const Books old = Read();
    const FolderCopy before(data, outside.path() + "before/");
    ASSERT_EQ(maintenance::RestoreBackup(zip, data, false, {}, {}).code, maintenance::kRestored);
    const Books restored = Read();
    ASSERT_NE(old, restored);
    const std::string closed = core::kRestoreUnsettledText;
    int stopped = 0;
    for (int failFrom = 1;; ++failFrom) {
        SCOPED_TRACE("renames failing from " + std::to_string(failFrom));
        CloseEverything();
        before.PutBack();
        ASSERT_TRUE(reopen());
        messages.clear();
        maintenance::RestoreLimits limits;
        int renames = 0;
        limits.fileOp = [&](maintenance::RestoreLimits::FileOp op) {
            return op != maintenance::RestoreLimits::FileOp::Rename || ++renames < failFrom;
        };
        maintenance::RunRestore(zip, false, {}, limits);
        if (!core::RestoreUnsettled(data)) {
            if (renames < failFrom) break;   // no rename failed: the swap was done
            continue;
        }
        ++stopped;
        const Books midway = Read();
        const auto everyRoadRefused = [&] {
            bool refused = true;
            for (const Road &road : kRoads) {
                messages.clear();
                const bool posted = road.post(*this, ++n).done;
                // Told nothing but the message (a road that refuses at a name it cannot read beeps only).
                const auto texts = Texts();
                if (posted || std::any_of(texts.begin(), texts.end(), [&](const auto &t) { return t != closed; })) {
                    ADD_FAILURE() << road.name << ": " << ::testing::PrintToString(Texts());
                    refused = false;
                }
            }
            return refused && Read() == midway;
        };
        EXPECT_TRUE(everyRoadRefused()) << "in the same run";
        std::fflush(nullptr);
        const pid_t other = ::fork();
        if (other == 0) {
            CloseEverything();
            const bool opened = reopen();
            ::_exit(!opened && everyRoadRefused() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(other, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "at another workstation";
        EXPECT_EQ(Read(), midway);
        // The program ends, and the next start settles the folder.
        CloseEverything();
        messages.clear();
        maintenance::SettleLeftoversAtStart(data);
        const Books after = Read();
        EXPECT_TRUE(after == old || after == restored);
        EXPECT_EQ(Texts(), std::vector<std::string>{after == restored
                                                        ? "Un ripristino interrotto è stato completato: gli archivi "
                                                          "sono quelli del backup"
                                                        : "Un ripristino interrotto è stato annullato: gli archivi "
                                                          "sono rimasti come prima"});
        ASSERT_LT(failFrom, 1000);
    }
    EXPECT_GT(stopped, 5);
    CloseEverything();
}

}  // namespace
