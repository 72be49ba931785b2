// The backup and the restore as the windows run them: the archives that stay open while the program
// runs closed and opened again around the work, the messages, the log line and the backup date.
#pragma once

#include "core/archives.h"
#include "core/records.h"
#include "maintenance/backup.h"
#include "maintenance/carriedlinks.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace maintenance {

// Backs up the company year (`companyName`, `year`) or, with `wholeFolder`, every archive of the data
// folder into `zipPath`, showing "Operazione effettuata" or "Il backup non è stato effettuato". On
// success the log line goes to the current company year's error log and BK.DAT of the company year
// backed up (the current one for a whole-folder backup) takes today's date. CompanyRec holds the
// current company again at the end. True on success.
bool RunBackup(const std::string &companyName, const std::string &year, const std::string &zipPath,
               bool wholeFolder, const Progress &progress);

// The check positions of the five archives that stay open while the program runs: closed in the order
// dataz, civa, ct, pc, pr and opened again in the order civa, dataz, ct, pc, pr.
struct KeptOpenPositions {
    int close[5];
    int open[5];
};

// Closes the five archives (and the parameters archive too, with `parameters`), each with its check.
void CloseKeptOpen(const KeptOpenPositions &positions, bool parameters);
// Opens them again (the year's only when a company year is chosen), each with its check.
void ReopenKeptOpen(const KeptOpenPositions &positions, bool parameters);

// Writes `line` to the current company year's error log.
void Log(const std::string &line);

// Reads the current company (CompanyCode) into CompanyRec again, after a window read another one there.
void ReadCurrentCompany();

// Restores `zipPath` into the data folder (with the companies archive when `withDataz`), showing
// "Ripristino effettuato" or the failure with its cause, and a warning when files of the restore stay
// for the next start; the log line follows a success. A swap left to the next start (its note stands)
// opens nothing again: the folder is closed until then. True on success. What it replaces is named as it
// stands now (RestoreTouched), and held and checked as RunCheckedRestore does.
bool RunRestore(const std::string &zipPath, bool withDataz, const Progress &progress, const RestoreLimits &limits = {});

// A company code under which a restore writes archives: the years whose archives it replaces and those
// it adds, and whether it replaces or adds the company's own archives (its fixed assets `ba`, its entry
// defaults `nx`). `name` is the registry's company of the code, "" for a code no company lists. `linked`:
// the pairs of years whose link a year it brings back ends, as read (ReadRestoreLinks).
struct TouchedCompany {
    std::string code, name;
    std::set<std::string> replacedYears, addedYears;
    std::set<std::string> companyArchivesReplaced, companyArchivesAdded;   // "ba", "nx"
    CarriedPairs linked;
};
// Everything of this folder that the restore of `survey` (its company under `asCode` when one is given)
// writes over: the companies of the registry whose archives it writes, the codes no company lists under
// which it replaces archives that stand, and the installation's archives that it replaces (the
// companies, parameters, VAT codes, payment terms, agenda, notes...: "dataz", "param", "civa"...); each
// in code order. The installation's archives it puts back are noted too, as they stood when named: their
// marks beside the company archives', and, when it puts back the company list, the record of each
// company it lists, by code. The links of the dues carried between the years it brings back and the
// years beside are read too (each company's `linked`): a control record that stands but could not be
// read is `unreadLink`, and the restore is refused (RestoreLinksRead).
struct RestoreTouches {
    std::vector<TouchedCompany> listed, unlisted;
    std::vector<std::string> installation;
    StandingMarks standing;   // every archive it puts back ("dataz", "civa"... too), as it stood when named (NoteStanding)
    std::map<std::string, core::CompanyRecord> companyList;   // only when it puts back the company list
    // The companies of the list in use that the company list it puts back lacks (code, name): they drop
    // out of the list, and their archives stay in the folder unlisted.
    std::map<std::string, std::string> dropped;
    core::ReadMark readAt = core::LandingMark();               // what this run had landed when it was named
    UnreadLink unreadLink;
};
RestoreTouches RestoreTouched(const BackupSurvey &survey, const std::string &asCode = {});

// Whether the links that the restore named as `touched` ends were all read, so that its confirmation
// names them; false, told (TellUnreadLink), when a control record of a year it brings back or of a year
// beside could not be read: the restore is refused before it is asked for, and nothing is written.
bool RestoreLinksRead(const RestoreTouches &touched);

