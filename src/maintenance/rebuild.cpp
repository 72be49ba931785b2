/*
 * Rebuilds the indexes of a fixed table of archives and then writes the chart "pc" again record by
 * record through a working copy. RebuildIndexes drives it: missing archives are created, the
 * kept-open ones are closed, each table entry is rebuilt and reported through the caller's
 * callback, and the archives are opened again before RebuildChartByCopy runs. Paths come from the
 * year, company code and data folder in the shared core state, so these must not change during a
 * run. A failure is counted and the run goes on; the closing message and log line depend on that
 * count.
 */
#include "maintenance/rebuild.h"

#include "core/archives.h"
#include "core/message.h"
#include "core/posting.h"
#include "core/records.h"
#include "core/state.h"
#include "core/status.h"
#include "isam/datafile.h"
#include "isam/vmx.h"
#include "maintenance/operations.h"
#include "platform/beep.h"

#include <vector>

namespace maintenance {

namespace {

enum class Base { Year, Installation, Company };

struct Rebuilt {
    const char *name;
    Base base;
};
// The order here is the order of the rebuilds and of the lines reported. The base must match where
// the archive lives, since BaseOf builds the path from it.
const Rebuilt kRebuilt[] = {{"ct", Base::Year},           {"pc", Base::Year},           {"iv", Base::Year},
                            {"ia", Base::Year},           {"ic", Base::Year},           {"tt", Base::Year},
                            {"si", Base::Year},           {"sd", Base::Year},           {"sf", Base::Year},
                            {"cc", Base::Year},           {"cx", Base::Year},           {"param", Base::Installation},
                            {"gg", Base::Installation},   {"cpag", Base::Installation}, {"civa", Base::Installation},
                            {"dataz", Base::Installation}, {"ba", Base::Company},        {"ra", Base::Year}};

// Matched to the orders in KeptOpenPositions, 3701 is the closing of dataz and 3707 the opening of
// civa; 3710 falls on pc, the number RebuildChartByCopy also gives when it opens the chart.
const KeptOpenPositions kRebuildPositions{{3701, 3702, 3703, 3704, 3705}, {3707, 3708, 3709, 3710, 3711}};

// The parts are joined with no separator, so DataPath must already end with its own; the caller
// appends the archive name.
std::string BaseOf(Base base) {
    auto &s = core::State();
    switch (base) {
    case Base::Year: return s.DataPath + s.AccountingYear + s.CompanyCode;
    case Base::Company: return s.DataPath + s.CompanyCode;
    case Base::Installation: break;
    }
    return s.DataPath;
}

// One rebuild; a result of 1 or 4 is tried once more.
int RebuildOnce(const std::string &archive, std::string &text) {
    int status = RebuildStatus(isam::VmxRebuild(archive));
    if (status == 1 || status == 4) status = RebuildStatus(isam::VmxRebuild(archive));
    // Any status other than 0 leaves the text empty, which RebuildLine reports as an error.
    text = status == 0 ? kCompleteRebuildText : "";
    return status;
}

// The keys and records of an archive open at `handle`, in key order; false when a read fails.
bool ReadAll(std::int32_t handle, std::vector<std::pair<std::string, core::AccountRecord>> &out) {
    auto &s = core::State();
    core::AccountRecord record;
    core::ArchiveBOF(handle, 0);
    while (core::ArchiveGet(handle, 0, isam::kReadNext, "", record) == 0) out.push_back({s.PrimaryKeyOut, record});
    // The loop stops on any nonzero result, so the shared status tells the end of the archive from
    // a failed read. It must be tested before another archive call changes it.
    return s.ArchiveStatus == isam::kNotFound;
}

}  // namespace

// Mapping to 4 also makes RebuildOnce try such a file a second time.
int RebuildStatus(int libraryStatus) { return libraryStatus == isam::kNotAnArchive ? 4 : libraryStatus; }

// `errors` is added to and never reset here, so one counter can run through a whole series of
// archives.
std::string RebuildLine(const std::string &fileName, int status, const std::string &text, int &errors) {
    std::string line;
    if (status == 0 || status == isam::kDiskFull) {
        line = "OK archivio " + fileName;
    } else {
        // A number without a minus sign gets an extra space: 4 gives "ERRORE  4  su archivio", -1
        // gives "ERRORE -1  su archivio".
        line = std::string("ERRORE ") + (status >= 0 ? " " : "") + std::to_string(status) + "  su archivio " + fileName;
        ++errors;
    }
    if (text != kCompleteRebuildText) {
        line = "ERRORE su archivio " + fileName + " " + text;
        ++errors;
    }
    return line;
}

bool RebuildChartByCopy() {
    auto &s = core::State();
    const std::string chart = core::ArchivePath("pc");
    const std::string work = core::CompanyYearPath(s.AccountingYear, s.CompanyCode, kChartWorkArchive);
    // A working archive left by an earlier run would otherwise stand in the way of the creation.
    isam::VmxKill(work);
    bool ok = core::ArchiveCreate(work, *core::FindArchive("pc")) == 0;
    core::CheckArchiveStatus(core::kOpCreate, "pc", 867);
    std::int32_t copy = 0, original = 0;
    std::vector<std::pair<std::string, core::AccountRecord>> records, copied;
    if (ok) {
        ok = core::ArchiveOpen(work, copy) == 0;
        core::CheckArchiveStatus(core::kOpOpen, "pc", 951);
    }
    if (ok) {
        ok = core::ArchiveOpen(chart, original) == 0;
        core::CheckArchiveStatus(core::kOpOpen, "pc", 3710);
    }
    if (ok) {
        // The chart is read under its write lock and written again from the copy in one posting, whole or
        // not at all: a card another workstation corrects meanwhile lands wholly before the read, or waits
        // for the rewrite and lands after it. The working archive is written in the same posting.
        core::Posting posting(core::kWaitLeftText, {"pc", work});
        ok = ReadAll(original, records);
        for (std::size_t i = 0; ok && i < records.size(); ++i) {
            // Add-only makes a key met twice fail the copy instead of silently overwriting the
            // first record.
            ok = core::ArchivePut(copy, records[i].first, records[i].second, isam::kPutAddOnly) == 0;
            core::CheckArchiveStatus(core::kOpWrite, "pc", 952);
        }
        // The copy is read back and its count compared before the first delete, so the chart is
        // not touched unless every record read from it came back.
        if (ok) ok = core::ArchiveFlush(copy) == 0 && ReadAll(copy, copied) && copied.size() == records.size();
        // `ok &&` comes first in both loops, so after one failure no further delete or write is
        // attempted and the posting is abandoned below.
        for (const auto &[key, record] : records) ok = ok && core::ArchiveDelete(original, key) == 0;
        for (const auto &[key, record] : copied) ok = ok && core::ArchivePut(original, key, record, isam::kPutAddOnly) == 0;
        ok = ok && posting.Commit("pc", 952, core::SavedWork("Il piano dei conti è stato ricostruito"));
        if (!ok) posting.Abandon();
    }
    // A handle still 0 was never opened. The posting's block has ended by now, so both archives
    // stay open for as long as it lives.
    if (copy != 0) {
        core::ArchiveClose(copy);
        core::CheckArchiveStatus(core::kOpClose, "pc", 954);
    }
    if (original != 0) {
        core::ArchiveClose(original);
        core::CheckArchiveStatus(core::kOpClose, "pc", 955);
    }
    isam::VmxKill(work);
    return ok;
}

int RebuildIndexes(const std::function<void(const std::string &)> &addLine) {
    core::CreateCashArchivesIfMissing();
    core::CreateAssetAndWithholdingArchivesIfMissing();
    CloseKeptOpen(kRebuildPositions, true);   // the parameters archive is rebuilt as well
    int errors = 0;
    for (const auto &archive : kRebuilt) {
        const std::string base = BaseOf(archive.base) + archive.name;
        std::string text;
        const int status = RebuildOnce(base, text);
        addLine(RebuildLine(isam::VmxDataFile(base), status, text, errors));
    }
    // The chart is written again through a posting, which needs the counters open.
    ReopenKeptOpen(kRebuildPositions, true);
    // A failed chart rewrite adds to the count but sends no line to `addLine`; it shows only in
    // the final message and the log.
    if (!RebuildChartByCopy()) ++errors;
    if (errors == 0) {
        core::ShowMessage("La ricostruzione degli indici è stata effettuata", core::kStyleInformation, "Pivra");
    } else {
        platform::Beep();
        core::ShowMessage("Ci sono errori negli archivi. Rilanciare di nuovo la ricostruzione degli indici e "
                          "verificare se il problema si risolve.",
                          core::kStyleInformation, "Attenzione");
    }
    Log(errors > 0 ? "Effettuata ricostruzione indici (errori)" : "Effettuata ricostruzione indici ");
    return errors;
}

}  // namespace maintenance
