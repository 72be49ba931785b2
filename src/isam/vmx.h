// The indexed-archive library.
//
// An archive with base path B is the file set B.ISD (an SQLite database holding the records and a
// `meta` table), B.ISF (an empty lock file) and B.ISM (a human-readable description). Base names are
// written in lower case; every routine that opens, probes or kills an archive finds the existing files
// without regard to case.
//
// Records are sequences of fields described by a field layout: comma-separated tokens, each an
// optional `A`N (array of N elements), an optional `x`N / `X`N (the field is indexed, its index key N
// characters long) and a type: `$` text, `#` double, `%` 16-bit integer, `&` 32-bit integer. Commas may be
// left out ("#############" is thirteen doubles). A layout may end with derived indexes:
// ";58=11+1" declares index 58 whose key is field 11 followed by field 1 (each cut to its own index
// length); such an index is read like any other.
//
// Keys. A key is cut to its key length (in characters), trailing blanks are removed and letters compare
// without regard to case, accented Latin letters included. Secondary indexes allow duplicates, which come
// back in the order they were first written. IndexKeyOut hands back the stored text cut to the key length.
//
// Positions. Each handle keeps one position per index, held as key values, so that next and previous go
// on after the current record was deleted or rewritten. On the primary index the position is the key
// alone: a record deleted and written again under its key is not read twice by a scan. On a secondary
// index it is the key and the record's place in the order of writing, which never goes back (it is
// kept in the meta table): a duplicate written after the current one is always met further on. A handle just opened, and an index after VmxBOF,
// stands before the first record. A read by key that finds nothing returns 1 and stands just before where
// the key would be. A next past the last record returns 1 and leaves the index standing after the end (a
// previous then reads the last record); a previous before the first returns 1 and leaves it before the
// start. A failed read leaves the caller's record as it was and empties both out-keys.
//
// Writes are kept in a transaction of the archive, shared by every handle of this process on that
// archive, until VmxFlush or the close of the last handle commits them: what was flushed survives a
// crash, and a crash never leaves half a record. Every handle sees this process's writes at once; other
// processes see them after the flush. A process that must wait for another's write lock first releases
// its own open reads, so that two processes never wait for each other. A flush whose wait for another
// process the wait callback gives up (115) takes the writes it was to commit back: the archive stays as it
// was; one whose wait runs out of time (107) keeps them for the next flush.
//
// Postings. Between VmxBeginPosting and VmxEndPosting every write of the process, to any archive, belongs
// to one posting: it lands whole at VmxEndPosting(true) or not at all, whatever moment the process dies
// at (after a crash the next reader of each archive takes back what did not land). Within a posting
// VmxFlush and the close of an archive's last handle commit nothing; reads see the posting's writes. A
// posting begun inside another joins it, and taking back the inner one takes back the whole. At most
// ten archives are written by one posting.
//
// Values. A value that does not fit its field (a 16-bit field outside -32768..32767; a number that no
// amount of the program can hold: a NaN, an infinity, beyond ±922,337,203,685,477.5, see
// isam/numbers.h) is refused by VmxPut with 102; a stored value that does not fit its field or is not of
// its field's kind is read as damage (105), never wrapped, turned into zero or handed on out of range.
// No routine throws: memory that cannot be had answers 12.
//
// Locks. VmxLock takes a POSIX advisory lock on one byte of B.ISF chosen by the key; the lock belongs to
// the process, is released when the process ends, and closing another handle of the archive does not drop
// it. Re-locking a key this process holds succeeds. Every open handle also holds a shared lock on byte 0
// of B.ISF; VmxKill and VmxRebuild take it exclusively without waiting and refuse while another process
// has the archive open.
//
// Statuses: the archive design's numbers, and numbers of ours from 100 up:
//     0 success
//     1 read: no record (by key: none with that key; next/previous: past the end)
//     2 add-only write: the key is taken, nothing was written
//    11 disk full            12 out of memory      13 open: the archive does not exist (also:
//                                                   deleted by another process while the open waited)
//    14 disk error           18 too many open files
//   100 unknown or closed handle
//   101 no such index in this archive
//   102 the record's shape does not match the field layout
//   103 the field layout does not parse
//   104 VmxCreate over an existing archive: nothing was changed
//   105 the file is not an archive, or it is damaged
//   106 the archive is in use by another process (kill, rebuild, restore): VmxOpen waits for it as long as
//       the wait callback lets it (115 when it gives the wait up), else about two seconds
//   107 a write of another process kept the archive busy for too long (a wait no wait callback shows)
//   108 bad argument (key length, read mode, put flag, empty key, a name without a base name, a
//       posting ended that was never begun)
//   110 any other failure of the storage (also: a posting that writes more than ten archives, or whose
//       transaction was ended by a failure)
//   111 VmxLock: another process holds the lock of that key (the caller tries again)
//   112 VmxEndPosting: the posting landed whole, but the disk reported an error at its end (a sync or a
//       removal after the commit point)
//   113 VmxEndPosting: the commit failed and whether the posting landed could not be read back
//   114 the access rights of a file of the archive or of its folder refuse this user (EACCES, EPERM; never
//       14 for it)
//   115 a wait for another process given up by the wait callback (the user left it; VmxSetWaitCallback):
//       nothing of the routine was done; and a write or the end of a posting refused whole because its
//       wait for another workstation was given up (VmxRefusePosting in src/isam/refusals.h)
//   117 a write or the end of a posting refused whole because an archive that the posting had read before it
//       joined the posting (before its write lock was taken) was written by another process meanwhile:
//       what the posting read of it may no longer stand, so nothing of the posting is written (VmxEnlist
//       takes the write locks before the reads, so that this never happens to what a posting declares)
// A rewrite (put flag 2) of a missing key and a VmxDelete of a missing key answer 1 and change nothing.
// No routine throws.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace isam {

