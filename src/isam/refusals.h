// Two refusals of the archive library that are not the disk's: a file whose access rights refuse this
// user, and a wait for another process given up because the program's end has been asked for.
#pragma once

namespace isam {

// The access rights of a file of the archive (or of its folder) refuse this user (EACCES, EPERM): an
// archive another user made under a umask that takes group write away. A status of ours, beside those of
// vmx.h; no routine answers 14 for it.
inline constexpr int kAccessDenied = 114;

// From VmxGiveUpWaits(true) until VmxGiveUpWaits(false), a routine that would wait for another process
// (its write, its read that a commit waits for, its exclusive hold of an archive being opened) gives up at
// once with the status it answers when the wait runs out (107, 106): the program's end has been asked
// for, and the wait must not hold it. Safe to call from a signal handler.
void VmxGiveUpWaits(bool giveUp);

}  // namespace isam
