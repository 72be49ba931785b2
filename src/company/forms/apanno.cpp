#include "company/company.h"
#include "company/forms.h"
#include "company/settingsforms.h"
#include "core/state.h"
#include "shell/twips.h"

#include <QLabel>
#include <QPushButton>

namespace company {

using shell::TwipsRect;

APANNO::APANNO() : shell::Form("APANNO", "Apertura archivi nuovo anno") {
    resize(shell::TwipsToPixels(4680), shell::TwipsToPixels(1620));
    auto &s = core::State();
    s.AccountKey = NextAccountingYear();
    auto *label1 = new QLabel(QString::fromStdString("Nuovo anno contabile " + s.AccountKey), this);
    label1->setObjectName("Label1");
    label1->setGeometry(TwipsRect(240, 300, 4200, 255));
    auto *command1 = new QPushButton("OK", this);
    command1->setObjectName("command1");
    command1->setGeometry(TwipsRect(1560, 900, 1335, 375));
    auto *command2 = new QPushButton("&Annulla", this);
    command2->setObjectName("Command2");
    command2->setGeometry(TwipsRect(3105, 900, 1335, 375));
    connect(command1, &QPushButton::clicked, this, &APANNO::openNewYear);
    connect(command2, &QPushButton::clicked, this, &shell::Form::closeForm);
}

void APANNO::openNewYear() {
    OpenNextYear();
    closeForm();
}

void RegisterCompanyForms() {
    shell::RegisterForm("SCELTA", [] { return new SCELTA; });
    shell::RegisterForm("REGDATI", [] { return new REGDATI; });
    shell::RegisterForm("PASS", [] { return new PASS; });
    shell::RegisterForm("PASSW", [] { return new PASSW; });
    shell::RegisterForm("APRIAZ", [] { return new APRIAZ; });
    shell::RegisterForm("APANNO", [] { return new APANNO; });
    shell::RegisterForm("Parges", [] { return new Parges; });
    shell::RegisterForm("PROGRES", [] { return new PROGRES; });
    shell::RegisterForm("NUMERAZ", [] { return new NUMERAZ; });
}

}  // namespace company
