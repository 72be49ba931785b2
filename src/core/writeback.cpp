#include "core/writeback.h"

#include "core/posting.h"
#include "core/message.h"
#include "core/text.h"

namespace core {

std::string MeanwhileWords(MeanwhileBy by) {
    switch (by) {
    case MeanwhileBy::AnotherWindow: return " nel frattempo in un'altra finestra";
    case MeanwhileBy::Either: return " nel frattempo";
    case MeanwhileBy::AnotherDesk: break;
    }
    return " nel frattempo da un'altra postazione";
}

std::string DoneMeanwhileText(const RecordWords &record, const char *stem, const std::string &detail, MeanwhileBy by) {
    const auto a = record.agreement;
    const bool feminine = a == RecordWords::Feminine || a == RecordWords::FemininePlural;
    const bool plural = a == RecordWords::Plural || a == RecordWords::FemininePlural;
    const std::string ending = plural ? (feminine ? "e" : "i") : (feminine ? "a" : "o");
    return record.subject + (plural ? " sono stat" : " è stat") + ending + " " + stem + ending + MeanwhileWords(by) +
           detail;
}

std::string MeanwhileText(const RecordWords &record, const char *stem, const std::string &detail, MeanwhileBy by) {
    return DoneMeanwhileText(record, stem, detail, by) + ": non è stato registrato nulla";
}

std::string DeletedMeanwhileText(const RecordWords &record, MeanwhileBy by) {
    return MeanwhileText(record, "cancellat", "", by);
}

std::string ChangedMeanwhileText(const RecordWords &record, const std::string &changes, MeanwhileBy by) {
    return MeanwhileText(record, "modificat", " (" + changes + ")", by);
}

void TellDeletedMeanwhile(const RecordWords &record, MeanwhileBy by) {
    ShowMessage(DeletedMeanwhileText(record, by), kStyleExclamation, "Attenzione");
}

void TellChangedMeanwhile(const RecordWords &record, const std::string &changes, MeanwhileBy by) {
    ShowMessage(ChangedMeanwhileText(record, changes, by), kStyleExclamation, "Attenzione");
}

namespace {

// A landing of this run that left what stands: since the read, or before it (or a read without a mark).
MeanwhileBy ByLanding(ReadMark landing, std::optional<ReadMark> readAt) {
    return readAt && landing > *readAt ? MeanwhileBy::AnotherWindow : MeanwhileBy::Either;
}

// No landing of this run left what stands: a restore of this run since the read may have, or another
// workstation after it; without one, another workstation did.
MeanwhileBy ByNoLanding(std::int32_t handle, std::optional<ReadMark> readAt) {
    const std::optional<ReadMark> restored = RestoredHereAt(handle);
    return restored && (!readAt || *restored > *readAt) ? MeanwhileBy::Either : MeanwhileBy::AnotherDesk;
}

}  // namespace

MeanwhileBy ChangedMeanwhileBy(std::int32_t handle, const std::string &key, const isam::Record &standing,
                               const std::vector<FieldElement> &changed, std::optional<ReadMark> readAt) {
    std::optional<MeanwhileBy> all;
    for (const FieldElement &element : changed) {
        const std::optional<LastChange> last = ChangedHereAt(handle, key, standing, element);
        const MeanwhileBy by = !last           ? ByNoLanding(handle, readAt)
                               : last->standsSo ? ByLanding(last->landing, readAt)
                                                : MeanwhileBy::AnotherDesk;
        if (all && *all != by) return MeanwhileBy::Either;
        all = by;
    }
    return all.value_or(MeanwhileBy::Either);
}

MeanwhileBy DeletedMeanwhileBy(std::int32_t handle, const std::string &key, std::optional<ReadMark> readAt) {
    const std::optional<ReadMark> deleted = DeletedHereAt(handle, key);
    return deleted ? ByLanding(*deleted, readAt) : ByNoLanding(handle, readAt);
}

namespace detail {

std::optional<std::string> ShownValue(const std::string &value) {
    const std::string shown = TrimBlanks(value);
    return shown.empty() ? std::string("vuoto") : shown;
}

std::optional<std::string> ShownValue(double value) { return FormatNumber(value, "###,###,##0.00"); }

std::string LinesText(const std::vector<std::size_t> &lines) {
    std::string numbers;
    for (const std::size_t line : lines) numbers += (numbers.empty() ? "" : ", ") + std::to_string(line);
    return (lines.size() == 1 ? "riga " : "righe ") + numbers;
}

std::string JoinChanges(const std::vector<std::pair<std::string, std::string>> &changes) {
    std::string joined;
    for (const auto &change : changes) joined += (joined.empty() ? "" : ", ") + change.second;
    return joined;
}

}  // namespace detail


bool SaveParamChanges(
    const ParamRecord &loaded, const ParamRecord &edited, std::optional<ReadMark> readAt, const ParamSavePositions &at,
    const std::function<void(ParamRecord &)> &finish, const std::string &savedWords,
    const std::function<void(const ParamRecord &, const std::string &, MeanwhileBy)> &met) {
    auto &s = State();
    // Read and written back under the archive's write lock: what another workstation stores meanwhile
    // lands wholly before, and stays where this window changed nothing.
    Posting posting(kWaitLeftText, {"param"});
    OpenParamArchive();
    ArchiveGet(s.hParam, 0, isam::kReadKey, "1", s.ParamRec);
    CheckArchiveStatus(kOpRead, "param", at.read);
    const bool found = s.ArchiveStatus == 0;
    const bool read = found || s.ArchiveStatus == isam::kNotFound;
    // Set whole: nothing of what the run wrote before stays in the write buffer. What the window read
    // and holds is judged as copied too, so that a part no save writes (an element 0) is never taken
    // for a change made meanwhile.
    s.ParamRecW = ParamRecord{};
    CopyParamRecord(found ? s.ParamRec : loaded, s.ParamRecW);
    ParamRecord shown, held;
    CopyParamRecord(loaded, shown);
    CopyParamRecord(edited, held);
    // The letter's elements past its lines are shown and written by no window: judged as they stand.
    for (std::size_t i = ParamRecord::kReminderLines + 1; i < shown.ReminderText.size(); ++i)
        if (loaded.ReminderText[i] == edited.ReminderText[i])
            shown.ReminderText[i] = held.ReminderText[i] = s.ParamRecW.ReminderText[i];
    if (const auto refused = LayChanges(shown, held, s.ParamRecW)) {
        const ParamRecord standing = s.ParamRec;
        const MeanwhileBy by = ChangedMeanwhileBy(s.hParam, "1", standing, refused->elements, readAt);
        CloseParamArchive();
        posting.Abandon();
        met(standing, refused->changes, by);
        return false;
    }
    if (finish) finish(s.ParamRecW);
    if (read) {
        ArchivePut(s.hParam, "1", s.ParamRecW, isam::kPutWrite);
        CheckArchiveStatus(kOpWrite, "param", at.write);
    }
    bool stored = false;
    if (read && s.ArchiveStatus == 0) stored = posting.Commit("param", at.write, SavedWork(savedWords));
    else posting.Abandon();
    ArchiveGet(s.hParam, 0, isam::kReadKey, "1", s.ParamRec);
    CheckArchiveStatus(kOpRead, "param", at.readBack);
    CloseParamArchive();
    return stored;
}

}  // namespace core
