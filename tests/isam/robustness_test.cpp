// Bad arguments, damaged files, a writer killed in the middle of its work, and writes seen across processes.
#include "archive_fixture.h"

#include <sys/resource.h>

namespace isam_test {
namespace {

using isam::kOk;
using isam::kReadKey;
using isam::kReadNext;
using isam::VmxPut;

// Opening the archive again after the close checks that the old number is not handed out anew: if
// it were, `closed` would name a live handle and the calls below would not be refused. The loop
// adds zero, a negative and a large number.
TEST_F(ArchiveTest, UnknownAndClosedHandlesAnswerBadHandle) {
    Create("r", 4, "x3$");
    const std::int32_t closed = Open("r");
    ASSERT_EQ(Close(closed), kOk);
    const std::int32_t open = Open("r");
    ASSERT_EQ(VmxPut(open, "1", Record{Text("abc")}, 0), kOk);
    for (std::int32_t h : {closed, std::int32_t{0}, std::int32_t{-1}, std::int32_t{987654}}) {
        SCOPED_TRACE(h);
        // Filled in advance to show what a refused read does with its outputs: both keys are
        // emptied, while the record stays as the caller had it.
        std::string ik = "x", pk = "y";
        Record r{Text("mine")};
        EXPECT_EQ(isam::VmxGet(h, 0, kReadKey, "1", ik, pk, r), isam::kBadHandle);
        EXPECT_EQ(ik, "");
        EXPECT_EQ(pk, "");
        EXPECT_EQ(r, Record{Text("mine")});
        EXPECT_EQ(VmxPut(h, "2", Record{Text("abc")}, 0), isam::kBadHandle);
        EXPECT_EQ(isam::VmxDelete(h, "1"), isam::kBadHandle);
        EXPECT_EQ(isam::VmxFlush(h), isam::kBadHandle);
        EXPECT_EQ(isam::VmxBOF(h, 0), isam::kBadHandle);
        EXPECT_EQ(isam::VmxLock(h, "1"), isam::kBadHandle);
        EXPECT_EQ(isam::VmxUnlock(h, "1"), isam::kBadHandle);
        EXPECT_EQ(isam::VmxClose(h), isam::kBadHandle);
        isam::FieldSpec spec;
        int keyLength = 0;
        EXPECT_FALSE(isam::VmxDescribe(h, spec, keyLength));
    }
    EXPECT_EQ(All(open, 0), std::vector<std::string>{"1"});
}

// The layout gives three indexes: 0 for the primary key, 1 for field 1 and 5 derived from field 1.
// Field 2 has no x length, so index 2 is as unknown as 3 or 58, though the field exists.
TEST_F(ArchiveTest, AnIndexTheArchiveDoesNotHaveAnswersBadIndex) {
    Create("r", 4, "x3$,$;5=1");
    const std::int32_t h = Open("r");
    ASSERT_EQ(VmxPut(h, "1", Record{Text("abc"), Text("d")}, 0), kOk);
    for (int index : {2, 3, 4, 6, 58, -1}) {
        SCOPED_TRACE(index);
        for (int mode : {isam::kReadExact, kReadKey, kReadNext, isam::kReadPrevious}) {
            std::string ik = "x", pk = "y";
            Record r{Text("mine"), Text("")};
            EXPECT_EQ(isam::VmxGet(h, index, mode, "abc", ik, pk, r), isam::kBadIndex);
            EXPECT_EQ(ik + pk, "");
            EXPECT_EQ(r, (Record{Text("mine"), Text("")}));
        }
        EXPECT_EQ(isam::VmxBOF(h, index), isam::kBadIndex);
    }
    EXPECT_EQ(Get(h, 5, kReadKey, "abc").primaryKey, "1");
}

TEST_F(ArchiveTest, CreateRefusesABadFieldSpecificationOrKeyLengthAndWritesNothing) {
    for (const char *spec : {"", "?", "x$", "A0#", "$,", "x5#", ";58=1"})
        EXPECT_EQ(isam::VmxCreate(Path("bad"), 6, 0, 0, 0, spec), isam::kBadFieldSpec) << spec;
    for (int keyLength : {0, -3})
        EXPECT_EQ(isam::VmxCreate(Path("bad"), keyLength, 0, 0, 0, "$"), isam::kBadArgument) << keyLength;
    EXPECT_FALSE(isam::VmxExists(Path("bad")));
    // An empty directory also rules out a leftover under some other name, such as a work file,
    // which VmxExists on "bad" need not notice.
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(ArchiveTest, ARecordOfTheWrongShapeIsRefusedAndNothingIsWritten) {
    Create("shape", 4, "$,#,%,&,A3#,A2$,A3%");
    const std::int32_t h = Open("shape");
    const Record good{Text("t"), Num(1.5), Int(7), Int(70000), FieldValue(std::vector<double>{1, 2, 3}),
                      FieldValue(std::vector<std::string>{"a", "b"}),
                      FieldValue(std::vector<std::int32_t>{1, 2, 3})};
    ASSERT_EQ(VmxPut(h, "OLD", good, 0), kOk);

    struct Case {
        const char *what;
        std::function<void(Record &)> spoil;
    };
    // Integers travel as std::int32_t whatever the field's width, so a value can miss a 16-bit
    // field by one, such as 32768 against a limit of 32767. Array elements are held to the same
    // range: 40000 in the middle of field 7 spoils the whole record.
    const std::vector<Case> cases = {
        {"a field too few", [](Record &r) { r.pop_back(); }},
        {"a field too many", [](Record &r) { r.push_back(Text("extra")); }},
        {"no fields", [](Record &r) { r.clear(); }},
        {"a number for text", [](Record &r) { r[0] = Num(1); }},
        {"text for a double", [](Record &r) { r[1] = Text("1.5"); }},
        {"an integer for a double", [](Record &r) { r[1] = Int(1); }},
        {"a double for an integer", [](Record &r) { r[3] = Num(1); }},
        {"int16 above its range", [](Record &r) { r[2] = Int(32768); }},
        {"int16 below its range", [](Record &r) { r[2] = Int(-32769); }},
        {"a short array", [](Record &r) { r[4] = std::vector<double>{1, 2}; }},
        {"a long array", [](Record &r) { r[5] = std::vector<std::string>{"a", "b", "c"}; }},
        {"an array of the wrong type", [](Record &r) { r[5] = std::vector<double>{1, 2}; }},
        {"a single value for an array", [](Record &r) { r[4] = Num(1); }},
        {"an array for a single value", [](Record &r) { r[0] = std::vector<std::string>{"t"}; }},
        {"an int16 element above its range", [](Record &r) { r[6] = std::vector<std::int32_t>{1, 40000, 3}; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Record bad = good;
        c.spoil(bad);
        // The flags that may add a record get the absent key NEW, and the rewrite gets OLD, which
        // exists, so the key's presence or absence cannot be what causes the refusal.
        for (int flag : {isam::kPutWrite, isam::kPutAddOnly})
            EXPECT_EQ(VmxPut(h, "NEW", bad, flag), isam::kBadRecord);
        EXPECT_EQ(VmxPut(h, "OLD", bad, isam::kPutRewrite), isam::kBadRecord);
    }
    EXPECT_EQ(All(h, 0), std::vector<std::string>{"OLD"});
    EXPECT_EQ(Get(h, 0, kReadKey, "OLD").record, good);
}

TEST_F(ArchiveTest, ABadReadModePutFlagOrEmptyKeyAnswersBadArgument) {
    Create("args", 4, "$");
    const std::int32_t h = Open("args");
    ASSERT_EQ(VmxPut(h, "1", Record{Text("one")}, 0), kOk);
    for (int mode : {3, 5, 8, -1}) {
        std::string ik = "x", pk = "y";
        Record r{Text("mine")};
        EXPECT_EQ(isam::VmxGet(h, 0, mode, "1", ik, pk, r), isam::kBadArgument) << mode;
        EXPECT_EQ(ik + pk, "");
        EXPECT_EQ(r, Record{Text("mine")});
    }
    for (int flag : {3, -1, 100}) EXPECT_EQ(VmxPut(h, "2", Record{Text("two")}, flag), isam::kBadArgument) << flag;
    // A key of blanks counts as empty and is refused in the same way.
    for (const char *empty : {"", "   "})
        EXPECT_EQ(VmxPut(h, empty, Record{Text("none")}, isam::kPutWrite), isam::kBadArgument) << '"' << empty << '"';
    EXPECT_EQ(All(h, 0), std::vector<std::string>{"1"});
}

// ---------------------------------------------------------------------------------------------
// Damaged files

TEST_F(ArchiveTest, ADamagedOrForeignFileIsReportedAndNeverCrashes) {
    // A valid archive of a few hundred records, for the cases that spoil one.
    auto makeArchive = [&](const std::string &name) {
        // The 300 records carry 200 filler characters each, some 60000 bytes in all, so that
        // damage from the middle of the file on reaches stored records. The x8 field gives the
        // archive an index 1 to be scanned.
        Create(name, 6, "x8$,$,A3#");
        std::int32_t h = Open(name);
        for (int i = 0; i < 300; ++i)
            VmxPut(h, std::to_string(i), Record{Text("name " + std::to_string(i)), Text(std::string(200, 'z')),
                                                FieldValue(std::vector<double>{1, 2, double(i)})}, 0);
        Close(h);
    };
    // Rewrites the bytes from `from` up to but not including `to`, cut off at the end of the file.
    // The XOR makes neighbours differ: byte 0 becomes 0xA5, byte 1 becomes 0xA4. A failed ASSERT
    // leaves only this lambda, so the loop over the cases has to ask for it with HasFatalFailure.
    auto overwrite = [&](const std::string &name, std::size_t from, std::size_t to) {
        std::string bytes = ReadFile(Isd(name));
        ASSERT_LT(from, bytes.size());
        for (std::size_t i = from; i < std::min(to, bytes.size()); ++i) bytes[i] = static_cast<char>(0xA5 ^ i);
        WriteFile(Isd(name), bytes);
    };
    struct Case {
        const char *what;
        std::function<void(const std::string &)> make;
    };
    // The cases go from files that are no archive at all to archives spoilt afterwards. In a
    // SQLite database the first 16 bytes are the format's signature and the schema table's page
    // content begins at byte 100, so the two overwritten ranges hit different things.
    const std::vector<Case> cases = {
        {"a text file", [&](const std::string &n) { WriteFile(Isd(n), std::string(50, 'x') + "\nnot an archive\n"); }},
        {"an empty file", [&](const std::string &n) { WriteFile(Isd(n), ""); }},
        {"another SQLite database",
         [&](const std::string &n) {
             WriteFile(Isd(n), "");
             Sql(Isd(n), "CREATE TABLE t(x)");
         }},
        {"no meta table",
         [&](const std::string &n) {
             makeArchive(n);
             Sql(Isd(n), "DROP TABLE meta");
         }},
        {"no records table",
         [&](const std::string &n) {
             makeArchive(n);
             Sql(Isd(n), "DROP TABLE records");
         }},
        {"a spoilt header", [&](const std::string &n) { makeArchive(n), overwrite(n, 0, 16); }},
        {"a spoilt schema", [&](const std::string &n) { makeArchive(n), overwrite(n, 100, 4096); }},
        {"spoilt data pages",
         [&](const std::string &n) {
             makeArchive(n);
             const auto size = std::filesystem::file_size(Isd(n));
             overwrite(n, size / 2, size);
         }},
        {"a truncated file",
         [&](const std::string &n) {
             makeArchive(n);
             std::filesystem::resize_file(Isd(n), std::filesystem::file_size(Isd(n)) / 3);
         }},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const std::string name = "damaged" + std::to_string(i);
        cases[i].make(name);
        ASSERT_FALSE(HasFatalFailure());

        // Whatever the routines answer, something must say the archive is not sound.
        bool reported = false;
        std::int32_t h = -1;
        // Damage deeper in the file can escape the open, so a successful open is followed by
        // scans, a read by key and a write, and one bad status from any of them is enough.
        const int opened = isam::VmxOpen(Path(name), 0, 0, h);
        if (opened != kOk) {
            reported = true;
        } else {
            for (int index : {0, 1}) {
                // 300 records end a full scan well before 1000 steps. The bound stops the test
                // from running on if spoilt pages lead the scan in a circle.
                for (int step = 0; step < 1000; ++step) {
                    const int st = Get(h, index, kReadNext).status;
                    if (st == isam::kNotFound) break;
                    if (st != kOk) {
                        reported = true;
                        break;
                    }
                }
            }
            // A braced list is evaluated from left to right, so the calls run as read, put, flush
            // and close, with the handle given up last. kNotFound does not count as a report,
            // since to a caller it just means that the record is not there.
            for (int st : {Get(h, 0, kReadKey, "150").status,
                           VmxPut(h, "new", Record{Text("n"), Text("o"), FieldValue(std::vector<double>{0, 0, 0})}, 0),
                           isam::VmxFlush(h), isam::VmxClose(h)})
                if (st != kOk && st != isam::kNotFound) reported = true;
        }
        EXPECT_TRUE(reported) << "open answered " << opened;
        EXPECT_NE(isam::VmxRebuild(Path(name)), kOk);
    }
}

TEST_F(ArchiveTest, ADamagedValueFailsTheReadAndLeavesTheRecord) {
    Create("value", 4, "$,A3#");
    std::int32_t h = Open("value");
    ASSERT_EQ(VmxPut(h, "1", Record{Text("a"), FieldValue(std::vector<double>{1, 2, 3})}, 0), kOk);
    ASSERT_EQ(Close(h), kOk);
    // The array's JSON is left unclosed and with a string among its numbers, while the database
    // itself stays well formed, so it is the decoding of the value that has to fail.
    Sql(Isd("value"), "UPDATE records SET f2 = '[1, \"two\", ' WHERE pk = '1'");
    h = Open("value");
    std::string ik = "x", pk = "y";
    Record r{Text("mine"), FieldValue(std::vector<double>{9, 9, 9})};
    const Record before = r;
    const int st = isam::VmxGet(h, 0, kReadKey, "1", ik, pk, r);
    EXPECT_NE(st, kOk);
    // kNotFound would tell the caller that no such record exists, which is untrue, so it is ruled
    // out along with kOk. The comparison with `before` catches a record that was filled in
    // halfway.
    EXPECT_NE(st, isam::kNotFound);
    EXPECT_EQ(ik + pk, "");
    EXPECT_EQ(r, before);
}

// ---------------------------------------------------------------------------------------------
// Other processes

Record CrashRecord(int i, bool big) {
    // The record depends on i and `big` alone, so the parent can rebuild what the child wrote and
    // compare it whole. Adding 100000 keeps six digits, so the names sort by number and fit the
    // x12 index: record 7 is "name 100007", eleven characters.
    return Record{Text(std::string(big ? 5000 : 20, static_cast<char>('a' + i % 26))), Num(i * 0.25),
                  Text("name " + std::to_string(100000 + i)), FieldValue(std::vector<std::int32_t>{i, -i, i % 100})};
}

TEST_F(ArchiveTest, AWriterKilledMidWayLeavesEveryFlushedRecordAndNoHalfRecord) {
    Create("crash", 8, "$,#,x12$,A3%");
    constexpr int kFlushed = 60, kTotal = 700;
    const std::string path = Path("crash");
    ChildProcess child([path](const Channel &ch) {
        std::int32_t h = -1;
        int worst = isam::VmxOpen(path, 0, 0, h);
        for (int i = 1; i <= kFlushed && worst == kOk; ++i) {
            worst = VmxPut(h, std::to_string(i), CrashRecord(i, false), 0);
            // Flushing at each tenth record covers all 60, since 60 is a multiple of ten. The
            // second loop has no flush.
            if (worst == kOk && i % 10 == 0) worst = isam::VmxFlush(h);
        }
        ch.Send(worst);
        // Enough unflushed data to overflow the page cache, so that the database file is being written.
        for (int i = kFlushed + 1; i <= kTotal && worst == kOk; ++i)
            worst = VmxPut(h, std::to_string(i), CrashRecord(i, true), 0);
        // By now 640 large records, over 3 million characters, have been put and not flushed. This
        // second status tells the parent that it can kill the child.
        ch.Send(worst);
        ch.Receive();   // killed while waiting here
    });
    ASSERT_EQ(child.Receive(), kOk);
    ASSERT_EQ(child.Receive(), kOk);
    child.Kill();

    const std::int32_t h = Open("crash");
    for (int i = 1; i <= kFlushed; ++i) {
        const ReadResult r = Get(h, 0, kReadKey, std::to_string(i));
        ASSERT_EQ(r.status, kOk) << "flushed record " << i;
        EXPECT_EQ(r.record, CrashRecord(i, false)) << i;
    }
    int found = 0;
    // Scanning by primary key and then by the index on field 3 must give the same count: an index
    // entry without its record, or a record without its entry, would make them differ.
    for (int index : {0, 3}) {
        int count = 0;
        // The reads by key above moved the position, so each scan is first put back to the
        // beginning.
        ASSERT_EQ(isam::VmxBOF(h, index), kOk);
        for (ReadResult r = Get(h, index, kReadNext); r.status == kOk; r = Get(h, index, kReadNext), ++count) {
            const int i = std::stoi(r.primaryKey);
            // Unflushed records may have survived or not, but one that is there must be whole. `i
            // > kFlushed` picks the size the child used.
            ASSERT_EQ(r.record, CrashRecord(i, i > kFlushed)) << "record " << i << " by index " << index;
        }
        if (index == 0) found = count;
        EXPECT_EQ(count, found);
    }
    EXPECT_GE(found, kFlushed);
    ASSERT_EQ(Close(h), kOk);
    EXPECT_EQ(Sql(Isd("crash"), "PRAGMA integrity_check"), (std::vector<std::vector<std::string>>{{"ok"}}));
}

TEST_F(ArchiveTest, AnotherProcessSeesWritesOnceTheyAreFlushed) {
    Create("vis", 6, "$,#");
    const std::int32_t h = Open("vis");
    ASSERT_EQ(VmxPut(h, "P1", Record{Text("from the test"), Num(1.5)}, 0), kOk);
    ASSERT_EQ(isam::VmxFlush(h), kOk);

    const std::string path = Path("vis");
    ChildProcess child([path](const Channel &ch) {
        std::int32_t h = -1;
        if (isam::VmxOpen(path, 0, 0, h) != kOk) return;
        std::string ik, pk;
        Record r;
        // Read as "p1" though written as "P1": keys are found regardless of case.
        const int st = isam::VmxGet(h, 0, kReadKey, "p1", ik, pk, r);
        ch.Send(st == kOk && r == Record{Text("from the test"), Num(1.5)} ? 'y' : 'n');
        int worst = VmxPut(h, "C1", Record{Text("from the child"), Num(-2.25)}, 0);
        if (worst == kOk) worst = isam::VmxFlush(h);
        ch.Send(worst);
        // The child waits with its handle open, so the parent's read shows the effect of the flush
        // and not of a close.
        ch.Receive();
    });
    EXPECT_EQ(child.Receive(), 'y');
    ASSERT_EQ(child.Receive(), kOk);
    const ReadResult r = Get(h, 0, kReadKey, "c1");
    EXPECT_EQ(r.status, kOk);
    EXPECT_EQ(r.record, (Record{Text("from the child"), Num(-2.25)}));
    child.Send('x');
    EXPECT_EQ(child.WaitExit(), 0);
}

TEST_F(ArchiveTest, AnotherProcessCommitsOnceTheScanIsReleasedAndTheScanSeesItsWrites) {
    Create("scan", 4, "$");
    std::int32_t h = Open("scan");
    for (const char *pk : {"A", "C", "E"}) ASSERT_EQ(VmxPut(h, pk, Record{Text(pk)}, 0), kOk);
    ASSERT_EQ(isam::VmxFlush(h), kOk);

    // The child writes and flushes the record named by each byte it receives.
    const std::string path = Path("scan");
    ChildProcess child([path](const Channel &ch) {
        isam::VmxSetBusyTimeout(3000);   // a scan left open fails the write instead of holding it for long
        std::int32_t h = -1;
        if (isam::VmxOpen(path, 0, 0, h) != kOk) return;
        // The answer is sent only after the flush, so a parent that has received kOk can count on
        // the record being committed. A value of zero or less from Receive ends the loop.
        for (int c = ch.Receive(); c > 0; c = ch.Receive()) {
            const std::string pk(1, static_cast<char>(c));
            int worst = VmxPut(h, pk, Record{Text(pk)}, 0);
            if (worst == kOk) worst = isam::VmxFlush(h);
            ch.Send(worst);
        }
    });

    // This read starts a scan and leaves its position on A. Without the release that follows, the
    // open scan would hold up the child's commit.
    ASSERT_EQ(Get(h, 0, kReadNext).primaryKey, "A");
    isam::VmxReleaseCursors();
    child.Send('B');
    ASSERT_EQ(child.Receive(), kOk);
    // Releasing lets go of the scan but not of the position: the next record after A is now B,
    // which the child added meanwhile.
    EXPECT_EQ(Get(h, 0, kReadNext).primaryKey, "B");
    EXPECT_EQ(Get(h, 0, kReadNext).primaryKey, "C");

    // A read by key moves the position elsewhere and ends the scan too.
    EXPECT_EQ(Get(h, 0, kReadKey, "A").status, kOk);
    child.Send('D');
    ASSERT_EQ(child.Receive(), kOk);
    EXPECT_EQ(Get(h, 0, kReadNext).primaryKey, "B");

    // And so does the close of the handle.
    ASSERT_EQ(Close(h), kOk);
    child.Send('F');
    ASSERT_EQ(child.Receive(), kOk);
    h = Open("scan");
    EXPECT_EQ(All(h, 0), (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));
}

// An archive may come from elsewhere carrying schema objects of its own: a trigger or a view never runs
// (the library opens every archive defended), so a write neither empties the table nor reaches past it;
// and the check of an archive taken in refuses it.
TEST_F(ArchiveTest, ATriggerOrAViewPlantedInAnArchiveNeverRuns) {
    Create("planted", 4, "$,x4$");
    std::int32_t h = Open("planted");
    for (const char *pk : {"1", "2"}) ASSERT_EQ(isam::VmxPut(h, pk, Record{Text(pk), Text("v")}, 0), kOk);
    ASSERT_EQ(Close(h), kOk);
    isam::VmxCloseAll();
    // Checked before and after the changes, so that the later refusal can only come from the
    // objects added in between.
    EXPECT_EQ(isam::VmxCheckFile(Isd("planted")), kOk);
    Sql(Isd("planted"), "CREATE TABLE seen(x)");
    // If the trigger ran on the put of record 3, the records would be gone and `seen` would hold a
    // row. The two checks at the end look for either effect.
    Sql(Isd("planted"), "CREATE TRIGGER wipe AFTER INSERT ON records BEGIN DELETE FROM records; "
                        "INSERT INTO seen VALUES('trigger'); END");
    Sql(Isd("planted"), "CREATE VIEW records_view AS SELECT pk FROM records");
    EXPECT_EQ(isam::VmxCheckFile(Isd("planted")), isam::kNotAnArchive);

    // VmxOpen still accepts the file that VmxCheckFile refuses, so what the writes below show does
    // not rest on that check.
    h = Open("planted");
    ASSERT_EQ(isam::VmxPut(h, "3", Record{Text("3"), Text("v")}, 0), kOk);
    ASSERT_EQ(isam::VmxFlush(h), kOk);
    EXPECT_EQ(All(h, 0), (std::vector<std::string>{"1", "2", "3"}));
    ASSERT_EQ(Close(h), kOk);
    isam::VmxCloseAll();
    EXPECT_EQ(Sql(Isd("planted"), "SELECT count(*) FROM seen"), (std::vector<std::vector<std::string>>{{"0"}}));
}

// While it holds no descriptor more than `free`, this process can open no file: the soft limit of open
// files is lowered and what is left under it is taken by copies of a descriptor, given back (and the limit
// restored) when it goes.
class DescriptorsTaken {
public:
    explicit DescriptorsTaken(int free) {
        ::getrlimit(RLIMIT_NOFILE, &old_);
        rlimit low = old_;
        // At most 256 descriptors keeps the filling short. Only the soft limit changes, so the
        // destructor can raise it again to the old value.
        low.rlim_cur = std::min<rlim_t>(old_.rlim_cur, 256);
        ::setrlimit(RLIMIT_NOFILE, &low);
        // Each dup takes one more descriptor, as a copy of standard error, until the limit makes
        // it fail with -1.
        for (int fd; (fd = ::dup(2)) >= 0;) taken_.push_back(fd);
        for (int i = 0; i < free && !taken_.empty(); ++i) {
            ::close(taken_.back());
            taken_.pop_back();
        }
    }
    ~DescriptorsTaken() {
        for (int fd : taken_) ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &old_);
    }
    // A copy would close the same descriptors a second time, when their numbers may already belong
    // to other files.
    DescriptorsTaken(const DescriptorsTaken &) = delete;
    DescriptorsTaken &operator=(const DescriptorsTaken &) = delete;

private:
    rlimit old_ {};
    std::vector<int> taken_;
};

// A file the library cannot open or create for want of descriptors answers 18 ("too many open files"),
// never a disk error: the creation's work file, the database of an open (its lock file taken) and of a
// copy. Once descriptors are free again each works.
TEST_F(ArchiveTest, NoDescriptorLeftAnswersTooManyOpenFilesOnEveryPath) {
    Create("source", 10, "x10$,$");
    std::int32_t h = Open("source");
    ASSERT_EQ(VmxPut(h, "k", Record{Text("uno"), Text("due")}, 0), kOk);
    ASSERT_EQ(Close(h), kOk);
    isam::VmxCloseAll();
    // The results are kept and checked after the descriptors are given back, so that reporting a
    // failure is not itself short of files.
    int created, opened, openedWithOne, copied;
    {
        const DescriptorsTaken none(0);
        created = isam::VmxCreate(Path("made"), 10, 0, 0, 0, "x10$,$");
        opened = isam::VmxOpen(Path("source"), 0, 0, h);
        copied = isam::VmxCopy(Path("source"), Path("copied"));
    }
    {
        const DescriptorsTaken one(1);   // the lock file's, and none for the database
        openedWithOne = isam::VmxOpen(Path("source"), 0, 0, h);
    }
    EXPECT_EQ(created, isam::kTooManyFiles);
    EXPECT_EQ(opened, isam::kTooManyFiles);
    EXPECT_EQ(openedWithOne, isam::kTooManyFiles);
    EXPECT_EQ(copied, isam::kTooManyFiles);
    // The failed creation and copy left nothing under their names, and the same calls with the
    // same names succeed below.
    EXPECT_FALSE(isam::VmxExists(Path("made")));
    EXPECT_FALSE(isam::VmxExists(Path("copied")));
    EXPECT_EQ(isam::VmxCreate(Path("made"), 10, 0, 0, 0, "x10$,$"), kOk);
    EXPECT_EQ(isam::VmxCopy(Path("source"), Path("copied")), kOk);
    EXPECT_EQ(Get(Open("copied"), 0, kReadKey, "k").status, kOk);
}

}  // namespace
}  // namespace isam_test
