// What the communication file and the work files read of the communication screen, and what a load of the
// work files gives back to it: the fields of tab 1, its options and check box, the chosen lines of its
// lists and those of the sixteen VAT-code lists of tab 2. Each member carries the name of its control,
// so the screen reads its controls into this struct and writes them back from it.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace vatcomm {

// The entries of the screen's fixed lists, in their order; a chosen line is a position in them.
inline constexpr std::array<const char *, 2> kSexEntries = {"M", "F"};  // Combo500, Combo602
inline constexpr std::array<const char *, 2> kCommitmentEntries = {
    "Comunicazione predisposta dal contribuente", "Comunicazione predisposta da chi effettua l'invio"};  // combo2
inline constexpr std::array<const char *, 13> kRoleEntries = {
    " ",
    "01 Rappresentante legale, negoziale o di fatto, socio amministratore",
    "02 Rappresentante di minore, inabilitato o interdetto, ovvero curatore dell’eredità giacente",
    "03 Curatore fallimentare",
    "04 Commissario liquidatore (liquidazione coatta amministrativa ovvero amministrazione straordinaria)",
    "05 Commissario giudiziale",
    "06 Rappresentante fiscale di soggetto non residente",
    "07 Erede",
    "08 Liquidatore (liquidazione volontaria",
    "09 Soggetto tenuto a presentare la dichiarazione ai fini IVA per conto del soggetto estinto a seguito di "
    "operazioni straordinarie o altre trasformazioni sostanziali soggettive (cessionario d’azienda, società "
    "beneficiaria, incorporante, conferitaria, ecc.)",
    "10 Rappresentante fiscale di soggetto non residente con le limitazioni di cui all’art. 44, comma 3, del "
    "D.L. n. 331/1993",
    "11 Soggetto esercente l’attività tutoria del minore o interdetto in relazione alla funzione istituzionale "
    "rivestita",
    "12 Liquidatore (liquidazione volontaria di ditta individuale - periodo ante messa in liquidazione)",
};  // Combo601

// No line chosen in a list.
inline constexpr int kNoLine = -1;

// The empty mask of a date field.
inline constexpr const char *kEmptyDateMask = "__/__/____";

// Texts are UTF-8, as the controls hold them; a chosen line is its position counted from 0, kNoLine for none.
struct ScreenData {
    // Taxpayer: one group of two options.
    bool Option1 = true;   // "Persona giuridica"
    bool Option2 = false;  // "Persona fisica"
    std::string text1;     // tax code ("Codice fiscale:")
    std::string text2;     // VAT number ("Partita IVA:")
    std::string text3;     // company name ("Ragione sociale:")
    std::string text1xx;   // activity code ("Codice attività ATECO:")
    std::string Text9a;    // telephone ("Telefono:")
    std::string Text9b;    // e-mail ("Email:")
    // Taxpayer as a natural person.
    std::string text500;                   // surname ("Cognome:")
    std::string text501;                   // first name ("Nome:")
    std::string text502 = kEmptyDateMask;  // date of birth ("Data di nascita:"), as shown
    std::string text503;                   // municipality of birth ("Comune di nascita:")
    std::string text504;                   // province of birth ("Prov. di nascita:")
    int Combo500 = 0;                      // sex ("Sesso:"), in kSexEntries; "M" when the screen opens
    std::string text10;                    // the accounting year, "yyyy"

    // Kind of communication: one group of two options.
    bool Option10 = true;   // "Comunicazione ordinaria"
    bool Option11 = false;  // "Comunicazione sostitutiva"
    std::string Text650;    // protocol of the communication replaced ("Protocollo comunicazione:")
    std::string Text651;    // its document protocol ("Protocollo documento:")

    // Intermediary.
    std::string text7;     // its tax code ("Codice fiscale dell'intermediario che presenta la dichiarazione:")
    std::string Text8;     // C.A.F. registration number ("Numero di iscrizione all'albo del C.A.F.:")
    int combo2 = kNoLine;  // commitment ("Impegno a trasmettere in via telematica la comunicazione:"),
                           // in kCommitmentEntries
    std::string text9;     // commitment date ("Data dell'impegno:"), as shown (blank until first focused)

    // Declarant other than the taxpayer.
    bool Check1 = false;                   // "Deve essere selezionato e compilato soltanto nel caso in cui il
                                           // dichiarante sia un soggetto diverso dal contribuente"
    std::string Text601;                   // tax code ("Codice fiscale:")
    int Combo601 = kNoLine;                // role ("Codice carica:"), in kRoleEntries
    std::string Text602 = kEmptyDateMask;  // start of the procedure ("Data inizio procedura:")
    std::string Text603 = kEmptyDateMask;  // end of the procedure ("Data fine procedura:")
    std::string Text604;                   // company name ("Denominazione:")
    std::string Text605;                   // surname ("Cognome:")
    std::string Text606;                   // first name ("Nome:")
    std::string Text607 = kEmptyDateMask;  // date of birth ("Data nascita:")
    std::string Text608;                   // municipality of birth ("Comune nasc.:")
    std::string Text609;                   // province of birth ("Prov. di nascita:")
    int Combo602 = 0;                      // sex ("Sesso:"), in kSexEntries

    // VAT parameters (tab "2) Parametri Iva"): chosen lines of the sixteen VAT-code lists, all of which hold
    // vatCodeEntries.
    std::array<int, 12> Combo1A = {kNoLine, kNoLine, kNoLine, kNoLine, kNoLine, kNoLine,
                                   kNoLine, kNoLine, kNoLine, kNoLine, kNoLine, kNoLine};  // codes to exclude
    int ComboX1 = kNoLine;                    // first code of "IVA non esposta"
    int ComboX2 = kNoLine;                    // second code of "IVA non esposta"
    int ComboY1 = kNoLine;                    // first reverse-charge code
    int ComboY2 = kNoLine;                    // second reverse-charge code
    std::vector<std::string> vatCodeEntries;  // the entries of the sixteen lists, as filled at the screen's load

    bool operator==(const ScreenData &) const = default;
};

}  // namespace vatcomm
