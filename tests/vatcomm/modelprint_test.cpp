// The pages of the official model as rules: spreading, conversions, the layout tables and the page
// printers, recorded on a canvas of their own.
#include "vatcomm/modelprint.h"

#include "commfile_builder.h"
#include "core/state.h"
#include "support.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

using testsupport::CommRecord;
using testsupport::HeaderOf;

// A text with its place in whole millimetres, as the page printers hand it to the canvas, before a
// printer turns it into an operation.
struct Printed {
    int x, y;
    std::string text;
    // Position and text both count, so comparing vectors of these also checks the order of
    // printing.
    bool operator==(const Printed &o) const { return x == o.x && y == o.y && text == o.text; }
};
// GoogleTest finds this function through the argument's namespace and uses it in failure messages,
// which would otherwise show raw bytes.
void PrintTo(const Printed &p, std::ostream *os) { *os << "(" << p.x << ", " << p.y << ") \"" << p.text << "\""; }

// What was drawn between two page breaks. Pictures are kept apart from texts, so the order between
// the two is not recorded here.
struct Page {
    std::vector<int> pictures;
    std::vector<Printed> texts;
};

// Stands in for the printer and keeps what the page printers ask for. NewPage begins a page at
// once, even if nothing follows, so a quadro record that fills one page is recorded as two, the
// second one empty.
class RecordingCanvas : public vatcomm::ModelCanvas {
public:
    // The first page exists from the start: drawing goes to pages.back(), which needs at least one
    // page.
    RecordingCanvas() { pages.emplace_back(); }
    void DrawModelPicture(int index) override { pages.back().pictures.push_back(index); }
    void PrintAt(int x, int y, const std::string &text) override { pages.back().texts.push_back({x, y, text}); }
    void NewPage() override { pages.emplace_back(); }
    std::vector<Page> pages;
};

class ModelPages : public testsupport::ProgramFixture {
protected:
    // Prints one record line through the driver's dispatch.
    RecordingCanvas print(const std::string &line) {
        // PrintRecordLine takes no record as an argument but reads it from this shared state, so
        // the line must be stored before the call. The canvas is new for each call and page counts
        // start over.
        core::State().ScratchText = line;
        RecordingCanvas canvas;
        vatcomm::PrintRecordLine(canvas);
        return canvas;
    }
    // Positions are whole numbers here, so they are compared exactly. The result holds each text
    // found at the place, which shows double printing too.
    static std::vector<Printed> at(const Page &page, int x, int y) {
        std::vector<Printed> found;
        for (const Printed &p : page.texts)
            if (p.x == x && p.y == y) found.push_back(p);
        return found;
    }
};

