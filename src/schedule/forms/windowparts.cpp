/*
 * Gives the schedule windows their placement, font, option buttons and the settling of a start
 * date; the functions keep no state of their own.
 */
#include "schedule/forms/windowparts.h"

#include "core/dates.h"
#include "core/state.h"
#include "shell/datebox.h"
#include "shell/twips.h"

#include <QFont>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>

namespace schedule {

void PlaceScheduleWindow(QWidget *form, int heightDivisor) {
    auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    QWidget *window = sub ? static_cast<QWidget *>(sub) : form->window();
    QRect area;
    // A subwindow's position counts from the viewport of its MDI area, a free window's from the
    // screen, so each gets its own rectangle.
    if (sub && sub->mdiArea()) area = sub->mdiArea()->viewport()->rect();
    else if (!sub && window->screen()) area = window->screen()->availableGeometry();
    if (area.isEmpty()) return;
    // With 400 pixels of free height and a divisor of 8 the window stands 50 below the top; max
    // keeps a window larger than the area at its top left corner.
    window->move(area.left() + std::max(0, (area.width() - window->width()) / 2),
                 area.top() + std::max(0, (area.height() - window->height()) / heightDivisor));
}

QFont FixedPitchFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QRadioButton *AddOption(QWidget *group, const char *name, const char *caption, int top, int width) {
    auto *option = new QRadioButton(QString::fromUtf8(caption), group);
    option->setObjectName(name);
    option->setGeometry(shell::TwipsRect(150, top, width, 255));
    return option;
}

QString LeaveStartDate(shell::DateBox *box, bool &valid) {
    const auto &s = core::State();
    std::string date = box->dateText().toStdString();
    if (date == s.YearDateMask || date == "__/__/____") {
        date = s.TodayDate;
        box->setDateText(QString::fromStdString(date));
    }
    valid = core::ValidateDate(date);
    return QString::fromStdString(date);
}

}  // namespace schedule
