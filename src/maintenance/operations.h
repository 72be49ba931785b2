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

// Reads the current company (CompanyCode) into CompanyRec again, after a window read another one there.
void ReadCurrentCompany();

// Restores `zipPath` into the data folder (with the companies archive when `withDataz`), showing
// "Ripristino effettuato" or the failure with its cause; the log line follows a success. True on success.
bool RunRestore(const std::string &zipPath, bool withDataz, const Progress &progress,
                const RestoreLimits &limits = {});

}  // namespace maintenance
