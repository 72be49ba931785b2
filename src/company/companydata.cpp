#include "company/companydata.h"

#include "company/company.h"
#include "company/creationnote.h"
#include "company/registry.h"
#include "core/archives.h"
#include "core/message.h"
#include "core/status.h"
#include "core/posting.h"
#include "core/text.h"
#include "core/writeback.h"
#include "platform/beep.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace company {

namespace {

constexpr int kFirstAcceptedYear = 1990;
constexpr int kLastAcceptedYear = 2030;

// Positions of the reads of the company's record under the registry's lock before a change of its data
// and of its password, and of its rewrite.
constexpr int kCompanyRecordRead = 446;
constexpr int kPasswordRecordRead = 1163;
constexpr int kCompanyRecordWrite = 445;

// A name of blanks only would be a company that no list can show.
bool NameGiven(const std::string &name) {
    if (!core::TrimBlanks(name).empty()) return true;
    platform::Beep();
    core::ShowMessage("La ragione sociale non è stata inserita", core::kStyleExclamation, "Errore");
    return false;
}

void Refuse(const std::string &text, const std::string &title) {
    platform::Beep();
    core::ShowMessage(text, core::kStyleExclamation, title);
}

// Writes back into the current company's record, under a posting that declares the registry, what
// `edited` changed against `loaded`, over the record as it stands then: what another workstation stored
// meanwhile in the other fields (the password, the slot's fields, the data) stays. `finish` sets what the
// save stores whatever was changed (seeing the record as it stood before the laying too), or refuses it
// under the lock (telling why) by answering false. Only the record stored becomes CompanyRec.
enum class Rewritten { Saved, Refused, Failed };
Rewritten RewriteCurrentCompany(const core::CompanyRecord &loaded, const core::CompanyRecord &edited, int readPosition,
                                std::optional<core::ReadMark> readAt, const char *savedWords,
                                const std::function<bool(core::CompanyRecord &, const core::CompanyRecord &)> &finish,
                                std::optional<core::TakeUp<core::CompanyRecord>> *takeUp = nullptr) {
    auto &s = core::State();
    core::Posting posting(core::kWaitLeftText, {"dataz"});
    core::CompanyRecord &written = s.CompanyRecW;
    bool refused = false;
    const bool stored = core::RewriteChanges(s.hCompanies, s.CompanyCode, {"I dati aziendali", core::RecordWords::Plural},
                                             loaded, edited, written, "dataz", readPosition, kCompanyRecordWrite,
                                             [&](core::CompanyRecord &record, const core::CompanyRecord &standing) {
                                                 refused = !finish(record, standing);
                                                 return !refused;
                                             },
                                             readAt, takeUp);
    if (refused || !stored || !posting.Commit("dataz", kCompanyRecordWrite, core::SavedWork(savedWords))) {
        posting.Abandon();
        return refused ? Rewritten::Refused : Rewritten::Failed;
    }
    s.CompanyRec = written;
    return Rewritten::Saved;
}

}  // namespace

std::string PasswordChangedMeanwhileText(core::MeanwhileBy by) {
    return core::DoneMeanwhileText({"La password dell'azienda", core::RecordWords::Feminine}, "cambiat", {}, by) +
           ": la password non è stata modificata";
}

void ReadCurrentCompany() {
    auto &s = core::State();
    core::ArchiveGet(s.hCompanies, 0, isam::kReadKey, s.CompanyCode, s.CompanyRec);
    core::CheckArchiveStatus(core::kOpRead, "dataz", kCompanyRecordRead);
}

