// A workstation that dies at any moment (power cut, kill -9) while it posts sales invoices, or while a
// revision takes one out of the books, leaves every registration whole or gone: never VAT lines
// without their rows or dues, never a registration number twice, and every archive sound. A protocol
// change killed during its walk never leaves the lines of one registration under two protocols. A revision's
// deletions not yet flushed leave every line.
#include "books_fixture.h"
#include "core/counters.h"
#include "core/message.h"
#include "core/posting.h"
#include "isam/vmx.h"
#include "registrations/protocolchange.h"
#include "registrations/purchase.h"
#include "registrations/revision.h"
#include "registrations/sales.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <thread>

namespace {

using salestest::ExpectRecord;
using salestest::InvoiceOptions;
using salestest::OpenYear;

class CrashedWorkstation : public salestest::BooksFixture {
protected:
    void SetUp() override {
        BooksFixture::SetUp();
        CreateArchives({"nx"});
    }

    // Invoice `number` of ROSSINI SRL (three dues): three rows at 22, 10 and 4.
    static registrations::SalesDocument Invoice(int number) {
        registrations::SalesDocument doc;
        doc.registrationDate = "15/03/2024";
        doc.number = std::to_string(number);
        doc.documentDate = "15/03/2024";
        doc.customer = "ROSSINI SRL";
        doc.rows[0] = {"RICAVI VENDITE", "100,00", 100, "22", "22,00", 22};
        doc.rows[1] = {"RICAVI VENDITE", "50,00", 50, "10", "5,00", 5};
        doc.rows[2] = {"ROSSO VENEZIANO", "30,00", 30, "4", "1,20", 1.2};
        doc.totalText = "208,20";
        doc.total = 208.2;
        return doc;
    }

