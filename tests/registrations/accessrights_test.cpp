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

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

    int told[2];
    ASSERT_EQ(::pipe(told), 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(other) != 0 || ::setuid(other) != 0) ::_exit(2);
        std::string out;
        if (!OpenYear()) out = "the year did not open\n";
        auto doc = Invoice("ROSSINI SRL");
        const auto result = registrations::PostSalesDocument(doc, salestest::InvoiceOptions());
        out += result.outcome == registrations::PostingOutcome::Posted ? "posted\n" : "not posted\n";
        for (const Message &m : messages.messages())
            out += std::to_string(m.style) + "|" + m.title + "|" + m.text + "\n";
        isam::VmxCloseAll();
        (void)!::write(told[1], out.data(), out.size());
        ::_exit(0);
    }
    ::close(told[1]);
    std::string seen;
    char buffer[512];
    for (ssize_t n; (n = ::read(told[0], buffer, sizeof buffer)) > 0;) seen.append(buffer, static_cast<std::size_t>(n));
    ::close(told[0]);
    const int status = salestest::ChildExitStatus(child);
    if (status == 2) GTEST_SKIP() << "this process cannot switch to another user id";
    ASSERT_EQ(status, 0);
    EXPECT_EQ(seen, "not posted\n16|Errore|ACCESSO NEGATO\rFile: " + sales + "\rUtente: " + userName + "\n" +
                        "48|Errore durante operazione sugli archivi|Errore:  114\rOperazione: apertura file\r"
                        "Archivio: iva vendite\rPosizione:  25\n");
    EXPECT_TRUE(Files() == before) << "the archives changed";
    EXPECT_NE(testsupport::ReadFile(core::ErrorLogPath()).find("Errore:  114 Operazione: apertura file"),
              std::string::npos);
}

}  // namespace
