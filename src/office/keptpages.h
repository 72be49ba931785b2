// Pages kept for the next start. The program's end waits only a short while for the archives of its
// pages (another process may hold one far longer: a read at another workstation, the sqlite3 tool); a
// page it cannot write then is not lost: it is kept in a small file of the program's own beside its
// archive, "<archive>.ISD.kept-<process>-<n>" (the archive's name, its key, its text and its rich text),
// written whole or not at all, and the next start writes it in before any window opens, telling the user.
#pragma once

#include <string>
#include <vector>

namespace office {

// A page of the agenda (`gg`: its key, its plain text and its rich text) or of the notes (`nn`: its key
// and its rich text).
struct KeptPage {
    std::string archive;   // "gg" or "nn"
    std::string key;
    std::string text;
    std::string rich;
};

// Keeps the page beside its archive in the data folder; false when it could not be kept.
bool KeepPage(const KeptPage &page);

// The pages kept in the data folder, the oldest first.
std::vector<KeptPage> KeptPages(const std::string &dataPath);

// What the start did with the kept pages: the pages written in (as the user names them: "Agenda:
// 12/12/2026"), and how many could not be written now (kept for a later start).
struct KeptPagesWritten {
    std::vector<std::string> written;
    int left = 0;
};

// Writes every kept page of the data folder into its archive (the agenda's empty page only over a stored
// one, as the window writes it) and removes its file once written; a page that cannot be written stays
// kept. Tells nothing.
KeptPagesWritten WriteKeptPages(const std::string &dataPath);

}  // namespace office
