#include "maintenance/operations.h"

#include "maintenance/carriedlinks.h"

#include "company/creationnote.h"
#include "company/registry.h"
#include "core/archives.h"
#include "core/dates.h"
#include "core/message.h"
#include "core/posting.h"
#include "core/restorenote.h"
#include "core/session.h"
#include "core/state.h"
#include "core/status.h"
#include "core/text.h"
#include "core/works.h"
#include "core/writeback.h"
#include "isam/vmx.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <tuple>
#include <utility>

namespace maintenance {

namespace {

struct KeptOpen {
    std::int32_t core::ProgramState::*handle;
    const char *archive;
    bool ofYear;
};
// In the order they are opened again; they are closed with the first two swapped.
const KeptOpen kKeptOpen[] = {{&core::ProgramState::hVatCodes, "civa", false},
                              {&core::ProgramState::hCompanies, "dataz", false},
                              {&core::ProgramState::hCt, "ct", true},
                              {&core::ProgramState::hChartOfAccounts, "pc", true},
                              {&core::ProgramState::hProgressivi, "pr", true}};
const int kCloseOrder[] = {1, 0, 2, 3, 4};

const char *const kCompanyList = "dataz";

const KeptOpenPositions kBackupPositions{{85, 86, 87, 88, 89}, {112, 113, 1304, 1305, 1302}};

// "anno 2025", "anni 2024 e 2025".
std::string YearList(const std::set<std::string> &years) {
    return (years.size() == 1 ? "anno " : "anni ") + core::ListText(std::vector<std::string>(years.begin(), years.end()));
}

// Why books restored are listed by no company: a company year's backup carries no company list; a
// whole-folder backup's was left as it was, or listed no company of theirs either.
std::string WhyUnlisted(const std::string &zipPath, const std::vector<std::string> &restored) {
    if (std::find(restored.begin(), restored.end(), kCompanyList) != restored.end())
        return "dell'elenco aziende ripristinato: non erano nell'elenco aziende neanche quando è stato fatto il backup";
    if (SurveyBackup(zipPath, true).installation.count(kCompanyList))
        return "dell'elenco aziende di questa cartella: l'elenco aziende del backup non è stato ripristinato";
    return "dell'elenco aziende di questa cartella: il backup di un'azienda e di un anno non contiene l'elenco aziende";
}

// Tells once of the books restored from `zipPath` under codes that no company of this folder's registry
// holds, and how the company takes them up as they stand: the years whose year record ct was restored (a
// company's own archives alone are no books).
void TellUnlisted(const std::string &zipPath, const std::vector<std::string> &archives) {
    std::map<std::string, std::set<std::string>> unlisted;
    for (const std::string &base : archives) {
        std::string code, year;
        const core::ArchiveDef *def = core::ArchiveStandingFor(base);
        if (!def || def->name != "ct" || !core::CompanyOfArchive(base, code, year) || !company::SlotFree(code)) continue;
        unlisted[code].insert(year);
    }
    if (unlisted.empty()) return;
    std::string codes;
    for (const auto &[code, years] : unlisted) {
        codes += (codes.empty() ? "" : ", ") + code;
        codes += " (" + YearList(years) + ")";
    }
    core::ShowMessage("Gli archivi ripristinati con codice azienda " + codes + " non appartengono a nessuna azienda " +
                          WhyUnlisted(zipPath, archives) +
                          ".\nPer riprenderli così come sono "
                          "scegliere \"Nuova azienda\", inserire la ragione sociale dell'azienda e l'anno contabile "
                          "indicato, e rispondere Sì alla domanda sugli archivi già esistenti.\nSe l'azienda è già "
                          "nell'elenco aziende, \"Nuova azienda\" non la inserisce di nuovo: ripristinare allora il "
                          "backup un'altra volta, rispondere No alla conferma e Sì alla domanda sul ripristino con un "
                          "altro codice azienda, e scegliere l'azienda, che è proposta quando i suoi archivi dell'anno "
                          "non contengono registrazioni (altrimenti cancellare prima quell'anno con \"Cancellazione "
                          "archivi\").",
                      core::kStyleInformation, "Attenzione");
}

// "il codice azienda AD", "i codici azienda AD e AE".
std::string CodesText(const std::set<std::string> &codes) {
    return (codes.size() == 1 ? "il codice azienda " : "i codici azienda ") +
           core::ListText(std::vector<std::string>(codes.begin(), codes.end()));
}

// Tells which codes a whole-folder backup left out, whose archives a work of a company's archives under
// way or cut short made: no company of the list has them.
void TellLeftOut(const FolderLeftOut &leftOut) {
    if (!leftOut.underWay.empty())
        core::ShowMessage("Il backup non contiene gli archivi con " + CodesText(leftOut.underWay) +
                              ": un'altra postazione li sta creando (nuova azienda o duplicazione), e l'azienda non "
                              "è ancora nell'elenco aziende. Ripetere il backup quando la creazione sarà terminata.",
                          core::kStyleInformation, "Attenzione");
    if (!leftOut.cutShort.empty())
        core::ShowMessage("Il backup non contiene gli archivi rimasti con " + CodesText(leftOut.cutShort) +
                              " da una creazione interrotta (nuova azienda o duplicazione): non sono archivi di "
                              "un'azienda dell'elenco aziende.",
                          core::kStyleInformation, "Attenzione");
}

}  // namespace

void CloseKeptOpen(const KeptOpenPositions &positions, bool parameters) {
    auto &s = core::State();
    for (int i = 0; i < 5; ++i) {
        const auto &k = kKeptOpen[kCloseOrder[i]];
        if (s.*(k.handle) == 0) continue;
        core::ArchiveClose(s.*(k.handle));
        core::CheckArchiveStatus(core::kOpClose, k.archive, positions.close[i]);
        s.*(k.handle) = 0;
    }
    if (parameters && s.hParam != 0) {
        core::ArchiveClose(s.hParam);
        s.hParam = 0;
    }
}

void ReopenKeptOpen(const KeptOpenPositions &positions, bool parameters) {
    auto &s = core::State();
    for (int i = 0; i < 5; ++i) {
        const auto &k = kKeptOpen[i];
        const std::string path = k.ofYear ? core::ArchivePath(k.archive) : s.DataPath + k.archive;
        if (k.ofYear && s.CompanyCode.empty()) continue;   // no company year chosen yet
        core::ArchiveOpen(path, s.*(k.handle));
        core::CheckArchiveStatus(core::kOpOpen, k.archive, positions.open[i]);
    }
    if (parameters) {
        core::ArchiveOpen(s.DataPath + "param", s.hParam);
        core::CheckArchiveStatus(core::kOpOpen, "param", 109);
    }
}

void Log(const std::string &line) {
    core::State().LastArchiveErrorLine = line;
    core::AppendErrorLog();
}

bool RunBackup(const std::string &companyName, const std::string &year, const std::string &zipPath,
               bool wholeFolder, const Progress &progress) {
    auto &s = core::State();
    core::ArchiveGet(s.hCompanies, 1, isam::kReadKey, companyName, s.CompanyRec);
    const std::string code = s.ArchiveStatus == 0 ? s.PrimaryKeyOut : std::string();
    CloseKeptOpen(kBackupPositions, false);
    bool ok = false;
    FolderLeftOut leftOut;
    if (wholeFolder) ok = WriteFolderBackup(zipPath, s.DataPath, progress, leftOut);
    else if (!code.empty())
        ok = WriteBackup(zipPath, s.DataPath, CompanyYearBackupFiles(s.DataPath, year, code), true, progress);
    if (ok) {
        core::ShowMessage("Operazione effettuata", core::kStyleInformation, "");
        TellLeftOut(leftOut);
    } else {
        core::ShowMessage("Il backup non è stato effettuato", core::kStyleExclamation, "");
    }
    if (progress) progress(0);
    ReopenKeptOpen(kBackupPositions, false);
    if (ok) {
        Log("Effettuato backup " + companyName);
        if (wholeFolder || code.empty()) core::WriteOneLine(core::CompanyYearPath(s.AccountingYear, s.CompanyCode, "BK.DAT"), s.TodayDate);
        else core::WriteOneLine(core::CompanyYearPath(year, code, "BK.DAT"), s.TodayDate);
    }
    ReadCurrentCompany();
    return ok;
}

void ReadCurrentCompany() {
    auto &s = core::State();
    core::ArchiveGet(s.hCompanies, 0, isam::kReadKey, s.CompanyCode, s.CompanyRec);
}

namespace {

// The name of the company in the registry's slot `code`; "" for a free slot (or none).
std::string ListedName(const std::string &code) {
    core::CompanyRecord slot;
    if (core::ArchiveGet(core::State().hCompanies, 0, isam::kReadKey, code, slot) != 0) return {};
    return slot.Name;
}

// The company list: the record of each company of the registry by code, as it stands (read on a handle
// of its own, since a restore closes the shared one).
std::map<std::string, core::CompanyRecord> ListedCompanies() {
    std::map<std::string, core::CompanyRecord> listed;
    std::int32_t handle = 0;
    if (core::ArchiveOpen(core::State().DataPath + kCompanyList, handle) != 0) return listed;
    core::CompanyRecord slot;
    while (core::ArchiveGet(handle, 0, isam::kReadNext, "", slot) == 0)
        if (!slot.Name.empty()) listed[core::State().PrimaryKeyOut] = slot;
    core::ArchiveClose(handle);
    return listed;
}

// Whether the archive of the data folder whose base name is `stem` stands.
bool Stands(const std::string &stem) { return isam::VmxExists(core::State().DataPath + stem); }

// The company's own archives by what they hold, as a bookkeeper knows them.
std::string CompanyArchivesText(const std::set<std::string> &names) {
    std::vector<std::string> words;
    if (names.count("ba")) words.push_back("beni ammortizzabili");
    if (names.count("nx")) words.push_back("dati proposti nelle registrazioni");
    return core::ListText(words);
}

std::string YearsText(const std::set<std::string> &years) {
    return (years.size() == 1 ? "archivi dell'anno " : "archivi degli anni ") +
           core::ListText(std::vector<std::string>(years.begin(), years.end()));
}

// Whether the year `year` of the company `code` holds a registration: a record in an archive of the year
// that the registrations, their rows, the dues, the movements or the withholdings are written into. An
// archive that cannot be read is taken to hold one.
bool HoldsRegistrations(const std::string &code, const std::string &year) {
    for (const char *name : {"iv", "ia", "ic", "tt", "sd", "sf", "cx", "ra"}) {
        const std::string path = core::CompanyYearPath(year, code, name);
        if (!isam::VmxExists(path)) continue;
        std::int32_t handle = 0;
        if (isam::VmxOpen(path, 0, 0, handle) != 0) return true;
        std::string indexKey, primaryKey;
        isam::Record record;
        const int first = isam::VmxGet(handle, 0, isam::kReadNext, "", indexKey, primaryKey, record);
        isam::VmxClose(handle);
        if (first != isam::kNotFound) return true;
    }
    return false;
}

// Every code under which the restore of `survey` writes, its company under `asCode` when one is given,
// with what it replaces and adds there; in code order.
std::vector<TouchedCompany> CodesTouched(const BackupSurvey &survey, const std::string &asCode) {
    std::vector<TouchedCompany> touched;
    for (const auto &[code, company] : survey.companies) {
        TouchedCompany t;
        t.code = asCode.empty() ? code : asCode;
        t.name = ListedName(t.code);
        for (const std::string &stem : company.archives) {
            std::string ofCode, year;
            core::CompanyOfArchive(stem, ofCode, year);
            const bool stands = Stands(UnderCode(stem, t.code));
            if (year.empty()) (stands ? t.companyArchivesReplaced : t.companyArchivesAdded).insert(stem.substr(2));
            else if (stands) t.replacedYears.insert(year);
            else t.addedYears.insert(year);
        }
        // A year some of whose archives stand is replaced, not added.
        for (const std::string &year : t.replacedYears) t.addedYears.erase(year);
        touched.push_back(t);
    }
    return touched;
}

// The installation's archives by what they hold, as the program's windows name them, in this order: the
// word the confirmation lists and the words that tell it changed meanwhile ("L'agenda è stata modificata
// nel frattempo da un'altra postazione").
struct InstallationArchive {
    const char *name, *word, *subject;
    core::RecordWords::Agreement agreement;
};
const InstallationArchive kInstallationWords[] = {
    {"dataz", "elenco aziende", "L'elenco delle aziende", core::RecordWords::Masculine},
    {"param", "parametri di gestione", "I parametri di gestione", core::RecordWords::Plural},
    {"civa", "tabella Iva", "La tabella Iva", core::RecordWords::Feminine},
    {"cpag", "condizioni di pagamento", "Le condizioni di pagamento", core::RecordWords::FemininePlural},
    {"gg", "agenda", "L'agenda", core::RecordWords::Feminine},
    {"nn", "note", "Le note", core::RecordWords::FemininePlural},
    {"parnot", "parametri delle note", "I parametri delle note", core::RecordWords::Plural}};

std::string ChangedMeanwhileWords(const InstallationArchive &archive, core::MeanwhileBy by) {
    return core::DoneMeanwhileText({archive.subject, archive.agreement}, "modificat", {}, by);
}

// Who changed meanwhile what a restore named at `readAt` in the archives whose paths `which` accepts: a
// landing of this run since leaves the program unable to tell whether another workstation wrote there
// too, so the words name neither; else another workstation did it.
core::MeanwhileBy ByArchivesSince(const std::function<bool(const std::string &path)> &which, core::ReadMark readAt) {
    return core::LandedInto(which, readAt) ? core::MeanwhileBy::Either : core::MeanwhileBy::AnotherDesk;
}
core::MeanwhileBy ByArchiveSince(const std::string &stem, core::ReadMark readAt) {
    const std::string path = core::State().DataPath + stem;
    return ByArchivesSince([&path](const std::string &landed) { return landed == path; }, readAt);
}
core::MeanwhileBy ByCodeSince(const std::string &code, core::ReadMark readAt) {
    const std::string &dataPath = core::State().DataPath;
    return ByArchivesSince(
        [&](const std::string &landed) {
            std::string landedCode, year;
            return landed.starts_with(dataPath) &&
                   core::CompanyOfArchive(std::string_view(landed).substr(dataPath.size()), landedCode, year) &&
                   landedCode == code;
        },
        readAt);
}

// The installation's archive `name` ("civa"); nullptr for any other.
const InstallationArchive *InstallationArchiveNamed(const std::string &name) {
    for (const InstallationArchive &archive : kInstallationWords)
        if (name == archive.name) return &archive;
    return nullptr;
}

// What the restore does under one code: "archivi dell'anno 2025 sostituiti; beni ammortizzabili aggiunti".
std::string TouchedText(const TouchedCompany &t) {
    std::vector<std::string> parts;
    if (!t.replacedYears.empty()) parts.push_back(YearsText(t.replacedYears) + " sostituiti");
    if (!t.companyArchivesReplaced.empty()) parts.push_back(CompanyArchivesText(t.companyArchivesReplaced) + " sostituiti");
    if (!t.addedYears.empty()) parts.push_back(YearsText(t.addedYears) + " aggiunti");
    if (!t.companyArchivesAdded.empty()) parts.push_back(CompanyArchivesText(t.companyArchivesAdded) + " aggiunti");
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? "; " : "") + parts[i];
    return text;
}

}  // namespace