enum class FieldType { Text, Double, Int16, Int32 };

struct FieldDef {
    FieldType type = FieldType::Text;
    int arrayLength = 0;   // 0: a single value
    int indexLength = 0;   // 0: not indexed
};

struct DerivedIndex {
    int number = 0;
    std::vector<int> fields;   // 1-based field numbers whose values are joined
};

struct FieldSpec {
    std::vector<FieldDef> fields;
    std::vector<DerivedIndex> derived;
};

// Parses a field layout; false when it does not parse.
bool ParseFieldSpec(const std::string &text, FieldSpec &out);

using FieldValue = std::variant<std::string, double, std::int32_t, std::vector<std::string>,
                                std::vector<double>, std::vector<std::int32_t>>;
using Record = std::vector<FieldValue>;

// An empty record of the layout's shape: empty texts, zeros, arrays of their length.
Record BlankRecord(const FieldSpec &spec);

// The text cut to `length` characters (not bytes).
std::string CutToLength(const std::string &text, int length);

// The normalised form of a key: cut to `length` characters, trailing blanks removed, letters folded.
std::string NormaliseKey(const std::string &key, int length);

enum Status : int {
    kOk = 0,
    kNotFound = 1,
    kDuplicateKey = 2,
    kDiskFull = 11,
    kOutOfMemory = 12,
    kFileNotFound = 13,
    kDiskError = 14,
    kTooManyFiles = 18,
    kBadHandle = 100,
    kBadIndex = 101,
    kBadRecord = 102,
    kBadFieldSpec = 103,
    kAlreadyExists = 104,
    kNotAnArchive = 105,
    kInUse = 106,
    kBusy = 107,
    kBadArgument = 108,
    kStorageError = 110,
    kLocked = 111,
    kLandedDiskError = 112,
    kLandedUnknown = 113,
    kAccessDenied = 114,
    kTurnGivenUp = 115,
    kChangedMeanwhile = 117,
};

enum ReadMode : int { kReadExact = 0, kReadKey = 1, kReadNext = 2, kReadPrevious = 4 };
enum PutFlag : int { kPutWrite = 0, kPutAddOnly = 1, kPutRewrite = 2 };

int VmxCreate(const std::string &fileName, int keyLength, int, int, int, const std::string &fieldSpec);
int VmxOpen(const std::string &fileName, int, int, std::int32_t &handle);
int VmxClose(std::int32_t handle);
int VmxGet(std::int32_t handle, int indexNumber, int readMode, const std::string &key,
           std::string &indexKeyOut, std::string &primaryKeyOut, Record &record);
int VmxPut(std::int32_t handle, const std::string &key, const Record &record, int putFlag);
int VmxDelete(std::int32_t handle, const std::string &key);
int VmxFlush(std::int32_t handle);
int VmxBOF(std::int32_t handle, int indexNumber);
int VmxLock(std::int32_t handle, const std::string &key);
int VmxUnlock(std::int32_t handle, const std::string &key);
// Whether another process holds the lock of `key` (VmxLock), asked without taking it: 111 when it does, 0
// when it does not (a lock of this process's own is none), 100 for a handle not open, 110 when the system
// cannot tell.
int VmxLockHeldElsewhere(std::int32_t handle, const std::string &key);
int VmxKill(const std::string &fileName);

