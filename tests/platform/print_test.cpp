// The print control: recorded pages and their text, page breaks (its own, and the report's own),
// lengths, pictures and positions, rich text, and the same pages in a PDF file and on the built-in PDF
// printer.
#include "platform/print.h"
#include "pdf_tools.h"
#include "support.h"

#include <QDir>
#include <QPrinter>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

using testsupport::PdfPageCount;
using testsupport::PdfWords;

// Positions measured in a PDF may differ this much from the computed ones. A character of 10-point
// "Courier New" is 6 points or 2.117 mm wide, so text shifted by a single column still fails.
constexpr double kTolMm = 0.3;

// The three pages of a small register: head, body lines (some blank, some ending in blanks), rule.
std::vector<std::vector<std::string>> ThreePages() {
    std::vector<std::vector<std::string>> pages;
    for (int p = 1; p <= 3; ++p) {
        std::vector<std::string> lines = {"REGISTRO IVA VENDITE           pag. " + std::to_string(p), "",
                                          "Data       Numero  Cliente               Imponibile"};
        for (int l = 1; l <= 20; ++l)
            lines.push_back("01/0" + std::to_string(p) + "/2016 " + std::to_string(p * 100 + l) +
                            "     CLIENTE DI PROVA S.R.L.   1.234,56  ");
        lines.push_back(std::string(60, '-'));
        pages.push_back(lines);
    }
    return pages;
}

// Records the given pages and leaves the document ended, ready to be read, exported or printed.
// Preview mode keeps EndDocument from sending it to a printer, so the PDF printer's folder stays
// empty until a test prints.
void Record(platform::PrintControl &vs, const std::vector<std::vector<std::string>> &pages) {
    vs.SetLeftMargin("15mm");
    vs.SetTopMargin("20mm");
    vs.SetOrientation(0);
    vs.SetPreviewMode(true);
    vs.StartDocument();
    vs.SetFontName("Courier New");
    vs.SetFontSize(10);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        // StartDocument already provides the first page, so a break is needed only between pages;
        // one before the first would add a blank page to the count.
        if (p > 0) vs.NewPage();
        for (const auto &line : pages[p]) vs.PrintLine(line);
    }
    vs.EndDocument();
}

// A document of lines in 10-point "Courier New", with margins of 15 mm at the left and of 20 mm at the
// top and at the bottom.
void StartLines(platform::PrintControl &vs) {
    // The document is left open: the caller prints its lines and calls EndDocument itself. On
    // upright A4 these margins leave 297 - 20 - 20 = 257 mm of height for the lines.
    vs.SetLeftMargin("15mm");
    vs.SetTopMargin("20mm");
    vs.SetBottomMargin("20mm");
    vs.StartDocument();
    vs.SetFontName("Courier New");
    vs.SetFontSize(10);
}

// Keeps printing inside the test's temporary folder: the system's printers are switched off and
// the PDF printer writes to "Temp" below it. These settings belong to the platform layer and not
// to the control, so they outlast a test unless TearDown puts them back.
class PrintControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetSystemPrintersEnabled(false);
        platform::SetPdfPrinterFolder([this] { return QString::fromStdString(dir.file("Temp")); });
    }
    // Runs while the members still exist. The folder function, and the dialog hook of one test,
    // hold a pointer to this fixture and must be gone before it is destroyed.
    void TearDown() override {
        platform::SetSystemPrintersEnabled(true);
        platform::SetPdfPrinterFolder(nullptr);
        platform::SetPrinterDialogHook(nullptr);
    }
    QString file(const std::string &name) const { return QString::fromStdString(dir.file(name)); }

    // Declared before the control, so that the folder is destroyed after it.
    testsupport::TempDir dir;
    platform::PrintControl vs;
};