    // A child running `step` over and over once its archives are open, killed with SIGKILL `delay`
    // after it finished `steps` of them: the moment falls anywhere in a step, whatever the machine's load.
    static void RunAndKill(const std::function<void(int)> &step, int steps, std::chrono::microseconds delay) {
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(progress[0]);
            core::SetMessageAnswerer([](const std::string &, int, const std::string &) { return 1; });
            if (!OpenYear()) ::_exit(100);
            for (int n = 0;; ++n) {
                (void)!::write(progress[1], "s", 1);
                step(n);
            }
        }
        ::close(progress[1]);
        char c = 0;
        for (int i = 0; i <= steps; ++i) ASSERT_EQ(::read(progress[0], &c, 1), 1);
        std::this_thread::sleep_for(delay);
        ::kill(pid, SIGKILL);
        ::close(progress[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << WEXITSTATUS(status);
    }

    // PRAGMA integrity_check of every archive of the data folder.
    void ExpectSoundArchives() {
        for (const auto &entry : std::filesystem::directory_iterator(dir.path())) {
            if (entry.path().extension() != ".ISD") continue;
            sqlite3 *db = nullptr;
            ASSERT_EQ(sqlite3_open_v2(entry.path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            sqlite3_stmt *s = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr), SQLITE_OK);
            ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
            EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)), "ok") << entry.path();
            sqlite3_finalize(s);
            sqlite3_close(db);
        }
    }

    struct Books {
        // Registration number -> its lines, its row copies; document number -> its dues.
        std::map<std::string, std::vector<core::SalesVatLine>> lines;
        std::map<std::string, std::vector<core::RegistrationRow>> rows;
        std::map<std::string, std::vector<core::CustomerDueDate>> dues;
    };

    // The records of an archive in the order of their numeric keys (the order they were written in).
    template <class R>
    static std::vector<R> InNumberOrder(const std::map<std::string, R> &records) {
        std::vector<std::pair<long long, R>> numbered;
        for (const auto &[key, record] : records) numbered.emplace_back(std::stoll(key), record);
        std::sort(numbered.begin(), numbered.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        std::vector<R> out;
        for (auto &[number, record] : numbered) out.push_back(std::move(record));
        return out;
    }

    Books Read() {
        Books books;
        for (const auto &line : InNumberOrder(Lines())) books.lines[line.RegistrationNumber].push_back(line);
        for (const auto &row : InNumberOrder(Rows())) books.rows[row.RegistrationNumber].push_back(row);
        for (const auto &due : InNumberOrder(Dues())) books.dues[due.DocumentNumber].push_back(due);
        return books;
    }

    // Every registration of the books is whole and like `reference` field by field; every row copy and
    // due belongs to one; no document is registered twice. The registrations counted.
    int ExpectWholeRegistrations(const Books &books, const std::string &referenceNumber, bool rowsOutlive = false) {
        const Books reference = referenceBooks_;
        const auto &refLines = reference.lines.at(referenceNumber);
        const auto &refRows = reference.rows.at(referenceNumber);
        const auto &refDues = reference.dues.at(refLines.front().DocumentNumber);
        std::set<std::string> documents;
        for (const auto &[number, lines] : books.lines) {
            const std::string document = lines.front().DocumentNumber;
            EXPECT_TRUE(documents.insert(document).second) << "document " << document << " registered twice";
            EXPECT_EQ(lines.size(), refLines.size()) << "lines of " << number;
            EXPECT_EQ(books.rows.count(number) ? books.rows.at(number).size() : 0u, refRows.size())
                << "rows of " << number;
            EXPECT_EQ(books.dues.count(document) ? books.dues.at(document).size() : 0u, refDues.size())
                << "dues of " << document;
            for (std::size_t i = 0; i < lines.size() && i < refLines.size(); ++i) {
                core::SalesVatLine expected = refLines[i];
                expected.DocumentNumber = document;
                expected.DateDocumentKey = "20240315" + document;
                expected.RegistrationNumber = number;
                ExpectRecord(lines[i], expected, "line of " + number);
            }
            if (books.rows.count(number))
                for (const auto &row : books.rows.at(number)) {
                    core::RegistrationRow expected = refRows[&row - &books.rows.at(number).front()];
                    expected.RegistrationNumber = number;
                    ExpectRecord(row, expected, "row of " + number);
                }
            if (books.dues.count(document))
                for (const auto &due : books.dues.at(document)) {
                    core::CustomerDueDate expected = refDues[&due - &books.dues.at(document).front()];
                    expected.DocumentNumber = document;
                    ExpectRecord(due, expected, "due of " + document);
                }
        }
        if (!rowsOutlive) {
            for (const auto &[number, rows] : books.rows)
                EXPECT_TRUE(books.lines.count(number)) << "rows without lines: " << number;
        }
        for (const auto &[document, dues] : books.dues)
            EXPECT_TRUE(documents.count(document)) << "dues without their document: " << document;
        return static_cast<int>(books.lines.size());
    }

    // Posts the reference invoice 1 in this process and keeps what it wrote.
    std::string PostReference() {
        auto doc = Invoice(1);
        const auto result = registrations::PostSalesDocument(doc, InvoiceOptions());
        EXPECT_EQ(result.outcome, registrations::PostingOutcome::Posted);
        referenceBooks_ = Read();
        EXPECT_EQ(referenceBooks_.lines.at(result.registrationNumber).size(), 3u);
        EXPECT_EQ(referenceBooks_.dues.at("00001").size(), 3u);
        return result.registrationNumber;
    }

    Books referenceBooks_;
};

TEST_F(CrashedWorkstation, InvoicesPostedWhileTheProcessIsKilledAreWholeOrAbsent) {
    const std::string reference = PostReference();
    CloseEverything();
    std::mt19937 random(2024);
    int registered = 1;
    for (int round = 0; round < 20; ++round) {
        const int first = 2 + round * 1000;
        RunAndKill(
            [first](int n) {
                auto doc = Invoice(first + n);
                registrations::PostSalesDocument(doc, InvoiceOptions());
            },
            static_cast<int>(random() % 3), std::chrono::microseconds(random() % 6000));
        // The next start: the company and year opened, the books read.
        ASSERT_TRUE(OpenYear());
        const int now = ExpectWholeRegistrations(Read(), reference);
        EXPECT_GE(now, registered);
        registered = now;
        CloseEverything();
        ExpectSoundArchives();
        if (HasFailure()) break;
    }
    EXPECT_GT(registered, 10) << "the children posted next to nothing";
    // The counter never gave a number twice: the next posting goes on after every registration.
    ASSERT_TRUE(OpenYear());
    auto doc = Invoice(999999);
    const auto result = registrations::PostSalesDocument(doc, InvoiceOptions());
    ASSERT_EQ(result.outcome, registrations::PostingOutcome::Posted);
    EXPECT_EQ(Read().lines.at(result.registrationNumber).size(), 3u);
}

