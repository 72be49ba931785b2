#include "schedule/carryover.h"

#include "company/progress.h"
#include "core/archives.h"
#include "core/carried.h"
#include "core/counters.h"
#include "core/dates.h"
#include "core/message.h"
#include "core/posting.h"
#include "core/state.h"
#include "core/status.h"
#include "platform/beep.h"
#include "registrations/posting.h"

#include <optional>
#include <utility>
#include <vector>

namespace schedule {

namespace {

// The report positions of one side: the previous year's open and close, the counter's read and write,
// the due's add.
struct SidePositions {
    int open;
    int close;
    int counterRead;
    int counterWrite;
    int add;
};

constexpr SidePositions kCustomerSide{2221, 2225, 2222, 2223, 2224};
constexpr SidePositions kSupplierSide{2226, 2230, 2227, 2228, 2229};
constexpr int kControlRead = 1077;
constexpr int kControlWrite = 1085;

// The open dues of one previous-year schedule, each under its key, in the order of their numbers; nothing when the archive
// exists but could not be opened or read to its end (reported; a read at the open's position). A
// missing archive is reported and gives none.
template <class R>
std::optional<std::vector<std::pair<std::string, R>>> OpenDuesOf(const std::string &year, const char *archive,
                                                                 const SidePositions &at) {
    auto &s = core::State();
    std::vector<std::pair<std::string, R>> dues;
    std::int32_t handle = 0;
    core::ArchiveOpen(core::CompanyYearPath(year, s.CompanyCode, archive), handle);
    const int opened = s.ArchiveStatus;
    core::CheckArchiveStatus(core::kOpOpen, archive, at.open);
    if (opened == isam::kFileNotFound) return dues;
    if (opened != 0) return std::nullopt;
    R due;
    int status;
    while ((status = core::ArchiveGet(handle, 0, isam::kReadNext, "", due)) == 0)
        if (due.PaymentDate.empty()) dues.emplace_back(s.PrimaryKeyOut, due);
    // Only the end of the archive ends the scan well: a due that cannot be read would be left behind
    // for good once the year is marked.
    if (status != isam::kNotFound) {
        core::CheckArchiveStatus(core::kOpRead, archive, at.open);
        core::ArchiveClose(handle);
        return std::nullopt;
    }
    core::ArchiveClose(handle);
    core::CheckArchiveStatus(core::kOpClose, archive, at.close);
    return dues;
}

// Adds the dues of `year` to the current year's schedule, open on `handle`, through its write buffer;
// each names the due it came from.
template <class R>
bool AddDues(const std::string &year, const std::vector<std::pair<std::string, R>> &dues, R &buffer,
             std::int32_t handle, const char *counter, void (*next)(), const char *archive, const SidePositions &at,
             company::BusyProgress &progress) {
    for (const auto &[key, due] : dues) {
        buffer = R{};  // fields past the link stay empty
        buffer.DocumentNumber = due.DocumentNumber;
        buffer.DocumentDate = due.DocumentDate;
        buffer.PartyCode = due.PartyCode;
        buffer.Amount = due.Amount;
        buffer.DueDate = due.DueDate;
        buffer.PaymentDate = due.PaymentDate;
        buffer.PartyDueDateKey = due.PartyDueDateKey;
        buffer.PaymentType = due.PaymentType;
        buffer.ResidualOf = core::CarriedFromText(year, key);
        const auto value = core::AdvanceCounter(counter, at.counterRead, at.counterWrite);
        if (!value) return false;
        if (!registrations::PutUnderCounter(handle, core::EightDigitKey(*value), buffer, next, archive, at.add))
            return false;
        progress.step();
    }
    return true;
}

// An archive's handle, closed when it goes (one opened before the posting, once the posting has ended).
struct Handle {
    std::int32_t value = 0;
    ~Handle() {
        if (value) core::ArchiveClose(value);
    }
};

// Writes the carry-over's mark into the control record of the previous year (CarriedOnMark), within the
// posting, on `handle` (opened here); false when it could not (reported).
bool MarkPreviousYear(const std::string &previous, const std::string &mark, std::int32_t &handle) {
    auto &s = core::State();
    if (core::ArchiveOpen(core::CompanyYearPath(previous, s.CompanyCode, "ct"), handle) != 0) handle = 0;
    core::CheckArchiveStatus(core::kOpOpen, "ct", kControlRead);
    if (s.ArchiveStatus != 0) return false;
    core::CompanyYearRecord control;
    const int read = core::ArchiveGet(handle, 0, isam::kReadKey, "1", control);
    if (read != 0 && read != isam::kNotFound) {
        core::CheckArchiveStatus(core::kOpRead, "ct", kControlRead);
        return false;
    }
    control.CarriedOnMark = mark;
    core::ArchivePut(handle, "1", control, isam::kPutWrite);
    core::CheckArchiveStatus(core::kOpWrite, "ct", kControlWrite);
    return s.ArchiveStatus == 0;
}

bool Told(const char *text) {
    platform::Beep();
    core::ShowMessage(text, core::kStyleExclamation, "Errore");
    return false;
}

}  // namespace

std::string PreviousYear() { return core::YearFrom(core::State().AccountingYear, -1); }

bool CarryOverOpenDues() {
    auto &s = core::State();
    const std::string previous = PreviousYear();

    // The previous year found stays open until the posting holds its archives: another workstation's
    // deletion or restore of that year, which holds all its archives at once, cannot come between.
    Handle probe;
    if (core::ArchiveOpen(core::CompanyYearPath(previous, s.CompanyCode, "ct"), probe.value) != 0) {
        probe.value = 0;
        return Told("Archivi anno precedente non presenti");
    }

    // One posting from the mark's read to its write: a carry-over of another workstation has landed
    // wholly before the read, which then finds the year marked, or waits for this one's end. The
    // previous year's schedules are read under that year's posting lock and their write locks, so that
    // what is carried is what stands there when this lands.
    // The previous year's control record takes the mark of the carry-over with this year's.
    core::Posting posting(core::kWaitLeftText, {core::CompanyYearPath(previous, s.CompanyCode, "sd"),
                                                core::CompanyYearPath(previous, s.CompanyCode, "sf"),
                                                core::CompanyYearPath(previous, s.CompanyCode, "ct")});
    core::ArchiveGet(s.hCt, 0, isam::kReadKey, "1", s.CompanyYearRec);
    if (s.ArchiveStatus != 0) {
        core::CheckArchiveStatus(core::kOpRead, "ct", kControlRead);
        return false;  // without the control record the year cannot be marked: nothing is carried
    }
    if (s.CompanyYearRec.DuesCarried == "n") return Told("Operazione già effettuata");

    const auto customerDues = OpenDuesOf<core::CustomerDueDate>(previous, "sd", kCustomerSide);
    if (!customerDues) return false;
    const auto supplierDues = OpenDuesOf<core::SupplierDueDate>(previous, "sf", kSupplierSide);
    if (!supplierDues) return false;

    company::BusyProgress progress(static_cast<int>(customerDues->size() + supplierDues->size()));
    bool written = registrations::Opened(core::OpenCustomerScheduleArchive);
    if (written) {
        written = AddDues(previous, *customerDues, s.CustomerDueRecW, s.hCustomerSchedule, "scaclird",
                          core::NextCustomerScheduleNumber, "sd", kCustomerSide, progress);
        core::CloseCustomerScheduleArchive();
    }
    if (written && (written = registrations::Opened(core::OpenSupplierScheduleArchive))) {
        written = AddDues(previous, *supplierDues, s.SupplierDueRecW, s.hSupplierSchedule, "scafornrd",
                          core::NextSupplierScheduleNumber, "sf", kSupplierSide, progress);
        core::CloseSupplierScheduleArchive();
    }
    const std::string mark = core::NewCarriedMark();
    Handle previousControl;
    if (written) written = MarkPreviousYear(previous, mark, previousControl.value);
    if (written) {
        s.CompanyYearRecW = s.CompanyYearRec;
        s.CompanyYearRecW.DuesCarried.assign(1, 'n');
        s.CompanyYearRecW.DuesLinked = core::kDuesLinkedMark;
        s.CompanyYearRecW.CarriedInMark = mark;
        core::ArchivePut(s.hCt, "1", s.CompanyYearRecW, isam::kPutRewrite);
        written = s.ArchiveStatus == 0;
        core::CheckArchiveStatus(core::kOpWrite, "ct", kControlWrite);
        if (written) core::ArchiveFlush(s.hCt);
    }
    if (!written ||
        !posting.Commit("ct", kControlWrite, core::SavedWork("Il trasferimento degli scadenzari è stato eseguito"))) {
        posting.Abandon();
        return false;
    }
    return true;
}

}  // namespace schedule
