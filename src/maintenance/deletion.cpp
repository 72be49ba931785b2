#include "maintenance/deletion.h"

#include "company/choice.h"
#include "maintenance/carriedlinks.h"
#include "company/registry.h"
#include "core/archives.h"
#include "core/records.h"
#include "core/state.h"
#include "core/status.h"
#include "isam/vmx.h"

#include <vector>

namespace maintenance {

namespace {

// The archives of a company year, in the order they are deleted; a position of 0: not reported.
struct YearArchive {
    const char *name;
    int position;
};
const YearArchive kYearArchives[] = {{"ct", 422}, {"pc", 423}, {"pr", 424}, {"mc", 425}, {"tt", 426},
                                     {"ia", 427}, {"iv", 428}, {"ic", 429}, {"si", 430}, {"sd", 437},
                                     {"st", 1},   {"sf", 439}, {"cc", 0},   {"cx", 0},   {"ra", 0}};

// Whether any year of the company `code` still has its control archive in the data folder.
bool AnyYearLeft(const std::string &code) {
    for (int year = company::kFirstListedYear; year <= company::kLastListedYear; ++year)
        if (isam::VmxExists(core::CompanyYearPath(std::to_string(year), code, "ct"))) return true;
    return false;
}

}  // namespace

void FreeSlot(const std::string &code, int position) {
    auto &s = core::State();
    core::CompanyRecord freed;
    freed.SlotUsed = 1;
    core::ArchivePutAtOnce(s.hCompanies, code, freed, isam::kPutRewrite);
    core::CheckArchiveStatus(core::kOpWrite, "dataz", position);
}

std::string DeletionCarriedQuestion(const std::string &companyName, const std::string &year) {
    auto &s = core::State();
    core::CompanyRecord scratch;
    if (core::ArchiveGet(s.hCompanies, 1, isam::kReadKey, companyName, scratch) != 0) return {};
    return DeletionCarriedText(s.PrimaryKeyOut, year);
}

DeletionOutcome DeleteCompanyYear(const std::string &companyName, const std::string &year) {
    auto &s = core::State();
    core::CompanyRecord scratch;
    core::ArchiveGet(s.hCompanies, 1, isam::kReadKey, companyName, scratch);
    core::CheckArchiveStatus(core::kOpRead, "dataz", 420);
    if (s.ArchiveStatus != 0 || s.PrimaryKeyOut == s.CompanyCode) return DeletionOutcome::NotFound;
    const std::string code = s.PrimaryKeyOut;

    std::vector<std::string> paths;
    for (const auto &archive : kYearArchives) paths.push_back(core::CompanyYearPath(year, code, archive.name));
    std::int32_t hold = 0;
    if (isam::VmxHoldExclusive(paths, hold) != isam::kOk) return DeletionOutcome::InUse;
    EndLinksAtDeletion(code, year);
    bool allKilled = true;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        s.ArchiveStatus = isam::VmxKill(paths[i]);
        allKilled = allKilled && s.ArchiveStatus == 0;
        if (kYearArchives[i].position != 0)
            core::CheckArchiveStatus(core::kOpKill, kYearArchives[i].name, kYearArchives[i].position);
    }
    isam::VmxReleaseExclusive(hold);

    // An archive of the year that could not be removed still belongs to the company: it keeps its
    // assets and its slot, so that no later company is given that code over the leftover. That no year
    // is left is made sure again under the hold of the code, which every road that writes books under a
    // code takes (a restore, "Nuova azienda", a duplication): books put there meanwhile keep the company.
    if (!allKilled || AnyYearLeft(code)) return DeletionOutcome::YearDeleted;
    company::CodeHold held;
    if (!held.Take(code) || AnyYearLeft(code)) return DeletionOutcome::YearDeleted;
    // The slot is freed only once the assets archive is gone: a company listed never lacks its files.
    s.ArchiveStatus = isam::VmxKill(s.DataPath + code + "ba");
    if (s.ArchiveStatus != 0) {
        core::CheckArchiveStatus(core::kOpKill, "ba", 441);
        return DeletionOutcome::YearDeleted;
    }
    FreeSlot(code, 443);
    return DeletionOutcome::CompanyDeleted;
}

}  // namespace maintenance