TEST(Spreading, ValuesSpreadOverTheBoxesOfARow) {
    // Two blanks between most characters, one after the 3rd, 4th, 6th, 10th, 11th and 14th. The
    // pattern follows the boxes drawn on the form.
    EXPECT_EQ(vatcomm::SpreadFiscalCode("ABCDEFGHIJKLMNOP"), "A  B  C D E  F G  H  I  J K L  M  N O  P");
    // The gaps are there whatever the value: nine of two blanks and six of one make 24. A missing
    // character takes no place of its own, so a short code gives a text shorter than the 40
    // characters of a full one.
    EXPECT_EQ(vatcomm::SpreadFiscalCode(""), std::string(24, ' '));
    EXPECT_EQ(vatcomm::SpreadFiscalCode("01234567897"), "0  1  2 3 4  5 6  7  8  9 7" + std::string(8, ' '));
    // Up to 20 characters are accepted and those past the 16th are dropped.
    EXPECT_EQ(vatcomm::SpreadFiscalCode("ABCDEFGHIJKLMNOPQRST"), vatcomm::SpreadFiscalCode("ABCDEFGHIJKLMNOP"));
    // With 21 characters the call throws, so a caller must pass a field of bounded length.
    EXPECT_THROW(vatcomm::SpreadFiscalCode(std::string(21, 'A')), std::invalid_argument);
    EXPECT_EQ(vatcomm::SpreadDateWide("01022013"), "01    02    2013");
    EXPECT_EQ(vatcomm::SpreadDateNarrow("01022013"), "01   02   2013");
    // Day and month are read from the left and the year from the right. A single character
    // therefore shows up twice, as day and as year, with the empty month between two gaps of four
    // blanks.
    EXPECT_EQ(vatcomm::SpreadDateWide("1"), "1" + std::string(8, ' ') + "1");
    EXPECT_EQ(vatcomm::SpreadModuleNumber("00000001"), "0  0  0 0 0  0 0  1");
    // The seven gaps of a module number add up to 11 blanks; the first, of two, lies between the
    // digits and the other nine follow them.
    EXPECT_EQ(vatcomm::SpreadModuleNumber("12"), "1  2" + std::string(9, ' '));
    EXPECT_EQ(vatcomm::SpreadModuleNumber("123456789"), vatcomm::SpreadModuleNumber("12345678"));
    // The frontispiece has its own gaps: one blank after the 3rd, 6th, 9th, 11th, 12th and 15th
    // characters. The two spreadings cannot stand in for one another.
    EXPECT_EQ(vatcomm::SpreadFrontispieceCode("RSRLWX43Y41X667P"), "R  S  S M  R  A 8  0  A 0  1 H 5  0  1 U");
}

TEST(Conversions, AmountsAreGroupedByPointsAndCountsAreNot) {
    struct Case { std::string value; std::size_t width; std::string text; };
    // The width is a minimum and digits are not cut off. 1234567 groups to 9 characters, so width
    // 18 puts 9 blanks before it and width 13 puts 4. A zero or empty amount becomes blanks of the
    // full width.
    const Case amounts[] = {
        {"1234567", 18, std::string(9, ' ') + "1.234.567"},
        {"1234567", 13, "    1.234.567"},
        {"0", 18, std::string(18, ' ')},
        {"", 18, std::string(18, ' ')},
        {"-1234", 18, std::string(12, ' ') + "-1.234"},
        {"999", 18, std::string(15, ' ') + "999"},
        // A longer amount is printed whole, after a blank; one that fills its width stays in it.
        {"1234567890123456", 13, " 1.234.567.890.123.456"},
        {"999999999999999", 18, " 999.999.999.999.999"},
        {"9999999999", 13, "9.999.999.999"},
        {"12ab", 18, std::string(16, ' ') + "12"},
    };
    for (const Case &c : amounts) EXPECT_EQ(vatcomm::AmountText(c.value, c.width), c.text) << c.value;
    // Counts are set right in 16 characters and zero is blank, as with amounts.
    EXPECT_EQ(vatcomm::CountText("1234"), std::string(12, ' ') + "1234");
    EXPECT_EQ(vatcomm::CountText("0"), std::string(16, ' '));
    // Blanks around the number and zeros before it are ignored.
    EXPECT_EQ(vatcomm::NumericValue("  00012 "), 12);
    EXPECT_EQ(vatcomm::NumericValue("00000000"), 0);
    // Text without leading digits counts as 0 and raises no error, which is what lets a damaged
    // field print as blank.
    EXPECT_EQ(vatcomm::NumericValue("ABC"), 0);
}