namespace {

// The base names of every archive the restore of `survey` (its company under `asCode` when one is given)
// puts back, as they stand in the folder: the companies' and the installation's, which must stand as
// named too (another workstation may list a company, save a parameter, a VAT code or a page meanwhile).
StandingMarks StandingPutBack(const BackupSurvey &survey, const std::string &asCode) {
    std::vector<std::string> stems;
    for (const auto &[code, company] : survey.companies)
        for (const std::string &stem : company.archives) stems.push_back(UnderCode(stem, asCode.empty() ? code : asCode));
    stems.insert(stems.end(), survey.installation.begin(), survey.installation.end());
    return NoteStanding(core::State().DataPath, stems);
}

}  // namespace

RestoreTouches RestoreTouched(const BackupSurvey &survey, const std::string &asCode) {
    RestoreTouches touched;
    if (survey.installation.count(kCompanyList)) {
        touched.companyList = ListedCompanies();
        // A company the backup's list does not name drops out of the list (a list that cannot be read is
        // refused by the restore).
        for (const auto &[code, company] : touched.companyList)
            if (survey.listRead && !survey.listed.count(code)) touched.dropped[code] = company.Name;
    }
    touched.standing = StandingPutBack(survey, asCode);
    std::vector<TouchedCompany> codes = CodesTouched(survey, asCode);
    ReadRestoreLinks(codes, touched.unreadLink);
    for (TouchedCompany &t : codes) {
        if (!t.name.empty()) touched.listed.push_back(std::move(t));
        else if (company::SlotFree(t.code) && (!t.replacedYears.empty() || !t.companyArchivesReplaced.empty()))
            touched.unlisted.push_back(std::move(t));
    }
    for (const InstallationArchive &archive : kInstallationWords)
        if (survey.installation.count(archive.name) && Stands(archive.name)) touched.installation.push_back(archive.name);
    return touched;
}