// Rebuilds every index of a closed archive from its records (the index rebuild of the maintenance): the
// key columns are computed again and every index is created afresh, also when it was dropped or damaged.
int VmxRebuild(const std::string &fileName);

// Every connection of the library is defended as SQLite advises for files that may come from elsewhere:
// defensive mode on, the schema not trusted, no extension loadable; triggers and views never run.

// Images of archives, each its .ISD file's bytes as a consistent database: a read transaction is
// begun on every archive named before the first image is taken, so that the images show the archives
// at one moment, never half a write of another process (whose commits wait meanwhile). A read that must
// wait for another process's commit first ends the reads already begun (the commit may wait for them),
// and they are all begun again once it has landed: the images never wait in a circle with a posting.
// The wait is a wait of the library (the wait callback; 115 when it gives the wait up). `images` holds
// one image per name, in order; on a failure it is empty and the status tells why (13 a missing archive,
// 105 a file that is not an archive).
int VmxImages(const std::vector<std::string> &fileNames, std::vector<std::string> &images);

// Copies the archive `fromName` (an image of it, and its .ISM) to the new base name `toName`; an archive
// already standing at `toName` is killed first (106 when another process has it open), and a link standing
// under one of its names is removed, never written through. Like VmxCreate, the copy is written into a work
// file of its own, held locked, and appears whole or not at all; a work file that a killed process left is
// removed by VmxRemoveWorkFiles.
int VmxCopy(const std::string &fromName, const std::string &toName);

// The same copy of `fromName` at `toName`, of an image of it already taken by VmxImages (so that several
// copies show one moment).
int VmxPlaceCopy(const std::string &fromName, const std::string &toName, const std::string &image);

// What tells a file from every other while it stands: its device and inode numbers, and the time its
// inode was made where the file system tells it (0 where it does not), so that a file made later under
// an inode number freed meanwhile is another. Writes into the file, and links and renames of it, leave
// it as it is; a file put in its place has another. The device number is the mount's: another
// workstation sees the same file under another one, and on a network file system perhaps under other
// inode numbers and birth times too.
struct FileIdentity {
    std::uint64_t device = 0, inode = 0;
    std::int64_t bornSec = 0, bornNsec = 0;
    bool operator==(const FileIdentity &) const = default;
};
// The identity of the data file of the archive `fileName` (found as VmxOpen finds it); false when none
// stands.
bool VmxIdentity(const std::string &fileName, FileIdentity &identity);

// While an object of this class lives, every new archive this process places (VmxCreate, VmxCopy,
// VmxPlaceCopy) carries the mark of its work, `mark` (not 0), in its data file from the moment it stands
// under its name: eight bytes of the database header that SQLite keeps as they are through every write
// (the user version and the application id), which every workstation reads alike whatever its mount of
// the folder. A work that noted its mark before it placed anything can so tell the archives it made from
// every other file put at those names (a copy takes the mark of the work that places it, never its
// source's). Objects nest: the one made last marks until it goes.
class PlacingMark {
public:
    explicit PlacingMark(std::uint64_t mark);
    ~PlacingMark();
    PlacingMark(const PlacingMark &) = delete;
    PlacingMark &operator=(const PlacingMark &) = delete;

private:
    std::uint64_t previous_;
};
// The mark of the work that placed the archive `fileName` (found as VmxOpen finds it), 0 for one placed
// by no such work (or a file that is no database); false when none stands or its header cannot be read.
bool VmxMark(const std::string &fileName, std::uint64_t &mark);

// The size in bytes that the first 100 bytes of an archive's database file (`header`; bytes beyond
// them are not looked at) declare for the whole file, when they are the header of a database this library
// can write as well as read: SQLite's own mark, a page size of 512 to 65536 bytes, read and write
// versions 1 or 2, no bytes reserved on each page, the payload fractions 64, 32 and 32, a page count
// the header vouches for (its version-valid-for number equals the change counter) and not 0, its
// reserved expansion bytes zero, and its text encoding UTF-8 (1), the one every archive is written in: a
// database of another encoding cannot take part in a posting with the others. 0 and `size` (page size times page count); 105 when the header is
// not such a header (also when it is shorter than 100 bytes). A file of another size than declared is
// not an archive: what lies past the declared size is no part of it, and a shorter file lacks pages.
int VmxDeclaredSize(std::string_view header, std::uint64_t &size);

