// Backups of the archives into zip files and their restore, without windows.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace maintenance {

// Called with the percentage done while a zip is written or restored; false stops the work, which then
// fails as any other failure does. The windows keep themselves painted in it.
using Progress = std::function<bool(int percent)>;

// The characters a backup name must not hold, as the refusal names them.
bool BackupNameAllowed(const std::string &name);

// The files of the data folder that a backup of the company year holds, their names as on disk (matched
// without regard to case): every archive set of the year (year & code & the name of a company-year
// archive of the archive table), the year's BK.DAT and error log, and the company's all-years sets ba
// and nx.
std::vector<std::string> CompanyYearBackupFiles(const std::string &dataPath, const std::string &year,
                                                const std::string &code);
// Every set of the data folder that is one of the program's archives (an installation archive of the
// archive table, a company's or a company year's of a slot's code and a listed year) and every company
// year's error log (no BK.DAT, no safety copy tmpdataz, nothing under another name).
std::vector<std::string> FolderBackupFiles(const std::string &dataPath);

// Writes the zip `zipPath` holding `files` of the data folder flat under their names; each archive's
// database goes in as a consistent image, all of them taken at one moment when `oneMoment`, else each on
// its own. The zip is written under a temporary name and takes the place of an older one only when
// whole; while it is written into another folder than the data folder, a note in the data folder names
// that folder, so that the next start removes what a backup cut short left there. False when it was not
// written (an older zip of that name is left as it was).
bool WriteBackup(const std::string &zipPath, const std::string &dataPath, const std::vector<std::string> &files,
                 bool oneMoment, const Progress &progress);

// The whole-folder backup: WriteBackup of FolderBackupFiles, the archives of each archive set on its own,
// but for the archives that a work of a company's archives ("Nuova azienda", a duplication) under way or
// cut short made under a code no company lists (company::ArchivesOfWorks): no books, they are left out,
// and the codes of those works are told in `leftOut`. The registry's lock of the names is held from the
// listing of the folder until every archive is taken (company::NamesHold, waiting while another
// workstation holds it, its window after a while), so that the company list taken lists no company whose
// archives were left out and every company it lists has its archives in. False when it was not written (a
// wait left is told).
struct FolderLeftOut {
    std::set<std::string> underWay, cutShort;   // company codes
};
bool WriteFolderBackup(const std::string &zipPath, const std::string &dataPath, const Progress &progress,
                       FolderLeftOut &leftOut);

// The most entries a backup can hold: three files for every archive the archive table names in a data
// folder (the installation's, each company slot's, each of its years from the first to the last listed),
// and a log and a BK.DAT for each company year.
std::size_t MostBackupEntries();

// The limits of a restore, lowered by the tests.
struct RestoreLimits {
    std::size_t entries = MostBackupEntries();   // entries of the zip
    std::uint64_t perEntry = 4ull << 30;   // inflated bytes of one entry
    std::uint64_t perZip = 16ull << 30;    // declared inflated bytes of the whole zip
    // The restore's file operations in the data folder once its lock is taken: the syncs of its entries,
    // its note and the folder, the renames of the swap and of its rollback, the removal of its files.
    enum class FileOp { Rename, Unlink, Sync };
    // Called before each of them with its kind; false makes it fail as a fault of the disk would (EIO),
    // the tests' injected failure.
    std::function<bool(FileOp)> fileOp;
    // Called once the swap is done and its note removed, before the files moved aside are deleted.
    std::function<void()> afterSwap;
};

// Why a restore was refused or failed (0: done).
enum RestoreCode : int {
    kRestored = 0,
    kUnreadableZip = 1,
    kNameNotAllowed = 2,
    kLinkFolderOrEncrypted = 3,
    kTooLarge = 4,
    kBadArchive = 5,
    kArchivesInUse = 6,
    kSwapFailed = 7,
    kNoArchives = 8,   // the zip holds no archive to restore
    kSwapInUse = 9,    // an archive to be replaced is open at another workstation (the entry names it)
    kSwapNoRoom = 10,  // no room left on the disk while the archives were replaced
    kFileTooLarge = 11,    // a file that is no database is larger than the program writes it (the entry)
    kNotText = 12,         // a file the program writes as text holds something else (the entry)
    kSwapUnfinished = 13,  // the swap failed and its rollback too: the next start finishes it
    kNotOneCompany = 14,   // brought in under another code, the zip holds other than one company's archives
    kChangedMeanwhile = 15,   // an archive to be replaced (the entry) is not as it stood at the last check
    // The control record of the year after a year whose control archive it puts back (the entry's base
    // name) stands but could not be read (the status: held by another workstation, its wait left, damaged)
    kControlUnread = 16,
};

