#include "fixture.h"
#include "company/choice.h"
#include "company/registry.h"
#include "core/archive_table.h"
#include "damage.h"
#include "maintenance/backup.h"
#include "maintenance/operations.h"
#include "core/archives.h"
#include "core/message.h"
#include "core/restorenote.h"
#include "core/state.h"
#include "core/status.h"

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>

namespace maintenancetest {
namespace {

using maintenance::RestoreBackup;
using maintenance::RestoreLimits;
using maintenance::RestoreResult;

// The folder's files without the safety copy of dataz, which a restore renews once it reaches the swap.
std::map<std::string, std::string> WithoutSafetyCopy(std::map<std::string, std::string> files) {
    for (const char *name : {"tmpdataz.ISD", "tmpdataz.ISF", "tmpdataz.ISM"}) files.erase(name);
    return files;
}

class RestoreTest : public MaintenanceTest {
protected:
    void SetUp() override {
        MaintenanceTest::SetUp();
        MakeCompanies();
        backup = dir.path() + "b.zip";
        ASSERT_TRUE(maintenance::WriteBackup(backup, data, maintenance::CompanyYearBackupFiles(data, "2024", "AB"),
                                             true, {}));
        isam::VmxCloseAll();
    }
    RestoreResult Restore(const std::string &zip, bool withDataz = false, RestoreLimits limits = {}) {
        return RestoreBackup(zip, data, withDataz, limits, {});
    }
    // Adds a line to 2024ABiv after the backup.
    void AddLine() {
        std::int32_t h = 0;
        ASSERT_EQ(isam::VmxOpen(data + "2024abiv", 0, 0, h), 0);
        ASSERT_EQ(isam::VmxPut(h, "3", TextRecord(h, "riga tre"), isam::kPutWrite), 0);
        ASSERT_EQ(isam::VmxClose(h), 0);
        isam::VmxCloseAll();
    }
    std::string backup;
};

TEST_F(RestoreTest, ACompanyBackupComesBackWithoutDataz) {
    const auto before = Records(data + "2024abiv");
    AddLine();
    MakeArchive(data + "2024ADpr", {});   // a company created after the backup
    std::int32_t h = 0;
    ASSERT_EQ(isam::VmxOpen(data + "dataz", 0, 0, h), 0);
    ASSERT_EQ(isam::VmxPut(h, "AD", TextRecord(h, "Nuova"), isam::kPutWrite), 0);
    ASSERT_EQ(isam::VmxClose(h), 0);
    isam::VmxCloseAll();
    const auto companies = Records(data + "dataz");

    const RestoreResult r = Restore(backup);
    EXPECT_EQ(r.code, 0) << maintenance::RestoreFailureText(r);
    EXPECT_EQ(Records(data + "2024abiv"), before);
    EXPECT_EQ(Records(data + "dataz"), companies);
    EXPECT_EQ(Records(data + "tmpdataz"), companies);
    EXPECT_TRUE(isam::VmxExists(data + "2024adpr"));
    for (const auto &[name, bytes] : Snapshot(data)) EXPECT_NE(name[0], '.') << name;
}

// A company's backup brought in under another code: every file of the company year and of the company
// goes under the new code with its bytes, nothing of the own code is touched; a zip of more than one
// company, or of the installation's archives, is refused whole.
TEST_F(RestoreTest, UnderAnotherCodeEveryFileOfTheOneCompanyGoesThereAndNothingElseIsTouched) {
    const auto zipped = ZipEntries(backup);
    const auto before = Snapshot(data);
    std::vector<std::string> restored;
    const RestoreResult r = RestoreBackup(backup, data, false, {}, {}, &restored, "AF");
    ASSERT_EQ(r.code, 0) << maintenance::RestoreFailureText(r);
    const auto after = Snapshot(data);
    for (const auto &[name, bytes] : before) {
        if (name.rfind("tmpdataz", 0) == 0) continue;
        EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name;
    }
    std::size_t moved = 0;
    for (const auto &[name, bytes] : zipped) {
        EXPECT_EQ(maintenance::CompanyCodeOf(name), "AB") << name;
        const std::string there = maintenance::UnderCode(name, "AF");
        if (name.size() > 4 && name.substr(name.size() - 4) == ".ISF") continue;   // a lock file stays empty
        ASSERT_TRUE(after.count(there)) << there;
        EXPECT_TRUE(after.at(there) == bytes) << there;
        ++moved;
    }
    EXPECT_GT(moved, 0u);
    EXPECT_TRUE(std::find(restored.begin(), restored.end(), "2024afiv") != restored.end());

    const std::string all = dir.path() + "all.zip";
    ASSERT_TRUE(maintenance::WriteBackup(all, data, maintenance::FolderBackupFiles(data), false, {}));
    const auto whole = Snapshot(data);
    EXPECT_EQ(RestoreBackup(all, data, false, {}, {}, nullptr, "AG").code, maintenance::kNotOneCompany);
    EXPECT_EQ(WithoutSafetyCopy(Snapshot(data)), WithoutSafetyCopy(whole));
}

TEST_F(RestoreTest, AFolderBackupWithDatazReplacesDataz) {
    const std::string all = dir.path() + "all.zip";
    ASSERT_TRUE(maintenance::WriteBackup(all, data, maintenance::FolderBackupFiles(data), false, {}));
    const auto companies = Records(data + "dataz");
    std::int32_t h = 0;
    ASSERT_EQ(isam::VmxOpen(data + "dataz", 0, 0, h), 0);
    ASSERT_EQ(isam::VmxDelete(h, "AC"), 0);
    ASSERT_EQ(isam::VmxClose(h), 0);
    isam::VmxCloseAll();
    const auto withoutAc = Records(data + "dataz");
    EXPECT_EQ(Restore(all, false).code, 0);
    EXPECT_EQ(Records(data + "dataz"), withoutAc);
    EXPECT_EQ(Restore(all, true).code, 0);
    EXPECT_EQ(Records(data + "dataz"), companies);
}

TEST_F(RestoreTest, AnEntryReplacesTheFileOfItsNameWhateverItsCaseAndALinkIsReplacedNotFollowed) {
    // The zip names the archive in upper case; the file on disk is in lower case.
    std::string isd = ZipEntries(backup).at("2024abiv.ISD");
    const std::string zip = dir.path() + "case.zip";
    MakeZip(zip, {{"2024ABIV.ISD", isd}});
    AddLine();
    ::unlink((data + "2024abpr.ISM").c_str());
    ASSERT_EQ(::symlink((outside + "2024ABiv.ISD").c_str(), (data + "2024abpr.ISM").c_str()), 0);
    MakeZip(zip, {{"2024ABIV.ISD", isd}, {"2024ABPR.ISD", ZipEntries(backup).at("2024abpr.ISD")},
                  {"2024ABPR.ISM", "described"}});
    EXPECT_EQ(Restore(zip).code, 0);
    const auto after = Snapshot(data);
    EXPECT_EQ(after.count("2024ABIV.ISD"), 0u);
    EXPECT_EQ(Records(data + "2024abiv").size(), 2u);
    EXPECT_EQ(after.at("2024abpr.ISM"), "described");
    EXPECT_EQ(testsupport::ReadFile(outside + "2024ABiv.ISD"), "sentinel");
}

// Every hostile zip is refused with its code and entry before anything in the data folder changes.
TEST_F(RestoreTest, HostileZipsAreRefusedAndChangeNothing) {
    const std::string good = ZipEntries(backup).at("2024abpr.ISD");
    std::string damaged = good;
    damaged.replace(damaged.size() / 2, 64, std::string(64, '\x5a'));
    damaged.replace(100, 20, std::string(20, '\xff'));
    struct Case {
        const char *what;
        std::vector<ZipItem> items;
        int code;
        std::string entry;
        RestoreLimits limits{};
    };
    RestoreLimits small;
    small.perZip = 1000;
    std::vector<Case> cases = {
        {"parent folder", {{"../2024ABiv.ISD", good}}, 2, "../2024ABiv.ISD"},
        {"absolute path", {{"/srv/2024ABiv.ISD", good}}, 2, "/srv/2024ABiv.ISD"},
        {"sub folder", {{"sub/2024ABpr.ISD", good}}, 2, "sub/2024ABpr.ISD"},
        {"backslash parent", {{"..\\2024ABpr.ISD", good}}, 2, "..\\2024ABpr.ISD"},
        {"drive", {{"C:2024ABpr.ISD", good}}, 2, "C:2024ABpr.ISD"},
        {"leading point", {{".2024ABpr.ISD", good}}, 2, ".2024ABpr.ISD"},
        {"two names in two cases", {{"2024ABiv.ISD", good}, {"2024ABIV.ISD", good}}, 2, "2024ABIV.ISD"},
        {"no archive file", {{"note.txt", "hello"}}, 2, "note.txt"},
        {"link", {{"2024ABpr.ISD", outside + "2024ABiv.ISD", ZipItem::Link}}, 3, "2024ABpr.ISD"},
        {"folder", {{"2024ABpr.ISM", "x"}, {"dir/", "", ZipItem::Folder}}, 3, "dir/"},
        {"over the total", {{"2024ABpr.ISD", good}}, 4, "2024ABpr.ISD", small},
        {"not SQLite", {{"2024ABpr.ISM", "x"}, {"2024ABpr.ISD", std::string(4096, 'q')}}, 5, "2024ABpr.ISD"},
        {"damaged page", {{"2024ABpr.ISD", damaged}}, 5, "2024ABpr.ISD"},
        // Names that stand for nothing, and more entries than a backup holds: refused before any is written.
        {"a lock file without its archive", {{"2024ABpr.ISD", good}, {"2024ABxx.ISF", ""}}, 2, "2024ABxx.ISF"},
        {"a description without its archive", {{"2024ABxx.ISM", "x"}}, 2, "2024ABxx.ISM"},
        {"a log of no company year", {{"note--.isx", "log"}}, 2, "note--.isx"},
        {"a BK.DAT of no company year", {{"2024A-BK.DAT", "01/01/2024\r\n"}}, 2, "2024A-BK.DAT"},
        {"an archive name of other characters", {{"2024AB_pr.ISD", good}}, 2, "2024AB_pr.ISD"},
        {"an empty database", {{"2024ABpr.ISD", ""}}, 5, "2024ABpr.ISD"},
        {"a database of no whole page", {{"2024ABpr.ISD", good.substr(0, good.size() - 100)}}, 5, "2024ABpr.ISD"},
    };
    // Only the program's own archives are taken, whole as their headers declare them, and a zip must hold one.
    std::vector<ZipItem> madeUp;
    for (int i = 0; i < 2000; ++i) {
        char name[20];
        std::snprintf(name, sizeof name, "junk%05d.ISD", i);
        madeUp.push_back({name, good});
    }
    const std::vector<Case> ownArchives = {
        {"2,000 sound archives under made-up names", madeUp, 2, "junk00000.ISD"},
        {"a name of no archive of the table", {{"2024ABpr.ISD", good}, {"2024ABzz.ISD", good}}, 2, "2024ABzz.ISD"},
        {"a company code of no slot", {{"2024XApr.ISD", good}}, 2, "2024XApr.ISD"},
        {"a year not listed", {{"1989ABpr.ISD", good}}, 2, "1989ABpr.ISD"},
        {"a company archive of no slot", {{"A1ba.ISD", good}}, 2, "A1ba.ISD"},
        {"a log of no slot", {{"2024ABpr.ISD", good}, {"2024WW--.isx", "log"}}, 2, "2024WW--.isx"},
        {"a sound archive followed by zeros", {{"2024ABpr.ISD", good + std::string(16 << 20, '\0')}}, 5, "2024ABpr.ISD"},
        {"a sound archive cut after its header", {{"2024ABpr.ISD", good.substr(0, 512)}}, 5, "2024ABpr.ISD"},
        {"no archive: a log and a BK.DAT", {{"2024AB--.isx", "log"}, {"2024ABBK.DAT", "01/01/2024\r\n"}}, 8, ""},
        {"no archive but the safety copy", {{"tmpdataz.ISD", good}}, 8, ""},
    };
    // The files that are no database as the program writes them: an empty lock file, a description of a
    // few lines, a BK.DAT of one line, a log of text lines.
    const std::vector<Case> notDatabases = {
        {"a description of 64 MiB", {{"2024ABpr.ISD", good}, {"2024ABpr.ISM", std::string(64 << 20, 'a')}}, 11, "2024ABpr.ISM"},
        {"a BK.DAT of more than a line", {{"2024ABpr.ISD", good}, {"2024ABBK.DAT", std::string(4096, '1')}}, 11, "2024ABBK.DAT"},
        {"a lock file that holds bytes", {{"2024ABpr.ISD", good}, {"2024ABpr.ISF", "x"}}, 11, "2024ABpr.ISF"},
        {"a binary BK.DAT", {{"2024ABpr.ISD", good}, {"2024ABBK.DAT", std::string("\x7f\x45LF\x02\x01\x00\x00", 8)}}, 12, "2024ABBK.DAT"},
        {"a description with a NUL", {{"2024ABpr.ISD", good}, {"2024ABpr.ISM", std::string("Archive\0", 8)}}, 12, "2024ABpr.ISM"},
        {"a log in UTF-16", {{"2024ABpr.ISD", good}, {"2024AB--.isx", std::string("l\0o\0g\0\r\0\n\0", 10)}}, 12, "2024AB--.isx"},
        {"a log of no company cut inside a character", {{"2024ABpr.ISD", good}, {"--.isx", "Citt\xc3"}}, 12, "--.isx"},
        {"a log with a stray byte", {{"2024ABpr.ISD", good}, {"2024AB--.isx", "Citt\xe0\r\n"}}, 12, "2024AB--.isx"},
    };
    cases.insert(cases.end(), notDatabases.begin(), notDatabases.end());
    cases.insert(cases.end(), ownArchives.begin(), ownArchives.end());
    const auto before = Snapshot(data);
    const auto sentinel = Snapshot(outside);
    for (const auto &c : cases) {
        const std::string zip = dir.path() + "hostile.zip";
        MakeZip(zip, c.items);
        const RestoreResult r = Restore(zip, true, c.limits);
        EXPECT_EQ(r.code, c.code) << c.what;
        EXPECT_EQ(r.entry, c.entry) << c.what;
        EXPECT_EQ(Differences(before, Snapshot(data)), "") << c.what;
        EXPECT_EQ(Differences(sentinel, Snapshot(outside)), "") << c.what;
    }
    // A zip of no entry at all (its end record alone).
    WriteBytes(dir.path() + "empty.zip", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    const RestoreResult empty = Restore(dir.path() + "empty.zip");
    EXPECT_EQ(empty.code, maintenance::kNoArchives);
    EXPECT_EQ(maintenance::RestoreFailureText(empty), "Il backup non contiene archivi da ripristinare");
    EXPECT_EQ(Differences(before, Snapshot(data)), "");
    // No zip at all.
    WriteBytes(dir.path() + "plain.zip", "not a zip at all");
    EXPECT_EQ(Restore(dir.path() + "plain.zip").code, 1);
    EXPECT_EQ(Restore(dir.path() + "missing.zip").code, 1);
    EXPECT_EQ(Differences(before, Snapshot(data)), "");
    // A backup cut short (a copy that stopped half way), and one with a byte of its data changed.
    const std::string whole = testsupport::ReadFile(backup);
    WriteBytes(dir.path() + "short.zip", whole.substr(0, whole.size() / 2));
    EXPECT_EQ(Restore(dir.path() + "short.zip").code, 1);
    std::string flipped = whole;
    flipped[whole.size() / 3] = static_cast<char>(flipped[whole.size() / 3] ^ 0x55);
    WriteBytes(dir.path() + "flipped.zip", flipped);
    EXPECT_NE(Restore(dir.path() + "flipped.zip").code, 0);
    EXPECT_EQ(Differences(before, Snapshot(data)), "");
}

// A sound archive of another layout under an archive's name would leave that archive unreadable: the
// backup is refused as holding an archive that is not valid, before anything changes.
TEST_F(RestoreTest, AnArchiveOfAnotherLayoutUnderAnArchivesNameIsRefused) {
    const std::string scratch = dir.path() + "scratch/";
    std::filesystem::create_directories(scratch);
    // The database of an archive made at `base` with the layout `spec` and key length `keyLength`.
    auto database = [&](const std::string &base, int keyLength, const std::string &spec) {
        EXPECT_EQ(isam::VmxCreate(scratch + base, keyLength, 0, 0, 0, spec), 0) << base;
        return testsupport::ReadFile(scratch + base + ".ISD");
    };
    const core::ArchiveDef &pc = *core::FindArchive("pc");
    const std::string pcSpec(pc.fieldSpec);
    const std::string good = ZipEntries(backup).at("2024abpr.ISD");
    struct Case {
        const char *what;
        std::string entry, bytes;
    };
    const std::vector<Case> cases = {
        {"the sales VAT lines named as the chart", "2024ABpc.ISD", database("iv", 8, std::string(core::FindArchive("iv")->fieldSpec))},
        {"a chart without its derived index", "2024ABpc.ISD", database("nd", pc.keyLength, pcSpec.substr(0, pcSpec.find(';')))},
        {"a chart of another key length", "2024ABpc.ISD", database("kl", 10, pcSpec)},
        {"an index of another length", "2024ABpc.ISD", database("il", pc.keyLength, "x31" + pcSpec.substr(3))},
        {"the companies of another layout", "dataz.ISD", database("dz", 10, kLayout)},
        {"the assets named as a company's entry defaults", "ABnx.ISD", database("ba", 5, std::string(core::FindArchive("ba")->fieldSpec))},
    };
    const auto before = Snapshot(data);
    for (const auto &c : cases) {
        const std::string zip = dir.path() + "layout.zip";
        MakeZip(zip, {{"2024ABpr.ISD", good}, {c.entry, c.bytes}});
        const RestoreResult r = Restore(zip, true);
        EXPECT_EQ(r.code, maintenance::kBadArchive) << c.what;
        EXPECT_EQ(r.entry, c.entry) << c.what;
        EXPECT_EQ(maintenance::RestoreFailureText(r), "Il backup contiene un archivio non valido: " + c.entry) << c.what;
        EXPECT_EQ(Differences(before, Snapshot(data)), "") << c.what;
    }
    // The same archive under its own name is taken.
    MakeZip(dir.path() + "right.zip", {{"2024ABiv.ISD", cases[0].bytes}});
    EXPECT_EQ(Restore(dir.path() + "right.zip").code, 0);
    EXPECT_TRUE(Records(data + "2024abiv").empty());
}

// An archive that is not whole as the archive library writes one would break the books once restored:
// a trigger emptying the table at the next write, a constraint or an index refusing later writes, a
// counter of the order of writing that every later write trips on, a value no read can take. Each is
// refused as an archive that is not valid, and the data folder stays as it was, byte for byte.
TEST_F(RestoreTest, AnArchiveNotWholeAsTheLibraryWritesItIsRefused) {
    const std::map<std::string, std::string> sound = ZipEntries(backup);
    const std::string scratch = dir.path() + "scratch";
    // The backup with its 2024abiv changed by `change`, run on the database's file.
    auto changed = [&](const std::function<void()> &change) {
        WriteBytes(scratch + ".ISD", sound.at("2024abiv.ISD"));
        change();
        std::vector<ZipItem> items;
        for (const auto &[name, bytes] : sound)
            items.push_back({name, name == "2024abiv.ISD" ? testsupport::ReadFile(scratch + ".ISD") : bytes});
        const std::string zip = dir.path() + "unsound.zip";
        MakeZip(zip, items);
        return zip;
    };
    auto sql = [&](const std::string &statements) {
        return [&, statements] { testsupport::RunOnArchiveFile(scratch, statements); };
    };
    struct Case {
        const char *what;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"a trigger", sql("CREATE TRIGGER wipe AFTER INSERT ON records BEGIN DELETE FROM records; END")},
        {"a view", sql("CREATE VIEW lines AS SELECT pk FROM records")},
        {"a CHECK constraint", [&] { testsupport::RefuseWrite(scratch, "9"); }},
        {"an extra unique index", sql("CREATE UNIQUE INDEX extra ON records(f1)")},
        {"an extra table", sql("CREATE TABLE more(x)")},
        {"a counter too high", sql("UPDATE meta SET value = '9223372036854775807' WHERE name = 'next_seq'")},
        {"a counter too low", sql("UPDATE meta SET value = '2' WHERE name = 'next_seq'")},
        {"a counter that is no number", sql("UPDATE meta SET value = '3x' WHERE name = 'next_seq'")},
        {"another row in meta", sql("INSERT INTO meta VALUES('more', '1')")},
        {"a text in a number field", sql("UPDATE records SET f5 = 'x' WHERE pk = '1'")},
        {"a damaged record: bytes where a text belongs", sql("UPDATE records SET f1 = X'00FF' WHERE pk = '2'")},
        {"a key column that does not hold its key", sql("UPDATE records SET k2 = 'zz' WHERE pk = '2'")},
        {"a primary key past its length", sql("UPDATE records SET pk = '123456789' WHERE pk = '2'")},
    };
    AddLine();
    const auto before = Snapshot(data);
    for (const auto &c : cases) {
        const RestoreResult r = Restore(changed(c.change), true);
        EXPECT_EQ(r.code, maintenance::kBadArchive) << c.what;
        EXPECT_EQ(r.entry, "2024abiv.ISD") << c.what;
        EXPECT_EQ(Differences(before, Snapshot(data)), "") << c.what;
    }
    // The sound backup still restores; a log of a company year it holds no archive of is left out.
    std::vector<ZipItem> items;
    for (const auto &[name, bytes] : sound) items.push_back({name, bytes});
    items.push_back({"2019ZZ--.isx", "log"});
    MakeZip(dir.path() + "sound.zip", items);
    EXPECT_EQ(Restore(dir.path() + "sound.zip").code, 0);
    EXPECT_EQ(Records(data + "2024abiv").size(), 2u);
    EXPECT_EQ(Snapshot(data).count("2019ZZ--.isx"), 0u);
}

// Every name a backup may hold: the three files of each archive of the archive table in a data folder
// (the installation's, each company slot's, each of its listed years), and each company year's log and
// BK.DAT.
std::vector<std::string> EveryBackupName() {
    std::vector<std::string> bases, names;
    std::vector<std::string> years;
    for (int year = company::kFirstListedYear; year <= company::kLastListedYear; ++year) years.push_back(std::to_string(year));
    for (const core::ArchiveDef *def = core::ArchivesBegin(); def != core::ArchivesEnd(); ++def) {
        const std::string name(def->name);
        if (def->level == core::ArchiveLevel::Installation) bases.push_back(name);
        for (const auto &slot : company::SlotKeys()) {
            if (def->level == core::ArchiveLevel::Company) bases.push_back(slot + name);
            if (def->level == core::ArchiveLevel::CompanyYear)
                for (const auto &year : years) bases.push_back(year + slot + name);
        }
    }
    for (const auto &base : bases)
        for (const char *ext : {".ISD", ".ISF", ".ISM"}) names.push_back(base + ext);
    for (const auto &year : years)
        for (const auto &slot : company::SlotKeys()) {
            names.push_back(year + slot + "--.isx");
            names.push_back(year + slot + "BK.DAT");
        }
    return names;
}

// Writes a zip of the entries `names` by hand, straight to the file (a zip library takes minutes over a
// million entries): each database the archive whose entry `sample` (a zip of that one entry) holds, deflated
// as there, every other entry empty; zip64 end records, as a zip of more than 65535 entries has.
void WriteManyEntries(const std::string &path, const std::vector<std::string> &names, const std::string &sample) {
    const auto number = [](std::uint64_t n, int size) {
        std::string out;
        for (int i = 0; i < size; ++i, n >>= 8) out.push_back(static_cast<char>(n & 0xFF));
        return out;
    };
    const auto field = [&](std::size_t at, int size) {
        std::uint64_t n = 0;
        for (int i = size - 1; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(sample[at + static_cast<std::size_t>(i)]);
        return n;
    };
    const std::uint64_t crc = field(14, 4), packed = field(18, 4), size = field(22, 4);
    const std::string deflated = sample.substr(30 + field(26, 2) + field(28, 2), packed);
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::string central;
    std::uint64_t offset = 0;
    for (const auto &name : names) {
        const bool database = name.size() > 4 && name.compare(name.size() - 4, 4, ".ISD") == 0;
        const std::string data = database ? deflated : "";
        const std::string sizes = number(database ? crc : 0, 4) + number(data.size(), 4) + number(database ? size : 0, 4);
        const std::string common = number(20, 2) + number(0, 2) + number(database ? 8 : 0, 2) + number(0, 2) +
                                   number(0x21, 2) + sizes + number(name.size(), 2) + number(0, 2);
        const std::string local = "PK\x03\x04" + common + name + data;
        central += "PK\x01\x02" + number(0x0314, 2) + common + number(0, 2) + number(0, 2) + number(0, 2) +
                   number(0100644u << 16, 4) + number(offset, 4) + name;
        std::fwrite(local.data(), 1, local.size(), f);
        offset += local.size();
    }
    const std::uint64_t count = names.size();
    const std::string end = central + "PK\x06\x06" + number(44, 8) + number(45, 2) + number(45, 2) + number(0, 4) +
                            number(0, 4) + number(count, 8) + number(count, 8) + number(central.size(), 8) +
                            number(offset, 8) + "PK\x06\x07" + number(0, 4) + number(offset + central.size(), 8) +
                            number(1, 4) + "PK\x05\x06" + number(0, 4) + number(0xFFFF, 2) + number(0xFFFF, 2) +
                            number(central.size(), 4) + number(offset, 4) + number(0, 2);
    std::fwrite(end.data(), 1, end.size(), f);
    ASSERT_EQ(std::fclose(f), 0);
}

// The bound on entries is the most a backup can hold, every name of the program's archives in a data folder:
// a zip of one more entry, whole archives under names the program gives, is refused before its directory
// is read, and before anything is written.
TEST_F(RestoreTest, AZipOfMoreEntriesThanAnyBackupHoldsIsRefusedByItsCount) {
    std::vector<std::string> names = EveryBackupName();
    ASSERT_EQ(names.size(), maintenance::MostBackupEntries());
    names.push_back("tmpdataz.ISD");
    const std::string sample = dir.path() + "sample.zip";
    MakeZip(sample, {{"2024ABpr.ISD", ZipEntries(backup).at("2024abpr.ISD")}});
    // The writer's zip reads back as written.
    const std::string few = dir.path() + "few.zip";
    WriteManyEntries(few, {"2024ABpr.ISD", "2024ABpr.ISF"}, testsupport::ReadFile(sample));
    EXPECT_EQ(ZipEntries(few), (std::map<std::string, std::string>{
                                   {"2024ABpr.ISD", ZipEntries(sample).at("2024ABpr.ISD")}, {"2024ABpr.ISF", ""}}));
    const std::string zip = dir.path() + "most.zip";
    WriteManyEntries(zip, names, testsupport::ReadFile(sample));
    const auto before = Snapshot(data);
    const RestoreResult r = Restore(zip);
    EXPECT_EQ(r.code, maintenance::kTooLarge);
    EXPECT_EQ(r.entry, "");
    EXPECT_EQ(Differences(before, Snapshot(data)), "");
    ::unlink(zip.c_str());
}

// A zip of many entries that stand for nothing is refused as soon as it is read, before any is written.
TEST_F(RestoreTest, AZipOfTwentyThousandEmptyEntriesIsRefusedWithNothingWritten) {
    std::vector<ZipItem> items;
    for (int i = 0; i < 20000; ++i) items.push_back({"e" + std::to_string(i) + ".ISF", ""});
    MakeZip(dir.path() + "many.zip", items);
    const auto before = Snapshot(data);
    const RestoreResult r = Restore(dir.path() + "many.zip");
    EXPECT_EQ(r.code, maintenance::kNameNotAllowed);
    EXPECT_EQ(r.entry, "e0.ISF");
    EXPECT_EQ(Differences(before, Snapshot(data)), "");
}

// An entry that declares a small size and inflates far beyond it is stopped as it is written.
TEST_F(RestoreTest, AnEntryInflatingBeyondItsDeclaredSizeIsRefused) {
    const std::string zip = dir.path() + "bomb.zip";
    // A sound archive, as its header declares it, and zeros after it up to 10 MB.
    std::string archive = ZipEntries(backup).at("2024abpr.ISD");
    const std::uint32_t sound = static_cast<std::uint32_t>(archive.size());
    archive.resize(10 << 20, '\0');
    MakeZip(zip, {{"2024ABpr.ISD", archive}});
    // Declare the archive's own size in the central directory and in the local header (sizes are
    // little-endian fields).
    std::string bytes = testsupport::ReadFile(zip);
    const std::string big = {'\x00', '\x00', '\xa0', '\x00'};
    const std::string small = {static_cast<char>(sound & 0xFF), static_cast<char>(sound >> 8 & 0xFF),
                               static_cast<char>(sound >> 16 & 0xFF), static_cast<char>(sound >> 24)};
    const std::string original = bytes;
    for (std::size_t at = bytes.find(big); at != std::string::npos; at = bytes.find(big, at + 4))
        bytes.replace(at, 4, small);
    ASSERT_NE(bytes, original);
    WriteBytes(zip, bytes);
    const auto before = Snapshot(data);
    const RestoreResult r = Restore(zip);
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(r.entry, "2024ABpr.ISD");
    EXPECT_EQ(Differences(before, Snapshot(data)), "");
    RestoreLimits limits;
    limits.perEntry = 1 << 20;
    MakeZip(zip, {{"2024ABpr.ISD", std::string(10 << 20, '\0')}});
    EXPECT_EQ(Restore(zip, false, limits).code, 4);
    EXPECT_EQ(Differences(before, Snapshot(data)), "");
}

// A disk that fills while an entry is written (here: a limit on the size of the files this process
// writes) names the lack of room, never a backup that cannot be read, and changes nothing.
TEST_F(RestoreTest, ADiskThatFillsWhileAnEntryIsWrittenSaysSoAndChangesNothing) {
    const auto before = Snapshot(data);
    rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const RestoreResult r = Restore(backup);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_EQ(r.code, 4) << maintenance::RestoreFailureText(r);
    EXPECT_FALSE(r.entry.empty());
    EXPECT_EQ(Differences(before, Snapshot(data)), "");
}

// The names of ours in a folder.
std::vector<std::string> LeftBehind(const std::string &folder) {
    std::vector<std::string> out;
    for (const auto &[name, bytes] : Snapshot(folder))
        if (name.rfind(".pivra-", 0) == 0) out.push_back(name);
    return out;
}

// A copy of the folder `from` at `folder`, the program's data folder in a clean program state.
void FreshDataFolder(const std::string &from, const std::string &folder) {
    std::filesystem::copy(from, folder);
    core::ResetState();
    core::State().DataPath = folder;
}

// The folder's files that a restore and a start decide: without the safety copy of dataz and the error
// log of no company, which the restore's log line goes to.
std::map<std::string, std::string> Decided(std::map<std::string, std::string> files) {
    files.erase("--.isx");
    return WithoutSafetyCopy(files);
}

// The restore of an older backup into a folder that has moved on, with its n-th file operation (a rename,
// an unlink, a sync) failing, once or from then on, for every n; then the next start. The folder ends
// wholly as before or wholly as the backup, never mixed, nothing of the restore left; the user is told
// which: "Ripristino effettuato" only for a folder that stays restored, a failure that left it as before,
// or a swap that the start finished with what it did.
TEST_F(RestoreTest, AFileOperationFailingAtAnyPointLeavesTheFolderWhollyOldOrWhollyNewAndSaysWhich) {
    using FileOp = RestoreLimits::FileOp;
    AddLine();
    MakeArchive(data + "param", {});   // opened again after the restore
    const auto old = Decided(Snapshot(data));
    const std::string template_ = dir.path() + "template/";
    std::filesystem::copy(data, template_);
    std::map<FileOp, int> counted;
    std::map<std::string, std::string> restored;
    {
        RestoreLimits counting;
        counting.fileOp = [&](FileOp op) { return ++counted[op], true; };
        const std::string copy = dir.path() + "copy/";
        std::filesystem::copy(template_, copy);
        ASSERT_EQ(RestoreBackup(backup, copy, false, counting, {}).code, maintenance::kRestored);
        restored = Decided(Snapshot(copy));
        isam::VmxCloseAll();
    }
    ASSERT_NE(old, restored);
    ASSERT_GT(counted[FileOp::Rename], 10);
    ASSERT_GT(counted[FileOp::Unlink], 5);
    ASSERT_GT(counted[FileOp::Sync], 5);
    const int operations = counted[FileOp::Rename] + counted[FileOp::Unlink] + counted[FileOp::Sync];
    const std::string done = "Ripristino effettuato";
    const std::string asBefore = "Il ripristino non è stato effettuato 7\nErrore durante la sostituzione: gli archivi sono "
                                 "rimasti come prima";
    const std::string unfinished = "Il ripristino non è stato effettuato 13\nErrore durante la sostituzione: il ripristino "
                                   "sarà concluso al prossimo avvio del programma; chiudere il programma e avviarlo di "
                                   "nuovo";
    const std::string leftBehind = "Alcuni file provvisori del ripristino non sono stati rimossi: saranno rimossi al "
                                   "prossimo avvio del programma";
    const std::string completedAtStart = "Un ripristino interrotto è stato completato: gli archivi sono quelli del backup";
    const std::string rolledBackAtStart = "Un ripristino interrotto è stato annullato: gli archivi sono rimasti come prima";
    std::map<std::string, int> outcomes;
    for (const bool fromThenOn : {false, true}) {
        for (int failAt = 0; failAt < operations; ++failAt) {
            SCOPED_TRACE(std::string(fromThenOn ? "from then on, " : "once, ") + std::to_string(failAt));
            const std::string folder =
                dir.path() + "fail" + std::to_string(failAt) + (fromThenOn ? "on" : "once") + "/";
            FreshDataFolder(template_, folder);
            testsupport::ScriptedAnswerer messages;
            RestoreLimits limits;
            int seen = 0;
            limits.fileOp = [&](FileOp) {
                const int n = seen++;
                return fromThenOn ? n < failAt : n != failAt;
            };
            maintenance::RunRestore(backup, false, {}, limits);
            const auto toldByRestore = messages.texts();
            isam::VmxCloseAll();   // the program ends
            core::ResetState();
            messages.clear();
            maintenance::SettleLeftoversAtStart(folder);   // and starts again
            const auto toldAtStart = messages.texts();
            const auto after = Decided(Snapshot(folder));
            const bool whollyOld = after == old, whollyNew = after == restored;
            EXPECT_TRUE(whollyOld || whollyNew) << Differences(old, after);
            EXPECT_EQ(LeftBehind(folder), std::vector<std::string>{});
            EXPECT_TRUE(isam::VmxExists(folder + "2024abpr"));
            EXPECT_EQ(Records(folder + "2024abiv").size(), whollyOld ? 3u : 2u);
            ASSERT_FALSE(toldByRestore.empty());
            const std::string &first = toldByRestore[0];
            if (first == done) {
                EXPECT_TRUE(whollyNew);
                EXPECT_EQ(toldAtStart, std::vector<std::string>{});
                outcomes[toldByRestore.size() > 1 ? "done, files left behind" : "done"]++;
                if (toldByRestore.size() > 1) {
                    EXPECT_EQ(toldByRestore[1], leftBehind);
                }
            } else if (first == asBefore) {
                EXPECT_TRUE(whollyOld);
                // A note that stayed is settled by the start, which says so.
                if (!toldAtStart.empty()) {
                    EXPECT_EQ(toldAtStart, std::vector<std::string>{rolledBackAtStart});
                }
                outcomes["as before"]++;
            } else {
                EXPECT_EQ(first, unfinished);
                EXPECT_EQ(toldAtStart, std::vector<std::string>{whollyNew ? completedAtStart : rolledBackAtStart});
                outcomes[whollyNew ? "finished at the start" : "rolled back at the start"]++;
            }
            isam::VmxCloseAll();
            std::filesystem::remove_all(folder);
        }
    }
    // Every way out was met. A restore done in spite of a failing operation always leaves a file of its
    // own behind, and says so.
    EXPECT_EQ(outcomes["done"], 0);
    for (const char *outcome : {"done, files left behind", "as before", "finished at the start",
                                "rolled back at the start"})
        EXPECT_GT(outcomes[outcome], 0) << outcome;
}

// A swap whose rollback stopped waits for the first start that can hold its archives: a start that finds
// one open at another workstation keeps everything and says so; the next one finishes it and says how.
TEST_F(RestoreTest, AnUnfinishedSwapWaitsForItsArchivesAndEachStartSaysWhatStands) {
    using FileOp = RestoreLimits::FileOp;
    AddLine();
    const auto old = Decided(Snapshot(data));
    RestoreLimits limits;
    int renames = 0;
    // The note placed and the first step made, every file operation fails from then on.
    limits.fileOp = [&](FileOp op) { return (renames += op == FileOp::Rename) < 4; };
    const RestoreResult r = Restore(backup, false, limits);
    ASSERT_EQ(r.code, maintenance::kSwapUnfinished);
    EXPECT_EQ(maintenance::RestoreFailureText(r), "Errore durante la sostituzione: il ripristino sarà concluso al "
                                                  "prossimo avvio del programma; chiudere il programma e avviarlo di "
                                                  "nuovo");
    testsupport::ScriptedAnswerer messages;
    {
        HeldElsewhere held(data + "2024abiv");
        const auto midway = Snapshot(data);
        maintenance::SettleLeftoversAtStart(data);
        EXPECT_EQ(messages.messages(),
                  (std::vector<testsupport::Message>{{"Un ripristino interrotto non è stato ancora concluso: sarà "
                                                      "concluso al prossimo avvio del programma",
                                                      core::kStyleExclamation, "Attenzione"}}));
        EXPECT_EQ(Differences(midway, Snapshot(data)), "");
    }
    messages.clear();
    maintenance::SettleLeftoversAtStart(data);
    EXPECT_EQ(messages.messages(),
              (std::vector<testsupport::Message>{{"Un ripristino interrotto è stato annullato: gli archivi sono "
                                                  "rimasti come prima",
                                                  core::kStyleInformation, "Attenzione"}}));
    EXPECT_EQ(Differences(old, Decided(Snapshot(data))), "");
    messages.clear();
    maintenance::SettleLeftoversAtStart(data);
    EXPECT_TRUE(messages.messages().empty());
}

// The folder's files without the error logs, which a refusal is written to.
std::map<std::string, std::string> WithoutLogs(std::map<std::string, std::string> files) {
    std::erase_if(files, [](const auto &file) { return file.first.size() > 4 && file.first.ends_with(".isx"); });
    return files;
}

// Whether the name is the note of a restore's swap.
bool IsNote(const std::string &name) {
    return name.rfind(".pivra-restore-", 0) == 0 && name.size() > 5 && name.compare(name.size() - 5, 5, ".note") == 0;
}

// A restore whose swap stopped with its rollback (the renames failing from the n-th on, for every n that
// stops it) keeps its data folder closed, here and at every other workstation, until a start settles it:
// nothing is opened again after it, every open and creation of an archive there is refused with the
// message and writes nothing, and so is the company choice; the program's next start settles it and tells
// what the folder then holds, and the archives open again.
TEST_F(RestoreTest, ASwapThatStoppedKeepsTheFolderClosedUntilAStartSettlesIt) {
    using FileOp = RestoreLimits::FileOp;
    AddLine();
    MakeArchive(data + "param", {});
    const auto old = Decided(Snapshot(data));
    const std::string template_ = dir.path() + "template/";
    std::filesystem::copy(data, template_);
    const std::string closed = core::kRestoreUnsettledText;
    int stopped = 0;
    for (int failFrom = 0; failFrom < 200; ++failFrom) {
        SCOPED_TRACE(failFrom);
        const std::string folder = dir.path() + "stop" + std::to_string(failFrom) + "/";
        FreshDataFolder(template_, folder);
        auto &s = core::State();
        s.CompanyCode = "AB";
        s.AccountingYear = "2024";
        testsupport::ScriptedAnswerer messages;
        RestoreLimits limits;
        int renames = 0;
        limits.fileOp = [&](FileOp op) { return op != FileOp::Rename || renames++ < failFrom; };
        maintenance::RunRestore(backup, false, {}, limits);
        const bool anyRename = renames > failFrom;
        if (!core::RestoreUnsettled(folder)) {
            isam::VmxCloseAll();
            std::filesystem::remove_all(folder);
            if (!anyRename) break;   // past the last rename: the restore was done
            continue;
        }
        ++stopped;
        ASSERT_FALSE(messages.texts().empty());
        EXPECT_EQ(messages.texts()[0].rfind("Il ripristino non è stato effettuato 13\n", 0), 0u) << messages.texts()[0];
        // Nothing was opened again.
        EXPECT_EQ(s.hCompanies, 0);
        EXPECT_EQ(s.hProgressivi, 0);
        const auto midway = WithoutLogs(Snapshot(folder));
        // This workstation and another one (a child process, a program state of its own) open nothing.
        const auto refusesEverything = [&](testsupport::ScriptedAnswerer &told) {
            told.clear();
            int refused = 0;
            for (const char *name : {"dataz", "civa", "param", "2024ABiv", "2024ABpr", "ABba", "2024ACiv"}) {
                std::int32_t h = 7;
                refused += core::ArchiveOpen(folder + name, h) == core::kRestoreUnsettled && h == 0;
                core::CheckArchiveStatus(core::kOpOpen, "pr", 1302);
            }
            refused += core::ArchiveCreate(folder + "2024ABra", *core::FindArchive("ra")) == core::kRestoreUnsettled;
            refused += !company::ChooseCompanyYear("Alfa", "2024");
            const bool saidSo = told.texts() == std::vector<std::string>(8, closed);
            return refused == 9 && saidSo;
        };
        EXPECT_TRUE(refusesEverything(messages)) << ::testing::PrintToString(messages.texts());
        std::fflush(nullptr);
        const pid_t other = ::fork();
        if (other == 0) {
            core::ResetState();
            core::State().DataPath = folder;
            ::_exit(refusesEverything(messages) ? 0 : 1);
        }
        int status = 0;
        ::waitpid(other, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "at another workstation";
        EXPECT_EQ(Differences(midway, WithoutLogs(Snapshot(folder))), "");
        // The next start settles it, and says what the folder holds.
        isam::VmxCloseAll();
        core::ResetState();
        messages.clear();
        maintenance::SettleLeftoversAtStart(folder);
        const auto after = Decided(Snapshot(folder));
        EXPECT_TRUE(after == old || Records(folder + "2024abiv").size() == 2u) << Differences(old, after);
        EXPECT_EQ(messages.texts(), std::vector<std::string>{after == old ? "Un ripristino interrotto è stato annullato: "
                                                                            "gli archivi sono rimasti come prima"
                                                                          : "Un ripristino interrotto è stato completato: "
                                                                            "gli archivi sono quelli del backup"});
        EXPECT_EQ(LeftBehind(folder), std::vector<std::string>{});
        std::int32_t h = 0;
        EXPECT_EQ(core::ArchiveOpen(folder + "2024abiv", h), 0);
        core::ArchiveClose(h);
        isam::VmxCloseAll();
        std::filesystem::remove_all(folder);
    }
    EXPECT_GT(stopped, 5);
}

// A restore done, whose note's removal a crash took back while removals of the files its swap moved aside
// outlasted it (the disk may keep any of them, in any order): the start finds the note again beside any
// subset of those files and leaves the folder wholly the backup's, saying so.
TEST_F(RestoreTest, ANoteBroughtBackBesideAnySubsetOfItsAsidesIsCompletedAndSaysSo) {
    AddLine();
    const std::string folder = dir.path() + "work/";
    std::filesystem::copy(data, folder);
    std::map<std::string, std::string> notes, swapped;
    RestoreLimits limits;
    limits.fileOp = [&](RestoreLimits::FileOp) {
        for (const auto &[name, bytes] : Snapshot(folder))
            if (IsNote(name)) notes[name] = bytes;
        return true;
    };
    limits.afterSwap = [&] { swapped = Snapshot(folder); };
    ASSERT_EQ(RestoreBackup(backup, folder, false, limits, {}).code, maintenance::kRestored);
    const auto restored = Decided(Snapshot(folder));
    isam::VmxCloseAll();
    ASSERT_EQ(notes.size(), 1u);
    std::vector<std::string> asides;
    for (const auto &[name, bytes] : swapped)
        if (name.rfind(".pivra-aside-", 0) == 0) asides.push_back(name);
    ASSERT_GE(asides.size(), 6u);
    ASSERT_LE(asides.size(), 12u);
    for (unsigned gone = 0; gone < (1u << asides.size()); ++gone) {
        SCOPED_TRACE(gone);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        for (const auto &[name, bytes] : swapped) WriteBytes(folder + name, bytes);
        WriteBytes(folder + notes.begin()->first, notes.begin()->second);
        for (std::size_t i = 0; i < asides.size(); ++i)
            if (gone & (1u << i)) std::filesystem::remove(folder + asides[i]);
        testsupport::ScriptedAnswerer messages;
        maintenance::SettleLeftoversAtStart(folder);
        EXPECT_EQ(Differences(restored, Decided(Snapshot(folder))), "");
        EXPECT_EQ(messages.texts(), std::vector<std::string>{"Un ripristino interrotto è stato completato: gli archivi "
                                                             "sono quelli del backup"});
        EXPECT_EQ(LeftBehind(folder), std::vector<std::string>{});
        isam::VmxCloseAll();
    }
}

// Every file a restore leaves behind, whatever removal or sync of it failed, is told with the warning,
// and only then: a restore done or one that failed before its swap; a swap left to the next start keeps
// its files by design and says so.
TEST_F(RestoreTest, EveryFileARestoreLeavesBehindIsToldWithTheWarning) {
    using FileOp = RestoreLimits::FileOp;
    AddLine();
    const std::string template_ = dir.path() + "template/";
    std::filesystem::copy(data, template_);
    const std::string warning = "Alcuni file provvisori del ripristino non sono stati rimossi: saranno rimossi al "
                                "prossimo avvio del programma";
    int warned = 0;
    for (const FileOp failing : {FileOp::Unlink, FileOp::Sync}) {
        for (int n = 0;; ++n) {
            SCOPED_TRACE(std::to_string(static_cast<int>(failing)) + " " + std::to_string(n));
            const std::string folder = dir.path() + "left" + std::to_string(n) + "/";
            FreshDataFolder(template_, folder);
            testsupport::ScriptedAnswerer messages;
            RestoreLimits limits;
            int seen = 0;
            limits.fileOp = [&](FileOp op) { return op != failing || seen++ != n; };
            maintenance::RunRestore(backup, false, {}, limits);
            isam::VmxCloseAll();
            const auto texts = messages.texts();
            const bool told = std::find(texts.begin(), texts.end(), warning) != texts.end();
            warned += told;
            if (!core::RestoreUnsettled(folder)) {
                EXPECT_EQ(told, !LeftBehind(folder).empty()) << ::testing::PrintToString(LeftBehind(folder));
            }
            maintenance::SettleLeftoversAtStart(folder);
            EXPECT_EQ(LeftBehind(folder), std::vector<std::string>{});
            isam::VmxCloseAll();
            std::filesystem::remove_all(folder);
            if (seen <= n) break;   // no such operation failed: every one was met
        }
    }
    EXPECT_GT(warned, 3);
}

// A folder's files by their names in lower case.
std::map<std::string, std::string> ByLowerCaseName(const std::map<std::string, std::string> &files) {
    std::map<std::string, std::string> out;
    for (const auto &[name, bytes] : files) {
        std::string lower = name;
        for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        out[lower] = bytes;
    }
    return out;
}

// Whole-folder backups as the two releases before this one wrote them: flat, every file of the data folder
// named *.IS? but the safety copy tmpdataz: every archive of the table with its lock file and description,
// the company year's error log and the error log of no company "--.isx" (a damaged VAT code table at a
// start writes it), the chart's working archive that a rebuild cut short left, and the log of a year
// deleted since. The earlier of them wrote its archives without their next place in meta. Each restores
// into the folder it came from (moved on since) and into a new installation, with the companies archive
// and without: every file it puts back is equal to its entry, and every archive then takes a posting
// with the counters archive.
TEST_F(RestoreTest, WholeFolderBackupsOfTheEarlierReleasesRestoreEveryFileEqualAndTakePostings) {
    AddLine();
    struct Release {
        const char *what;
        bool withoutNextPlace;
    };
    const Release releases[] = {{"the release before the last", true}, {"the last release", false}};
    for (const Release &release : releases) {
        SCOPED_TRACE(release.what);
        // The data folder of that release, "2024" of "AB", every subsystem used.
        const std::string old = dir.path() + "release" + (release.withoutNextPlace ? "1" : "2") + "/";
        std::filesystem::create_directories(old);
        for (const core::ArchiveDef *def = core::ArchivesBegin(); def != core::ArchivesEnd(); ++def) {
            const std::string prefix = def->level == core::ArchiveLevel::Installation ? ""
                                       : def->level == core::ArchiveLevel::Company    ? "AB"
                                                                                     : "2024AB";
            const std::string base = old + prefix + std::string(def->name);
            MakeArchive(base, {{"1", "uno"}});
            if (release.withoutNextPlace) testsupport::RunOnArchiveFile(base, "DELETE FROM meta WHERE name = 'next_seq'");
        }
        MakeArchive(old + "tmpdataz", {{"AB", "Alfa"}});
        MakeArchive(old + "2024ABpcrb", {{"1", "copia"}});
        isam::VmxCloseAll();
        WriteBytes(old + "--.isx", "---------------\r\n08:12:40 12/12/2026\r\nErrore:  105 Operazione: apertura file "
                                   "Archivio: codici iva Posizione:  112\r\n---------------\r\n");
        WriteBytes(old + "2024AB--.isx", "---------------\r\n17:02:11 12/12/2026\r\nEffettuato backup Società "
                                         "Alfa\r\n---------------\r\n");
        WriteBytes(old + "2019AB--.isx", "---------------\r\n");
        WriteBytes(old + "2024ABBK.DAT", "12/12/2026\r\n");   // not matched by *.IS?
        std::vector<ZipItem> items;
        for (const auto &[name, bytes] : Snapshot(old)) {
            const std::string ext = name.substr(name.find('.') + 1);
            if (ext.size() == 3 && (ext.compare(0, 2, "IS") == 0 || ext.compare(0, 2, "is") == 0) &&
                name.rfind("tmpdataz.", 0) != 0)
                items.push_back({name, bytes});
        }
        const std::string zip = dir.path() + "release.zip";
        MakeZip(zip, items);
        for (const bool newInstallation : {false, true}) {
            for (const bool withDataz : {false, true}) {
                SCOPED_TRACE(std::string(newInstallation ? "a new installation" : "the same folder") +
                             (withDataz ? ", with dataz" : ", without dataz"));
                const std::string folder = dir.path() + "into/";
                std::filesystem::remove_all(folder);
                if (newInstallation) std::filesystem::create_directories(folder);
                else std::filesystem::copy(data, folder);
                const auto before = ByLowerCaseName(Snapshot(folder));
                const RestoreResult r = RestoreBackup(zip, folder, withDataz, {}, {});
                ASSERT_EQ(r.code, maintenance::kRestored) << maintenance::RestoreFailureText(r);
                const auto after = ByLowerCaseName(Snapshot(folder));
                std::vector<std::string> archives;
                for (const auto &item : items) {
                    const std::string lower = ByLowerCaseName({{item.name, ""}}).begin()->first;
                    const std::string stem = lower.substr(0, lower.find('.'));
                    if (stem == "2024abpcrb" || stem == "2019ab--" || (stem == "dataz" && !withDataz)) {
                        // Left out: what stood under the name stays.
                        EXPECT_EQ(after.count(lower), before.count(lower)) << item.name;
                        if (before.count(lower) && after.count(lower)) {
                            EXPECT_TRUE(after.at(lower) == before.at(lower)) << item.name << " put back";
                        }
                        continue;
                    }
                    EXPECT_EQ(after.count(lower), 1u) << item.name;
                    if (after.count(lower)) {
                        EXPECT_TRUE(after.at(lower) == item.bytes) << item.name << " differs";
                    }
                    if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".isd") == 0) archives.push_back(stem);
                }
                // Every archive put back takes a posting with the counters archive.
                std::int32_t counters = 0;
                ASSERT_EQ(isam::VmxOpen(folder + "2024abpr", 0, 0, counters), 0);
                for (std::size_t k = 0; k < archives.size(); ++k) {
                    const std::string &stem = archives[k];
                    if (stem == "2024abpr") continue;
                    std::int32_t h = 0;
                    ASSERT_EQ(isam::VmxOpen(folder + stem, 0, 0, h), 0) << stem;
                    ASSERT_EQ(isam::VmxBeginPosting(), 0);
                    EXPECT_EQ(isam::VmxPut(h, "2", TextRecord(h, "nuovo"), isam::kPutWrite), 0) << stem;
                    EXPECT_EQ(isam::VmxPut(counters, "n" + std::to_string(k), TextRecord(counters, "7"), isam::kPutWrite), 0)
                        << stem;
                    EXPECT_EQ(isam::VmxEndPosting(true), 0) << stem;
                    EXPECT_EQ(isam::VmxClose(h), 0);
                    EXPECT_EQ(Records(folder + stem).count("2"), 1u) << stem;
                }
                EXPECT_EQ(isam::VmxClose(counters), 0);
                EXPECT_EQ(Records(folder + "2024abpr").size(), archives.size());
                isam::VmxCloseAll();
            }
        }
    }
}

// A restore that cannot make the safety copy of the companies archive says why, and changes nothing:
// its copy is open at another workstation, or the disk has no room for it (here: a limit on the size of
// the files this process writes, which the backup's entries pass and the companies archive does not).
TEST_F(RestoreTest, ASafetyCopyThatCannotBeMadeNamesItsCause) {
    ASSERT_EQ(Restore(backup).code, 0);   // leaves tmpdataz
    AddLine();
    {
        HeldElsewhere held(data + "tmpdataz");
        const auto before = Snapshot(data);
        const RestoreResult r = Restore(backup);
        EXPECT_EQ(r.code, maintenance::kSwapInUse);
        EXPECT_EQ(maintenance::RestoreFailureText(r),
                  "Errore durante la sostituzione: l'archivio tmpdataz è in uso da un'altra postazione; gli archivi "
                  "sono rimasti come prima");
        EXPECT_EQ(Differences(before, Snapshot(data)), "");
    }
    std::int32_t h = 0;
    ASSERT_EQ(isam::VmxOpen(data + "dataz", 0, 0, h), 0);
    for (int i = 10; i < 100; ++i)   // keys of two characters, with long texts
        ASSERT_EQ(isam::VmxPut(h, std::to_string(i), TextRecord(h, std::string(5000, 'a')), isam::kPutWrite), 0);
    ASSERT_EQ(isam::VmxClose(h), 0);
    isam::VmxCloseAll();
    std::uint64_t largestEntry = 0;
    for (const auto &[name, bytes] : ZipEntries(backup)) largestEntry = std::max<std::uint64_t>(largestEntry, bytes.size());
    ASSERT_GT(std::filesystem::file_size(data + "dataz.ISD"), 2 * largestEntry);
    const auto before = WithoutSafetyCopy(Snapshot(data));
    rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 2 * largestEntry;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const RestoreResult r = Restore(backup);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_EQ(r.code, maintenance::kSwapNoRoom);
    EXPECT_EQ(maintenance::RestoreFailureText(r),
              "Errore durante la sostituzione: spazio su disco insufficiente; gli archivi sono rimasti come prima");
    EXPECT_EQ(Differences(before, WithoutSafetyCopy(Snapshot(data))), "");
    EXPECT_EQ(Records(data + "2024abiv").size(), 3u);
}

TEST_F(RestoreTest, AnArchiveOpenInAnotherProcessRefusesTheRestore) {
    HeldElsewhere held(data + "2024abiv");
    const auto before = Snapshot(data);
    EXPECT_EQ(Restore(backup).code, 6);
    EXPECT_EQ(Differences(before, Snapshot(data)), "");
    held.Release();
    EXPECT_EQ(Restore(backup).code, 0);
}

// The moments a restore can be cut short at: each entry unpacked, each rename of the swap, the end of the
// swap, the end. `at` is called at each, with its number and its kind, and how many of that kind came before.
enum class Moment { Unpacked, Rename, Swapped, Done };
struct Moments {
    RestoreLimits limits;
    maintenance::Progress progress;
    explicit Moments(std::function<void(int n, Moment kind, int ofKind)> at) {
        auto seen = std::make_shared<std::map<Moment, int>>();
        auto next = [seen, at](Moment kind) {
            int n = 0;
            for (const auto &[k, count] : *seen) n += count;
            at(n, kind, (*seen)[kind]++);
        };
        limits.fileOp = [next](RestoreLimits::FileOp op) {
            if (op == RestoreLimits::FileOp::Rename) next(Moment::Rename);
            return true;
        };
        limits.afterSwap = [next] { next(Moment::Swapped); };
        progress = [next](int percent) {
            next(percent == 100 ? Moment::Done : Moment::Unpacked);
            return true;
        };
    }
};

// A process killed in any phase of a restore: the next start settles it (rolled back, or complete once its
// swap was), every archive opens whole, and nothing of the restore stays in the data folder.
TEST_F(RestoreTest, ARestoreKilledInAnyPhaseIsSettledAndLeavesNothingAtTheNextStart) {
    AddLine();
    const auto before = WithoutSafetyCopy(Snapshot(data));
    // The first and the last moment of each kind, and a rename in the middle of the swap.
    std::map<Moment, std::vector<int>> ofKind;
    std::map<std::string, std::string> restored;
    {
        const std::string copy = dir.path() + "whole/";
        std::filesystem::copy(data, copy);
        const Moments counting([&](int n, Moment kind, int) { ofKind[kind].push_back(n); });
        ASSERT_EQ(RestoreBackup(backup, copy, false, counting.limits, counting.progress).code, 0);
        restored = WithoutSafetyCopy(Snapshot(copy));
        isam::VmxCloseAll();
    }
    ASSERT_EQ(ofKind.size(), 4u);
    ASSERT_GT(ofKind[Moment::Rename].size(), 5u);
    ASSERT_NE(before, restored);
    std::set<int> kills;
    for (const auto &[kind, moments] : ofKind) kills.insert({moments.front(), moments.back()});
    kills.insert(ofKind[Moment::Rename][ofKind[Moment::Rename].size() / 2]);
    int rolledBack = 0, completed = 0;
    for (int killAt : kills) {
        SCOPED_TRACE(killAt);
        const std::string folder = dir.path() + "kill" + std::to_string(killAt) + "/";
        std::filesystem::copy(data, folder);
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const Moments killing([&](int n, Moment, int) {
                if (n == killAt) ::_exit(9);
            });
            RestoreBackup(backup, folder, false, killing.limits, killing.progress);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9);
        EXPECT_FALSE(LeftBehind(folder).empty());
        maintenance::RecoverInterruptedRestore(folder);
        EXPECT_EQ(LeftBehind(folder), std::vector<std::string>{});
        const auto after = WithoutSafetyCopy(Snapshot(folder));
        if (after == before) ++rolledBack;
        else if (after == restored) ++completed;
        else ADD_FAILURE() << "neither as before nor restored:" << Differences(before, after);
        for (const auto &[name, bytes] : after) {
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ISD") == 0) {
                EXPECT_EQ(isam::VmxCheckFile(folder + name), 0) << name;
            }
        }
        EXPECT_EQ(Records(folder + "2024abiv").size(), after == before ? 3u : 2u);
        isam::VmxCloseAll();
    }
    EXPECT_GT(rolledBack, 0);
    EXPECT_GT(completed, 0);
}