// The layout tables written out as "field kind x: y of each row", to compare with the model's tables.
std::string Describe(const vatcomm::ElementPage &page) {
    // Indexed by the numeric value of the box kind, so these names have to stay in the order of
    // that enumeration.
    const char *kinds[] = {"code", "date", "narrow", "text", "flag", "amount", "amount13", "continued", "count"};
    std::ostringstream out;
    std::string last;
    for (const vatcomm::ModelBox &box : page.boxes) {
        // Boxes that follow one another with the same field, kind and x share a line, and just
        // their y is added. FE field 001 becomes "001 code 47:" followed by its six rows.
        const std::string head = box.field + " " + kinds[static_cast<int>(box.kind)] + " " + std::to_string(box.x) + ":";
        // The totals page has no repeated rows, so its boxes are written one to a line with row,
        // field, x and y.
        if (page.quadro == "TA") {
            out << box.row << box.field << " " << box.x << " " << box.y << "\n";
            continue;
        }
        if (head != last) out << (last.empty() ? "" : "\n") << head;
        last = head;
        out << " " << box.y;
    }
    return out.str() + (page.quadro == "TA" ? "" : "\n");
}

TEST(LayoutTables, HoldTheValuesOfTheModelPages) {
    // The rows are not evenly spaced and fields of one row can differ: in row 2 of FE, field 009
    // is at 70 and field 010 at 69. The values must not be replaced by a computed step. In NE the
    // tenth y equals the first, because row 010 opens the continuation page.
    const std::map<std::string, std::string> expected = {
        {"FE", "001 code 47: 21 50 78 106 135 163\n002 code 113: 21 50 78 106 135 163\n"
               "003 flag 48: 33 62 90 119 147 175\n004 flag 64: 33 62 90 119 147 175\n"
               "005 text 80: 33 62 90 119 147 175\n006 flag 95: 33 62 90 119 147 175\n"
               "007 date 110: 33 62 90 119 147 175\n008 date 153: 33 62 90 119 147 175\n"
               "009 text 46: 40 70 98 125 155 182\n010 amount 105: 40 69 98 125 155 182\n"
               "011 amount 150: 40 69 98 125 155 182\n"},
        {"FR", "001 code 47: 25 50 74 98 122 147\n002 flag 103: 25 50 74 98 122 147\n"
               "003 date 112: 25 50 74 98 122 147\n004 date 152: 25 50 74 98 122 147\n"
               "005 flag 52: 36 61 86 110 134 159\n006 flag 75: 36 61 86 110 134 159\n"
               "007 flag 95: 36 61 86 110 134 159\n008 amount 110: 36 61 86 110 134 159\n"
               "009 amount 152: 36 61 86 110 134 159\n"},
        {"NE", "001 code 47: 25 53 82 110 139 167 196 225 253 25\n002 code 113: 25 53 82 110 139 167 196 225 253 25\n"
               "003 date 48: 33 61 90 119 147 176 204 233 261 33\n004 date 91: 33 61 90 119 147 176 204 233 261 33\n"
               "005 text 140: 33 61 90 119 147 176 204 233 261 33\n"
               "006 amount 48: 40 70 98 126 155 183 211 240 269 40\n"
               "007 amount 91: 40 70 98 126 155 183 211 240 269 40\n"},
        {"NR", "001 code 47: 25 45 66 86 107 127 148 167 188 208\n002 date 105: 25 45 66 86 107 127 148 167 188 208\n"
               "003 date 152: 25 45 66 86 107 127 148 167 188 208\n"
               "004 amount 47: 32 52 73 93 113 135 155 175 195 215\n"
               "005 amount 91: 32 52 73 93 113 135 155 175 195 215\n"},
        {"DF", "001 code 47: 25 36 49 61 73 85 98 110 122 134\n002 narrow 127: 25 36 49 61 73 85 98 110 122 134\n"
               "003 amount13 155: 25 36 49 61 73 85 98 110 122 134\n004 text 185: 25 36 49 61 73 85 98 110 122 134\n"},
        {"FN", "001 continued 47: 25 90 154\n002 continued 100: 25 90 154\n003 date 152: 25 90 154\n"
               "004 continued 47: 32 98 162\n005 text 150: 32 98 162\n006 text 172: 32 98 162\n"
               "007 continued 46: 45 110 174\n008 continued 115: 45 110 174\n009 text 50: 52 119 182\n"
               "010 continued 70: 52 119 182\n011 date 47: 65 130 195\n012 date 91: 65 130 195\n"
               "013 text 131: 65 130 195\n014 text 184: 65 130 195\n015 amount 45: 77 142 208\n"
               "016 amount 78: 77 142 208\n"},
        {"SE", "001 continued 47: 25 93 162\n002 continued 100: 25 93 162\n003 date 152: 25 93 162\n"
               "004 continued 47: 32 101 171\n005 text 145: 32 101 171\n006 text 160: 32 101 171\n"
               "007 continued 46: 45 112 182\n008 continued 115: 45 112 182\n009 text 50: 52 121 191\n"
               "010 continued 70: 52 121 191\n011 text 47: 63 132 201\n012 date 47: 74 143 212\n"
               "013 date 93: 74 144 212\n014 text 140: 74 143 212\n015 amount 45: 81 150 220\n"
               "016 amount 92: 81 150 220\n"},
        {"TA", "001001 50 28\n002001 50 45\n003001 50 61\n003002 101 61\n003003 152 61\n004001 50 78\n"
               "004002 101 78\n005001 50 93\n005002 101 93\n006001 50 110\n007001 50 125\n008001 50 142\n"
               "009001 50 159\n010001 50 175\n011001 50 191\n"},
    };
    // The order is collected as well, since the picture numbers below are matched to the pages by
    // index.
    std::vector<std::string> order;
    for (const auto &page : vatcomm::QuadroPages()) {
        order.push_back(page.quadro);
        EXPECT_EQ(Describe(page), expected.at(page.quadro)) << page.quadro;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"FE", "FR", "NE", "NR", "DF", "FN", "SE"}));
    EXPECT_EQ(Describe(vatcomm::TotalsPageLayout()), expected.at("TA"));
    // 9 is absent between NE and NR because it is the picture of NE's continuation page, checked
    // separately.
    const int pictures[] = {6, 7, 8, 10, 11, 12, 13};
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(vatcomm::QuadroPages()[i].picture, pictures[i]);
    EXPECT_EQ(vatcomm::QuadroPage("NE").continuationPicture, 9);
    EXPECT_EQ(vatcomm::TotalsPageLayout().picture, 15);
}

