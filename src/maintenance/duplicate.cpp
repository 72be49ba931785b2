#include "maintenance/duplicate.h"

#include "company/registry.h"
#include "core/archives.h"
#include "core/records.h"
#include "core/state.h"
#include "core/status.h"
#include "isam/vmx.h"

#include <vector>

namespace maintenance {

namespace {

// The archives of the company year that the duplicate receives, and the company's own.
const char *const kYearArchives[] = {"ct", "pc", "iv", "ia", "ic", "tt", "si", "sd", "sf", "pr", "cc", "cx", "ra"};
const char *const kCompanyArchive = "ba";
const int kCopyPosition = 658;

struct Copy {
    std::string from, to, name;
};

std::vector<Copy> CopiesTo(const std::string &code) {
    auto &s = core::State();
    std::vector<Copy> copies;
    for (const char *name : kYearArchives)
        copies.push_back({core::CompanyYearPath(s.AccountingYear, s.CompanyCode, name),
                          core::CompanyYearPath(s.AccountingYear, code, name), name});
    copies.push_back({s.DataPath + s.CompanyCode + kCompanyArchive, s.DataPath + code + kCompanyArchive,
                      kCompanyArchive});
    return copies;
}

// Copies the current company's archives to `code`; a source that does not exist is passed over. On a
// failure, reported, the copies made are removed again and false is returned.
bool CopyArchives(const std::string &code) {
    auto &s = core::State();
    std::vector<std::string> made;
    for (const auto &copy : CopiesTo(code)) {
        if (!isam::VmxExists(copy.from)) continue;
        s.ArchiveStatus = isam::VmxCopy(copy.from, copy.to);
        if (s.ArchiveStatus != 0) {
            core::CheckArchiveStatus(core::kOpCreate, copy.name, kCopyPosition);
            for (const auto &target : made) isam::VmxKill(target);
            return false;
        }
        made.push_back(copy.to);
    }
    return true;
}

}  // namespace

std::string ProposedDuplicateName(const std::string &currentName) {
    return isam::CutToLength("COPIA " + currentName, 40);
}

DuplicateOutcome DuplicateCompany(const std::string &name, std::string &code) {
    auto &s = core::State();
    core::CompanyRecord scratch;
    if (core::ArchiveGet(s.hCompanies, 1, isam::kReadKey, name, scratch) == 0) return DuplicateOutcome::NameTaken;
    code = company::FindFreeSlot();
    if (code.empty()) return DuplicateOutcome::NoFreeSlot;
    if (!CopyArchives(code)) return DuplicateOutcome::CopyFailed;

    core::CompanyRecord data;
    data.Name = name;
    const std::string taken = company::TakeSlot(data);
    if (taken == code) return DuplicateOutcome::Duplicated;
    // Another workstation took the slot meanwhile: the copies follow the slot this one received. Those
    // already made under the other code are left alone, for they may be the other company's by now.
    if (taken.empty()) return DuplicateOutcome::NoFreeSlot;
    code = taken;
    if (CopyArchives(code)) return DuplicateOutcome::Duplicated;
    core::CompanyRecord freed;
    freed.SlotUsed = 1;
    core::ArchivePut(s.hCompanies, code, freed, isam::kPutRewrite);
    core::CheckArchiveStatus(core::kOpWrite, "dataz", 654);
    core::ArchiveFlush(s.hCompanies);
    return DuplicateOutcome::CopyFailed;
}

}  // namespace maintenance
