#include "shell/numberbox.h"

#include "core/message.h"
#include "core/text.h"
#include "shell/fields.h"
#include "platform/beep.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QStyle>
#include <QValidator>

#include <string>
#include <utility>

namespace shell {

namespace {

// The same key as the comma key, without the keypad.
QKeyEvent CommaFor(const QKeyEvent *event) {
    return QKeyEvent(event->type(), Qt::Key_Comma, event->modifiers() & ~Qt::KeypadModifier, QStringLiteral(","),
                     event->isAutoRepeat(), static_cast<quint16>(event->count()));
}

// What typing takes: digits, points and commas, a minus first where the range has negative values; a
// digit that passes the range before any point or comma is refused. A text that reads as no number for a
// misplaced point or comma or a decimal too many, or a value past the range once a point or a comma is
// typed, is taken while it is typed, and refused once the focus moves on (takeOverReading).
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
        // A decimal too many is kept as typed, as a misplaced point is: a key refused there would leave a
        // text that reads another number ("1.234" of "1.2345").
        const core::TypedNumber read = core::ReadTypedNumber(input.toStdString(), box_->decimals());
        switch (read.reading) {
            case core::TypedNumber::TooManyDecimals:
            case core::TypedNumber::None: return Intermediate;
            default: break;
        }
        // Digits past the range are refused as they come (the range sets how many the box takes); once a
        // point or a comma is typed, the text is judged whole when the box is left.
        if (read.value < box_->minimum() || read.value > box_->maximum())
            return input.contains(QLatin1Char('.')) || input.contains(QLatin1Char(',')) ? Intermediate : Invalid;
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
    // A value past the range typed after a separator is refused when the box is left: never taken meanwhile.
    const auto shown = ValueOf(text(), decimals_);
    if (shown && (text() == held_ || (*shown >= minimum_ && *shown <= maximum_))) return *shown;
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
    // What the program showed, or a reading taken before, stands as it is (a total past the range).
    if (text() == held_) return true;
    const core::TypedNumber read = core::ReadTypedNumber(text().toStdString(), decimals_);
    if (read.reading == core::TypedNumber::Number && read.value >= minimum_ && read.value <= maximum_) {
        held_ = text();
        return true;
    }
    const QString refused = text();
    setText(held_);
    RefuseTypedNumber(refusalFor(refused));
    return false;
}

bool NumberBox::decimalsTooMany(const QString &text) const {
    // A point before fewer or more than three digits ("10.5" in a box of whole numbers) is a decimal point
    // once the text is judged whole: read with more decimals, a value the box would take.
    const std::string typed = text.toStdString();
    const core::TypedNumber read = core::ReadTypedNumber(typed, decimals_);
    if (read.reading == core::TypedNumber::TooManyDecimals) return true;
    if (read.reading == core::TypedNumber::None) return false;
    constexpr int kEveryDecimal = 15;
    const core::TypedNumber wider = core::ReadTypedNumber(typed, kEveryDecimal);
    return wider.reading == core::TypedNumber::Number && wider.value != read.value && wider.value >= minimum_ &&
           wider.value <= maximum_;
}

const char *NumberBox::refusalFor(const QString &text) const {
    return wholeEuros_ && decimals_ == 0 && decimalsTooMany(text) ? kWholeEurosMessage : nullptr;
}

bool NumberBox::takeRefusedLeave() {
    if (!refusedLeave_) return false;
    refusedLeave_ = false;
    return true;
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
    InsertPastedNumber(
        this, text, [this](const QString &candidate) { return takes(candidate); },
        [this](const QString &candidate) { return refusalFor(candidate); });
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
    if (!IsFocusMove(event, this)) return;
    refusedLeave_ = false;
    if (takeOverReading()) {
        if (isModified()) takeOverText();
        return;
    }
    // Refused: the box keeps the focus, and the button whose press or access key took it away does
    // nothing.
    const auto reason = event->reason();
    refusedLeave_ = (reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason) &&
                    qobject_cast<QAbstractButton *>(QApplication::focusWidget());
    setFocus(Qt::OtherFocusReason);
}

bool NumberBox::event(QEvent *event) {
    // A key typed in the box since its refusal (its mending) lifts the hold.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) refusedLeave_ = false;
    return QLineEdit::event(event);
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

namespace {

int refusals = 0;

// The rule by which a field takes a pasted number (TakePastedNumbers); it also takes the paste keys of a
// field that has no edit popup of its own.
class PastedNumberRule : public QObject {
public:
    PastedNumberRule(QLineEdit *field, std::function<bool(const QString &)> takes)
        : QObject(field), takes(std::move(takes)) {
        field->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress || !static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
            return false;
        PasteByRule(static_cast<QLineEdit *>(watched), QGuiApplication::clipboard()->text());
        return true;
    }
    std::function<bool(const QString &)> takes;
};

}  // namespace

void InsertPastedNumber(QLineEdit *field, const QString &pasted, const std::function<bool(const QString &)> &takes,
                        const std::function<const char *(const QString &)> &refusal) {
    if (field->isReadOnly()) return;
    // Its first line without blanks and euro signs; any other character that is no part of a number makes
    // the field refuse it.
    QString number;
    for (const QChar ch : pasted.section(QLatin1Char('\n'), 0, 0))
        if (!ch.isSpace() && ch != QChar(0x20AC)) number += ch;
    if (number.isEmpty()) return;
    QString candidate = field->text();
    if (field->hasSelectedText()) candidate.replace(field->selectionStart(), field->selectionLength(), number);
    else candidate.insert(field->cursorPosition(), number);
    if (!takes(candidate)) {
        RefuseTypedNumber(refusal ? refusal(candidate) : nullptr);
        return;
    }
    field->insert(number);
}

void TakePastedNumbers(QLineEdit *field, std::function<bool(const QString &)> takes) {
    new PastedNumberRule(field, std::move(takes));
}

bool PasteByRule(QLineEdit *field, const QString &pasted) {
    for (const QObject *child : field->children()) {
        if (const auto *rule = dynamic_cast<const PastedNumberRule *>(child)) {
            InsertPastedNumber(field, pasted, rule->takes);
            return true;
        }
    }
    return false;
}

const char *const kWholeEurosMessage = "L'importo va indicato in euro interi";

void RefuseTypedNumber(const char *message) {
    ++refusals;
    platform::Beep();
    core::ShowMessage(message ? message : "Il numero inserito non è valido", core::kStyleExclamation, "Errore");
}

int TypedNumberRefusals() { return refusals; }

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