TEST(LayoutTables, TheFrontispieceHoldsTheBoxesOfTheModel) {
    // positions-length kind x,y (the sex boxes: x of "M", x of "F"), in the order they print.
    const char *kinds[] = {"flag", "nonzero", "raw", "trim", "spread", "date", "present", "presenttrim", "sex"};
    std::ostringstream out;
    for (const vatcomm::FrontField &f : vatcomm::FrontispieceLayout()) {
        out << f.position << "-" << f.length << " " << kinds[static_cast<int>(f.kind)] << " " << f.x;
        // A sex box has two places and one x for each letter, while the y is common to both.
        if (f.kind == vatcomm::FrontKind::Sex) out << "/" << f.femaleX;
        out << "," << f.y << "\n";
    }
    // The order is not strictly that of the bytes: byte 128 prints before 127, because its box is
    // the left one of the line at 114 mm. Positions count from 1, and neighbouring fields meet
    // without a gap, such as 93-17 and 110-6.
    EXPECT_EQ(out.str(),
              "90-1 flag 50,52\n91-1 flag 70,52\n92-1 flag 90,52\n93-17 nonzero 117,52\n110-6 nonzero 168,52\n"
              "116-1 flag 75,60\n117-1 flag 168,60\n118-1 flag 75,77\n119-1 flag 120,77\n120-1 flag 166,77\n"
              "121-1 flag 75,95\n122-1 flag 120,95\n123-1 flag 166,95\n124-1 flag 75,102\n125-1 flag 120,102\n"
              "126-1 flag 166,102\n128-1 flag 75,114\n127-1 flag 166,114\n130-11 spread 40,130\n"
              "2-16 spread 96,130\n141-6 raw 176,130\n147-12 trim 96,138\n171-50 trim 40,138\n"
              "221-24 trim 40,150\n245-20 trim 100,150\n265-1 sex 176/185,150\n266-8 date 40,159\n"
              "274-40 trim 81,159\n314-2 trim 180,159\n316-60 trim 40,170\n376-4 trim 120,45\n"
              "380-2 trim 175,45\n382-16 spread 40,192\n398-2 present 179,192\n400-8 date 80,204\n"
              "408-8 date 152,204\n416-24 trim 40,215\n440-20 trim 100,215\n460-1 sex 177/186,216\n"
              "461-8 date 40,224\n469-40 trim 81,224\n509-2 trim 179,224\n511-60 trim 40,235\n"
              "571-16 spread 40,252\n587-5 presenttrim 165,252\n592-1 presenttrim 135,252\n594-8 date 65,260\n");
}