TEST_F(PrintControlTest, ThreePagesReadBackAsTextAndAsPdfAtTheirMargins) {
    const auto pages = ThreePages();
    Record(vs, pages);
    ASSERT_EQ(vs.PageCount(), 3);
    const platform::DocumentText text = vs.Text();
    EXPECT_EQ(text.pageCount(), 3);
    // Compares whole vectors: a dropped blank line, trimmed blanks at a line's end or a line moved
    // to another page would each fail here.
    EXPECT_EQ(text.pages, pages);

    ASSERT_TRUE(vs.ExportPdf(file("registro.pdf")));
    EXPECT_EQ(PdfPageCount(file("registro.pdf")), 3);
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        const auto words = PdfWords(file("registro.pdf"), p);
        ASSERT_FALSE(words.empty());
        EXPECT_EQ(words[0].text, "REGISTRO");
        EXPECT_NEAR(words[0].xMm, 15, kTolMm);
        EXPECT_NEAR(words[0].yMm, 20, kTolMm);
        EXPECT_TRUE(testsupport::PdfText(file("registro.pdf"), p).contains(QString("pag. %1").arg(p)));
    }
    // The fixed pitch of "Courier New" 10: 6 points a character.
    const auto words = PdfWords(file("registro.pdf"), 1);
    const auto pag = std::find_if(words.begin(), words.end(), [](const auto &w) { return w.text == "pag."; });
    // Stops the test when the word is missing, since the iterator is dereferenced below.
    ASSERT_NE(pag, words.end());
    const auto column = pages[0][0].find("pag.");
    // Each character before "pag." moves it 6 * 25.4 / 72 = 2.117 mm to the right of the left
    // margin. Blanks count too, so this also shows that the run of blanks in the heading is
    // painted at full width.
    EXPECT_NEAR(pag->xMm, 15 + column * 6 * 25.4 / 72, kTolMm);
}

TEST_F(PrintControlTest, CourierNewResolvesToItsMetricTwinInThePdf) {
    EXPECT_EQ(platform::ResolvedFontFamily("Courier New"), "Liberation Mono");
    Record(vs, ThreePages());
    ASSERT_TRUE(vs.ExportPdf(file("f.pdf")));
    // The font name inside a PDF is written without the blank that the family name has.
    EXPECT_TRUE(testsupport::RunTool("pdffonts", {file("f.pdf")}).contains("LiberationMono"));
}

TEST_F(PrintControlTest, ALineThatWouldPassTheBottomMarginContinuesOnANewPage) {
    StartLines(vs);
    for (int i = 1; i <= 150; ++i) vs.PrintLine("riga " + std::to_string(i));
    vs.NewPage();
    vs.PrintLine("dopo il salto");
    vs.EndDocument();

    const auto &doc = vs.Document();
    const double lineMm = doc.fonts.at(0).lineMm;
    // The small addend keeps a quotient that rounding left just below a whole number from losing a
    // line that fits exactly.
    const int perPage = static_cast<int>(std::floor((297.0 - 20 - 20) / lineMm + 1e-9));
    // Rounds the 150 lines up to full pages and adds the page that NewPage opens. With 60 lines a
    // page, for example, (150 + 59) / 60 gives 3, and the count is 4.
    ASSERT_EQ(vs.PageCount(), (150 + perPage - 1) / perPage + 1);
    int expected = 1;
    // Leaves out the last page, which holds only the line printed after NewPage.
    for (int p = 0; p + 1 < vs.PageCount(); ++p) {
        const auto &ops = doc.pages[p].ops;
        ASSERT_FALSE(ops.empty());
        EXPECT_NEAR(ops.front().y, 20, 1e-9) << "page " << p + 1 << " starts at the top margin";
        EXPECT_LE(ops.back().y + lineMm, 297.0 - 20 + 1e-6) << "page " << p + 1;
        // The counter runs on across the pages, so a line lost or repeated at a break shifts every
        // number after it.
        for (const auto &op : ops) EXPECT_EQ(op.text.toStdString(), "riga " + std::to_string(expected++));
    }
    EXPECT_EQ(expected, 151);
    EXPECT_EQ(vs.Text().pages.back(), std::vector<std::string>{"dopo il salto"});
}

