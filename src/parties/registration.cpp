/*
 * Runs the window that registers a new customer or supplier. The name is checked against the chart
 * when its field is left and once more when the party is added, since it may be taken in between.
 * refusedName_ links the two steps: it holds the text refused on leaving the field, so that the
 * click on the button does not repeat the message. After a successful registration the fields are
 * emptied for the next party.
 */
#include "core/message.h"
#include "core/text.h"
#include "masterdata/chart.h"
#include "parties/forms.h"
#include "platform/beep.h"
#include "shell/twips.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace parties {

using shell::TwipsRect;

RegistrationWindow::RegistrationWindow(PartyKind kind)
    : shell::Form(kind == PartyKind::Customer ? "RCLIENTE" : "regforn",
                  QString::fromUtf8(kind == PartyKind::Customer ? "Registrazione cliente" : "Registrazione fornitore")),
      kind_(kind) {
    resize(shell::TwipsToPixels(10800), shell::TwipsToPixels(4680));
    fields_ = new PartyFields(kind, this, TwipsRect(120, 120, 10560, 3840));
    ColourTabs(fields_->tabs(), false);

    auto *command1 = new QPushButton(QString::fromUtf8("&Registra"), this);
    command1->setObjectName("command1");
    command1->setGeometry(TwipsRect(7680, 4140, 1335, 375));
    auto *command2 = new QPushButton(QString::fromUtf8("&Annulla"), this);
    command2->setObjectName("Command2");
    command2->setGeometry(TwipsRect(9225, 4140, 1335, 375));
    QWidget::setTabOrder(fields_->combo1, command1);
    QWidget::setTabOrder(command1, command2);

    connect(fields_, &PartyFields::nameLeft, this, &RegistrationWindow::checkPartyNameUnused);
    // Any edit of the name ends the memory of the refusal, so the changed name is judged afresh.
    connect(fields_->text1, &QLineEdit::textChanged, this, [this] { refusedName_.clear(); });
    connect(command1, &QPushButton::clicked, this, &RegistrationWindow::registerParty);
    connect(command2, &QPushButton::clicked, this, &shell::Form::closeForm);

    // The list is filled before the default terms are selected, so that they can be found in it.
    fields_->combo1->fill();
    fields_->combo1->select(QString::fromUtf8(kDefaultPaymentTerms));
    fields_->tabs()->setCurrentIndex(0);
    fields_->text1->setFocus();
}

void RegistrationWindow::refuseName() {
    platform::Beep();
    core::ShowMessage("Già registrato", core::kStyleExclamation, "Errore");
    // The name field may lie on a tab that is not shown; the first tab has to come forward before
    // the field can take the focus.
    fields_->tabs()->setCurrentIndex(0);
    fields_->text1->setFocus(Qt::OtherFocusReason);
}

void RegistrationWindow::checkPartyNameUnused() {
    const QString text = fields_->text1->text();
    if (core::TrimBlanks(text.toStdString()).empty()) return;
    if (!masterdata::DescriptionTaken(text.toStdString())) return;
    refuseName();
    // Set only after the message, and in the untrimmed form in which registerParty compares it.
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
        // No message here, just the way back to the name.
        fields_->tabs()->setCurrentIndex(0);
        fields_->text1->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!fields_->birthDateAccepted()) return;
    // Terms left empty become the default ones, so the record gets payment terms from the list.
    if (fields_->combo1->terms().isEmpty()) fields_->combo1->select(QString::fromUtf8(kDefaultPaymentTerms));

    const KindTraits &traits = Traits(kind_);
    core::AccountRecord record;
    fields_->store(record);
    // Set after store, so that the trimmed name stands in the record whatever store put there.
    record.Description = name;
    record.MasterCode = traits.masterCode;
    record.Kind = traits.kind;
    record.PaymentTerms = fields_->combo1->terms().toStdString();
    std::string code;
    switch (AddParty(record, code)) {
    // The name was taken although no refusal was remembered; the fields keep their contents for a
    // correction.
    case AddPartyResult::NameTaken: return refuseName();
    case AddPartyResult::Failed: return;   // reported; the window keeps what was typed
    case AddPartyResult::Added: break;
    }
    fields_->clear();
    fields_->tabs()->setCurrentIndex(0);
    fields_->text1->setFocus(Qt::OtherFocusReason);
}

}  // namespace parties
