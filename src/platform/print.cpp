/*
 * Records printed output as pages of drawing operations in millimetres and paints them on the
 * screen, into a PDF or on a printer. PrintControl keeps a cursor, margins and a current font; its
 * print calls append operations to the last page and open a document when none is open.
 * EndDocument drops empty last pages, computes one scale that fits the content on the paper and,
 * outside preview mode, prints. PaintPage serves all three outputs, so they share one geometry and
 * differ in pixels per millimetre. Printer settings and hooks used by all controls live in one
 * Printers object.
 */
#include "platform/print.h"

#include "platform/seams.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

constexpr double kMmPerInch = 25.4;
// There are 1440 twips to the inch, so 567 twips come to about 10 mm.
constexpr double kMmPerTwip = kMmPerInch / 1440;
constexpr double kMmPerPoint = kMmPerInch / 72;
constexpr double kMmPerPicturePixel = kMmPerInch / 96;   // a picture's own size: 96 pixels to the inch
constexpr double kRichPxPerMm = kRichTextDpi / kMmPerInch;
constexpr double kMinZoom = 10, kMaxZoom = 400;
// Absorbs rounding when positions are compared, so that a line ending exactly on the limit still
// fits.
constexpr double kEpsilonMm = 1e-6;
constexpr double kCellInnerMm = 1;   // between a cell's left or right edge and its text
constexpr double kFitToleranceMm = 0.01;   // content within this of a margin still fits

// The state that all controls share. Values declared as Kept stay in force where the others may be
// put back to their start values.
struct Printers {
    SeamValue<bool> systemEnabled{"platform::SetSystemPrintersEnabled", true};
    // Set by the print preview's installation (shell::InstallPrintPreview), as the program starts.
    Seam<std::function<QString()>> pdfFolder{"platform::SetPdfPrinterFolder", ProgramWide::Kind::Kept};
    QString lastPdfFile;
    Remembered lastPdfFileForgotten{"platform::LastPdfPrinterFile", [this] { lastPdfFile.clear(); }};
    Seam<PdfPrinterNotice> notice{"platform::SetPdfPrinterNotice", ProgramWide::Kind::Kept};
    Seam<PrinterDialogHook> dialog{"platform::SetPrinterDialogHook"};
};

Printers &P() {
    static Printers printers;
    return printers;
}

// The measures of a font face as fractions of its size.
struct FaceMeasures {
    double ascent;
    double lineSpacing;
};

constexpr double kFacePixels = 1000;   // the size the faces are measured at, where rounding does not count

// The metrics of a font face at kFacePixels, asked once per face.
const QFontMetricsF &FaceMetrics(const QString &family, bool bold, bool italic) {
    // Keyed by the lower-case family and the style, so that \"Arial\" and \"arial\" share an
    // entry. The entries stay for the program's life, and the returned references stay valid while
    // the table grows because each entry is held by pointer.
    static QHash<QString, std::shared_ptr<QFontMetricsF>> cache;
    const QString key = family.toLower() + (bold ? "|b" : "|r") + (italic ? "i" : "");
    auto it = cache.find(key);
    if (it == cache.end()) {
        QFont font(family);
        font.setPixelSize(static_cast<int>(kFacePixels));
        font.setBold(bold);
        font.setItalic(italic);
        // Without hinting the widths grow in proportion to the size, which lets one measurement
        // serve all sizes.
        font.setHintingPreference(QFont::PreferNoHinting);
        it = cache.insert(key, std::make_shared<QFontMetricsF>(font));
    }
    return **it;
}

// Divides by the measuring size to get shares of the font size: an ascent of 900 at 1000 pixels
// becomes 0.9. Italic text takes the measures of the upright face.
FaceMeasures Measures(const QString &family, bool bold) {
    const QFontMetricsF &metrics = FaceMetrics(family, bold, false);
    return {metrics.ascent() / kFacePixels, metrics.lineSpacing() / kFacePixels};
}

// The width of a line of text on the page in millimetres, without its trailing blanks (they leave
// nothing on the paper).
double TextWidthMm(const PrintFont &f, const QString &text) {
    qsizetype length = text.size();
    while (length > 0 && text.at(length - 1).isSpace()) --length;
    if (length == 0) return 0;
    // An advance of 6000 at 1000 pixels is 6 font sizes; at 10 points that makes 60 points, or
    // about 21.2 mm.
    return FaceMetrics(f.family, f.bold, f.italic).horizontalAdvance(text.left(length)) / kFacePixels * f.pointSize *
           kMmPerPoint;
}

// The paint device on which rich texts are laid out: it lives as long as the program.
QPaintDevice *RichTextDevice() {
    // One pixel is enough, as the image lends the layout its resolution and is never drawn on.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMetre = qRound(kRichTextDpi / kMmPerInch * 1000);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return &device;
}

