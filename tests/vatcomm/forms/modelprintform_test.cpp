// "Stampa" of the communication screen: the official model printed from a communication file into the
// preview or straight to the printer, read back from the recorded pages and from the PDF.
#include "vatcomm/forms/modelprintform.h"

#include "commfile_builder.h"
#include "paper_fit.h"
#include "core/state.h"
#include "pdf_tools.h"
#include "platform/print.h"
#include "preview_capture.h"
#include "vatcomm/commfile.h"
#include "print_settings.h"
#include "shell/antep.h"
#include "support.h"
#include "vatcomm/modelpictures.h"
#include "vatcomm/modelprint.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>

namespace {

using testsupport::CommRecord;
using testsupport::HeaderOf;
using testsupport::Message;

// A recorded text operation cut down to what the tests compare: its position in millimetres, kept
// as doubles, and its text as a std::string, so that results print readably on failure.
struct Placed {
    double x, y;
    std::string text;
};

class ModelPrint : public testsupport::ProgramFixture {
protected:
    // The base set-up comes first, because the paths below are built on its folder. `file` is just
    // a name here: a test that prints it writes the bytes beforehand.
    void SetUp() override {
        ProgramFixture::SetUp();
        testsupport::UseTestPrintSettings();
        QDir().mkpath(QString::fromStdString(dir.file("Temp")));
        file = dir.file("RSRLWX43Y41X667P-2013.spe");
    }
    // The dialog hook, the preview, the printer switch and the PDF folder are set through free
    // functions and so outlast the fixture object. They are put back here, and waiting events are
    // handled, before the base fixture takes its own state down; otherwise one test would change
    // the next.
    void TearDown() override {
        vatcomm::SetCommunicationFileDialogHook(nullptr);
        shell::UnloadPrintPreview();
        platform::SetSystemPrintersEnabled(true);
        platform::SetPdfPrinterFolder(nullptr);
        QApplication::processEvents();
        ProgramFixture::TearDown();
    }

    // "Stampa" with the preview ticked: the document the preview showed, or nothing when it did not show.
    std::optional<platform::PrintedDocument> preview(const std::string &path) {
        return testsupport::PreviewedDocument(
            [&] { vatcomm::PrintCommunicationModel(QString::fromStdString(path), true); });
    }

    // Pages count from 0 and the texts keep the order in which they were recorded. A page the
    // document lacks makes `at` throw, which fails the test instead of reading outside the vector.
    static std::vector<Placed> texts(const platform::PrintedDocument &document, int page) {
        std::vector<Placed> found;
        for (const platform::PrintOp &op : document.pages.at(static_cast<std::size_t>(page)).ops)
            if (op.kind == platform::PrintOp::Kind::Text) found.push_back({op.x, op.y, op.text.toStdString()});
        return found;
    }
    // The texts printed at (x, y) millimetres of a page.
    static std::vector<std::string> at(const platform::PrintedDocument &document, int page, double x, double y) {
        // Gives back all the matches, so a comparison with one(...) fails both when the text is
        // missing and when it is printed twice at the same place. The tolerance is there because
        // the positions are doubles.
        std::vector<std::string> found;
        for (const Placed &p : texts(document, page))
            if (std::abs(p.x - x) < 1e-6 && std::abs(p.y - y) < 1e-6) found.push_back(p.text);
        return found;
    }
    static std::vector<std::string> one(const std::string &text) { return {text}; }

