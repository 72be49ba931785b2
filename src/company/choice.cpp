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

// Whether the company year's control archive opens; it is closed again at once. A year whose creation is
// under way or was cut short (`noted`, YearsNoted) is not whole yet: it does not exist.
bool YearExists(const std::string &code, const std::string &year, const std::set<std::string> &noted) {
    if (noted.count(year + code)) return false;
    std::int32_t probe = 0;
    if (core::ArchiveOpen(core::CompanyYearPath(year, code, "ct"), probe) != 0) return false;
    core::ArchiveClose(probe);
    return true;
}

}  // namespace

std::vector<std::string> CompanyNames() {
    auto &s = core::State();
    std::vector<std::string> names;
    core::CompanyRecord scratch;
    core::ArchiveBOF(s.hCompanies, 1);
    while (core::ArchiveGet(s.hCompanies, 1, isam::kReadNext, "", scratch) == 0) {
        // Free slots have an empty name.
        if (!s.IndexKeyOut.empty()) names.push_back(s.IndexKeyOut);
    }
    return names;
}

std::string LastCompanyName() { return core::ReadFirstLine(core::State().DataPath + "www"); }

std::vector<std::string> CompanyYears(const std::string &name) {
    auto &s = core::State();
    core::ArchiveGet(s.hCompanies, 1, isam::kReadKey, name, s.CompanyRec);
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

bool ChooseCompanyYear(const std::string &name, const std::string &year) {
    auto &s = core::State();
    // A restore not yet settled, here or at another workstation, keeps every company year closed.
    if (core::RestoreUnsettled(s.DataPath)) {
        core::ShowMessage(core::kRestoreUnsettledText, core::kStyleExclamation, "Attenzione");
        return false;
    }
    if (core::ArchiveGet(s.hCompanies, 1, isam::kReadKey, name, s.CompanyRec) != 0) {
        core::ShowMessage(kNotOpened, core::kStyleExclamation, "Errore");
        return false;
    }
    const std::string code = s.PrimaryKeyOut;
    if (!YearExists(code, year, YearsNoted(s.DataPath))) {
        core::ShowMessage(kNotOpened, core::kStyleExclamation, "Errore");
        return false;
    }
    core::ArchiveOpen(core::CompanyYearPath(year, code, "pr"), s.hProgressivi);
    core::CheckArchiveStatus(core::kOpOpen, "pr", 1302);
    s.CompanyCode = code;
    s.AccountingYear = year;
    s.YearDateMask = "__/__/" + year;
    s.YearStartDate = "01/01/" + year;
    return true;
}

void OpenChosenYear() {
    auto &s = core::State();
    core::ArchiveOpen(core::ArchivePath("ct"), s.hCt);
    core::CheckArchiveStatus(core::kOpOpen, "ct", 1304);
    core::ArchiveOpen(core::ArchivePath("pc"), s.hChartOfAccounts);
    core::CheckArchiveStatus(core::kOpOpen, "pc", 1305);

    if (core::ArchiveGet(s.hProgressivi, 0, isam::kReadKey, "versione", s.ProgressiviRec) == 0 &&
        s.ProgressiviRec.Text.rfind('9', 0) == 0)
        core::ShowMessage(
            "Risulta installata la versione 9 del programma. Non deve essere più utilizzata la versione precedente.",
            core::kStyleExclamation, "ATTENZIONE");
}

bool TipsWanted() {
    bool found = false;
    const std::string tips = core::ReadFirstItem(core::State().DataPath + "sugg5y.dat", &found);
    return !found || tips != "nn";
}

}  // namespace company
