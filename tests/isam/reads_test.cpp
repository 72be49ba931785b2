// Reads by key, next and previous on the primary key and on secondary and derived indexes, and keys.
#include "archive_fixture.h"

#include <array>

namespace isam_test {
namespace {

using isam::kNotFound;
using isam::kOk;
using isam::kReadExact;
using isam::kReadKey;
using isam::kReadNext;
using isam::kReadPrevious;
using isam::VmxPut;

using Keys = std::vector<std::string>;

// Five people, written in an order that differs from every index's order. Field 1 (name) is indexed on
// 10 characters, field 3 (city) on 4.
class ReadsTest : public ArchiveTest {
protected:
    // A fatal ASSERT returns only from the function it stands in, so a failure inside the base
    // SetUp or Create would not stop this one. The two HasFatalFailure checks keep it from going
    // on to Open and fill an archive that was not made.
    void SetUp() override {
        ArchiveTest::SetUp();
        if (HasFatalFailure()) return;
        // Key length 6, then one entry per field: only the entries with an x length get an index,
        // numbered by the field's position from 1. So index 1 is the name, 3 the city, there is no
        // index 2, and 0 stands for the primary key.
        Create("people", 6, "x10$,$,x4$");
        if (HasFatalFailure()) return;
        h_ = Open("people");
        const std::vector<std::array<std::string, 3>> people = {
            {"C0", "Bruni", "Roma"},     {"A1", "Bianchi Giovanni", "Roma"}, {"B3", "Neri", "Bari"},
            {"A2", "rossi", "Milano"},   {"B1", "Verdi", "Roma"},
        };
        for (const auto &[pk, name, city] : people)
            ASSERT_EQ(VmxPut(h_, pk, Person(name, city), isam::kPutWrite), kOk);
    }

    // The arguments are name, city, note but the record holds name, note, city. The note has no
    // index, so a test that changes it alone rewrites a record without moving it in any order.
    static Record Person(const std::string &name, const std::string &city, const std::string &note = "") {
        return Record{Text(name), Text(note), Text(city)};
    }

