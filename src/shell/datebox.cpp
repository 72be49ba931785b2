/*
 * A line edit whose reading and writing of dates depend on whether its input mask is set.
 */
#include "shell/datebox.h"

namespace shell {

namespace {
const QString kDateMask = QStringLiteral("99/99/9999;_");
}

const QString DateBox::kEmptyDate = QStringLiteral("__/__/____");

DateBox::DateBox(QWidget *parent) : QLineEdit(parent) { setInputMask(kDateMask); }

// With a mask, text() would drop the blanks and give "//" for an empty box.
QString DateBox::dateText() const { return isMasked() ? displayText() : text(); }

void DateBox::setDateText(const QString &text) {
    setText(text);
    setCursorPosition(0);
}

void DateBox::setMasked(bool masked) {
    if (masked == isMasked()) return;
    // Read before the mask changes, because dateText chooses its source by the current mask.
    const QString kept = dateText();
    setInputMask(masked ? kDateMask : QString());
    // An empty mask taken away leaves an empty box, not its blanks.
    setDateText(!masked && kept == kEmptyDate ? QString() : kept);
}

bool DateBox::isBlank() const {
    const QString text = dateText();
    return text.isEmpty() || text == kEmptyDate;
}

}  // namespace shell
