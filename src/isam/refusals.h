// Refusals of the archive library that are not the disk's: a wait for another process given up (the
// program's end has been asked for, the user left the wait, a posting whose turn was given up). A file
// whose access rights refuse this user answers kAccessDenied (114, in the list of vmx.h).
#pragma once

#include "isam/vmx.h"

namespace isam {

// From VmxGiveUpWaits(true) until VmxGiveUpWaits(false), a routine that would wait for another process
// (its write, its read that a commit waits for, its exclusive hold of an archive being opened) gives up at
// once with the status it answers when the wait runs out (107, 106): the program's end has been asked
// for, and the wait must not hold it. Safe to call from a signal handler.
void VmxGiveUpWaits(bool giveUp);

// The waits of the program's end: from this call on, the waits for another process wait again, but all
// of them together no longer than `milliseconds` from now; after that each gives up at once as under
// VmxGiveUpWaits(true). VmxGiveUpWaits(false) lifts the limit.
void VmxGiveUpWaitsAfter(int milliseconds);

// Whether a wait for another process gives up at once now (VmxGiveUpWaits(true), or the time of
// VmxGiveUpWaitsAfter run out): a 106 or 107 met meanwhile is a wait given up for the program's end.
bool VmxWaitsGivenUp();

// Refuses the posting under way whole, as when its wait for another workstation was given up (the user
// left the wait, or the program's end was asked for): what it wrote goes back at its end, each later
// write of it answers kTurnGivenUp (115), and its end answers kTurnGivenUp. It is no failure of the
// archives: the posting tells its refusal once, and nothing reports its writes. 108 when no posting is
// under way. A wait of the library that the wait callback gives up within a posting (the user left it)
// refuses the posting the same way, and the routine that waited answers kTurnGivenUp.
int VmxRefusePosting();

// Whether the posting under way was refused whole (VmxRefusePosting, or a wait within it left, or an
// archive it had read written by another process before it took its write lock: 117).
bool VmxPostingRefused();
// Why the posting under way was refused whole: kTurnGivenUp (a wait left), kChangedMeanwhile (117), or
// 0 when it was not.
int VmxPostingRefusal();

}  // namespace isam
