#include "company/registry.h"

#include "company/creationnote.h"
#include "core/archives.h"
#include "core/counters.h"
#include "core/posting.h"
#include "core/encoding.h"
#include "core/message.h"
#include "core/state.h"
#include "core/status.h"
#include "core/text.h"
#include "isam/utf8.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

namespace company {

namespace {

// The character of each byte of the code page, as the program's text files read it.
const std::array<char32_t, 256> &CodePage() {
    static const std::array<char32_t, 256> table = [] {
        std::array<char32_t, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const std::string utf8 = core::Cp1252ToUtf8(std::string(1, static_cast<char>(b)));
            std::size_t i = 0;
            t[static_cast<std::size_t>(b)] = isam::NextCodePoint(utf8, i);
        }
        return t;
    }();
    return table;
}

// The byte of a character in the code page; -1 when it has none.
int ByteOf(char32_t ch) {
    const auto &table = CodePage();
    for (int b = 0; b < 256; ++b)
        if (table[static_cast<std::size_t>(b)] == ch) return b;
    return -1;
}

std::vector<char32_t> CodePoints(const std::string &text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) out.push_back(isam::NextCodePoint(text, i));
    return out;
}

}  // namespace

const std::vector<std::string> &SlotKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (char first : std::string("ABCDEFGHILMNPQRSTUZ"))
            for (char second : std::string("BCDEFGHILMNOPQRSTUVZ")) k.push_back({first, second});
        return k;
    }();
    return keys;
}

namespace {

// The position of the report of a leftover that could not be removed.
constexpr int kLeftoverKill = 9990;
// The position of the report of the registry's open for a code's hold.
constexpr int kCodeHoldOpen = 9998;

// A file of a company in the data folder: an archive of the company or of one of its years, or the
// backup date file of one of its years.
struct CompanyFile {
    std::string path;               // the archive's path without extension, or the file's, as on disk
    std::string code, year;         // the year is "" for a company archive
    const core::ArchiveDef *def;    // nullptr for a backup date file
};

// The files of companies in the data folder `dataPath`, found by their names without regard to case.
std::vector<CompanyFile> CompanyFiles(const std::string &dataPath) {
    std::vector<CompanyFile> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(dataPath, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::string upper = core::UpperCase(name);
        if (upper.size() > 4 && upper.compare(upper.size() - 4, 4, ".ISD") == 0) {
            const std::string base = name.substr(0, name.size() - 4);
            CompanyFile file{dataPath + base, {}, {}, core::ArchiveStandingFor(base)};
            if (core::CompanyOfArchive(base, file.code, file.year)) files.push_back(file);
        } else if (upper.size() == 12 && upper.compare(6, 6, "BK.DAT") == 0 &&
                   std::all_of(upper.begin(), upper.begin() + 4, [](char c) { return c >= '0' && c <= '9'; })) {
            files.push_back({dataPath + name, upper.substr(4, 2), upper.substr(0, 4), nullptr});
        }
    }
    return files;
}

bool IsYearRecord(const CompanyFile &file) { return file.def && file.def->name == "ct"; }

// Removes what stands under a code without books; false when a code with books, or when an archive could
// not be removed (reported: `held`).
bool ClearLeftoversOf(const std::string &code, bool &held) {
    auto &s = core::State();
    std::vector<CompanyFile> files = CompanyFiles(s.DataPath);
    std::erase_if(files, [&](const CompanyFile &file) { return file.code != code; });
    held = false;
    if (std::any_of(files.begin(), files.end(), IsYearRecord)) return false;
    for (const CompanyFile &file : files) {
        if (!file.def) {
            // A backup date that stays only brings the reminder of a backup forward.
            std::error_code ignored;
            std::filesystem::remove(file.path, ignored);
            continue;
        }
        if (core::ArchiveKill(file.path) != 0) {
            // Open at another workstation: no failure of the archives, told in words of its own.
            if (s.ArchiveStatus == isam::kInUse)
                core::ShowMessage("La nuova azienda non è stata inserita: gli archivi rimasti con il codice azienda " +
                                      code + " sono in uso da un'altra postazione. Riprovare quando l'altra "
                                      "postazione li avrà chiusi.",
                                  core::kStyleExclamation, "Attenzione");
            else core::CheckArchiveStatus(core::kOpKill, *file.def, kLeftoverKill);
            held = true;
            return false;
        }
    }
    return true;
}

}  // namespace

