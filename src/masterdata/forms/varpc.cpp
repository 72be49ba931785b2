#include "core/operation.h"
#include "core/text.h"
#include "masterdata/chart.h"
#include "masterdata/common.h"
#include "masterdata/forms/chartforms.h"
#include "masterdata/forms/controls.h"
#include "platform/beep.h"
#include "shell/fields.h"
#include "shell/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace masterdata {

using shell::TwipsRect;

VARPC::VARPC() : shell::Form("VARPC") {
    resize(shell::TwipsToPixels(6600), shell::TwipsToPixels(2160));

    Place<QLabel>(this, "Label1", TwipsRect(240, 270, 1200, 255), QString::fromUtf8("Mastro/Conto"));
    text7_ = DescriptionField(this, "text7", TwipsRect(1440, 240, 4920, 315));

    Place<QLabel>(this, "Label2", TwipsRect(240, 750, 1200, 255), QString::fromUtf8("Descrizione:"));
    text1_ = DescriptionField(this, "text1", TwipsRect(1440, 720, 4920, 315));
    found_ = shell::LoadedValue(text7_);

    auto *command1 =
        Place<QPushButton>(this, "command1", TwipsRect(3480, 1440, 1335, 375), QString::fromUtf8("&Registra"));
    auto *command2 =
        Place<QPushButton>(this, "Command2", TwipsRect(5025, 1440, 1335, 375), QString::fromUtf8("&Annulla"));

    lookup_ = shell::AttachNameField(text7_, "ricerca9", {"m", "cc"});
    connect(lookup_, &shell::LookupField::fieldLeft, this, &VARPC::searchLeft);
    shell::LoadOnChoice(lookup_, this, [this] { searchLeft(); });
    text1_->installEventFilter(this);
    connect(command1, &QPushButton::clicked, this, &VARPC::renameAccount);
    shell::CloseButton(this, command2);
}

bool VARPC::eventFilter(QObject *watched, QEvent *event) {
    if (watched == text1_) SelectOnEntry(text1_, event);
    return shell::Form::eventFilter(watched, event);
}

void VARPC::searchLeft() {
    // The same name keeps the record found and the new description typed; another one forgets both.
    if (!found_.changed()) return;
    auto &s = core::State();
    foundCode_.clear();
    const std::string text = text7_->text().toStdString();
    core::Operation loaded(core::kLoadLeftText);
    const bool found = !text.empty() && ReadByDescription(text) && IsMasterOrAccount(s.AccountRec);
    // A record not read is not found: nothing can be renamed, and what was typed stays.
    if (loaded.Left()) return;
    text1_->clear();
    if (text.empty()) return;
    // Only a record found and accepted can be renamed: a refused one is forgotten.
    if (!found) {
        platform::Beep();
        text7_->setFocus();
        return;
    }
    foundCode_ = s.PrimaryKeyOut;
    found_.loaded();
}

void VARPC::refuse(const char *text) {
    Refuse(text);
    text1_->setFocus();
}

void VARPC::renameAccount() {
    // A click straight from a refused master or account: leaving it has told the user already.
    if (lookup_->backToRefused()) return;
    const std::string description = core::TrimBlanks(text1_->text().toStdString());
    if (description.empty()) return refuse("Non è stata inserita la descrizione");
    if (foundCode_.empty()) {
        platform::Beep();
        text7_->setFocus();
        return;
    }
    switch (RenameMasterOrAccount(foundCode_, description)) {
    case RenameResult::DescriptionTaken: return refuse("Descrizione già registrata");
    case RenameResult::NotMasterOrAccount:
        foundCode_.clear();
        found_.forget();
        platform::Beep();
        text7_->setFocus();
        return;
    case RenameResult::Failed: return;
    case RenameResult::Renamed: break;
    }
    // The record renamed stays found for a description typed next with the search field left empty.
    text7_->clear();
    text1_->clear();
    found_.forget();
    text7_->setFocus();
}

}  // namespace masterdata