TEST_F(PrintControlTest, PagesTheReportBreaksItselfAreNeverBrokenAndArePaintedBetweenTheMargins) {
    StartLines(vs);
    // Has to follow StartDocument, which clears this setting, as the end of the test checks.
    vs.SetReportBreaksPages(true);
    for (int i = 1; i <= 150; ++i) vs.PrintLine("riga " + std::to_string(i));
    vs.NewPage();
    vs.PrintLine("dopo il salto");
    vs.EndDocument();
    ASSERT_EQ(vs.PageCount(), 2);
    EXPECT_EQ(vs.Text().pages[0].size(), 150u);
    EXPECT_EQ(vs.Text().pages[1], std::vector<std::string>{"dopo il salto"});

    // On paper the first page reaches down to the bottom margin and no further; the second is painted
    // at the same size, from the same corner.
    ASSERT_TRUE(vs.ExportPdf(file("lista.pdf")));
    const auto first = PdfWords(file("lista.pdf"), 1);
    // Two words for each of the 150 lines, "riga" and its number.
    ASSERT_EQ(first.size(), 300u);
    EXPECT_NEAR(first.front().xMm, 15, kTolMm);
    EXPECT_GT(first.front().yMm, 20 - kTolMm);
    // The pitch as painted: between the first and the last of 150 lines lie 149 steps. If the
    // lines fill the 257 mm between the margins, it is about 1.71 mm.
    const double lineMm = (first.back().yMm - first.front().yMm) / 149;
    // Together with the next check this pins the last line to the foot of the page: its top lies
    // less than two pitches above the bottom margin, and its lower edge does not pass that margin
    // by more than the tolerance.
    EXPECT_GT(first.back().yMm, 297 - 20 - 2 * lineMm);
    EXPECT_LT(first.back().yMm + lineMm, 297 - 20 + kTolMm);
    const auto second = PdfWords(file("lista.pdf"), 2);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_NEAR(second[0].yMm, first.front().yMm, kTolMm);
    // Both first words have four letters and a blank after them, so equal distances to the second
    // word mean equal character widths. A page with a single line is thus not painted larger than
    // the crowded one before it.
    EXPECT_NEAR(second[1].xMm - second[0].xMm, first[1].xMm - first[0].xMm, kTolMm);   // "dopo " as "riga "

    // The next document flows again.
    vs.StartDocument();
    EXPECT_FALSE(vs.ReportBreaksPages());
}

TEST_F(PrintControlTest, LandscapePagesAreWiderThanHigh) {
    vs.SetOrientation(1);
    vs.StartDocument();
    vs.PrintLine("orizzontale");
    vs.NewPage();
    vs.PrintLine("ancora orizzontale");
    vs.SetOrientation(0);   // after output: from the next page on
    vs.NewPage();
    vs.PrintLine("verticale");
    vs.EndDocument();
    ASSERT_EQ(vs.PageCount(), 3);
    // The second page stays landscape although the orientation was changed while it was current,
    // because it already held a line.
    for (int p = 0; p < 2; ++p) {
        const QSizeF size = vs.Document().pages[p].sizeMm();
        EXPECT_GT(size.width(), size.height()) << p;
    }
    EXPECT_LT(vs.Document().pages[2].sizeMm().width(), vs.Document().pages[2].sizeMm().height());
    ASSERT_TRUE(vs.ExportPdf(file("o.pdf")));
    // A4 measures 841.89 by 595.28 points, given here in whole points with the long side first.
    EXPECT_EQ(testsupport::PdfPageSize(file("o.pdf")), "842 x 595");
}

TEST(PrintLength, TextsAndNumbers) {
    struct Case {
        platform::PrintLength length;
        bool valid;
        double mm;
    };
    // A number without a unit counts in twips, 1440 to the inch, whether it comes as text or as an
    // integer. Units may be in capitals and have blanks around them, and a comma serves as decimal
    // sign. Text without a number is not valid and measures 0, while a plain 0 is a valid length.
    const Case cases[] = {
        {"15mm", true, 15},   {" 20MM ", true, 20},     {"1,5cm", true, 15},  {"1in", true, 25.4},
        {"72pt", true, 25.4}, {"1440", true, 25.4},     {1440, true, 25.4},   {0, true, 0},
        {"77%", true, 77},    {"", false, 0},           {"mm", false, 0},     {"quindici", false, 0},
        {"15 mm", true, 15},  {std::string("113mm"), true, 113},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.length.valid(), c.valid) << c.mm;
        // The argument is the length that a percentage refers to, so "77%" of 100 gives 77; the
        // other cases do not depend on it.
        EXPECT_NEAR(c.length.mm(100), c.mm, 1e-9);
    }
}

