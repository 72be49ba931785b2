#include "office/forms/register.h"

#include "core/message.h"
#include "office/keptpages.h"

#include "office/forms/addressbook.h"
#include "office/forms/agenda.h"
#include "office/forms/docimages.h"
#include "office/forms/labels.h"
#include "office/forms/mail.h"
#include "office/forms/notes.h"
#include "office/forms/pagepacer.h"
#include "office/forms/parnote.h"

namespace office {

void RegisterOfficeForms() {
    shell::RegisterForms({
        {"AGENDA", "Agenda", [] { return new AGENDA; }},
        {"ETIC", "Etichette", [] { return new ETIC; }},
        {"NOTES", "", [] { return new NOTES; }},
        {"NOTES2", "", [] { return new NOTES2; }},
        {"PARNOTE1", "Parametri Notebook", [] { return new PARNOTE1; }},
        {"PARNOTE2", "Parametri Notecards", [] { return new PARNOTE2; }},
        {"POSTA1", "Invio Email", [] { return new POSTA1; }},
        {"RUBRICA", "Rubrica", [] { return new RUBRICA; }},
        {"SCANN", "Acquisizione immagine", [] { return new SCANN; }},
        {"SCANN1", "Immagine", [] { return new SCANN1; }},
    });
    InstallDocumentImageWindow();
}

void WritePendingPages() { PagePacer::FinishAll(); }

void WriteKeptPagesAtStart(const std::string &dataPath) {
    const KeptPagesWritten outcome = WriteKeptPages(dataPath);
    if (!outcome.written.empty()) {
        std::string text = "Alla chiusura del programma alcune pagine non erano state registrate: sono state "
                           "registrate ora";
        for (const std::string &name : outcome.written) text += "\r" + name;
        core::ShowMessage(text, core::kStyleInformation, "Attenzione");
    }
    if (outcome.left > 0)
        core::ShowMessage("Alcune pagine rimaste da registrare alla chiusura del programma non possono essere "
                          "registrate ora: saranno registrate al prossimo avvio",
                          core::kStyleExclamation, "Attenzione");
}

}  // namespace office
