/*
 * Gives the entry dialogs and panels one common setup for amount fields and the rental choice, and
 * one way to refuse an entry with a message.
 */
#include "vatcomm/forms/entryfields.h"

#include "core/message.h"
#include "shell/numberbox.h"
#include "vatcomm/manualentry.h"

#include <QComboBox>

namespace vatcomm {

namespace {
constexpr double kLargestAmount = 999999999;  // nine digits of whole euros
}

void MakeWholeEuroAmount(shell::NumberBox *box) {
    box->setDecimals(0);
    box->setWholeEuros(true);
    // Zero is within the range, so callers test for it themselves.
    box->setRange(0, kLargestAmount);
    box->setAlignment(Qt::AlignRight);
}

void FillRentalChoice(QComboBox *combo) {
    for (const char *entry : kRentalTypes) combo->addItem(QString::fromUtf8(entry));
    combo->setCurrentIndex(0);
}

void Refuse(const char *text) { core::ShowMessage(text, 48, ""); }

}  // namespace vatcomm