QFont DeviceFont(const PrintFont &f, double pxPerMm, int fontDpi) {
    QFont font(f.family);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setStrikeOut(f.strikeOut);
    font.setUnderline(f.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    // The point size that gives the font its size on the page at this scale.
    font.setPointSizeF(std::max(0.01, f.pointSize * pxPerMm * kMmPerInch / fontDpi));
    return font;
}

QString NewPdfPrinterFile() {
    QString folder = P().pdfFolder ? P().pdfFolder() : QString();
    if (folder.isEmpty()) folder = QDir::tempPath();
    QDir().mkpath(folder);
    const QString stem =
        QDir(folder).filePath("stampa_" + QDateTime::currentDateTime().toString("yyyyMMdd_hhmmss_zzz"));
    QString name = stem + ".pdf";
    // The stem carries the time to the millisecond; if the name exists all the same, the endings
    // _2, _3 and so on are tried.
    for (int n = 2; QFileInfo::exists(name); ++n) name = stem + QString("_%1.pdf").arg(n);
    return name;
}

QPageLayout PageLayout(const PrintPage &page) {
    // The margins are zero because the positions of the operations count from the sheet's edge and
    // already include the control's margins.
    return QPageLayout(page.size, page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

}  // namespace

// --- lengths -------------------------------------------------------------------------------------

PrintLength::PrintLength(int twips) : unit_(Unit::Millimetre), value_(twips * kMmPerTwip) {}
PrintLength::PrintLength(double twips) : unit_(Unit::Millimetre), value_(twips * kMmPerTwip) {}
PrintLength::PrintLength(const char *text) { parse(QString::fromUtf8(text)); }
PrintLength::PrintLength(const QString &text) { parse(text); }
PrintLength::PrintLength(const std::string &text) { parse(QString::fromStdString(text)); }

// Reads a number with an optional unit, without which it counts as twips: \"2,5 cm\" gives 25 mm,
// \"1440\" gives 25.4 mm and \"50%\" stays a percentage until mm() learns the natural size. The
// decimal comma is accepted as well as the point.
void PrintLength::parse(const QString &text) {
    QString t = text.trimmed().toLower();
    struct UnitOf {
        const char *suffix;
        double mm;
    };
    static const UnitOf units[] = {{"mm", 1}, {"cm", 10}, {"in", kMmPerInch}, {"pt", kMmPerPoint},
                                   {"tw", kMmPerTwip}, {"%", 0}};
    double factor = kMmPerTwip;
    bool percent = false;
    for (const auto &u : units) {
        if (t.endsWith(QLatin1String(u.suffix))) {
            t.chop(static_cast<int>(std::strlen(u.suffix)));
            factor = u.mm;
            // The factor 0 in the table marks the percent sign; no real unit has it.
            percent = u.mm == 0;
            break;
        }
    }
    t = t.trimmed().replace(',', '.');
    bool ok = false;
    const double number = t.toDouble(&ok);
    // The conversion also accepts words such as \"inf\" and \"nan\", which would spoil every later
    // position.
    if (!ok || t.isEmpty() || !std::isfinite(number)) {
        unit_ = Unit::Invalid;
        return;
    }
    unit_ = percent ? Unit::Percent : Unit::Millimetre;
    value_ = percent ? number : number * factor;
}

// A percentage refers to the size passed in: 50 % of a natural 40 mm is 20 mm. An invalid length
// yields 0, so callers that must tell it from a real zero ask valid() first.
double PrintLength::mm(double naturalMm) const {
    switch (unit_) {
    case Unit::Millimetre: return value_;
    case Unit::Percent: return naturalMm * value_ / 100;
    case Unit::Invalid: break;
    }
    return 0;
}

QSizeF PrintPage::sizeMm() const {
    const QSizeF s = size.size(QPageSize::Millimeter);
    // The size is held upright, and landscape merely swaps its two sides.
    return landscape ? s.transposed() : s;
}

QString ResolvedFontFamily(const QString &family) { return QFontInfo(QFont(family)).family(); }

// --- text view and painting ----------------------------------------------------------------------

DocumentText TextOf(const PrintedDocument &document) {
    DocumentText text;
    text.pages.reserve(document.pages.size());
    for (const PrintPage &page : document.pages) {
        auto &lines = text.pages.emplace_back();
        for (const PrintOp &op : page.ops) {
            // Pictures give no line, nor do cells whose text is null, the bordered ones that
            // EndTable draws without a text. A cell with an empty text does give an empty line.
            if (op.kind == PrintOp::Kind::Text) {
                lines.push_back(op.text.toStdString());
            } else if (op.kind == PrintOp::Kind::RichText && op.lineCount > 0) {
                for (const QString &line : op.text.split('\n')) lines.push_back(line.toStdString());
            } else if (op.kind == PrintOp::Kind::Cell && !op.text.isNull()) {
                for (const QString &line : op.text.split('\r')) lines.push_back(line.toStdString());
            }
        }
    }
    return text;
}

// Draws one page, counted from 0, at the given scale; an index outside the document draws nothing.
// Fonts are made when a page first needs them, since their size depends on the scale and the
// device.
void PaintPage(QPainter &painter, const PrintedDocument &document, int index, double pxPerMm) {
    if (index < 0 || index >= document.pageCount()) return;
    const int fontDpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    std::vector<QFont> fonts(document.fonts.size());
    std::vector<bool> made(document.fonts.size(), false);
    int active = -1;
    painter.save();
    // A point p of the page lands at scaleOrigin + (p - scaleOrigin) × scale.
    painter.translate(document.scaleOrigin * (1 - document.scale) * pxPerMm);
    // From here on every length is multiplied by the document's scale too. With the origin at 10
    // mm and a scale of 0.5, a point at 30 mm lands at 5 + 15 = 20 mm, halfway to the origin.
    pxPerMm *= document.scale;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    for (const PrintOp &op : document.pages[index].ops) {
        switch (op.kind) {
        case PrintOp::Kind::Text: {
            if (op.font != active) {
                if (!made[op.font]) {
                    fonts[op.font] = DeviceFont(document.fonts[op.font], pxPerMm, fontDpi);
                    made[op.font] = true;
                }
                painter.setFont(fonts[op.font]);
                active = op.font;
            }
            // The operation stores the top of the line, while drawText at a point expects the
            // baseline, which lies one ascent lower.
            const double baseline = op.y + document.fonts[op.font].ascentMm;
            painter.drawText(QPointF(op.x * pxPerMm, baseline * pxPerMm), op.text);
            break;
        }
        case PrintOp::Kind::Cell: {
            const QRectF cell(op.x * pxPerMm, op.y * pxPerMm, op.width * pxPerMm, op.height * pxPerMm);
            if (op.border) painter.drawRect(cell);
            if (op.text.isEmpty()) break;
            if (op.font != active) {
                if (!made[op.font]) {
                    fonts[op.font] = DeviceFont(document.fonts[op.font], pxPerMm, fontDpi);
                    made[op.font] = true;
                }
                painter.setFont(fonts[op.font]);
                active = op.font;
            }
            static const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
            // The code counts across first and then by rows in the order top, bottom, middle: 7
            // gives 7 % 3 = 1 and 7 / 3 = 2, so centred both ways, and 5 gives the bottom right.
            static const Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignBottom, Qt::AlignVCenter};
            const int code = std::clamp(op.alignment, 0, 8);
            const double inner = kCellInnerMm * pxPerMm;
            // The text is inset at the sides but not clipped, so a value too long for its cell
            // runs over the edge instead of losing characters.
            painter.drawText(cell.adjusted(inner, 0, -inner, 0),
                             int(horizontal[code % 3] | vertical[code / 3]) | Qt::TextDontClip,
                             QString(op.text).replace('\r', '\n'));
            break;
        }
        case PrintOp::Kind::Picture:
            painter.drawImage(QRectF(op.x * pxPerMm, op.y * pxPerMm, op.width * pxPerMm, op.height * pxPerMm),
                              document.pictures[op.resource]);
            break;
        case PrintOp::Kind::RichText: {
            // The pages of one rich text share a single laid-out document, and each operation
            // shows its own slice of it. Laying it out again here could move the lines away from
            // the breaks chosen in PrintRichText.
            QTextDocument *doc = document.richTexts[op.resource].get();
            painter.save();
            const QRectF target(op.x * pxPerMm, op.y * pxPerMm, op.width * pxPerMm, op.height * pxPerMm);
            painter.setClipRect(target, Qt::IntersectClip);
            painter.translate(target.topLeft());
            // The order matters: after the move to the target corner the scale turns layout pixels
            // into device pixels, and the last shift, given in layout pixels, brings the top of
            // the slice to that corner.
            painter.scale(pxPerMm / kRichPxPerMm, pxPerMm / kRichPxPerMm);
            painter.translate(0, -op.sliceTop * kRichPxPerMm);
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = QRectF(0, op.sliceTop * kRichPxPerMm, op.width * kRichPxPerMm, op.height * kRichPxPerMm);
            context.palette.setColor(QPalette::Text, Qt::black);
            doc->documentLayout()->draw(&painter, context);
            painter.restore();
            // Makes the next text or cell set its font again instead of relying on what the
            // painter holds after the layout has drawn.
            active = -1;
            break;
        }
        }
    }
    painter.restore();
}

bool ExportPdf(const PrintedDocument &document, const QString &fileName) {
    if (fileName.isEmpty()) return false;
    QPdfWriter writer(fileName);
    writer.setCreator(QCoreApplication::applicationName());
    writer.setResolution(static_cast<int>(kRichTextDpi));
    PrintPage blank;
    const PrintPage &first = document.pages.empty() ? blank : document.pages.front();
    // The first page opens with the painter, so its layout has to be set before begin.
    writer.setPageLayout(PageLayout(first));
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    const double pxPerMm = writer.resolution() / kMmPerInch;
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0) {
            // A changed size or orientation must be set before newPage, which starts the page with
            // the layout then in force.
            const PrintPage &page = document.pages[i];
            const PrintPage &before = document.pages[i - 1];
            if (!page.size.isEquivalentTo(before.size) || page.landscape != before.landscape)
                writer.setPageLayout(PageLayout(page));
            if (!writer.newPage()) return false;
        }
        PaintPage(painter, document, i, pxPerMm);
    }
    return painter.end();
}

