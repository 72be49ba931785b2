#include "company/company.h"
#include "company/forms.h"
#include "company/registry.h"
#include "company/common.h"
#include "core/archives.h"
#include "core/message.h"
#include "core/session.h"
#include "core/status.h"
#include "shell/mainwindow.h"
#include "shell/twips.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace company {

using shell::TwipsRect;

namespace {

constexpr int kFirstYear = 1990;
constexpr int kLastYear = 2050;

const char *kNotOpened = "Archivi azienda non aperti";

// Whether the company year's control archive opens; it is closed again at once.
bool YearExists(const std::string &code, const std::string &year) {
    std::int32_t probe = 0;
    if (core::ArchiveOpen(core::CompanyYearPath(year, code, "ct"), probe) != 0) return false;
    core::ArchiveClose(probe);
    return true;
}

QComboBox *MakeCombo(const char *name, QWidget *parent) {
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

}  // namespace

SCELTA::SCELTA() : shell::Form("SCELTA", "Scelte iniziali") {
    resize(shell::TwipsToPixels(5160), shell::TwipsToPixels(2580));
    auto *label1 = new QLabel("Azienda", this);
    label1->setObjectName("Label1");
    label1->setGeometry(TwipsRect(240, 180, 3000, 255));
    combo1_ = MakeCombo("Combo1", this);
    combo1_->setGeometry(TwipsRect(240, 450, 4680, 330));
    combo1_->lineEdit()->setMaxLength(40);
    auto *label2 = new QLabel("Anno di lavoro", this);
    label2->setObjectName("Label2");
    label2->setGeometry(TwipsRect(240, 960, 3000, 255));
    combo2_ = MakeCombo("combo2", this);
    combo2_->setGeometry(TwipsRect(240, 1230, 1320, 330));
    // A year is four digits: a typed text never leads the archive paths elsewhere.
    combo2_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,4}"), combo2_));
    auto *command1 = new QPushButton("OK", this);
    command1->setObjectName("command1");
    command1->setGeometry(TwipsRect(3585, 1980, 1335, 375));
    command1->setDefault(true);
    auto *command2 = new QPushButton("Command2", this);
    command2->setObjectName("Command2");
    command2->setGeometry(TwipsRect(240, 1980, 1335, 375));
    command2->setVisible(false);

    // Esc does not close the choice: closing it without a choice ends the program.
    IgnoreEscape(this);

    connect(combo1_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) companySelected();
    });
    connect(command1, &QPushButton::clicked, this, &SCELTA::confirm);
    connect(command2, &QPushButton::clicked, this, &SCELTA::recreateRegistry);
    connect(this, &shell::Form::formClosed, this, [this] {
        if (!unloadByCode_) EndProgram();
    });

    fillCompanies();
    // The company open when the program last ended; its whole line, since a name may hold a comma.
    const std::string last = core::ReadFirstLine(core::State().DataPath + "www");
    for (int i = 0; i < combo1_->count(); ++i)
        if (combo1_->itemText(i).toStdString() == last) combo1_->setCurrentIndex(i);
}

void SCELTA::fillCompanies() {
    auto &s = core::State();
    QSignalBlocker block(combo1_);
    combo1_->clear();
    core::CompanyRecord scratch;
    core::ArchiveBOF(s.hCompanies, 1);
    while (core::ArchiveGet(s.hCompanies, 1, isam::kReadNext, "", scratch) == 0) {
        // Free slots have an empty name and are not listed.
        if (!s.IndexKeyOut.empty()) combo1_->addItem(QString::fromStdString(s.IndexKeyOut));
    }
    combo1_->setCurrentIndex(-1);
}

void SCELTA::companySelected() {
    auto &s = core::State();
    const std::string name = combo1_->currentText().toStdString();
    if (name.empty()) return;
    QSignalBlocker block(combo2_);
    combo2_->clear();
    core::ArchiveGet(s.hCompanies, 1, isam::kReadKey, name, s.CompanyRec);
    core::CheckArchiveStatus(core::kOpRead, "dataz", 1294);
    if (s.ArchiveStatus != 0) return;
    const std::string code = s.PrimaryKeyOut;
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        const std::string text = std::to_string(year);
        if (YearExists(code, text)) combo2_->addItem(QString::fromStdString(text));
    }
    // The current calendar year when the company has it, else the latest one.
    combo2_->setCurrentIndex(combo2_->count() - 1);
    const QString current = QString::fromStdString(CurrentCalendarYear());
    for (int i = 0; i < combo2_->count(); ++i)
        if (combo2_->itemText(i) == current) combo2_->setCurrentIndex(i);
}

void SCELTA::confirm() {
    auto &s = core::State();
    const std::string name = combo1_->currentText().toStdString();
    const std::string year = combo2_->currentText().toStdString();
    if (name.empty() || year.empty()) return;

    if (core::ArchiveGet(s.hCompanies, 1, isam::kReadKey, name, s.CompanyRec) != 0) {
        core::ShowMessage(kNotOpened, core::kStyleExclamation, "Errore");
        return;
    }
    const std::string code = s.PrimaryKeyOut;
    if (!YearExists(code, year)) {
        core::ShowMessage(kNotOpened, core::kStyleExclamation, "Errore");
        return;
    }
    core::ArchiveOpen(core::CompanyYearPath(year, code, "pr"), s.hProgressivi);
    core::CheckArchiveStatus(core::kOpOpen, "pr", 1302);
    s.CompanyCode = code;
    s.AccountingYear = year;
    s.YearDateMask = "__/__/" + year;
    if (shell::MDIForm1 *main = shell::MainWindow()) {
        main->setYear(QString::fromStdString(year));
        main->setCompanyName(QString::fromStdString(s.CompanyRec.Name));
    }
    s.YearStartDate = "01/01/" + year;

    if (!s.CompanyRec.Password.empty()) {
        shell::ShowFormModal("PASS");
        if (!PASS::Accepted()) {   // the program has ended
            unload();
            return;
        }
    }

    core::ArchiveOpen(core::CompanyYearPath(year, code, "ct"), s.hCt);
    core::CheckArchiveStatus(core::kOpOpen, "ct", 1304);
    core::ArchiveOpen(core::CompanyYearPath(year, code, "pc"), s.hChartOfAccounts);
    core::CheckArchiveStatus(core::kOpOpen, "pc", 1305);

    if (core::ArchiveGet(s.hProgressivi, 0, isam::kReadKey, "versione", s.ProgressiviRec) == 0 &&
        s.ProgressiviRec.Text.rfind('9', 0) == 0)
        core::ShowMessage("Risulta installata la versione 9 del programma. Non deve essere più utilizzata la "
                          "versione precedente.",
                          core::kStyleExclamation, "ATTENZIONE");

    bool found = false;
    const std::string tips = core::ReadFirstItem(s.DataPath + "sugg5y.dat", &found);
    if (!found || tips != "nn") shell::ShowFormModal("INFO5");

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