    std::int32_t h_ = -1;
};

const Keys kByPrimaryKey = {"A1", "A2", "B1", "B3", "C0"};
const Keys kByName = {"A1", "C0", "B3", "A2", "B1"};   // bianchi gi, bruni, neri, rossi, verdi
const Keys kByCity = {"B3", "A2", "C0", "A1", "B1"};   // bari, mila, roma in the order written

TEST_F(ReadsTest, ReadByKeyFindsTheRecordInModesZeroAndOne) {
    for (int mode : {kReadExact, kReadKey}) {
        SCOPED_TRACE(mode);
        // Lower case and a trailing blank in the search key must not matter, and the key comes
        // back as it was stored, not as it was asked for.
        ReadResult r = Get(h_, 0, mode, "b1 ");
        ASSERT_EQ(r.status, kOk);
        EXPECT_EQ(r.primaryKey, "B1");
        EXPECT_EQ(r.indexKey, "B1");
        EXPECT_EQ(r.record, Person("Verdi", "Roma"));

        // A duplicate key finds the first written; the index key comes back as stored, cut to its length.
        r = Get(h_, 3, mode, "ROMA");
        ASSERT_EQ(r.status, kOk);
        EXPECT_EQ(r.primaryKey, "C0");
        EXPECT_EQ(r.indexKey, "Roma");

        // The first key is exactly the 10 characters the index holds. The second is longer and is
        // cut to "bianchi gi" before the comparison, so it matches although the full name has no
        // "rossi" in it.
        for (const char *name : {"BIANCHI GI", "bianchi giovanni rossi"}) {
            r = Get(h_, 1, mode, name);
            ASSERT_EQ(r.status, kOk) << name;
            EXPECT_EQ(r.primaryKey, "A1");
            EXPECT_EQ(r.indexKey, "Bianchi Gi");
            EXPECT_EQ(r.record, Person("Bianchi Giovanni", "Roma"));
        }
    }
}

TEST_F(ReadsTest, NextAndPreviousWalkEveryIndexInOrderAndStopAtBothEnds) {
    const std::vector<std::pair<int, Keys>> cases = {{0, kByPrimaryKey}, {1, kByName}, {3, kByCity}};
    for (const auto &[index, order] : cases) {
        SCOPED_TRACE(index);
        const std::int32_t h = Open("people");   // a new handle stands before the first record
        // A previous that fails at the beginning must leave the position there, or the walk below
        // would not start from the first record.
        EXPECT_EQ(Get(h, index, kReadPrevious).status, kNotFound);
        EXPECT_EQ(Walk(h, index, kReadNext), order);
        EXPECT_EQ(Get(h, index, kReadNext).status, kNotFound);   // still after the end
        EXPECT_EQ(Walk(h, index, kReadPrevious), Keys(order.rbegin(), order.rend()));
        // The backward walk ended before the first record, so next gives the first one again and
        // not the second.
        EXPECT_EQ(Get(h, index, kReadNext).primaryKey, order[0]);

        EXPECT_EQ(Get(h, index, kReadNext).primaryKey, order[1]);
        // The handle now stands on the second record, where previous would find the first. Getting
        // nothing shows that the position really went back to the beginning.
        ASSERT_EQ(isam::VmxBOF(h, index), kOk);
        EXPECT_EQ(Get(h, index, kReadPrevious).status, kNotFound);
        ASSERT_EQ(isam::VmxBOF(h, index), kOk);
        EXPECT_EQ(Walk(h, index, kReadNext), order);
        Close(h);
    }
}

TEST_F(ReadsTest, EachHandleKeepsOnePositionPerIndex) {
    const std::int32_t other = Open("people");
    EXPECT_EQ(Get(h_, 0, kReadNext).primaryKey, "A1");
    EXPECT_EQ(Get(h_, 3, kReadNext).primaryKey, "B3");
    EXPECT_EQ(Get(other, 0, kReadNext).primaryKey, "A1");
    EXPECT_EQ(Get(h_, 0, kReadNext).primaryKey, "A2");
    EXPECT_EQ(Get(h_, 3, kReadNext).primaryKey, "A2");
    EXPECT_EQ(Get(other, 0, kReadNext).primaryKey, "A2");
    // This handle has not yet read index 3, so it still stands before that index's first record,
    // although the other handle has moved two records along it.
    EXPECT_EQ(Get(other, 3, kReadPrevious).status, kNotFound);
}

TEST_F(ReadsTest, AScanSeesAtOnceWhatAnotherHandleOfTheProcessWrites) {
    const std::int32_t other = Open("people");
    EXPECT_EQ(Get(h_, 0, kReadNext).primaryKey, "A1");
    EXPECT_EQ(Get(h_, 0, kReadNext).primaryKey, "A2");
    // A3 sorts between A2, where the scan stands, and B1, so it has to be the very next record.
    // Deleting B1 afterwards makes B3 follow A3.
    ASSERT_EQ(VmxPut(other, "A3", Person("Gialli", "Como"), isam::kPutAddOnly), kOk);
    EXPECT_EQ(Get(h_, 0, kReadNext).primaryKey, "A3");
    ASSERT_EQ(isam::VmxDelete(other, "B1"), kOk);
    EXPECT_EQ(Get(h_, 0, kReadNext).primaryKey, "B3");
    ASSERT_EQ(VmxPut(other, "A3", Person("Gialli", "Como", "changed"), isam::kPutRewrite), kOk);
    const ReadResult back = Get(h_, 0, kReadPrevious);
    EXPECT_EQ(back.primaryKey, "A3");
    EXPECT_EQ(back.record, Person("Gialli", "Como", "changed"));
}

TEST_F(ReadsTest, AMissedReadByKeyStandsWhereTheKeyWouldBe) {
    struct Case {
        int index;
        std::string key;
        int then;
        std::string expected;   // "" when the second read finds nothing
    };
    // A miss stands between two neighbours: B2 falls between B1 and B3, "pisa" between "mila" and
    // "roma". Among duplicates, next enters at the first written (C0) and previous at the last
    // (B1, from "Rzz"). "Rom" is a miss because the beginning of a key is not a match; it sorts
    // just before "roma".
    const std::vector<Case> cases = {
        {0, "B2", kReadNext, "B3"},     {0, "B2", kReadPrevious, "B1"}, {0, "ZZ", kReadPrevious, "C0"},
        {0, "ZZ", kReadNext, ""},       {0, "0", kReadPrevious, ""},    {0, "0", kReadNext, "A1"},
        {0, "", kReadNext, "A1"},       {3, "Pisa", kReadNext, "C0"},   {3, "Pisa", kReadPrevious, "A2"},
        {3, "Rom", kReadNext, "C0"},    {3, "Rzz", kReadPrevious, "B1"}, {1, "C", kReadNext, "B3"},
        {1, "c", kReadPrevious, "C0"},
    };
    for (int mode : {kReadExact, kReadKey}) {
        for (const auto &c : cases) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " index " + std::to_string(c.index) + " key '" +
                         c.key + "' then " + std::to_string(c.then));
            // The missed read sets the position anew for each case, so the cases share one handle
            // and do not depend on their order.
            EXPECT_EQ(Get(h_, c.index, mode, c.key).status, kNotFound);
            const ReadResult r = Get(h_, c.index, c.then);
            EXPECT_EQ(r.status, c.expected.empty() ? kNotFound : kOk);
            EXPECT_EQ(r.primaryKey, c.expected);
        }
    }
}