    std::string file;
};

// The four pages are the information page, the frontispiece, one FE page and the totals page, at
// indexes 0 to 3.
TEST_F(ModelPrint, TheReferenceFilePrintsFourPagesOfTheModel) {
    testsupport::WriteReferenceFile(file);
    const auto document = preview(file);
    ASSERT_TRUE(document);
    ASSERT_EQ(document->pageCount(), 4);
    EXPECT_TRUE(messages.messages().empty());
    // The page printers take their record from ScratchText, which the program shares, so a
    // finished print has to leave it empty and not holding the last record.
    EXPECT_EQ(core::State().ScratchText, "");

    // Each page is its picture at the page's corner at 77 %, then the texts.
    for (int page = 0; page < 4; ++page) {
        // The picture has to be operation 0: drawn later, it would cover the values printed on the
        // page.
        const platform::PrintOp &picture = document->pages[static_cast<std::size_t>(page)].ops.at(0);
        ASSERT_EQ(picture.kind, platform::PrintOp::Kind::Picture) << page;
        // One 1440th of an inch in millimetres, about 0.018, so the corner is not exactly zero.
        EXPECT_NEAR(picture.x, 25.4 / 1440, 1e-9);
        // At 96 pixels to the inch and 77 %, a pixel takes 25.4 / 96 * 0.77 = 0.2037 mm. The
        // picture is then about 202.1 by 285.8 mm, which fits the 210 by 297 mm of A4.
        EXPECT_NEAR(picture.width, 992 * 0.2037, 0.1);
        EXPECT_NEAR(picture.height, 1403 * 0.2037, 0.1);
        // `resource` is an index into the document's pictures. The stored image keeps its full
        // pixels; the 77 % belongs to the drawing operation.
        EXPECT_EQ(document->pictures.at(static_cast<std::size_t>(picture.resource)).size(), QSize(992, 1403));
    }
    EXPECT_TRUE(texts(*document, 0).empty());
    EXPECT_EQ(document->fonts.at(0).pointSize, 9);
    EXPECT_EQ(document->fonts.at(0).family, "COURIER NEW");

    // The frontispiece.
    EXPECT_EQ(at(*document, 1, 50, 52), one("X"));
    // Byte 117 of record B is the flag behind this box and byte 121 the one behind (75, 95), just
    // as byte 90 stands behind (50, 52).
    EXPECT_EQ(at(*document, 1, 168, 60), one("X"));
    EXPECT_EQ(at(*document, 1, 75, 95), one("X"));
    EXPECT_EQ(at(*document, 1, 113, 20), one("R  S  S M  R  A 8  0  A 0  1 H 5  0  1 U"));
    // The eight blanks at the end belong to the text: they are the gaps that would have surrounded
    // the five characters an 11-digit number lacks.
    EXPECT_EQ(at(*document, 1, 40, 130), one("0  1  2 3 4  5 6  7  8  9 7" + std::string(8, ' ')));
    EXPECT_EQ(at(*document, 1, 120, 45), one("2013"));
    EXPECT_TRUE(at(*document, 1, 40, 159).empty());
    // The declarant and intermediary blocks start at 192 mm. Empty spread fields still print their
    // gaps there, so the check looks for a visible character and not for the absence of texts.
    for (const Placed &p : texts(*document, 1))
        if (p.y >= 192) {
            EXPECT_EQ(p.text.find_first_not_of(' '), std::string::npos) << p.x << "," << p.y;
        }

    // The FE page.
    EXPECT_EQ(at(*document, 2, 40, 10), one("RSRLWX43Y41X667P"));
    // The module number comes from the record's own header and is spread over its boxes, while the
    // fiscal code beside it is printed unspread.
    EXPECT_EQ(at(*document, 2, 153, 10), one("0  0  0 0 0  0 0  1"));
    EXPECT_EQ(at(*document, 2, 47, 21), one(vatcomm::SpreadFiscalCode("01234567897")));
    EXPECT_EQ(at(*document, 2, 153, 33), one("15    03    2013"));
    EXPECT_EQ(at(*document, 2, 46, 40), one("42"));
    // Amounts are set right in 18 characters: 13 blanks and the 5 of "1.234". The column lines up
    // because the font has a fixed pitch.
    EXPECT_EQ(at(*document, 2, 105, 40), one("             1.234"));
    EXPECT_EQ(at(*document, 2, 150, 40), one("               271"));
    // Two header texts and five filled fields. Fields the record does not hold leave no text
    // behind, not even blanks.
    EXPECT_EQ(texts(*document, 2).size(), 7u);

    // The totals page, the last one.
    EXPECT_EQ(at(*document, 3, 50, 78), one("               1"));
    EXPECT_EQ(texts(*document, 3).size(), 3u);
}

// The model of the reference file, and of a file whose frontispiece texts and quadro rows are filled to
// their widest, written to PDF: every page whole on the paper.
TEST_F(ModelPrint, TheModelLiesWholeOnThePaper) {
    CommRecord b = testsupport::RecordB();
    // The lengths are those of the fields in the frontispiece layout (50 at byte 171, 24 at 221,
    // 20 at 245 and so on), so each one is full without running into its neighbour.
    b.at(171, std::string(50, 'E')).at(221, std::string(24, 'C')).at(245, std::string(20, 'N'));
    b.at(274, std::string(40, 'L')).at(316, std::string(60, 'S')).at(469, std::string(40, 'M'));
    CommRecord df = HeaderOf('D', "00000002");
    // Thirteen nines become 17 characters once grouped, more than the 13 of the DF column. Such an
    // amount prints whole after a blank, 18 characters in all, which is the widest this column is
    // asked to hold here.
    df.element("DF001001", "RSRLWX43Y41X667P").number("DF001002", "01022013").number("DF001003", "9999999999999");
    df.element("DF001004", "A");
    CommRecord fn = HeaderOf('D', "00000003");
    // A second element with the same code and a leading "+" continues the first, so the text that
    // prints is 16 + 15 = 31 characters long.
    fn.element("FN001001", "ABCDEFGHIJKLMNOP").element("FN001001", "+QRSTUVWXYZABCDE").element("FN001002", "MARIO");
    fn.number("FN001015", "9999999999999999").number("FN001016", "9999999999999999");
    CommRecord se = HeaderOf('D', "00000004");
    se.element("SE001007", "ABCDEFGHIJKLMNOP").element("SE001007", "+QRSTUVWXYZABCDE");
    se.number("SE001015", "9999999999999999").number("SE001016", "9999999999999999");
    // Empty bytes stand for the reference file; the other case carries the whole content of its
    // file.
    struct Case {
        const char *name;
        std::string bytes;
    };
    const Case cases[] = {
        {"reference", {}},
        {"full", testsupport::RecordA().bytes() + b.bytes() + testsupport::RecordFE().bytes() + df.bytes() +
                     fn.bytes() + se.bytes() + testsupport::RecordE().bytes()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bytes.empty()) testsupport::WriteReferenceFile(file);
        else std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        const auto document = preview(file);
        ASSERT_TRUE(document);
        EXPECT_TRUE(messages.messages().empty());
        // The case name goes into the PDF's name, so the second case does not overwrite the first
        // one's file.
        testsupport::ExpectWholeOnPaper(*document, QString::fromStdString(dir.file(c.name + std::string(".pdf"))));
    }
}

TEST(ModelPictures, EveryElementOfImage1IsAnA4PageOf992By1403Pixels) {
    // The range takes in indexes that have no picture: for those the result is an empty image of 0
    // by 0, not an error.
    for (int index = 0; index <= 16; ++index) {
        const QImage picture = vatcomm::ModelPicture(index);
        const auto &indexes = vatcomm::ModelPictureIndexes();
        const bool element = std::find(indexes.begin(), indexes.end(), index) != indexes.end();
        EXPECT_EQ(picture.size(), element ? QSize(992, 1403) : QSize(0, 0)) << index;
    }
    // The frames are drawn where the values print: the box of FE field 010 of row 1 (105 mm, 40 mm) is
    // outlined just left of where its text starts.
    const QImage fe = vatcomm::ModelPicture(vatcomm::kQuadroFEPicture);
    // About 4.91 pixels to the millimetre, the inverse of the print scale. The point (105, 39.4)
    // mm falls on pixel (515, 193) and (110, 41) on (539, 201).
    const double pxPerMm = 96 / 25.4 / 0.77;
    EXPECT_NE(fe.pixel(static_cast<int>(105 * pxPerMm), static_cast<int>(39.4 * pxPerMm)), qRgb(255, 255, 255));
    // Inside the frame the picture must stay white, or the amount printed over it would be hard to
    // read.
    EXPECT_EQ(fe.pixel(static_cast<int>(110 * pxPerMm), static_cast<int>(41 * pxPerMm)), qRgb(255, 255, 255));
}

TEST_F(ModelPrint, EveryPageOfAKindDrawsTheSamePicture) {
    CommRecord second = HeaderOf('D', "00000002");
    second.element("FE001009", "43");
    // Row 010 of NE has its place on the continuation page, so this single element makes the
    // record take two pages, the first with no values in it.
    CommRecord ne = HeaderOf('D', "00000003");
    ne.element("NE010005", "7");
    testsupport::WriteCommFile(file, {testsupport::RecordA().bytes(), testsupport::RecordB().bytes(),
                                      testsupport::RecordFE().bytes(), second.bytes(), ne.bytes(),
                                      testsupport::RecordE().bytes()});
    const auto document = preview(file);
    ASSERT_TRUE(document);
    ASSERT_EQ(document->pageCount(), 7);   // information, frontispiece, FE, FE, NE, NE continued, totals
    std::vector<int> resources;
    for (const auto &page : document->pages) resources.push_back(page.ops.at(0).resource);
    // The two FE pages share resource 2, so seven pages need six stored pictures. NE and its
    // continuation are different pictures and get an index each.
    EXPECT_EQ(resources, (std::vector<int>{0, 1, 2, 2, 3, 4, 5}));
    EXPECT_EQ(document->pictures.size(), 6u);
    EXPECT_EQ(at(*document, 5, 140, 33), one("7"));
}

// The totals page does not begin a new page after itself. When an FE record follows record E, a
// page has to be begun for it first, or its values would land on top of the totals.
TEST_F(ModelPrint, PagesAfterTheTotalsPageBeginOnAPageOfTheirOwn) {
    testsupport::WriteCommFile(file, {testsupport::RecordA().bytes(), testsupport::RecordB().bytes(),
                                      testsupport::RecordE().bytes(), testsupport::RecordFE().bytes()});
    const auto document = preview(file);
    ASSERT_TRUE(document);
    ASSERT_EQ(document->pageCount(), 4);   // the page that the last quadro page began stays empty: none
    EXPECT_EQ(texts(*document, 2).size(), 3u);   // the totals page alone
    EXPECT_EQ(at(*document, 3, 46, 40), one("42"));
}

TEST_F(ModelPrint, AFileThatIsNotACommunicationIsRefusedAndNothingIsPrinted) {
    // line() is the record without its line end and bytes() the record with it, which is why the
    // shortened case below adds CR LF itself.
    const std::string good = testsupport::RecordA().line();
    struct Case { std::vector<std::string> lines; const char *message; };
    // In order: a wrong mark at byte 16, a wrong mark at byte 530, a first line of 531 bytes where
    // 532 are needed, an empty file, and then record A without a B, once with other records behind
    // it and once alone.
    const Case cases[] = {
        {{CommRecord(good).at(16, "NSP01").bytes()}, "Il file non è valido"},
        {{CommRecord(good).at(530, "F01").bytes()}, "Il file non è valido"},
        {{good.substr(0, 531) + "\r\n", testsupport::RecordB().bytes()}, "Il file non è valido"},
        {{}, "Il file non è valido"},
        {{testsupport::RecordA().bytes(), testsupport::RecordFE().bytes(), testsupport::RecordE().bytes()},
         "Il file non è valido, manca record B"},
        {{testsupport::RecordA().bytes()}, "Il file non è valido, manca record B"},
    };
    for (const Case &c : cases) {
        messages.clear();
        // Truncating matters, since the same path is written in each round. With no lines the file
        // exists but has 0 bytes, which is refused with a message, unlike a missing file.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << [&] {
            std::string all;
            for (const auto &l : c.lines) all += l;
            return all;
        }();
        EXPECT_FALSE(preview(file)) << c.message;
        EXPECT_EQ(messages.messages(), (std::vector<Message>{{c.message, 48, ""}}));
        // The same file goes straight to the printer as well: the refusal has to come before a PDF
        // is begun or a page is added to the preview control.
        vatcomm::PrintCommunicationModel(QString::fromStdString(file), false);
        EXPECT_TRUE(platform::LastPdfPrinterFile().isEmpty()) << c.message;
        EXPECT_EQ(shell::PrintPreviewControl().PageCount(), 0) << c.message;
    }
    // A refused file shows its message without a beep; the beep goes with failures to read or to
    // print.
    EXPECT_EQ(beeps.count(), 0);

