// The controls of the master data's windows: placing a control, the chart's description fields, and
// the selection of a field's text on entry.
#pragma once

#include "masterdata/common.h"
#include "shell/forms.h"
#include "shell/fields.h"
#include "shell/listcontrol.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QLineEdit>
#include <QRect>
#include <QString>
#include <QTimer>

#include <functional>
#include <string_view>
#include <utility>

namespace masterdata {

using shell::Place;

// A field that takes a description of the chart of accounts: 30 characters in the fixed-pitch font.
inline QLineEdit *DescriptionField(QWidget *parent, const QString &name, const QRect &place) {
    auto *field = Place<QLineEdit>(parent, name, place);
    field->setMaxLength(30);
    field->setFont(QFont("Courier New", 10));
    return field;
}

// Selects the whole text of a field when the focus moves into it from another control (not when its
// window becomes active again), after the click that moved the focus has placed the caret. Called with
// the field's focus-in events.
inline void SelectOnEntry(QLineEdit *field, QEvent *event) {
    if (event->type() != QEvent::FocusIn || !shell::IsFocusMove(static_cast<QFocusEvent *>(event), field)) return;
    QTimer::singleShot(0, field, [field] { field->selectAll(); });
}

// Shows in `list` the descriptions that `read` reads from `archive` (shell::ShowReadLines: nothing of
// them when the reads' wait was left); a list cut short ends with the line that says so.
inline void ShowDescriptions(QListWidget *list, std::string_view archive, const std::function<DescriptionList()> &read) {
    bool complete = true;
    const bool listed = shell::ShowReadLines(list, [&] {
        const DescriptionList descriptions = read();
        complete = descriptions.complete;
        return shell::ReadLinesOf(descriptions.names);
    });
    if (listed && !complete) shell::MarkIncomplete(list, archive);
}

}  // namespace masterdata