// Prints the chosen range, cut to the pages that exist: of 5 pages, the range 2 to 9 prints 2 to
// 5, and a range from 7 prints nothing and returns false. An empty document ends the same way,
// with 1 greater than 0, before any page is touched.
bool PrintOnPrinter(const PrintedDocument &document, QPrinter &printer) {
    int from = 1, to = document.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(from, printer.fromPage());
        to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    if (from > to) return false;
    // Puts the painter's origin at the corner of the sheet rather than of the printable area,
    // which is where the positions of the operations count from.
    printer.setFullPage(true);
    const PrintPage &first = document.pages[from - 1];
    printer.setPageSize(first.size);
    printer.setPageOrientation(first.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const double pxPerMm = printer.resolution() / kMmPerInch;
    for (int page = from; page <= to; ++page) {
        if (page > from) {
            const PrintPage &p = document.pages[page - 1];
            printer.setPageSize(p.size);
            printer.setPageOrientation(p.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
            if (!printer.newPage()) return false;
        }
        PaintPage(painter, document, page - 1, pxPerMm);
    }
    return painter.end();
}

void SetSystemPrintersEnabled(bool enabled) { P().systemEnabled = enabled; }
bool SystemPrintersEnabled() { return P().systemEnabled; }
void SetPdfPrinterFolder(std::function<QString()> folder) { P().pdfFolder = std::move(folder); }
QString LastPdfPrinterFile() { return P().lastPdfFile; }
void SetPdfPrinterNotice(PdfPrinterNotice notice) { P().notice = std::move(notice); }
void SetPrinterDialogHook(PrinterDialogHook hook) { P().dialog = std::move(hook); }

// --- the preview display -------------------------------------------------------------------------

// The page shown at the zoom, white on the grey of the control.
class PrintControl::PageView : public QWidget {
public:
    explicit PageView(PrintControl *control) : QWidget(control), control_(control) {
        setObjectName("page");
    }

    // At 96 dots per inch and a zoom of 100 this is about 3.78 pixels per millimetre.
    double pxPerMm() const { return logicalDpiX() / kMmPerInch * control_->Zoom() / 100; }

    void relayout() {
        const PrintedDocument &doc = control_->Document();
        QSize size(0, 0);
        if (doc.pageCount() > 0) {
            const QSizeF mm = doc.pages[control_->ShownPage() - 1].sizeMm();
            // Rounded up so that the last partial pixel is shown, with a border on both sides: 210
            // mm at 100 % and 96 dots per inch make 794 + 24 = 818 pixels. Without pages the view
            // shrinks to nothing.
            size = QSize(qCeil(mm.width() * pxPerMm()) + 2 * kBorder, qCeil(mm.height() * pxPerMm()) + 2 * kBorder);
        }
        resize(size);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        const PrintedDocument &doc = control_->Document();
        if (doc.pageCount() == 0) return;
        const int index = control_->ShownPage() - 1;
        const QSizeF mm = doc.pages[index].sizeMm();
        const double scale = pxPerMm();
        QPainter painter(this);
        const QRectF sheet(kBorder, kBorder, mm.width() * scale, mm.height() * scale);
        // The shadow goes first, offset by 3 pixels, so that the white sheet covers all but its
        // right and lower rims.
        painter.fillRect(sheet.translated(3, 3), QColor(80, 80, 80));
        painter.fillRect(sheet, Qt::white);
        painter.translate(kBorder, kBorder);
        // Content beyond the sheet's edge is cut here as it would be on paper.
        painter.setClipRect(QRectF(0, 0, sheet.width(), sheet.height()));
        PaintPage(painter, doc, index, scale);
    }

private:
    static constexpr int kBorder = 12;
    PrintControl *control_;
};

// --- the control ---------------------------------------------------------------------------------

PrintControl::PrintControl(QWidget *parent) : QScrollArea(parent), view_(new PageView(this)) {
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWidget(view_);
    // The page view sets its own size from the zoom; a resizable widget would be stretched to the
    // viewport instead.
    setWidgetResizable(false);
}

PrintControl::~PrintControl() = default;

// Moves the cursor along only if it stood at the old margin: a cursor set elsewhere keeps its
// place. Percentages are refused, as a margin has no natural size to relate them to, and a
// negative length becomes 0.
bool PrintControl::SetLeftMargin(const PrintLength &length) {
    if (!length.valid() || length.isPercent()) return false;
    const bool atLeft = std::abs(x_ - left_) < kEpsilonMm;
    left_ = std::max(0.0, length.mm());
    if (atLeft) x_ = left_;
    return true;
}

// The cursor follows while no document is open or while the page is still empty with the cursor at
// the old margin. Once something is printed, the new margin takes effect from the next page.
bool PrintControl::SetTopMargin(const PrintLength &length) {
    if (!length.valid() || length.isPercent()) return false;
    const bool atTop = !open_ || (page().ops.empty() && std::abs(y_ - top_) < kEpsilonMm);
    top_ = std::max(0.0, length.mm());
    if (atTop) y_ = top_;
    return true;
}

bool PrintControl::SetRightMargin(const PrintLength &length) {
    if (!length.valid() || length.isPercent()) return false;
    right_ = std::max(0.0, length.mm());
    return true;
}

bool PrintControl::SetBottomMargin(const PrintLength &length) {
    if (!length.valid() || length.isPercent()) return false;
    bottom_ = std::max(0.0, length.mm());
    return true;
}

void PrintControl::SetOrientation(int orientation) {
    // The value 1 means landscape, and anything else portrait. A page that already has content
    // keeps its orientation, because its lines were placed for it; the change then applies from
    // the next page.
    landscape_ = orientation == 1;
    if (open_ && page().ops.empty()) page().landscape = landscape_;
}

void PrintControl::SetPreviewMode(bool preview) { preview_ = preview; }

void PrintControl::SetReportBreaksPages(bool on) { reportBreaksPages_ = on; }

void PrintControl::StartDocument() {
    document_ = PrintedDocument();
    // The index points into the fonts of the document just replaced, so it must be looked up
    // again. Font name, size, styles and margins carry over into the new document.
    font_ = -1;
    open_ = true;
    // Off again for each document, so a report that breaks its own pages has to switch it on after
    // the start.
    reportBreaksPages_ = false;
    shownPage_ = 1;
    beginPage();
    refreshView();
}

void PrintControl::DiscardDocument() {
    document_ = PrintedDocument();
    open_ = false;
    shownPage_ = 1;
    refreshView();
}

void PrintControl::applyPaper(PrintPage &page) const {
    // A height of 0 means that none was set and leaves the page its own size.
    if (paperHeight_ <= 0) return;
    const QSizeF own = page.size.size(QPageSize::Millimeter);
    // The exact match keeps the odd height from being rounded to a standard paper size nearby.
    page.size = QPageSize(QSizeF(own.width(), paperHeight_ * kMmPerTwip), QPageSize::Millimeter, QString(),
                          QPageSize::ExactMatch);
}

// Each new page takes over the orientation and paper height now in force, and the cursor returns
// to the upper left margins. Adding a page may move the others in memory, so references to a page
// or its operations must be fetched after this call.
void PrintControl::beginPage() {
    PrintPage &p = document_.pages.emplace_back();
    p.landscape = landscape_;
    applyPaper(p);
    x_ = left_;
    y_ = top_;
}

void PrintControl::ensureOpen() {
    if (!open_) StartDocument();
}

void PrintControl::NewPage() {
    ensureOpen();
    beginPage();
}

// Ending a document that is not open succeeds and prints nothing, so a second call does no harm.
// The order counts: empty pages go before the fit and before the shown page is clamped, and
// documentEnded is sent before the printing starts. The result reports the printing only outside
// preview mode.
bool PrintControl::EndDocument() {
    if (!open_) return true;
    open_ = false;
    // A page left empty at the end (a page break after the last line) is no page of the document.
    while (document_.pages.size() > 1 && document_.pages.back().ops.empty()) document_.pages.pop_back();
    fitPagesOnPaper();
    shownPage_ = std::clamp(shownPage_, 1, std::max(1, PageCount()));
    refreshView();
    emit documentEnded();
    if (!preview_) return PrintDocument();
    return true;
}

void PrintControl::SetFontName(const QString &name) {
    if (name.trimmed().isEmpty() || name == fontName_) return;
    fontName_ = name;
    // Forces currentFont to look the font up again; lines already printed keep the index of their
    // own font.
    font_ = -1;
}

void PrintControl::SetFontSize(double points) {
    // Written as a negation so that a value that is no number is refused as well.
    if (!(points > 0) || points == fontSize_) return;
    fontSize_ = points;
    font_ = -1;
}

void PrintControl::setFontStyle(bool &style, bool on) {
    if (style == on) return;
    style = on;
    font_ = -1;
}

void PrintControl::SetBold(bool bold) { setFontStyle(bold_, bold); }

void PrintControl::SetItalic(bool italic) { setFontStyle(italic_, italic); }
void PrintControl::SetStrikeOut(bool strikeOut) { setFontStyle(strikeOut_, strikeOut); }
void PrintControl::SetUnderline(bool underline) { setFontStyle(underline_, underline); }

void PrintControl::SetPaperHeight(double twips) {
    if (!std::isfinite(twips) || twips < 0) return;
    paperHeight_ = twips;
    if (open_ && page().ops.empty()) applyPaper(page());
}

void PrintControl::SetPaperSizeUserDefined() { paperUser_ = true; }

void PrintControl::SetTableBorder(bool around) { tableBorder_ = around; }

// Starts from an empty table, and one left unfinished is dropped. The setters for size, alignment
// and cell text have no effect unless a table is open.
void PrintControl::StartTable() {
    table_ = Table{};
    table_.open = true;
}

void PrintControl::SetTableColumns(int columns) {
    if (table_.open) table_.columns = std::max(0, columns);
}

void PrintControl::SetTableRows(int rows) {
    if (table_.open) table_.rows = std::max(0, rows);
}

void PrintControl::SetColumnWidth(double twips) {
    if (table_.open && std::isfinite(twips)) table_.columnMm = std::max(0.0, twips * kMmPerTwip);
}

void PrintControl::SetRowHeight(double twips) {
    if (table_.open && std::isfinite(twips)) table_.rowMm = std::max(0.0, twips * kMmPerTwip);
}

void PrintControl::SetCellAlignment(int code) {
    if (table_.open && code >= 0 && code <= 8) table_.alignment = code;
}

// Rows and columns count from 1 and are checked against the table's present size, so that size
// must be set before the texts. A second text for the same cell replaces the first.
bool PrintControl::SetCellText(int row, int column, const QString &text) {
    if (!table_.open || row < 1 || row > table_.rows || column < 1 || column > table_.columns) return false;
    for (auto &cell : table_.cells) {
        if (cell.first == std::make_pair(row, column)) {
            cell.second = text;
            return true;
        }
    }
    // A null text is stored as an empty one, to tell this cell from those that were given no text.
    table_.cells.push_back({{row, column}, text.isNull() ? QString("") : text});
    return true;
}

// Places the table at the upper left margins of the current page, not at the cursor, and leaves
// the cursor where it was. With a left margin of 10 mm and columns of 40 mm, the third column
// begins at 10 + 2 × 40 = 90 mm. Rows are not carried over to a new page.
void PrintControl::EndTable() {
    if (!table_.open) return;
    ensureOpen();
    const int font = currentFont();
    const auto addCell = [&](int row, int column, const QString &text) {
        PrintOp &op = page().ops.emplace_back();
        op.kind = PrintOp::Kind::Cell;
        op.font = font;
        op.alignment = table_.alignment;
        op.border = tableBorder_;
        op.x = left_ + (column - 1) * table_.columnMm;
        op.y = top_ + (row - 1) * table_.rowMm;
        op.width = table_.columnMm;
        op.height = table_.rowMm;
        op.text = text;
    };
    // Cells follow row by row; with borders every cell is drawn, else the cells that have a text.
    for (int row = 1; row <= table_.rows; ++row) {
        for (int column = 1; column <= table_.columns; ++column) {
            const auto it = std::find_if(table_.cells.begin(), table_.cells.end(),
                                         [&](const auto &c) { return c.first == std::make_pair(row, column); });
            if (it != table_.cells.end()) addCell(row, column, it->second);
            else if (tableBorder_) addCell(row, column, QString());
        }
    }
    table_ = Table{};
    refreshView();
}

// Returns the index of the current font in the document, adding it when no entry has the same
// family, size and styles. The index is kept in font_ until a setter that changes the font resets
// it to -1.
int PrintControl::currentFont() {
    if (font_ >= 0) return font_;
    auto &fonts = document_.fonts;
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        if (fonts[i].pointSize == fontSize_ && fonts[i].bold == bold_ && fonts[i].family == fontName_ &&
            fonts[i].italic == italic_ && fonts[i].strikeOut == strikeOut_ && fonts[i].underline == underline_)
            return font_ = static_cast<int>(i);
    }
    const FaceMeasures m = Measures(fontName_, bold_);
    // A 10 point font is about 3.53 mm high; the face's fractions times this give its ascent and
    // line height on paper.
    const double em = fontSize_ * kMmPerPoint;
    fonts.push_back(PrintFont{fontName_, fontSize_, bold_, m.ascent * em, m.lineSpacing * em, italic_, strikeOut_,
                              underline_});
    return font_ = static_cast<int>(fonts.size() - 1);
}

void PrintControl::PrintLine(const QString &text) {
    ensureOpen();
    // Windows, Unix and old Mac line ends all come down to one, so \"a\\r\\nb\" prints two lines
    // and not three. An empty part still takes up a line.
    if (text.contains('\n') || text.contains('\r')) {
        QString lines = text;
        lines.replace("\r\n", "\n").replace('\r', '\n');
        for (const QString &line : lines.split('\n')) printOneLine(line);
    } else {
        printOneLine(text);
    }
}

void PrintControl::printOneLine(const QString &text) {
    const int font = currentFont();
    const double lineMm = document_.fonts[font].lineMm;
    const double limit = page().sizeMm().height() - bottom_;
    // With 297 mm of paper, a bottom margin of 10 and a line of 4 mm, a cursor at 284 would end at
    // 288, past 287, and a new page begins. An empty page takes the line in any case, since a
    // further page would offer no more room. A report that breaks its own pages runs on and is
    // scaled down at the end.
    if (!reportBreaksPages_ && y_ + lineMm > limit + kEpsilonMm && !page().ops.empty()) beginPage();
    PrintOp &op = page().ops.emplace_back();
    op.kind = PrintOp::Kind::Text;
    op.font = font;
    op.x = x_;
    op.y = y_;
    op.text = text;
    // The line began at the cursor, which SetCursorX may have moved; the next one starts at the
    // margin again.
    x_ = left_;
    y_ += lineMm;   // not an amount: millimetres down the page
}

// Finds one scale for the whole document, the smallest that any page needs, so that all pages keep
// the same type size. It never enlarges. A height that is too large counts only for reports that
// break their own pages, as other lines have been paged already.
void PrintControl::fitPagesOnPaper() {
    double scale = 1;
    const auto fit = [&scale](double extent, double room) {
        // Content 200 mm wide in a room of 190 gives 0.95. Margins that leave no room are passed
        // over, as they would give a scale of zero or less.
        if (extent > room + kFitToleranceMm && room > 0) scale = std::min(scale, room / extent);
    };
    for (const PrintPage &p : document_.pages) {
        double right = left_, bottom = top_;
        for (const PrintOp &op : p.ops) {
            const bool text = op.kind == PrintOp::Kind::Text;
            right = std::max(right, op.x + (text ? TextWidthMm(document_.fonts[op.font], op.text) : op.width));
            bottom = std::max(bottom, op.y + (text ? document_.fonts[op.font].lineMm : op.height));
        }
        const QSizeF paper = p.sizeMm();
        fit(right - left_, paper.width() - right_ - left_);
        if (reportBreaksPages_) fit(bottom - top_, paper.height() - bottom_ - top_);
    }
    document_.scale = scale;
    // Shrinking towards the corner of the margins leaves the left and top margins as they were.
    document_.scaleOrigin = QPointF(left_, top_);
}

// The position counts from the sheet's edge and may lie outside the margins; printOneLine returns
// to the left margin after its line.
bool PrintControl::SetCursorX(const PrintLength &length) {
    if (!length.valid() || length.isPercent()) return false;
    x_ = length.mm();
    return true;
}

bool PrintControl::SetCursorY(const PrintLength &length) {
    if (!length.valid() || length.isPercent()) return false;
    y_ = length.mm();
    return true;
}

// Places a picture without moving the cursor. A percentage refers to the picture's natural size,
// for the position too: 96 pixels are 25.4 mm, so a width of 50 % gives 12.7 mm.
bool PrintControl::DrawPicture(const QImage &picture, const PrintLength &left, const PrintLength &top,
                               const PrintLength &width, const PrintLength &height) {
    if (picture.isNull() || !left.valid() || !top.valid() || !width.valid() || !height.valid()) return false;
    ensureOpen();
    const double naturalW = picture.width() * kMmPerPicturePixel;
    const double naturalH = picture.height() * kMmPerPicturePixel;
    auto &pictures = document_.pictures;
    int index = -1;
    // Copies of one QImage share their cache key, so a logo drawn on every page is stored once.
    for (std::size_t i = 0; i < pictures.size(); ++i)
        if (pictures[i].cacheKey() == picture.cacheKey()) index = static_cast<int>(i);
    if (index < 0) {
        pictures.push_back(picture);
        index = static_cast<int>(pictures.size() - 1);
    }
    PrintOp &op = page().ops.emplace_back();
    op.kind = PrintOp::Kind::Picture;
    op.resource = index;
    op.x = left.mm(naturalW);
    op.y = top.mm(naturalH);
    op.width = width.mm(naturalW);
    op.height = height.mm(naturalH);
    return true;
}

void PrintControl::PrintRichText(const QString &text) {
    ensureOpen();
    auto doc = std::make_shared<QTextDocument>();
    // Set before anything is measured, so that the lines are laid out at the resolution PaintPage
    // later scales from, not at the screen's.
    doc->documentLayout()->setPaintDevice(RichTextDevice());
    QFont base(fontName_);
    base.setPointSizeF(fontSize_);
    base.setBold(bold_);
    doc->setDefaultFont(base);
    doc->setDocumentMargin(0);
    if (Qt::mightBeRichText(text)) doc->setHtml(text);
    else doc->setPlainText(text);
    // A cursor close to the right margin would leave hardly any width; at least 10 mm are kept,
    // even if the text then passes the margin.
    const double widthMm = std::max(10.0, page().sizeMm().width() - right_ - x_);
    doc->setTextWidth(widthMm * kRichPxPerMm);

    // Every laid-out line in document millimetres, to break pages between lines.
    struct Line {
        double top, bottom;
        QString text;
    };
    std::vector<Line> lines;
    auto *layout = doc->documentLayout();
    const double total = doc->size().height() / kRichPxPerMm;   // lays the whole text out
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        QTextLayout *tl = block.layout();
        if (!tl || tl->lineCount() == 0) continue;
        // The lines count their position from the layout of their block, so the block's own top is
        // worked out once and added to each.
        const double blockTop = layout->blockBoundingRect(block).top() - tl->lineAt(0).y();
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine l = tl->lineAt(i);
            const double top = (blockTop + l.y()) / kRichPxPerMm;
            QString lineText = block.text().mid(l.textStart(), l.textLength());
            while (lineText.endsWith(QChar::LineSeparator) || lineText.endsWith(' ')) lineText.chop(1);
            lines.push_back({top, top + l.height() / kRichPxPerMm, lineText});
        }
    }
    // Blocks need not follow one another down the page, as the cells of a table row stand side by
    // side; the page breaks below need the lines ordered by their top.
    std::stable_sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) { return a.top < b.top; });
    const double end = std::max(total, lines.empty() ? 0.0 : lines.back().bottom);

    document_.richTexts.push_back(doc);
    const int resource = static_cast<int>(document_.richTexts.size() - 1);
    // Kept because beginPage puts the cursor back to the left margin, while the following slices
    // must stay under the first.
    const double x = x_;
    double sliceTop = 0;
    std::size_t next = 0;   // first line not yet placed
    // Each pass places one slice on the current page. With 20 mm left and line bottoms at 6, 12,
    // 18 and 24 mm, three lines go in, the slice ends at 18 and the fourth line opens the next
    // page.
    while (true) {
        const double limit = page().sizeMm().height() - bottom_;
        const double available = limit - y_;
        double sliceEnd = sliceTop + available;
        const bool last = end <= sliceEnd + kEpsilonMm;
        if (last) {
            sliceEnd = end;
        } else {
            // Break after the last whole line that fits.
            std::size_t fit = next;
            while (fit < lines.size() && lines[fit].bottom <= sliceEnd + kEpsilonMm) ++fit;
            // Not even one line fits below what the page already holds, so the pass is repeated on
            // a new page. On an empty page this would bring nothing: a line taller than the page
            // is cut at the limit instead.
            if (fit == next && !page().ops.empty()) {
                beginPage();
                continue;
            }
            if (fit > next) sliceEnd = lines[fit - 1].bottom;
        }
        PrintOp &op = page().ops.emplace_back();
        op.kind = PrintOp::Kind::RichText;
        op.resource = resource;
        op.x = x;
        op.y = y_;
        op.width = widthMm;
        op.height = sliceEnd - sliceTop;
        op.sliceTop = sliceTop;
        // Collects the text of the lines that end within this slice for TextOf; a line cut by the
        // page's end is listed on the page where it ends.
        QStringList shown;
        while (next < lines.size() && lines[next].bottom <= sliceEnd + kEpsilonMm) shown << lines[next++].text;
        op.text = shown.join('\n');
        op.lineCount = static_cast<int>(shown.size());
        y_ += op.height;   // not an amount: millimetres down the page
        if (last) break;
        // The next page begins with the next line, without the spacing above it.
        sliceTop = next < lines.size() ? std::max(sliceEnd, lines[next].top) : sliceEnd;
        beginPage();
        y_ = top_;
    }
    x_ = left_;
}

