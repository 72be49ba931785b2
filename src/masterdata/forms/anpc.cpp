#include "core/operation.h"
#include "masterdata/chart.h"
#include "masterdata/common.h"
#include "masterdata/forms/chartforms.h"
#include "masterdata/forms/controls.h"
#include "platform/beep.h"
#include "shell/fields.h"
#include "shell/twips.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace masterdata {

using shell::TwipsRect;

anpc::anpc() : shell::Form("anpc") {
    resize(shell::TwipsToPixels(6000), shell::TwipsToPixels(1680));
    text1_ = DescriptionField(this, "text1", TwipsRect(240, 240, 5520, 315));

    auto *command1 =
        Place<QPushButton>(this, "command1", TwipsRect(2880, 960, 1335, 375), QString::fromUtf8("&Elimina"));
    auto *command2 =
        Place<QPushButton>(this, "Command2", TwipsRect(4425, 960, 1335, 375), QString::fromUtf8("&Annulla"));

    // Every kind of record can be deleted: the field completes and lists them all. Esc closes the
    // window (the form's own key), completion or not.
    lookup_ = shell::AttachNameField(text1_, "ricerca1", {});
    connect(lookup_, &shell::LookupField::fieldLeft, this, [this] { checkField(false); });
    connect(lookup_, &shell::LookupField::lookupClosed, this, [this] { checkField(true); });
    connect(command1, &QPushButton::clicked, this, &anpc::checkAccountDeletable);
    shell::CloseButton(this, command2);
}

QString anpc::description() const { return text1_->text(); }

bool anpc::lookUp() {
    auto &s = core::State();
    const bool found = ReadByDescription(text1_->text().toStdString());
    s.AccountKey = found ? s.PrimaryKeyOut : std::string();
    return found;
}

void anpc::refusePredefined() {
    Refuse("Un conto predefinito non può essere annullato", "ATTENZIONE");
    text1_->setFocus();
}

void anpc::checkField(bool emptyToo) {
    if (!emptyToo && text1_->text().isEmpty()) return;
    if (!lookUp()) {
        platform::Beep();
        text1_->setFocus();
        return;
    }
    if (IsPredefinedCode(core::State().AccountKey)) refusePredefined();
}

void anpc::checkAccountDeletable() {
    auto &s = core::State();
    if (text1_->text().isEmpty()) {
        closeForm();
        return;
    }
    // A click straight from a record refused as the field was left: that has told the user already.
    // Reached otherwise (Enter, Alt key), the button checks again.
    if (lookup_->backToRefused()) return;
    if (!lookUp()) return;
    if (IsPredefinedCode(s.AccountKey)) return refusePredefined();
    const std::string code = s.AccountKey;
    const core::AccountRecord record = s.AccountRec;
    const DeletionBlock block = CheckDeletable(code, record);
    // A record whose uses were not read is not offered for deletion: the window stays as it is.
    if (core::OperationLeft()) return;
    if (block != DeletionBlock::None) return Refuse(DeletionBlockText(block), "Attenzione");
    s.AccountKey = code;
    shell::ShowFormModal("anpc1");
    closeForm();
}

anpc1::anpc1(const QString &description) : shell::Form("anpc1") {
    resize(shell::TwipsToPixels(4800), shell::TwipsToPixels(1800));
    Place<QLabel>(this, "Label1", TwipsRect(240, 240, 4320, 255), QString::fromUtf8("Conferma annullamento:"));
    auto *label2 = Place<QLabel>(this, "Label2", TwipsRect(240, 600, 4320, 255), description);
    label2->setFont(QFont("Courier New", 10));

    auto *command1 = Place<QPushButton>(this, "command1", TwipsRect(1800, 1200, 1335, 375), QString::fromUtf8("OK"));
    auto *command2 =
        Place<QPushButton>(this, "Command2", TwipsRect(3225, 1200, 1335, 375), QString::fromUtf8("&Annulla"));
    connect(command1, &QPushButton::clicked, this, &anpc1::deleteAccount);
    shell::CloseButton(this, command2);
}

void anpc1::deleteAccount() {
    DeleteChartRecord(core::State().AccountKey);
    closeForm();
}

}  // namespace masterdata
