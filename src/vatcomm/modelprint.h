// The pages of the official model of the VAT-operations communication, printed from the record lines
// of a communication file: the information page, the frontispiece (record B), one page of a quadro per
// D record and the totals page (record E). The record being printed is core::State().ScratchText, the
// line as read from the file (Windows-1252 bytes, without its line end); the page printers only read it.
//
// Every page is a model picture (ModelPicture, drawn at the page's corner) with the record's values
// printed as text at whole millimetres from the page's top-left corner, in "COURIER NEW" at 9 points.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vatcomm {

// Where the pages go: the print control of the preview, or a recorder in tests.
class ModelCanvas {
public:
    virtual ~ModelCanvas() = default;
    // Draws picture `index` of `Image1` (ModelPicture) at the page's top-left corner at 77 %.
    virtual void DrawModelPicture(int index) = 0;
    // Prints `text` (UTF-8) with its top-left corner at (x, y) millimetres.
    virtual void PrintAt(int xMm, int yMm, const std::string &text) = 0;
    // Ends the page and begins the next.
    virtual void NewPage() = 0;
};

// The elements of `Image1`: the information page and the model pages.
enum ModelPictureIndex {
    kInformationPicture = 1,
    kFrontispiecePicture = 2,
    kQuadroFEPicture = 6,
    kQuadroFRPicture = 7,
    kQuadroNEPicture = 8,
    kQuadroNEContinuationPicture = 9,
    kQuadroNRPicture = 10,
    kQuadroDFPicture = 11,
    kQuadroFNPicture = 12,
    kQuadroSEPicture = 13,
    kQuadroTAPicture = 15,
};
// Every element of `Image1`, in index order.
const std::vector<int> &ModelPictureIndexes();

// --- Spreading a value over the boxes of a row ------------------------------------------------------

// c1 to c16 with 2, 2, 1, 1, 2, 1, 2, 2, 2, 1, 1, 2, 2, 1, 2 blanks after c1 to c15; a missing character
// is empty, its blanks are still written. Throws std::invalid_argument for more than 20 characters.
std::string SpreadFiscalCode(std::string_view value);
// dd, 4 blanks, mm, 4 blanks, yyyy (the last four characters).
std::string SpreadDateWide(std::string_view value);
// dd, 3 blanks, mm, 3 blanks, yyyy.
std::string SpreadDateNarrow(std::string_view value);
// c1 to c8 with 2, 2, 1, 1, 2, 1, 2 blanks after c1 to c7.
std::string SpreadModuleNumber(std::string_view value);
// The frontispiece's own spread of the taxpayer's fiscal code at its top: 2, 2, 1, 2, 2, 1, 2, 2, 1, 2,
// 1, 1, 2, 2, 1 blanks after c1 to c15.
std::string SpreadFrontispieceCode(std::string_view value);

// --- Conversions of a value into printed text -------------------------------------------------------

// The numeric value of a text as the model reads it: blanks skipped, a sign, digits and a decimal
// point, up to the first other character; 0 when there is no number.
double NumericValue(std::string_view text);
// The amount with its thousands grouped by "." and no decimals ("" for 0), right-aligned in `width`
// characters; a longer text is printed whole after a blank (core::RightField).
std::string AmountText(std::string_view value, std::size_t width);
// The count without grouping ("" for 0), right-aligned in 16 characters.
std::string CountText(std::string_view value);

// --- Layout tables ----------------------------------------------------------------------------------

// How a value of a field turns into printed text.
enum class ValueKind {
    Code,            // SpreadFiscalCode
    DateWide,        // SpreadDateWide
    DateNarrow,      // SpreadDateNarrow
    Text,            // the value itself
    Flag,            // "X" when the value is "1"
    Amount,          // amount right-aligned in 18 characters
    Amount13,        // amount right-aligned in 13 characters
    ContinuedText,   // the value joined with a continuation element that follows it
    Count,           // count right-aligned in 16 characters
};

// One box of a page: the row and field of the elements printed there and where.
struct ModelBox {
    std::string row;     // three digits, "001"
    std::string field;   // three digits, "004"
    ValueKind kind;
    int x, y;            // millimetres
};

// The layout of a page that prints the elements of a D or E record.
struct ElementPage {
    std::string quadro;          // "FE", ..., "TA"
    int picture;                 // element of `Image1`
    std::vector<ModelBox> boxes;
    // NE: the row that goes on a continuation page with its own picture (empty for the others).
    std::string continuationRow;
    int continuationPicture = 0;
    const ModelBox *Find(std::string_view row, std::string_view field) const;
};

// The pages of the quadri, in the order the driver compares their letters, and the totals page.
const std::vector<ElementPage> &QuadroPages();
const ElementPage &QuadroPage(std::string_view quadro);   // throws std::out_of_range for another
const ElementPage &TotalsPageLayout();

// One printed place of the frontispiece: record positions, conversion and place.
enum class FrontKind {
    Flag,            // "X" when the character is "1"
    NonZeroRaw,      // as stored, when its numeric value is not 0
    Raw,             // as stored
    Trimmed,         // blanks removed at both ends
    Spread,          // SpreadFiscalCode
    Date,            // SpreadDateWide, when its numeric value is greater than 0
    PresentRaw,      // as stored, when its numeric value is greater than 0
    PresentTrimmed,  // trimmed, when its numeric value is greater than 0
    Sex,             // "X" at (x, y) for "M", at (femaleX, y) for "F"
};
struct FrontField {
    int position, length;
    FrontKind kind;
    int x, y;
    int femaleX = 0;
};
const std::vector<FrontField> &FrontispieceLayout();

// --- Page printers -----------------------------------------------------------------------------------

// Record B: the frontispiece; ends by beginning a new page.
void PrintFrontispiecePage(ModelCanvas &canvas);
// A D record of each quadro: its page (NE: a continuation page for row 010); ends by beginning a new page.
void PrintQuadroFE(ModelCanvas &canvas);
void PrintQuadroFR(ModelCanvas &canvas);
void PrintQuadroNE(ModelCanvas &canvas);
void PrintQuadroNR(ModelCanvas &canvas);
void PrintQuadroDF(ModelCanvas &canvas);
void PrintQuadroFN(ModelCanvas &canvas);
void PrintQuadroSE(ModelCanvas &canvas);
// Record E: the totals page, the last one; begins no new page.
void PrintTotalsPage(ModelCanvas &canvas);

// A line after record B, handed to its page printer: a D record by the letters at 90-91, record E to
// the totals page; anything else prints nothing.
void PrintRecordLine(ModelCanvas &canvas);

}  // namespace vatcomm