// Another workstation starting while a restore runs, at any stage of it, leaves that restore alone, and
// it lands whole with nothing of its own left behind.
TEST_F(RestoreTest, AStartDuringARestoreUnderWayElsewhereLeavesItAlone) {
    const auto restored = Records(data + "2024abiv");
    AddLine();
    // Paused while unpacking, in the middle of the swap, and once the swap is done.
    for (const auto &[pauseAt, ofKind] : std::vector<std::pair<Moment, int>>{
             {Moment::Unpacked, 2}, {Moment::Rename, 5}, {Moment::Swapped, 0}}) {
        SCOPED_TRACE(static_cast<int>(pauseAt));
        int paused[2], resume[2];
        ASSERT_EQ(::pipe(paused), 0);
        ASSERT_EQ(::pipe(resume), 0);
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const Moments pausing([&](int, Moment kind, int count) {
                if (kind != pauseAt || count != ofKind) return;
                char c;
                (void)!::write(paused[1], "p", 1);
                (void)!::read(resume[0], &c, 1);
            });
            ::_exit(RestoreBackup(backup, data, false, pausing.limits, pausing.progress).code);
        }
        char c;
        ASSERT_EQ(::read(paused[0], &c, 1), 1);
        const auto midway = Snapshot(data);
        EXPECT_FALSE(LeftBehind(data).empty());
        maintenance::RecoverInterruptedRestore(data);
        EXPECT_EQ(Differences(midway, Snapshot(data)), "");
        (void)!::write(resume[1], "r", 1);
        int status = 0;
        ::waitpid(child, &status, 0);
        for (int fd : {paused[0], paused[1], resume[0], resume[1]}) ::close(fd);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(Records(data + "2024abiv"), restored);
        EXPECT_EQ(LeftBehind(data), std::vector<std::string>{});
        isam::VmxCloseAll();
        AddLine();
    }
}

