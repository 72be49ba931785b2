// Reads of one moment: from VmxBeginMoment to VmxEndMoment every archive this process reads keeps, from
// its first read on, a read transaction of its own, so that a work that adds up what several archives hold
// (a settlement, a position) sees another process's commit over them wholly or not at all.
#include "isam/moment.h"

#include "isam/internal.h"

#include <algorithm>

namespace isam::detail {

namespace {

// Begins the moment's read of one archive: the first read takes the snapshot that every later read of
// the transaction sees. A wait for another process's commit ends the moment's other reads (StandBack).
int BeginMomentRead(Archive &a) {
    ReleaseCursors(&a);
    if (int rc = sqlite3_exec(a.db, "BEGIN", nullptr, nullptr, nullptr); rc != SQLITE_OK) return StatusOf(rc);
    sqlite3_stmt *s = nullptr;
    int rc = sqlite3_prepare_v2(a.db, "SELECT count(*) FROM meta", -1, &s, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    sqlite3_finalize(s);
    if (rc == SQLITE_ROW) {
        a.momentRead = true;
        return kOk;
    }
    if (!sqlite3_get_autocommit(a.db)) sqlite3_exec(a.db, "COMMIT", nullptr, nullptr, nullptr);
    return (rc & 0xFF) == SQLITE_BUSY ? BusyStatus() : StatusOf(rc);
}

}  // namespace

int TakeIntoMoment(const std::shared_ptr<Archive> &archive) {
    auto &moment = Reg().moment;
    Archive &a = *archive;
    // An archive this process writes is read as it writes it: in a posting, or with writes pending.
    if (!moment.underWay || a.momentRead || a.InPosting() || a.inTransaction || !sqlite3_get_autocommit(a.db))
        return kOk;
    if (std::find(moment.archives.begin(), moment.archives.end(), archive) == moment.archives.end())
        moment.archives.push_back(archive);
    // A read that has to wait for another process ends the moment's other reads first (EndMomentRead).
    return BeginMomentRead(a);
}

void EndMomentRead(Archive &a) {
    if (!a.momentRead) return;
    a.momentRead = false;
    Reg().moment.broken = true;
    // Its scans go first: a transaction with a statement still stepping does not end.
    ReleaseCursors(&a);
    if (!a.inTransaction && !sqlite3_get_autocommit(a.db)) sqlite3_exec(a.db, "COMMIT", nullptr, nullptr, nullptr);
}

}  // namespace isam::detail

namespace isam {

using namespace detail;

int VmxBeginMoment() {
    auto &reg = Reg();
    if (reg.moment.underWay || reg.posting.depth > 0) return kBadArgument;
    reg.moment = {};
    reg.moment.underWay = true;
    return kOk;
}

bool VmxMomentStood() {
    const auto &moment = Reg().moment;
    return moment.underWay && !moment.broken;
}

void VmxEndMoment() {
    auto &moment = Reg().moment;
    for (const auto &a : moment.archives) EndMomentRead(*a);
    moment = {};
}

bool VmxMomentUnderWay() { return Reg().moment.underWay; }

}  // namespace isam
