#include "shell/numberbox.h"

#include "core/text.h"
#include "platform/beep.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QValidator>

#include <string>

namespace shell {

namespace {

// The same key as the comma key, without the keypad.
QKeyEvent CommaFor(const QKeyEvent *event) {
    return QKeyEvent(event->type(), Qt::Key_Comma, event->modifiers() & ~Qt::KeypadModifier, QStringLiteral(","),
                     event->isAutoRepeat(), static_cast<quint16>(event->count()));
}

// Digits, grouping points, one comma with at most the box's decimals, a minus first when the range has
// negative values, and a value within the range.
class AmountValidator : public QValidator {
public:
    explicit AmountValidator(NumberBox *box) : QValidator(box), box_(box) {}

    State validate(QString &input, int &) const override {
        const QString sign = box_->minimum() < 0 ? QStringLiteral("-?") : QString();
        const QString fraction =
            box_->decimals() > 0 ? QStringLiteral("(,[0-9]{0,%1})?").arg(box_->decimals()) : QString();
        const QRegularExpression shape(QStringLiteral("^%1[0-9.]*%2$").arg(sign, fraction));
        if (!shape.match(input).hasMatch()) return Invalid;
        const double value = NumberBox::ValueOf(input);
        if (value < box_->minimum() || value > box_->maximum()) return Invalid;
        return Acceptable;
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
}

void NumberBox::setDecimals(int decimals) { decimals_ = decimals < 0 ? 0 : decimals; }

void NumberBox::setRange(double minimum, double maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
}

void NumberBox::setValue(double value) { setText(Format(value, decimals_)); }

void NumberBox::takeOverText() {
    if (text().trimmed().isEmpty()) {
        clear();
        return;
    }
    setValue(value());
}

double NumberBox::ValueOf(const QString &text) {
    QString number = text.trimmed();
    number.remove(QLatin1Char('.'));
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value : 0.0;
}

QString NumberBox::Format(double value, int decimals) {
    std::string mask = "#,##0";
    if (decimals > 0) mask += "." + std::string(static_cast<std::size_t>(decimals), '0');
    return QString::fromStdString(core::FormatNumber(value, mask));
}

void NumberBox::insertAsTyped(const QString &text) {
    if (isReadOnly()) return;
    if (text.isEmpty()) {
        insert(text);
        return;
    }
    bool digitRefused = false;
    const QString taken = typedPart(text, digitRefused);
    if (!taken.isEmpty() && !digitRefused) insert(taken);
}

QString NumberBox::typedPart(const QString &text, bool &digitRefused) const {
    QString shown = this->text();
    int at = hasSelectedText() ? selectionStart() : cursorPosition();
    int replaced = hasSelectedText() ? selectionLength() : 0;   // a refused character keeps the selection
    QString taken;
    for (const QChar ch : text) {
        QString candidate = shown;
        candidate.replace(at, replaced, ch);
        int position = at + 1;
        if (candidate.size() > maxLength() || validator()->validate(candidate, position) == QValidator::Invalid) {
            if (ch.isDigit()) digitRefused = true;
            continue;
        }
        shown = candidate;
        ++at;
        replaced = 0;
        taken += ch;
    }
    return taken;
}

void NumberBox::keyPressEvent(QKeyEvent *event) {
    if (!isReadOnly()) {
        const bool chord = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        QString typed;
        if (IsKeypadDecimal(event)) typed = QStringLiteral(",");
        else if (!chord && !event->text().isEmpty() && event->text().at(0).isPrint()) typed = event->text();
        if (!typed.isEmpty() || event->matches(QKeySequence::Paste)) {
            insertAsTyped(typed.isEmpty() ? QGuiApplication::clipboard()->text() : typed);
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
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
        insertAsTyped(clipboard->text(QClipboard::Selection));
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
    insertAsTyped(event->mimeData()->text());
    event->acceptProposedAction();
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