bool RestoreLinksRead(const RestoreTouches &touched) {
    if (touched.unreadLink.status == 0) return true;
    TellUnreadLink(touched.unreadLink);
    return false;
}

std::string RestoreQuestion(const RestoreTouches &touched) {
    std::string text = "Gli archivi saranno sostituiti con quelli di backup.";
    const auto &listed = touched.listed;
    if (!listed.empty()) {
        text += listed.size() == 1 ? "\nIl backup contiene archivi con il codice di questa azienda dell'elenco aziende:"
                                   : "\nIl backup contiene archivi con il codice di queste aziende dell'elenco aziende:";
        for (const TouchedCompany &t : listed)
            text += "\n- " + t.name + " (codice " + t.code + "): " + TouchedText(t) + RestoreCarriedText(t);
    }
    const auto &unlisted = touched.unlisted;
    if (!unlisted.empty()) {
        text += unlisted.size() == 1 ? "\nIl backup contiene archivi con un codice che nessuna azienda dell'elenco "
                                       "aziende ha, sotto il quale esistono già archivi:"
                                     : "\nIl backup contiene archivi con codici che nessuna azienda dell'elenco "
                                       "aziende ha, sotto i quali esistono già archivi:";
        for (const TouchedCompany &t : unlisted) text += "\n- codice " + t.code + ": " + TouchedText(t) + RestoreCarriedText(t);
    }
    if (!touched.dropped.empty()) {
        const bool one = touched.dropped.size() == 1;
        text += one ? "\nL'elenco aziende del backup non contiene questa azienda dell'elenco aziende in uso, che "
                      "non sarà più nell'elenco; i suoi archivi restano nella cartella dei dati come sono:"
                    : "\nL'elenco aziende del backup non contiene queste aziende dell'elenco aziende in uso, che "
                      "non saranno più nell'elenco; i loro archivi restano nella cartella dei dati come sono:";
        for (const auto &[code, name] : touched.dropped) text += "\n- " + name + " (codice " + code + ")";
    }
    if (!touched.installation.empty()) {
        std::vector<std::string> words;
        for (const std::string &name : touched.installation) words.push_back(InstallationArchiveNamed(name)->word);
        text += "\nSono sostituiti anche gli archivi comuni a tutte le aziende: " + core::ListText(words) + ".";
    }
    const bool named = !listed.empty() || !unlisted.empty() || !touched.installation.empty() ||
                       !touched.dropped.empty();
    return text + (named ? "\n" : " ") + "Confermare l'operazione?";
}

