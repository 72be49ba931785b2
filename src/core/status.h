// Reporting of archive failures and the error log of the company year.
#pragma once

#include <string>
#include <string_view>

namespace core {

// Operations of the status messages.
enum ArchiveOperation : int {
    kOpCreate = 1,  // "creazione archivi"
    kOpOpen = 2,    // "apertura file"
    kOpClose = 3,   // "chiusura file"
    kOpWrite = 4,   // "registrazione dati"
    kOpRead = 5,    // "lettura dati"
    kOpDelete = 6,  // "cancellazione dati"
    kOpKill = 7,    // "cancellazione archivi"
};

// The special message of a full disk (status 11), style 16, title "Errore".
inline constexpr const char *kDiskFullText = "DISCO PIENO";
// Shows that message, as CheckArchiveStatus shows it for status 11: for a full disk met where no archive
// status is reported (a file of the program's own, a commit that landed all the same).
void TellDiskFull();

std::string OperationName(int operation);
std::string ArchiveNumberName(int archiveNumber);

struct ArchiveDef;

// Reports a non-zero ArchiveStatus: beep, the special message of the status, the general message
// (not for a close) and an entry in the error log. Does nothing when ArchiveStatus is 0. The archive
// is named as in the archive table ("pc"), or given by its entry; its number in the messages comes
// from the table.
void CheckArchiveStatus(int operation, std::string_view archive, int position);
void CheckArchiveStatus(int operation, const ArchiveDef &archive, int position);

// The end of a read through an archive, record after record: true when it ran to the archive's end (or
// stopped on a record of its own choosing, status 0); any other status is a read that failed, which is
// reported at `position` (read), and false tells that what was read is incomplete.
bool ReadToEnd(int status, std::string_view archive, int position);

// The last line of a list that a failed read of `archive` cut short, as the list shows it.
std::string IncompleteListLine(std::string_view archive);

// Appends LastArchiveErrorLine to the error log of the company year (DataPath & AccountingYear &
// CompanyCode & "--.isx") as a four-line entry. Failures are swallowed.
void AppendErrorLog();

// The error log's path for the current company year.
std::string ErrorLogPath();

}  // namespace core
