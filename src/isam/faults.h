// A seam for tests at the archive library's file layer. The synchronous writes that the library's
// connections make (a write into a file, a file's sync, a file's removal and the sync of its folder that
// follows it) are counted, and the one numbered n can be made to fail as a failing disk (EIO) or a full
// one (ENOSPC) answers: the write, sync or removal does not happen and SQLite is told the error the
// system would have given, which is reported to SQLite's log as the system's layer of SQLite reports it
// (for a sync or a removal; a write's failure it does not report). The layer wraps SQLite's own file layer and is put in place only by a test
// that installs it; the program never does, and then none of it runs. The syncs it counts are not made
// (a test's files need not outlast a crash).
//
// A file's first sync after its creation also syncs its folder inside SQLite's own layer, which takes
// no notice of a failure there; that sync is not counted on its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace isam::faults {

// Every connection opened from now on goes through the counting layer (the ones already open do not).
void Install();
// Counts from zero again: the `failAt`-th synchronous write from now on fails with `error` (EIO or
// ENOSPC); 0 lets every one through.
void FailAt(int failAt, int error);
// As FailAt, but only the syncs of a folder that follow a removal count towards `failAt`.
void FailFolderSyncAt(int failAt, int error);
// As FailAt, but only the syncs of a file count towards `failAt`.
void FailFileSyncAt(int failAt, int error);
// The `failAt`-th close of a journal from now on is reported failing with `error` as the system's layer
// of SQLite reports it (its log), and SQLite goes on as after any close: the file is closed.
void FailJournalCloseAt(int failAt, int error);
// As FailAt, but the process is killed (SIGKILL) at the `killAt`-th synchronous write, before it is made:
// a workstation that dies in the middle of a posting.
void KillAt(int killAt);
// As FailAt, but `call` runs at the `callAt`-th synchronous write, before it is made, and the write then
// goes on: a workstation held in the middle of a posting while another does its work.
void CallAt(int callAt, std::function<void()> call);
// `call` runs once, before the next lock of level `level` (SQLITE_LOCK_SHARED for a read,
// SQLITE_LOCK_EXCLUSIVE for a commit) asked for on the database file named `fileName` (without its
// folder) through the layer, and the lock is then asked for: a workstation held just before it begins a
// read of an archive, or before its commit takes that archive, while another does its work. An empty
// name forgets it.
void CallAtLock(const std::string &fileName, int level, std::function<void()> call);
// The process is killed (SIGKILL) at the `step`-th step of the archives placed from now on (VmxCreate,
// VmxCopy, VmxPlaceCopy): the odd steps as an archive's data file is whole, before it stands under its
// name, the even ones once it stands there, before its other files are made: a workstation that dies in
// the middle of a creation or a copy of archives. 0 lets every one through.
void KillAtPlacing(int step);
// The device number that the identities of files tell from now on (isam::FileIdentity), in place of the
// system's: the data folder as a workstation that mounts it under another device sees it. 0 gives the
// system's own back.
void SeeFilesOnDevice(std::uint64_t device);
// The device number set by SeeFilesOnDevice; 0 when none is.
std::uint64_t DeviceSeen();
// The library's removal of the archive whose data file is named `fileName` (without its folder, as on
// disk: "2026ADct.ISD") is refused from now on as a share that denies its deletion, or a read-only file,
// refuses it (EACCES), and the archive stays whole; an empty name lets every removal through again.
void RefuseRemoval(const std::string &fileName);
// Whether the removal of the data file at `path` is refused (called by the library).
bool RemovalRefused(const std::string &path);
// The `failAt`-th write or sync of a data file placed from now on (VmxCreate, VmxCopy, VmxPlaceCopy: each
// archive's whole file is written, then synced, before it stands under its name) fails with `error`
// (EIO or ENOSPC): the archive is not placed. 0 lets every one through.
void FailPlacingAt(int failAt, int error);
// Whether the write or sync of a placing now counted is the one that fails (errno is then set as the
// system would have set it; called by the library).
bool PlacingFails();
// One step of a placing, as KillAtPlacing counts them (called by the library).
void PlacingStep();
// The `failAt`-th creation of a file by SQLite from now on (a journal or a super-journal, as a write or a
// commit begins) fails with `error` (EIO or ENOSPC) as the system's open would refuse it: nothing is
// created. Every other seam of FailAt is let through meanwhile; FailAt (0 too) ends it.
void FailCreationAt(int failAt, int error);
// Whether the creation of a file now counted is the one that fails (errno is then set as the system
// would have set it; called by the library).
bool CreationFails();
// The synchronous writes counted since the last FailAt.
int Counted();
// Whether the write made to fail has come.
bool Failed();

}  // namespace isam::faults
