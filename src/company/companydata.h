// The company data of the registry as the company windows change it: the name, address, city and VAT
// number of the current company (REGDATI), a new company (APRIAZ), the company password asked at the
// company choice (PASS) and its change (PASSW). Every refusal beeps and says why, as the windows did.
#pragma once

#include "core/records.h"
#include "core/writeback.h"

#include <optional>
#include <string>

namespace company {

// The outcome of a change of the company data.
enum class DataChange {
    Saved,        // stored
    NameMissing,  // refused: the name is blank ("La ragione sociale non è stata inserita")
    Refused,      // refused for another reason, or the write failed (reported)
};

// Reads the current company's record afresh into CompanyRec (check 446).
void ReadCurrentCompany();

// The current company's name, address, city and VAT number, the name as typed with its blanks, as the
// window changed them from `loaded` (the record it read when it opened). Only what changed is written,
// into the record as it stands, under the registry's lock (read 446, write 445): the password and the
// slot's fields stay as another workstation left them. Refused when the name belongs to another company
// at that moment ("Ragione sociale già registrata": the name index compares without regard to case and
// trailing blanks). Only what was stored becomes CompanyRec. A refusal for a change made meanwhile names
// who made it since the window read `loaded` at `readAt` (core::LandingMark); `*takeUp` (when given) gets
// what the window takes up then.
DataChange ChangeCompanyData(const core::CompanyRecord &loaded, const std::string &name, const std::string &address,
                             const std::string &city, const std::string &vatNumber,
                             std::optional<core::ReadMark> readAt = std::nullopt,
                             std::optional<core::TakeUp<core::CompanyRecord>> *takeUp = nullptr);

// The first accounting year a new company may have: 1990 to 2030.
bool IsAcceptedFirstYear(int year);

// A new company with the name, address, city and VAT number of `data`, its first accounting year
// `firstYear`. Refused when the registry holds the name ("Archivi già creati") or has no free slot ("Non
// si possono aprire più aziende"). Else it takes a slot and receives the archives of its first year;
// the current company year's pc, pr and ct are closed meanwhile and opened again.
DataChange CreateCompany(const core::CompanyRecord &data, const std::string &firstYear);

// PASS: one password typed for the current company (CompanyRec).
enum class PasswordTry {
    Accepted,  // the right one: PasswordAccepted is set
    Wrong,     // a wrong one: counted in AttemptCounter
    TooMany,   // the sixth wrong one: the program must end
};
PasswordTry TryCompanyPassword(const std::string &typed);

// PASSW: what the current password typed does, judged against the password as it stands in the registry
// (read afresh into CompanyRec: another workstation may have set it since the company was chosen). Without a stored password only an empty field opens the
// change; with one, the right password opens it and an empty field neither opens nor is refused. A wrong
// one beeps.
enum class CurrentPassword { Opens, Wrong, NotTyped };
CurrentPassword CheckCurrentPassword(const std::string &typed);

// PASSW: the new password, stored scrambled (blanks only: no password). Refused when the confirmation
// differs ("La nuova password e la conferma password non sono uguali") or a character has no stored
// form. The password goes into the company's record read under the registry's lock (1163), so the other
// fields keep what is stored; refused when the stored password is no longer the one the current company
// was opened with (changed meanwhile: PasswordChangedMeanwhileText). Failed when
// that read or the write failed (reported). The current company takes the new password only once it is
// stored.
enum class PasswordChange { Saved, Refused, Failed };
PasswordChange ChangeCompanyPassword(const std::string &password, const std::string &confirmation);
// "La password dell'azienda è stata cambiata nel frattempo da un'altra postazione: la password non è
// stata modificata", the words naming `by`.
std::string PasswordChangedMeanwhileText(core::MeanwhileBy by = core::MeanwhileBy::AnotherDesk);

}  // namespace company
