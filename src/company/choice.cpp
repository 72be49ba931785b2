#include "company/choice.h"

#include "company/company.h"
#include "company/creationnote.h"
#include "core/archives.h"
#include "core/message.h"
#include "core/restorenote.h"
#include "core/session.h"
#include "core/status.h"

#include <set>

namespace company {

namespace {

const char *kNotOpened = "Archivi azienda non aperti";

// Whether the company year's control archive opens, on `probe`. A year whose creation is under way or
// was cut short (`noted`, YearsNoted) is not whole yet: it does not exist.
bool OpenYearControl(const std::string &code, const std::string &year, const std::set<std::string> &noted,
                     std::int32_t &probe) {
    probe = 0;
    return !noted.count(year + code) && core::ArchiveOpen(core::CompanyYearPath(year, code, "ct"), probe) == 0;
}

// Whether the company year exists (OpenYearControl); its control archive is closed again at once.
bool YearExists(const std::string &code, const std::string &year, const std::set<std::string> &noted) {
    std::int32_t probe = 0;
    if (!OpenYearControl(code, year, noted, probe)) return false;
    core::ArchiveClose(probe);
    return true;
}

// The company and the year of a choice, as the registry and the data folder have them, the year's control
// archive left open on `control`: false, told, when the choice is refused.
bool ChoiceStands(const std::string &name, const std::string &year, ChosenYear &chosen, std::int32_t &control) {
    auto &s = core::State();
    // A restore not yet settled, here or at another workstation, keeps every company year closed.
    if (core::RestoreUnsettled(s.DataPath)) {
        core::ShowMessage(core::kRestoreUnsettledText, core::kStyleExclamation, "Attenzione");
        return false;
    }
    const bool listed = core::ArchiveGet(s.hCompanies, 1, isam::kReadKey, name, chosen.company) == 0;
    chosen.code = listed ? s.PrimaryKeyOut : std::string();
    chosen.year = year;
    if (!listed || !OpenYearControl(chosen.code, year, YearsNoted(s.DataPath), control)) {
        core::ShowMessage(kNotOpened, core::kStyleExclamation, "Errore");
        return false;
    }
    return true;
}

// Opens the archive `name` of the chosen company year on `handle`, reported at `position`.
void OpenChosen(const ChosenYear &chosen, const char *name, std::int32_t &handle, int position) {
    core::ArchiveOpen(core::CompanyYearPath(chosen.year, chosen.code, name), handle);
    core::CheckArchiveStatus(core::kOpOpen, name, position);
}

}  // namespace

std::vector<ListedCompany> ListedCompanies() {
    auto &s = core::State();
    std::vector<ListedCompany> companies;
    core::CompanyRecord scratch;
    core::ArchiveBOF(s.hCompanies, 1);
    while (core::ArchiveGet(s.hCompanies, 1, isam::kReadNext, "", scratch) == 0) {
        // Free slots have an empty name.
        if (!s.IndexKeyOut.empty()) companies.push_back({s.PrimaryKeyOut, s.IndexKeyOut});
    }
    return companies;
}

std::vector<std::string> CompanyNames() {
    std::vector<std::string> names;
    for (ListedCompany &company : ListedCompanies()) names.push_back(std::move(company.name));
    return names;
}

std::string LastCompanyName() { return core::ReadFirstLine(core::State().DataPath + "www"); }

std::vector<std::string> CompanyYears(const std::string &name) {
    auto &s = core::State();
    // Read aside: listing a company's years does not make it the current company.
    core::CompanyRecord listed;
    core::ArchiveGet(s.hCompanies, 1, isam::kReadKey, name, listed);
    core::CheckArchiveStatus(core::kOpRead, "dataz", 1294);
    if (s.ArchiveStatus != 0) return {};
    return YearsOfCompany(s.PrimaryKeyOut);
}

std::vector<std::string> YearsOfCompany(const std::string &code) {
    const std::set<std::string> noted = YearsNoted(core::State().DataPath);
    std::vector<std::string> years;
    for (int year = kFirstListedYear; year <= kLastListedYear; ++year) {
        const std::string text = std::to_string(year);
        if (YearExists(code, text, noted)) years.push_back(text);
    }
    return years;
}

std::string PreferredYear(const std::vector<std::string> &years) {
    const std::string current = CurrentCalendarYear();
    for (const std::string &year : years)
        if (year == current) return year;
    return years.empty() ? std::string() : years.back();
}

bool OpenCompanyYear(const std::string &name, const std::string &year, ChosenYear &chosen) {
    // The year found stays open until its counters are: another workstation's deletion or restore of the
    // year, which holds all its archives at once, cannot take it away in between.
    std::int32_t control = 0;
    if (!ChoiceStands(name, year, chosen, control)) return false;
    OpenChosen(chosen, "pr", chosen.pr, 1302);
    core::ArchiveClose(control);
    return true;
}

void OpenChosenYear(ChosenYear &chosen) {
    OpenChosen(chosen, "ct", chosen.ct, 1304);
    OpenChosen(chosen, "pc", chosen.pc, 1305);
}

void CloseCompanyYear(ChosenYear &chosen) {
    for (std::int32_t *handle : {&chosen.pr, &chosen.ct, &chosen.pc}) {
        if (*handle) core::ArchiveClose(*handle);
        *handle = 0;
    }
}

void TakeCompanyYear(const ChosenYear &chosen) {
    auto &s = core::State();
    // The archives of the company year in use; none at the start.
    if (s.hChartOfAccounts || s.hProgressivi || s.hCt) core::CloseCompanyYearArchives(106, 107, 108);
    s.CompanyRec = chosen.company;
    s.CompanyCode = chosen.code;
    s.AccountingYear = chosen.year;
    s.YearDateMask = "__/__/" + chosen.year;
    s.YearStartDate = "01/01/" + chosen.year;
    s.hProgressivi = chosen.pr;
    s.hCt = chosen.ct;
    s.hChartOfAccounts = chosen.pc;
}

void WarnOfVersionNine() {
    auto &s = core::State();
    if (core::ArchiveGet(s.hProgressivi, 0, isam::kReadKey, "versione", s.ProgressiviRec) == 0 &&
        s.ProgressiviRec.Text.rfind('9', 0) == 0)
        core::ShowMessage(
            "Risulta installata la versione 9 del programma. Non deve essere più utilizzata la versione precedente.",
            core::kStyleExclamation, "ATTENZIONE");
}

bool ChooseCompanyYear(const std::string &name, const std::string &year) {
    ChosenYear chosen;
    if (!OpenCompanyYear(name, year, chosen)) return false;
    TakeCompanyYear(chosen);
    return true;
}

void OpenChosenYear() {
    auto &s = core::State();
    ChosenYear current;
    current.code = s.CompanyCode;
    current.year = s.AccountingYear;
    OpenChosenYear(current);
    s.hCt = current.ct;
    s.hChartOfAccounts = current.pc;
    WarnOfVersionNine();
}

bool TipsWanted() {
    bool found = false;
    const std::string tips = core::ReadFirstItem(core::State().DataPath + "sugg5y.dat", &found);
    return !found || tips != "nn";
}

}  // namespace company
