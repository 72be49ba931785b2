/*
 * Takes in new customers or suppliers one after another in the same window. A name is checked
 * against the chart when its field is left and again on "&Registra", and refusedName_ links the
 * two so that one refusal is not told twice. AddParty has the last word on the name; only its
 * success empties the fields for the next party.
 */
#include "parties/forms/registration.h"

#include "core/message.h"
#include "core/text.h"
#include "masterdata/chart.h"
#include "platform/beep.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace parties {

RegistrationWindow::RegistrationWindow(const QString &name, PartyKind kind) : PartyEntryForm(name, kind) {
    connect(fields_, &PartyFields::nameLeft, this, &RegistrationWindow::checkPartyNameUnused);
    // Any edit ends the silence about a refused name, even if the same name is typed again.
    connect(fields_->text1, &QLineEdit::textChanged, this, [this] { refusedName_.clear(); });
    connect(command1_, &QPushButton::clicked, this, &RegistrationWindow::registerParty);

    fields_->combo1->fill();
    fields_->combo1->select(QString::fromUtf8(kDefaultPaymentTerms));
    fields_->tabs()->setCurrentIndex(0);
    fields_->text1->setFocus();
}

void RegistrationWindow::refuseName() {
    platform::Beep();
    core::ShowMessage("Già registrato", core::kStyleExclamation, "Errore");
    // The tab is turned first, so that the field is visible when it takes the focus.
    fields_->tabs()->setCurrentIndex(0);
    fields_->text1->setFocus(Qt::OtherFocusReason);
}

void RegistrationWindow::checkPartyNameUnused() {
    const QString text = fields_->text1->text();
    // A blank name may be left without a message here; registerParty refuses it.
    if (core::TrimBlanks(text.toStdString()).empty()) return;
    if (!masterdata::DescriptionTaken(text.toStdString())) return;
    refuseName();
    // Kept untrimmed, because registerParty compares it with the text exactly as typed.
    refusedName_ = text;
}

void RegistrationWindow::registerParty() {
    const QString typed = fields_->text1->text();
    const std::string name = core::TrimBlanks(typed.toStdString());
    if (name.empty()) {
        platform::Beep();
        core::ShowMessage("Non è stata inserita la ragione sociale", core::kStyleExclamation, "");
        fields_->tabs()->setCurrentIndex(0);
        fields_->text1->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A name or a birth date refused on leaving its field (the click on the button follows the
    // refusal at once) is not refused a second time.
    if (!refusedName_.isEmpty() && typed == refusedName_ && masterdata::DescriptionTaken(name)) {
        // The chart was asked again: a name that has become free meanwhile goes on to
        // registration.
        fields_->tabs()->setCurrentIndex(0);
        fields_->text1->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!fields_->birthDateAccepted()) return;
    if (fields_->combo1->terms().isEmpty()) fields_->combo1->select(QString::fromUtf8(kDefaultPaymentTerms));

    core::AccountRecord record;
    fields_->store(record);
    std::string code;
    switch (AddParty(kind_, record, code)) {
    // Reached when the name was taken after the check on leaving the field; refusedName_ stays
    // unset, so another click tells it again.
    case AddPartyResult::NameTaken: return refuseName();
    case AddPartyResult::Failed: return;  // reported; the window keeps what was typed
    case AddPartyResult::Added: break;
    }
    // The payment terms survive this, so the next party starts with those of the last one.
    fields_->clear();
    fields_->tabs()->setCurrentIndex(0);
    fields_->text1->setFocus(Qt::OtherFocusReason);
}

}  // namespace parties
