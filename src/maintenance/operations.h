// The backup and the restore as the windows run them: the archives that stay open while the program
// runs closed and opened again around the work, the messages, the log line and the backup date.
#pragma once

#include "maintenance/backup.h"

#include <string>

namespace maintenance {

// Backs up the company year (`companyName`, `year`) or, with `wholeFolder`, every archive of the data
// folder into `zipPath`, showing "Operazione effettuata" or "Il backup non è stato effettuato". On
// success the log line goes to the current company year's error log and BK.DAT of the company year
// backed up (the current one for a whole-folder backup) takes today's date. CompanyRec holds the
// current company again at the end. True on success.
bool RunBackup(const std::string &companyName, const std::string &year, const std::string &zipPath,
               bool wholeFolder, const Progress &progress);

// The check positions of the five archives that stay open while the program runs: closed in the order
// dataz, civa, ct, pc, pr and opened again in the order civa, dataz, ct, pc, pr.
struct KeptOpenPositions {
    int close[5];
    int open[5];
};

// Closes the five archives (and the parameters archive too, with `parameters`), each with its check.
void CloseKeptOpen(const KeptOpenPositions &positions, bool parameters);
// Opens them again (the year's only when a company year is chosen), each with its check.
void ReopenKeptOpen(const KeptOpenPositions &positions, bool parameters);

// Writes `line` to the current company year's error log.
void Log(const std::string &line);

// Reads the current company (CompanyCode) into CompanyRec again, after a window read another one there.
void ReadCurrentCompany();

// Restores `zipPath` into the data folder (with the companies archive when `withDataz`), showing
// "Ripristino effettuato" or the failure with its cause, and a warning when files of the restore stay
// for the next start; the log line follows a success. A swap left to the next start (its note stands)
// opens nothing again: the folder is closed until then. True on success.
bool RunRestore(const std::string &zipPath, bool withDataz, const Progress &progress,
                const RestoreLimits &limits = {});

// What a start does for the work cut short in the data folder (RemoveLeftovers), telling the user what
// stands after each restore it finished (completed, rolled back), or that one is not finished yet (its
// note stands: the folder stays closed), and what the last end settled.
void SettleLeftoversAtStart(const std::string &dataPath);

// The same at the program's end, which shows no window: what it settled goes to the error log of the
// current company year, and is told by the next start.
void SettleLeftoversAtEnd(const std::string &dataPath);

}  // namespace maintenance
