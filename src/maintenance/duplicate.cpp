#include "maintenance/duplicate.h"

#include "company/registry.h"
#include "core/archives.h"
#include "core/records.h"
#include "core/state.h"
#include "core/status.h"
#include "isam/vmx.h"
#include "maintenance/deletion.h"

#include <algorithm>
#include <optional>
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

// Removes the copies made under `code`.
void RemoveCopies(const std::string &code) {
    for (const auto &copy : CopiesTo(code))
        if (isam::VmxExists(copy.from)) isam::VmxKill(copy.to);
}

// Copies the current company's archives to `code`; a source that does not exist is passed over. Each
// copy must be a sound archive of its layout. On a failure, reported, the copies made are removed again
// and false is returned.
bool CopyArchives(const std::string &code) {
    auto &s = core::State();
    for (const auto &copy : CopiesTo(code)) {
        if (!isam::VmxExists(copy.from)) continue;
        s.ArchiveStatus = isam::VmxCopy(copy.from, copy.to);
        if (s.ArchiveStatus == 0) core::CheckArchiveFile(copy.to, core::FindArchive(copy.name));
        if (s.ArchiveStatus != 0) {
            core::CheckArchiveStatus(core::kOpCreate, copy.name, kCopyPosition);
            RemoveCopies(code);
            return false;
        }
    }
    return true;
}

// Whether an archive stands under `code` where a copy would go: it is never replaced.
bool TargetStands(const std::string &code) {
    const auto copies = CopiesTo(code);
    return std::any_of(copies.begin(), copies.end(), [](const Copy &copy) { return isam::VmxExists(copy.to); });
}

// The free slot found and locked, so that no other workstation takes it while its archives are copied,
// and cleared of the leftovers of a company that held its code before; "" when there is none, nothing
// when the wait for another workstation's lock of it was left or a leftover could not be removed
// (reported). `passedOver` receives the first code passed over for the books standing under it.
std::optional<std::string> LockFreeSlot(std::string &passedOver) {
    auto &s = core::State();
    for (;;) {
        passedOver.clear();
        const std::string code = company::FindFreeSlot(&passedOver);
        if (code.empty()) return code;
        if (!company::LockSlot(s.hCompanies, code)) return std::nullopt;
        const company::FoundSlot found = company::ClaimFoundSlot(code);
        if (found == company::FoundSlot::Free) return code;
        core::ArchiveUnlock(s.hCompanies, code);
        if (found == company::FoundSlot::Held) return std::nullopt;
    }
}

// Whether the slot `code` holds the company `name`: the registry's write, reported where it failed,
// is read back.
bool SlotHolds(const std::string &code, const std::string &name) {
    core::CompanyRecord now;
    return core::ArchiveGet(core::State().hCompanies, 0, isam::kReadKey, code, now) == 0 && now.Name == name;
}

// A slot that did not take the company: the copies made for it go again, so no files stay without
// their company.
DuplicateOutcome Undone(const std::string &code) {
    RemoveCopies(code);
    return DuplicateOutcome::CopyFailed;
}

}  // namespace

std::string ProposedDuplicateName(const std::string &currentName) {
    return isam::CutToLength("COPIA " + currentName, 40);
}

DuplicateOutcome DuplicateCompany(const std::string &name, std::string &code, std::string &passedOver) {
    auto &s = core::State();
    core::CompanyRecord scratch;
    if (core::ArchiveGet(s.hCompanies, 1, isam::kReadKey, name, scratch) == 0) return DuplicateOutcome::NameTaken;
    const std::optional<std::string> locked = LockFreeSlot(passedOver);
    if (!locked) return DuplicateOutcome::CopyFailed;   // the wait left or a leftover held: nothing copied, no slot taken
    code = *locked;
    if (code.empty()) return DuplicateOutcome::NoFreeSlot;
    struct Unlock {
        std::string code;
        ~Unlock() { core::ArchiveUnlock(core::State().hCompanies, code); }
    } unlock{code};
    // Archives made under the code since the search (by another workstation) stay as they are.
    if (TargetStands(code)) return DuplicateOutcome::ArchivesStand;
    if (!CopyArchives(code)) return DuplicateOutcome::CopyFailed;

    // The slot held is the one taken, and so the copies are its archives.
    core::CompanyRecord data;
    data.Name = name;
    const company::TakenSlot taken = company::TakeSlot(data, code);
    return taken.code == code && SlotHolds(code, name) ? DuplicateOutcome::Duplicated : Undone(code);
}

}  // namespace maintenance