struct RestoreResult {
    int code = kRestored;
    std::string entry;      // the entry concerned, where there is one
    bool leftBehind = false;   // files of the restore stay until the next start (whatever the outcome)
    int status = 0;            // the library's status, where the code has one (kControlUnread)
    bool noRoom = false;       // kTooLarge: the disk had no room for the backup (not a backup too large)
};

// What stood of the archives a restore is to put back (the companies', and the installation's shared
// ones: the company list "dataz" when it puts that back, "param", "civa"...), as its last check found
// them: each archive's base name (lower case) with the mark of its database file, its identity, size, time of change and header (whose change counter every commit
// raises); an archive that did not stand is absent.
using StandingMarks = std::map<std::string, std::string>;
// The marks of the archives `stems` (base names, any case) of the data folder.
StandingMarks NoteStanding(const std::string &dataPath, const std::vector<std::string> &stems);
// The first base name whose archive stands otherwise in `now` than in `was` (changed, or standing in only
// one of them); "" when they agree.
std::string FirstChanged(const StandingMarks &was, const StandingMarks &now);

// Restores the zip `zipPath` into the data folder, all or nothing: the zip is judged whole first (no
// more entries than a backup holds, only names the program writes into its data folder, each database
// of the size its header declares and in UTF-8, every other file within the size the program writes
// there, at least one archive to put back), its entries written to temporary files of ours (the other
// files judged as text there) and their archives checked, the sets to be replaced taken exclusively,
// dataz saved as tmpdataz, and only then are the files swapped. Without `withDataz` the zip's dataz is
// left out; a tmpdataz or a chart's working archive in a zip never is restored. On any refusal or failure the data folder holds what it held before (tmpdataz aside), but
// for kSwapUnfinished: a rollback that failed too, or a note that could not be removed, which the next
// start finishes; meanwhile the note keeps the folder closed (core::RestoreUnsettled). It is done once the
// note of its swap is gone, renamed the note of the restore made, the rename synced. The caller has closed
// its own handles on them.
// Every company year's control record it puts back takes fresh marks of its carried dues in its entry,
// before the swap (core::FreshenCarriedMarks): the swap ends the links of those years, a restore not made
// ends none; a next year's control record that cannot be read refuses it (kControlUnread). `linksNote`,
// when given, is written into the note of the swap, which the swap's last rename makes the note of the
// restore made: `tellMade` is called then, the restore's lock still held and its other holds let go, to
// tell what it made with those links, and only then is that note forgotten (removed, or emptied where it
// cannot be removed), so that a restore cut short before its words were all told is told by the next start
// (RecoverInterruptedRestore), and one told never again.
// `restored`, when given, receives the base names of the archives put back by a restore that was done.
// With `asCode`, the zip must hold the archives of one company (one company year's backup, or several
// years of one company) and nothing else: they are put back under the company code `asCode` in place
// of their own (kNotOneCompany otherwise), so that a company's books come into a folder where their own
// code belongs to another company without touching it.
// With `asChecked`, every archive it puts back, the company's and the installation's, must stand as it was
// marked there (or not stand, as it did not), seen once the sets to be replaced are held, so that nothing
// written after the caller's last check (a registration of another workstation, a new company, a
// parameter, a VAT code, a page of the agenda, another restore) is replaced: kChangedMeanwhile otherwise, naming the archive's base name, and nothing is replaced.
RestoreResult RestoreBackup(const std::string &zipPath, const std::string &dataPath, bool withDataz,
                            const RestoreLimits &limits, const Progress &progress,
                            std::vector<std::string> *restored = nullptr, const std::string &asCode = {},
                            const StandingMarks *asChecked = nullptr, const std::string &linksNote = {},
                            const std::function<void()> &tellMade = {});

