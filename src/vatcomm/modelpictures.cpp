/*
 * Draws the page frames of the model from the same layout tables that the print uses, so that a
 * moved field moves its box too. ModelPicture first finds the title of the index, then turns the
 * page's fields into places in millimetres, and DrawPlaces scales these to pixels. Where a value
 * is printed spread out, its character boxes come from running the print's own spreading function
 * on a sample text.
 */
#include "vatcomm/modelpictures.h"

#include "vatcomm/modelprint.h"

#include <QFont>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <string>
#include <vector>

namespace vatcomm {

namespace {

// This gives about 4.908 pixels per mm, so the picture's 992 pixels cover about 202 mm and the
// right limit of 200 mm still falls inside.
constexpr double kPixelsPerMm = 96.0 / 25.4 / 0.77;   // the picture is drawn at 77 % of 96 pixels to the inch
// A Courier character is 0.6 of the font size wide: 5.4 points of 9, or 1.905 mm.
constexpr double kCharMm = 5.4 * 25.4 / 72;           // the advance of 9-point Courier New
constexpr double kPageRightMm = 200;
constexpr double kBoxTopMm = -0.6;                    // the box around a printed line, from its top
constexpr double kBoxHeightMm = 4.4;

// Either cells or width counts: when cells is not empty, width is ignored.
struct Place {
    double x, y;                 // mm, where the text starts
    std::vector<int> cells;      // character places of a box each; empty: one box of `width` characters
    int width = 0;
    std::string caption;
};

// The character places that a spread gives to the characters of a value.
std::vector<int> CellsOf(const std::string &spread) {
    // For a wide date the sample becomes "XX    XX    XXXX", which gives the places 0, 1, 6, 7,
    // 12, 13, 14 and 15.
    std::vector<int> cells;
    for (std::size_t i = 0; i < spread.size(); ++i)
        if (spread[i] != ' ') cells.push_back(static_cast<int>(i));
    return cells;
}

// The samples may hold any character but a blank, since CellsOf takes blanks for gaps.
const std::string kSixteen(16, 'X');
const std::string kDate(8, 'X');

Place PlaceOf(ValueKind kind, double x, double y) {
    Place place{x, y, {}, 0, {}};
    switch (kind) {
    case ValueKind::Code: place.cells = CellsOf(SpreadFiscalCode(kSixteen)); break;
    case ValueKind::DateWide: place.cells = CellsOf(SpreadDateWide(kDate)); break;
    case ValueKind::DateNarrow: place.cells = CellsOf(SpreadDateNarrow(kDate)); break;
    case ValueKind::Flag: place.cells = {0}; break;
    case ValueKind::Text: place.width = 16; break;
    // A continued text can reach 31 characters: 16 from its first element and 15 from the next,
    // whose leading "+" is not printed.
    case ValueKind::ContinuedText: place.width = 31; break;
    // The amount widths must match those that Converted passes to AmountText in the print.
    case ValueKind::Amount: place.width = 18; break;
    case ValueKind::Amount13: place.width = 13; break;
    case ValueKind::Count: place.width = 16; break;
    }
    return place;
}

void DrawTitle(QPainter &painter, const QString &title, double yMm) {
    QFont font("DejaVu Sans");
    font.setPixelSize(20);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QPointF(40 * kPixelsPerMm, yMm * kPixelsPerMm), title);
}

// The vertical shift and the height are the same for every box; only the left edge and the width
// vary.
QRectF Box(double xMm, double yMm, double widthMm) {
    return QRectF(xMm * kPixelsPerMm, (yMm + kBoxTopMm) * kPixelsPerMm, widthMm * kPixelsPerMm,
                  kBoxHeightMm * kPixelsPerMm);
}

// Draws the places, each box kept left of the next place that starts on the same line.
void DrawPlaces(QPainter &painter, const std::vector<Place> &places) {
    QFont caption("DejaVu Sans");
    caption.setPixelSize(8);
    painter.setFont(caption);
    for (const Place &place : places) {
        // The limit is the nearest place to the right at exactly the same height, less 0.5 mm. On
        // page FE, field 005 at 80 mm would be 30.5 mm wide, but field 006 at 95 mm cuts it to
        // 14.5 mm.
        double limit = kPageRightMm;
        for (const Place &other : places)
            if (other.y == place.y && other.x > place.x) limit = std::min(limit, other.x - 0.5);
        if (place.cells.empty()) {
            painter.drawRect(Box(place.x, place.y, std::min(place.width * kCharMm, limit - place.x)));
        } else {
            for (int cell : place.cells) {
                const double left = place.x + cell * kCharMm - 0.2;
                // Cells are in rising order, so once one does not fit, the later ones cannot fit
                // either.
                if (left + kCharMm > limit) break;
                painter.drawRect(Box(left, place.y, kCharMm + 0.4));
            }
        }
        if (!place.caption.empty())
            painter.drawText(QPointF(place.x * kPixelsPerMm, (place.y + kBoxTopMm - 0.3) * kPixelsPerMm),
                             QString::fromStdString(place.caption));
    }
}

std::vector<Place> HeaderPlaces() {
    // The fiscal code in the header is printed without spreading, hence one box of 16 characters;
    // the module number is spread and gets a box for each digit.
    Place code{40, 10, {}, 16, {}};
    Place module{153, 10, CellsOf(SpreadModuleNumber(std::string(8, 'X'))), 0, {}};
    return {code, module};
}

std::vector<Place> ElementPlaces(const ElementPage &page, bool continuation) {
    std::vector<Place> places = HeaderPlaces();
    for (const ModelBox &box : page.boxes) {
        // A page without a continuation row keeps all its boxes. For NE, row 010 is left out of
        // the first picture and is the only row in the second.
        if (!page.continuationRow.empty() && (box.row == page.continuationRow) != continuation) continue;
        Place place = PlaceOf(box.kind, box.x, box.y);
        // The caption is the element's code as it stands in the record, for example "FE001003".
        place.caption = page.quadro + box.row + box.field;
        places.push_back(place);
    }
    return places;
}

std::vector<Place> FrontispiecePlaces() {
    std::vector<Place> places;
    // This code has its own spreading and is not in the layout table, so it is added by hand, as
    // in the print.
    places.push_back({113, 20, CellsOf(SpreadFrontispieceCode(kSixteen)), 0, {}});
    for (const FrontField &field : FrontispieceLayout()) {
        Place place{static_cast<double>(field.x), static_cast<double>(field.y), {}, field.length, {}};
        switch (field.kind) {
        case FrontKind::Flag: place.cells = {0}; break;
        case FrontKind::Spread: place.cells = CellsOf(SpreadFiscalCode(kSixteen)); break;
        case FrontKind::Date: place.cells = CellsOf(SpreadDateWide(kDate)); break;
        case FrontKind::Sex:
            place.cells = {0};
            // The field has two boxes, one for each letter: the second is added here, the first
            // after the switch.
            places.push_back({static_cast<double>(field.femaleX), place.y, {0}, 0, {}});
            break;
        // The other kinds print as running text and keep one box as wide as the field is long.
        default: break;
        }
        places.push_back(place);
    }
    return places;
}

QString TitleOf(int index) {
    switch (index) {
    case kInformationPicture: return "Informativa sul trattamento dei dati personali";
    case kFrontispiecePicture: return "Frontespizio";
    // These two indexes need their own case: the continuation is not the main picture of a page,
    // and TA is not among QuadroPages.
    case kQuadroNEContinuationPicture: return "Quadro NE";
    case kQuadroTAPicture: return "Quadro TA";
    default: break;
    }
    for (const ElementPage &page : QuadroPages())
        if (page.picture == index) return "Quadro " + QString::fromStdString(page.quadro);
    return {};
}

}  // namespace

QImage ModelPicture(int index) {
    const QString title = TitleOf(index);
    // An empty title is the sign that the index has no picture.
    if (title.isEmpty()) return {};
    QImage image(kModelPictureWidth, kModelPictureHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    if (index == kInformationPicture) {
        DrawTitle(painter, title, 20);
        return image;
    }
    DrawTitle(painter, title, 6);
    if (index == kFrontispiecePicture) {
        DrawPlaces(painter, FrontispiecePlaces());
    } else if (index == kQuadroTAPicture) {
        DrawPlaces(painter, ElementPlaces(TotalsPageLayout(), false));
    } else {
        // A page's main and continuation pictures have different indexes, so the index also
        // decides which rows are drawn.
        for (const ElementPage &page : QuadroPages()) {
            if (page.picture == index) DrawPlaces(painter, ElementPlaces(page, false));
            if (page.continuationPicture == index) DrawPlaces(painter, ElementPlaces(page, true));
        }
    }
    return image;
}

}  // namespace vatcomm
