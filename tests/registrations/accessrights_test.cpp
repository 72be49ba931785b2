// An archive that another user made and left readable only to this one (its lock file still writable):
// a posting that would write it is refused as the access rights refuse it, naming the file and the user,
// before anything is written. The posting runs in a child process under another user id, since the
// tests run as root, to whom no permission is ever refused.
#include "books_fixture.h"
#include "core/message.h"
#include "core/status.h"
#include "isam/datafile.h"
#include "isam/vmx.h"
#include "registrations/sales.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using salestest::Message;
using salestest::OpenYear;

class AccessRights : public salestest::BooksFixture {
protected:
    void SetUp() override {
        BooksFixture::SetUp();
        CreateArchives({"nx"});
        CloseEverything();
    }

    // Every file of the data folder but the error log, byte by byte.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const auto &e : std::filesystem::directory_iterator(dir.path())) {
            if (e.path() == core::ErrorLogPath()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            files[e.path().filename().string()] = bytes.str();
        }
        return files;
    }
};

TEST_F(AccessRights, ASalesArchiveReadOnlyForTheUserRefusesThePostingNamingTheFileAndTheUser) {
    const uid_t other = 65534;
    const passwd *user = ::getpwuid(other);
    const std::string userName = user ? user->pw_name : std::to_string(other);
    // The folder and its files belong to the other user; the sales archive's data file he may only read.
    for (const auto &e : std::filesystem::directory_iterator(dir.path())) {
        ASSERT_EQ(::lchown(e.path().c_str(), other, other), 0) << e.path();
        ASSERT_EQ(::chmod(e.path().c_str(), 0644), 0) << e.path();
    }
    ASSERT_EQ(::chown(dir.path().c_str(), other, other), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string sales = isam::VmxDataFile(core::ArchivePath("iv"));
    ASSERT_EQ(::chmod(sales.c_str(), 0444), 0);
    const auto before = Files();

    const std::optional<std::string> seen = testsupport::AnswerAsUser(other, [&] {
        std::string out;
        if (!OpenYear()) out = "the year did not open\n";
        auto doc = Invoice("ROSSINI SRL");
        const auto result = registrations::PostSalesDocument(doc, salestest::InvoiceOptions());
        out += result.outcome == registrations::PostingOutcome::Posted ? "posted\n" : "not posted\n";
        out += testsupport::MessageLines(messages.messages());
        isam::VmxCloseAll();
        return out;
    });
    if (!seen) GTEST_SKIP() << "this process cannot switch to another user id";
    EXPECT_EQ(*seen, "not posted\n16|Errore|ACCESSO NEGATO\rFile: " + sales + "\rUtente: " + userName + "\n" +
                        "48|Errore durante operazione sugli archivi|Errore:  114\rOperazione: apertura file\r"
                        "Archivio: iva vendite\rPosizione:  25\n");
    EXPECT_TRUE(Files() == before) << "the archives changed";
    EXPECT_NE(testsupport::ReadFile(core::ErrorLogPath()).find("Errore:  114 Operazione: apertura file"),
              std::string::npos);
}

}  // namespace
