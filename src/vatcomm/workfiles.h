// The work files of the communication screen: "Salva" keeps the screen's identity data, VAT parameters
// and seven lists in eight text files of the data folder (SPG, SP1 to SP7, then the year, the company code
// and ".dat"), "Apri" reads them back. Lines in Windows-1252, each ending with CR LF.
#pragma once

#include "vatcomm/operationlist.h"
#include "vatcomm/screendata.h"

#include <functional>
#include <string>
#include <vector>

namespace vatcomm {

inline constexpr int kGeneralWorkFileLines = 34;

// The path of a work file of the current company and year: prefix "SPG" or "SP1" to "SP7".
std::string WorkFilePath(const std::string &prefix);
// The prefix of a list's work file, "SP1" (FE) to "SP7" (SE).
std::string ListWorkFilePrefix(Quadro quadro);

// Lines of one row: tag (FE, FR, NE only), item text, then the list's N cells.
int LinesPerRow(const OperationList &list);

// The 34 lines of the general work file (UTF-8, without line ends).
std::vector<std::string> GeneralWorkFileLines(const ScreenData &data);
// The bytes of a list's work file; an empty list gives none.
std::string ListWorkFileBytes(const OperationList &list);

// Writes the eight files under temporary names and renames them over the old ones only when all eight
// are written; false with the failure's description in `error` (the earlier files then stay as they were).
bool WriteWorkFiles(const ScreenData &data, const OperationLists &lists, std::string &error);

// Reads the eight files into the screen's data and lists: the fields of the general work file in their
// order, each list emptied and filled with the whole row blocks of its file, the cells aligned as the
// screen aligns them. A missing or unreadable list file leaves its list empty; missing lines leave their
// fields as they were; a value that a field refuses leaves it as it was. Returns false when the files are
// incomplete or damaged; reads any bytes and writes nothing.
bool ReadWorkFiles(ScreenData &data, OperationLists &lists);

// "Salva": asks before replacing saved data, writes the eight files and tells the outcome.
void SaveWorkFiles(const ScreenData &data, const OperationLists &lists);

// "Apri": tells when nothing is saved, asks for confirmation, then reads the files (the busy pointer shown
// through `busy`, called with true before and false after) and says once when they were damaged. True when
// the screen's data and lists were loaded: the screen then shows them, runs the reactions of the restored
// options and refreshes Label5 with OutputFileHint.
bool LoadWorkFiles(ScreenData &data, OperationLists &lists, const std::function<void(bool)> &busy = {});

}  // namespace vatcomm
