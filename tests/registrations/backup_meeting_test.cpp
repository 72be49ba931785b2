// The backup of a company year at one workstation and a sales invoice at another, on one data folder:
// the backup reads every archive of the year at once in the order of their names, and the invoice's
// commit takes them in the order its posting joined them (the company's entry defaults first). Held
// apart at the moment that would close a circle, in both orders, both land whole without a wait left,
// and the backup's zip is an image of one moment that holds the whole invoice.
#include "books_fixture.h"
#include "isam/faults.h"
#include "maintenance/backup.h"
#include "other_workstation.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <zip.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

using salestest::OpenYear;

// The year's archives that the invoice writes, and the company's entry defaults.
const char *const kWritten[] = {"iv", "tt", "sd", "pr", "nx"};

// Every record of a database, one line a record, in key order.
std::string Dump(const std::string &isd) {
    std::string out;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(isd.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT * FROM records ORDER BY kpk", -1, &s, nullptr) == SQLITE_OK) {
            while (sqlite3_step(s) == SQLITE_ROW) {
                for (int i = 0; i < sqlite3_column_count(s); ++i) {
                    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(s, i));
                    out += std::string(text ? text : "") + '|';
                }
                out += '\n';
            }
        }
        sqlite3_finalize(s);
    }
    sqlite3_close_v2(db);
    return out;
}

// The records of the entry `name` of a zip, put aside as `aside` to be read.
std::string DumpFromZip(const std::string &zipPath, const std::string &name, const std::string &aside) {
    int error = 0;
    zip_t *za = zip_open(zipPath.c_str(), ZIP_RDONLY, &error);
    if (!za) return "no zip";
    std::string bytes;
    if (zip_file_t *f = zip_fopen(za, name.c_str(), 0)) {
        char buf[65536];
        for (zip_int64_t n; (n = zip_fread(f, buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<std::size_t>(n));
        zip_fclose(f);
    }
    zip_close(za);
    if (bytes.empty()) return "no entry " + name;
    std::ofstream(aside, std::ios::binary | std::ios::trunc) << bytes;
    return Dump(aside);
}

class BackupMeetsInvoice : public salestest::BooksFixture {
protected:
    void SetUp() override {
        BooksFixture::SetUp();
        CreateArchives({"nx", "ct"});
        CloseEverything();
        isam::faults::Install();
    }
    void TearDown() override {
        isam::faults::CallAtLock("", 0, nullptr);
        isam::VmxSetWaitCallback(nullptr);
        BooksFixture::TearDown();
    }
    // The data file of an archive of the company year AB 2024, or of the company's entry defaults.
    static std::string File(const std::string &archive) { return (archive == "nx" ? "ab" : "2024ab") + archive + ".ISD"; }
    std::string Isd(const std::string &archive) const { return core::State().DataPath + File(archive); }
};

TEST_F(BackupMeetsInvoice, BothLandWholeWhicheverBeginsFirstAndTheZipHoldsTheWholeInvoice) {
    constexpr int kGiveUpMs = 5000;
    for (const bool invoiceFirst : {false, true}) {
        SCOPED_TRACE(invoiceFirst ? "the invoice's commit under way first" : "the backup's reads begun first");
        auto &s = core::State();
        std::map<std::string, std::string> before;
        for (const char *archive : kWritten) before[archive] = Dump(Isd(archive));
        // Until the deadline, and false after it: a circle fails the test instead of hanging it.
        const auto waitsUntil = [](std::chrono::steady_clock::time_point deadline) {
            return std::chrono::steady_clock::now() < deadline;
        };
        testsupport::OtherWorkstation invoice([&](const testsupport::Channel &ch) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGiveUpMs);
            bool told = false;
            isam::VmxSetWaitCallback([&] {
                if (!invoiceFirst && !told) ch.Send('c');   // the commit waits for the backup's reads
                told = true;
                return waitsUntil(deadline);
            });
            // Held as its commit is about to take the entry defaults (its first archive), or the register
            // once it holds the entry defaults.
            isam::faults::CallAtLock(File(invoiceFirst ? "iv" : "nx"), SQLITE_LOCK_EXCLUSIVE, [&] {
                ch.Send('h');
                ch.Receive();
            });
            if (!OpenYear()) return;
            auto doc = Invoice("ROSSI MARIO");
            doc.number = invoiceFirst ? "13" : "12";
            const bool posted = registrations::PostSalesDocument(doc, salestest::InvoiceOptions()).outcome ==
                                registrations::PostingOutcome::Posted;
            ch.Send(posted ? 'p' : 'n');
            isam::VmxCloseAll();
        });
        ASSERT_TRUE(invoice.Heard('h')) << "the invoice did not reach its commit";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGiveUpMs);
        int waits = 0;
        isam::VmxSetWaitCallback([&] {
            if (waits++ == 0 && invoiceFirst) invoice.Say('g');
            return waitsUntil(deadline);
        });
        if (!invoiceFirst) {
            // The backup has begun its reads of the year's archives and asks for the entry defaults' as the
            // invoice's commit, holding the entry defaults, waits for the register.
            isam::faults::CallAtLock(File("nx"), SQLITE_LOCK_SHARED, [&] {
                invoice.Say('g');
                EXPECT_TRUE(invoice.Heard('c'));
            });
        }
        const std::string folder = s.DataPath + "backup/";
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        const std::string zipPath = folder + "ab2024.zip";
        const bool backedUp = maintenance::WriteBackup(
            zipPath, s.DataPath, maintenance::CompanyYearBackupFiles(s.DataPath, "2024", "AB"), true, {});
        isam::VmxSetWaitCallback(nullptr);
        isam::faults::CallAtLock("", 0, nullptr);
        EXPECT_TRUE(backedUp);
        EXPECT_GE(waits, 1);   // the backup met the invoice
        EXPECT_TRUE(invoice.Heard('p'));
        EXPECT_EQ(invoice.Told(), std::vector<std::string>{});

        // The invoice stands whole in the folder, and whole in the zip.
        for (const std::string archive : kWritten) {
            const std::string now = Dump(Isd(archive));
            if (archive == "iv" || archive == "tt" || archive == "pr") {
                EXPECT_NE(now, before[archive]) << archive;
            }
            EXPECT_EQ(DumpFromZip(zipPath, File(archive), folder + "aside.ISD"), now) << archive;
        }
        std::filesystem::remove_all(folder);
    }
}

}  // namespace
