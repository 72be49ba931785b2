// Field layouts, and records going through an archive and through its SQLite view unchanged.
#include "archive_fixture.h"

#include <climits>
#include <regex>

namespace isam_test {
namespace {

using isam::FieldSpec;
using isam::FieldType;
using isam::ParseFieldSpec;

// Gives back the layout character of a parsed type, so that a parse can be checked against its
// text. The '?' for any other value matches no layout in the table.
char TypeChar(FieldType t) {
    switch (t) {
    case FieldType::Text: return '$';
    case FieldType::Double: return '#';
    case FieldType::Int16: return '%';
    case FieldType::Int32: return '&';
    }
    return '?';
}

TEST(FieldSpec, ParsesEveryFieldSpecificationOfTheProgram) {
    struct Case {
        std::string text;
        std::vector<std::pair<int, int>> indexed;   // field number, key length
    };
    const std::vector<Case> cases = {
        {"x30$,$,$,$,$,$,x16$,$,$,$,x2$,$,x10$,$,$,$,$,$,$,#,#,#,#,#,#,$", {{1, 30}, {7, 16}, {11, 2}, {13, 10}}},
        {"x5$,x8$,x13$,$,#,#,$,#,#,$,$", {{1, 5}, {2, 8}, {3, 13}}},
        {"x8$,x5$,x13$,#,#,#,#,#,$,#,$,$,$,#,#,#,#", {{1, 8}, {2, 5}, {3, 13}}},
        {"x30$,$,$,$,$,$,$,$,$,$,#,#,#,#,#,$,$", {{1, 30}}},
        {"$,$,$,$,#,#", {}},
        {"X30$,$,$,#,$,$,#,#,#,%,$,%,%,%,$,$,A61%,A61#,A61#,A61#,A61#,A61#,A61#,A61#,A61#,A61$,A61%,$,$,$,#,#,#",
         {{1, 30}}},
        {"&,$", {}},
        {"$,x5$,$,$,x5$,#,$,$,#,$,#,x5$,$,x13$,x8$,#,#,$,$", {{2, 5}, {5, 5}, {12, 5}, {14, 13}, {15, 8}}},
        {"$,$,x5$,#,x8$,$,x13$,$,$,$,$,#,#", {{3, 5}, {5, 8}, {7, 13}}},
        {"$,A13#", {}},
        {"x40$,$,$,$,%,%,$", {{1, 40}}},
        {"x8$,$,$,$,$", {{1, 8}}},
        {"A51$,A51$,A51$,&,$", {}},
    };
    // Drops prefixes and commas, leaving one character per field: "x5$,A3#,$" becomes "$#$".
    const std::regex prefixes("[AxX][0-9]+|,");
    const std::regex arrayToken("A([0-9]+)");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        FieldSpec spec;
        ASSERT_TRUE(ParseFieldSpec(c.text, spec));
        // The types, field by field, are the layout without its prefixes and commas.
        std::string types;
        std::vector<std::pair<int, int>> indexed;
        std::vector<int> arrays;
        for (std::size_t i = 0; i < spec.fields.size(); ++i) {
            types += TypeChar(spec.fields[i].type);
            // Field numbers start at 1, the vector at 0. A zero length means no index, so "$,x5$"
            // yields the single pair {2, 5}.
            if (spec.fields[i].indexLength) indexed.emplace_back(int(i + 1), spec.fields[i].indexLength);
            if (spec.fields[i].arrayLength) arrays.push_back(spec.fields[i].arrayLength);
        }
        EXPECT_EQ(types, std::regex_replace(c.text, prefixes, ""));
        EXPECT_EQ(indexed, c.indexed);
        std::vector<int> expectedArrays;
        // The expected lengths come from the text itself: "$,A13#" gives {13}. The iterator refers
        // to c.text, which must stay unchanged during the loop.
        for (std::sregex_iterator m(c.text.begin(), c.text.end(), arrayToken), end; m != end; ++m)
            expectedArrays.push_back(std::stoi((*m)[1]));
        EXPECT_EQ(arrays, expectedArrays);
        EXPECT_TRUE(spec.derived.empty());
    }
}

// After the semicolon comes a derived index: "58=11+1" is number 58 over fields 11 and 1, in that
// order, and adds nothing to the 26 fields. Commas may be left out, as thirteen bare '#' show.
TEST(FieldSpec, ParsesDerivedIndexesAndCommaLessSpecifications) {
    FieldSpec chart;
    ASSERT_TRUE(ParseFieldSpec("x30$,$,$,$,$,$,x16$,$,$,$,x2$,$,x10$,$,$,$,$,$,$,#,#,#,#,#,#,$;58=11+1", chart));
    EXPECT_EQ(chart.fields.size(), 26u);
    ASSERT_EQ(chart.derived.size(), 1u);
    EXPECT_EQ(chart.derived[0].number, 58);
    EXPECT_EQ(chart.derived[0].fields, (std::vector<int>{11, 1}));

    FieldSpec doubles;
    ASSERT_TRUE(ParseFieldSpec("#############", doubles));
    ASSERT_EQ(doubles.fields.size(), 13u);
    for (const auto &f : doubles.fields) {
        EXPECT_EQ(f.type, FieldType::Double);
        EXPECT_EQ(f.arrayLength, 0);
        EXPECT_EQ(f.indexLength, 0);
    }
}

TEST(FieldSpec, RefusesMalformedSpecifications) {
    // Refused here are an empty text, an unknown character, a missing or zero length, an empty
    // field beside a comma, an index on a double and a derived index with no fields before it. The
    // last text derives from field 1, which carries no x length.
    for (const char *text : {"", "?", "x$", "A0#", "$,", "x5#", ";58=1", "$,,$", "A$", "x0$", "$;58=1"}) {
        SCOPED_TRACE(text);
        FieldSpec spec;
        EXPECT_FALSE(ParseFieldSpec(text, spec));
    }
}

// Values chosen to break text escaping, number formatting and integer ranges.
const std::vector<std::string> kTexts = {
    "",
    "plain",
    "àèìòù ÀÉÇ ñ ß",
    "say \"hi\" and 'bye'",
    "back\\slash \\n \\\"",
    "line 1\nline 2\r\nline 3",
    "tab\there\x01\x1f control",
    "emoji \xF0\x9F\x98\x80 and \xE2\x82\xAC",
    "  blanks around  ",
    "[1,2] {\"json\": null}",
};
// 0.1 has no exact binary form, 922337203685477.5 needs sixteen digits and 5e-324 is the smallest
// positive double, so printing too few digits or rounding tiny values to zero would show up as a
// changed record.
const std::vector<double> kDoubles = {0.0, 0.1, -1234.56, 922337203685477.5, -1e-300, 5e-324, 123456789.125, -0.5};
// Records carry both integer widths as std::int32_t, so the 16-bit values are kept in the wider
// type too. The first and last are the limits of the 16-bit range.
const std::vector<std::int32_t> kInt16s = {-32768, -1, 0, 1, 32767};
// -32769 and 32768 lie one step outside 16 bits, so a 32-bit field cut down to 16 would not come
// back equal.
const std::vector<std::int32_t> kInt32s = {INT32_MIN, -32769, 0, 32768, INT32_MAX};

template <typename T>
std::vector<T> Rotated(const std::vector<T> &values, std::size_t start, std::size_t length) {
    std::vector<T> out;
    // Wraps round to the front past the end: start 3 and length 5 over five values take positions
    // 3, 4, 0, 1, 2. The list must not be empty, since its size is the divisor.
    for (std::size_t k = 0; k < length; ++k) out.push_back(values[(start + k) % values.size()]);
    return out;
}

TEST_F(ArchiveTest, EveryFieldTypeAndArrayRoundTrips) {
    Create("types", 8, "$,#,%,&,A13#,A61%,A61$,A5&");
    std::vector<Record> written;
    for (std::size_t i = 0; i < kTexts.size(); ++i) {
        // The lists have different lengths, so the modulo keeps each index in range: record 9
        // takes kDoubles[1] and kInt16s[4]. The arrays start at i as well, and each is at least as
        // long as its list, so every record holds all the values in a different order of start.
        written.push_back(Record{Text(kTexts[i]), Num(kDoubles[i % kDoubles.size()]),
                                 Int(kInt16s[i % kInt16s.size()]), Int(kInt32s[i % kInt32s.size()]),
                                 FieldValue(Rotated(kDoubles, i, 13)), FieldValue(Rotated(kInt16s, i, 61)),
                                 FieldValue(Rotated(kTexts, i, 61)), FieldValue(Rotated(kInt32s, i, 5))});
    }
    std::int32_t h = Open("types");
    for (std::size_t i = 0; i < written.size(); ++i)
        ASSERT_EQ(isam::VmxPut(h, "r" + std::to_string(i), written[i], isam::kPutWrite), isam::kOk);
    // Read back both by the same handle and after the archive went to disk and was opened again.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        for (std::size_t i = 0; i < written.size(); ++i) {
            ReadResult r = Get(h, 0, isam::kReadKey, "r" + std::to_string(i));
            ASSERT_EQ(r.status, isam::kOk);
            EXPECT_EQ(r.record, written[i]) << "record r" << i;
        }
        ASSERT_EQ(Close(h), isam::kOk);
        h = Open("types");
    }
}