// The database `bytes` written again with its text in UTF-16le: the same schema and rows, through scratch
// files at `scratch`.
std::string Utf16(const std::string &bytes, const std::string &scratch) {
    WriteBytes(scratch + ".ISD", bytes);
    const std::string utf16 = scratch + "16.ISD";
    std::filesystem::remove(utf16);
    sqlite3 *from = nullptr, *to = nullptr;
    EXPECT_EQ(sqlite3_open_v2((scratch + ".ISD").c_str(), &from, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_open(utf16.c_str(), &to), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(to, "PRAGMA encoding = 'UTF-16le'", nullptr, nullptr, nullptr), SQLITE_OK);
    auto text = [](sqlite3_stmt *st, int column) { return std::string(reinterpret_cast<const char *>(sqlite3_column_text(st, column))); };
    sqlite3_stmt *st = nullptr;
    std::vector<std::string> tables;
    EXPECT_EQ(sqlite3_prepare_v2(from, "SELECT type, name, sql FROM sqlite_schema WHERE sql IS NOT NULL ORDER BY rowid", -1,
                                 &st, nullptr),
              SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW) {
        EXPECT_EQ(sqlite3_exec(to, text(st, 2).c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        if (text(st, 0) == "table") tables.push_back(text(st, 1));
    }
    sqlite3_finalize(st);
    for (const auto &table : tables) {
        EXPECT_EQ(sqlite3_prepare_v2(from, ("SELECT * FROM " + table).c_str(), -1, &st, nullptr), SQLITE_OK);
        std::string insert = "INSERT INTO " + table + " VALUES(";
        for (int i = 0; i < sqlite3_column_count(st); ++i) insert += i ? ",?" : "?";
        sqlite3_stmt *put = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(to, (insert + ")").c_str(), -1, &put, nullptr), SQLITE_OK);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(st); ++i) sqlite3_bind_value(put, i + 1, sqlite3_column_value(st, i));
            EXPECT_EQ(sqlite3_step(put), SQLITE_DONE);
            sqlite3_reset(put);
        }
        sqlite3_finalize(put);
        sqlite3_finalize(st);
    }
    sqlite3_close(from);
    sqlite3_close(to);
    const std::string out = testsupport::ReadFile(utf16);
    EXPECT_EQ(out.substr(56, 4), std::string("\0\0\0\x02", 4));
    return out;
}

