/*
 * Shows the withholdings between two dates in a table, with the total withheld below it. The first
 * date box only completes and checks its date; leaving the second one loads the table, reading
 * both dates at that moment. So a change to the first date shows only after the second box has
 * been left again. A load that is abandoned leaves both the table and the total as they were.
 */
#include "withholding/forms/visra.h"

#include "core/dates.h"
#include "core/money.h"
#include "core/operation.h"
#include "core/state.h"
#include "core/text.h"
#include "shell/datebox.h"
#include "shell/fieldwatch.h"
#include "shell/hourglass.h"
#include "shell/twips.h"
#include "shell/wholefigures.h"
#include "withholding/withholding.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

namespace withholding {

namespace {

using shell::TwipsRect;

QString Q(const std::string &text) { return QString::fromStdString(text); }

constexpr const char *kAmount = "###,###,##0.00";

// Heading and cells are aligned separately because the two can differ: "%" is centred above
// figures that stand to the right.
struct Column {
    const char *heading;
    // In pixels, handed to the table as it is, unlike the twips used for placing the controls.
    int width;
    Qt::Alignment headingAlignment;
    Qt::Alignment cellAlignment;
};
// The order is that of the cells array in loadWithholdingList, which is matched by position: a
// column added, moved or removed here needs the same change there. The widths add up to 995
// pixels, while the table's 15100 twips are about 1006 pixels at 96 dpi.
constexpr Column kColumns[] = {
    {"Data", 85, Qt::AlignLeft, Qt::AlignLeft},
    {"Fornitore", 230, Qt::AlignLeft, Qt::AlignLeft},
    {"Imp. soggetto", 100, Qt::AlignRight, Qt::AlignRight},
    {"%", 50, Qt::AlignHCenter, Qt::AlignRight},
    {"Rit. acconto", 100, Qt::AlignRight, Qt::AlignRight},
    {"Non soggetto", 100, Qt::AlignRight, Qt::AlignRight},
    {"Corrisposto", 100, Qt::AlignRight, Qt::AlignRight},
    {"Causale", 230, Qt::AlignLeft, Qt::AlignLeft},
};

// A date box that holds no date: empty or the empty mask.
bool NoDate(const QString &date) { return date.isEmpty() || date == shell::DateBox::kEmptyDate; }

}  // namespace

VISRA::VISRA()
    : shell::Form(QStringLiteral("VISRA")),
      fields_(new shell::FieldWatch(this, [](QWidget *) {}, [this](QWidget *field) { left(field); })) {
    setFixedSize(shell::TwipsToPixels(15600), shell::TwipsToPixels(7200));
    shell::PlaceHighWhenShown(this);

    auto *label1 = new QLabel(QStringLiteral("Dalla data:"), this);
    label1->setObjectName("Label1");
    label1->setGeometry(TwipsRect(240, 240, 1200, 300));
    text1 = new shell::DateBox(this);
    text1->setObjectName("text1");
    text1->setGeometry(TwipsRect(1500, 240, 1500, 300));
    auto *label2 = new QLabel(QStringLiteral("Alla data:"), this);
    label2->setObjectName("Label2");
    label2->setGeometry(TwipsRect(3300, 240, 1200, 300));
    text2 = new shell::DateBox(this);
    text2->setObjectName("text2");
    text2->setGeometry(TwipsRect(4500, 240, 1500, 300));

    XPLV1 = new QTreeWidget(this);
    XPLV1->setObjectName("XPLV1");
    XPLV1->setGeometry(TwipsRect(240, 720, 15100, 5700));
    XPLV1->setRootIsDecorated(false);
    XPLV1->setColumnCount(static_cast<int>(std::size(kColumns)));
    auto *header = new QTreeWidgetItem;
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
        header->setText(i, QString::fromUtf8(kColumns[i].heading));
        header->setTextAlignment(i, kColumns[i].headingAlignment | Qt::AlignVCenter);
    }
    // The table takes ownership of the header item, so it is not deleted here.
    XPLV1->setHeaderItem(header);
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) XPLV1->setColumnWidth(i, kColumns[i].width);
    shell::KeepFiguresWhole(XPLV1);

    auto *totalCaption = new QLabel(QStringLiteral("Totale rit.acconto:"), this);
    totalCaption->setObjectName("Label4");
    totalCaption->setGeometry(TwipsRect(9000, 6600, 2000, 300));
    Label3 = new shell::FigureLabel(this);
    Label3->setObjectName("Label3");
    Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label3->setGeometry(TwipsRect(11100, 6600, 1800, 300));

    // Only the first date is proposed; the table stays empty until the second box is left.
    text1->setDateText(Q(core::State().YearStartDate));
    fields_->watch(text1);
    fields_->watch(text2);
}

bool VISRA::queryClose() {
    fields_->stop();
    return true;
}

void VISRA::left(QWidget *field) {
    if (field == text1) {
        // Today's date is filled in before the check, so an empty box is not refused for being
        // empty.
        if (NoDate(text1->dateText())) text1->setDateText(Q(core::State().TodayDate));
        std::string checked = text1->dateText().toStdString();
        if (!core::ValidateDateInYear(checked)) text1->setFocus(Qt::OtherFocusReason);
    } else if (field == text2) {
        // An empty end date becomes today's, and the list is then loaded at once.
        if (NoDate(text2->dateText())) text2->setDateText(Q(core::State().TodayDate));
        loadWithholdingList();
    }
}

void VISRA::loadWithholdingList() {
    core::Operation op(core::kShowLeftText);
    shell::Hourglass hourglass;
    // Kept in a variable because it serves twice: as the upper limit of the reading and as the
    // limit tested on each record below.
    const std::string toKey = core::DateToKey(text2->dateText().toStdString());
    const std::vector<StoredWithholding> items =
        WithholdingsBetween(core::DateToKey(text1->dateText().toStdString()), toKey);
    // Withholdings whose reads were left are not shown: the list keeps what it showed.
    if (op.Left()) return;
    core::Money total;
    // Switched off only after the early return above, so every path that stops the repainting also
    // reaches the line that resumes it.
    XPLV1->setUpdatesEnabled(false);
    XPLV1->clear();
    for (const StoredWithholding &item : items) {
        // "Alla data:" is compared as its text says, also when it says no date.
        if (item.record.DateKey > toKey) break;
        const auto &r = item.record;
        // One text for each entry of kColumns, in the same order; the loop below takes the
        // alignment from the column with the same index.
        const std::string cells[] = {ShownDate(r),
                                     item.supplierName,
                                     core::FormatNumber(r.Taxable, kAmount),
                                     core::FormatNumber(r.Rate, "#0.00"),
                                     core::FormatNumber(r.Withholding, kAmount),
                                     core::FormatNumber(r.NotSubject, kAmount),
                                     core::FormatNumber(r.Paid, kAmount),
                                     r.Reason};
        // Given the table as its parent, the item is appended as the last row and belongs to the
        // table, which frees it on clear.
        auto *line = new QTreeWidgetItem(XPLV1);
        for (int i = 0; i < static_cast<int>(std::size(cells)); ++i) {
            line->setText(i, Q(cells[i]));
            line->setTextAlignment(i, kColumns[i].cellAlignment | Qt::AlignVCenter);
        }
        // Summed as Money and not as double, so that rounding errors of binary fractions do not
        // build up over many rows. Records past the end date never get here, so the total is that
        // of the rows shown.
        total += core::Money::FromDouble(r.Withholding);
    }
    Label3->setFigure(Q(core::FormatNumber(total, kAmount)));
    XPLV1->setUpdatesEnabled(true);
}

}  // namespace withholding
