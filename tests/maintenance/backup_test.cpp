/*
 * Checks which files a backup takes and whether the zip gives them back intact. A test fills the
 * data folder, gets the names from CompanyYearBackupFiles or FolderBackupFiles, hands them to
 * WriteBackup and reads the zip again with ZipEntries. The .ISD entries it examines are compared
 * by records, not by bytes: RecordsOfEntry makes an archive of the entry and reads it. The last
 * test needs a strict order: close our archives, fork, wait for the child's signal, then back up.
 */
#include "fixture.h"
#include "maintenance/backup.h"

#include <sys/wait.h>

#include <set>

namespace maintenancetest {
namespace {

using maintenance::CompanyYearBackupFiles;
using maintenance::FolderBackupFiles;
using maintenance::WriteBackup;

std::set<std::string> Names(const std::map<std::string, std::string> &entries) {
    std::set<std::string> out;
    for (const auto &[name, bytes] : entries) out.insert(name);
    return out;
}

// An .ISD entry written out as a file of its own and opened as an archive.
std::map<std::string, std::string> RecordsOfEntry(const std::string &folder, const std::string &bytes) {
    // The entry takes the fixed base name "entry" whatever its name in the zip, with an empty .ISF
    // to complete it.
    WriteBytes(folder + "entry.ISD", bytes);
    WriteBytes(folder + "entry.ISF", "");
    // EXPECT and not ASSERT: the ASSERT macros return without a value, which a function returning
    // a map does not allow.
    EXPECT_EQ(isam::VmxCheckFile(folder + "entry.ISD"), 0);
    auto records = Records(folder + "entry");
    // Removing the archive frees the name "entry", so one test can call this again in the same
    // folder.
    isam::VmxKill(folder + "entry");
    return records;
}

TEST_F(MaintenanceTest, CompanyYearBackupHoldsTheYearAndTheCompanySetsFlat) {
    MakeCompanies();
    WriteBytes(data + "2024abiv.ISD-journal", "");   // a journal beside the archive
    WriteBytes(data + "2024abiv.ISD.new77", "x");     // a temporary file of ours
    const std::string zip = dir.path() + "b.zip";
    const auto files = CompanyYearBackupFiles(data, "2024", "AB");
    ASSERT_TRUE(WriteBackup(zip, data, files, true, {}));
    const auto entries = ZipEntries(zip);
    // The entries carry no folder part. Archives made as 2024ABiv appear in lower case, as they
    // lie on disk, while BK.DAT and the log keep their capitals. Nothing of company AC, dataz or
    // civa is taken.
    EXPECT_EQ(Names(entries),
              (std::set<std::string>{"2024AB--.isx", "2024ABBK.DAT", "2024abiv.ISD", "2024abiv.ISF", "2024abiv.ISM",
                                     "2024abpr.ISD", "2024abpr.ISF", "2024abpr.ISM", "abba.ISD", "abba.ISF",
                                     "abba.ISM", "abnx.ISD", "abnx.ISF", "abnx.ISM"}));
    EXPECT_EQ(entries.at("2024ABBK.DAT"), "01/01/2024\r\n");
    EXPECT_EQ(entries.at("2024abiv.ISM"), testsupport::ReadFile(data + "2024abiv.ISM"));
    const std::string scratch = dir.path() + "scratch/";
    std::filesystem::create_directories(scratch);
    EXPECT_EQ(RecordsOfEntry(scratch, entries.at("2024abiv.ISD")), Records(data + "2024abiv"));
    EXPECT_EQ(RecordsOfEntry(scratch, entries.at("abba.ISD")), Records(data + "abba"));

    // Company CI: its ba, never the VAT table civa that its code also begins.
    EXPECT_EQ(CompanyYearBackupFiles(data, "2024", "CI"),
              (std::vector<std::string>{"2024ciiv.ISD", "2024ciiv.ISF", "2024ciiv.ISM", "ciba.ISD", "ciba.ISF",
                                        "ciba.ISM"}));
}

TEST_F(MaintenanceTest, FolderBackupHoldsEverySetAndLogButNoBkDatNorTheSafetyCopy) {
    MakeCompanies();
    MakeArchive(data + "tmpdataz", {{"AB", "old"}});
    WriteBytes(data + "2024abiv.ISD-journal", "");
    WriteBytes(data + "--.isx", "log\r\n");   // the error log of no company
    WriteBytes(data + "BK.DAT", "12/12/2026\r\n");
    const auto files = FolderBackupFiles(data);
    std::set<std::string> names(files.begin(), files.end());
    // The archive made as 2024ACiv has a lower-case name on disk, so this mixed spelling must not
    // be in the list.
    EXPECT_TRUE(names.count("dataz.ISD") && names.count("civa.ISD") && names.count("2024acIV.ISD") == 0);
    EXPECT_TRUE(names.count("2024AB--.isx") && names.count("--.isx"));
    for (const auto &n : names) {
        EXPECT_EQ(n.find("tmpdataz"), std::string::npos);
        // The search is for a part of the name, so it covers both BK.DAT and 2024ABBK.DAT, which
        // the company year's backup does keep.
        EXPECT_EQ(n.find("BK.DAT"), std::string::npos);
        EXPECT_EQ(n.find("journal"), std::string::npos);
    }
    const std::string zip = dir.path() + "all.zip";
    ASSERT_TRUE(WriteBackup(zip, data, files, false, {}));
    EXPECT_EQ(Names(ZipEntries(zip)), names);
}

TEST_F(MaintenanceTest, AStoppedZipLeavesTheOlderZipAsItWas) {
    MakeCompanies();
    const std::string zip = dir.path() + "b.zip";
    WriteBytes(zip, "older zip");
    // The callback answers false the first time it is asked, which stops the zip.
    EXPECT_FALSE(WriteBackup(zip, data, CompanyYearBackupFiles(data, "2024", "AB"), true, [](int) { return false; }));
    EXPECT_EQ(testsupport::ReadFile(zip), "older zip");
    // The unfinished zip must not stay beside the older one under a temporary name either.
    for (const auto &e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".pivra"), std::string::npos) << e.path();
}

TEST(BackupName, PointsAndTheOtherForbiddenCharactersAreRefused) {
    for (const char *bad : {"a.b", "a\"b", "a*b", "a?b", "a<b", "a>b", "a/b", "a|b"})
        EXPECT_FALSE(maintenance::BackupNameAllowed(bad)) << bad;
    EXPECT_TRUE(maintenance::BackupNameAllowed("Backup archivi Alfa 2024"));
    // Backslash and colon are not among the refused characters.
    EXPECT_TRUE(maintenance::BackupNameAllowed("a\\b:c"));
}

// A second process adds and flushes records while the backup runs: the zipped archive is sound and holds
// a prefix of the sequence it wrote.
TEST_F(MaintenanceTest, ABackupOfAnArchiveBeingWrittenIsAConsistentPrefix) {
    MakeCompanies();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    isam::VmxCloseAll();   // no connection of ours goes into the child
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child leaves through _exit, so it runs neither the test framework's ending nor the
        // destructors that would remove the folder the parent still uses. The codes 1, 2 and 3
        // tell a failed open, put or flush apart.
        std::int32_t h = 0;
        if (isam::VmxOpen(data + "2024abiv", 0, 0, h) != 0) ::_exit(1);
        for (int i = 0; i < 400; ++i) {
            char key[16];
            std::snprintf(key, sizeof key, "k%05d", i);
            if (isam::VmxPut(h, key, TextRecord(h, std::string(200, 'x')), isam::kPutWrite) != 0) ::_exit(2);
            // Flushing after each put sends the records to the file one by one, so the backup can
            // fall between any two of them.
            if (isam::VmxFlush(h) != 0) ::_exit(3);
            // Sent after the flush of i = 20, when k00000 to k00020 are in the file: the 21
            // records the parent counts on below.
            if (i == 20) (void)!::write(ready[1], "r", 1);
        }
        ::_exit(0);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    const std::string zip = dir.path() + "b.zip";
    ASSERT_TRUE(WriteBackup(zip, data, CompanyYearBackupFiles(data, "2024", "AB"), true, {}));
    int status = 0;
    ::waitpid(child, &status, 0);
    // A zero exit also shows that the backup made none of the child's puts or flushes fail.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string scratch = dir.path() + "scratch/";
    std::filesystem::create_directories(scratch);
    const auto records = RecordsOfEntry(scratch, ZipEntries(zip).at("2024abiv.ISD"));
    int added = 0;
    // Counts only the child's keys; the records "1" and "2" from MakeCompanies do not begin with
    // k.
    for (const auto &[k, v] : records) added += k[0] == 'k';
    EXPECT_GE(added, 21);
    // With 50 records added, for example, the keys must be k00000 to k00049: a gap would leave one
    // of these missing.
    for (int i = 0; i < added; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "k%05d", i);
        EXPECT_EQ(records.count(key), 1u) << key;
    }
}

}  // namespace
}  // namespace maintenancetest
