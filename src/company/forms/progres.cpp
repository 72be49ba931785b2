/*
 * Shows the last protocol number locked, beside the two printed months, and lets the number be
 * corrected on request. The constructor fills the fields and remembers the number shown; unlock()
 * opens the field, and confirm() stores only after an unlock, then closes in either case.
 */
#include "company/forms/progres.h"

#include "company/forms/common.h"
#include "company/settings.h"
#include "shell/numberspin.h"
#include "shell/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace company {

using shell::TwipsRect;

namespace {

const QColor kLockedBackground(0xE0, 0xE0, 0xE0);

void SetBase(QLineEdit *field, const QColor &colour) {
    QPalette pal = field->palette();
    pal.setColor(QPalette::Base, colour);
    field->setPalette(pal);
}

}  // namespace

PROGRES::PROGRES() : shell::Form("PROGRES") {
    resize(shell::TwipsToPixels(5760), shell::TwipsToPixels(2040));
    AddCaption(this, "Label1", "  N.protoc.         Iva acquisti                Iva vendite       ",
               TwipsRect(240, 240, 5280, 255));
    nprot_ = AddDigitsField(this, "nprot", 5, TwipsRect(240, 600, 1200, 315), true);
    ria_ = AddValueBox(this, "ria", TwipsRect(1680, 600, 1800, 315));
    riv_ = AddValueBox(this, "riv", TwipsRect(3600, 600, 1800, 315));
    command1_ = AddButton(this, "command1", "&Variazione", TwipsRect(1440, 1320, 1335, 375));
    auto *command2 = AddButton(this, "Command2", "OK", TwipsRect(2985, 1320, 1335, 375));
    connect(command1_, &QPushButton::clicked, this, &PROGRES::unlock);
    connect(command2, &QPushButton::clicked, this, &PROGRES::confirm);

    nprot_->setReadOnly(true);
    SetBase(nprot_, kLockedBackground);

    // A counter that cannot be read shows nothing rather than what the buffer held before.
    if (const auto last = LastProtocolNumber()) nprot_->setText(QString::number(*last));
    // Read back from the field rather than from the counter, so that confirm() compares two
    // numbers obtained in the same way, also when the field was left blank.
    shown_ = static_cast<std::int32_t>(shell::WholeNumberIn(nprot_));
    ria_->setText(QString::fromStdString(PrintedUpToMonth("regia1", 1386)));
    riv_->setText(QString::fromStdString(PrintedUpToMonth("regiv1", 1395)));
}

void PROGRES::unlock() {
    SetBase(nprot_, palette().color(QPalette::Base));
    nprot_->setReadOnly(false);
    // The disabled button doubles as the record of the unlocked state: confirm() tests it, so
    // enabling it again elsewhere would make OK discard the correction.
    command1_->setEnabled(false);
    // The constructor keeps no member for this button, so it is found by its object name.
    findChild<QPushButton *>("Command2")->setFocus();
}

void PROGRES::confirm() {
    if (!command1_->isEnabled())  // unlocked: the number shown is stored
        CorrectLastProtocolNumber(shown_, static_cast<std::int32_t>(shell::WholeNumberIn(nprot_)));
    closeForm();
}

}  // namespace company