TEST_F(ReadsTest, AFailedReadEmptiesTheOutKeysAndLeavesTheRecord) {
    // Four ways to fail: a missed primary key, a missed secondary key, previous at the beginning
    // and next at the end. Each function first sets the position it needs, so none relies on the
    // one before it.
    const std::vector<std::function<int(std::string &, std::string &, Record &)>> failures = {
        [&](std::string &ik, std::string &pk, Record &r) { return isam::VmxGet(h_, 0, kReadKey, "A9", ik, pk, r); },
        [&](std::string &ik, std::string &pk, Record &r) { return isam::VmxGet(h_, 3, kReadExact, "Pisa", ik, pk, r); },
        [&](std::string &ik, std::string &pk, Record &r) {
            isam::VmxBOF(h_, 1);
            return isam::VmxGet(h_, 1, kReadPrevious, "", ik, pk, r);
        },
        [&](std::string &ik, std::string &pk, Record &r) {
            // C0 is the last primary key, so the next read runs off the end.
            Get(h_, 0, kReadKey, "C0");
            return isam::VmxGet(h_, 0, kReadNext, "", ik, pk, r);
        },
    };
    // All three fields hold text, so a read that blanked even one of them would show in the
    // comparison.
    const Record sentinel = Person("unchanged", "here", "note");
    for (std::size_t i = 0; i < failures.size(); ++i) {
        SCOPED_TRACE(i);
        // VmxGet is called directly in this test because the out arguments must hold something
        // before the call; starting from empty strings, the checks below would prove nothing.
        std::string ik = "old index key", pk = "old key";
        Record r = sentinel;
        EXPECT_EQ(failures[i](ik, pk, r), kNotFound);
        EXPECT_EQ(ik, "");
        EXPECT_EQ(pk, "");
        EXPECT_EQ(r, sentinel);
    }
}

TEST_F(ReadsTest, NextAndPreviousGoOnAfterTheCurrentRecordWasDeleted) {
    ASSERT_EQ(Get(h_, 0, kReadKey, "B1").status, kOk);
    ASSERT_EQ(isam::VmxDelete(h_, "B1"), kOk);
    // The deleted key still marks the place: next looks for what follows B1, and does not start
    // over or fail.
    EXPECT_EQ(Get(h_, 0, kReadNext).primaryKey, "B3");

    ASSERT_EQ(Get(h_, 0, kReadKey, "B3").status, kOk);
    ASSERT_EQ(isam::VmxDelete(h_, "B3"), kOk);
    // B1 is already gone, so the record before B3 is now A2.
    EXPECT_EQ(Get(h_, 0, kReadPrevious).primaryKey, "A2");

    // Among duplicates of a secondary index.
    ASSERT_EQ(Get(h_, 3, kReadKey, "roma").primaryKey, "C0");
    ASSERT_EQ(isam::VmxDelete(h_, "C0"), kOk);
    // The place kept must include the position among equal keys. With "roma" alone to go by, the
    // walk could not tell which duplicates it had already passed.
    EXPECT_EQ(Get(h_, 3, kReadNext).primaryKey, "A1");
    EXPECT_EQ(Get(h_, 3, kReadNext).status, kNotFound);   // B1 was deleted above
}

