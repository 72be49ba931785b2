#include "shell/numberbox.h"

#include "core/message.h"
#include "core/text.h"
#include "shell/fields.h"
#include "platform/beep.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QStyle>
#include <QValidator>

#include <string>

namespace shell {

namespace {

// The same key as the comma key, without the keypad.
QKeyEvent CommaFor(const QKeyEvent *event) {
    return QKeyEvent(event->type(), Qt::Key_Comma, event->modifiers() & ~Qt::KeypadModifier, QStringLiteral(","),
                     event->isAutoRepeat(), static_cast<quint16>(event->count()));
}

// What typing takes: digits, points and commas, a minus first where the range has negative values; a
// key that passes the range or the decimals is refused. A text that reads as no number for a misplaced
// point or comma is taken while it is typed, and refused once the focus moves on (takeOverReading).
class AmountValidator : public QValidator {
public:
    explicit AmountValidator(NumberBox *box) : QValidator(box), box_(box) {}

    State validate(QString &input, int &) const override {
        for (int i = 0; i < input.size(); ++i) {
            const QChar ch = input.at(i);
            if (ch == QLatin1Char('-') ? i > 0 || box_->minimum() >= 0
                                       : !ch.isDigit() && ch != QLatin1Char('.') && ch != QLatin1Char(','))
                return Invalid;
        }
        const core::TypedNumber read = core::ReadTypedNumber(input.toStdString(), box_->decimals());
        switch (read.reading) {
            case core::TypedNumber::TooManyDecimals: return Invalid;
            case core::TypedNumber::None: return Intermediate;
            default: break;
        }
        if (read.value < box_->minimum() || read.value > box_->maximum()) return Invalid;
        return read.reading == core::TypedNumber::Number ? Acceptable : Intermediate;
    }

private:
    NumberBox *box_;
};

class DigitValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override {
        return DigitBox::AllDigits(input) ? Acceptable : Invalid;
    }
};

// Turns the keypad's decimal key into the comma key for the fields it watches.
class KeypadComma : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override {
        const auto type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!IsKeypadDecimal(key)) return false;
        QKeyEvent comma = CommaFor(key);
        QCoreApplication::sendEvent(watched, &comma);
        return true;
    }
};

}  // namespace

// ---- NumberBox ----

NumberBox::NumberBox(QWidget *parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new AmountValidator(this));
    // What the program puts in the box is what a refusal shows again; what the user types is not.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!hasFocus() && ValueOf(text, decimals_)) held_ = text;
        fitText();
    });
    // A key refused beeps: the box never takes less than was typed in silence.
    connect(this, &QLineEdit::inputRejected, this, [this] {
        if (hasFocus()) platform::Beep();
    });
}

void NumberBox::fitText() {
    const int frame = hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) : 0;
    const QMargins margins = textMargins();
    const int room = width() - 2 * frame - 4 - margins.left() - margins.right();   // a line edit keeps 2 px a side
    font_.fit(text(), room);
}

void NumberBox::setDecimals(int decimals) { decimals_ = decimals < 0 ? 0 : decimals; }

void NumberBox::setRange(double minimum, double maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
}

double NumberBox::value() const {
    if (const auto shown = ValueOf(text(), decimals_)) return *shown;
    return ValueOf(held_, decimals_).value_or(0);
}

void NumberBox::setValue(double value) {
    setText(Format(value, decimals_));
    held_ = text();
}

void NumberBox::takeOverText() {
    takeOverReading();
    if (text().trimmed().isEmpty()) clear();
    else setValue(value());
    held_ = text();
}

bool NumberBox::takeOverReading() {
    if (ValueOf(text(), decimals_)) {
        held_ = text();
        return true;
    }
    setText(held_);
    RefuseTypedNumber();
    return false;
}

std::optional<double> NumberBox::ValueOf(const QString &text, int decimals) {
    const core::TypedNumber read = core::ReadTypedNumber(text.toStdString(), decimals);
    if (read.reading != core::TypedNumber::Number) return std::nullopt;
    return read.value;
}

bool NumberBox::takes(const QString &text) const {
    QString candidate = text;
    int position = 0;
    return candidate.size() <= maxLength() && validator()->validate(candidate, position) == QValidator::Acceptable;
}

QString NumberBox::Format(double value, int decimals) {
    std::string mask = "#,##0";
    if (decimals > 0) mask += "." + std::string(static_cast<std::size_t>(decimals), '0');
    return QString::fromStdString(core::FormatNumber(value, mask));
}