std::map<std::string, std::set<std::string>> CodesWithBooks(const std::string &dataPath) {
    const std::set<std::string> underWay = CodesBeingCreated(dataPath);
    std::map<std::string, std::set<std::string>> codes;
    for (const CompanyFile &file : CompanyFiles(dataPath))
        if (IsYearRecord(file) && !underWay.count(file.code)) codes[file.code].insert(file.year);
    return codes;
}

bool SlotFree(const std::string &code) {
    core::CompanyRecord slot;
    return core::ArchiveGet(core::State().hCompanies, 0, isam::kReadKey, code, slot) == 0 && slot.Name.empty();
}

bool NameHeldByAnother(const std::string &name, const std::string &ownCode) {
    auto &s = core::State();
    core::CompanyRecord other;
    return core::ArchiveGet(s.hCompanies, 1, isam::kReadKey, name, other) == 0 && s.PrimaryKeyOut != ownCode;
}

bool SlotFreeAndClear(const std::string &code) {
    if (!SlotFree(code)) return false;
    const std::vector<CompanyFile> files = CompanyFiles(core::State().DataPath);
    return std::none_of(files.begin(), files.end(), [&](const CompanyFile &file) { return file.code == code; });
}

FoundSlot ClaimFoundSlot(const std::string &code) {
    if (!SlotFree(code)) return FoundSlot::Gone;
    bool held = false;
    if (ClearLeftoversOf(code, held)) return FoundSlot::Free;
    return held ? FoundSlot::Held : FoundSlot::Gone;
}

std::map<std::string, std::set<std::string>> UnlistedBooks() {
    const std::string &dataPath = core::State().DataPath;
    const std::set<std::string> noted = CodesNoted(dataPath);
    std::map<std::string, std::set<std::string>> books = CodesWithBooks(dataPath);
    std::erase_if(books, [&](const auto &book) { return noted.count(book.first) || !SlotFree(book.first); });
    return books;
}

std::vector<std::string> UnlistedBooks(const std::string &year) {
    std::vector<std::string> codes;
    for (const auto &[code, years] : UnlistedBooks())
        if (years.count(year)) codes.push_back(code);
    return codes;
}

namespace {

std::string FormerCompanyNote(const std::string &code) { return core::State().DataPath + ".pivra-former-" + code; }

}  // namespace

void NoteFormerCompany(const std::string &code, const std::string &name) {
    const std::string note = FormerCompanyNote(code);
    if (name.empty()) {
        std::remove(note.c_str());
        return;
    }
    std::ofstream out(note, std::ios::binary | std::ios::trunc);
    out << name;
}

std::string FormerCompany(const std::string &code) {
    std::ifstream in(FormerCompanyNote(code), std::ios::binary);
    std::string name;
    std::getline(in, name);
    return name;
}

std::string FindFreeSlot(std::string *passedOver, SlotSearch search) {
    auto &s = core::State();
    std::set<std::string> standing;
    // What a work of a company's archives noted under a code made is no company's books, and is not told as
    // such where it is passed over.
    const std::set<std::string> noted = CodesNoted(s.DataPath);
    if (search == SlotSearch::NoBooks)
        for (const auto &[code, years] : CodesWithBooks(s.DataPath)) standing.insert(code);
    else {
        for (const CompanyFile &file : CompanyFiles(s.DataPath)) standing.insert(file.code);
        // A work of a company's archives noted under the code may have made nothing yet.
        standing.insert(noted.begin(), noted.end());
    }
    core::CompanyRecord slot;
    // A never-used slot first; a freed one only when none is left.
    for (const bool neverUsedOnly : {true, false}) {
        core::ArchiveBOF(s.hCompanies, 0);
        while (core::ArchiveGet(s.hCompanies, 0, isam::kReadNext, "", slot) == 0) {
            if (s.PrimaryKeyOut.empty()) continue;
            if (!slot.Name.empty() || (neverUsedOnly && slot.SlotUsed != 0)) continue;
            if (!standing.count(s.PrimaryKeyOut)) return s.PrimaryKeyOut;
            if (passedOver && passedOver->empty() && !noted.count(s.PrimaryKeyOut)) *passedOver = s.PrimaryKeyOut;
        }
    }
    return {};
}

