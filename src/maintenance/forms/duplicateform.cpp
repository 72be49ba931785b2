/*
 * Asks for a name and has DuplicateCompany copy the current company year under it. The form checks
 * only that a name was entered; clashes, free slots and failed copies come back as an outcome.
 * Every outcome but Duplicated leaves the window open with the name still in it, so the user can
 * change it and try again.
 */
#include "maintenance/forms/duplicateform.h"

#include "company/registry.h"
#include "core/message.h"
#include "core/state.h"
#include "maintenance/duplicate.h"
#include "maintenance/forms/widgets.h"
#include "platform/beep.h"
#include "shell/hourglass.h"
#include "shell/twips.h"

#include <QLineEdit>
#include <QPushButton>

namespace maintenance {

using shell::TwipsRect;

DUPLICA::DUPLICA() : shell::Form("DUPLICA") {
    resize(shell::TwipsToPixels(6600), shell::TwipsToPixels(3000));
    Caption(this, "Label1",
            "Viene creata una nuova azienda con gli stessi archivi, sia dati che valori, dell'azienda e dell'anno "
            "contabile corrente.",
            TwipsRect(240, 180, 6120, 600));
    Caption(this, "Label2", "Descrizione nuova azienda", TwipsRect(240, 1020, 6120, 255));
    text1 = Named(new QLineEdit(this), "text1", TwipsRect(240, 1320, 6120, 315));
    // The 40 characters of a company name, the length the proposal is cut to as well: "COPIA "
    // takes 6, so a current name of 40 characters keeps its first 34.
    text1->setMaxLength(40);
    auto *command1 = Named(new QPushButton("OK", this), "command1", TwipsRect(3480, 2160, 1335, 375));
    auto *command2 = Named(new QPushButton("&Annulla", this), "Command2", TwipsRect(5025, 2160, 1335, 375));
    text1->setText(Q(ProposedDuplicateName(core::State().CompanyRec.Name)));
    connect(command1, &QPushButton::clicked, this, &DUPLICA::duplicateCompany);
    shell::CloseButton(this, command2);
}

void DUPLICA::duplicateCompany() {
    if (text1->text().isEmpty()) {
        platform::Beep();
        core::ShowMessage("Non è stata inserita la descrizione", core::kStyleExclamation, "Errore");
        text1->setFocus();
        return;
    }
    if (core::ShowMessage("Confermare l'operazione ?", core::kStyleYesNoDefaultNo, "") != core::kResultYes) return;
    std::string code, passedOver;
    DuplicateOutcome outcome;
    {
        // The block ends the hourglass before any message below is shown.
        shell::Hourglass hourglass;
        outcome = DuplicateCompany(text1->text().toStdString(), code, passedOver);
    }
    switch (outcome) {
    case DuplicateOutcome::NameTaken:
        platform::Beep();
        core::ShowMessage("Archivi già creati con la stessa descrizione", core::kStyleExclamation, "Errore");
        return;
    case DuplicateOutcome::NoFreeSlot:
        platform::Beep();
        core::ShowMessage("Non si possono aprire più aziende", core::kStyleExclamation, "Vorlan");
        return;
    // No second message here, or the user would be told twice of one failure.
    case DuplicateOutcome::CopyFailed:   // reported where it happened
        return;
    case DuplicateOutcome::ArchivesStand:
        platform::Beep();
        core::ShowMessage("Con il codice azienda " + code +
                              " esistono già archivi di un'azienda che non è nell'elenco aziende: sono stati lasciati "
                              "come sono, e la duplicazione non è stata effettuata.",
                          core::kStyleExclamation, "Errore");
        return;
    case DuplicateOutcome::Duplicated:
        break;
    }
    // The window closes first, then the user is told of a passed-over code. Both strings are
    // locals of this method, so they do not depend on the form.
    closeForm();
    company::TellPassedOver(passedOver, code);
}

}  // namespace maintenance