bool OneCompanyBackup(const BackupSurvey &survey) {
    return survey.read && survey.companies.size() == 1 && !survey.otherArchives;
}

std::string MoveQuestion(const RestoreTouches &touched) {
    std::vector<std::string> names;
    for (const TouchedCompany &t : touched.listed) names.push_back(t.name);
    for (const TouchedCompany &t : touched.unlisted) names.push_back("codice azienda " + t.code);
    const std::string whose = (touched.listed.empty() ? "con il " : "di ") + core::ListText(names);
    return "Gli archivi " + whose + " non sono stati modificati.\nRipristinare il backup con un altro codice "
           "azienda, lasciando come sono gli archivi " + whose + "?";
}

std::vector<MoveTarget> MoveTargets(const BackupSurvey &survey) {
    std::vector<MoveTarget> targets;
    if (!OneCompanyBackup(survey)) return targets;
    const auto &[own, company] = *survey.companies.begin();
    // The backup's years that stand under the code.
    auto yearsStanding = [&](const std::string &code) {
        std::set<std::string> years;
        for (const std::string &stem : company.archives)
            if (std::isdigit(static_cast<unsigned char>(stem[0])) && Stands(UnderCode(stem, code)))
                years.insert(stem.substr(0, 4));
        return years;
    };
    auto yearsFree = [&](const std::string &code) { return yearsStanding(code).empty(); };
    // The books go under the free code as they are: nothing of a company that held it before may stand
    // there, since "Nuova azienda" taking them up clears nothing. The backup's own code is listed.
    if (const std::string code = company::FindFreeSlot(nullptr, company::SlotSearch::NothingStanding); !code.empty())
        targets.push_back({code, "Una nuova azienda, con il codice libero " + code, true, {}});
    // A company of the registry whose years of the backup hold no registration (made with "Nuova azienda"
    // before its books are restored) takes them, its years named as replaced.
    for (const std::string &code : company::SlotKeys()) {
        if (code == own) continue;
        const std::string name = ListedName(code);
        if (name.empty()) continue;
        const std::set<std::string> years = yearsStanding(code);
        if (years.empty()) {
            targets.push_back({code, name + " (codice " + code + ")", false, name});
        } else if (std::none_of(years.begin(), years.end(),
                                [&](const std::string &year) { return HoldsRegistrations(code, year); })) {
            targets.push_back({code,
                               name + " (codice " + code + "), " + YearList(years) + " senza registrazioni: " +
                                   (years.size() == 1 ? "sarà sostituito" : "saranno sostituiti"),
                               false, name});
        }
    }
    for (const auto &[code, years] : company::UnlistedBooks()) {
        if (code == own || !yearsFree(code)) continue;
        targets.push_back({code, "Archivi non in elenco con codice " + code + ", " + YearList(years), false, {}});
    }
    return targets;
}

