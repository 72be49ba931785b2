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

MeanwhileBy MeanwhileByLanding(std::optional<ReadMark> landing, std::optional<ReadMark> readAt) {
    if (!landing) return MeanwhileBy::AnotherDesk;
    return readAt && *landing > *readAt ? MeanwhileBy::AnotherWindow : MeanwhileBy::Either;
}

MeanwhileBy DeletedMeanwhileBy(std::int32_t handle, const std::string &key, std::optional<ReadMark> readAt) {
    return MeanwhileByLanding(DeletedHereAt(handle, key), readAt);
}

namespace detail {

std::optional<std::string> ShownValue(const std::string &value) {
    const std::string shown = TrimBlanks(value);
    return shown.empty() ? std::string("vuoto") : shown;
}

std::optional<std::string> ShownValue(double value) { return FormatNumber(value, "###,###,##0.00"); }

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
    if (const auto changes = LayChanges(shown, held, s.ParamRecW)) {
        const ParamRecord standing = s.ParamRec;
        const MeanwhileBy by = WrittenMeanwhileBy(s.hParam, "1", standing, readAt);
        CloseParamArchive();
        posting.Abandon();
        met(standing, *changes, by);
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
