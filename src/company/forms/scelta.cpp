#include "company/forms/scelta.h"

#include "company/choice.h"
#include "company/company.h"
#include "company/forms/common.h"
#include "company/registry.h"
#include "core/operation.h"
#include "core/state.h"
#include "shell/mainwindow.h"
#include "shell/numberbox.h"
#include "shell/twips.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <string>

namespace company {

using shell::TwipsRect;

namespace {

QComboBox *MakeCombo(const char *name, QWidget *parent) {
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// The main window's labels: the company's name and the year.
void ShowCompanyYear(const std::string &name, const std::string &year) {
    if (shell::MDIForm1 *main = shell::MainWindow()) {
        main->setYear(QString::fromStdString(year));
        main->setCompanyName(QString::fromStdString(name));
    }
}

}  // namespace

SCELTA::SCELTA() : shell::Form("SCELTA") {
    resize(shell::TwipsToPixels(5160), shell::TwipsToPixels(2580));
    AddCaption(this, "Label1", "Azienda", TwipsRect(240, 180, 3000, 255));
    combo1_ = MakeCombo("Combo1", this);
    combo1_->setGeometry(TwipsRect(240, 450, 4680, 330));
    combo1_->lineEdit()->setMaxLength(40);
    AddCaption(this, "Label2", "Anno di lavoro", TwipsRect(240, 960, 3000, 255));
    combo2_ = MakeCombo("combo2", this);
    combo2_->setGeometry(TwipsRect(240, 1230, 1320, 330));
    // A year is four digits: a typed text never leads the archive paths elsewhere. Its box cuts no key: a
    // year past four digits is refused with the range once left or used.
    auto *year = new shell::DigitBox(combo2_);
    year->setDigits(4);
    combo2_->setLineEdit(year);
    auto *command1 = AddButton(this, "command1", "OK", TwipsRect(3585, 1980, 1335, 375));
    auto *command2 = AddButton(this, "Command2", "Command2", TwipsRect(240, 1980, 1335, 375));
    command2->setVisible(false);

    // Esc does not close the choice: closing it without a choice ends the program.
    IgnoreEscape(this);

    connect(combo1_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) companySelected();
    });
    // The company chosen again from the list while its years are not listed (their read was left) lists
    // them.
    connect(combo1_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && combo1_->currentText() != yearsListed_) companySelected();
    });
    connect(command1, &QPushButton::clicked, this, &SCELTA::confirm);
    connect(command2, &QPushButton::clicked, this, &SCELTA::recreateRegistry);
    // Only the user's own close ends the program: the window closed because a wait for another
    // workstation was left while it was made (the operation that made it ends, shell::ShowFormModal) leaves
    // the program where it was, in the company year in use.
    connect(this, &shell::Form::formClosed, this, [this] {
        if (!unloadByCode_ && !core::OperationLeft()) EndProgram();
    });

    fillCompanies();
    const QString last = QString::fromStdString(LastCompanyName());
    for (int i = 0; i < combo1_->count(); ++i)
        if (combo1_->itemText(i) == last) combo1_->setCurrentIndex(i);
}

void SCELTA::fillCompanies() {
    QSignalBlocker block(combo1_);
    combo1_->clear();
    for (const std::string &name : CompanyNames()) combo1_->addItem(QString::fromStdString(name));
    combo1_->setCurrentIndex(-1);
}

void SCELTA::companySelected() {
    const std::string name = combo1_->currentText().toStdString();
    if (name.empty()) return;
    QSignalBlocker block(combo2_);
    combo2_->clear();
    yearsListed_.clear();
    core::Operation shown(core::kShowLeftText);
    const std::vector<std::string> years = CompanyYears(name);
    // The years of the company chosen before went with it; years not read are not listed.
    if (shown.Left()) return;
    yearsListed_ = combo1_->currentText();
    for (const std::string &year : years) combo2_->addItem(QString::fromStdString(year));
    combo2_->setCurrentIndex(combo2_->findText(QString::fromStdString(PreferredYear(years))));
}

void SCELTA::confirm() {
    const std::string name = combo1_->currentText().toStdString();
    const std::string year = combo2_->currentText().toStdString();
    if (name.empty() || year.empty()) return;
    auto &s = core::State();
    const core::CompanyRecord inUse = s.CompanyRec;
    ChosenYear chosen;
    // A wait for another workstation left while the chosen year opens gives the choice up: the company
    // year in use stays in use (its record, its labels, its archives), and the window stays for another
    // choice.
    const auto givenUp = [&] {
        if (!core::OperationLeft()) return false;
        CloseCompanyYear(chosen);
        s.CompanyRec = inUse;
        ShowCompanyYear(inUse.Name, s.AccountingYear);
        return true;
    };
    if (!OpenCompanyYear(name, year, chosen) || givenUp()) return;

    // The chosen company is named while its password is asked.
    s.CompanyRec = chosen.company;
    ShowCompanyYear(s.CompanyRec.Name, year);
    if (!s.CompanyRec.Password.empty()) {
        shell::ShowFormModal("PASS");
        if (!s.PasswordAccepted) {  // the program has ended
            unload();
            return;
        }
    }
    OpenChosenYear(chosen);
    if (givenUp()) return;
    TakeCompanyYear(chosen);
    WarnOfVersionNine();
    if (TipsWanted()) shell::ShowFormModal("INFO5");
    unload();
}

void SCELTA::recreateRegistry() {
    RecreateRegistry();
    unload();
}

void SCELTA::unload() {
    unloadByCode_ = true;
    closeForm();
}

}  // namespace company
