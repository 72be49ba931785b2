/*
 * Checks label placement on a sheet, paper sizes, label texts, the list of parties to choose from
 * and the twenty-line layout file. The placement and text tests work on plain values, the party
 * tests fill a chart of accounts first, and the layout tests write to a temporary folder. Layouts
 * are read both from a string and from a path, and the count of lines applied matters as much as
 * the fields, since reading can stop part way. The write hook is shared state that outlives a
 * test, so its fixture removes it.
 */
#include "office/labels.h"

#include "../parties/chart_fixture.h"
#include "support.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace {

using office::LabelLayout;

// The last line ends with CR LF too, so n strings make n complete lines.
std::string Bytes(const std::vector<std::string> &lines) {
    std::string bytes;
    for (const auto &line : lines) bytes += line + "\r\n";
    return bytes;
}

// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
// before the caller goes on. Binary mode keeps the bytes as given.
void WriteBytes(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(LabelSheet, LabelsFillEachSheetRowByRowAndStartEverySheetAgain) {
    struct Case { int k, columns, rows, sheet, row, column; };
    // k and sheet count from 0, row and column from 1. With 3 columns and 8 rows a sheet holds 24
    // labels: 23 is 7 full rows plus 2, so row 8, column 3; 24 opens sheet 1; 49 leaves 1 after
    // two sheets, so column 2.
    for (const Case c : {Case{0, 3, 8, 0, 1, 1}, Case{2, 3, 8, 0, 1, 3}, Case{3, 3, 8, 0, 2, 1},
                         Case{23, 3, 8, 0, 8, 3}, Case{24, 3, 8, 1, 1, 1}, Case{49, 3, 8, 2, 1, 2},
                         Case{121, 11, 11, 1, 1, 1}}) {
        const auto slot = office::LabelSlotOf(c.k, c.columns, c.rows);
        EXPECT_EQ(slot.sheet, c.sheet) << c.k;
        EXPECT_EQ(slot.row, c.row) << c.k;
        EXPECT_EQ(slot.column, c.column) << c.k;
    }
}

TEST(LabelSheet, PaperHeightsAndLengthsInTwips) {
    // 16839.9 has no exact binary form, so the expected value is rounded to float before the exact
    // comparison.
    EXPECT_EQ(office::LabelPaperHeightTwips(1, 0), static_cast<float>(16839.9));
    EXPECT_EQ(office::LabelPaperHeightTwips(2, 0), 15840);
    EXPECT_EQ(office::LabelPaperHeightTwips(3, 0), 17280);
    // Kind 4 takes its height from the second argument: 150 times 56.7 twips is 8505.
    EXPECT_EQ(office::LabelPaperHeightTwips(4, 150), 8505);
    EXPECT_DOUBLE_EQ(office::LabelTwips(63.5), 3600.45);
    EXPECT_DOUBLE_EQ(office::LabelTwips(0.1), 5.67);
}

TEST(LabelTexts, ManualLabelKeepsItsFiveLinesAndPartyLabelsTheirFields) {
    // Five lines need four separators, and empty lines keep theirs, so the text holds its place on
    // the label.
    EXPECT_EQ(office::ManualLabelText({"A", "", "C", "", ""}), "A\r\rC\r\r");
    core::AccountRecord alfa;
    alfa.Description = "ALFA SRL";
    alfa.Address = "VIA ROMA 1";
    alfa.PostCode = "20100";
    alfa.City = "MILANO";
    alfa.Province = "MI";
    EXPECT_EQ(office::PartyLabelText(alfa), "ALFA SRL\rVIA ROMA 1\r20100 MILANO MI");
    // An empty second name line was left out above without a gap; once filled, it comes between
    // name and address.
    alfa.NameLine2 = "DI ROSSI";
    alfa.Province = "";
    // The blank before the province stays even when the province is empty.
    EXPECT_EQ(office::PartyLabelText(alfa), "ALFA SRL\rDI ROSSI\rVIA ROMA 1\r20100 MILANO ");
}

class LabelParties : public partytest::ChartFixture {};

TEST_F(LabelParties, ListInNameOrderOfOneKindWithTheCodeAtTheEnd) {
    auto beta = Party("BETA SNC", "c");
    beta.Address = "VIA PO 2";
    beta.City = "TORINO";
    Put("00101", beta);
    Add("00102", "B&B", "c");
    Add("00103", "ALFA SRL", "c");
    Add("00104", "GAMMA SPA", "f");
    const auto list = office::LabelPartyList(parties::PartyKind::Customer);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].code, "00103");
    EXPECT_EQ(list[1].line.substr(0, 4), "B&B ");
    // Name and address each take 31 characters (8 + 23) and the city 56 (6 + 50), so the code
    // starts at offset 118.
    EXPECT_EQ(list[2].line, std::string("BETA SNC") + std::string(23, ' ') + "VIA PO 2" + std::string(23, ' ') +
                                "TORINO" + std::string(50, ' ') + "00101");
    EXPECT_EQ(list[2].code, "00101");
    const auto suppliers = office::LabelPartyList(parties::PartyKind::Supplier);
    ASSERT_EQ(suppliers.size(), 1u);
    EXPECT_EQ(suppliers[0].code, "00104");
}

