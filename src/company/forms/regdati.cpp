/*
 * Edits the four descriptive fields of the current company against a remembered starting point.
 * The constructor reads the record and keeps a copy with its read mark; save() hands both to the
 * company rules along with the typed texts, so that a change made meanwhile can be noticed. The
 * outcome decides whether the window closes or stays open.
 */
#include "company/forms/regdati.h"

#include "company/companydata.h"
#include "company/forms/common.h"
#include "core/state.h"
#include "shell/mainwindow.h"
#include "shell/twips.h"

#include <QLineEdit>
#include <QPushButton>

namespace company {

using shell::TwipsRect;

REGDATI::REGDATI() : shell::Form("REGDATI") {
    resize(shell::TwipsToPixels(6360), shell::TwipsToPixels(2820));
    shell::PlaceHighWhenShown(this);
    AddCompanyDataFields(this, text_, 4);
    auto *command1 = AddButton(this, "command1", "OK", TwipsRect(3240, 2040, 1335, 375));
    auto *command2 = AddButton(this, "Command2", "&Annulla", TwipsRect(4785, 2040, 1335, 375));
    connect(command1, &QPushButton::clicked, this, &REGDATI::save);
    shell::CloseButton(this, command2);

    ReadCurrentCompany();
    loaded_ = core::State().CompanyRec;
    readAt_ = core::LandingMark();
    showData(loaded_);
}

void REGDATI::showData(const core::CompanyRecord &company) {
    const std::string *values[] = {&company.Name, &company.Address, &company.City, &company.VatNumber};
    // The record's values count from 0 and the fields from 1, so the name, value 0, goes to
    // text_[1].
    for (int i = 0; i < 4; ++i) text_[i + 1]->setText(QString::fromStdString(*values[i]));
}

void REGDATI::save() {
    const QString name = text_[1]->text();
    std::optional<core::TakeUp<core::CompanyRecord>> takeUp;
    switch (ChangeCompanyData(loaded_, name.toStdString(), text_[2]->text().toStdString(),
                              text_[3]->text().toStdString(), text_[4]->text().toStdString(), readAt_, &takeUp)) {
    case DataChange::Saved:
        if (shell::MDIForm1 *main = shell::MainWindow())
            main->setCompanyName(QString::fromStdString(core::State().CompanyRec.Name));
        closeForm();
        break;
    case DataChange::NameMissing: text_[1]->setFocus(); break;
    case DataChange::Refused:
        // Refused for a change made meanwhile: the window shows what stands where the user changed nothing,
        // so that the next OK lands what it shows.
        if (takeUp) {
            // The record and its mark must be replaced together, as the next OK is judged against
            // both. When no take-up came back, the typed texts and the old starting point stay.
            loaded_ = takeUp->loaded;
            readAt_ = takeUp->readAt;
            showData(takeUp->shown);
        }
        break;
    }
}

}  // namespace company
