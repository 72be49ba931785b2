// Reads of one moment. From VmxBeginMoment to VmxEndMoment every archive this process reads (but one it
// writes) keeps the read transaction its first read began: every later read of it sees it as it stood
// then, and another process's commit of it waits until the moment ends, so that a posting over several of
// them is seen wholly or not at all (the reads held from the first to the last are the reads of one
// moment). A read that must wait for another process's commit first ends the moment's reads (StandBack:
// that commit may be waiting for them), and so does every wait of this process for another process or for
// the user (VmxReleaseCursors) and a write of one of its archives: no two processes wait for each other in
// a circle, and VmxMomentStood then answers false, so that the work reads again in a new moment. A read
// whose wait the wait callback gives up answers 115 as any read. The read of an archive whose last handle
// is closed stays until the moment ends.
#pragma once

namespace isam {

// Begins a moment; 108 while a moment or a posting is under way (nothing changes).
int VmxBeginMoment();
// Whether every read of the moment under way has stood since it began.
bool VmxMomentStood();
// Ends the reads of the moment (nothing when none is under way).
void VmxEndMoment();
// Whether a moment is under way.
bool VmxMomentUnderWay();

}  // namespace isam
