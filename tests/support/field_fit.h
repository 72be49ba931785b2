// Whether a one-line field shows a text whole: the text's width within the field's room for text (its
// frame and the two pixels a line edit keeps on either side taken off).
#pragma once

#include <QLineEdit>
#include <QStyle>

namespace testsupport {

inline bool ShowsWhole(const QLineEdit *field, const QString &text) {
    const int frame = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field) : 0;
    const QMargins margins = field->textMargins();
    const int room = field->width() - 2 * frame - 4 - margins.left() - margins.right();
    return field->fontMetrics().horizontalAdvance(text) <= room;
}

}  // namespace testsupport
