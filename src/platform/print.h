// The print control: the document of a report, recorded page by page as a list of drawing operations,
// and one painter routine that draws a recorded page on the screen, on a printer and into a PDF file,
// so that all three show the same page.
//
// Coordinates on a page are millimetres from its top-left corner. Lengths handed to the control are
// texts with a unit ("15mm", "2cm", "1in", "10pt", "77%" of a picture's own size) or plain numbers of
// twips (1/1440 inch). A line that would pass the bottom margin continues on a new page of the same
// document by itself, unless the report breaks the pages of the document itself (a list that counts
// its lines): then no page is ever broken by the control. A line is never wrapped either. When the
// document ends, a page whose content reaches past the right margin (or, in a report that breaks its
// pages itself, past the bottom margin) has the whole document painted smaller, all its pages alike,
// so that every page lies whole between the margins on the screen, the printer and the PDF.
#pragma once

#include <QImage>
#include <QPageSize>
#include <QPointF>
#include <QScrollArea>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QPrinter;
class QTextDocument;

namespace platform {

// A length on the page. Texts are a number (either decimal separator) followed by "mm", "cm", "in",
// "pt" or "%"; a text without a unit and a plain number are twips. Anything else is not valid.
class PrintLength {
public:
    PrintLength(int twips);
    PrintLength(double twips);
    PrintLength(const char *text);
    PrintLength(const QString &text);
    PrintLength(const std::string &text);

    bool valid() const { return unit_ != Unit::Invalid; }
    bool isPercent() const { return unit_ == Unit::Percent; }
    // In millimetres; a percentage is taken of `naturalMm`.
    double mm(double naturalMm = 0) const;

private:
    enum class Unit { Invalid, Millimetre, Percent };
    void parse(const QString &text);
    Unit unit_ = Unit::Invalid;
    double value_ = 0;
};

// A font of a document, with its measures on the page.
struct PrintFont {
    QString family;     // as asked for ("Courier New" resolves to its metric twin)
    double pointSize = 10;
    bool bold = false;
    double ascentMm = 0;   // from the top of a line to its baseline
    double lineMm = 0;     // from one line to the next
    bool italic = false;
    bool strikeOut = false;
    bool underline = false;
};

// One drawing operation of a page.
struct PrintOp {
    enum class Kind : unsigned char { Text, Picture, RichText, Cell };
    Kind kind = Kind::Text;
    int font = 0;        // Text, Cell: index into the document's fonts
    int alignment = 0;   // Cell: the alignment code of its text (see PrintControl::SetCellAlignment)
    bool border = false; // Cell: a line around it
    int resource = 0;    // Picture: index into pictures; RichText: index into rich texts
    int lineCount = 0;   // RichText: the lines of the slice in `text`
    double x = 0, y = 0; // top-left corner, mm
    double width = 0, height = 0;   // Picture, Cell: size; RichText: the slice of the text shown here
    double sliceTop = 0;            // RichText: where the slice starts within the laid-out text, mm
    QString text;        // Text: the line as printed; RichText: the slice's lines, one per '\n';
                         // Cell: its text, lines broken at '\r'
};

struct PrintPage {
    QPageSize size = QPageSize(QPageSize::A4);
    bool landscape = false;
    std::vector<PrintOp> ops;
    QSizeF sizeMm() const;
};

// A recorded document: its pages and what they share.
struct PrintedDocument {
    std::vector<PrintPage> pages;
    std::vector<PrintFont> fonts;
    std::vector<QImage> pictures;
    std::vector<std::shared_ptr<QTextDocument>> richTexts;   // laid out at kRichTextDpi
    // The pages are painted at `scale` about `scaleOrigin` (mm, the top-left corner of the margins);
    // below 1 when a page is wider than the margins leave (or, in a report that breaks its pages
    // itself, longer).
    double scale = 1;
    QPointF scaleOrigin;
    int pageCount() const { return static_cast<int>(pages.size()); }
};

// The resolution at which rich texts are laid out; painting scales from it.
inline constexpr double kRichTextDpi = 1200;

// The text view of a document: each page's printed lines in the order printed, exactly as the report
// gave them (blanks included); the lines of a rich text as laid out on the page; the lines of each cell
// of a table that has a text, cell by cell.
struct DocumentText {
    std::vector<std::vector<std::string>> pages;
    int pageCount() const { return static_cast<int>(pages.size()); }
};
DocumentText TextOf(const PrintedDocument &document);

// The one painter routine: paints page `index` (from 0) of `document` with `painter`, whose device has
// `pxPerMm` device pixels to the millimetre and the page's top-left corner at its origin.
void PaintPage(QPainter &painter, const PrintedDocument &document, int index, double pxPerMm);

// Writes the whole document as a PDF file; false when the file cannot be written.
bool ExportPdf(const PrintedDocument &document, const QString &fileName);

// Prints the whole document (or the page range chosen in the printer dialog) on a printer; false when
// the printer cannot be opened.
bool PrintOnPrinter(const PrintedDocument &document, QPrinter &printer);

// The family that a font name resolves to on this system ("Courier New" -> "Liberation Mono").
QString ResolvedFontFamily(const QString &family);

// Printers. The built-in PDF printer is always available: when the system has no printer (or system
// printers are switched off) the documents go to a PDF file in the PDF printer's folder.
void SetSystemPrintersEnabled(bool enabled);
bool SystemPrintersEnabled();
// The folder of the built-in PDF printer, asked at each print (default: the system's temporary folder).
void SetPdfPrinterFolder(std::function<QString()> folder);
// The file that the built-in PDF printer wrote last ("" when none yet).
QString LastPdfPrinterFile();
// Told the file that the built-in PDF printer has just written for a print that went to it without a
// printer choice, so that the user learns where it is (nullptr: nobody is told).
using PdfPrinterNotice = std::function<void(const QString &file)>;
void SetPdfPrinterNotice(PdfPrinterNotice notice);

// The printer-choice dialog: shown on `printer`, it returns true when the user confirmed it (the
// printer then holds the choice). The default shows the system's print dialog; tests replace it
// (an empty function restores the default).
using PrinterDialogHook = std::function<bool(QPrinter &printer, QWidget *parent)>;
void SetPrinterDialogHook(PrinterDialogHook hook);

// The print control. It holds one document at a time and shows one of its pages at a zoom.
class PrintControl : public QScrollArea {
    Q_OBJECT
public:
    explicit PrintControl(QWidget *parent = nullptr);
    ~PrintControl() override;