TEST_F(ModelPages, AnNERecordOfTenRowsContinuesRow010OnItsOwnPage) {
    CommRecord d = HeaderOf('D', "00000003");
    for (int row = 1; row <= 10; ++row) {
        // Gives "NE001" to "NE010": row numbers have three digits, and the field's three digits
        // are added below.
        const std::string code = "NE0" + std::string(row < 10 ? "0" : "") + std::to_string(row);
        d.element(code + "001", "01234567897").number(code + "004", "02012013").number(code + "006", "100");
    }
    const RecordingCanvas canvas = print(d.line());
    // Row 010 does not fit with the first nine and goes to a second page with picture 9.
    ASSERT_EQ(canvas.pages.size(), 3u);   // two pages and the empty one begun after them
    EXPECT_TRUE(canvas.pages[2].texts.empty());
    EXPECT_EQ(canvas.pages[0].pictures, std::vector<int>{8});
    EXPECT_EQ(canvas.pages[1].pictures, std::vector<int>{9});
    // Two header texts, then three fields for each of the nine rows that fit.
    EXPECT_EQ(canvas.pages[0].texts.size(), 2u + 9 * 3);
    const std::vector<Printed> second = {
        {40, 10, "RSRLWX43Y41X667P"},
        {153, 10, "0  0  0 0 0  0 0  3"},
        {47, 25, vatcomm::SpreadFiscalCode("01234567897")},
        {91, 33, "02    01    2013"},
        {48, 40, std::string(15, ' ') + "100"},
    };
    // The continuation page repeats the header, with the same module number, and puts row 010 at
    // the height of row 001.
    EXPECT_EQ(canvas.pages[1].texts, second);

    // Nine rows: one page.
    CommRecord nine = HeaderOf('D', "00000001");
    nine.element("NE009001", "01234567897");
    // Row 009 still belongs to the first page: one printed page and the empty one begun after it.
    EXPECT_EQ(print(nine.line()).pages.size(), 2u);
}

TEST_F(ModelPages, ContinuedTextsOfFNAndSEPrintOnceWhole) {
    for (const std::string quadro : {"FN", "SE"}) {
        CommRecord d = HeaderOf('D', "00000001");
        // The second element has the same code and starts with "+", so it is joined to the first
        // and the "+" is dropped. One text of 20 characters results, not two at the same place.
        d.element(quadro + "001001", "ABCDEFGHIJKLMNOP").element(quadro + "001001", "+QRST");
        d.element(quadro + "001002", "MARIO").element(quadro + "001004", "SHORT");
        // These two share the field number but not the row, and the second has no "+", so they
        // stay separate texts.
        d.element(quadro + "001007", "NOT JOINED").element(quadro + "002007", "ANOTHER");
        const RecordingCanvas canvas = print(d.line());
        ASSERT_EQ(canvas.pages.size(), 2u) << quadro;
        const Page &page = canvas.pages[0];
        EXPECT_EQ(at(page, 47, 25), std::vector<Printed>{(Printed{47, 25, "ABCDEFGHIJKLMNOPQRST"})}) << quadro;
        EXPECT_EQ(at(page, 100, 25), std::vector<Printed>{(Printed{100, 25, "MARIO"})}) << quadro;
        EXPECT_EQ(at(page, 47, 32), std::vector<Printed>{(Printed{47, 32, "SHORT"})}) << quadro;
        EXPECT_EQ(at(page, 46, 45).size(), 1u);
        EXPECT_EQ(page.texts.size(), 2u + 5) << quadro;   // header, four fields and row 002's company name
    }
}