    // The next print of a good file prints normally.
    messages.clear();
    testsupport::WriteReferenceFile(file);
    const auto document = preview(file);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->pageCount(), 4);
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(ModelPrint, NoFileNamedDoesNothingAndSaysNothing) {
    // An empty name, a file that does not exist and a folder: all three end silently, with the
    // preview and without it.
    for (const std::string &path : {std::string(), dir.file("gone.spe"), dir.path()}) {
        EXPECT_FALSE(preview(path)) << path;
        vatcomm::PrintCommunicationModel(QString::fromStdString(path), false);
    }
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_TRUE(platform::LastPdfPrinterFile().isEmpty());
}

TEST_F(ModelPrint, AFileThatCannotBeReadBeepsAndSaysWhy) {
    // Linux lets a process open this file, but a read at offset 0 fails because nothing is mapped
    // at that address. The failure thus comes while reading, after the checks that stop a missing
    // file silently.
    const std::string unreadable = "/proc/self/mem";   // a file whose reads fail
    ASSERT_TRUE(QFileInfo(QString::fromStdString(unreadable)).isFile());
    EXPECT_FALSE(preview(unreadable));
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Errore di lettura del file", 48, "Errore"}}));
    EXPECT_EQ(beeps.count(), 1);
}

TEST_F(ModelPrint, DamagedRecordsAfterAAndBPrintWhatTheyHold) {
    const std::string head = testsupport::RecordA().bytes() + testsupport::RecordB().bytes();
    // Elements take 24 bytes, 8 of code and 16 of value, starting at byte 90. Counted from 0, slot
    // 8 starts at 90 + 8 * 24 = 282 and slot 9 at 306. A cut after byte 300 leaves slot 8 its code
    // and the first 11 bytes of its value, enough for "43".
    CommRecord fe = HeaderOf('D', "00000001");
    fe.element("FE001009", "42").element("FE001010", "1234", true);
    fe.at(282, "FE00200943").at(306, "FE00300944");   // the element of slot 8 is cut at 300, that of slot 9 lost
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(50);
    std::string noise(20000, ' ');
    for (char &c : noise) c = static_cast<char>(random() % 256);
    // `pages` of -1 leaves the count unchecked, because random bytes may happen to form printable
    // records. What is still required is a preview and no message.
    struct Case { std::string tail; int pages; const char *why; };
    const Case cases[] = {
        {fe.line().substr(0, 300) + "\r\n" + testsupport::RecordE().bytes(), 4, "a D record of 300 bytes"},
        // Without record E the empty page that the last quadro page began is no page of the document.
        {testsupport::RecordFE().line(), 3, "a last record without CR LF"},
        {fe.line() + std::string(5 * 1024 * 1024, 'D'), 3, "a D line of 5 MB"},
        {noise, -1, "random bytes"},
    };
    for (const Case &c : cases) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << head << c.tail;
        const auto document = preview(file);
        ASSERT_TRUE(document) << c.why;
        if (c.pages > 0) {
            EXPECT_EQ(document->pageCount(), c.pages) << c.why;
        }
        EXPECT_TRUE(messages.messages().empty()) << c.why;
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << head << fe.line().substr(0, 300) << "\r\n";
    const auto cut = preview(file);
    ASSERT_TRUE(cut);
    EXPECT_EQ(at(*cut, 2, 46, 40), one("42"));            // elements up to the cut print
    EXPECT_EQ(at(*cut, 2, 105, 40), one("             1.234"));
    EXPECT_EQ(at(*cut, 2, 46, 70), one("43"));
    EXPECT_TRUE(at(*cut, 2, 46, 98).empty());             // 44 is past the cut
}