// An archive the library could read but not write, one longer than its header declares, or one holding a
// number no amount can hold would break the books once restored: each is refused as an archive that is not
// valid, and the data folder stays as it was, byte for byte.
TEST_F(RestoreTest, AnArchiveTheLibraryCannotWriteOrBeyondItsDeclaredSizeOrAmountsIsRefused) {
    const std::map<std::string, std::string> sound = ZipEntries(backup);
    const std::string scratch = dir.path() + "scratch";
    // The entry's database as `sql` leaves it.
    auto sql = [&](const std::string &statements) {
        return [&, statements](const std::string &bytes) {
            WriteBytes(scratch + ".ISD", bytes);
            testsupport::RunOnArchiveFile(scratch, statements);
            return testsupport::ReadFile(scratch + ".ISD");
        };
    };
    auto writeVersion = [](unsigned char version) {
        return [version](std::string bytes) {
            bytes[18] = static_cast<char>(version);
            return bytes;
        };
    };
    struct Case {
        const char *what;
        std::string entry;
        std::function<std::string(const std::string &)> change;
    };
    const std::vector<Case> cases = {
        {"write version 3", "2024abiv.ISD", writeVersion(3)},
        {"write version 127", "2024abiv.ISD", writeVersion(127)},
        {"a sound archive followed by zeros", "2024abpr.ISD",
         [](const std::string &bytes) { return bytes + std::string(4 << 20, '\0'); }},
        {"a VAT amount of 1e300", "2024abiv.ISD", sql("UPDATE records SET f8 = 1e300 WHERE pk = '1'")},
        {"a VAT amount of infinity", "2024abiv.ISD", sql("UPDATE records SET f8 = -9e999 WHERE pk = '1'")},
        {"a quota of 1e300", "abba.ISD", sql("UPDATE records SET f18 = '[1e300' || substr(f18, 3)")},
        {"a quota of NaN", "abba.ISD", sql("UPDATE records SET f18 = '[nan' || substr(f18, 3)")},
        {"text in UTF-16", "2024abiv.ISD", [&](const std::string &bytes) { return Utf16(bytes, scratch); }},
    };
    ASSERT_EQ(Records(data + "abba").size(), 1u);
    const auto before = Snapshot(data);
    for (const auto &c : cases) {
        std::vector<ZipItem> items;
        for (const auto &[name, bytes] : sound) items.push_back({name, name == c.entry ? c.change(bytes) : bytes});
        const std::string zip = dir.path() + "unwritable.zip";
        MakeZip(zip, items);
        const RestoreResult r = Restore(zip, true);
        EXPECT_EQ(r.code, maintenance::kBadArchive) << c.what;
        EXPECT_EQ(r.entry, c.entry) << c.what;
        EXPECT_EQ(Differences(before, Snapshot(data)), "") << c.what;
    }
}

