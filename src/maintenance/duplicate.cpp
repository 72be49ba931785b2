#include "maintenance/duplicate.h"

#include "company/creationnote.h"
#include "company/registry.h"
#include "core/archives.h"
#include "core/carried.h"
#include "core/message.h"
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
    std::string from, base, name;   // the source's path, the copy's base name in the data folder, the table
};

std::vector<Copy> CopiesTo(const std::string &code) {
    auto &s = core::State();
    std::vector<Copy> copies;
    for (const char *name : kYearArchives)
        copies.push_back({core::CompanyYearPath(s.AccountingYear, s.CompanyCode, name),
                          core::CompanyYearPath(s.AccountingYear, code, name, ""), name});
    copies.push_back({s.DataPath + s.CompanyCode + kCompanyArchive, code + kCompanyArchive, kCompanyArchive});
    return copies;
}

// The copies to make under `code`: those whose source stands, in the order they are made.
std::vector<Copy> CopiesToMake(const std::string &code) {
    std::vector<Copy> copies = CopiesTo(code);
    std::erase_if(copies, [](const Copy &copy) { return !isam::VmxExists(copy.from); });
    return copies;
}

// Copies the current company's archives to `code`, each noted in `note` as it is placed; a source that
// does not exist is passed over. The copies are of one moment: a posting landing at another workstation
// meanwhile is in all of them or in none. Each copy must be a sound archive of its layout. False on a
// failure, reported.
bool CopyArchives(const std::vector<Copy> &copies, company::CreationNote &note) {
    auto &s = core::State();
    std::vector<std::string> froms, images;
    for (const auto &copy : copies) froms.push_back(copy.from);
    s.ArchiveStatus = isam::VmxImages(froms, images);
    if (s.ArchiveStatus != 0) {
        core::CheckArchiveStatus(core::kOpCreate, copies.empty() ? "ct" : copies.front().name, kCopyPosition);
        return false;
    }
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const Copy &copy = copies[i];
        const std::string to = s.DataPath + copy.base;
        s.ArchiveStatus = isam::VmxPlaceCopy(copy.from, to, images[i]);
        if (s.ArchiveStatus == 0) core::CheckArchiveFile(to, core::FindArchive(copy.name));
        if (s.ArchiveStatus != 0) {
            core::CheckArchiveStatus(core::kOpCreate, copy.name, kCopyPosition);
            return false;
        }
    }
    return note.Written();
}

// Whether an archive stands under `code` where a copy would go: it is never replaced.
bool TargetStands(const std::string &code) {
    const auto copies = CopiesTo(code);
    return std::any_of(copies.begin(), copies.end(),
                       [](const Copy &copy) { return isam::VmxExists(core::State().DataPath + copy.base); });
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

}  // namespace

std::string ProposedDuplicateName(const std::string &currentName) {
    return isam::CutToLength("COPIA " + currentName, 40);
}

DuplicateOutcome DuplicateCompany(const std::string &name, std::string &code, std::string &passedOver) {
    auto &s = core::State();
    core::CompanyRecord scratch;
    if (core::ArchiveGet(s.hCompanies, 1, isam::kReadKey, name, scratch) == 0) return DuplicateOutcome::NameTaken;
    // What a creation or a duplication cut short left goes first: it is no company's books.
    company::SettleCreationsCutShort(s.DataPath);
    const std::optional<std::string> locked = LockFreeSlot(passedOver);
    if (!locked) return DuplicateOutcome::CopyFailed;   // the wait left or a leftover held: nothing copied, no slot taken
    code = *locked;
    if (code.empty()) return DuplicateOutcome::NoFreeSlot;
    const company::SlotUnlock unlock(code);
    // Archives made under the code since the search (by another workstation) stay as they are.
    if (TargetStands(code)) return DuplicateOutcome::ArchivesStand;
    // Noted before anything is made, as a new company's creation is: a duplication cut short is settled
    // by the next start.
    const std::vector<Copy> copies = CopiesToMake(code);
    std::vector<std::string> bases;
    for (const Copy &copy : copies) bases.push_back(copy.base);
    company::CreationNote note(code, bases);
    const std::string notDone = "La duplicazione non è stata effettuata";
    if (!note.Written()) {
        core::ShowMessage(notDone + ": " + company::CreationNote::kNotWrittenTold, core::kStyleExclamation,
                          "Attenzione");
        return DuplicateOutcome::CopyFailed;
    }
    bool copied = false, nameTaken = false, listFailed = false;
    // The copy is carried from no year of its code and into none: its links never hold.
    if (CopyArchives(copies, note) &&
        core::EndCarriedLinks(code, s.AccountingYear, true, true, kCopyPosition) == 0) {
        copied = true;
        // The slot held is the one taken, and so the copies are its archives.
        core::CompanyRecord data;
        data.Name = name;
        const company::TakenSlot taken = company::TakeSlot(data, code);
        if (taken.code == code && SlotHolds(code, name)) return DuplicateOutcome::Duplicated;
        nameTaken = taken.nameTaken;
        listFailed = taken.writeFailed;
    }
    // A copy that failed, or a slot that did not take the company (a company of the name listed meanwhile
    // at another workstation, for one): the copies made for it go again, so no files stay without their
    // company. A failure of the archives or of the company list (reported) is told once more in words that
    // say nothing was duplicated and what became of the copies; otherwise (the name or the code taken
    // meanwhile, a wait left, each told) the words come only where a copy cannot go now.
    bool removed = true;
    const std::string undone = note.UndoTold(&removed);
    if (!copied)
        core::ShowMessage(notDone + ": non è stato possibile copiare tutti gli archivi dell'azienda, " + undone,
                          core::kStyleExclamation, "Attenzione");
    else if (listFailed)
        core::ShowMessage(notDone + ": non è stato possibile scrivere la nuova azienda nell'elenco aziende, " + undone,
                          core::kStyleExclamation, "Attenzione");
    else if (!removed)
        core::ShowMessage(notDone + ", " + undone, core::kStyleExclamation, "Attenzione");
    return nameTaken ? DuplicateOutcome::NameTaken : DuplicateOutcome::CopyFailed;
}

}  // namespace maintenance
