// Writes and deletes, the archive's files (create, open, kill, names in any case) and the index rebuild.
#include "archive_fixture.h"

#include <set>

namespace isam_test {
namespace {

using isam::kOk;
using isam::kReadKey;
using isam::kReadNext;
using isam::VmxPut;

using Keys = std::vector<std::string>;

// Bare file names without their folder, in a set, so a test can compare a folder's whole content
// whatever order the iterator gives.
std::set<std::string> FilesIn(const std::string &dir) {
    std::set<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// Each case creates an archive of its own, "put0" to "put5", so a record left by one case cannot
// decide the status of the next.
TEST_F(ArchiveTest, PutFlagsOnPresentAndMissingKeys) {
    struct Case {
        bool present;
        int flag;
        int status;
        std::string stored;   // the value of k1 afterwards; "" when there is no such record
    };
    const std::vector<Case> cases = {
        {true, isam::kPutWrite, kOk, "new"},       {false, isam::kPutWrite, kOk, "new"},
        {true, isam::kPutAddOnly, isam::kDuplicateKey, "old"}, {false, isam::kPutAddOnly, kOk, "new"},
        {true, isam::kPutRewrite, kOk, "new"},     {false, isam::kPutRewrite, isam::kNotFound, ""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE("present " + std::to_string(c.present) + ", flag " + std::to_string(c.flag));
        const std::string name = "put" + std::to_string(i);
        Create(name, 4, "$,x3$");
        const std::int32_t h = Open(name);
        // K0 is a bystander the put under test must leave alone. Its "aaa" sorts before "new" and
        // "old", so it comes first in index 2 as it does in key order, and one expected list
        // serves both.
        ASSERT_EQ(VmxPut(h, "K0", Record{Text("other"), Text("aaa")}, isam::kPutWrite), kOk);
        if (c.present) {
            ASSERT_EQ(VmxPut(h, "K1", Record{Text("old"), Text("old")}, isam::kPutWrite), kOk);
        }

        // The key differs from "K1" in case and by a trailing blank. The add-only case can answer
        // kDuplicateKey only if both spellings reach the same record.
        EXPECT_EQ(VmxPut(h, "k1 ", Record{Text("new"), Text("new")}, c.flag), c.status);

        const ReadResult r = Get(h, 0, kReadKey, "K1");
        if (c.stored.empty()) {
            EXPECT_EQ(r.status, isam::kNotFound);
        } else {
            ASSERT_EQ(r.status, kOk);
            EXPECT_EQ(r.record, (Record{Text(c.stored), Text(c.stored)}));
        }
        // The secondary index agrees with the records: one entry per record, none stale.
        const Keys expected = c.stored.empty() ? Keys{"K0"} : Keys{"K0", r.primaryKey};
        // The second key is the one Get returned, so the lists hold whichever spelling of K1 the
        // archive keeps.
        EXPECT_EQ(All(h, 0), expected);
        EXPECT_EQ(All(h, 2), expected);
        // After an overwrite "old" must no longer be found: an entry left behind in index 2 would
        // still answer here.
        EXPECT_EQ(Get(h, 2, kReadKey, "old").status, c.stored == "old" ? kOk : isam::kNotFound);
        // The record holds "new" and the lookup asks for "NEW", so this also shows that index
        // lookups ignore case.
        EXPECT_EQ(Get(h, 2, kReadKey, "NEW").status, c.stored == "new" ? kOk : isam::kNotFound);
    }
}

TEST_F(ArchiveTest, DeleteRemovesThePresentKeyAndAnswersOneForAMissingOne) {
    Create("del", 4, "$,x3$");
    const std::int32_t h = Open("del");
    // The three records share "x" in the second field, so their entries in index 2 differ only by
    // record.
    for (const char *pk : {"A", "B", "C"}) ASSERT_EQ(VmxPut(h, pk, Record{Text(pk), Text("x")}, 0), kOk);
    EXPECT_EQ(isam::VmxDelete(h, "b  "), kOk);
    EXPECT_EQ(Get(h, 0, kReadKey, "B").status, isam::kNotFound);
    EXPECT_EQ(isam::VmxDelete(h, "B"), isam::kNotFound);
    EXPECT_EQ(isam::VmxDelete(h, "Z"), isam::kNotFound);
    EXPECT_EQ(All(h, 0), (Keys{"A", "C"}));
    // With equal index values, this shows that the delete took out B's entry and not that of A or
    // C.
    EXPECT_EQ(All(h, 2), (Keys{"A", "C"}));
}

TEST_F(ArchiveTest, CreateOverAnExistingArchiveChangesNothing) {
    Create("books", 4, "$");
    std::int32_t h = Open("books");
    ASSERT_EQ(VmxPut(h, "K", Record{Text("kept")}, 0), kOk);
    // Closed before its bytes are read, so that the put is already in the file and `before` stays
    // comparable.
    ASSERT_EQ(Close(h), kOk);
    const std::string before = ReadFile(Isd("books"));

    // Key length and layout both differ from the first creation, so a header rewritten by mistake
    // would show in the bytes and in the description read below.
    for (const char *name : {"books", "BOOKS", "Books"})
        EXPECT_EQ(isam::VmxCreate(Path(name), 8, 0, 0, 0, "#,#"), isam::kAlreadyExists) << name;

    EXPECT_EQ(ReadFile(Isd("books")), before);
    // Where the file system tells case apart, a second set named BOOKS or Books would appear here.
    EXPECT_EQ(FilesIn(dir_), (std::set<std::string>{"books.ISD", "books.ISF", "books.ISM"}));
    h = Open("books");
    EXPECT_EQ(Get(h, 0, kReadKey, "K").record, Record{Text("kept")});
    isam::FieldSpec spec;
    int keyLength = 0;
    ASSERT_TRUE(isam::VmxDescribe(h, spec, keyLength));
    EXPECT_EQ(keyLength, 4);
    EXPECT_EQ(spec.fields.size(), 1u);
}

TEST_F(ArchiveTest, OpenAndKillOfAMissingArchive) {
    std::int32_t h = 12345;
    EXPECT_EQ(isam::VmxOpen(Path("nothing"), 0, 0, h), isam::kFileNotFound);
    EXPECT_EQ(isam::VmxKill(Path("nothing")), kOk);
    EXPECT_FALSE(isam::VmxExists(Path("nothing")));
    // Neither the failed open nor the kill of nothing may leave an empty file behind.
    EXPECT_TRUE(FilesIn(dir_).empty());

    Create("gone", 4, "$");
    EXPECT_TRUE(isam::VmxExists(Path("gone")));
    EXPECT_EQ(isam::VmxKill(Path("gone")), kOk);
    EXPECT_FALSE(isam::VmxExists(Path("gone")));
    EXPECT_TRUE(FilesIn(dir_).empty());
    EXPECT_EQ(isam::VmxOpen(Path("gone"), 0, 0, h), isam::kFileNotFound);
}

TEST_F(ArchiveTest, NamesAreWrittenInLowerCaseAndFoundInAnyCase) {
    std::filesystem::create_directory(Path("dir"));
    Create("dir/2016ABiv", 4, "$,$,$,$,#");
    EXPECT_EQ(FilesIn(Path("dir")), (std::set<std::string>{"2016abiv.ISD", "2016abiv.ISF", "2016abiv.ISM"}));

    // From here on each call spells the name in another case, while the files on disk stay in
    // lower case.
    std::int32_t h = Open("dir/2016abIV");
    ASSERT_EQ(VmxPut(h, "1", Record{Text("a"), Text("b"), Text("c"), Text("d"), Num(2.5)}, 0), kOk);
    ASSERT_EQ(Close(h), kOk);
    // Read straight from the file once the handle is closed. The columns count from 1, so f2 is
    // "b" and f5 is the number 2.5, given back as text.
    EXPECT_EQ(Sql(Path("dir/2016abiv.ISD"), "SELECT pk, f2, f5 FROM records"),
              (std::vector<std::vector<std::string>>{{"1", "b", "2.5"}}));

    EXPECT_TRUE(isam::VmxExists(Path("dir/2016AbIv")));
    h = Open("dir/2016ABIV");
    EXPECT_EQ(Get(h, 0, kReadKey, "1").status, kOk);
    ASSERT_EQ(Close(h), kOk);
    EXPECT_EQ(isam::VmxKill(Path("dir/2016aBIV")), kOk);
    EXPECT_TRUE(FilesIn(Path("dir")).empty());
}

TEST_F(ArchiveTest, EveryHandleSeesTheProcessWritesAtOnceAndTheLastCloseCommits) {
    Create("shared", 4, "$");
    const std::int32_t a = Open("shared");
    const std::int32_t b = Open("shared");
    ASSERT_EQ(VmxPut(a, "1", Record{Text("one")}, 0), kOk);
    ASSERT_EQ(VmxPut(a, "2", Record{Text("two")}, 0), kOk);
    // Nothing is flushed or closed between the put through `a` and this read through `b`.
    EXPECT_EQ(Get(b, 0, kReadKey, "1").record, Record{Text("one")});
    ASSERT_EQ(isam::VmxDelete(b, "2"), kOk);
    EXPECT_EQ(Get(a, 0, kReadKey, "2").status, isam::kNotFound);
    // Closing `a` first leaves `b` holding the archive; the file is examined after the second
    // close, when it must show both the put through `a` and the delete through `b`.
    ASSERT_EQ(Close(a), kOk);
    ASSERT_EQ(Close(b), kOk);
    EXPECT_EQ(Sql(Isd("shared"), "SELECT pk, f1 FROM records"),
              (std::vector<std::vector<std::string>>{{"1", "one"}}));
}

TEST_F(ArchiveTest, ClosedHandlesAreNeverReused) {
    Create("h", 4, "$");
    const std::int32_t first = Open("h");
    ASSERT_EQ(Close(first), kOk);
    EXPECT_EQ(isam::VmxClose(first), isam::kBadHandle);
    const std::int32_t second = Open("h");
    EXPECT_NE(second, first);
    // A caller that kept the old number must get an error, not reach the archive now open under
    // the new one.
    EXPECT_EQ(VmxPut(first, "1", Record{Text("x")}, 0), isam::kBadHandle);
    EXPECT_EQ(Get(second, 0, kReadKey, "1").status, isam::kNotFound);
}

TEST_F(ArchiveTest, RebuildComputesEveryIndexAgainAndKeepsEveryRecord) {
    // Index 1 takes five characters of the first field, index 3 takes three of the third, and
    // index 9 joins the third and the first: "REG" and "Bianchi" give "regbianc".
    Create("rb", 4, "x5$,$,x3$;9=3+1");
    std::int32_t h = Open("rb");
    const std::vector<std::pair<std::string, Record>> written = {
        {" 9", {Text("Rossi"), Text("n1"), Text("REG")}},  {" 10", {Text("Bianchi"), Text("n2"), Text("reg")}},
        {" 8", {Text("Verdi"), Text("n3"), Text("Reg")}},  {"A", {Text("Neri"), Text("n4"), Text("abc")}},
    };
    for (const auto &[pk, r] : written) ASSERT_EQ(VmxPut(h, pk, r, 0), kOk);
    ASSERT_EQ(Close(h), kOk);
    // Spoil every key column, as a damaged index would be.
    Sql(Isd("rb"), "UPDATE records SET k1 = 'zz', k3 = '', k9 = 'q', kpk = 'x' || seq");

    // The name is given in upper case, so the rebuild too must find the files in any case.
    ASSERT_EQ(isam::VmxRebuild(Path("RB")), kOk);

    h = Open("rb");
    for (const auto &[pk, r] : written) {
        const ReadResult got = Get(h, 0, kReadKey, pk);
        ASSERT_EQ(got.status, kOk) << pk;
        EXPECT_EQ(got.record, r) << pk;
    }
    // Keys compare as text, not as numbers: " 10" precedes " 8" because "1" sorts before "8".
    EXPECT_EQ(All(h, 0), (Keys{" 10", " 8", " 9", "A"}));
    EXPECT_EQ(All(h, 1), (Keys{" 10", "A", " 9", " 8"}));
    // "abc" comes first; the three equal "reg" values then follow in the order they were written,
    // 9, 10, 8, which is not their key order. A rebuild must keep that order.
    EXPECT_EQ(All(h, 3), (Keys{"A", " 9", " 10", " 8"}));
    EXPECT_EQ(All(h, 9), (Keys{"A", " 10", " 9", " 8"}));   // regbianc, regrossi, regverdi
    EXPECT_EQ(Get(h, 3, kReadKey, "REG").primaryKey, " 9");
    EXPECT_EQ(Get(h, 9, kReadKey, "regro").status, isam::kNotFound);
    // The failed lookup of "regro" still sets the position: the next entry after it is "regrossi",
    // which belongs to " 9".
    EXPECT_EQ(Get(h, 9, kReadNext).primaryKey, " 9");
    EXPECT_EQ(Sql(Isd("rb"), "PRAGMA integrity_check"), (std::vector<std::vector<std::string>>{{"ok"}}));

    // An archive that is not there is an error for the rebuild, whereas the kill of one answers
    // kOk.
    EXPECT_NE(isam::VmxRebuild(Path("missing")), kOk);
}

}  // namespace
}  // namespace isam_test