TEST_F(ArchiveTest, ThirteenDoublesRoundTripAndTheArchiveDescribesItself) {
    Create("thirteen", 5, "#############");
    std::int32_t h = Open("thirteen");
    Record r;
    for (int i = 0; i < 13; ++i) r.push_back(Num(i * 1.25 - 7.1));
    ASSERT_EQ(isam::VmxPut(h, "k", r, isam::kPutWrite), isam::kOk);
    ASSERT_EQ(Close(h), isam::kOk);
    // Only the name is given here, so the layout and key length reported below come from the
    // archive and not from the caller.
    h = Open("thirteen");
    EXPECT_EQ(Get(h, 0, isam::kReadKey, "k").record, r);

    FieldSpec spec;
    int keyLength = 0;
    ASSERT_TRUE(isam::VmxDescribe(h, spec, keyLength));
    EXPECT_EQ(keyLength, 5);
    EXPECT_EQ(spec.fields.size(), 13u);
    EXPECT_EQ(isam::BlankRecord(spec), Record(13, Num(0.0)));
}

TEST_F(ArchiveTest, TheRecordsTableShowsEveryFieldInItsColumn) {
    Create("view", 6, "x5$,#,%,&,A3#,A2$,A3%,x4$");
    std::int32_t h = Open("view");
    const Record first{Text("Èrba Verde"), Num(-1234.56), Int(-32768), Int(2147483647),
                       FieldValue(std::vector<double>{0.1, -1234.56, 1e14}),
                       FieldValue(std::vector<std::string>{"say \"hi\"", "a\\b\nc"}),
                       FieldValue(std::vector<std::int32_t>{1, -2, 32767}), Text("ABCDEF")};
    const Record second{Text("x"), Num(0.5), Int(1), Int(2), FieldValue(std::vector<double>{0, 0, 0}),
                        FieldValue(std::vector<std::string>{"", ""}),
                        FieldValue(std::vector<std::int32_t>{0, 0, 0}), Text("q")};
    ASSERT_EQ(isam::VmxPut(h, "Ab1", first, isam::kPutWrite), isam::kOk);
    ASSERT_EQ(isam::VmxPut(h, "0zz", second, isam::kPutWrite), isam::kOk);
    ASSERT_EQ(Close(h), isam::kOk);

    std::vector<std::string> columns;
    for (const auto &row : Sql(Isd("view"), "SELECT name FROM pragma_table_info('records') ORDER BY cid"))
        columns.push_back(row[0]);
    // After pk and one column per field come k1 and k8, for the two fields with an x length, then
    // the primary key's own key column and seq. The order counts as well as the names.
    EXPECT_EQ(columns, (std::vector<std::string>{"pk", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "k1",
                                                 "k8", "kpk", "seq"}));

    // Doubles are compared inside SQLite, where equality gives 1, so the result does not depend on
    // how a double is printed. typeof pins the storage class too: arrays are text holding JSON,
    // and integers stay integers.
    const auto rows = Sql(Isd("view"),
                          "SELECT pk, typeof(f1), f1, typeof(f2), f2 = -1234.56, typeof(f3), f3, typeof(f4), f4,"
                          " typeof(f5), json_valid(f5), json_array_length(f5), json_extract(f5, '$[0]') = 0.1,"
                          " json_extract(f5, '$[1]') = -1234.56, json_extract(f5, '$[2]') = 1e14,"
                          " json_valid(f6), json_extract(f6, '$[0]'), json_extract(f6, '$[1]'),"
                          " json_valid(f7), json_extract(f7, '$[1]'), json_extract(f7, '$[2]'),"
                          " typeof(f8), f8, k1, k8, kpk, typeof(seq) FROM records WHERE pk = 'Ab1'");
    ASSERT_EQ(rows.size(), 1u);
    // Key columns hold a shortened lower-case form while the fields keep their full text: under x4
    // "ABCDEF" becomes "abcd", under x5 "Èrba Verde" becomes "èrba" with no trailing blank, and
    // the primary key "Ab1" becomes "ab1".
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Ab1", "text", "Èrba Verde", "real", "1", "integer", "-32768",
                                                 "integer", "2147483647", "text", "1", "3", "1", "1", "1", "1",
                                                 "say \"hi\"", "a\\b\nc", "1", "-2", "32767", "text", "ABCDEF",
                                                 "èrba", "abcd", "ab1", "integer"}));
    // seq follows the order of writing, not the keys.
    EXPECT_EQ(Sql(Isd("view"), "SELECT pk FROM records ORDER BY seq"),
              (std::vector<std::vector<std::string>>{{"Ab1"}, {"0zz"}}));
}

}  // namespace
}  // namespace isam_test
