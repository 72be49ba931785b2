#include "company/companydata.h"

#include "company/company.h"
#include "company/creationnote.h"
#include "company/registry.h"
#include "core/archives.h"
#include "core/message.h"
#include "core/status.h"
#include "core/text.h"
#include "platform/beep.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace company {

namespace {

constexpr int kFirstAcceptedYear = 1990;
constexpr int kLastAcceptedYear = 2030;

// Position of the read of the company's record just before a new password is written into it.
constexpr int kPasswordRecordRead = 1163;

// A name of blanks only would be a company that no list can show.
bool NameGiven(const std::string &name) {
    if (!core::TrimBlanks(name).empty()) return true;
    platform::Beep();
    core::ShowMessage("La ragione sociale non è stata inserita", core::kStyleExclamation, "Errore");
    return false;
}

// Whether the registry holds the name under a code other than `ownCode` ("" for a new company). The name
// index compares without regard to case and trailing blanks.
bool NameHeldByAnother(const std::string &name, const std::string &ownCode) {
    auto &s = core::State();
    core::CompanyRecord other;
    return core::ArchiveGet(s.hCompanies, 1, isam::kReadKey, name, other) == 0 && s.PrimaryKeyOut != ownCode;
}

void Refuse(const std::string &text, const std::string &title) {
    platform::Beep();
    core::ShowMessage(text, core::kStyleExclamation, title);
}

// Rewrites the current company's record with `record` and flushes it (check 445); only a record stored
// becomes CompanyRec.
bool RewriteCurrentCompany(const core::CompanyRecord &record) {
    auto &s = core::State();
    s.CompanyRecW = record;
    core::ArchivePutAtOnce(s.hCompanies, s.CompanyCode, s.CompanyRecW, isam::kPutRewrite);
    core::CheckArchiveStatus(core::kOpWrite, "dataz", 445);
    if (s.ArchiveStatus != 0) return false;
    s.CompanyRec = s.CompanyRecW;
    return true;
}

}  // namespace

void ReadCurrentCompany() {
    auto &s = core::State();
    core::ArchiveGet(s.hCompanies, 0, isam::kReadKey, s.CompanyCode, s.CompanyRec);
    core::CheckArchiveStatus(core::kOpRead, "dataz", 446);
}

DataChange ChangeCompanyData(const std::string &name, const std::string &address, const std::string &city,
                             const std::string &vatNumber) {
    auto &s = core::State();
    if (!NameGiven(name)) return DataChange::NameMissing;
    if (NameHeldByAnother(name, s.CompanyCode)) {
        Refuse("Ragione sociale già registrata", "Errore");
        return DataChange::Refused;
    }
    core::CompanyRecord record = s.CompanyRec;
    record.Name = name;
    record.Address = address;
    record.City = city;
    record.VatNumber = vatNumber;
    return RewriteCurrentCompany(record) ? DataChange::Saved : DataChange::Refused;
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
        if (core::ShowMessage("Con il codice azienda " + code + " esistono già gli archivi dell'anno " + firstYear +
                                  " di un'azienda che non è nell'elenco aziende (per esempio ripristinati da un "
                                  "backup). Inserire \"" + data.Name +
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
    const TakenSlot slot = TakeSlot(data, takenUp, [&](const std::string &code) {
        const std::vector<std::string> archives = FirstYearArchives(code, firstYear);
        note.emplace(code, archives);
        if (!note->Written()) return false;
        core::CloseCompanyYearArchives(655, 656, 657);

        standing = CreateCompanyYearArchives(code, firstYear, [&] { note->Record(); });

        core::ArchiveOpen(core::ArchivePath("pc"), s.hChartOfAccounts);
        core::CheckArchiveStatus(core::kOpOpen, "pc", 770);
        core::ArchiveOpen(core::ArchivePath("pr"), s.hProgressivi);
        core::CheckArchiveStatus(core::kOpOpen, "pr", 771);
        core::ArchiveOpen(core::ArchivePath("ct"), s.hCt);
        core::CheckArchiveStatus(core::kOpOpen, "ct", 772);
        // An archive that could not be made, or noted as made (reported), leaves the company unlisted.
        return note->Written() && std::all_of(archives.begin(), archives.end(), [&](const std::string &base) {
                   return isam::VmxExists(s.DataPath + base);
               });
    });
    if (slot.code.empty()) {
        Refuse("Non si possono aprire più aziende", core::kProgramTitle);
        return DataChange::Refused;
    }
    // A slot not written (reported, or its wait left) holds no company: what was made for it goes.
    if (!slot.written) {
        if (note) note->Undo();
        return DataChange::Refused;
    }
    const std::string &code = slot.code;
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
    const std::string &stored = core::State().CompanyRec.Password;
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
    // The record as stored now, so that the company data another workstation changed meanwhile stay.
    auto &s = core::State();
    core::CompanyRecord record;
    core::ArchiveGet(s.hCompanies, 0, isam::kReadKey, s.CompanyCode, record);
    core::CheckArchiveStatus(core::kOpRead, "dataz", kPasswordRecordRead);
    if (s.ArchiveStatus != 0) return PasswordChange::Failed;
    record.Password = *stored;
    return RewriteCurrentCompany(record) ? PasswordChange::Saved : PasswordChange::Failed;
}

}  // namespace company