TEST_F(ModelPages, FieldsWithoutABoxAndRowsBeyondThePagePrintNothing) {
    // Four sorts of code without a place on the form: a field past the last box, such as FE 012; a
    // row past the last on the page, such as FE 007; a row number with a blank in it; and a field
    // number with a blank in it.
    const std::pair<std::string, std::string> silent[] = {
        {"FE001012", "1"}, {"FR001010", "1"}, {"NE001008", "1"}, {"NR001006", "1"}, {"DF001005", "1"},
        {"FN001017", "1"}, {"SE001017", "1"}, {"FE007001", "X"}, {"DF011001", "X"}, {"FN004001", "X"},
        {"SE004001", "X"}, {"NR011001", "X"}, {"FE 01001", "X"}, {"FE001 01", "X"},
    };
    for (const auto &[code, value] : silent) {
        CommRecord d = HeaderOf('D', "00000001");
        // Bytes 90 and 91 hold the quadro letters that choose the page, so they are set to match
        // the code under test.
        d.at(90, code.substr(0, 2)).element(code, value, true);
        const RecordingCanvas canvas = print(d.line());
        ASSERT_EQ(canvas.pages.size(), 2u) << code;
        // The page itself is still printed with its two header texts; an element without a box
        // does not suppress it.
        EXPECT_EQ(canvas.pages[0].texts.size(), 2u) << code;   // the header alone
    }
}

TEST_F(ModelPages, DFAmountsTakeThirteenCharactersAndItsDatesNarrowGaps) {
    CommRecord d = HeaderOf('D', "00000001");
    // DF has columns of its own: 1.234.567 is 9 characters and gets 4 blanks to fill 13, and the
    // date is spread with gaps of three blanks where other quadros use four.
    d.element("DF001001", "RSRLWX43Y41X667P").number("DF001002", "01022013").number("DF001003", "1234567");
    d.element("DF001004", "A").element("DF001005", "1", true);
    const Page page = print(d.line()).pages[0];
    EXPECT_EQ(at(page, 155, 25), std::vector<Printed>{(Printed{155, 25, "    1.234.567"})});
    EXPECT_EQ(at(page, 127, 25), std::vector<Printed>{(Printed{127, 25, "01   02   2013"})});
    EXPECT_EQ(at(page, 185, 25), std::vector<Printed>{(Printed{185, 25, "A"})});
    // Five elements but four fields, since DF has no box for field 005.
    EXPECT_EQ(page.texts.size(), 2u + 4);
}

TEST_F(ModelPages, TheQuadroLettersOfAnElementAreNotLookedAt) {
    CommRecord d = HeaderOf('D', "00000001");
    // The first element's letters make this an FE page. The second says FR, yet its row 001 and
    // field 001 are looked up in the FE table, so it prints at (47, 21) and not at FR's (47, 25).
    d.element("FE001009", "42").element("FR001001", "11111111111");
    const Page page = print(d.line()).pages[0];
    EXPECT_EQ(page.pictures, std::vector<int>{6});
    EXPECT_EQ(at(page, 47, 21).size(), 1u);
}