TEST_F(ReadsTest, NextAndPreviousGoOnAfterTheCurrentRecordWasRewritten) {
    ASSERT_EQ(Get(h_, 0, kReadKey, "A2").status, kOk);
    // Only the note changes here, so A2 keeps its place in every index and next moves on to B1 as
    // if nothing had been written.
    ASSERT_EQ(VmxPut(h_, "A2", Person("rossi", "Milano", "changed"), isam::kPutRewrite), kOk);
    EXPECT_EQ(Get(h_, 0, kReadNext).primaryKey, "B1");

    // The current record leaves the index value it was read by: the walk goes on from where it stood.
    ASSERT_EQ(Get(h_, 3, kReadKey, "roma").primaryKey, "C0");
    ASSERT_EQ(Get(h_, 3, kReadNext).primaryKey, "A1");
    // This moves A1 from "roma" to "bari" while the handle stands on it. Its old place was between
    // C0 and B1, so next must give B1; following the record to its new place would give B3
    // instead.
    ASSERT_EQ(VmxPut(h_, "A1", Person("Bianchi Giovanni", "Bari"), isam::kPutWrite), kOk);
    EXPECT_EQ(Get(h_, 3, kReadNext).primaryKey, "B1");
    // Going back from B1 passes straight to C0, which shows that A1 has left the "roma" entries.
    EXPECT_EQ(Get(h_, 3, kReadPrevious).primaryKey, "C0");
    EXPECT_EQ(Get(h_, 3, kReadPrevious).primaryKey, "A2");
    EXPECT_EQ(Get(h_, 3, kReadPrevious).primaryKey, "B3");
    EXPECT_EQ(Get(h_, 3, kReadPrevious).primaryKey, "A1");   // now under "Bari", written before B3
}

TEST_F(ArchiveTest, DuplicatesComeBackInTheOrderFirstWritten) {
    Create("lines", 4, "$,x3$");
    const std::int32_t h = Open("lines");
    // As text " 10" < " 8" < " 9": the index must not fall back on the primary key's order.
    for (const char *pk : {" 9", " 10", " 8"}) ASSERT_EQ(VmxPut(h, pk, Record{Text(pk), Text("REG")}, 0), kOk);
    // The records under "abc" and "xyz" enclose the "REG" ones, so a read that goes too far on
    // either side meets a real record and not the end of the index.
    ASSERT_EQ(VmxPut(h, " 1", Record{Text("other"), Text("abc")}, 0), kOk);
    ASSERT_EQ(VmxPut(h, " 99", Record{Text("other"), Text("xyz")}, 0), kOk);
    const Keys expected = {" 9", " 10", " 8"};

    // Reads a run of duplicates the usual way: the key read lands on the first, then next goes on
    // until the index key changes. The comparison with "REG" is exact, which works because the
    // index key comes back as stored and all three records were written in capitals.
    auto readRegistration = [&] {
        Keys keys;
        ReadResult r = Get(h, 2, kReadKey, "reg");
        while (r.status == kOk && r.indexKey == "REG") {
            keys.push_back(r.primaryKey);
            r = Get(h, 2, kReadNext);
        }
        return keys;
    };
    EXPECT_EQ(readRegistration(), expected);

    // Rewrites, by either put flag, keep each record's place.
    ASSERT_EQ(VmxPut(h, " 9", Record{Text("nine, again"), Text("REG")}, isam::kPutRewrite), kOk);
    ASSERT_EQ(VmxPut(h, " 10", Record{Text("ten, again"), Text("REG")}, isam::kPutWrite), kOk);
    EXPECT_EQ(readRegistration(), expected);

    // Backwards from the record after them.
    ASSERT_EQ(Get(h, 2, kReadKey, "xyz").primaryKey, " 99");
    Keys backwards;
    for (int i = 0; i < 3; ++i) backwards.push_back(Get(h, 2, kReadPrevious).primaryKey);
    EXPECT_EQ(backwards, (Keys{" 8", " 10", " 9"}));
    // One more step back leaves the duplicates and reaches the record under "abc".
    EXPECT_EQ(Get(h, 2, kReadPrevious).primaryKey, " 1");
}