TEST_F(LabelParties, LabelTextsRunPartyByPartyAndSkipAPartyThatCannotBeRead) {
    Add("00101", "ALFA SRL", "c");
    Add("00102", "BETA SNC", "c");
    // 00999 is not in the chart: it adds no labels and does not end the run, so 2 parties times 3
    // copies give 6.
    const auto texts = office::BuildPartyLabelTexts({"00101", "00999", "00102"}, 3);
    ASSERT_EQ(texts.size(), 6u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(texts[i].substr(0, 8), "ALFA SRL");
    for (int i = 3; i < 6; ++i) EXPECT_EQ(texts[i].substr(0, 8), "BETA SNC");
    // One party at 30000 copies would pass the limit, so the list is cut at exactly
    // kMaxLabelTexts.
    EXPECT_EQ(office::BuildPartyLabelTexts({"00101"}, 30000).size(), size_t(office::kMaxLabelTexts));
}

class LabelLayoutFile : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    // Runs after a failed test as well; a hook left in place would make later saves in this
    // process fail.
    void TearDown() override { office::SetLabelLayoutWriteHook(nullptr); }
};

TEST_F(LabelLayoutFile, DefaultsAreWrittenByteByByte) {
    const std::string path = dir.file("a.eti");
    ASSERT_TRUE(office::SaveLabelLayoutFile(path, LabelLayout()));
    EXPECT_EQ(testsupport::ReadFile(path),
              Bytes({"1", " 0", "0", "0", " 0 ", " 0 ", " 0 ", " 0 ", "Courier New", " 10 ", "False", "False",
                     "False", "False", " 6 ", "", "", "", "", ""}));
    LabelLayout loaded;
    // Starting from values that differ from the defaults shows that loading really overwrites
    // them.
    loaded.alignment = 2;
    loaded.fontName = "Arial";
    EXPECT_EQ(office::LoadLabelLayoutFile(path, loaded), 20);
    EXPECT_EQ(loaded, LabelLayout());
}

TEST_F(LabelLayoutFile, ValuesComeBackAsTheyWereSaved) {
    LabelLayout l;
    l.sheetKind = 4;
    l.customHeight = 150;
    l.columns = 3;
    l.rows = 8;
    l.labelWidth = 63.5;
    l.labelHeight = 35;
    l.leftMargin = 4.5;
    l.topMargin = 0.3;
    l.fontName = "Times New Roman";
    l.fontSize = 10.5f;
    l.bold = l.underline = true;
    l.alignment = 8;
    l.lines = {"Via Roma, 12", "   rientrato", "Società più", "", "x"};
    const std::string path = dir.file("b.eti");
    ASSERT_TRUE(office::SaveLabelLayoutFile(path, l));
    const std::string bytes = testsupport::ReadFile(path);
    // Sizes are stored in tenths: 63.5 becomes 635 and 0.3 becomes 3.
    EXPECT_NE(bytes.find("\r\n 635 \r\n 350 \r\n 45 \r\n 3 \r\n"), std::string::npos);
    // The font size has a decimal comma. The four flags stand in the order bold, italic,
    // strikethrough, underline.
    EXPECT_NE(bytes.find("\r\n 10,5 \r\nTrue\r\nFalse\r\nFalse\r\nTrue\r\n 8 \r\n"), std::string::npos);
    EXPECT_NE(bytes.find("Societ\xe0 pi\xf9\r\n"), std::string::npos);   // Windows-1252
    LabelLayout loaded;
    EXPECT_EQ(office::LoadLabelLayoutFile(path, loaded), 20);
    EXPECT_EQ(loaded, l);
}

