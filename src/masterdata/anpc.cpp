/*
 * Deletes a record of the chart of accounts in two steps, each with a window of its own. The first
 * finds the record by its description through index 1 and turns away predefined codes and records
 * still in use; the second asks for confirmation and deletes. The windows share the code through
 * AccountKey in core::State(), so it must hold the chosen record's code when the second one opens.
 * The checks for use are made again by DeleteChartRecord within its posting.
 */
#include "core/archives.h"
#include "core/message.h"
#include "masterdata/chart.h"
#include "masterdata/forms.h"
#include "platform/beep.h"
#include "shell/fields.h"
#include "shell/twips.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace masterdata {

using shell::TwipsRect;

anpc::anpc() : shell::Form("anpc", QString::fromUtf8("Annullamento voce del piano dei conti")) {
    resize(shell::TwipsToPixels(6000), shell::TwipsToPixels(1680));
    text1_ = new QLineEdit(this);
    text1_->setObjectName("text1");
    text1_->setMaxLength(30);
    text1_->setFont(QFont("Courier New", 10));
    text1_->setGeometry(TwipsRect(240, 240, 5520, 315));

    auto *command1 = new QPushButton(QString::fromUtf8("&Elimina"), this);
    command1->setObjectName("command1");
    command1->setGeometry(TwipsRect(2880, 960, 1335, 375));
    auto *command2 = new QPushButton(QString::fromUtf8("&Annulla"), this);
    command2->setObjectName("Command2");
    command2->setGeometry(TwipsRect(4425, 960, 1335, 375));

    // Every kind of record can be deleted: the field completes and lists them all. Esc closes the
    // window (the form's own key), completion or not.
    shell::LookupField *lookup = shell::AttachNameField(text1_, "ricerca1", {});
    // Leaving the field empty passes silently, while closing the lookup list checks the text even
    // when it is empty.
    connect(lookup, &shell::LookupField::fieldLeft, this, [this] { checkField(false); });
    connect(lookup, &shell::LookupField::lookupClosed, this, [this] { checkField(true); });
    connect(command1, &QPushButton::clicked, this, &anpc::checkAccountDeletable);
    connect(command2, &QPushButton::clicked, this, &shell::Form::closeForm);
}

QString anpc::description() const { return text1_->text(); }

// Any status but 0 counts as not found. AccountKey is emptied then, so that the code of an earlier
// lookup cannot stay behind for a text that names no record.
bool anpc::lookUp() {
    auto &s = core::State();
    const bool found =
        core::ArchiveGet(s.hChartOfAccounts, 1, isam::kReadKey, text1_->text().toStdString(), s.AccountRec) == 0;
    s.AccountKey = found ? s.PrimaryKeyOut : std::string();
    return found;
}

void anpc::refusePredefined() {
    platform::Beep();
    core::ShowMessage("Un conto predefinito non può essere annullato", core::kStyleExclamation, "ATTENZIONE");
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

// An empty field closes the window, and a text that names no record leaves it open without a
// message. The predefined test has to stand here because CheckDeletable does not look at the
// code's range.
void anpc::checkAccountDeletable() {
    auto &s = core::State();
    if (text1_->text().isEmpty()) {
        closeForm();
        return;
    }
    if (!lookUp()) return;
    // The field refuses a predefined record when it is left; the button checks again, since a click
    // can reach it straight from the field.
    if (IsPredefinedCode(s.AccountKey)) return refusePredefined();
    // Local copies keep the code and the record together while the checks run more archive reads
    // through the shared state.
    const std::string code = s.AccountKey;
    const core::AccountRecord record = s.AccountRec;
    const DeletionBlock block = CheckDeletable(code, record);
    if (block != DeletionBlock::None) {
        platform::Beep();
        core::ShowMessage(DeletionBlockText(block), core::kStyleExclamation, "Attenzione");
        return;
    }
    // The confirmation window takes its code from AccountKey, so the checked one is put back just
    // before it opens. This window then closes whether the deletion was confirmed or not.
    s.AccountKey = code;
    shell::ShowFormModal("anpc1");
    closeForm();
}

// The description is for display; what gets deleted depends on AccountKey alone.
anpc1::anpc1(const QString &description) : shell::Form("anpc1", QString()) {
    resize(shell::TwipsToPixels(4800), shell::TwipsToPixels(1800));
    auto *label1 = new QLabel(QString::fromUtf8("Conferma annullamento:"), this);
    label1->setObjectName("Label1");
    label1->setGeometry(TwipsRect(240, 240, 4320, 255));
    auto *label2 = new QLabel(description, this);
    label2->setObjectName("Label2");
    label2->setFont(QFont("Courier New", 10));
    label2->setGeometry(TwipsRect(240, 600, 4320, 255));

    auto *command1 = new QPushButton(QString::fromUtf8("OK"), this);
    command1->setObjectName("command1");
    command1->setGeometry(TwipsRect(1800, 1200, 1335, 375));
    auto *command2 = new QPushButton(QString::fromUtf8("&Annulla"), this);
    command2->setObjectName("Command2");
    command2->setGeometry(TwipsRect(3225, 1200, 1335, 375));
    connect(command1, &QPushButton::clicked, this, &anpc1::deleteAccount);
    connect(command2, &QPushButton::clicked, this, &shell::Form::closeForm);
}

// DeleteChartRecord tells its refusals and failures itself, so the window closes whatever it
// answers.
void anpc1::deleteAccount() {
    DeleteChartRecord(core::State().AccountKey);
    closeForm();
}

}  // namespace masterdata