TEST_F(ArchiveTest, TheChartOfAccountsReadsAKindInNameOrderByItsDerivedIndex) {
    // The part after the semicolon defines index 58 as field 11 followed by field 1. Kind "c" and
    // name "Cassa" therefore give the key "cCassa".
    const std::string spec = "x30$,$,$,$,$,$,x16$,$,$,$,x2$,$,x10$,$,$,$,$,$,$,#,#,#,#,#,#,$;58=11+1";
    Create("pdc", 10, spec);
    const std::int32_t h = Open("pdc");
    isam::FieldSpec parsed;
    ASSERT_TRUE(isam::ParseFieldSpec(spec, parsed));
    const std::vector<std::array<std::string, 3>> accounts = {
        {"0101", "Cassa", "c"},        {"0102", "Banca Intesa", "c"}, {"0103", "banca Sella", "c"},
        {"0104", "Assegni", "c"},      {"0201", "Banca debiti", "f"}, {"0202", "Fornitori", "f"},
        {"0301", "Zeta", "b"},         {"0105", "Crediti", "C"},
    };
    for (const auto &[pk, name, kind] : accounts) {
        Record r = isam::BlankRecord(parsed);
        // Field numbers in the specification count from 1 and record positions from 0, so fields 1
        // and 11 are r[0] and r[10].
        r[0] = name;
        r[10] = kind;
        ASSERT_EQ(VmxPut(h, pk, r, isam::kPutWrite), kOk);
    }
    // The beginning of a name after the kind, then next while the kind stays.
    ASSERT_EQ(Get(h, 58, kReadKey, "cBan").status, kNotFound);
    Keys names;
    // The missed "cBan" stands after "cassegni" and before "cbanca intesa", so Assegni is left
    // out. The walk then passes every later name of kind c and stops at "fBanca debiti". Crediti
    // was stored with a capital C but sorts among the others, which is why both cases are tested.
    for (ReadResult r = Get(h, 58, kReadNext); r.status == kOk; r = Get(h, 58, kReadNext)) {
        if (r.indexKey.empty() || (r.indexKey[0] != 'c' && r.indexKey[0] != 'C')) break;
        names.push_back(std::get<std::string>(r.record[0]));
    }
    EXPECT_EQ(names, (Keys{"Banca Intesa", "banca Sella", "Cassa", "Crediti"}));

    const ReadResult exact = Get(h, 58, kReadKey, "CCASSA");
    EXPECT_EQ(exact.status, kOk);
    EXPECT_EQ(exact.primaryKey, "0101");
    EXPECT_EQ(exact.indexKey, "cCassa");
    // A hit also sets the position: the entry before "ccassa" is "cbanca sella".
    EXPECT_EQ(Get(h, 58, kReadPrevious).primaryKey, "0103");
}

// ---------------------------------------------------------------------------------------------
// Keys

TEST_F(ArchiveTest, PrimaryKeysIgnoreCaseAndTrailingBlanksAndAreCutToTheirLengthInCharacters) {
    struct Case {
        std::string stored, looked, expectedPk;   // expectedPk "" when the lookup must miss
    };
    // Keys here are 6 characters long. Blanks at the end are ignored when comparing but come back
    // as stored, while blanks in front or inside count, and so do accents. A key that is too long
    // is cut both when written and when looked up: "àèìòùéZ" and "àèìòùéY" are the same key,
    // "àèìòùé".
    const std::vector<Case> cases = {
        {"àbc", "ÀBC", "àbc"},
        {"Ça", "ça", "Ça"},
        {"ÀÈÌÒÙÉ", "àèìòùé", "ÀÈÌÒÙÉ"},
        {"Œuvre", "œUVRE", "Œuvre"},
        {"Łódź", "łÓDŹ", "Łódź"},
        {"Ÿ", "ÿ", "Ÿ"},
        {"ab", "ab   ", "ab"},
        {"ab   ", "AB", "ab   "},
        {" ab", "ab", ""},
        {"ab", " ab", ""},
        {"a b", "ab", ""},
        {"àb", "ab", ""},
        {"ſ", "ƀ", ""},   // the long s is a small letter of its own
        {"abcdef", "abcdefXYZ", "abcdef"},
        {"àèìòùéZ", "àèìòùéY", "àèìòùé"},
        {"abcdeé", "abcdeè", ""},   // six characters, seven bytes: the sixth still counts
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE("'" + c.stored + "' looked up as '" + c.looked + "'");
        // A separate archive for each case, since several of the keys would otherwise count as
        // duplicates of one another.
        const std::string name = "keys" + std::to_string(i);
        Create(name, 6, "$");
        const std::int32_t h = Open(name);
        ASSERT_EQ(VmxPut(h, c.stored, Record{Text("value")}, isam::kPutAddOnly), kOk);
        const ReadResult r = Get(h, 0, kReadKey, c.looked);
        EXPECT_EQ(r.status, c.expectedPk.empty() ? kNotFound : kOk);
        EXPECT_EQ(r.primaryKey, c.expectedPk);
        // Writing under the looked-up key meets the same record, or a different one.
        EXPECT_EQ(VmxPut(h, c.looked, Record{Text("other")}, isam::kPutAddOnly),
                  c.expectedPk.empty() ? kOk : isam::kDuplicateKey);
    }
}