bool LockSlot(std::int32_t handle, const std::string &code) {
    while (core::ArchiveLock(handle, code) == isam::kLocked) {
        if (!core::WaitForLockTurn()) {
            core::TellWaitLeft();
            return false;
        }
    }
    return true;
}

SlotUnlock::~SlotUnlock() { core::ArchiveUnlock(core::State().hCompanies, code_); }

namespace {

// The key of the registry's lock of the names: of the registry's key length, and no slot's code.
const char *const kNamesKey = "~~";

}  // namespace

NamesHold::NamesHold(std::int32_t handle) : handle_(handle), held_(LockSlot(handle, kNamesKey)) {}

NamesHold::~NamesHold() {
    if (held_) core::ArchiveUnlock(handle_, kNamesKey);
}

CodeHold::~CodeHold() {
    Release();
    if (handle_ != 0) core::ArchiveClose(handle_);
}

void CodeHold::Release() {
    for (const std::string &code : codes_) core::ArchiveUnlock(handle_, code);
    codes_.clear();
}

bool CodeHold::Take(const std::set<std::string> &codes) {
    if (codes.empty()) return true;
    if (handle_ == 0 && core::ArchiveOpen(core::ArchivePath("dataz"), handle_) != 0) {
        handle_ = 0;
        core::CheckArchiveStatus(core::kOpOpen, "dataz", kCodeHoldOpen);
        return false;
    }
    for (const std::string &code : codes) {
        if (!LockSlot(handle_, code)) {
            Release();
            return false;
        }
        codes_.push_back(code);
    }
    return true;
}

TakenSlot TakeSlot(const core::CompanyRecord &data, const std::string &wanted,
                   const std::function<bool(const std::string &code)> &makeArchives) {
    auto &s = core::State();
    // Another workstation may take the slot found between the search and the write: the slot is checked
    // again under its lock, and the search starts over when it has gone meanwhile (a slot named is not
    // searched for again).
    for (std::size_t attempt = 0; attempt < SlotKeys().size(); ++attempt) {
        std::string passedOver;
        const std::string code = wanted.empty() ? FindFreeSlot(&passedOver) : wanted;
        if (code.empty()) return {};
        bool written = false, writeFailed = false;
        // A wait left: the slot is not held, and nothing was written.
        if (!LockSlot(s.hCompanies, code)) return TakenSlot{code, false, {}};
        // Books taken up keep what stands under their code.
        const FoundSlot found = !wanted.empty() ? (SlotFree(code) ? FoundSlot::Free : FoundSlot::Gone)
                                                : ClaimFoundSlot(code);
        if (found == FoundSlot::Held) {
            core::ArchiveUnlock(s.hCompanies, code);
            return TakenSlot{code, false, {}};
        }
        const bool free = found == FoundSlot::Free;
        // The company is listed only once its archives stand.
        if (free && makeArchives && !makeArchives(code)) {
            core::ArchiveUnlock(s.hCompanies, code);
            return TakenSlot{code, false, passedOver};
        }
        // The name is checked again where it is written, under the lock of the names.
        std::optional<NamesHold> names;
        if (free) names.emplace(s.hCompanies);
        const bool nameTaken = free && names->Held() && NameHeldByAnother(data.Name, "");
        if (free && names->Held() && !nameTaken) {
            s.CompanyRecW = core::CompanyRecord{};
            s.CompanyRecW.Name = data.Name;
            s.CompanyRecW.Address = data.Address;
            s.CompanyRecW.City = data.City;
            s.CompanyRecW.VatNumber = data.VatNumber;
            s.CompanyRecW.SlotUsed = 1;
            s.CompanyRecW.SlotTaken = 1;
            core::ArchivePutAtOnce(s.hCompanies, code, s.CompanyRecW, isam::kPutRewrite);
            core::CheckArchiveStatus(core::kOpWrite, "dataz", 654);
            written = s.ArchiveStatus == 0;
            writeFailed = !written;
        }
        names.reset();
        core::ArchiveUnlock(s.hCompanies, code);
        // The books the user chose to take up went to a company another workstation listed meanwhile.
        if (!free && !wanted.empty())
            core::ShowMessage("Il codice azienda " + code +
                                  " è stato assegnato nel frattempo a un'altra azienda da un'altra postazione: la "
                                  "nuova azienda non è stata inserita.",
                              core::kStyleExclamation, "Attenzione");
        if (free || !wanted.empty()) return TakenSlot{code, written, passedOver, nameTaken, writeFailed};
    }
    return {};
}

