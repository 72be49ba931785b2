#include "shell/fieldwatch.h"

#include "shell/fields.h"
#include "shell/numberbox.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QWidget>

#include <utility>

namespace shell {

namespace {

// Whether a field has the focus, or has it as soon as its window is active again (the focus given to a
// field of a window that is not active).
bool HoldsFocus(const QWidget *field) { return field->hasFocus() || field->window()->focusWidget() == field; }

}  // namespace

void RefusedLeave::left(QWidget *field, const QFocusEvent *event) {
    if (HoldsFocus(field)) refused(field, event);
    else field_ = nullptr;
}

void RefusedLeave::refused(QWidget *field, const QFocusEvent *event) {
    field_ = event->reason() == Qt::MouseFocusReason ? field : nullptr;
}

void RefusedLeave::seen(const QObject *watched, const QEvent *event) {
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) && watched == field_)
        field_ = nullptr;
}

bool RefusedLeave::backTo() {
    if (!field_) return false;
    field_->setFocus(Qt::OtherFocusReason);
    return true;
}

FieldWatch::FieldWatch(QObject *parent, Handler entered, Handler left)
    : QObject(parent), onEntered_(std::move(entered)), onLeft_(std::move(left)) {}

void FieldWatch::watch(QWidget *field) { field->installEventFilter(this); }

void FieldWatch::enter(QWidget *field) {
    if (!field) return;
    field->setFocus(Qt::OtherFocusReason);
    if (field->hasFocus() && entered_ != field) entered(field);
}

void FieldWatch::stop() {
    stopped_ = true;
    entered_ = nullptr;
    outside_ = false;
    refused_.clear();
}

bool FieldWatch::eventFilter(QObject *watched, QEvent *event) {
    const auto type = event->type();
    refused_.seen(watched, event);
    if ((type == QEvent::FocusIn || type == QEvent::FocusOut) && watched->isWidgetType() && !stopped_) {
        auto *focus = static_cast<QFocusEvent *>(event);
        auto *field = static_cast<QWidget *>(watched);
        const bool move = IsFocusMove(focus, field);
        if (type == QEvent::FocusIn && field == delivering_) {
            // The field refused its own leaving (a number box's text that says no number) and takes the
            // focus back as its focus-out is delivered: it stays entered, so that what the window does on
            // entering it (a number proposed, a text selected) does not replace the text kept as typed.
            entered_ = field;
        } else if (type == QEvent::FocusIn && outside_ && field == entered_) {
            outside_ = false;
        } else if (type == QEvent::FocusIn && outside_ && !leaving_) {
            outside_ = false;
            arrivedUnseen(field);
        } else if (type == QEvent::FocusIn && (move || !everEntered_)) {
            entered(field);
        } else if (type == QEvent::FocusIn && field != entered_ && !leaving_) {
            arrivedUnseen(field);
        } else if (type == QEvent::FocusOut && field == entered_ && LeavesItsForm(focus, field)) {
            outside_ = true;
        } else if (move && type == QEvent::FocusOut && field == entered_ && delivering_ != field) {
            entered_ = nullptr;
            delivering_ = field;
            QCoreApplication::sendEvent(field, event);
            delivering_ = nullptr;
            refused_.clear();
            // The field refused its leaving by itself (a number box's text that says no number) and took
            // the focus back: still entered, not left.
            if (HoldsFocus(field)) {
                entered_ = field;
                return true;
            }
            runLeft(field);
            refused_.left(field, static_cast<QFocusEvent *>(event));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void FieldWatch::runLeft(QWidget *field) {
    const bool outer = std::exchange(leaving_, true);
    onLeft_(field);
    leaving_ = outer;
}

void FieldWatch::arrivedUnseen(QWidget *field) {
    refused_.clear();
    if (QWidget *left = std::exchange(entered_, nullptr)) {
        // A box left unjudged as its window was left (for another window) judges its text before its leave
        // handler reads it: refused, the focus goes back to it.
        if (!TakeOverTypedNumber(left)) {
            left->setFocus(Qt::OtherFocusReason);
            if (!left->hasFocus()) entered_ = left;
            return;
        }
        runLeft(left);
        // Refused: the focus went back to the field left, which has been entered again.
        if (!field->hasFocus()) return;
    }
    if (entered_ != field) entered(field);
}

void FieldWatch::entered(QWidget *field) {
    entered_ = field;
    everEntered_ = true;
    onEntered_(field);
}

bool LoadedValue::changed() const { return loaded_ != field_->text(); }

void LoadedValue::loaded() {
    loaded_ = field_->text();
}

}  // namespace shell
