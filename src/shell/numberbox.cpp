#include "shell/numberbox.h"

#include "core/message.h"
#include "core/text.h"
#include "shell/fields.h"
#include "platform/beep.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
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

// No key is refused: a text that reads as no number yet, or as a number the box does not take (past its
// range, a decimal too many), is kept as typed and judged whole once the focus moves on (takeOverReading),
// since a key refused there would leave a text that reads another number ("10" of "101", "1.234" of
// "1.2345"); and so is a letter or a blank, which no number has: a key of theirs refused would leave the
// digits typed among them to be read as a number ("Parcella n. 46" as 0,46). Acceptable is a text the box
// takes as it stands (a paste is taken by it, NumberBox::takes).
class AmountValidator : public QValidator {
public:
    explicit AmountValidator(NumberBox *box) : QValidator(box), box_(box) {}

    State validate(QString &input, int &) const override {
        if (!IsNumberText(input)) return Intermediate;
        const core::TypedNumber read = core::ReadTypedNumber(input.toStdString(), box_->decimals());
        return read.reading == core::TypedNumber::Number && read.value >= box_->minimum() &&
                       read.value <= box_->maximum()
                   ? Acceptable
                   : Intermediate;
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

// A number field refused as it was left takes the focus back; true when the click or access key that took
// the focus away went to a button, whose action then does nothing.
bool TakeFocusBack(QLineEdit *field, const QFocusEvent *event) {
    const auto reason = event->reason();
    const bool held = (reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason) &&
                      qobject_cast<QAbstractButton *>(QApplication::focusWidget());
    field->setFocus(Qt::OtherFocusReason);
    return held;
}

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

// Enter in a box that holds a value judges its text first: refused, the key does nothing more.
bool RefusedByEnter(const QKeyEvent *event, const std::function<bool()> &judge) {
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !judge();
}

// The box that holds a value behind a field: the field itself, or the text box of a combo box.
QLineEdit *BoxOf(QWidget *field) {
    if (auto *combo = qobject_cast<QComboBox *>(field)) return combo->lineEdit();
    return qobject_cast<QLineEdit *>(field);
}

}  // namespace

// ---- HeldText ----

HeldText::HeldText(QLineEdit *box, std::function<bool(const QString &)> holds)
    : box_(box), holds_(std::move(holds)), held_(box->text()) {
    // A change of the user's (a key, a paste, a drop, the edit popup) raises textEdited just before
    // textChanged; a change that raises textChanged alone is the program's.
    QObject::connect(box, &QLineEdit::textEdited, box, [this] { typed_ = true; });
    QObject::connect(box, &QLineEdit::textChanged, box, [this](const QString &text) {
        if (!std::exchange(typed_, false) && (!holds_ || holds_(text))) held_ = text;
    });
}

bool HeldText::unjudged() const { return box_->text() != held_; }

void HeldText::take() { held_ = box_->text(); }

// ---- NumberBox ----

NumberBox::NumberBox(QWidget *parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new AmountValidator(this));
    connect(this, &QLineEdit::textChanged, this, [this] { fitText(); });
    // A key refused (past a length a form gave the box) beeps: the box never takes less than was typed in
    // silence.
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
    if (shown && (!held_.unjudged() || (*shown >= minimum_ && *shown <= maximum_))) return *shown;
    return ValueOf(held_.text(), decimals_).value_or(0);
}

void NumberBox::setValue(double value) {
    setText(Format(value, decimals_));
    held_.take();
}

void NumberBox::takeOverText() {
    // A text refused stays as typed, for correction: never the figure held before put over it.
    if (!takeOverReading()) return;
    if (text().trimmed().isEmpty()) clear();
    else setValue(value());
    held_.take();
}

bool NumberBox::takeOverReading() {
    // What the program showed, or a reading taken before, stands as it is (a total past the range).
    if (!held_.unjudged()) return true;
    const core::TypedNumber read = core::ReadTypedNumber(text().toStdString(), decimals_);
    if (read.reading == core::TypedNumber::Number && read.value >= minimum_ && read.value <= maximum_) {
        held_.take();
        return true;
    }
    // Refused, the text stays as typed, unjudged, for correction: the figure held before is not shown
    // again, so that nothing takes it for what the user typed over it.
    RefuseTypedNumber(refusalFor(text()));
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

QString NumberBox::refusalFor(const QString &text) const {
    if (wholeEuros_ && decimals_ == 0 && decimalsTooMany(text)) return QString::fromUtf8(kWholeEurosMessage);
    const core::TypedNumber read = core::ReadTypedNumber(text.toStdString(), decimals_);
    if (read.reading == core::TypedNumber::Number && (read.value < minimum_ || read.value > maximum_))
        return QString::fromStdString(core::RangeMessage(minimum_, maximum_, decimals_));
    return {};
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
    return validator()->validate(candidate, position) == QValidator::Acceptable;
}

QString NumberBox::Format(double value, int decimals) {
    return QString::fromStdString(core::FormatTyped(value, decimals));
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
    if (RefusedByEnter(event, [this] { return takeOverReading(); })) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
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
    refusedLeave_ = TakeFocusBack(this, event);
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
    PastedNumberRule(QLineEdit *field, std::function<bool(const QString &)> takes,
                     std::function<QString(const QString &)> refusal)
        : QObject(field), takes(std::move(takes)), refusal(std::move(refusal)) {
        field->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress || !static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
            return false;
        PasteByRule(static_cast<QLineEdit *>(watched), QGuiApplication::clipboard()->text());
        return true;
    }
    std::function<bool(const QString &)> takes;
    std::function<QString(const QString &)> refusal;
};

}  // namespace