void NumberBox::insertPasted(const QString &text) {
    if (isReadOnly()) return;
    if (text.isEmpty()) {
        insert(text);
        return;
    }
    // Its first line without blanks and euro signs; any other character that is no part of a number
    // makes the box refuse it (takes).
    QString number;
    for (const QChar ch : text.section(QLatin1Char('\n'), 0, 0))
        if (!ch.isSpace() && ch != QChar(0x20AC)) number += ch;
    if (number.isEmpty()) return;
    QString candidate = this->text();
    if (hasSelectedText()) candidate.replace(selectionStart(), selectionLength(), number);
    else candidate.insert(cursorPosition(), number);
    if (!takes(candidate)) {
        RefuseTypedNumber();
        return;
    }
    insert(number);
}

void NumberBox::keyPressEvent(QKeyEvent *event) {
    if (!isReadOnly() && IsKeypadDecimal(event)) {
        QKeyEvent comma = CommaFor(event);
        QLineEdit::keyPressEvent(&comma);
        event->setAccepted(comma.isAccepted());
        return;
    }
    if (!isReadOnly() && event->matches(QKeySequence::Paste)) {
        insertPasted(QGuiApplication::clipboard()->text());
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void NumberBox::focusInEvent(QFocusEvent *event) {
    if (ValueOf(text(), decimals_)) held_ = text();
    QLineEdit::focusInEvent(event);
}

void NumberBox::focusOutEvent(QFocusEvent *event) {
    QLineEdit::focusOutEvent(event);
    if (IsFocusMove(event, this)) takeOverReading();
}

void NumberBox::changeEvent(QEvent *event) {
    QLineEdit::changeEvent(event);
    if (font_.takeGiven(event)) fitText();
}

void NumberBox::resizeEvent(QResizeEvent *event) {
    QLineEdit::resizeEvent(event);
    fitText();
}

void NumberBox::mouseDoubleClickEvent(QMouseEvent *event) {
    QLineEdit::mouseDoubleClickEvent(event);
    emit activated();
}

void NumberBox::mouseReleaseEvent(QMouseEvent *event) {
    // The middle button pastes the selection of systems that have one.
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly()) {
        deselect();
        insertPasted(clipboard->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void NumberBox::dropEvent(QDropEvent *event) {
    // A drop from elsewhere goes in where it falls; a move within the box is the line edit's own.
    if (isReadOnly() || event->source() == this || !event->mimeData()->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    deselect();
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    insertPasted(event->mimeData()->text());
    event->acceptProposedAction();
}

void RefuseTypedNumber() {
    platform::Beep();
    core::ShowMessage("Il numero inserito non è valido", core::kStyleExclamation, "Errore");
}

// ---- DigitBox ----

DigitBox::DigitBox(QWidget *parent) : QLineEdit(parent) {
    setValidator(new DigitValidator(this));
    // A paste or a drop that holds anything but digits is refused whole.
    connect(this, &QLineEdit::inputRejected, this, [this] {
        if (!quiet_) platform::Beep();
    });
}

bool DigitBox::AllDigits(const QString &text) {
    for (const QChar ch : text)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
    return true;
}

void DigitBox::keyPressEvent(QKeyEvent *event) {
    const bool chord = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QString typed = event->text();
    if (!chord && typed.size() == 1 && typed.at(0).isPrint()) {
        if (!AllDigits(typed)) {
            platform::Beep();
            event->accept();
            return;
        }
        // A digit beyond the maximum length is simply not taken, as in any text box.
        quiet_ = true;
        QLineEdit::keyPressEvent(event);
        quiet_ = false;
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// ---- the keypad's decimal key ----

bool IsKeypadDecimal(const QKeyEvent *event) {
    if (!(event->modifiers() & Qt::KeypadModifier)) return false;
    return event->key() == Qt::Key_Period || event->key() == Qt::Key_Comma ||
           event->text() == QLatin1String(".");
}

void TypeCommaOnKeypadDecimal(QWidget *root) {
    static const char *const kDone = "pivraKeypadComma";
    static const char *const kFilterName = "pivraKeypadCommaFilter";
    QObject *filter = root->findChild<QObject *>(kFilterName, Qt::FindDirectChildrenOnly);
    if (!filter) {
        filter = new KeypadComma(root);
        filter->setObjectName(kFilterName);
    }
    QList<QLineEdit *> fields = root->findChildren<QLineEdit *>();
    if (auto *self = qobject_cast<QLineEdit *>(root)) fields.prepend(self);
    for (QLineEdit *field : fields) {
        if (field->property(kDone).toBool()) continue;
        field->setProperty(kDone, true);
        field->installEventFilter(filter);
    }
}

}  // namespace shell