TEST_F(ModelPages, TheTotalsPageCountsWithoutGroupingAndBeginsNoPage) {
    CommRecord e = HeaderOf('E', "00000001");
    // The third code shows that the letters do not matter here either: row 003 and field 003
    // decide. The last has row 012, one past the last row of the totals page, and prints nothing.
    e.number("TA004001", "1").number("TA005002", "1234").number("XX003003", "7").number("TA012001", "9");
    const RecordingCanvas canvas = print(e.line());
    // One page and no empty one after it: unlike a quadro page, the totals page leaves beginning
    // the next page to its caller.
    ASSERT_EQ(canvas.pages.size(), 1u);
    const std::vector<Printed> texts = {
        {40, 10, "RSRLWX43Y41X667P"},
        {153, 10, "0  0  0 0 0  0 0  1"},
        {50, 78, std::string(15, ' ') + "1"},
        {101, 93, std::string(12, ' ') + "1234"},
        {152, 61, std::string(15, ' ') + "7"},
    };
    // The texts come in the order of the elements in the record, not of the layout, so row 003 is
    // printed after row 005.
    EXPECT_EQ(canvas.pages[0].texts, texts);
    EXPECT_EQ(canvas.pages[0].pictures, std::vector<int>{15});
    EXPECT_EQ(print(HeaderOf('E', "00000001").line()).pages[0].texts.size(), 2u);
}

TEST_F(ModelPages, OtherLinesPrintNothing) {
    // An unknown first letter, a D record with an unknown quadro, an empty line, and a record B,
    // whose page is printed by a separate call and not by this dispatch.
    for (const std::string &line : {std::string("Z"), HeaderOf('D', "00000001").at(90, "XX001001").line(),
                                   std::string(), std::string("B")}) {
        const RecordingCanvas canvas = print(line);
        EXPECT_EQ(canvas.pages.size(), 1u) << line.substr(0, 1);
        EXPECT_TRUE(canvas.pages[0].pictures.empty());
    }
}

TEST_F(ModelPages, DamagedLinesPrintWhatTheyHoldWithoutACrash) {
    // Cut short in the middle of an element, and a line of 5 MB without a line end.
    CommRecord d = HeaderOf('D', "00000001");
    d.element("FE001009", "42").element("FE001010", "1234", true);
    // The second element starts at byte 114 and its value at 122. Byte 130 is the last one kept,
    // while the right-aligned digits of 1234 would stand in bytes 134 to 137. The code is
    // therefore found but the value is blank, and the box gets 18 blanks.
    const Page cut = print(d.line().substr(0, 130)).pages[0];
    EXPECT_EQ(at(cut, 46, 40).size(), 1u);
    EXPECT_EQ(at(cut, 105, 40), std::vector<Printed>{(Printed{105, 40, std::string(18, ' ')})});
    std::string huge = d.line() + std::string(5 * 1024 * 1024, 'D');
    // The bytes after the record add no page: the result is one printed page and the empty one
    // after it, as for the record alone.
    EXPECT_EQ(print(huge).pages.size(), 2u);

    // The fixed seed makes the 20 lines the same on each run.
    std::mt19937 random(50);
    for (int run = 0; run < 20; ++run) {
        std::string bytes(1 + random() % 4000, ' ');
        for (char &c : bytes) c = static_cast<char>(random() % 256);
        // The first byte alternates between D and E, so the random content reaches the page
        // printers instead of being skipped as an unknown record.
        bytes[0] = "DE"[run % 2];
        // Rounds divisible by 4 are even and start with D. They get the letters FN in bytes 90 and
        // 91, which leads them into the code for continued texts.
        if (run % 4 == 0) bytes.replace(89, 2, "FN");
        const RecordingCanvas canvas = print(bytes);
        for (const Page &page : canvas.pages)
            for (const Printed &p : page.texts)
                EXPECT_EQ(p.text.find_first_of("\r\n"), std::string::npos);
    }
}