// Purchase invoices of BIANCHI SPA (one due each) posted while the process is killed: every
// registration whole (three lines of one protocol, three row copies, one due), no protocol twice, and
// "prot1" up to the highest protocol registered.
TEST_F(CrashedWorkstation, PurchaseInvoicesPostedWhileTheProcessIsKilledAreWholeOrAbsent) {
    ASSERT_NO_FATAL_FAILURE(AddPurchaseBooks());
    CloseEverything();
    std::mt19937 random(2026);
    std::size_t registered = 0;
    for (int round = 0; round < 15; ++round) {
        const int first = 1 + round * 1000;
        RunAndKill(
            [first](int n) {
                auto doc = PurchaseInvoice();
                doc.supplier = "BIANCHI SPA";
                doc.protocol = std::to_string(first + n);
                doc.number = "F" + doc.protocol;
                registrations::PostPurchaseInvoice(doc);
            },
            static_cast<int>(random() % 3), std::chrono::microseconds(random() % 6000));
        ASSERT_TRUE(OpenYear());
        std::map<std::string, std::vector<core::PurchaseVatLine>> lines;  // by registration number
        for (const auto &[key, line] : PurchaseLines()) lines[line.RegistrationNumber].push_back(line);
        std::map<std::string, int> rows, dues;  // by registration number, by invoice number
        for (const auto &[key, row] : Rows()) ++rows[row.RegistrationNumber];
        for (const auto &[key, due] : SupplierDues()) ++dues[due.DocumentNumber];
        EXPECT_EQ(rows.size(), lines.size());
        EXPECT_EQ(dues.size(), lines.size());
        std::set<std::string> protocols;
        for (const auto &[number, ofRegistration] : lines) {
            EXPECT_EQ(ofRegistration.size(), 3u) << number;
            const std::string protocol = ofRegistration.front().ProtocolNumber;
            for (const auto &line : ofRegistration) EXPECT_EQ(line.ProtocolNumber, protocol) << number;
            EXPECT_TRUE(protocols.insert(protocol).second) << "protocol " << protocol << " registered twice";
            EXPECT_EQ(rows.count(number) ? rows.at(number) : 0, 3) << number;
            const std::string invoice = "F" + std::to_string(std::stoi(protocol));
            EXPECT_EQ(dues.count(invoice) ? dues.at(invoice) : 0, 1) << invoice;
        }
        if (!protocols.empty()) {
            EXPECT_GE(Counter("prot1"), std::stoi(*protocols.rbegin()));
        }
        EXPECT_GE(lines.size(), registered);
        registered = lines.size();
        CloseEverything();
        ExpectSoundArchives();
        if (HasFailure()) break;
    }
    EXPECT_GT(registered, 5u) << "the children posted next to nothing";
}

TEST_F(CrashedWorkstation, AProtocolChangeKilledDuringItsWalkNeverSplitsARegistration) {
    ASSERT_NO_FATAL_FAILURE(AddPurchaseBooks());
    // 300 registrations of two lines each, protocols 1 to 300.
    {
        std::int32_t ia = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("ia"), ia), 0);
        for (int i = 0; i < 600; ++i) {
            core::PurchaseVatLine line;
            line.ProtocolNumber = core::FiveDigitKey(i / 2 + 1);
            line.RegistrationDate = "15/03/2024";
            line.DateProtocolKey = "20240315" + line.ProtocolNumber;
            line.RegistrationNumber = core::EightDigitKey(i / 2 + 1);
            ASSERT_EQ(core::ArchivePut(ia, core::NumberTextKey(i + 1), line, isam::kPutAddOnly), 0);
        }
        ASSERT_EQ(core::ArchiveFlush(ia), 0);
        core::ArchiveClose(ia);
    }
    CloseEverything();
    std::mt19937 random(2026);
    for (int round = 0; round < 10; ++round) {
        RunAndKill([](int) { registrations::FreeProtocolNumber(1); }, static_cast<int>(random() % 2),
                   std::chrono::microseconds(random() % 20000));
        std::map<std::string, std::set<std::string>> protocols;  // by registration number
        std::set<std::string> taken;
        for (const auto &[key, line] : PurchaseLines()) {
            protocols[line.RegistrationNumber].insert(line.ProtocolNumber);
            EXPECT_EQ(line.DateProtocolKey, "20240315" + line.ProtocolNumber) << key;
        }
        ASSERT_EQ(protocols.size(), 300u);
        for (const auto &[number, ofRegistration] : protocols) {
            EXPECT_EQ(ofRegistration.size(), 1u) << number;
            EXPECT_TRUE(taken.insert(*ofRegistration.begin()).second) << number;
        }
        ExpectSoundArchives();
        if (HasFailure()) break;
    }
}