TEST_F(PrintControlTest, InvalidLengthsChangeNothing) {
    vs.SetLeftMargin("15mm");
    EXPECT_FALSE(vs.SetLeftMargin(""));
    EXPECT_FALSE(vs.SetTopMargin("alto"));
    // A percentage is a valid PrintLength, yet the cursor refuses it.
    EXPECT_FALSE(vs.SetCursorX("50%"));
    vs.StartDocument();
    vs.PrintLine("x");
    // The line starts at the last margin that was accepted, so neither the refused margin nor the
    // refused cursor position had an effect.
    EXPECT_NEAR(vs.Document().pages[0].ops[0].x, 15, 1e-9);
}

// The model print: all margins 0, a scanned A4 page at 77 % in the corner, values at fixed positions.
TEST_F(PrintControlTest, PicturesAndTextsAtPositionsInMillimetres) {
    QImage scan(992, 1403, QImage::Format_RGB32);
    scan.fill(Qt::white);
    vs.StartDocument();
    vs.SetFontName("COURIER NEW");
    vs.SetFontSize(9);
    vs.SetOrientation(0);
    vs.SetLeftMargin(0);
    vs.SetTopMargin(0);
    vs.SetRightMargin(0);
    vs.SetBottomMargin(0);
    // The position is given in twips, so the corner lies 25.4 / 1440 = 0.018 mm from the edges.
    // The percentages scale the picture's own size.
    ASSERT_TRUE(vs.DrawPicture(scan, 1, 1, "77%", "77%"));
    vs.SetCursorX("40mm");
    vs.SetCursorY("10mm");
    vs.PrintLine("RSSMRA80A01H501U");
    vs.SetCursorX("153mm");
    vs.SetCursorY("10mm");
    vs.PrintLine("0  0  0 0 0  0 0  1");
    vs.SetCursorX("20mm");
    vs.SetCursorY("285mm");   // near the foot of the page: no margin left, still this page
    vs.PrintLine("FONDO");
    vs.EndDocument();

    ASSERT_EQ(vs.PageCount(), 1);
    const auto &picture = vs.Document().pages[0].ops[0];
    ASSERT_EQ(picture.kind, platform::PrintOp::Kind::Picture);
    // The expected size takes 96 pixels to the inch: 992 / 96 * 25.4 = 262.5 mm, and 77 % of that
    // is 202.1 mm. The height follows in the same way from 1403 pixels.
    EXPECT_NEAR(picture.width, 202.1, 0.05);
    EXPECT_NEAR(picture.height, 285.8, 0.05);
    EXPECT_NEAR(picture.x, 25.4 / 1440, 1e-9);
    EXPECT_EQ(vs.Text().pages[0], (std::vector<std::string>{"RSSMRA80A01H501U", "0  0  0 0 0  0 0  1", "FONDO"}));

    ASSERT_TRUE(vs.ExportPdf(file("modello.pdf")));
    const auto words = PdfWords(file("modello.pdf"), 1);
    // Gives the place of the first word with this text, so "0" stands for the leftmost zero of its
    // line. A missing word yields -1, -1, which fails the comparison without reading past the end.
    const auto at = [&](const QString &text) {
        const auto w = std::find_if(words.begin(), words.end(), [&](const auto &w) { return w.text == text; });
        return w == words.end() ? QPointF(-1, -1) : QPointF(w->xMm, w->yMm);
    };
    const struct {
        const char *word;
        // The "1" has 18 characters before it, each 9 * 0.6 = 5.4 points wide: 97.2 points or 34.3
        // mm, which puts it at about 187.3 mm.
        double x, y;
    } expected[] = {{"RSSMRA80A01H501U", 40, 10}, {"0", 153, 10}, {"1", 153 + 18 * 9 * 0.6 * 25.4 / 72, 10},
                    {"FONDO", 20, 285}};
    for (const auto &e : expected) {
        const QPointF p = at(e.word);
        EXPECT_NEAR(p.x(), e.x, kTolMm) << e.word;
        EXPECT_NEAR(p.y(), e.y, kTolMm) << e.word;
    }
}