TEST_F(ModelPrint, WithoutThePreviewThePagesGoToThePrinter) {
    testsupport::WriteReferenceFile(file);
    bool windowShown = false;
    // A modal window would run its own event loop and the timer would fire inside it, finding the
    // window. Without one it fires in processEvents below, after the print, and finds nothing.
    QTimer::singleShot(0, [&] { windowShown = QApplication::activeModalWidget() != nullptr; });
    vatcomm::PrintCommunicationModel(QString::fromStdString(file), false);
    QApplication::processEvents();
    EXPECT_FALSE(windowShown);
    EXPECT_FALSE(shell::PrintPreviewControl().PreviewMode());
    const QString pdf = platform::LastPdfPrinterFile();
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(testsupport::PdfPageCount(pdf), 4);
    bool found = false;
    // PDF pages count from 1 here, so 3 is the FE page that the recorded document has at index 2.
    for (const testsupport::PdfWord &word : testsupport::PdfWords(pdf, 3)) {
        if (word.text != "1.234") continue;
        found = true;
        // The right end of the amount is checked. At 9 points a character is 1.905 mm wide, so 18
        // characters from 105 mm end at 139.3, and the word "1.234" ends 5 characters after its
        // own start.
        EXPECT_NEAR(word.xMm + 5 * 1.905, 139.3, 0.5);
        EXPECT_NEAR(word.yMm, 40, 1.0);
    }
    EXPECT_TRUE(found);
}

