/*
 * Shows the VAT code table as a fixed grid of labels, read once while the window is being built.
 * Headings and cells are created first, then the rows read are written into them, so a row without
 * data needs no handling of its own. Placement waits for the first show event, when the window's
 * parent tells which coordinates apply.
 */
#include "core/operation.h"
#include "masterdata/forms/controls.h"
#include "masterdata/forms/tableforms.h"
#include "shell/twips.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QScreen>

namespace masterdata {

using shell::TwipsRect;

namespace {

constexpr int kFirstRead = 114;

// The window's place: its left edge this far from the left of the screen, its top at the top.
constexpr int kLeftTwips = 400;

}  // namespace

vistiva::vistiva() : shell::Form("vistiva") {
    constexpr int kFirstLineTop = 420, kLineHeight = 255;
    const struct {
        int left, width;
        const char *heading;
    } columns[] = {
        {240, 700, "Codice"}, {960, 1000, "Aliquota"}, {2040, 1000, "Indetraibile"}, {3120, 2400, "Descrizione"}};
    // Height follows the row count: with 25 rows, 420 + 25 * 255 + 240 = 7035 twips.
    resize(shell::TwipsToPixels(5760), shell::TwipsToPixels(kFirstLineTop + kVatCodeRows * kLineHeight + 240));

    // Headings are named Label5 to Label8, since the cells below use Label1 to Label4 with the row
    // number appended.
    for (int c = 0; c < 4; ++c)
        Place<QLabel>(this, QString("Label%1").arg(c + 5), TwipsRect(columns[c].left, 120, columns[c].width, 255),
                      QString::fromUtf8(columns[c].heading));
    QLabel *line[kVatCodeRows][4];
    for (int n = 0; n < kVatCodeRows; ++n) {
        for (int c = 0; c < 4; ++c) {
            line[n][c] =
                Place<QLabel>(this, QString("Label%1_%2").arg(c + 1).arg(n),
                              TwipsRect(columns[c].left, kFirstLineTop + n * kLineHeight, columns[c].width, 240));
        }
        line[n][1]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line[n][2]->setAlignment(Qt::AlignCenter);
    }

    core::Operation shown(core::kShowLeftText);
    const VatCodeRows rows = ReadVatCodeTable(kFirstRead);
    for (int n = 0; n < kVatCodeRows; ++n) {
        // A row that cannot be read, and a free row, leave their line blank.
        if (!rows[n] || rows[n]->Code.empty()) continue;
        const core::VatCodeRecord &row = *rows[n];
        line[n][0]->setText(QString::fromStdString(row.Code));
        line[n][1]->setText(QString::fromStdString(VatRateText(row.Rate)));
        // Only exactly 100 is marked: a row holding 50 looks the same as one holding 0.
        line[n][2]->setText(row.NonDeductible == 100 ? "X" : "");
        line[n][3]->setText(QString::fromStdString(row.Description));
    }
}

void vistiva::showEvent(QShowEvent *event) {
    shell::Form::showEvent(event);
    // Placed once only, so showing the window again leaves it where the user moved it.
    if (placed_) return;
    placed_ = true;
    const int left = shell::TwipsToPixels(kLeftTwips);
    // Inside an MDI area the enclosing subwindow is what moves, in the area's own coordinates; a
    // top-level window adds the origin of its screen instead.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        sub->move(left, 0);
    } else if (isWindow()) {
        const QRect screenArea = screen() ? screen()->geometry() : QRect();
        move(screenArea.left() + left, screenArea.top());
    }
}

}  // namespace masterdata
