// The check of an archive taken in from elsewhere: a header this library can write under, a file of the
// size its header declares, every form of archive the library reads and writes, and numbers an amount
// can hold.
#include "archive_fixture.h"

namespace isam_test {
namespace {

using isam::kNotAnArchive;
using isam::kOk;

class IntakeTest : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        if (HasFatalFailure()) return;
        Create("sound", 4, "x8$,#,A3#");
        std::int32_t h = Open("sound");
        for (int i = 1; i <= 40; ++i)
            ASSERT_EQ(isam::VmxPut(h, std::to_string(i), Record{Text(std::string(200, 'a')), Num(i * 1.5),
                                                             FieldValue(std::vector<double>{1, 2, 3})}, 0),
                      kOk);
        ASSERT_EQ(Close(h), kOk);
        sound = ReadFile(Isd("sound"));
    }
    // The check of the bytes as an archive's database file.
    int Check(const std::string &bytes) {
        WriteFile(Isd("taken"), bytes);
        return isam::VmxCheckFile(Isd("taken"));
    }
    static std::string WithByte(std::string bytes, std::size_t at, unsigned char value) {
        bytes[at] = static_cast<char>(value);
        return bytes;
    }
    std::string sound;
};

TEST_F(IntakeTest, TheHeaderDeclaresTheSizeOfAnArchiveTheLibraryCanWriteOnly) {
    std::uint64_t size = 0;
    ASSERT_EQ(isam::VmxDeclaredSize(sound.substr(0, 100), size), kOk);
    EXPECT_EQ(size, sound.size());
    EXPECT_GT(size, 4096u);
    // Versions 2 (the write-ahead form) still write; a page size field of 1 means 65536.
    EXPECT_EQ(isam::VmxDeclaredSize(WithByte(WithByte(sound.substr(0, 100), 18, 2), 19, 2), size), kOk);
    std::string big = sound.substr(0, 100);
    big[16] = 0;
    big[17] = 1;
    ASSERT_EQ(isam::VmxDeclaredSize(big, size), kOk);
    EXPECT_EQ(size % 65536, 0u);

    const std::string header = sound.substr(0, 100);
    struct Case {
        const char *what;
        std::string header;
    };
    const std::vector<Case> cases = {
        {"write version 3", WithByte(header, 18, 3)},
        {"write version 127", WithByte(header, 18, 127)},
        {"write version 0", WithByte(header, 18, 0)},
        {"read version 3", WithByte(header, 19, 3)},
        {"bytes reserved on each page", WithByte(header, 20, 8)},
        {"another payload fraction", WithByte(header, 21, 65)},
        {"another leaf fraction", WithByte(header, 23, 31)},
        {"a page size of no power of two", WithByte(WithByte(header, 16, 0x03), 17, 0xE8)},
        {"a page size of 256", WithByte(WithByte(header, 16, 0x01), 17, 0x00)},
        {"a page count the header does not vouch for", WithByte(header, 95, static_cast<unsigned char>(header[95] + 1))},
        {"no page count", WithByte(WithByte(WithByte(WithByte(header, 28, 0), 29, 0), 30, 0), 31, 0)},
        {"an expansion byte set", WithByte(header, 80, 1)},
        {"text in UTF-16le", WithByte(header, 59, 2)},
        {"text in UTF-16be", WithByte(header, 59, 3)},
        {"no text encoding", WithByte(header, 59, 0)},
        {"an encoding number past a byte", WithByte(header, 58, 1)},
        {"another mark", WithByte(header, 0, 's')},
        {"a header cut short", header.substr(0, 99)},
    };
    for (const auto &c : cases) EXPECT_EQ(isam::VmxDeclaredSize(c.header, size), kNotAnArchive) << c.what;
}

// A work's mark is carried by each new archive it places, made or copied (never the mark of the copy's
// source), through writes and a rebuild, and the archive is as sound as any; an archive placed by no such
// work, also one put later at a marked archive's name, carries none.
TEST_F(IntakeTest, AWorksMarkIsCarriedByEveryArchiveItPlacesAndByNoOtherFileAtThatName) {
    const std::uint64_t first = 0x0123456789abcdefULL, second = 0xfedcba9876543210ULL;
    {
        const isam::PlacingMark mark(first);
        Create("made", 4, "x8$");
        {
            const isam::PlacingMark inner(second);
            ASSERT_EQ(isam::VmxCopy(Path("made"), Path("Copied")), kOk);
        }
        ASSERT_EQ(isam::VmxCopy(Path("sound"), Path("again")), kOk);
    }
    Create("unmarked", 4, "x8$");
    const std::int32_t h = Open("made");
    ASSERT_EQ(isam::VmxPut(h, "1", Record{Text("scritto")}, 0), kOk);
    ASSERT_EQ(Close(h), kOk);
    ASSERT_EQ(isam::VmxRebuild(Path("made")), kOk);
    const struct {
        const char *name;
        std::uint64_t mark;
    } cases[] = {{"made", first}, {"COPIED", second}, {"again", first}, {"unmarked", 0}, {"sound", 0}};
    for (const auto &c : cases) {
        std::uint64_t mark = 1;
        ASSERT_TRUE(isam::VmxMark(Path(c.name), mark)) << c.name;
        EXPECT_EQ(mark, c.mark) << c.name;
        EXPECT_EQ(isam::VmxCheckLayout(Path(c.name), 0, ""), kOk) << c.name;
    }
    EXPECT_EQ(ReadFile(Isd("again")).substr(100), sound.substr(100));
    ASSERT_EQ(isam::VmxCopy(Path("sound"), Path("made")), kOk);
    std::uint64_t mark = 1;
    ASSERT_TRUE(isam::VmxMark(Path("made"), mark));
    EXPECT_EQ(mark, 0u);
    EXPECT_FALSE(isam::VmxMark(Path("none"), mark));
}