DataChange ChangeCompanyData(const core::CompanyRecord &loaded, const std::string &name, const std::string &address,
                             const std::string &city, const std::string &vatNumber,
                             std::optional<core::ReadMark> readAt,
                             std::optional<core::TakeUp<core::CompanyRecord>> *takeUp) {
    auto &s = core::State();
    if (!NameGiven(name)) return DataChange::NameMissing;
    // A new name is checked and written under the registry's lock of the names, which every road that
    // lists a company's name takes before the registry's write lock: no company listed meanwhile at another
    // workstation gets the same name.
    std::optional<NamesHold> names;
    if (name != loaded.Name) {
        names.emplace(s.hCompanies);
        if (!names->Held()) return DataChange::Refused;
    }
    core::CompanyRecord edited = loaded;
    edited.Name = name;
    edited.Address = address;
    edited.City = city;
    edited.VatNumber = vatNumber;
    // The name is checked again under the registry's lock, where another company may have taken it.
    return RewriteCurrentCompany(loaded, edited, kCompanyRecordRead, readAt, "I dati aziendali sono stati modificati",
                                 [&](core::CompanyRecord &, const core::CompanyRecord &) {
                                     if (name == loaded.Name || !NameHeldByAnother(name, s.CompanyCode)) return true;
                                     Refuse("Ragione sociale già registrata", "Errore");
                                     return false;
                                 }, takeUp) == Rewritten::Saved
               ? DataChange::Saved
               : DataChange::Refused;
}

bool IsAcceptedFirstYear(int year) { return year >= kFirstAcceptedYear && year <= kLastAcceptedYear; }

DataChange CreateCompany(const core::CompanyRecord &data, const std::string &firstYear) {
    auto &s = core::State();
    if (!NameGiven(data.Name)) return DataChange::NameMissing;
    if (NameHeldByAnother(data.Name, "")) {
        Refuse("Archivi già creati", "Errore");
        return DataChange::Refused;
    }
    // What a creation cut short left goes first: it is no company's books.
    SettleCreationsCutShort(s.DataPath);
    // Books of the year that no company of the registry lists (a company year's backup restored into this
    // folder, for one) are offered to the new company as they stand, one code after the other.
    std::string takenUp;
    std::vector<std::string> asked;
    for (const std::string &code : UnlistedBooks(firstYear)) {
        asked.push_back(code);
        // Books whose company a restore of the company list left out are named as hers.
        const std::string former = FormerCompany(code);
        const std::string whose = former.empty()
                                      ? "di un'azienda che non è nell'elenco aziende (per esempio ripristinati da un "
                                        "backup)"
                                      : "dell'azienda \"" + former + "\", che non è più nell'elenco aziende dopo il "
                                        "ripristino di un elenco aziende che non la conteneva";
        if (core::ShowMessage("Con il codice azienda " + code + " esistono già gli archivi dell'anno " + firstYear +
                                  " " + whose + ". Inserire \"" + data.Name +
                                  "\" nell'elenco aziende con questi archivi, lasciandoli come sono?\nRispondendo "
                                  "No la nuova azienda riceve archivi nuovi con un altro codice.",
                              core::kStyleYesNoQuestion, "Attenzione") == core::kResultYes) {
            takenUp = code;
            break;
        }
    }
    // The archives are made while the slot is held, and the company is listed only once every one of them
    // stands; a creation cut short is settled by the next start (CreationNote).
    std::vector<std::string> standing;
    std::optional<CreationNote> note;
    bool whole = true;
    const TakenSlot slot = TakeSlot(data, takenUp, [&](const std::string &code) {
        const std::vector<std::string> archives = FirstYearArchives(code, firstYear);
        note.emplace(code, archives);
        if (!note->Written()) return whole = false;
        core::CloseCompanyYearArchives(655, 656, 657);

        standing = CreateCompanyYearArchives(code, firstYear, &whole);

        core::ArchiveOpen(core::ArchivePath("pc"), s.hChartOfAccounts);
        core::CheckArchiveStatus(core::kOpOpen, "pc", 770);
        core::ArchiveOpen(core::ArchivePath("pr"), s.hProgressivi);
        core::CheckArchiveStatus(core::kOpOpen, "pr", 771);
        core::ArchiveOpen(core::ArchivePath("ct"), s.hCt);
        core::CheckArchiveStatus(core::kOpOpen, "ct", 772);
        // An archive that could not be made, or a record of it that could not be written (reported), leaves
        // the company unlisted: a company is listed only with every record of its year.
        return whole && note->Written() && std::all_of(archives.begin(), archives.end(), [&](const std::string &base) {
                   return isam::VmxExists(s.DataPath + base);
               });
    });
    if (slot.code.empty()) {
        Refuse("Non si possono aprire più aziende", core::kProgramTitle);
        return DataChange::Refused;
    }
    // A slot not written (reported, or its wait left) holds no company: what was made for it goes. So
    // does it when another workstation listed a company of that name meanwhile.
    if (!slot.written) {
        const std::string undone = note ? note->UndoTold() : std::string();
        if (slot.nameTaken) Refuse("Archivi già creati", "Errore");
        else if (note && !note->Written())
            core::ShowMessage(std::string("La nuova azienda non è stata inserita: ") + CreationNote::kNotWrittenTold,
                              core::kStyleExclamation, "Attenzione");
        else if (!whole)
            core::ShowMessage("La nuova azienda non è stata inserita: non è stato possibile scrivere tutti i dati dei "
                              "suoi archivi, " + undone,
                              core::kStyleExclamation, "Attenzione");
        else if (slot.writeFailed)
            core::ShowMessage("La nuova azienda non è stata inserita: non è stato possibile scriverla nell'elenco "
                              "aziende, " + undone,
                              core::kStyleExclamation, "Attenzione");
        return DataChange::Refused;
    }
    const std::string &code = slot.code;
    // The code is a listed company's again: no former company is named under it any more.
    NoteFormerCompany(code, {});
    // Told once: the books taken up were named by the question; else what stood or was passed over.
    if (takenUp.empty()) {
        TellStandingArchives(firstYear, code, standing, kFirstYearArchives);
        if (standing.empty() && std::find(asked.begin(), asked.end(), slot.passedOver) == asked.end())
            TellPassedOver(slot.passedOver, code);
    }
    return DataChange::Saved;
}