TEST_F(CrashedWorkstation, ARevisionKilledWhileItCancelsARegistrationLeavesItWholeOrGone) {
    const std::string reference = PostReference();
    for (int n = 2; n <= 60; ++n) {
        auto doc = Invoice(n);
        ASSERT_EQ(registrations::PostSalesDocument(doc, InvoiceOptions()).outcome,
                  registrations::PostingOutcome::Posted);
    }
    const Books before = Read();
    referenceBooks_ = before;
    ASSERT_EQ(before.lines.size(), 60u);
    std::vector<std::string> numbers;
    for (const auto &[number, lines] : before.lines) numbers.push_back(number);
    CloseEverything();
    std::mt19937 random(99);
    std::size_t left = before.lines.size();
    for (int round = 0; round < 20 && left > 1; ++round) {
        RunAndKill(
            [&numbers](int n) {
                // Every registration in turn, loaded as the revision windows load it, then cancelled as
                // their "Elimina" cancels it.
                registrations::SalesRevisionData data;
                if (registrations::LoadSalesDocument(numbers[static_cast<std::size_t>(n) % numbers.size()], "mcfv2",
                                                     data) == registrations::SalesLoadOutcome::Loaded)
                    registrations::CancelRevised(data.revised);
            },
            static_cast<int>(random() % 3), std::chrono::microseconds(random() % 4000));
        ASSERT_TRUE(OpenYear());
        const Books after = Read();
        // The cancellation deletes the lines and the dues; the row copies stay.
        ExpectWholeRegistrations(after, reference, true);
        EXPECT_LE(after.lines.size(), left);
        left = after.lines.size();
        CloseEverything();
        ExpectSoundArchives();
        if (HasFailure()) break;
    }
    EXPECT_LT(left, before.lines.size()) << "the children took out nothing";
}

class RevisionDeletions : public salestest::BooksFixture {
protected:
    void SetUp() override {
        BooksFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(PostRossiniInvoice());
    }
};

// A revision's take-out is part of its posting: a process killed after it deleted every line and due of
// the registration, before the posting's commit, leaves every line and due as it stood.
TEST_F(RevisionDeletions, AProcessKilledBeforeTheCommitOfTheTakeOutLeavesEveryLineAndDue) {
    const auto before = Lines();
    const auto dues = Dues();
    isam::VmxCloseAll();
    auto &s = core::State();
    s.hVatCodes = s.hProgressivi = s.hChartOfAccounts = 0;

    const pid_t child = ::fork();
    if (child == 0) {
        if (!salestest::OpenYear()) ::_exit(1);
        registrations::SalesRevisionData data;
        if (registrations::LoadSalesDocument("00000101", "mcfv2", data) != registrations::SalesLoadOutcome::Loaded ||
            data.revised.salesLines.size() != 2 || data.revised.customerDues.size() != 3)
            ::_exit(2);
        core::Posting posting(core::kCancellationRefusedText);
        if (registrations::TakeOutRevised(data.revised).has_value()) ::_exit(4);   // not taken out
        core::OpenSalesVatArchive();
        const auto left =
            registrations::RegistrationLines(s.hSalesVat, 14, "00000101", &core::SalesVatLine::RegistrationNumber);
        if (!left.empty()) ::_exit(5);
        ::raise(SIGKILL);
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    ASSERT_TRUE(salestest::OpenYear());
    salestest::ExpectRecords(Lines(), before, "iv");
    salestest::ExpectRecords(Dues(), dues, "sd");
}

}  // namespace