TEST_F(ModelPages, TheFrontispiecePrintsTheChosenAlternativesOnly) {
    // The frontispiece printer reads record B from this shared state too, so it is stored before
    // the call.
    core::State().ScratchText = testsupport::RecordB().line();
    RecordingCanvas canvas;
    vatcomm::PrintFrontispiecePage(canvas);
    // The frontispiece begins the next page itself, which is the empty second one here.
    ASSERT_EQ(canvas.pages.size(), 2u);
    const Page &page = canvas.pages[0];
    EXPECT_EQ(page.pictures, std::vector<int>{2});
    for (const auto &[x, y] : std::vector<std::pair<int, int>>{{50, 52}, {168, 60}, {75, 95}, {176, 150}})
        EXPECT_EQ(at(page, x, y), std::vector<Printed>{(Printed{x, y, "X"})}) << x << "," << y;
    EXPECT_EQ(at(page, 113, 20), std::vector<Printed>{(Printed{113, 20, "R  S  S M  R  A 8  0  A 0  1 H 5  0  1 U"})});
    EXPECT_EQ(at(page, 120, 45), std::vector<Printed>{(Printed{120, 45, "2013"})});
    EXPECT_EQ(at(page, 96, 130), std::vector<Printed>{(Printed{96, 130, vatcomm::SpreadFiscalCode("RSRLWX43Y41X667P")})});
    EXPECT_EQ(at(page, 40, 150), std::vector<Printed>{(Printed{40, 150, "ROSSI"})});
    EXPECT_TRUE(at(page, 40, 159).empty());   // no date of birth
    // Nothing visible in the declarant and intermediary blocks, nor the protocol numbers.
    for (const Printed &p : page.texts)
        if (p.y >= 192 || (p.y == 52 && p.x > 100)) {
            EXPECT_EQ(p.text.find_first_not_of(' '), std::string::npos) << p.x << "," << p.y;
        }

    // A substitute communication of a company, with a declarant and an intermediary.
    CommRecord b = testsupport::RecordB();
    // "01" clears the flag at byte 90 and sets the one at 91. The 23 digits from byte 93 fill two
    // fields, 17 and 6 long. The 45 blanks from 221 wipe surname, name and sex (24 + 20 + 1), and
    // the sex is then set to a letter that is neither M nor F.
    b.at(90, "01").at(93, "12345678901234567000042").at(221, std::string(45, ' ')).at(265, "X");
    // The sixteen digits at byte 400 are two dates of eight, one for each of the boxes at 204 mm.
    b.at(316, "ALFA SRL").at(382, "VRDLGU70B02F205X").at(398, "01").at(400, "0101201331122013");
    // The intermediary's number keeps its leading zeros when printed, so "00123" stays as it is
    // and is not treated as an amount.
    b.at(416, "VERDI").at(460, "F").at(571, "BNCGNN60C03L219Y").at(587, "00123").at(592, "1").at(594, "10022014");
    core::State().ScratchText = b.line();
    RecordingCanvas other;
    vatcomm::PrintFrontispiecePage(other);
    const Page &second = other.pages[0];
    const std::vector<Printed> expected = {
        {70, 52, "X"}, {117, 52, "12345678901234567"}, {168, 52, "000042"}, {40, 170, "ALFA SRL"},
        {40, 192, vatcomm::SpreadFiscalCode("VRDLGU70B02F205X")}, {179, 192, "01"}, {80, 204, "01    01    2013"},
        {152, 204, "31    12    2013"}, {40, 215, "VERDI"}, {186, 216, "X"},
        {40, 252, vatcomm::SpreadFiscalCode("BNCGNN60C03L219Y")}, {165, 252, "00123"}, {135, 252, "1"},
        {65, 260, "10    02    2014"},
    };
    // Each place must hold exactly this one text, so something printed twice would fail as well.
    for (const Printed &p : expected) EXPECT_EQ(at(second, p.x, p.y), std::vector<Printed>{p});
    EXPECT_TRUE(at(second, 50, 52).empty());
    // With "X" as sex, neither the M box at 176 nor the F box at 185 is marked.
    EXPECT_TRUE(at(second, 176, 150).empty());
    EXPECT_TRUE(at(second, 185, 150).empty());
}

}  // namespace