// Every form of archive the library reads and writes comes back from a backup the program made, and takes
// writes: one written before its next place in the order of writing was kept in its meta table too.
TEST_F(RestoreTest, ABackupOfEveryFormTheLibraryWritesRestoresAndTakesWrites) {
    struct Form {
        const char *what;
        std::function<void()> make;
    };
    const std::vector<Form> forms = {
        {"as written now", [] {}},
        {"without its next place in meta",
         [&] { testsupport::RunOnArchiveFile(data + "2024abpr", "DELETE FROM meta WHERE name = 'next_seq'"); }},
    };
    for (const auto &form : forms) {
        SCOPED_TRACE(form.what);
        form.make();
        const std::string zip = dir.path() + "forms.zip";
        ASSERT_TRUE(maintenance::WriteBackup(zip, data, maintenance::CompanyYearBackupFiles(data, "2024", "AB"), true, {}));
        isam::VmxCloseAll();
        const auto saved = Records(data + "2024abpr");
        AddLine();
        const RestoreResult r = Restore(zip);
        ASSERT_EQ(r.code, maintenance::kRestored) << maintenance::RestoreFailureText(r);
        EXPECT_EQ(Records(data + "2024abiv").size(), 2u);
        EXPECT_EQ(Records(data + "2024abpr"), saved);
        std::int32_t h = 0;
        ASSERT_EQ(isam::VmxOpen(data + "2024abpr", 0, 0, h), 0);
        EXPECT_EQ(isam::VmxPut(h, "conto", TextRecord(h, "nuovo"), isam::kPutWrite), 0);
        EXPECT_EQ(isam::VmxClose(h), 0);
        isam::VmxCloseAll();
        EXPECT_EQ(Records(data + "2024abpr").at("conto"), "nuovo");
        const core::ArchiveDef &pr = *core::FindArchive("pr");
        EXPECT_EQ(isam::VmxCheckLayout(data + "2024abpr", pr.keyLength, std::string(pr.fieldSpec)), 0);
    }
}

}  // namespace
}  // namespace maintenancetest
