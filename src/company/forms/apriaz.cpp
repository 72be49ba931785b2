#include "company/forms/apriaz.h"

#include "company/company.h"
#include "company/companydata.h"
#include "company/forms/common.h"
#include "platform/beep.h"
#include "shell/fields.h"
#include "shell/numberbox.h"
#include "shell/twips.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace company {

using shell::TwipsRect;

namespace {

// The number the leading digits of a text make (0 when it starts otherwise).
int LeadingNumber(const QString &text) {
    int value = 0;
    for (QChar ch : text) {
        if (!ch.isDigit() || value > 99999) break;
        value = value * 10 + ch.digitValue();
    }
    return value;
}

}  // namespace

APRIAZ::APRIAZ() : shell::Form("APRIAZ") {
    resize(shell::TwipsToPixels(6360), shell::TwipsToPixels(3240));
    AddCompanyDataFields(this, text_, 5);
    text_[5]->setText(QString::fromStdString(CurrentCalendarYear()));
    text_[5]->installEventFilter(this);
    shell::BeepOnEnter(text_[5]);   // digits only: any other key, Return too, is dropped with a beep
    auto *command1 = AddButton(this, "command1", "OK", TwipsRect(3240, 2460, 1335, 375));
    auto *command2 = AddButton(this, "Command2", "&Annulla", TwipsRect(4785, 2460, 1335, 375));
    connect(command1, &QPushButton::clicked, this, &APRIAZ::createCompanyArchives);
    shell::CloseButton(this, command2);
}

bool APRIAZ::eventFilter(QObject *watched, QEvent *event) {
    if (watched == text_[5]) {
        // Digits only (any other character is discarded with a beep) and four of them: a year past four
        // digits is refused by its box with the range.
        refusedYear_.seen(watched, event);
        if (event->type() == QEvent::FocusOut && shell::IsFocusMove(static_cast<QFocusEvent *>(event), text_[5]) &&
            static_cast<shell::DigitBox *>(text_[5])->fits(text_[5]->text())) {
            const int year = LeadingNumber(text_[5]->text());
            refusedYear_.clear();
            if (year != 0 && !IsAcceptedFirstYear(year)) {
                platform::Beep();
                refusedYear_.refused(text_[5], static_cast<QFocusEvent *>(event));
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
    // A click straight from a year refused as it is left: the beep of leaving it is all.
    if (refusedYear_.backTo()) return;
    const int year = LeadingNumber(text_[5]->text());
    if (year == 0 || !IsAcceptedFirstYear(year)) {
        refuseYear();
        return;
    }
    core::CompanyRecord data;
    data.Name = text_[1]->text().toStdString();
    data.Address = text_[2]->text().toStdString();
    data.City = text_[3]->text().toStdString();
    data.VatNumber = text_[4]->text().toStdString();
    switch (CreateCompany(data, std::to_string(year))) {
    case DataChange::Saved: closeForm(); break;
    case DataChange::NameMissing: text_[1]->setFocus(); break;
    case DataChange::Refused: break;
    }
}

}  // namespace company