TEST_F(PrintControlTest, RichTextKeepsItsLinesAndContinuesOverPages) {
    vs.SetLeftMargin("15mm");
    vs.SetTopMargin("20mm");
    vs.SetRightMargin("15mm");
    vs.SetBottomMargin("20mm");
    vs.StartDocument();
    vs.PrintLine("Intestazione");
    QString html = "<html><body>";
    for (int i = 1; i <= 120; ++i) html += QString("<p><b>Nota %1</b> testo della nota</p>").arg(i);
    html += "</body></html>";
    vs.PrintRichText(html);
    vs.PrintLine("Chiusura");
    vs.EndDocument();

    ASSERT_GE(vs.PageCount(), 2);
    std::vector<std::string> all;
    for (const auto &page : vs.Text().pages) all.insert(all.end(), page.begin(), page.end());
    // One heading, 120 notes and one closing line. A note listed on both sides of a page break, or
    // on neither, would change the sum.
    ASSERT_EQ(all.size(), 122u);
    EXPECT_EQ(all.front(), "Intestazione");
    // The heading takes index 0, so note i stands at index i. The bold part and the plain part of
    // a paragraph come back as one line.
    for (int i = 1; i <= 120; ++i) EXPECT_EQ(all[i], "Nota " + std::to_string(i) + " testo della nota");
    EXPECT_EQ(all.back(), "Chiusura");

    // Every slice stays within the margins and the text goes on at the top of the next page.
    for (const auto &page : vs.Document().pages) {
        for (const auto &op : page.ops) {
            if (op.kind != platform::PrintOp::Kind::RichText) continue;
            EXPECT_LE(op.y + op.height, 297.0 - 20 + 1e-6);
            EXPECT_NEAR(op.x, 15, 1e-9);
            EXPECT_NEAR(op.width, 210.0 - 30, 1e-9);
        }
    }
    EXPECT_NEAR(vs.Document().pages[1].ops.front().y, 20, 1e-9);

    ASSERT_TRUE(vs.ExportPdf(file("note.pdf")));
    EXPECT_EQ(PdfPageCount(file("note.pdf")), vs.PageCount());
    const QString page2 = testsupport::PdfText(file("note.pdf"), 2);
    const std::string firstOfPage2 = vs.Text().pages[1].front();
    // Ties the painted pages to the recorded ones: the line that opens page 2 in the text must
    // also be on page 2 of the PDF.
    EXPECT_TRUE(page2.contains(QString::fromStdString(firstOfPage2))) << page2.toStdString();
}

TEST_F(PrintControlTest, WithoutPreviewTheEndedDocumentGoesToTheBuiltInPdfPrinter) {
    vs.SetPreviewMode(false);
    vs.StartDocument();
    vs.PrintLine("stampa diretta");
    vs.NewPage();
    vs.PrintLine("seconda pagina");
    // Nothing is printed while the document is still open, not even when its first page is
    // complete.
    ASSERT_TRUE(QDir(file("Temp")).isEmpty());
    EXPECT_TRUE(vs.EndDocument());

    const QStringList printed = QDir(file("Temp")).entryList({"*.pdf"}, QDir::Files);
    ASSERT_EQ(printed.size(), 1);
    const QString pdf = QDir(file("Temp")).filePath(printed[0]);
    EXPECT_EQ(platform::LastPdfPrinterFile(), pdf);
    EXPECT_EQ(PdfPageCount(pdf), 2);
    EXPECT_TRUE(testsupport::PdfText(pdf, 2).contains("seconda pagina"));

    // A second print does not overwrite the first.
    EXPECT_TRUE(vs.PrintDocument());
    // PrintDocument prints the recorded document again after its end, into a file of its own.
    EXPECT_EQ(QDir(file("Temp")).entryList({"*.pdf"}, QDir::Files).size(), 2);
}

TEST_F(PrintControlTest, ThePrinterChoiceDecidesWhereAndWhichPagesArePrinted) {
    Record(vs, ThreePages());
    // A hook returning false plays the user who cancels the dialog, and ChoosePrinter passes that
    // on.
    platform::SetPrinterDialogHook([](QPrinter &, QWidget *) { return false; });
    EXPECT_FALSE(vs.ChoosePrinter());

    platform::SetPrinterDialogHook([this](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file("scelta.pdf"));
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        return true;
    });
    ASSERT_TRUE(vs.ChoosePrinter());
    ASSERT_TRUE(vs.PrintDocument());
    EXPECT_EQ(PdfPageCount(file("scelta.pdf")), 2);
    // The chosen range leaves out page 1, so the first page of the file is the second of the
    // document.
    EXPECT_TRUE(testsupport::PdfText(file("scelta.pdf"), 1).contains("pag. 2"));
    // The chosen printer took the place of the built-in one, which would have left a file here.
    EXPECT_TRUE(QDir(file("Temp")).entryList({"*.pdf"}, QDir::Files).isEmpty());
}