TEST_F(LabelLayoutFile, ReadingStopsAtTheFirstFailureKeepingWhatWasApplied) {
    const std::vector<std::string> good = {"4", " 120", "3", "8", " 700 ", " 350 ", " 50 ", " 100 ", "Arial",
                                           " 12 ", "True", "0", "-1", "False", " 7 ", "a", "b", "c", "d", "e"};
    LabelLayout before;
    before.alignment = 3;
    before.lines = {"1", "2", "3", "4", "5"};
    {
        LabelLayout l = before;
        EXPECT_EQ(office::ReadLabelLayout(Bytes({good.begin(), good.begin() + 14}), l), 14);
        EXPECT_EQ(l.sheetKind, 4);
        EXPECT_EQ(l.customHeight, 120);
        EXPECT_DOUBLE_EQ(l.topMargin, 10);
        EXPECT_TRUE(l.bold);
        EXPECT_FALSE(l.italic);
        EXPECT_TRUE(l.strikethrough);
        EXPECT_EQ(l.alignment, 3);
        EXPECT_EQ(l.lines, before.lines);
    }
    struct Case { int line; std::string text; int applied; };
    // Line numbers count from 1, and a refused line n gives n - 1 applied. Pairs mark the limits:
    // font size 1638 passes and 1639 stops, width 9999 passes and 10000 stops, columns 99 pass and
    // 100 stop.
    for (const Case &c : {Case{6, "abc", 5}, Case{10, "dieci", 9}, Case{11, "Vero", 10}, Case{15, "6,5", 14},
                          Case{15, " 12 ", 20}, Case{1, "7", 20}, Case{2, "x", 20},
                          // Values out of their fields' ranges, and a line longer than any value.
                          Case{10, " 1e300 ", 9}, Case{10, " 0 ", 9}, Case{10, " 1639 ", 9}, Case{10, " 1638 ", 20},
                          Case{5, " 10000 ", 4}, Case{6, " 9999 ", 20}, Case{7, "-5", 6}, Case{8, " 1000 ", 7},
                          Case{16, std::string(256, 'a'), 15}, Case{9, std::string(1'000'000, 'A'), 8},
                          Case{2, " 1000", 1}, Case{2, " 999", 20}, Case{3, "100", 2}, Case{3, "99", 20},
                          Case{4, "100", 3}}) {
        auto lines = good;
        lines[c.line - 1] = c.text;
        LabelLayout l = before;
        EXPECT_EQ(office::ReadLabelLayout(Bytes(lines), l), c.applied) << c.line << " " << c.text.substr(0, 20);
        // 12 is a readable number but no known alignment: reading goes on and the earlier
        // alignment 3 stays.
        if (c.line == 15 && c.applied == 20) { EXPECT_EQ(l.alignment, 3); }
        if (c.line == 1) { EXPECT_EQ(l.sheetKind, 1); }
        if (c.line == 2 && c.applied < 20) { EXPECT_EQ(l.customHeight, 0); }
        if (c.line == 3 && c.applied < 20) { EXPECT_EQ(l.columns, 0); }
        if (c.line == 6) { EXPECT_DOUBLE_EQ(l.labelWidth, 70); }
    }
}

TEST_F(LabelLayoutFile, EmptyRandomAndMissingFilesApplyNothingWithoutACrash) {
    LabelLayout l;
    EXPECT_EQ(office::ReadLabelLayout("", l), 0);
    std::string noise;
    // 7919 is odd, so each run of 256 steps yields every byte value once, CR, LF and zero
    // included, and the noise is the same on each run.
    for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 7919 + 13) % 256);
    office::ReadLabelLayout(noise, l);
    EXPECT_EQ(office::LoadLabelLayoutFile(dir.file("none.eti"), l), 0);
}

TEST_F(LabelLayoutFile, AHugeFileIsReadOnlyAsFarAsItsTwentyLines) {
    // 20 sound lines, then 100 MB of zero bytes (a sparse file: fast to make), and a file that is one
    // line of 100 MB. The peak memory of the process must not grow by the file's size.
    const std::vector<std::string> good = {"1",     " 0",    "3",     "8",     " 700 ", " 350 ", " 0 ",
                                           " 45 ",  "Arial", " 12 ",  "False", "False", "False", "False",
                                           " 6 ",   "a",     "b",     "c",     "d",     "e"};
    constexpr std::uintmax_t kSize = 100'000'000;
    const std::string tail = dir.file("tail.eti"), whole = dir.file("line.eti");
    WriteBytes(tail, Bytes(good));
    std::filesystem::resize_file(tail, kSize);
    WriteBytes(whole, "");
    std::filesystem::resize_file(whole, kSize);
    // ru_maxrss is the peak since the process began and does not fall again, so the first reading
    // must come before the loads.
    const auto peakKb = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    };
    const long before = peakKb();
    LabelLayout l;
    EXPECT_EQ(office::LoadLabelLayoutFile(tail, l), 20);
    EXPECT_EQ(l.lines[4], "e");
    LabelLayout untouched;
    // Without a line break even the first line is too long to accept, so nothing is applied.
    EXPECT_EQ(office::LoadLabelLayoutFile(whole, untouched), 0);
    EXPECT_EQ(untouched, LabelLayout());
    EXPECT_LT(peakKb() - before, 20'000);
}

TEST_F(LabelLayoutFile, AFailedSaveLeavesTheEarlierFileAndNoTemporaryFile) {
    const std::string path = dir.file("c.eti");
    WriteBytes(path, "earlier");
    // Refusing from number 7 on makes the save fail after it has begun writing.
    office::SetLabelLayoutWriteHook([](int line) { return line < 7; });
    EXPECT_FALSE(office::SaveLabelLayoutFile(path, LabelLayout()));
    EXPECT_EQ(testsupport::ReadFile(path), "earlier");
    int files = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator(dir.path())) ++files;
    // Only c.eti may remain; a leftover temporary file would make it two.
    EXPECT_EQ(files, 1);
    EXPECT_FALSE(office::SaveLabelLayoutFile(dir.file("no folder/d.eti"), LabelLayout()));
}

}  // namespace