PasswordTry TryCompanyPassword(const std::string &typed) {
    auto &s = core::State();
    if (PasswordMatches(typed, s.CompanyRec.Password)) {
        s.PasswordAccepted = true;
        return PasswordTry::Accepted;
    }
    platform::Beep();
    ++s.AttemptCounter;
    return s.AttemptCounter > 5 ? PasswordTry::TooMany : PasswordTry::Wrong;
}

CurrentPassword CheckCurrentPassword(const std::string &typed) {
    auto &s = core::State();
    // Judged against the password as it stands: another workstation may have set or changed it since
    // this one chose the company. The current company takes it, so that its change is judged from it.
    core::CompanyRecord standing;
    if (core::ArchiveGet(s.hCompanies, 0, isam::kReadKey, s.CompanyCode, standing) == 0)
        s.CompanyRec.Password = standing.Password;
    else
        core::CheckArchiveStatus(core::kOpRead, "dataz", kPasswordRecordRead);
    const std::string &stored = s.CompanyRec.Password;
    if (!stored.empty() && typed.empty()) return CurrentPassword::NotTyped;
    if (stored.empty() ? typed.empty() : PasswordMatches(typed, stored)) return CurrentPassword::Opens;
    platform::Beep();
    return CurrentPassword::Wrong;
}

PasswordChange ChangeCompanyPassword(const std::string &password, const std::string &confirmation) {
    if (confirmation != password) {
        Refuse("La nuova password e la conferma password non sono uguali", "");
        return PasswordChange::Refused;
    }
    const std::optional<std::string> stored = ScramblePassword(password);
    if (!stored) {  // the window's fields refuse such characters as they are typed
        platform::Beep();
        return PasswordChange::Refused;
    }
    // Only the password is written, into the record as it stands: the company data another workstation
    // changed meanwhile stay. A password changed meanwhile at another workstation is not the one the user
    // typed as the current one: the change is refused.
    const core::CompanyRecord loaded = core::State().CompanyRec;
    switch (RewriteCurrentCompany(loaded, loaded, kPasswordRecordRead, std::nullopt,
                                  "La password dell'azienda è stata modificata",
                                  [&](core::CompanyRecord &record, const core::CompanyRecord &standing) {
                                      if (record.Password != loaded.Password) {
                                          Refuse(PasswordChangedMeanwhileText(core::ChangedMeanwhileBy(
                                                     core::State().hCompanies, core::State().CompanyCode, standing,
                                                     {core::ElementOf(&core::CompanyRecord::Password)}, std::nullopt)),
                                                 "Attenzione");
                                          return false;
                                      }
                                      record.Password = *stored;
                                      return true;
                                  })) {
    case Rewritten::Saved: return PasswordChange::Saved;
    case Rewritten::Refused: return PasswordChange::Refused;
    case Rewritten::Failed: break;
    }
    return PasswordChange::Failed;
}

}  // namespace company
