/*
 * Deletes one accounting year of a company other than the current one, after two confirmations.
 * Choosing a company fills the year list; OK checks both choices, asks, and calls
 * DeleteCompanyYear. Work on the other company is followed by ReadCurrentCompany, so that
 * CompanyRec holds the current one again.
 */
#include "maintenance/forms/deletionform.h"

#include "core/message.h"
#include "maintenance/deletion.h"
#include "maintenance/forms/widgets.h"
#include "maintenance/operations.h"
#include "platform/beep.h"
#include "shell/hourglass.h"
#include "shell/twips.h"

#include <QComboBox>
#include <QPushButton>

namespace maintenance {

using shell::TwipsRect;

namespace {

// Returns nothing, so that callers can refuse and leave in one statement.
void Refuse(const char *text) {
    platform::Beep();
    core::ShowMessage(text, core::kStyleExclamation, "Errore");
}

}  // namespace

cancella::cancella() : shell::Form("cancella") {
    resize(shell::TwipsToPixels(6600), shell::TwipsToPixels(2400));
    Caption(this, "Label1", "Azienda", TwipsRect(240, 280, 1300, 255));
    Combo1 = Named(new QComboBox(this), "Combo1", TwipsRect(1560, 240, 4800, 315));
    Caption(this, "Label2", "Anno di lavoro", TwipsRect(240, 700, 1300, 255));
    combo2 = Named(new QComboBox(this), "combo2", TwipsRect(1560, 660, 1200, 315));
    auto *command1 = Named(new QPushButton("OK", this), "command1", TwipsRect(3480, 1560, 1335, 375));
    auto *command2 = Named(new QPushButton("&Annulla", this), "Command2", TwipsRect(5025, 1560, 1335, 375));

    ListOtherCompanies(Combo1);
    connect(Combo1, &QComboBox::currentTextChanged, this, &cancella::listCompanyYears);
    connect(command1, &QPushButton::clicked, this, &cancella::deleteCompanyYear);
    shell::CloseButton(this, command2);
}

bool cancella::queryClose() {
    ReadCurrentCompany();
    return true;
}

void cancella::listCompanyYears() {
    if (Combo1->currentText().isEmpty()) return;
    ListCompanyYears(combo2, Combo1->currentText());
    ReadCurrentCompany();
}

void cancella::deleteCompanyYear() {
    if (!ShowsListedEntry(Combo1)) return Refuse("Non è stata selezionata l'azienda");
    if (!ShowsListedEntry(combo2)) return Refuse("Non è stato selezionato l'anno");
    // Extra text for the first question, made from the chosen company and year before anything is
    // deleted.
    const std::string carried =
        DeletionCarriedQuestion(Combo1->currentText().toStdString(), combo2->currentText().toStdString());
    // Done before the questions, so that a No to either can simply return.
    ReadCurrentCompany();
    if (core::ShowMessage("Confermare la cancellazione ?" + carried, core::kStyleYesNoDefaultNo, "Attenzione") !=
        core::kResultYes)
        return;
    if (core::ShowMessage("Riconfermare la cancellazione. I dati saranno completamente persi.",
                          core::kStyleYesNoDefaultNo, "Attenzione") != core::kResultYes)
        return;
    DeletionOutcome outcome;
    {
        shell::Hourglass hourglass;
        outcome = DeleteCompanyYear(Combo1->currentText().toStdString(), combo2->currentText().toStdString());
    }
    // Comes before the outcome is looked at, so each way out below leaves the current company in
    // place.
    ReadCurrentCompany();
    // An archive in use is reported and a year not found passes without a message; both leave the
    // window open. Other outcomes close it.
    if (outcome == DeletionOutcome::InUse) return Refuse("Gli archivi sono in uso da un'altra postazione");
    if (outcome == DeletionOutcome::NotFound) return;
    closeForm();
}

}  // namespace maintenance