// Whether the database file at `isdPath` (any name) is a sound archive of ours, of whatever layout (as
// VmxCheckLayout with a key length of 0): 0, 105 when it is not, 13 when it does not exist.
int VmxCheckFile(const std::string &isdPath);

// Whether the archive `fileName` (found as VmxOpen finds it) is a sound archive of the layout given by
// `keyLength` and `fieldSpec`, whole as this library writes one, so that a file taken in from elsewhere
// breaks nothing later:
// - the same key length, the same fields (types, arrays, index lengths) and derived indexes;
// - its whole schema exactly the one VmxCreate writes for that layout (the tables, their columns with
//   types and constraints, the indexes; no trigger, view, other index or table);
// - its meta table exactly the library's, its next place in the order of writing after every record's;
// - every record read back whole: each value of its field's kind and fitting it (every number finite
//   and within what an amount holds), the primary key within its length, each key column holding its key;
// - the integrity check passed;
// - a file this library can write as well as read, of the size its header declares (VmxDeclaredSize).
// An archive written before the next place in the order of writing was kept in its meta table (it has
// no such row, and takes it at its first write) is as sound as one that has it.
// 0; 105 when it is no archive, one of another layout, or not sound; 13 when it does not exist; 103 when
// `fieldSpec` does not parse. A `keyLength` of 0 asks for a sound archive of whatever layout it holds.
int VmxCheckLayout(const std::string &fileName, int keyLength, const std::string &fieldSpec);

// Removes from the folder the work files that a creation or a copy of an archive cut short left behind
// (its process was killed), and links standing under their names. A creation or copy under way, here or
// at another workstation, holds its work file locked, and that stays.
void VmxRemoveWorkFiles(const std::string &folder);

// Settles what commits cut short left in the folder (a process killed or a disk failing in the middle):
// hot journals rolled back, journals that no transaction owns and super-journals that no commit needs
// removed. Every archive of the program, and every journal and super-journal of its commits, lies in the
// one data folder, and the workstations sharing it reach it by paths of their own: a super-journal, and
// every journal and archive it lists, is looked for by its file name in the folder where the journal
// lies, never at the path its writer wrote, and a name not of the program's shape is not followed, so
// that nothing outside the folder is ever opened, locked, read or removed, by the settling as by any read.
// A database another process is writing is left to it, and so is the super-journal of a commit under way
// anywhere (its writer holds the write lock of each archive of the commit, in this folder, until the
// super-journal is gone); one listing nothing yet goes once no archive of the folder is being written and
// no journal names it. A journal whose super-journal stands in its folder is never removed as stale. A
// journal whose super-journal is not in its folder belongs to a commit that landed (SQLite removes the
// super-journal at the commit point, once every archive of the commit is written): SQLite drops it
// unrolled; one that names a super-journal by a name not of the program's shape is rolled back. Every
// connection of the library follows the same rules, so that a commit cut short at any workstation is
// rolled back whole by the next that reads or settles the archives. For the start of the program.
void VmxSettleJournals(const std::string &folder);

// Exclusive access to several archive sets at once, as VmxKill takes it for one: byte 0 of each
// existing set's lock file, taken without waiting; 106 (and nothing held) when another process, or a
// handle of this process, has one of them open. Idle connections of this process on them are closed.
// The sets are held until VmxReleaseExclusive(hold); meanwhile this process must not open them (their
// lock files stay in place, so that whatever replaces their other files stays held). Sets that do not
// exist are passed over.
int VmxHoldExclusive(const std::vector<std::string> &fileNames, std::int32_t &hold);
int VmxReleaseExclusive(std::int32_t hold);

// Closes what this process keeps open of the archive `fileName` once its last handle is closed (its idle
// connection, the postings' connection it is attached to), so that its files can be moved or removed with
// nothing of this process left on them. 106 when a handle of this process has it open or the posting under
// way holds it; 0 also when the archive does not exist.
int VmxLetGo(const std::string &fileName);

// True when the archive's files exist (found without regard to case).
bool VmxExists(const std::string &fileName);

// The field layout and key length of an open archive; false for a bad handle.
bool VmxDescribe(std::int32_t handle, FieldSpec &spec, int &keyLength);

// A scan by next or previous keeps a read of the archive open between two calls, which holds off the
// commits of other processes, and so does a posting for the archives it reads (until it ends); this ends
// them all (each is begun again where it stood when next needed). The program calls it whenever it waits
// for the user or for another workstation's record lock, and every write, close or read that moves the
// position elsewhere ends the scan's read as well. The library's own waits for another process end them
// by themselves, so that two processes never wait for each other in a circle.
void VmxReleaseCursors();