void InsertPastedNumber(QLineEdit *field, const QString &pasted, const std::function<bool(const QString &)> &takes,
                        const std::function<QString(const QString &)> &refusal) {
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
        RefuseTypedNumber(refusal ? refusal(candidate) : QString());
        return;
    }
    field->insert(number);
}

void TakePastedNumbers(QLineEdit *field, std::function<bool(const QString &)> takes,
                       std::function<QString(const QString &)> refusal) {
    new PastedNumberRule(field, std::move(takes), std::move(refusal));
}

bool PasteByRule(QLineEdit *field, const QString &pasted) {
    for (const QObject *child : field->children()) {
        if (const auto *rule = dynamic_cast<const PastedNumberRule *>(child)) {
            InsertPastedNumber(field, pasted, rule->takes, rule->refusal);
            return true;
        }
    }
    return false;
}

const char *const kWholeEurosMessage = "L'importo va indicato in euro interi";

void RefuseTypedNumber(const QString &message) {
    ++refusals;
    platform::Beep();
    core::ShowMessage(message.isEmpty() ? std::string("Il numero inserito non è valido") : message.toStdString(),
                      core::kStyleExclamation, "Errore");
}

bool IsNumberText(const QString &text) {
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('-') ? i > 0 : !ch.isDigit() && ch != QLatin1Char('.') && ch != QLatin1Char(','))
            return false;
    }
    return true;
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

void DigitBox::setDigits(int digits) {
    digits_ = digits;
    setMaxLength(32767);   // the length is judged when the box is left
    // A paste is taken whole when it fits, or refused whole with the range.
    TakePastedNumbers(
        this, [this](const QString &candidate) { return AllDigits(candidate) && fits(candidate); },
        [this](const QString &candidate) { return AllDigits(candidate) ? rangeMessage() : QString(); });
}

bool DigitBox::fits(const QString &text) const {
    int first = 0;   // zeros before the number's digits do not count
    while (first + 1 < text.size() && text.at(first) == QLatin1Char('0')) ++first;
    return text.size() - first <= digits_;
}

QString DigitBox::rangeMessage() const {
    double largest = 0;
    for (int i = 0; i < digits_; ++i) largest = largest * 10 + 9;
    return QString::fromStdString(core::RangeMessage(0, largest, 0));
}

bool DigitBox::takeOverReading() {
    if (digits_ <= 0 || !held_.unjudged()) return true;
    if (fits(text())) {
        // Zeros before the number's digits are not kept past its length ("007" of two digits is "07").
        if (text().size() > digits_) setText(text().right(digits_));
        held_.take();
        return true;
    }
    RefuseTypedNumber(rangeMessage());   // the text stays as typed, for correction
    return false;
}

bool DigitBox::takeRefusedLeave() {
    if (!refusedLeave_) return false;
    refusedLeave_ = false;
    return true;
}

bool DigitBox::event(QEvent *event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) refusedLeave_ = false;
    return QLineEdit::event(event);
}

void DigitBox::focusOutEvent(QFocusEvent *event) {
    QLineEdit::focusOutEvent(event);
    if (!IsFocusMove(event, this)) return;
    refusedLeave_ = false;
    if (!takeOverReading()) refusedLeave_ = TakeFocusBack(this, event);
}

bool TakeOverTypedNumber(QWidget *field) {
    QLineEdit *box = BoxOf(field);
    if (auto *number = qobject_cast<NumberBox *>(box)) return number->takeOverReading();
    if (auto *digits = qobject_cast<DigitBox *>(box)) return digits->takeOverReading();
    return true;
}

bool TakeOverTypedNumbers(QWidget *window) {
    if (!TakeOverTypedNumber(window->focusWidget())) return false;
    for (QLineEdit *box : window->findChildren<QLineEdit *>())
        if (!TakeOverTypedNumber(box)) return false;
    return true;
}

bool TakeRefusedLeave(QWidget *focus) {
    QLineEdit *box = BoxOf(focus);
    if (auto *number = qobject_cast<NumberBox *>(box)) return number->takeRefusedLeave();
    if (auto *digits = qobject_cast<DigitBox *>(box)) return digits->takeRefusedLeave();
    return false;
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
        // A digit beyond the maximum length of a code is simply not taken, as in any text box.
        quiet_ = true;
        QLineEdit::keyPressEvent(event);
        quiet_ = false;
        return;
    }
    if (RefusedByEnter(event, [this] { return takeOverReading(); })) {
        event->accept();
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
