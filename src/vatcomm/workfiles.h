// The work files of the communication screen: "Salva" keeps the screen's identity data, VAT parameters
// and seven lists in eight text files of the data folder (SPG, SP1 to SP7, then the year, the company code
// and ".dat"), "Apri" reads them back. Lines in Windows-1252, each ending with CR LF.
#pragma once

#include "vatcomm/operationlist.h"
#include "vatcomm/screendata.h"

#include <cstddef>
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
// A value longer than a line of a work file can be (kLongestWorkFileValue) fails the save before anything
// is written, so that a save never writes what a load refuses.
bool WriteWorkFiles(const ScreenData &data, const OperationLists &lists, std::string &error);

// The longest value, in characters, that a line of a work file holds.
inline constexpr std::size_t kLongestWorkFileValue = 255;

// What a read of the work files found.
enum class WorkFilesRead {
    Whole,        // all eight read: the fields and the seven lists replaced
    ListMissing,  // a list work file not there: its list emptied, the rest replaced
    Damaged,      // a file that cannot be read or that holds what no save writes: nothing changed
};

// Reads the eight files and, only when every one of them can be taken, sets the fields of the general
// work file and replaces the rows of the seven lists, the cells aligned as the screen aligns them. Every
// text and cell is taken as it stands; the generation's own checks judge it later. A file is damaged
// when a line is longer than kLongestWorkFileValue, does not end with CR LF or holds a byte that
// Windows-1252 leaves undefined, when a list file's lines are not whole rows, and when the general file
// does not have its 34 lines, an option or a chosen line cannot be read or a chosen line names a position
// that its list lacks (below -1, or at or past its number of entries). Reads any bytes, within bounded
// lines, and writes nothing.
WorkFilesRead ReadWorkFiles(ScreenData &data, OperationLists &lists);

// "Salva": asks before replacing saved data, writes the eight files and tells the outcome.
void SaveWorkFiles(const ScreenData &data, const OperationLists &lists);

// "Apri": tells when nothing is saved, asks for confirmation, then reads the files (the busy pointer shown
// through `busy`, called with true before and false after). Damaged files change nothing and say so; a
// missing list file empties its list and says so after the load. True when the screen's data and lists
// were loaded: the screen then shows them, runs the reactions of the restored options and refreshes
// Label5 with OutputFileHint.
bool LoadWorkFiles(ScreenData &data, OperationLists &lists, const std::function<void(bool)> &busy = {});

}  // namespace vatcomm
