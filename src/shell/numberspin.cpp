#include "shell/numberspin.h"

#include "shell/numberbox.h"

#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>

namespace shell {

long long WholeNumberIn(const QLineEdit *box) {
    return static_cast<long long>(NumberBox::ValueOf(box->text(), 0).value_or(0));
}

NumberSpinBox::NumberSpinBox(QWidget *parent) : QAbstractSpinBox(parent), box_(new NumberBox(this)) {
    box_->setDecimals(0);
    box_->setRange(minimum_, maximum_);
    setLineEdit(box_);   // the spin box's own validator (validate below) replaces the box's
    box_->setValue(value_);
    // A text taken as the box is left, or on Enter, is the value.
    connect(box_, &QLineEdit::editingFinished, this, [this] { setValue(static_cast<int>(box_->value())); });
}

void NumberSpinBox::setValue(int value) {
    value = std::clamp(value, minimum_, maximum_);
    box_->setValue(value);
    if (value == value_) return;
    value_ = value;
    emit valueChanged(value_);
}

void NumberSpinBox::setRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    box_->setRange(minimum_, maximum_);
    setValue(value_);
    updateGeometry();
}

bool NumberSpinBox::takeTyped() {
    if (!box_->takeOverReading()) return false;
    setValue(static_cast<int>(box_->value()));
    return true;
}

void NumberSpinBox::stepBy(int steps) {
    if (!takeTyped()) return;
    setValue(value_ + steps * step_);
    box_->selectAll();
}

QValidator::State NumberSpinBox::validate(QString &input, int &) const {
    // Every key is kept, a letter too; the text is judged whole later (see the header).
    const auto read = NumberBox::ValueOf(input, 0);
    return read && *read >= minimum_ && *read <= maximum_ ? QValidator::Acceptable : QValidator::Intermediate;
}

void NumberSpinBox::fixup(QString &) const {}   // a typed text is never changed behind the user's back

QAbstractSpinBox::StepEnabled NumberSpinBox::stepEnabled() const {
    if (isReadOnly()) return StepNone;
    StepEnabled enabled = StepNone;
    if (value_ < maximum_) enabled |= StepUpEnabled;
    if (value_ > minimum_) enabled |= StepDownEnabled;
    return enabled;
}

void NumberSpinBox::keyPressEvent(QKeyEvent *event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !takeTyped()) {
        event->accept();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

QSize NumberSpinBox::sizeHint() const {
    // Room for the widest value of the range, as the box shows it, beside the arrows.
    ensurePolished();
    const QFontMetrics metrics(box_->font());
    int widest = 0;
    for (const int bound : {minimum_, maximum_})
        widest = std::max(widest, metrics.horizontalAdvance(NumberBox::Format(bound, 0)));
    const QMargins margins = box_->textMargins();
    const QSize contents(widest + 2 * 2 + 2 + margins.left() + margins.right(), box_->sizeHint().height());
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, contents, this);
}

QSize NumberSpinBox::minimumSizeHint() const { return sizeHint(); }

}  // namespace shell
