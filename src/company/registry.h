// The company registry dataz: its 380 slots, the slot search and the stored form of company passwords.
#pragma once

#include "core/records.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace company {

// The 380 slot keys in key order: "AB", "AC" … "AZ", "BB" … "ZZ".
const std::vector<std::string> &SlotKeys();

// The company codes under which books stand in the data folder `dataPath`, each with the years of its
// books. A company year is books when its year record archive `ct` stands (found by the file's name
// without regard to case). Whatever else stands under a code without any `ct` is a leftover, no books:
// the budgets `bp` and the entry defaults `nx` that the deletion of a company's last year leaves, an
// assets archive `ba` of no year. Nor is what a new company's creation under way makes (its year record
// among it) until the company is listed: such a code is left out (CodesBeingCreated).
std::map<std::string, std::set<std::string>> CodesWithBooks(const std::string &dataPath);

// Whether the registry (read on its shared handle) has a slot of the code that no company holds.
bool SlotFree(const std::string &code);
// Whether the registry (read on its shared handle) holds the name under a code other than `ownCode` (""
// for a new company). The name index compares without regard to case and trailing blanks.
bool NameHeldByAnother(const std::string &name, const std::string &ownCode);
// Whether the slot of the code is free and nothing stands under its code in the data folder (no archive,
// no backup date file of it or of any of its years).
bool SlotFreeAndClear(const std::string &code);

// Takes the registry's lock of the slot `code` on `handle` (the registry open), waiting while another
// workstation holds it (the wait of the record locks: its window after a while); false, told as every
// wait left is told, when the wait was left.
bool LockSlot(std::int32_t handle, const std::string &code);

// Lets go, when it goes, of the registry's lock of the slot `code` taken on the shared handle (LockSlot),
// whatever way the work that took it ends.
class SlotUnlock {
public:
    explicit SlotUnlock(std::string code) : code_(std::move(code)) {}
    ~SlotUnlock();
    SlotUnlock(const SlotUnlock &) = delete;
    SlotUnlock &operator=(const SlotUnlock &) = delete;

private:
    std::string code_;
};

// Company codes held against every road that writes under them ("Nuova azienda", a duplication, every
// restore): the registry's locks of their slots, taken on a handle of the registry of its own, so that the
// shared handle may be closed and opened again meanwhile (a restore closes it). Held until the object goes.
class CodeHold {
public:
    CodeHold() = default;
    ~CodeHold();
    CodeHold(const CodeHold &) = delete;
    CodeHold &operator=(const CodeHold &) = delete;

    // Takes the locks of `codes` one after the other in key order, the same at every workstation, so that
    // two works holding several codes never wait for each other in a circle (LockSlot); false when a wait
    // was left (told) or the registry did not open (reported): nothing is held then.
    bool Take(const std::set<std::string> &codes);
    bool Take(const std::string &code) { return Take(std::set<std::string>{code}); }

private:
    void Release();
    std::int32_t handle_ = 0;
    std::vector<std::string> codes_;
};

// The slot `code` that the search found, checked while the caller holds its lock, and cleared of the
// leftovers standing under its code so that the company given it starts with nothing of a company that
// held the code before: every archive of the code (of the company, of any year) goes by the library's
// kill, which refuses an archive open elsewhere, and so does the backup date file of each of its years
// ("BK.DAT", which would tell of a backup the new company never had); the error logs stay. Nothing is
// removed under a code with books.
enum class FoundSlot {
    Free,    // no company holds it, and nothing stands under its code any more
    Gone,    // a company holds it, or books stand under its code: taken meanwhile, the search goes on
    Held,    // a leftover could not be removed (reported): the slot is not to be taken
};
FoundSlot ClaimFoundSlot(const std::string &code);

// The codes of free slots (no name) under which books stand, each with the years of its books: books that
// no company of the registry lists (restored from the backup of one company year, for one), in key
// order. A code under which a new company's archives are being made, or were and the work was cut short
// (company::CodesNoted), holds no such books.
std::map<std::string, std::set<std::string>> UnlistedBooks();
// Those of them that hold books of `year`.
std::vector<std::string> UnlistedBooks(const std::string &year);

