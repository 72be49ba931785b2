#include "company/common.h"
#include "company/forms.h"
#include "company/registry.h"
#include "core/text.h"
#include "core/archives.h"
#include "core/message.h"
#include "core/status.h"
#include "platform/beep.h"
#include "shell/mainwindow.h"
#include "shell/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace company {

using shell::TwipsRect;

REGDATI::REGDATI() : shell::Form("REGDATI", QString::fromUtf8("Variazione dati aziendali")) {
    resize(shell::TwipsToPixels(6360), shell::TwipsToPixels(2820));
    AddCompanyDataFields(this, text_, 4);
    auto *command1 = new QPushButton("OK", this);
    command1->setObjectName("command1");
    command1->setGeometry(TwipsRect(3240, 2040, 1335, 375));
    auto *command2 = new QPushButton("&Annulla", this);
    command2->setObjectName("Command2");
    command2->setGeometry(TwipsRect(4785, 2040, 1335, 375));
    connect(command1, &QPushButton::clicked, this, &REGDATI::save);
    connect(command2, &QPushButton::clicked, this, &shell::Form::closeForm);

    auto &s = core::State();
    core::ArchiveGet(s.hCompanies, 0, isam::kReadKey, s.CompanyCode, s.CompanyRec);
    core::CheckArchiveStatus(core::kOpRead, "dataz", 446);
    const std::string *values[] = {&s.CompanyRec.Name, &s.CompanyRec.Address, &s.CompanyRec.City,
                                   &s.CompanyRec.VatNumber};
    for (int i = 0; i < 4; ++i) text_[i + 1]->setText(QString::fromStdString(*values[i]));
    nameAtLoad_ = s.CompanyRec.Name;
}

void REGDATI::save() {
    auto &s = core::State();
    const std::string name = text_[1]->text().toStdString();
    if (core::TrimBlanks(name).empty()) {
        platform::Beep();
        core::ShowMessage("La ragione sociale non è stata inserita", core::kStyleExclamation, "Errore");
        text_[1]->setFocus();
        return;
    }
    // The name index compares without regard to case and trailing blanks: a name found is refused only
    // when it belongs to another company.
    core::CompanyRecord other;
    if (core::ArchiveGet(s.hCompanies, 1, isam::kReadKey, name, other) == 0 && s.PrimaryKeyOut != s.CompanyCode) {
        platform::Beep();
        core::ShowMessage("Ragione sociale già registrata", core::kStyleExclamation, "Errore");
        return;
    }
    s.CompanyRecW = s.CompanyRec;
    s.CompanyRecW.Name = name;
    s.CompanyRecW.Address = text_[2]->text().toStdString();
    s.CompanyRecW.City = text_[3]->text().toStdString();
    s.CompanyRecW.VatNumber = text_[4]->text().toStdString();
    core::ArchivePut(s.hCompanies, s.CompanyCode, s.CompanyRecW, isam::kPutRewrite);
    core::CheckArchiveStatus(core::kOpWrite, "dataz", 445);
    if (s.ArchiveStatus != 0) return;
    core::ArchiveFlush(s.hCompanies);
    core::CheckArchiveStatus(core::kOpWrite, "dataz", 445);
    if (s.ArchiveStatus != 0) return;
    // Only what is stored becomes the current company's data.
    s.CompanyRec = s.CompanyRecW;
    if (shell::MDIForm1 *main = shell::MainWindow()) main->setCompanyName(QString::fromStdString(name));
    closeForm();
}

}  // namespace company
