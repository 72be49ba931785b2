/*
 * Shows the nature of a master or an account looked up by name and, for an account, the master it
 * belongs to. Leaving the search field and pressing OK both run showRecord, which reads the record
 * by name and then, for an account, its master by code. Both reads use the shared AccountRec, so
 * what is needed from the first must be used or copied before the second.
 */
#include "core/archives.h"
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

vispc::vispc() : shell::Form("vispc", QString::fromUtf8("Visualizzazione mastro/conto")) {
    resize(shell::TwipsToPixels(6600), shell::TwipsToPixels(2400));
    auto *label2 = new QLabel(QString::fromUtf8("Mastro/Conto"), this);
    label2->setObjectName("Label2");
    label2->setGeometry(TwipsRect(240, 270, 1200, 255));
    text7_ = new QLineEdit(this);
    text7_->setObjectName("text7");
    text7_->setMaxLength(30);
    text7_->setFont(QFont("Courier New", 10));
    text7_->setGeometry(TwipsRect(1440, 240, 4920, 315));

    label1_ = new QLabel(this);
    label1_->setObjectName("Label1");
    label1_->setGeometry(TwipsRect(1440, 720, 4920, 255));
    label3_ = new QLabel(this);
    label3_->setObjectName("Label3");
    label3_->setGeometry(TwipsRect(1440, 1080, 4920, 255));

    auto *command1 = new QPushButton(QString::fromUtf8("OK"), this);
    command1->setObjectName("command1");
    command1->setGeometry(TwipsRect(3480, 1680, 1335, 375));
    auto *command2 = new QPushButton(QString::fromUtf8("&Annulla"), this);
    command2->setObjectName("Command2");
    command2->setGeometry(TwipsRect(5025, 1680, 1335, 375));

    shell::LookupField *lookup = shell::AttachNameField(text7_, "ricerca9", {"m", "cc"});
    connect(lookup, &shell::LookupField::fieldLeft, this, &vispc::showRecord);
    connect(command1, &QPushButton::clicked, this, &vispc::showRecord);
    connect(command2, &QPushButton::clicked, this, &shell::Form::closeForm);
}

void vispc::showRecord() {
    auto &s = core::State();
    const std::string text = text7_->text().toStdString();
    if (text.empty()) return;
    // Index 1 is searched by name. The kind is checked as well, because the archive also holds
    // customers and suppliers.
    if (core::ArchiveGet(s.hChartOfAccounts, 1, isam::kReadKey, text, s.AccountRec) != 0 ||
        (s.AccountRec.Kind != "m" && s.AccountRec.Kind != "cc")) {
        platform::Beep();
        text7_->setFocus();
        return;
    }
    // Both lines describe the record shown: a line that does not apply to it is emptied.
    const std::string &nature = s.AccountRec.Nature;
    // `nature` refers into AccountRec, so it is used before the master is read over it. A nature
    // other than "c" or "r" shows an empty line.
    label1_->setText(nature == "c" ? QString::fromUtf8("Costi") : nature == "r" ? QString::fromUtf8("Ricavi") : QString());
    if (s.AccountRec.Kind == "m") {
        label3_->clear();
        return;
    }
    // Copied, because the read that takes it as key also fills AccountRec, where it is stored.
    const std::string masterCode = s.AccountRec.MasterCode;
    if (core::ArchiveGet(s.hChartOfAccounts, 0, isam::kReadKey, masterCode, s.AccountRec) == 0)
        label3_->setText("Mastro: " + QString::fromStdString(s.AccountRec.Description));
    else
        label3_->clear();
}

}  // namespace masterdata
