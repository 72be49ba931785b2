#include "company/common.h"
#include "core/text.h"
#include "company/company.h"
#include "company/forms.h"
#include "company/registry.h"
#include "core/archives.h"
#include "core/message.h"
#include "core/status.h"
#include "platform/beep.h"
#include "shell/fields.h"
#include "shell/twips.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace company {

using shell::TwipsRect;

namespace {

constexpr int kFirstAcceptedYear = 1990;
constexpr int kLastAcceptedYear = 2030;

// The number the leading digits of a text make (0 when it starts otherwise).
int LeadingNumber(const QString &text) {
    int value = 0;
    for (QChar ch : text) {
        if (!ch.isDigit() || value > 99999) break;
        value = value * 10 + ch.digitValue();
    }
    return value;
}

bool AcceptedYear(int year) { return year >= kFirstAcceptedYear && year <= kLastAcceptedYear; }

}  // namespace

APRIAZ::APRIAZ() : shell::Form("APRIAZ", "Apertura archivi nuova azienda") {
    resize(shell::TwipsToPixels(6360), shell::TwipsToPixels(3240));
    AddCompanyDataFields(this, text_, 5);
    text_[5]->setText(QString::fromStdString(CurrentCalendarYear()));
    text_[5]->installEventFilter(this);
    auto *command1 = new QPushButton("OK", this);
    command1->setObjectName("command1");
    command1->setGeometry(TwipsRect(3240, 2460, 1335, 375));
    auto *command2 = new QPushButton("&Annulla", this);
    command2->setObjectName("Command2");
    command2->setGeometry(TwipsRect(4785, 2460, 1335, 375));
    connect(command1, &QPushButton::clicked, this, &APRIAZ::createCompanyArchives);
    connect(command2, &QPushButton::clicked, this, &shell::Form::closeForm);
}

bool APRIAZ::eventFilter(QObject *watched, QEvent *event) {
    if (watched == text_[5]) {
        if (event->type() == QEvent::KeyPress) {
            // Digits only: any other character is discarded with a beep; editing keys pass.
            const auto *key = static_cast<QKeyEvent *>(event);
            const QString typed = key->text();
            const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
            if (!shortcut && !typed.isEmpty() && typed.at(0).isPrint() && !typed.at(0).isDigit()) {
                platform::Beep();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && shell::IsFocusMove(static_cast<QFocusEvent *>(event))) {
            const int year = LeadingNumber(text_[5]->text());
            if (year != 0 && !AcceptedYear(year)) {
                platform::Beep();
                QTimer::singleShot(0, text_[5], [this] { text_[5]->setFocus(); });
            }
        }
    }
    return shell::Form::eventFilter(watched, event);
}

void APRIAZ::refuseYear() {
    platform::Beep();
    text_[5]->setFocus();
}

void APRIAZ::createCompanyArchives() {
    auto &s = core::State();
    const int year = LeadingNumber(text_[5]->text());
    if (year == 0 || !AcceptedYear(year)) {
        refuseYear();
        return;
    }
    core::CompanyRecord data;
    data.Name = text_[1]->text().toStdString();
    data.Address = text_[2]->text().toStdString();
    data.City = text_[3]->text().toStdString();
    data.VatNumber = text_[4]->text().toStdString();
    // A name of blanks only would be a company that no list can show.
    if (core::TrimBlanks(data.Name).empty()) {
        platform::Beep();
        core::ShowMessage("La ragione sociale non è stata inserita", core::kStyleExclamation, "Errore");
        text_[1]->setFocus();
        return;
    }
    core::CompanyRecord existing;
    if (core::ArchiveGet(s.hCompanies, 1, isam::kReadKey, data.Name, existing) == 0) {
        platform::Beep();
        core::ShowMessage("Archivi già creati", core::kStyleExclamation, "Errore");
        return;
    }
    const std::string code = TakeSlot(data);
    if (code.empty()) {
        platform::Beep();
        core::ShowMessage("Non si possono aprire più aziende", core::kStyleExclamation, core::kProgramTitle);
        return;
    }

    core::ArchiveClose(s.hChartOfAccounts);
    core::CheckArchiveStatus(core::kOpClose, "pc", 655);
    core::ArchiveClose(s.hProgressivi);
    core::CheckArchiveStatus(core::kOpClose, "pr", 656);
    core::ArchiveClose(s.hCt);
    core::CheckArchiveStatus(core::kOpClose, "ct", 657);

    CreateCompanyYearArchives(code, std::to_string(year));

    core::ArchiveOpen(core::ArchivePath("pc"), s.hChartOfAccounts);
    core::CheckArchiveStatus(core::kOpOpen, "pc", 770);
    core::ArchiveOpen(core::ArchivePath("pr"), s.hProgressivi);
    core::CheckArchiveStatus(core::kOpOpen, "pr", 771);
    core::ArchiveOpen(core::ArchivePath("ct"), s.hCt);
    core::CheckArchiveStatus(core::kOpOpen, "ct", 772);
    closeForm();
}

}  // namespace company