    // Page set-up. Margins apply to the following output; the orientation (0 portrait, 1 landscape)
    // to the current page while it is empty, else to the pages that follow. A length that is not
    // valid changes nothing and returns false.
    bool SetLeftMargin(const PrintLength &length);
    bool SetTopMargin(const PrintLength &length);
    bool SetRightMargin(const PrintLength &length);
    bool SetBottomMargin(const PrintLength &length);
    void SetOrientation(int orientation);
    int Orientation() const { return landscape_ ? 1 : 0; }

    // On: the finished document stays in the control for the preview. Off: EndDocument prints it.
    void SetPreviewMode(bool preview);
    bool PreviewMode() const { return preview_; }

    // On: the report breaks the pages of the current document itself, with NewPage. A line then never
    // begins a new page by itself; when EndDocument finds a page that runs past the bottom margin, the
    // document is painted at the scale that fits its longest page between the margins (as it is, with
    // the mode on or off, at the scale that fits its widest page). StartDocument switches it off.
    void SetReportBreaksPages(bool on);
    bool ReportBreaksPages() const { return reportBreaksPages_; }

    // Begins a new document on page 1, replacing the one held. Output while no document is open
    // begins one the same way.
    void StartDocument();
    // Ends the current page and begins the next.
    void NewPage();
    // Ends the document, without the empty pages at its end (one page stays); with the preview mode off
    // prints it. False when that print failed.
    bool EndDocument();
    bool DocumentOpen() const { return open_; }
    // Ends the current document without printing it and holds none: what was recorded is dropped.
    void DiscardDocument();

    void SetFontName(const QString &name);
    void SetFontName(const std::string &name) { SetFontName(QString::fromStdString(name)); }
    void SetFontName(const char *name) { SetFontName(QString::fromUtf8(name)); }
    void SetFontSize(double points);
    void SetBold(bool bold);
    void SetItalic(bool italic);
    void SetStrikeOut(bool strikeOut);
    void SetUnderline(bool underline);

    // The paper height in twips, for the current page while it is empty and for the pages that follow;
    // the width stays as the paper has it. 0 (the default) keeps the paper's own height.
    void SetPaperHeight(double twips);
    double PaperHeight() const { return paperHeight_; }
    // A paper size of the user's own measures in place of a standard one.
    void SetPaperSizeUserDefined();
    bool PaperSizeUserDefined() const { return paperUser_; }

