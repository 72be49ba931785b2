#include "core/posting.h"

#include "core/counters.h"
#include "core/state.h"
#include "core/status.h"
#include "isam/vmx.h"

namespace core {

namespace {
// The record lock of pr that serialises the postings of the company year; no counter has this key.
const char *const kPostingLock = "~posting";
}  // namespace

Posting::Posting() {
    outermost_ = isam::VmxPostingDepth() == 0;
    if (outermost_) LockCounter(kPostingLock);
    isam::VmxBeginPosting();
}

Posting::~Posting() {
    if (open_) End(false, {}, 0);
}

bool Posting::Commit(std::string_view archive, int position) {
    if (open_) End(true, archive, position);
    return landed_;
}

void Posting::Abandon() {
    if (open_) End(false, {}, 0);
}

void Posting::End(bool commit, std::string_view archive, int position) {
    open_ = false;
    const int status = isam::VmxEndPosting(commit);
    landed_ = commit && status == 0;
    if (!outermost_) return;
    // The counter locks taken by the posting, and its own, go once its writes are in the archives (or
    // taken back); the boxes held back meanwhile appear then.
    UnlockCounter(kPostingLock);
    ReleasePostingCounterLocks();
    if (commit && status != 0) {
        State().ArchiveStatus = status;
        CheckArchiveStatus(kOpWrite, archive, position);
    }
}

bool PostingUnderWay() { return isam::VmxPostingDepth() > 0; }

}  // namespace core