// A file the library could only read, or one longer or shorter than its header says, is no archive of
// ours: every later write would fail, or what lies past the declared pages would be taken in unseen.
TEST_F(IntakeTest, AFileTheLibraryCannotWriteOrOfAnotherSizeThanDeclaredIsRefused) {
    EXPECT_EQ(Check(sound), kOk);
    // The write-ahead form, which the library reads and writes (turning it back to its own).
    EXPECT_EQ(Check(WithByte(WithByte(sound, 18, 2), 19, 2)), kOk);
    EXPECT_EQ(Check(WithByte(sound, 18, 3)), kNotAnArchive);
    EXPECT_EQ(Check(WithByte(sound, 18, 127)), kNotAnArchive);
    EXPECT_EQ(Check(sound + std::string(3 << 20, '\0')), kNotAnArchive);
    EXPECT_EQ(Check(sound + std::string(4096, '\0')), kNotAnArchive);
    EXPECT_EQ(Check(sound.substr(0, sound.size() - 4096)), kNotAnArchive);
    EXPECT_EQ(Check(sound), kOk);
}

// An archive written before its next place in the order of writing was kept in meta is read and
// written by the library: it is sound, and its first write takes the place after its last record.
TEST_F(IntakeTest, AnArchiveWithoutItsNextPlaceInMetaIsSoundAndWritable) {
    std::int32_t h = Open("sound");
    ASSERT_EQ(isam::VmxDelete(h, "40"), kOk);
    ASSERT_EQ(Close(h), kOk);
    Sql(Isd("sound"), "DELETE FROM meta WHERE name = 'next_seq'");
    EXPECT_EQ(isam::VmxCheckFile(Isd("sound")), kOk);
    EXPECT_EQ(isam::VmxCheckLayout(Path("sound"), 4, "x8$,#,A3#"), kOk);
    h = Open("sound");
    ASSERT_EQ(isam::VmxPut(h, "41", Record{Text("b"), Num(0), FieldValue(std::vector<double>{0, 0, 0})}, 0), kOk);
    ASSERT_EQ(Close(h), kOk);
    EXPECT_EQ(Sql(Isd("sound"), "SELECT seq FROM records WHERE pk = '41'"), (std::vector<std::vector<std::string>>{{"40"}}));
    EXPECT_EQ(isam::VmxCheckFile(Isd("sound")), kOk);
    // Without the row, an order of writing with no room left is refused as it is with one.
    Sql(Isd("sound"), "DELETE FROM meta WHERE name = 'next_seq'");
    Sql(Isd("sound"), "UPDATE records SET seq = 9223372036854775806 WHERE pk = '41'");
    EXPECT_EQ(isam::VmxCheckFile(Isd("sound")), kNotAnArchive);
}

// A stored number no amount can hold refuses the archive, as it is read as damage.
TEST_F(IntakeTest, ANumberNoAmountCanHoldRefusesTheArchive) {
    const std::vector<std::string> changes = {
        "UPDATE records SET f2 = 1e300 WHERE pk = '3'",
        "UPDATE records SET f2 = -9e999 WHERE pk = '3'",
        "UPDATE records SET f2 = 922337203685477.625 WHERE pk = '3'",
        "UPDATE records SET f3 = '[1,1e300,3]' WHERE pk = '3'",
        "UPDATE records SET f3 = '[nan,2,3]' WHERE pk = '3'",
    };
    for (const auto &change : changes) {
        WriteFile(Isd("taken"), sound);
        Sql(Isd("taken"), change);
        EXPECT_EQ(isam::VmxCheckFile(Isd("taken")), kNotAnArchive) << change;
    }
    WriteFile(Isd("taken"), sound);
    Sql(Isd("taken"), "UPDATE records SET f2 = -922337203685477.5, f3 = '[922337203685477.5,0,0]' WHERE pk = '3'");
    EXPECT_EQ(isam::VmxCheckFile(Isd("taken")), kOk);
}

}  // namespace
}  // namespace isam_test