TEST_F(ArchiveTest, SecondaryKeysIgnoreCaseAndAreCutToTheirLengthInCharacters) {
    Create("names", 4, "x3$,$");
    const std::int32_t h = Open("names");
    // The three index keys are "éla", "èla" and " él": the first two differ only in the accent,
    // and the third has a blank as its first character.
    ASSERT_EQ(VmxPut(h, "1", Record{Text("Élan Vital"), Text("")}, 0), kOk);
    ASSERT_EQ(VmxPut(h, "2", Record{Text("Èlan"), Text("")}, 0), kOk);
    ASSERT_EQ(VmxPut(h, "3", Record{Text(" él"), Text("")}, 0), kOk);
    // Each of these becomes "éla" once put in lower case and cut to 3 characters; in "ÉLA  " the
    // cut already removes the blanks.
    for (const char *key : {"éla", "ÉLAN", "élanzzz", "ÉLA  "}) {
        const ReadResult r = Get(h, 1, kReadKey, key);
        EXPECT_EQ(r.status, kOk) << key;
        EXPECT_EQ(r.primaryKey, "1") << key;
        EXPECT_EQ(r.indexKey, "Éla") << key;
    }
    EXPECT_EQ(Get(h, 1, kReadKey, "ela").status, kNotFound);
    EXPECT_EQ(Get(h, 1, kReadKey, "èLA").primaryKey, "2");
    EXPECT_EQ(Get(h, 1, kReadKey, "él").status, kNotFound);   // leading blanks count
    EXPECT_EQ(Get(h, 1, kReadKey, " ÉL").primaryKey, "3");
}

TEST(Keys, NormaliseKeyAndCutToLengthCountCharacters) {
    EXPECT_EQ(isam::NormaliseKey("ÀBC  ", 10), "àbc");
    EXPECT_EQ(isam::NormaliseKey("  Ab  c ", 10), "  ab  c");
    EXPECT_EQ(isam::NormaliseKey("abcdÉfg", 5), "abcdé");
    // The cut comes before the blanks are trimmed: 5 characters leave "abcd ", and then the blank
    // goes. In the opposite order the result would keep a blank at its end and differ from the key
    // "abcd".
    EXPECT_EQ(isam::NormaliseKey("abcd ÉFG", 5), "abcd");
    // The multiplication sign lies among the accented capitals in Unicode but is no letter, so it
    // must stay as it is, and ß is already small.
    EXPECT_EQ(isam::NormaliseKey("ÄÖÜ×ß", 9), "äöü×ß");
    EXPECT_EQ(isam::CutToLength("àèìòù", 3), "àèì");
    // CutToLength only shortens: unlike NormaliseKey it keeps trailing blanks, and a text shorter
    // than the limit comes back whole.
    EXPECT_EQ(isam::CutToLength("ab ", 5), "ab ");
    // The four bytes are one character in UTF-8, so a limit of 2 keeps them together with the "a".
    // The literal is split before "b" because b is a hexadecimal digit and would be read as part
    // of the \x80 escape.
    EXPECT_EQ(isam::CutToLength("a\xF0\x9F\x98\x80" "b", 2), "a\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace isam_test
