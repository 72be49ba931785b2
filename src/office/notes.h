// The notes' rules: the page keys of the notebook and the notecards in the installation archive `nn`,
// which page each box of the notebook shows and stores at a position of its tab strip, the reading and
// writing of a page, and the notes parameters of `parnot` (captions and colours of the tabs and cards).
#pragma once

#include "core/records.h"
#include "office/keptpages.h"
#include "office/writefailures.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace office {

inline constexpr int kNotebookTabs = 5;
inline constexpr int kNotebookLastPage = 10;
inline constexpr int kNotecards = 8;

// "1", the tab as one digit, the page as two digits ("1307"); "2", the card, "00" ("2500").
std::string NotebookPageKey(int tab, int page);
std::string NotecardKey(int card);

// A page of the notebook.
struct NotebookPage {
    int tab = 0;
    int page = 0;
    bool operator==(const NotebookPage &o) const { return tab == o.tab && page == o.page; }
};

// What the two boxes load when the tab strip reports tab and page: a page, or nothing (the box keeps
// what it shows). Page 0 of a tab after the first shows the tenth page of the previous tab on the left.
struct NotebookSpread {
    std::optional<NotebookPage> left;
    std::optional<NotebookPage> right;
};
NotebookSpread ShowNotebookSpread(int tab, int page);

// The page under which a change of a box is stored at the current page; nothing when the box shows no
// page of its own there (then the box takes no typing).
std::optional<int> StoreNotebookPage(int page, bool leftBox);

// The pages of `nn` as one window uses them: each window opens a handle of its own, so that closing one
// window never leaves the other writing into a closed archive.
class NotesPages {
public:
    NotesPages() = default;
    NotesPages(const NotesPages &) = delete;
    NotesPages &operator=(const NotesPages &) = delete;
    ~NotesPages();

    // The open reports a failure (2, 48, 1291); the close (3, 48, 1293) closes only what was opened.
    void Open();
    void Close();
    bool IsOpen() const { return open_; }

    // The page's rich text; nothing when the page has no record or cannot be read (no message).
    std::optional<std::string> Read(const std::string &key);
    // Writes the page (add or replace); it is in the archive when the call returns, and the archive is
    // left free for the writes of other workstations. The first write that fails is reported (4, 48), the
    // later ones of the same window only leave their status, unless `tell` asks for the report. False
    // when the page is still to be written: the write failed, or the archive is not open (its open was
    // reported; nothing more is told). Once the program's end has begun a page that cannot be written on
    // the open archive is kept for the next start (office/keptpages.h) with what the page held as this
    // window last read or wrote it, told by nothing, and the call answers true.
    bool Write(const std::string &key, const std::string &rich, bool tell = false);

private:
    std::int32_t handle_ = 0;
    bool open_ = false;
    WriteFailures failures_;
    SeenPages seen_;   // the pages as last read or written: what a page kept at the end was over
};

// One row of a parameters dialog: a tab of the notebook or a card.
struct NotesTab {
    std::int32_t colour = 0;        // red in the lowest byte
    std::string label;
    std::int16_t textColour = 2;    // 1 white caption, 2 black
};

// Reads record "1" of `parnot` into the program-wide read buffer: open (2, 47, 1310), read (5, 47,
// 1312), close. A failed read leaves the buffer as it was.
void ReadNotesParameters();

// Stores the notebook's half (tabs 1 to 5 from `tabs`, the cover colour) or the notecards' half (cards
// 1 to 8) as the dialog changed it from what it showed (`shown`, `shownCover`): under the archive's write
// lock only what differs from what it showed is laid over record "1" as it stands, so that a tab or
// card another workstation changed meanwhile, and this user did not, stays; the other half is carried
// over as it stands; every other element and the reserved fields are written as zero or empty. Then
// reads the record back into the read buffer.
void SaveNotebookParameters(const std::vector<NotesTab> &shown, std::int32_t shownCover,
                            const std::vector<NotesTab> &tabs, std::int32_t coverColour);
void SaveNotecardParameters(const std::vector<NotesTab> &shown, const std::vector<NotesTab> &cards);

// Row i (1-based) of the stored parameters.
NotesTab NotebookTab(const core::NotesParamRecord &r, int i);
NotesTab Notecard(const core::NotesParamRecord &r, int i);

}  // namespace office