    // Tables. Between StartTable and EndTable the table's measures and cell texts are set; EndTable
    // draws it on the current page with the top-left corner of its first cell at the left and top
    // margins, cells side by side without gaps. Rows and columns of cells count from 1. Alignment
    // codes place a cell's text: 0 top left, 1 top centre, 2 top right, 3 bottom left, 4 bottom centre,
    // 5 bottom right, 6 middle left, 7 middle centre, 8 middle right.
    void SetTableBorder(bool around);   // a line around every cell, or none
    bool TableBorder() const { return tableBorder_; }
    void StartTable();
    void SetTableColumns(int columns);
    void SetTableRows(int rows);
    void SetColumnWidth(double twips);   // of every column
    void SetRowHeight(double twips);     // of every row
    void SetCellAlignment(int code);     // of every cell
    // The text of a cell (lines broken at CR); false outside the table.
    bool SetCellText(int row, int column, const QString &text);
    void EndTable();

    // Prints the text as one line at the current position; the next output starts on the next line
    // at the left margin. Line breaks inside the text print further lines.
    void PrintLine(const QString &text);
    void PrintLine(const std::string &text) { PrintLine(QString::fromStdString(text)); }
    void PrintLine(const char *text) { PrintLine(QString::fromUtf8(text)); }

    // The current position, from the left and the top edge of the page.
    bool SetCursorX(const PrintLength &length);
    bool SetCursorY(const PrintLength &length);
    double CursorXMm() const { return x_; }
    double CursorYMm() const { return y_; }

    // Draws a picture; a picture's own size counts 96 pixels to the inch. The current position does
    // not move.
    bool DrawPicture(const QImage &picture, const PrintLength &left, const PrintLength &top,
                     const PrintLength &width, const PrintLength &height);

    // Prints formatted text (Qt rich text; plain text otherwise) at the current position, between the
    // position and the right margin, continuing on new pages as needed; the next output starts below it.
    void PrintRichText(const QString &text);

    // Sends the document to the printer: the one chosen with ChoosePrinter, else the system's default
    // printer, else the built-in PDF printer. False when nothing could be printed.
    bool PrintDocument();
    // Shows the printer-choice dialog; true when the user confirmed it.
    bool ChoosePrinter();

    // The display scale of the preview in per cent, kept between 10 and 400.
    double Zoom() const { return zoom_; }
    void SetZoom(double percent);
    // Shows page `page` (from 1) of the document.
    void ShowPage(int page);
    int ShownPage() const { return shownPage_; }
    int PageCount() const { return document_.pageCount(); }

    bool ExportPdf(const QString &fileName) const;

    const PrintedDocument &Document() const { return document_; }
    DocumentText Text() const { return TextOf(document_); }

signals:
    // The document has been ended; its page count is final.
    void documentEnded();

private:
    class PageView;
    void ensureOpen();
    void beginPage();
    PrintPage &page() { return document_.pages.back(); }
    int currentFont();
    void printOneLine(const QString &text);
    void fitPagesOnPaper();
    QPrinter &printer();
    void prepareDefaultPrinter();
    void refreshView();

    PrintedDocument document_;
    bool open_ = false;
    bool preview_ = false;
    bool reportBreaksPages_ = false;
    bool landscape_ = false;
    double left_ = 10, top_ = 10, right_ = 10, bottom_ = 5;   // mm
    double x_ = 10, y_ = 10;                                   // mm
    QString fontName_ = "Courier New";
    double fontSize_ = 10;
    bool bold_ = false;
    bool italic_ = false;
    bool strikeOut_ = false;
    bool underline_ = false;
    double paperHeight_ = 0;     // twips; 0: the paper's own
    bool paperUser_ = false;
    struct Table {
        bool open = false;
        int columns = 0, rows = 0, alignment = 0;
        double columnMm = 0, rowMm = 0;
        std::vector<std::pair<std::pair<int, int>, QString>> cells;
    } table_;
    bool tableBorder_ = false;
    void applyPaper(PrintPage &page) const;
    void setFontStyle(bool &style, bool on);
    int font_ = -1;              // index of the current font in the document, -1 when to be looked up
    double zoom_ = 100;
    int shownPage_ = 1;
    std::unique_ptr<QPrinter> printer_;
    bool printerChosen_ = false;
    PageView *view_;
};

}  // namespace platform
