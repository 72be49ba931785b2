/*
 * Connects the office tools to the shell and looks after pages not yet stored when the program
 * ends or starts. Registration gives the shell a name, a title and a factory for each window, so
 * none is built until its factory runs. At the end the pending pages of the open windows are
 * written; at the start those kept from an earlier run are tried again and the user is told the
 * outcome.
 */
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
#include "shell/waitwindow.h"

namespace office {

// The names are also lookup keys: the parameter dialogs find the open notes windows as "NOTES" and
// "NOTES2", so a name changed here must change there too.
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

// Every pacer is tried even after one fails, and is asked to tell its failure itself, so the
// result is not used here.
void WritePendingPages() { PagePacer::FinishAll(); }

namespace {

// The pages of a message, a line each.
std::string WithPages(std::string text, const std::vector<std::string> &pages) {
    // The break goes before each name, so the first page also starts on a line of its own below
    // the text.
    for (const std::string &name : pages) text += "\r" + name;
    return text;
}

}  // namespace

void WriteKeptPagesAtStart(const std::string &dataPath) {
    // Declared outside the block so that it outlives the bounded wait, which ends before any
    // message is shown.
    KeptPagesWritten outcome;
    {
        // Another workstation may hold an archive: the wait is shown, and bounded, since the user did not
        // ask for it; a page whose wait ends stays kept.
        const shell::ArchiveWaitsBounded bounded(kKeptPagesWaitMs);
        outcome = WriteKeptPages(dataPath);
    }
    // The three lists are independent: one start can show up to three messages, or none when all
    // are empty.
    if (!outcome.written.empty())
        core::ShowMessage(WithPages("Alla chiusura del programma alcune pagine non erano state registrate: sono state "
                                    "registrate ora",
                                    outcome.written),
                          core::kStyleInformation, "Attenzione");
    if (!outcome.added.empty())
        core::ShowMessage(WithPages("Alla chiusura del programma alcune pagine non erano state registrate, e sono "
                                    "state cambiate in seguito: il testo di allora è stato aggiunto in fondo alla "
                                    "pagina, sotto la riga \"Testo non registrato alla chiusura del programma\"",
                                    outcome.added),
                          core::kStyleInformation, "Attenzione");
    if (!outcome.left.empty())
        core::ShowMessage(WithPages("Alcune pagine rimaste da registrare alla chiusura del programma non possono essere "
                                    "registrate ora: saranno registrate al prossimo avvio",
                                    outcome.left),
                          core::kStyleExclamation, "Attenzione");
}

}  // namespace office