namespace {

// What another workstation did meanwhile under a code a restore writes under.
enum class Meanwhile {
    Assigned,   // a company was given the free code
    Used,       // archives of another company were put under the free code
    Changed,    // the archives under the code were written
};
// The words name `by` (the company list's landings for a code assigned, the code's archives' for the rest).
std::string MeanwhileText(Meanwhile what, const std::string &code, core::MeanwhileBy by) {
    const std::string subject = "Il codice azienda " + code;
    const std::string meanwhile = core::MeanwhileWords(by);
    switch (what) {
    case Meanwhile::Assigned:
        // "… assegnato nel frattempo a un'altra azienda da un'altra postazione"
        return subject + " è stato assegnato nel frattempo a un'altra azienda" +
               meanwhile.substr(std::string(" nel frattempo").size());
    case Meanwhile::Used:
        return subject + " è stato usato" + meanwhile + " per gli archivi di un'altra azienda";
    case Meanwhile::Changed: break;
    }
    return core::DoneMeanwhileText({"Gli archivi con il codice azienda " + code, core::RecordWords::Plural}, "modificat",
                                   {}, by);
}
std::string MeanwhileText(Meanwhile what, const std::string &code, core::ReadMark readAt) {
    return MeanwhileText(what, code,
                         what == Meanwhile::Assigned ? ByArchiveSince(kCompanyList, readAt) : ByCodeSince(code, readAt));
}

// What another workstation did meanwhile to the company that the confirmation named `was` under `code`
// at `readAt`, listed now as `now`: the code given to a company where none was listed, the company
// deleted, or renamed.
std::string CompanyMeanwhileText(const std::string &was, const std::string &now, const std::string &code,
                                 core::ReadMark readAt) {
    if (was.empty()) return MeanwhileText(Meanwhile::Assigned, code, readAt);
    const core::MeanwhileBy by = ByArchiveSince(kCompanyList, readAt);
    const core::RecordWords company{"L'azienda " + was + " (codice " + code + ")", core::RecordWords::Feminine};
    if (now.empty()) return core::DoneMeanwhileText(company, "cancellat", {}, by);
    return core::DoneMeanwhileText(company, "rinominat", " in " + now, by);
}

void RefuseRestore(const std::string &meanwhile) {
    core::ShowMessage(meanwhile + ": il ripristino non è stato effettuato.", core::kStyleExclamation, "Attenzione");
}

// The company that `confirmed` names under `code`; "" for a code no company listed.
std::string ConfirmedName(const RestoreTouches &confirmed, const std::string &code) {
    for (const TouchedCompany &t : confirmed.listed)
        if (t.code == code) return t.name;
    return {};
}

// What another workstation changed meanwhile in the company list that the restore puts back, named as
// `was` when confirmed: the first company in code order made, deleted, whose password or whose data
// changed since; the list alone when no company differs (one made and deleted again, say). What another
// workstation did is told as its work ("…, che ha creato l'azienda …"); where the program cannot tell who
// did it, as done ("…: è stata creata l'azienda …").
std::string ListChangedText(const std::map<std::string, core::CompanyRecord> &was, core::ReadMark readAt) {
    const std::map<std::string, core::CompanyRecord> now = ListedCompanies();
    std::set<std::string> codes;
    for (const auto *list : {&was, &now})
        for (const auto &[code, company] : *list) codes.insert(code);
    const core::MeanwhileBy by = ByArchiveSince(kCompanyList, readAt);
    const bool theirs = by == core::MeanwhileBy::AnotherDesk;
    // "ha creato l'azienda …", or "è stata creata l'azienda …".
    const auto done = [theirs](const char *active, const char *passive, const std::string &what) {
        return std::string(theirs ? active : passive) + " " + what;
    };
    std::string what;
    for (const std::string &code : codes) {
        const auto before = was.find(code), after = now.find(code);
        const auto named = [&code](const core::CompanyRecord &company) {
            return company.Name + " (codice " + code + ")";
        };
        if (before == was.end()) what = done("ha creato", "è stata creata", "l'azienda " + named(after->second));
        else if (after == now.end())
            what = done("ha cancellato", "è stata cancellata", "l'azienda " + named(before->second));
        else if (before->second.Password != after->second.Password)
            what = done("ha cambiato", "è stata cambiata", "la password di " + named(before->second));
        else if (before->second.Name != after->second.Name &&
                 std::tie(before->second.Address, before->second.City, before->second.VatNumber) ==
                     std::tie(after->second.Address, after->second.City, after->second.VatNumber))
            what = done("ha rinominato", "è stata rinominata",
                        "l'azienda " + named(before->second) + " in " + after->second.Name);
        else if (std::tie(before->second.Name, before->second.Address, before->second.City, before->second.VatNumber) !=
                 std::tie(after->second.Name, after->second.Address, after->second.City, after->second.VatNumber))
            what = done("ha modificato", "sono stati modificati", "i dati di " + named(before->second));
        if (!what.empty()) break;
    }
    const std::string changed = ChangedMeanwhileWords(*InstallationArchiveNamed(kCompanyList), by);
    if (what.empty()) return changed;
    return changed + (theirs ? ", che " : ": ") + what;
}

// What another workstation did to the archive `stem` that the restore confirmed as `confirmed` was to put
// back, found changed: the company list or another archive of the installation changed (a parameter, a
// VAT code, a payment term, a page of the agenda or the notes), a listed company's year or own archives
// written (or the company deleted or renamed), archives put under a code no company lists where none of the restore's stood, or the archives
// under such a code changed.
std::string ChangedText(const RestoreTouches &confirmed, const std::string &stem) {
    if (stem == kCompanyList) return ListChangedText(confirmed.companyList, confirmed.readAt);
    if (const InstallationArchive *shared = InstallationArchiveNamed(stem))
        return ChangedMeanwhileWords(*shared, ByArchiveSince(stem, confirmed.readAt));
    std::string code, year;
    core::CompanyOfArchive(stem, code, year);
    if (const std::string name = ConfirmedName(confirmed, code); !name.empty()) {
        // The company itself deleted or renamed meanwhile is told so, not as its archives changed.
        const std::map<std::string, core::CompanyRecord> listed = ListedCompanies();
        const auto now = listed.find(code);
        const std::string nowName = now == listed.end() ? std::string() : now->second.Name;
        if (nowName != name) return CompanyMeanwhileText(name, nowName, code, confirmed.readAt);
        return core::DoneMeanwhileText({"Gli archivi " + (year.empty() ? std::string() : "dell'anno " + year + " ") +
                                            "di " + name + " (codice " + code + ")",
                                        core::RecordWords::Plural},
                                       "modificat", {}, ByArchiveSince(stem, confirmed.readAt));
    }
    const bool noneStood = std::none_of(confirmed.standing.begin(), confirmed.standing.end(),
                                        [&](const auto &mark) { return CompanyCodeOf(mark.first) == code; });
    return MeanwhileText(noneStood ? Meanwhile::Used : Meanwhile::Changed, code, confirmed.readAt);
}

// Whether what the restore of `survey` writes under every code (its company under `asCode` when one is
// given) is still as `confirmed` named it: each code listed as it was, each company archive to be put back
// standing as it stood. False, told, when not.
bool StillAsConfirmed(const BackupSurvey &survey, const RestoreTouches &confirmed, const std::string &asCode) {
    for (const TouchedCompany &t : CodesTouched(survey, asCode)) {
        const std::string was = ConfirmedName(confirmed, t.code);
        if (t.name == was) continue;
        RefuseRestore(CompanyMeanwhileText(was, t.name, t.code, confirmed.readAt));
        return false;
    }
    const std::string stem = FirstChanged(confirmed.standing, StandingPutBack(survey, asCode));
    if (stem.empty()) return true;
    RefuseRestore(ChangedText(confirmed, stem));
    return false;
}

// Whether no creation of a company's archives ("Nuova azienda", a duplication) is under way or was cut
// short under any of `codes` (company::CodesNoted): the next start may remove what such a work made
// there, so nothing is restored under them until it has settled it. False, told, when one is: the files of
// the work that a start could not remove are named, with what to do, since no start removes them until
// then.
bool NoCreationUnder(const std::set<std::string> &codes) {
    const std::string &dataPath = core::State().DataPath;
    const std::set<std::string> noted = company::CodesNoted(dataPath);
    const auto under = std::find_if(codes.begin(), codes.end(), [&](const std::string &code) { return noted.count(code); });
    if (under == codes.end()) return true;
    const std::string work = "La creazione degli archivi con il codice azienda " + *under + " (nuova azienda o duplicazione)";
    const std::vector<std::string> stuck = company::StuckLeftoversOf(dataPath, *under);
    if (stuck.empty())
        core::ShowMessage(work + " è in corso o è stata interrotta: il ripristino non è stato effettuato. Una creazione "
                                 "interrotta viene sistemata al prossimo avvio del programma; ripetere allora il ripristino.",
                          core::kStyleExclamation, "Attenzione");
    else
        core::ShowMessage(work + " è stata interrotta, e " + company::LeftFilesText(stuck) +
                              ": il ripristino non è stato effettuato. " + company::StuckLeftoversRemedy(stuck) +
                              "; ripetere allora il ripristino.",
                          core::kStyleExclamation, "Attenzione");
    return false;
}

// Takes the posting lock of every year of a listed company that `confirmed` replaces, and of the years
// before the years of `touched` (whose links with them end), in the order of the postings, waiting while
// a posting there is under way; false, told, when a wait was left.
bool TakeReplacedYearsTurns(const RestoreTouches &confirmed, const std::vector<TouchedCompany> &touched,
                            core::PostingTurns &turns) {
    std::vector<std::string> counters = YearsBeforeRestored(touched);
    for (const TouchedCompany &t : confirmed.listed)
        for (const std::string &year : t.replacedYears) counters.push_back(core::CompanyYearPath(year, t.code, "pr"));
    if (turns.Take(counters)) return true;
    core::TellWaitLeft();
    return false;
}

// The restore of `zipPath` (its one company under `asCode` when one is given), its archives closed and
// opened again around it; with `held`, what the user confirmed, checked under the holds that are taken:
// what it puts back must stand as then named (RestoreBackup with its marks).
bool Restore(const std::string &zipPath, bool withDataz, const Progress &progress, const RestoreLimits &limits,
             const std::string &asCode, const RestoreTouches *held, const std::string &linksNote) {
    auto &s = core::State();
    CloseKeptOpen(kBackupPositions, true);
    std::vector<std::string> restored;
    // Told while the restore's note of what it made stands: a restore cut short before these words were
    // all told is told by the next start. Every record of the archives put back is this desk's work from
    // then on, as far as a window can tell.
    const auto tellMade = [&linksNote, &restored, &s] {
        std::vector<std::string> paths;
        for (const std::string &stem : restored) paths.push_back(s.DataPath + stem);
        core::NoteRestoredHere(paths);
        core::ShowMessage("Ripristino effettuato", core::kStyleInformation, "");
        TellEndedLinks(linksNote);
    };
    const RestoreResult result = RestoreBackup(zipPath, s.DataPath, withDataz, limits, progress, &restored, asCode,
                                               held ? &held->standing : nullptr, linksNote, tellMade);
    std::string code, year;   // of a control record that could not be read
    if (result.code == kChangedMeanwhile && held)
        RefuseRestore(ChangedText(*held, result.entry));
    else if (result.code == kControlUnread && core::CompanyOfArchive(result.entry, code, year))
        TellUnreadLink({{code, held ? ConfirmedName(*held, code) : std::string(), core::YearFrom(year, -1), year},
                        year,
                        result.status});
    else if (result.code != kRestored) {   // one made was told as it was made
        // A full disk is told as it is told wherever it is met, before what became of the restore.
        if (result.noRoom || result.code == kSwapNoRoom) core::TellDiskFull();
        core::ShowMessage("Il ripristino non è stato effettuato " + std::to_string(result.code) + "\n" +
                              RestoreFailureText(result),
                          core::kStyleExclamation, "");
    }
    if (result.leftBehind)
        core::ShowMessage("Alcuni file provvisori del ripristino non sono stati rimossi: saranno rimossi al "
                          "prossimo avvio del programma",
                          core::kStyleExclamation, "Attenzione");
    // A swap left to the next start keeps the folder closed: nothing is opened again.
    if (core::RestoreUnsettled(s.DataPath)) return false;
    ReopenKeptOpen(kBackupPositions, true);
    if (result.code != kRestored) return false;
    Log(std::string(withDataz ? "Effettuato ripristino dati (con dataz) " : "Effettuato ripristino dati (senza dataz) ") +
        zipPath);
    TellUnlisted(zipPath, restored);
    return true;
}

// After a restore that put back the company list: tells of every company of the list that `confirmed`
// named that the list no longer holds, and what became of its archives, which stay unlisted under its
// code; each such code keeps its company's name for "Nuova azienda" to say whose its books were. A code
// listed again names no former company.
void TellDropped(const RestoreTouches &confirmed) {
    if (confirmed.companyList.empty()) return;
    const std::map<std::string, core::CompanyRecord> now = ListedCompanies();
    const std::map<std::string, std::set<std::string>> books = company::UnlistedBooks();
    std::string lines;
    bool standing = false;   // some of them have archives in the folder
    for (const auto &[code, company] : confirmed.companyList) {
        if (now.count(code)) continue;
        const auto years = books.find(code);
        lines += "\n- " + company.Name + " (codice " + code + "): ";
        if (years == books.end()) {
            lines += "nessun archivio";
            continue;
        }
        standing = true;
        company::NoteFormerCompany(code, company.Name);
        lines += YearsText(years->second) + " rimasti come sono con il codice azienda " + code +
                 ", fuori dall'elenco aziende";
    }
    for (const auto &[code, company] : now) company::NoteFormerCompany(code, {});
    if (lines.empty()) return;
    core::ShowMessage("L'elenco aziende ripristinato non contiene queste aziende, che erano nell'elenco aziende prima "
                      "del ripristino:" +
                          lines +
                          (standing ? "\nPer riprendere gli archivi di un'azienda così come sono scegliere \"Nuova "
                                      "azienda\", inserire la sua ragione sociale e uno degli anni indicati, e "
                                      "rispondere Sì alla domanda sugli archivi già esistenti, che nomina l'azienda."
                                    : ""),
                      core::kStyleInformation, "Attenzione");
}

// The restore held and checked (RunCheckedRestore), its one company under `asCode` when one is given;
// `stillOffered`, when given, checks the target again under the holds.
bool CheckedRestore(const std::string &zipPath, const BackupSurvey &survey, const RestoreTouches &confirmed,
                    const std::string &asCode, const std::function<bool()> &stillOffered, bool withDataz,
                    const Progress &progress, const RestoreLimits &limits) {
    company::CodeHold codes;
    std::set<std::string> written;
    for (const auto &[code, company] : survey.companies) written.insert(asCode.empty() ? code : asCode);
    // The registry put back is held whole by the restore itself; a code hold would keep it open here. A
    // folder without its registry lists no company, and no road that takes a code runs there.
    const bool replacesRegistry = withDataz && survey.installation.count("dataz") > 0;
    const bool holdable = !replacesRegistry && isam::VmxExists(core::ArchivePath("dataz"));
    if (holdable && !codes.Take(written)) return false;
    // The links of the dues carried between a year it brings back and another end with its swap: those that
    // hold now are noted, and told once it is made. One that cannot be read refuses it.
    std::vector<TouchedCompany> touched = CodesTouched(survey, asCode);
    std::string linksNote;
    {
        core::PostingTurns turns;
        if (!TakeReplacedYearsTurns(confirmed, touched, turns)) return false;
        if (!StillAsConfirmed(survey, confirmed, asCode) || !NoCreationUnder(written)) return false;
        if (stillOffered && !stillOffered()) return false;
        UnreadLink unread;
        if (!ReadRestoreLinks(touched, unread)) {
            TellUnreadLink(unread);
            return false;
        }
        linksNote = RestoreLinksNote(touched);
    }
    const bool done = Restore(zipPath, withDataz, progress, limits, asCode, &confirmed, linksNote);
    if (done && replacesRegistry) TellDropped(confirmed);
    return done;
}

}  // namespace