// The restore's confirmation: "Gli archivi saranno sostituiti con quelli di backup. Confermare
// l'operazione?", naming before its question every company of the registry whose archives it writes,
// every code no company lists whose archives it replaces, the installation's archives it replaces, and
// every company that drops out of the list with it.
std::string RestoreQuestion(const RestoreTouches &touched);

// Whether the backup holds one company's archives and nothing else, so that it can be brought in under
// another code.
bool OneCompanyBackup(const BackupSurvey &survey);

// Asked when a restore that would write a company's archives (or replace those standing under a code no
// company lists) was not confirmed and the backup is one company's: whether to bring it in under another
// code, the archives it would have written left as they are.
std::string MoveQuestion(const RestoreTouches &touched);

// A code the backup of one company can be brought in under instead of its own.
struct MoveTarget {
    std::string code;
    std::string label;   // as the choice lists it
    bool fresh = false;  // a free code under which nothing stands
    std::string name;    // the listed company's name, for a company of the registry
    core::ReadMark readAt = core::LandingMark();   // what this run had landed when it was offered
};
// In this order: the first free code of the registry under which no file stands (a new company takes
// the books up afterwards with "Nuova azienda"); every company of the registry holding none of the
// backup's years, or holding them without a registration (a company made with "Nuova azienda" before
// its books are restored: its years are named as replaced); every code whose books no company lists
// and that holds none of the backup's years; each of them other than the backup's own code.
std::vector<MoveTarget> MoveTargets(const BackupSurvey &survey);
// Whether the target chosen can still take the backup of `survey`, checked while its code is held: a
// free code must still be free with nothing standing under it (another workstation may have given it to
// a new company, or brought another company's archives in under it, while the user chose); any other
// target must still be offered as it was (MoveTargets: another workstation may have changed what stands
// under its code). False, told, when it is not.
bool MoveTargetStillFree(const BackupSurvey &survey, const MoveTarget &target);

// The restore of `survey` that the user confirmed as `confirmed` names it (RestoreTouched), on every road
// (one company's backup, the whole folder), as RunRestore shows it. Every company code under which it
// writes is held (company::CodeHold, in key order; "Nuova azienda", a duplication and every other restore
// respect it) from its last check until its files stand. Under that hold, and under the posting lock of
// every year of a listed company that it replaces (taken in the order of core::Posting, so that a
// posting under way there lands first and is seen), the check is made again: each code is listed as it
// was, and every company archive to be put back stands as it stood when named. The restore then sees
// them once more as it holds them for the swap (RestoreBackup with the marks), when no posting of them can
// be under way anywhere, so that nothing written after the check is replaced. What changed meanwhile is
// refused in words that name it and what another workstation did; a wait for another workstation is
// shown after a while and, left, told, and nothing is done. A restore that puts back the company list
// holds no code: it replaces the registry itself, which it can hold only while no other workstation has
// it open (none is at work), and the check is made all the same; the list too must stand as it stood when
// named, at both checks, else the restore is refused in words that name the company made, deleted or
// changed meanwhile ("L'elenco delle aziende è stato modificato nel frattempo da un'altra postazione, che
// ha creato l'azienda Altra Srl (codice AE): …"). So must every other archive of the installation that it
// puts back, with the list or without it, else it is refused in words that name it ("La tabella Iva è
// stata modificata nel frattempo da un'altra postazione: …"). True when the backup was restored.
bool RunCheckedRestore(const std::string &zipPath, const BackupSurvey &survey, const RestoreTouches &confirmed,
                       bool withDataz, const Progress &progress, const RestoreLimits &limits = {});

// The restore of the backup of one company under the code of `target`, held and checked as
// RunCheckedRestore does, the target itself checked again under the hold (MoveTargetStillFree).
// `confirmed` names what it replaces under the target's code (RestoreTouched with it).
bool RunRestoreUnderCode(const std::string &zipPath, const BackupSurvey &survey, const MoveTarget &target,
                         const RestoreTouches &confirmed, bool withDataz, const Progress &progress,
                         const RestoreLimits &limits = {});

// What a start does for the work cut short in the data folder (RemoveLeftovers, and the creations of
// companies cut short: company::SettleCreationsCutShort), telling the user what stands after each
// restore it finished (completed, rolled back), or that one is not finished yet (its note stands: the
// folder stays closed), and what the last end settled. A restore under way at another workstation is
// left to it, and nothing is said of it.
void SettleLeftoversAtStart(const std::string &dataPath);

// The same at the program's end, which shows no window: what it settled goes to the error log of the
// current company year, and is told by the next start.
void SettleLeftoversAtEnd(const std::string &dataPath);

}  // namespace maintenance