TEST_F(ModelPrint, APrintThatCannotReachThePrinterBeepsAndSaysWhy) {
    testsupport::WriteReferenceFile(file);
    // A plain file where a folder is expected: no PDF can be created inside it, whatever rights
    // the test runs with.
    const std::string notAFolder = dir.file("notafolder");
    std::ofstream(notAFolder) << "x";
    platform::SetPdfPrinterFolder([&] { return QString::fromStdString(notAFolder); });
    const QString printedBefore = platform::LastPdfPrinterFile();
    vatcomm::PrintCommunicationModel(QString::fromStdString(file), false);
    EXPECT_EQ(platform::LastPdfPrinterFile(), printedBefore);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Impossibile stampare il documento", 48, "Errore"}}));
    EXPECT_EQ(beeps.count(), 1);
}

TEST_F(ModelPrint, ThePageSetUpOfTheModelDoesNotStayForTheNextReport) {
    // Where the next report's lines break to a new page: the last line's top on its first page.
    const auto lastLineOfFirstPage = [] {
        platform::PrintControl &vs = shell::BeginReport(true);
        // The limit of 500 ends the loop even if the lines never reach a second page.
        for (int i = 0; i < 500 && vs.PageCount() < 2; ++i) vs.PrintLine("riga");
        // Once page 2 exists, the last operation of page 0 is the lowest line that fitted, so a
        // changed margin or paper height shows in its y.
        const double y = vs.Document().pages.at(0).ops.back().y;
        shell::UnloadPrintPreview();
        return y;
    };
    const double usual = lastLineOfFirstPage();
    testsupport::WriteReferenceFile(file);
    vatcomm::PrintCommunicationModel(QString::fromStdString(file), false);
    // Makes sure the model really was printed in between; if it was not, the two measurements
    // would agree without proving anything.
    ASSERT_FALSE(platform::LastPdfPrinterFile().isEmpty());
    EXPECT_DOUBLE_EQ(lastLineOfFirstPage(), usual);
}

TEST_F(ModelPrint, BrowseStartsInTheFolderOfTheCommunicationFilesAndACancelKeepsTheFile) {
    QString folder;
    QString answer = "/x/a.spe";
    // The hook stands in for the file dialog and captures by reference, so it records the starting
    // folder and gives whatever `answer` holds at the time of the call.
    vatcomm::SetCommunicationFileDialogHook([&](QWidget *, const QString &start) {
        folder = start;
        return answer;
    });
    EXPECT_EQ(vatcomm::ChooseCommunicationFile(nullptr, "/y/old.spe"), "/x/a.spe");
    // Browsing starts in the communication folder even though the current file lies in /y.
    EXPECT_EQ(folder.toStdString(), vatcomm::CommunicationFolder());
    // An empty answer is how a cancelled dialog looks to the caller, which then keeps the old
    // path.
    answer.clear();
    EXPECT_EQ(vatcomm::ChooseCommunicationFile(nullptr, "/y/old.spe"), "/y/old.spe");
}

}  // namespace