bool MoveTargetStillFree(const BackupSurvey &survey, const MoveTarget &target) {
    if (target.fresh) {
        if (company::SlotFreeAndClear(target.code)) return true;
        RefuseRestore(MeanwhileText(company::SlotFree(target.code) ? Meanwhile::Used : Meanwhile::Assigned, target.code,
                                    target.readAt));
        return false;
    }
    const std::vector<MoveTarget> now = MoveTargets(survey);
    if (std::any_of(now.begin(), now.end(), [&](const MoveTarget &offered) {
            return offered.code == target.code && offered.label == target.label && !offered.fresh;
        }))
        return true;
    // A listed company offered, deleted or renamed meanwhile, is told so.
    if (!target.name.empty()) {
        if (const std::string now = ListedName(target.code); now != target.name) {
            RefuseRestore(CompanyMeanwhileText(target.name, now, target.code, target.readAt));
            return false;
        }
    }
    RefuseRestore(MeanwhileText(Meanwhile::Changed, target.code, target.readAt));
    return false;
}

bool RunCheckedRestore(const std::string &zipPath, const BackupSurvey &survey, const RestoreTouches &confirmed,
                       bool withDataz, const Progress &progress, const RestoreLimits &limits) {
    return CheckedRestore(zipPath, survey, confirmed, {}, {}, withDataz, progress, limits);
}