TEST_F(PrintControlTest, ZoomAndShownPageStayInRange) {
    Record(vs, ThreePages());
    vs.SetZoom(5);
    EXPECT_EQ(vs.Zoom(), 10);
    vs.SetZoom(1000);
    EXPECT_EQ(vs.Zoom(), 400);
    // The page number is held between 1 and the page count, as the zoom above is held between 10
    // and 400.
    vs.ShowPage(7);
    EXPECT_EQ(vs.ShownPage(), 3);
    vs.ShowPage(0);
    EXPECT_EQ(vs.ShownPage(), 1);
    // A new document replaces the pages of the one before.
    vs.StartDocument();
    vs.PrintLine("nuovo");
    vs.EndDocument();
    EXPECT_EQ(vs.PageCount(), 1);
    EXPECT_EQ(vs.Text().pages[0], std::vector<std::string>{"nuovo"});
}

TEST_F(PrintControlTest, ATableStandsAtTheMarginsWithItsCellsSideBySide) {
    vs.SetLeftMargin(5 * 56.7);
    vs.SetTopMargin(10 * 56.7);
    vs.SetPaperSizeUserDefined();
    // 8505 twips are 150 * 56.7, read as 150 mm; the true length is 150.02 mm, which the tolerance
    // of 0.05 allows for.
    vs.SetPaperHeight(8505);
    vs.SetPreviewMode(true);
    vs.StartDocument();
    vs.StartTable();
    vs.SetTableColumns(3);
    vs.SetTableRows(2);
    vs.SetColumnWidth(70 * 56.7);
    vs.SetRowHeight(35 * 56.7);
    vs.SetCellAlignment(7);
    // Row comes first, then column, both counted from 1. Each carriage return starts a new line,
    // so this text makes three lines with an empty one in the middle.
    EXPECT_TRUE(vs.SetCellText(2, 3, "UNO\r\rTRE"));
    EXPECT_TRUE(vs.SetCellText(1, 1, "A"));
    EXPECT_FALSE(vs.SetCellText(3, 1, "fuori"));
    vs.EndTable();
    // Cells can be filled only between StartTable and EndTable.
    EXPECT_FALSE(vs.SetCellText(1, 1, "dopo"));
    vs.EndDocument();
    const auto &page = vs.Document().pages.at(0);
    // 56.7 twips stand for a millimetre here, a little more than a true one.
    EXPECT_NEAR(page.sizeMm().height(), 150, 0.05);
    ASSERT_EQ(page.ops.size(), 2u);   // without borders only the cells that have a text
    // The cells stand in the order of the table and not in that of the calls: row 2, column 3 was
    // filled first but comes second.
    const platform::PrintOp &cell = page.ops[1];
    EXPECT_EQ(cell.kind, platform::PrintOp::Kind::Cell);
    EXPECT_EQ(cell.alignment, 7);
    EXPECT_FALSE(cell.border);
    // Two columns of 70 mm lie to the left of the cell, so x is 5 + 2 * 70 = 145; one row of 35 mm
    // lies above it, so y is 10 + 35 = 45.
    EXPECT_NEAR(cell.x, 145, 0.05);
    EXPECT_NEAR(cell.y, 45, 0.05);
    EXPECT_NEAR(cell.width, 70, 0.05);
    EXPECT_NEAR(cell.height, 35, 0.05);
    EXPECT_EQ(vs.Text().pages.at(0), (std::vector<std::string>{"A", "UNO", "", "TRE"}));

    vs.SetTableBorder(true);
    vs.StartDocument();
    vs.StartTable();
    vs.SetTableColumns(2);
    vs.SetTableRows(2);
    vs.EndTable();
    vs.EndDocument();
    ASSERT_EQ(vs.Document().pages.at(0).ops.size(), 4u);   // with borders every cell, outlined
    EXPECT_TRUE(vs.Document().pages[0].ops[3].border);
    EXPECT_TRUE(vs.ExportPdf(file("table.pdf")));
}

}  // namespace