// What a restore of a zip would put back, read from the zip's directory (and its company list) alone,
// without judging its entries (the restore does): the archives of each company, and whether archives of no company (the
// installation's: dataz with `withDataz`, civa, param...) are put back too. `read` is false when the zip
// cannot be read; the restore then refuses it in its own words.
struct BackupCompany {
    std::set<std::string> years;         // the years of its company-year archives
    std::vector<std::string> archives;   // the base names of its archives, as in the zip ("2026ADiv", "ADba")
};
struct BackupSurvey {
    bool read = false;
    bool otherArchives = false;
    std::set<std::string> installation;   // the installation's archives among them ("civa", "param"...)
    std::map<std::string, BackupCompany> companies;   // by company code, upper case
    // With `withDataz`, the companies its company list names (code, upper case, and name), read from the
    // zip's copy of it; `listRead` is false when it holds none or it cannot be read.
    bool listRead = false;
    std::map<std::string, std::string> listed;
};
BackupSurvey SurveyBackup(const std::string &zipPath, bool withDataz);

// The company code (upper case) that a file of the data folder belongs to by its name, a company's or a
// company year's archive, log or BK.DAT ("2026ADiv.ISD", "ADba", "2026AD--.isx"); "" for any other name.
std::string CompanyCodeOf(const std::string &name);

// The name of a company's or a company year's file ("2026ADiv.ISD", "ADba", "2026AD--.isx") under the
// company code `code` ("2026AFiv.ISD"); any other name as it is.
std::string UnderCode(const std::string &name, const std::string &code);

// A line of a restore's note that names a pair of years whose link of their carried dues it ends: the
// word "scadenze" and a tab, then the pair's line of its links note (RestoreLinksNote), which is added to
// `links`; false, `links` as it was, for a line of another kind.
bool LinksLine(const std::string &line, std::string &links);

// The second line of the failure message: the cause, with the entry where there is one.
std::string RestoreFailureText(const RestoreResult &result);

// Removes what a backup into `folder` cut short (its process killed) left there: its partial zip and the
// zip library's work file beside it. A backup under way, here or at another workstation, holds its lock
// and its files stay.
void RemoveBackupLeftovers(const std::string &folder);

// What a start did with the restores left unfinished: how many it rolled back (the folder as before
// them), completed (the folder as the backup), found made by their own swap but not all told (cut short
// before or while their words showed), or could not finish yet.
struct RestoreRecovery {
    int rolledBack = 0, completed = 0, made = 0, pending = 0;
    std::vector<std::string> linksNotes;   // of the restores completed or made, each one's links note
};
// Tells what became of one restore settled (a RestoreRecovery of it alone), before its files go: false
// keeps them whole for a later start, which tells it then.
using RestoreTeller = std::function<bool(const RestoreRecovery &one)>;

// What a start does in the data folder for the work that was cut short: the restores settled
// (RecoverInterruptedRestore), the backups' files removed, there and in every other folder that a backup
// cut short was writing into (each such backup left a note of its folder in the data folder), the archive
// library's work files of creations and copies (isam::VmxRemoveWorkFiles), and the journals that commits
// cut short left beside the archives (isam::VmxSettleJournals).
RestoreRecovery RemoveLeftovers(const std::string &dataPath, const RestoreTeller &tell = {});

// Settles, at a start, every restore that was cut short or whose rollback stopped: its swap is finished
// from its note as the folder shows it at the target and entry names, completed when every step of it
// was made, else rolled back (the data folder holds again what it held before), counted as the folder
// then is; its note is removed (rolled back) or renamed the note of the restore made (completed), and that
// synced, and then every file the restore left in the data folder (its entries, the files its swap moved
// aside, its lock) is removed. A restore under way, here or
// at another workstation, is left alone; one whose sets are open elsewhere, whose renames fail, or whose
// folder is neither wholly old nor wholly new, is kept whole for a later start (pending). Each restore
// rolled back, completed or made is handed to `tell` before its files go, and its note of the restore made
// is forgotten once told (without `tell`, at once).
RestoreRecovery RecoverInterruptedRestore(const std::string &dataPath, const RestoreTeller &tell = {});

}  // namespace maintenance