bool RunRestore(const std::string &zipPath, bool withDataz, const Progress &progress, const RestoreLimits &limits) {
    const BackupSurvey survey = SurveyBackup(zipPath, withDataz);
    return RunCheckedRestore(zipPath, survey, RestoreTouched(survey), withDataz, progress, limits);
}

bool RunRestoreUnderCode(const std::string &zipPath, const BackupSurvey &survey, const MoveTarget &target,
                         const RestoreTouches &confirmed, bool withDataz, const Progress &progress,
                         const RestoreLimits &limits) {
    return CheckedRestore(zipPath, survey, confirmed, target.code,
                          [&] { return MoveTargetStillFree(survey, target); }, withDataz, progress, limits);
}

namespace {

const char *const kCompletedText = "Un ripristino interrotto è stato completato: gli archivi sono quelli del backup";
const char *const kRolledBackText = "Un ripristino interrotto è stato annullato: gli archivi sono rimasti come prima";

// What an end settled and left to the next start to tell: one line per restore it rolled back, "annullato",
// appended to this file of the data folder. The release before also wrote there "completato" for a restore
// it completed, and the lines of its links note, each as a restore's note names them (LinksLine). A restore
// the end completes, or finds made, keeps its own note of the restore made for the next start
// (RestoreTeller).
const char *const kToldAtNextStart = ".pivra-restoretold";
const char *const kCompletedWord = "completato";
const char *const kRolledBackWord = "annullato";

// Tells what became of a restore: completed by a start or made by its own swap (the archives are the
// backup's), or rolled back; and the links it ended.
void TellRecovered(const RestoreRecovery &told) {
    if (told.completed + told.made > 0) core::ShowMessage(kCompletedText, core::kStyleInformation, "Attenzione");
    if (told.rolledBack > 0) core::ShowMessage(kRolledBackText, core::kStyleInformation, "Attenzione");
    for (const std::string &note : told.linksNotes) TellEndedLinks(note);
}

}  // namespace