// Whose the books under a code were when a restore of the company list left their company out of the list:
// a note of its name in the data folder (".pivra-former-<code>"), so that "Nuova azienda" names it when
// it offers them. NoteFormerCompany writes it (an empty name removes it); FormerCompany reads it ("" when
// there is none).
void NoteFormerCompany(const std::string &code, const std::string &name);
std::string FormerCompany(const std::string &code);

// The slot a new company takes, read on the registry's shared handle: the first never-used slot in key
// order, else the first freed one, passing over every slot under whose code books stand (they stay for
// the company they belong to), or, with NothingStanding, under whose code anything stands that a claim
// would clear, or a new company's archives are noted (ClaimFoundSlot, CodesNoted: a slot for books brought
// in as they are, which no claim clears and no settling of a work cut short touches); "" when no
// such slot is left. `passedOver`, when given, receives the first code passed over so for the books
// standing under it (never one of a work noted and not settled yet, CodesNoted). The reads go into
// a scratch record: CompanyRec keeps the current company.
enum class SlotSearch { NoBooks, NothingStanding };
std::string FindFreeSlot(std::string *passedOver = nullptr, SlotSearch search = SlotSearch::NoBooks);

// Takes a free slot for a new company: writes the name, address, city and VAT number of `data` with both
// slot integers 1 and no password (put flag 2, check 4, 3, 654) and flushes it. The slot is locked from
// its check until it is written, so that two workstations never take the same one, and no other road
// writes under its code meanwhile (LockSlot). It is the slot `wanted` when one is named (nothing is
// written when it is no longer free), else the one FindFreeSlot finds, claimed under the lock
// (ClaimFoundSlot): a slot under which books were made meanwhile sends the search on, one whose
// leftovers cannot be removed is not held. `makeArchives`, when given, makes the company's archives
// under the code while the slot is held, before the name is written, so that the company is listed only
// once they stand; when it answers false nothing is written. The company's name is checked again as it
// is written, under the registry's lock of the names (NamesHold), which every road that lists a new company
// takes: a company of that name listed meanwhile at another workstation leaves the slot as it was
// (`nameTaken`), and the caller removes what it made.
struct TakenSlot {
    std::string code;      // the slot's code; "" when no slot is free (nothing is written then)
    bool written = false;  // false when the write or its flush failed (reported), or the name was taken
    std::string passedOver;   // the first code the search passed over for the books standing under it
    bool nameTaken = false;   // a company of the name was listed meanwhile: nothing was written
    bool writeFailed = false; // the write of the company into its slot failed (reported)
};
TakenSlot TakeSlot(const core::CompanyRecord &data, const std::string &wanted = "",
                   const std::function<bool(const std::string &code)> &makeArchives = {});

// The registry's lock of the company names, one key for every name, held on `handle` (the registry open)
// while a road checks that no company has the name it lists and writes it, so that two workstations never
// list one name twice (a new company's, a duplication's, a company renamed in its data); taken after the
// lock of the slot written and before the registry's write lock, and held for the check and the write
// alone. `Held()` is false when the wait was left (told).
class NamesHold {
public:
    explicit NamesHold(std::int32_t handle);
    ~NamesHold();
    NamesHold(const NamesHold &) = delete;
    NamesHold &operator=(const NamesHold &) = delete;
    bool Held() const { return held_; }

private:
    std::int32_t handle_;
    bool held_;
};

// Tells once that the new company `code` was given another code than `passedOver`, whose books, which
// no company of the registry lists, were left as they are.
void TellPassedOver(const std::string &passedOver, const std::string &code);

// Passwords are stored scrambled: each character of the password padded with blanks to 15 is replaced
// by the character three places later in the Windows-1252 code page (a blank becomes "#"). A password
// that is empty or made of blanks only is stored as "". A character that has no code in the code page,
// or whose code is above 252, has no stored form: the result is then empty (std::nullopt).
constexpr int kPasswordLength = 15;
std::optional<std::string> ScramblePassword(const std::string &password);
std::string UnscramblePassword(const std::string &stored);

// Whether a typed password opens a stored one: both without surrounding blanks, compared exactly.
bool PasswordMatches(const std::string &typed, const std::string &stored);

// Whether every character of the text has a stored form.
bool HasStoredForm(const std::string &text);

// Rebuilds the registry as a new installation has it: "Azienda di prova" in "AB", "Azienda AAAAAAAAA"
// in "AC", every other slot never used. Closes the shared handle first and leaves it closed.
void RecreateRegistry();

}  // namespace company
