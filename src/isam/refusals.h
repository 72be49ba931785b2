// A refusal of the archive library that is not the disk's: a wait for another process given up because
// the program's end has been asked for. (A file whose access rights refuse this user answers
// kAccessDenied, 114, in the list of vmx.h.)
#pragma once

#include "isam/vmx.h"

namespace isam {

// From VmxGiveUpWaits(true) until VmxGiveUpWaits(false), a routine that would wait for another process
// (its write, its read that a commit waits for, its exclusive hold of an archive being opened) gives up at
// once with the status it answers when the wait runs out (107, 106): the program's end has been asked
// for, and the wait must not hold it. Safe to call from a signal handler.
void VmxGiveUpWaits(bool giveUp);

}  // namespace isam