void SettleLeftoversAtStart(const std::string &dataPath) {
    // Each restore settled is told before its files go: a start cut short while it tells is followed by
    // one that tells it again, never by one that says nothing.
    const RestoreRecovery settled = RemoveLeftovers(dataPath, [](const RestoreRecovery &one) {
        TellRecovered(one);
        return true;
    });
    // What a work cut short left and this start could not remove is told at every start until it goes.
    for (const company::StuckLeftovers &stuck : company::SettleCreationsCutShort(dataPath))
        core::ShowMessage(company::StuckLeftoversText(stuck), core::kStyleExclamation, "Attenzione");
    // What the last end settled and could not tell.
    const std::string endNotes = dataPath + kToldAtNextStart;
    RestoreRecovery told;
    std::ifstream in(endNotes, std::ios::binary);
    std::string links;
    for (std::string line; std::getline(in, line);) {
        if (line == kCompletedWord) ++told.completed;
        if (line == kRolledBackWord) ++told.rolledBack;
        LinksLine(line, links);
    }
    if (!links.empty()) told.linksNotes.push_back(links);
    TellRecovered(told);
    // Also a restore under way at another workstation, whose note stands: the folder is closed meanwhile.
    if (settled.pending > 0 || core::RestoreUnsettled(dataPath))
        core::ShowMessage(core::kRestoreUnsettledText, core::kStyleExclamation, "Attenzione");
    core::ForgetNote(endNotes);
}

void SettleLeftoversAtEnd(const std::string &dataPath) {
    std::string lines;
    const RestoreRecovery settled = RemoveLeftovers(dataPath, [&](const RestoreRecovery &one) {
        // The end shows no window: a restore rolled back is told by the next start from its line, one the
        // end completed or found made keeps its note for the next start, which tells its links too.
        if (one.completed > 0) Log(kCompletedText);
        if (one.rolledBack == 0) return false;
        Log(kRolledBackText);
        lines += std::string(kRolledBackWord) + "\n";
        return true;
    });
    if (settled.pending > 0) Log(core::kRestoreUnsettledText);
    if (lines.empty()) return;
    std::ofstream out(dataPath + kToldAtNextStart, std::ios::binary | std::ios::app);
    out << lines;
}

}  // namespace maintenance
