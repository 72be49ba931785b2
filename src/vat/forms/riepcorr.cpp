/*
 * Shows the receipts VAT of a date range, one row per rate, in a scrolled grid. A field watch
 * calls entered and left for the two date boxes: entering either one blanks the old result, and
 * leaving one fills in a missing date and checks it. OK completes the dates once more, sums the
 * range and writes the rows and the grand total. Rows are created on demand and kept for later
 * runs; clearing empties their text and removes none.
 */
#include "vat/forms/riepcorr.h"

#include "core/dates.h"
#include "core/operation.h"
#include "core/state.h"
#include "shell/datebox.h"
#include "shell/fieldwatch.h"
#include "shell/hourglass.h"
#include "shell/twips.h"
#include "shell/wholefigures.h"
#include "vat/forms/periodoptions.h"
#include "vat/lines.h"
#include "vat/receiptssummary.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include <cstdlib>

namespace vat {

using shell::TwipsRect;

namespace {

// The element number taken by the heading row; row() skips it when it names the result rows.
constexpr int kHeadingElement = 8;
constexpr int kVisibleRows = 7;
constexpr int kRowHeight = 300;   // twips
// The columns, left to right: Aliquota, Totale, imponibile, Iva.
constexpr int kColumnLeft[4] = {0, 1300, 2900, 4500};
constexpr int kColumnWidth = 1500;

QString Q(const std::string &text) { return QString::fromStdString(text); }
std::string S(const QString &text) { return text.toStdString(); }

// A cell of the rows: the rate a plain label, the figures each a box that shows its figure whole.
template <class Label = shell::FigureLabel>
Label *Cell(QWidget *parent, const char *array, int element, int column, int top, const QString &caption,
            Qt::Alignment align) {
    // The object name joins array and element, as in "Totale_9". The cell is 20 twips lower than
    // its row, which leaves a gap to the next one.
    auto *label = Named(new Label(parent), QStringLiteral("%1_%2").arg(QLatin1String(array)).arg(element),
                        TwipsRect(kColumnLeft[column], top, kColumnWidth, kRowHeight - 20));
    label->setText(caption);
    label->setAlignment(align | Qt::AlignVCenter);
    return label;
}

RIEPCORR::Row Cells(QWidget *parent, int element, int top, bool captions) {
    const auto right = Qt::AlignRight;
    // The values fill Row by position, so their order has to match the order of its fields. The
    // column number sets the place on screen separately.
    return {Cell<QLabel>(parent, "Aliquota", element, 0, top, captions ? QStringLiteral("Aliquota") : QString(), Qt::AlignLeft),
            Cell(parent, "Totale", element, 1, top, captions ? QStringLiteral("Totale") : QString(), right),
            Cell(parent, "imponibile", element, 2, top, captions ? QStringLiteral("Imponibile") : QString(), right),
            Cell(parent, "Iva", element, 3, top, captions ? QStringLiteral("Iva") : QString(), right)};
}

}  // namespace

RIEPCORR::RIEPCORR() : shell::Form(QStringLiteral("RIEPCORR")) {
    setFixedSize(shell::TwipsToPixels(6900), shell::TwipsToPixels(4600));
    shell::PlaceHighWhenShown(this);
    const QFont courier(QStringLiteral("Courier New"));

    Label1 = Named(new QLabel(QStringLiteral("Dalla data:"), this), "Label1", TwipsRect(240, 260, 1100, 300));
    text1 = Named(new shell::DateBox(this), "text1", TwipsRect(1400, 240, 1400, 320));
    Label2 = Named(new QLabel(QStringLiteral("Alla data:"), this), "Label2", TwipsRect(3240, 260, 1100, 300));
    text2 = Named(new shell::DateBox(this), "text2", TwipsRect(4400, 240, 1400, 320));
    text1->setFont(courier);
    text2->setFont(courier);

    auto *headingArea = Named(new QWidget(this), "headingRow", TwipsRect(360, 800, 6100, kRowHeight));
    heading = Cells(headingArea, kHeadingElement, 0, true);
    scroll_ = Named(new QScrollArea(this), "rowsScroll", TwipsRect(360, 1100, 6300, kVisibleRows * kRowHeight + 40));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent; setWidget below hands it over to the scroll area, which then owns it.
    rowsArea_ = new QWidget;
    rowsArea_->setObjectName(QStringLiteral("rowsArea"));
    rowsArea_->resize(shell::TwipsToPixels(6100), shell::TwipsToPixels(kVisibleRows * kRowHeight));
    scroll_->setWidget(rowsArea_);
    // Creates the first seven rows at once, so the window opens with a full set of blank cells.
    for (int i = 0; i < kVisibleRows; ++i) row(static_cast<std::size_t>(i));
    Label3 = Named(new shell::FigureLabel(this), "Label3", TwipsRect(360 + kColumnLeft[1], 3300, kColumnWidth, 300));
    Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    command1 = Named(new QPushButton(QStringLiteral("OK"), this), "command1", TwipsRect(1300, 3800, 1800, 420));
    Command2 = Named(new QPushButton(QStringLiteral("&Annulla"), this), "Command2", TwipsRect(3800, 3800, 1800, 420));
    setTabOrder(text1, text2);
    setTabOrder(text2, command1);
    setTabOrder(command1, Command2);

    fields_ = new shell::FieldWatch(this, [this](QWidget *f) { entered(f); }, [this](QWidget *f) { left(f); });
    fields_->watch(text1);
    fields_->watch(text2);
    connect(command1, &QPushButton::clicked, this, &RIEPCORR::ShowReceiptsVatSummary);
    shell::CloseButton(this, Command2);

    // Only the first date is preset. The second is filled when its field is entered or left, or at
    // the latest by OK.
    text1->setDateText(Q(core::State().TodayDate));
}

// Stops the field watch before the window goes; closing is never refused.
bool RIEPCORR::queryClose() {
    fields_->stop();
    return true;
}

// Adds rows until the index exists. Index 7 makes the eighth row, which takes element 9, as 8 is
// the heading, and sits at 7 * 300 = 2100 twips. The reference points into a vector, so a later
// call that adds a row can invalidate it.
RIEPCORR::Row &RIEPCORR::row(std::size_t index) {
    while (rows.size() <= index) {
        const int n = static_cast<int>(rows.size()) + 1;
        rows.push_back(Cells(rowsArea_, n < kHeadingElement ? n : n + 1, (n - 1) * kRowHeight, false));
        const Row &added = rows.back();
        // Widgets added to a parent that is already visible stay hidden until they are shown.
        for (QLabel *cell : std::initializer_list<QLabel *>{added.Aliquota, added.Totale, added.imponibile, added.Iva})
            cell->show();
    }
    // The area is never lower than seven rows: three rows give 2100 twips, nine give 2700 and so
    // scroll.
    const int height = static_cast<int>(std::max<std::size_t>(rows.size(), kVisibleRows)) * kRowHeight;
    rowsArea_->resize(rowsArea_->width(), shell::TwipsToPixels(height));
    return rows[index];
}

// Rows left from a longer result stay as blank cells, and the scrolled area keeps its height.
void RIEPCORR::clearRows() {
    for (Row &r : rows)
        for (QLabel *cell : std::initializer_list<QLabel *>{r.Aliquota, r.Totale, r.imponibile, r.Iva}) cell->clear();
    Label3->clear();
}

// Each entry into the second date replaces its text with the year mask, even if a date was there.
// Entering either field also clears the result, so old figures don't stand beside dates being
// changed.
void RIEPCORR::entered(QWidget *field) {
    if (field == text2) {
        text2->setMasked(true);
        text2->setDateText(Q(core::State().YearDateMask));
    }
    clearRows();
}

void RIEPCORR::left(QWidget *field) {
    const auto &s = core::State();
    if (field == text1) {
        if (text1->dateText() == shell::DateBox::kEmptyDate) text1->setDateText(Q(s.TodayDate));
        std::string date = S(text1->dateText());
        // A refused first date takes the focus back. The check gets a local copy, so the box keeps
        // its own text.
        if (!core::ValidateDateInYear(date)) text1->setFocus(Qt::OtherFocusReason);
    } else if (field == text2) {
        // An untouched second date, empty or still the bare year mask, takes the first date, which
        // makes the range one day.
        if (text2->dateText() == shell::DateBox::kEmptyDate || text2->dateText() == Q(s.YearDateMask))
            text2->setDateText(text1->dateText());
        std::string date = S(text2->dateText());
        core::ValidateDateInYear(date);   // the message only: the summary checks the date again
    }
}

void RIEPCORR::ShowReceiptsVatSummary() {
    // A click straight from a refused first date: leaving it has told the user already.
    if (fields_->backToRefused()) return;
    const auto &s = core::State();
    shell::Hourglass busy;
    const QString from = text1->dateText();
    // OK can be pressed with dates still incomplete, so the defaults are applied again here.
    if (from == Q(s.YearDateMask) || from == shell::DateBox::kEmptyDate || from.isEmpty()) text1->setDateText(Q(s.TodayDate));
    // A text that does not start with a number above zero counts as not filled in.
    if (std::atoi(S(text2->dateText()).c_str()) == 0) text2->setDateText(text1->dateText());
    std::string to = S(text2->dateText());
    if (!core::ValidateDateInYear(to)) return;

    core::Operation op(core::kShowLeftText);
    // Both boxes are read anew because the lines above may have filled them; `from` still holds
    // the earlier text.
    const std::vector<ReceiptsRateTotal> totals =
        SumReceiptsVatByRate(core::DateToKey(S(text1->dateText())), core::DateToKey(S(text2->dateText())));
    // Totals of reads that were left are not shown.
    if (op.Left()) return;
    // The old result is cleared only once the new totals are complete, so a run that returns
    // earlier leaves the rows as they were.
    clearRows();
    core::Money grand;
    for (std::size_t i = 0; i < totals.size(); ++i) {
        // row(i) is called once per turn and its reference is used before the next call, which may
        // move the rows.
        Row &r = row(i);
        r.Aliquota->setText(Q(totals[i].rate));
        r.imponibile->setFigure(Q(AmountOrBlank(totals[i].taxable)));
        r.Iva->setFigure(Q(AmountOrBlank(totals[i].vat)));
        r.Totale->setFigure(Q(AmountOrBlank(totals[i].taxable + totals[i].vat)));
        // The grand total adds the amounts themselves, not the displayed texts: 100 + 22 and 50 +
        // 5 give 177.
        grand += totals[i].taxable + totals[i].vat;
    }
    Label3->setFigure(Q(AmountOrBlank(grand)));
}

}  // namespace vat
