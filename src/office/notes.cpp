#include "office/notes.h"

#include "core/archives.h"
#include "core/message.h"
#include "core/posting.h"
#include "core/status.h"
#include "core/writeback.h"
#include "office/keptpages.h"

#include <cstdio>

namespace office {

namespace {

constexpr const char *kPagesArchive = "nn";
constexpr const char *kParamArchive = "parnot";
constexpr const char *kParamKey = "1";
constexpr int kPagesOpenPosition = 1291;
constexpr int kPagesWritePosition = 1292;
constexpr int kPagesClosePosition = 1293;
constexpr int kParamReadPosition = 1312;
constexpr int kParamWritePosition = 1311;

// Opens `parnot`; false when it could not be opened (already reported).
bool OpenParameters() {
    core::OpenNotesParamArchive();
    return core::State().ArchiveStatus == 0;
}

// Reads record "1" into the read buffer; an archive that did not open reads as a closed handle.
void ReadParameterRecord(bool opened) {
    auto &s = core::State();
    if (opened) core::ArchiveGet(s.hNotesParam, 0, isam::kReadKey, kParamKey, s.NotesParamRec);
    else s.ArchiveStatus = isam::kBadHandle;
    core::CheckArchiveStatus(core::kOpRead, kParamArchive, kParamReadPosition);
}

void CloseParameters(bool opened) {
    if (opened) core::CloseNotesParamArchive();
}

// The two halves of the record.
void PutNotebookHalf(core::NotesParamRecord &w, const std::vector<NotesTab> &tabs, std::int32_t cover) {
    for (int i = 1; i <= kNotebookTabs && i <= static_cast<int>(tabs.size()); ++i) {
        w.NotebookTabColor[i] = tabs[i - 1].colour;
        w.NotebookTabLabel[i] = tabs[i - 1].label;
        w.NotebookTabTextColor[i] = tabs[i - 1].textColour;
    }
    w.NotebookCoverColor = cover;
}

void PutNotecardHalf(core::NotesParamRecord &w, const std::vector<NotesTab> &cards) {
    for (int i = 1; i <= kNotecards && i <= static_cast<int>(cards.size()); ++i) {
        w.CardColor[i] = cards[i - 1].colour;
        w.CardLabel[i] = cards[i - 1].label;
        w.CardTextColor[i] = cards[i - 1].textColour;
    }
}

std::vector<NotesTab> Rows(const core::NotesParamRecord &r, int count, NotesTab (*row)(const core::NotesParamRecord &, int)) {
    std::vector<NotesTab> rows;
    for (int i = 1; i <= count; ++i) rows.push_back(row(r, i));
    return rows;
}

// Open, read, lay what the dialog changed of its half over the record as read, fill the write buffer from
// a clean record with both halves of that, write, read back, close.
void SaveParameters(bool notebook, const std::vector<NotesTab> &shown, std::int32_t shownCover,
                    const std::vector<NotesTab> &rows, std::int32_t coverColour) {
    auto &s = core::State();
    // Read and written back under the archive's write lock: what another workstation stores meanwhile
    // lands wholly before, and stays where this dialog changed nothing.
    core::Posting posting(core::kWaitLeftText, {kParamArchive});
    const bool opened = OpenParameters();
    ReadParameterRecord(opened);
    core::NotesParamRecord standing = s.NotesParamRec, before, after;
    if (notebook) {
        PutNotebookHalf(before, shown, shownCover);
        PutNotebookHalf(after, rows, coverColour);
    } else {
        PutNotecardHalf(before, shown);
        PutNotecardHalf(after, rows);
    }
    core::LayChanges(before, after, standing);
    s.NotesParamRecW = core::NotesParamRecord{};
    PutNotebookHalf(s.NotesParamRecW, Rows(standing, kNotebookTabs, &NotebookTab), standing.NotebookCoverColor);
    PutNotecardHalf(s.NotesParamRecW, Rows(standing, kNotecards, &Notecard));
    if (opened) core::ArchivePut(s.hNotesParam, kParamKey, s.NotesParamRecW, isam::kPutWrite);
    else s.ArchiveStatus = isam::kBadHandle;
    core::CheckArchiveStatus(core::kOpWrite, kParamArchive, kParamWritePosition);
    if (s.ArchiveStatus == 0)
        posting.Commit(kParamArchive, kParamWritePosition, core::SavedWork("I parametri delle note sono stati registrati"));
    else posting.Abandon();
    ReadParameterRecord(opened);
    CloseParameters(opened);
}

}  // namespace

std::string NotebookPageKey(int tab, int page) {
    char key[8];
    std::snprintf(key, sizeof key, "1%d%02d", tab, page);
    return key;
}

std::string NotecardKey(int card) {
    char key[8];
    std::snprintf(key, sizeof key, "2%d00", card);
    return key;
}

NotebookSpread ShowNotebookSpread(int tab, int page) {
    NotebookSpread spread;
    if (page == 0) {
        if (tab > 0) spread.left = NotebookPage{tab - 1, kNotebookLastPage};
    } else if (page == 1) {
        spread.right = NotebookPage{tab, 1};
    } else if (page == kNotebookLastPage) {
        spread.left = NotebookPage{tab, kNotebookLastPage};
    } else if (page > 1 && page < kNotebookLastPage) {
        const int even = page - page % 2;
        spread.left = NotebookPage{tab, even};
        spread.right = NotebookPage{tab, even + 1};
    }
    return spread;
}

std::optional<int> StoreNotebookPage(int page, bool leftBox) {
    if (page < 1 || page > kNotebookLastPage) return std::nullopt;
    if (page == 1) return leftBox ? std::nullopt : std::optional<int>(1);
    if (page == kNotebookLastPage) return leftBox ? std::optional<int>(kNotebookLastPage) : std::nullopt;
    const int even = page - page % 2;
    return leftBox ? even : even + 1;
}

NotesPages::~NotesPages() { Close(); }

void NotesPages::Open() {
    failures_.Reset();
    seen_.Clear();
    open_ = core::ArchiveOpen(core::ArchivePath(kPagesArchive), handle_) == 0;
    core::CheckArchiveStatus(core::kOpOpen, kPagesArchive, kPagesOpenPosition);
}

void NotesPages::Close() {
    if (!open_) return;
    open_ = false;
    core::ArchiveClose(handle_);
    core::CheckArchiveStatus(core::kOpClose, kPagesArchive, kPagesClosePosition);
}

std::optional<std::string> NotesPages::Read(const std::string &key) {
    auto &s = core::State();
    if (!open_) {
        s.ArchiveStatus = isam::kBadHandle;
        return std::nullopt;
    }
    const int status = core::ArchiveGet(handle_, 0, isam::kReadKey, key, s.NoteRec);
    seen_.Saw(key, PageRead(status, StoredPage{true, {}, s.NoteRec.PageRtf}));
    if (status != 0) return std::nullopt;
    return s.NoteRec.PageRtf;
}

bool NotesPages::Write(const std::string &key, const std::string &rich, bool tell) {
    auto &s = core::State();
    s.NoteRecW = core::NoteRecord{};
    s.NoteRecW.PageRtf = rich;
    if (open_) core::ArchivePutAtOnce(handle_, key, s.NoteRecW, isam::kPutWrite);
    else s.ArchiveStatus = isam::kBadHandle;
    if (s.ArchiveStatus == 0) {
        seen_.Saw(key, StoredPage{true, {}, rich});
        return true;
    }
    // Nothing can be stored while the archive is not open (its open was reported).
    if (!open_) return false;
    // The program's end does not wait for the archive: the page is kept for the next start.
    if (core::ProgramEnding() && KeepPage({kPagesArchive, key, {}, rich, seen_.Held(key)})) return true;
    if (failures_.Tells(tell)) core::CheckArchiveStatus(core::kOpWrite, kPagesArchive, kPagesWritePosition);
    return false;
}

void ReadNotesParameters() {
    const bool opened = OpenParameters();
    ReadParameterRecord(opened);
    CloseParameters(opened);
}

void SaveNotebookParameters(const std::vector<NotesTab> &shown, std::int32_t shownCover,
                            const std::vector<NotesTab> &tabs, std::int32_t coverColour) {
    SaveParameters(true, shown, shownCover, tabs, coverColour);
}

void SaveNotecardParameters(const std::vector<NotesTab> &shown, const std::vector<NotesTab> &cards) {
    SaveParameters(false, shown, 0, cards, 0);
}

NotesTab NotebookTab(const core::NotesParamRecord &r, int i) {
    return NotesTab{r.NotebookTabColor[i], r.NotebookTabLabel[i], r.NotebookTabTextColor[i]};
}

NotesTab Notecard(const core::NotesParamRecord &r, int i) {
    return NotesTab{r.CardColor[i], r.CardLabel[i], r.CardTextColor[i]};
}

}  // namespace office
