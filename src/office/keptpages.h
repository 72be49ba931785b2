// Pages kept for the next start. The program's end waits only a short while for the archives of its
// pages (another process may hold one far longer: a read at another workstation, the sqlite3 tool); a
// page it cannot write then is not lost: it is kept in a small file of the program's own beside its
// archive, "<archive>.ISD.kept-<process>x<random>" (the archive's name, its key, its text and its rich
// text, what the page held in the archive as this process last saw it, and when it was kept), created
// new under a name no other file has (isam::CreateWorkFile: two ends with one process number, in two PID
// namespaces or at two workstations, never share one) and locked while it is written. The next start
// writes it in before any window opens, telling the user.
//
// A kept page is written in only over what the page held when it was kept. When the page has changed
// since (the user typed it anew, another workstation saved it), nothing is overwritten: the stored page
// stays, and the kept text is added after it, under a line saying when it was kept (KeptLine), to the
// minute. Each kept file is written in once, and is known by itself (its name and a digest of its bytes),
// never by that line, which two ends within one minute write alike: the write-in's own transaction
// records the file in its archive until the file is removed, and a start cut short between the two
// leaves the next start a file it knows as written in, which it removes without writing it again. A
// file of the earlier format ("<archive>.ISD.kept-<process>-<n>") carries no "held before":
// its page is written in only over a page with nothing on it (no record, or an empty text), and any other
// page gets the kept text added after it as above.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace office {

// A page as its archive holds it: whether it has a record, its plain text (the agenda's; empty for the
// notes) and its rich text.
struct StoredPage {
    bool exists = false;
    std::string text;
    std::string rich;
    bool operator==(const StoredPage &) const = default;
};

// What a read of a page by its key says the page holds: `read` when it was found (status 0), no page
// when there is none (1), nothing when the read failed (what it holds is not known).
std::optional<StoredPage> PageRead(int status, StoredPage read);

// A page of the agenda (`gg`: its key, its plain text and its rich text) or of the notes (`nn`: its key
// and its rich text), with what the page held in its archive when it was kept (nothing when that is not
// known) and when it was kept (seconds since 1970; 0 when not known).
struct KeptPage {
    std::string archive;   // "gg" or "nn"
    std::string key;
    std::string text;
    std::string rich;
    std::optional<StoredPage> before;
    std::int64_t keptAt = 0;
};

// What the pages of one archive held as this process last read or wrote them, by key: the "held before"
// of a page the end keeps.
class SeenPages {
public:
    // The page as read or written just now; nothing when a read failed (what it holds is not known).
    void Saw(const std::string &key, const std::optional<StoredPage> &page);
    std::optional<StoredPage> Held(const std::string &key) const;
    void Clear() { pages_.clear(); }

private:
    std::map<std::string, StoredPage> pages_;
};

// Keeps the page beside its archive in the data folder, stamped with the time now; false when it could
// not be kept.
bool KeepPage(KeptPage page);

// The pages kept in the data folder, the oldest first.
std::vector<KeptPage> KeptPages(const std::string &dataPath);

// The line under which a kept page's text is added after a page that changed since it was kept.
std::string KeptLine(std::int64_t keptAt);

// What the start did with the kept pages, each page as the user names it ("Agenda: 12/12/2026"): the
// pages written in as they were kept; the pages that had changed since, whose kept text was added after
// what they hold now; the pages that could not be written now (kept for a later start).
struct KeptPagesWritten {
    std::vector<std::string> written;
    std::vector<std::string> added;
    std::vector<std::string> left;
};

// Writes every kept page of the data folder into its archive as above (the agenda's empty page only
// over a stored one, as the window writes it) and removes its file once written; a page that cannot be
// written, or whose file another process is writing or writing in, stays kept. A file an earlier start
// wrote in and could not remove is removed, nothing written and its page not named again. Two starts at once
// write each page in once: the pages of an archive are written in under a lock of that archive. Each
// page is named once in each list. Tells nothing.
KeptPagesWritten WriteKeptPages(const std::string &dataPath);

}  // namespace office