void TellPassedOver(const std::string &passedOver, const std::string &code) {
    if (passedOver.empty()) return;
    core::ShowMessage("Con il codice azienda " + passedOver +
                          " esistono archivi di un'azienda che non è nell'elenco aziende: sono stati lasciati come "
                          "sono, e la nuova azienda ha il codice " + code + ".",
                      core::kStyleInformation, "Attenzione");
}

std::optional<std::string> ScramblePassword(const std::string &password) {
    if (core::TrimBlanks(password).empty()) return std::string();
    std::vector<char32_t> chars = CodePoints(password);
    chars.resize(kPasswordLength, U' ');
    std::string stored;
    for (char32_t ch : chars) {
        const int b = ByteOf(ch);
        if (b < 0 || b > 252) return std::nullopt;
        isam::AppendUtf8(stored, CodePage()[static_cast<std::size_t>(b + 3)]);
    }
    return stored;
}

std::string UnscramblePassword(const std::string &stored) {
    std::string plain;
    for (char32_t ch : CodePoints(stored)) {
        const int b = ByteOf(ch);
        isam::AppendUtf8(plain, b >= 3 ? CodePage()[static_cast<std::size_t>(b - 3)] : ch);
    }
    return plain;
}

bool PasswordMatches(const std::string &typed, const std::string &stored) {
    return core::TrimBlanks(typed) == core::TrimBlanks(UnscramblePassword(stored));
}

bool HasStoredForm(const std::string &text) {
    for (char32_t ch : CodePoints(text)) {
        const int b = ByteOf(ch);
        if (b < 0 || b > 252) return false;
    }
    return true;
}

void RecreateRegistry() {
    auto &s = core::State();
    core::ArchiveClose(s.hCompanies);
    s.hCompanies = 0;
    const std::string path = core::ArchivePath("dataz");
    core::ArchiveCreate(path, *core::FindArchive("dataz"));
    std::int32_t handle = 0;
    core::ArchiveOpen(path, handle);
    core::CheckArchiveStatus(core::kOpOpen, "dataz", 1306);
    s.CompanyRecW = core::CompanyRecord{};
    s.CompanyRecW.SlotUsed = 1;
    s.CompanyRecW.SlotTaken = 1;
    s.CompanyRecW.Name = "Azienda di prova";
    core::ArchivePut(handle, "AB", s.CompanyRecW, isam::kPutWrite);
    s.CompanyRecW.Name = "Azienda AAAAAAAAA";
    core::ArchivePut(handle, "AC", s.CompanyRecW, isam::kPutWrite);
    s.CompanyRecW.Name.clear();
    s.CompanyRecW.SlotUsed = 0;
    s.CompanyRecW.SlotTaken = 0;
    for (const std::string &key : SlotKeys())
        if (key != "AB" && key != "AC") core::ArchivePut(handle, key, s.CompanyRecW, isam::kPutWrite);
    core::ArchiveClose(handle);
}

}  // namespace company