// Closes every handle of this process (their pending writes are committed; a posting still under way is
// taken back). The program's last act.
void VmxCloseAll();

// Called while a routine waits for another process's write to end, every few milliseconds, so that a
// window can keep itself painted and show the wait; false gives the wait up: the routine answers 115
// (kTurnGivenUp), not 107 (a wait run out of time), and a posting under way is refused whole. Empty by
// default.
void VmxSetWaitCallback(std::function<bool()> callback);
// The wait callback set last (empty when none).
std::function<bool()> VmxWaitCallback();

// Begins a posting (see above), or joins the one under way.
int VmxBeginPosting();
// Ends the posting begun last. For the outermost one, `commit` lands every write of the posting in one
// commit and false takes them all back (0). An inner posting lands nothing by itself. 108 when no
// posting is under way. When the storage fails at the commit, its outcome is read back from the
// archives once what the commit left beside them is settled (a journal rolled back or removed, a
// super-journal no journal needs removed), so the answer is the truth: 0 landed; 112 landed whole
// although the disk reported an error after the commit point; the status of the failure when nothing of
// the posting is in the archives; 113 when the archives could not be read back.
int VmxEndPosting(bool commit);
// The status the library gives a system call on a file of its own that failed with `error` (errno): 11
// when no room was left (the disk or the quota full, the file grown past its limit), 13 no such file, 18
// no descriptor left, 114 refused by the access rights, else 14. For the files the program writes beside
// the archives, so that their failures are told as the archives' are.
int VmxErrnoStatus(int error);
// What the disk answered behind the last 112 of VmxEndPosting: 11 when it was full (ENOSPC, EDQUOT,
// whatever failed: a write, a sync, a removal), else 14.
int VmxLandedDiskStatus();
// How many postings are under way (0: none).
int VmxPostingDepth();
// Takes, for the posting under way, the write locks of the archives open on `handles` before anything
// of them is read, so that what the posting reads of them and writes back is what stands when it
// writes: no write of another process lands between. The locks are taken in one order everywhere (the
// archives' file names, then their paths), so that two postings that declare the archives they share
// never wait for each other in a circle; each is waited for as every write waits (the wait callback,
// 115 when it gives the wait up, and then the posting is refused whole). Every read and write of those
// archives goes through the posting until it ends. Called at the start of a posting, before it reads:
// an archive that a posting reads before it joins the posting and that another process writes
// meanwhile refuses the posting whole at its first write (117). 0, 108 when no posting is under way,
// 100 for a handle not open, or the status of the lock that failed.
int VmxEnlist(const std::vector<std::int32_t> &handles);
// The data files of the archives that the posting under way joined at a write of its own rather than at
// its start (VmxEnlist).
std::vector<std::string> VmxPostingJoinedLate();

// A record of a watched archive as it stood before the posting under way first wrote it: its primary
// key, and the record then (`existed` false for a key the posting added).
struct PostingChange {
    std::string key;
    bool existed = false;
    Record before;
};
// Watches, for the posting under way, the archive open on `handle`: before its first put or delete of
// each primary key, the record under that key is noted as it stands then. Only a watched archive pays
// for the read. 0, 108 when no posting is under way, 100 for a handle not open.
int VmxWatchPosting(std::int32_t handle);
// The keys of the archive open on `handle` that the posting under way wrote since it began to watch it,
// each with the record as it stood before (VmxWatchPosting); none when it is not watched.
std::vector<PostingChange> VmxPostingChanges(std::int32_t handle);

// A write of the posting under way as it changed its archive: the handle it went through, the primary
// key written, and the record under that key before it (null where the write added the key, and for a
// deletion, whose record is not read) and after it (null for a deletion).
struct PostingWrite {
    std::int32_t handle = 0;
    const std::string &key;
    const Record *before = nullptr;
    const Record *after = nullptr;
};
// Tells `observer` every put and delete of a posting that changed its archive, once it is made (a put of
// a record stored already changes nothing and is not told; a posting taken back tells nothing more).
// While one is set, a put of a posting reads the record it replaces; none (an empty function) ends it.
void VmxObservePostingWrites(std::function<void(const PostingWrite &)> observer);

// How long a routine waits for another process's write before it answers kBusy (default 30 s), while
// no wait callback is set; with one, the wait lasts until the callback gives it up.
void VmxSetBusyTimeout(int milliseconds);
int VmxBusyTimeout();

// The .ISD file of each handle open in this process, in the order of the handles.
std::vector<std::string> VmxOpenFiles();

}  // namespace isam
