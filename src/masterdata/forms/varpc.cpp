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

    auto *command1 =
        Place<QPushButton>(this, "command1", TwipsRect(3480, 1440, 1335, 375), QString::fromUtf8("&Registra"));
    auto *command2 =
        Place<QPushButton>(this, "Command2", TwipsRect(5025, 1440, 1335, 375), QString::fromUtf8("&Annulla"));

    lookup_ = shell::AttachNameField(text7_, "ricerca9", {"m", "cc"});
    connect(lookup_, &shell::LookupField::fieldLeft, this, &VARPC::searchLeft);
    shell::LoadOnEnterAndChoice(lookup_, this, [this] { searchLeft(); });
    text7_->installEventFilter(this);
    text1_->installEventFilter(this);
    connect(command1, &QPushButton::clicked, this, &VARPC::renameAccount);
    shell::CloseButton(this, command2);
}

bool VARPC::eventFilter(QObject *watched, QEvent *event) {
    // Only a move between controls: the window becoming active again changes nothing.
    if (watched == text7_ && event->type() == QEvent::FocusIn && shell::IsFocusMove(static_cast<QFocusEvent *>(event), text7_))
        text1_->clear();
    else if (watched == text1_) SelectOnEntry(text1_, event);
    return shell::Form::eventFilter(watched, event);
}

void VARPC::searchLeft() {
    auto &s = core::State();
    const std::string text = text7_->text().toStdString();
    if (text.empty()) return;
    if (!ReadByDescription(text) || !IsMasterOrAccount(s.AccountRec)) {
        // Only a record found and accepted can be renamed: a refused one is forgotten.
        foundCode_.clear();
        platform::Beep();
        text7_->setFocus();
        return;
    }
    foundCode_ = s.PrimaryKeyOut;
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
        platform::Beep();
        text7_->setFocus();
        return;
    case RenameResult::Failed: return;
    case RenameResult::Renamed: break;
    }
    text7_->clear();
    text1_->clear();
    text7_->setFocus();
}

}  // namespace masterdata