QPrinter &PrintControl::printer() {
    // Created on first use, so a control that merely previews does not open a printer.
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void PrintControl::prepareDefaultPrinter() {
    QPrinter &p = printer();
    // A printer confirmed in the dialog is left as it is; otherwise the settings are made anew for
    // each print, which also gives each PDF a new file name.
    if (printerChosen_) return;
    // The system's default printer, else the built-in PDF printer.
    const QPrinterInfo system = P().systemEnabled ? QPrinterInfo::defaultPrinter() : QPrinterInfo();
    if (!system.isNull()) {
        p.setOutputFormat(QPrinter::NativeFormat);
        p.setPrinterName(system.printerName());
    } else {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(NewPdfPrinterFile());
    }
}

bool PrintControl::PrintDocument() {
    if (PageCount() == 0) return false;
    prepareDefaultPrinter();
    QPrinter &p = printer();
    const bool pdf = p.outputFormat() == QPrinter::PdfFormat;
    // A PDF output confirmed in the dialog may come without a file name; it then gets one like the
    // built-in printer's.
    if (pdf && p.outputFileName().isEmpty()) p.setOutputFileName(NewPdfPrinterFile());
    const bool done = PrintOnPrinter(document_, p);
    if (done && pdf) {
        P().lastPdfFile = p.outputFileName();
        // Straight to the built-in PDF printer: the user did not choose the file and has to be told.
        if (!printerChosen_ && P().notice) P().notice(P().lastPdfFile);
    }
    return done;
}

bool PrintControl::ChoosePrinter() {
    prepareDefaultPrinter();
    QPrinter &p = printer();
    // The printer object is reused, so a page range chosen last time would otherwise still be in
    // force.
    p.setPrintRange(QPrinter::AllPages);
    bool confirmed = false;
    if (P().dialog) {
        confirmed = P().dialog(p, window());
    } else {
        QPrintDialog dialog(&p, window());
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        if (PageCount() > 0) dialog.setMinMax(1, PageCount());
        confirmed = dialog.exec() == QDialog::Accepted;
    }
    // Cancelling changes nothing here: a printer confirmed earlier remains the chosen one.
    if (confirmed) printerChosen_ = true;
    return confirmed;
}

void PrintControl::SetZoom(double percent) {
    // Clamping does not catch a value that is no number, which would reach the size of the view.
    if (!std::isfinite(percent)) return;
    zoom_ = std::clamp(percent, kMinZoom, kMaxZoom);
    refreshView();
}

// Pages count from 1, and a number out of range goes to the nearest page. Without pages the value
// rests at 1, and the view tests the page count before using it.
void PrintControl::ShowPage(int page) {
    shownPage_ = std::clamp(page, 1, std::max(1, PageCount()));
    refreshView();
    verticalScrollBar()->setValue(0);
}

bool PrintControl::ExportPdf(const QString &fileName) const { return platform::ExportPdf(document_, fileName); }

void PrintControl::refreshView() { view_->relayout(); }

}  // namespace platform
