#include "shell/datebox.h"

#include <QKeyEvent>

namespace shell {

namespace {
const QString kDateMask = QStringLiteral("99/99/9999;_");
}

const QString DateBox::kEmptyDate = QStringLiteral("__/__/____");

DateBox::DateBox(QWidget *parent) : QLineEdit(parent) { setInputMask(kDateMask); }

QString DateBox::dateText() const { return isMasked() ? displayText() : text(); }

void DateBox::setDateText(const QString &text) {
    setText(text);
    setCursorPosition(0);
}

void DateBox::setMasked(bool masked) {
    if (masked == isMasked()) return;
    const QString kept = dateText();
    setInputMask(masked ? kDateMask : QString());
    // An empty mask taken away leaves an empty box, not its blanks.
    setDateText(!masked && kept == kEmptyDate ? QString() : kept);
}

bool DateBox::isBlank() const {
    const QString text = dateText();
    return text.isEmpty() || text == kEmptyDate;
}

void DateBox::keyPressEvent(QKeyEvent *event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    if (!event->isAutoRepeat()) focusNextChild();
}

}  // namespace shell
