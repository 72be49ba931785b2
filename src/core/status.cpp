/*
 * Turns the status that an archive operation leaves in State().ArchiveStatus into message boxes
 * and an entry in a log file. The public calls resolve the archive to its number and hand over to
 * ReportArchiveStatus, which chooses the boxes. It then stores LastArchiveErrorLine and calls
 * AppendErrorLog, in that order, because the log entry is read back from that field. Waits given
 * up and postings refused return before the beep, the boxes and the log.
 */
#include "core/status.h"

#include "core/accessdenied.h"
#include "core/archive_table.h"
#include "core/archives.h"

#include "core/message.h"
#include "core/operation.h"
#include "core/posting.h"
#include "core/restorenote.h"
#include "core/state.h"
#include "core/text.h"
#include "isam/refusals.h"
#include "platform/beep.h"

#include <ctime>
#include <fstream>

#include <pwd.h>
#include <unistd.h>

namespace core {

// The names stand in the order of the kOp values, so 4 (kOpWrite) takes names[3], "registrazione
// dati". A new operation needs its name here and a higher upper bound; a number outside 1 to 7
// gives an empty text instead of reading past the table.
std::string OperationName(int operation) {
    static const char *const names[] = {"creazione archivi",    "apertura file", "chiusura file",
                                        "registrazione dati",   "lettura dati",  "cancellazione dati",
                                        "cancellazione archivi"};
    return operation >= 1 && operation <= 7 ? names[operation - 1] : "";
}

// The place in the table is the archive number less one: 14 takes names[13], "magazzino". Removing
// or inserting an entry would rename every archive after it. Number 0, which the callers pass for
// an archive they do not find, gives an empty text.
std::string ArchiveNumberName(int archiveNumber) {
    static const char *const names[] = {"piano conti",
                                        "ct",
                                        "azienda",
                                        "progressivi",
                                        "iva vendite",
                                        "iva acquisti",
                                        "iva corrisp.",
                                        "mov. contabili",
                                        "codici iva",
                                        "auto prima nota",
                                        "saldi iva",
                                        "documenti",
                                        "fatt.",
                                        "magazzino",
                                        "movim. magazzino",
                                        "agente",
                                        "scad. clienti rd",
                                        "scad. clienti rb",
                                        "scad. fornitori",
                                        "codici pag.",
                                        "agenda",
                                        "parametri",
                                        "modulo",
                                        "scelta modulo",
                                        "tt",
                                        "schema documento",
                                        "bilancio cee",
                                        "lifo",
                                        "modulo rb",
                                        "prodotto finito",
                                        "componente",
                                        "movimento componenti",
                                        "",
                                        "beni amm.",
                                        "conti correnti",
                                        "mov. cassa",
                                        "ritenute acconto",
                                        "bilancio prev."};
    return archiveNumber >= 1 && archiveNumber <= 38 ? names[archiveNumber - 1] : "";
}

namespace {
// Declared ahead because both CheckArchiveStatus overloads call it before its definition further
// down.
void ReportArchiveStatus(int operation, int archiveNumber, int position);

// The name under which this process runs, whose access rights the system judges; its number when the
// system knows no name for it.
std::string SystemUserName() {
    const uid_t uid = ::geteuid();
    passwd entry{};
    passwd *found = nullptr;
    char buffer[1024];
    // A user without an entry is a return of 0 with `found` left null, and a buffer too small is a
    // non-zero return, so both are tested. The name points into the local buffer and is copied
    // into the returned string before the buffer goes.
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return std::to_string(uid);
}

// What the refusal of the access rights names: the file refused, where an open or a creation noted it,
// and the user refused.
std::string AccessDeniedText() {
    // The carriage returns separate the lines of the message box. The file line is left out when
    // no name was noted; the user line is added in either case.
    std::string text = "ACCESSO NEGATO";
    if (const std::string file = TakeAccessDeniedFile(); !file.empty()) text += "\rFile: " + file;
    return text + "\rUtente: " + SystemUserName();
}
}  // namespace

// The status has to be stored in the state before the report, because CheckArchiveStatus takes it
// from there and not from an argument. Both 0 and kNotFound count as a proper end and leave the
// stored status untouched.
bool ReadToEnd(int status, std::string_view archive, int position) {
    if (status == 0 || status == isam::kNotFound) return true;
    State().ArchiveStatus = status;
    CheckArchiveStatus(kOpRead, archive, position);
    return false;
}

std::string IncompleteListLine(std::string_view archive) {
    const ArchiveDef *def = FindArchive(archive);
    // An archive missing from the table falls back to number 0, and the line then ends without a
    // name.
    return "ELENCO INCOMPLETO: errore di lettura dell'archivio " + ArchiveNumberName(def ? def->number : 0);
}

// An archive name that the table does not hold is still reported, under number 0 and so without a
// name in the message.
void CheckArchiveStatus(int operation, std::string_view archive, int position) {
    const ArchiveDef *def = FindArchive(archive);
    ReportArchiveStatus(operation, def ? def->number : 0, position);
}

// Takes the number straight from the entry, so no search of the table is needed.
void CheckArchiveStatus(int operation, const ArchiveDef &archive, int position) {
    ReportArchiveStatus(operation, archive.number, position);
}

namespace {

void ReportArchiveStatus(int operation, int archiveNumber, int position) {
    auto &s = State();
    // Kept apart from the state because the calls below may change ArchiveStatus; it is written
    // back at the end, so the caller finds the status it reported.
    const int status = s.ArchiveStatus;
    if (status == 0) return;
    // A wait for another process given up is no failure of the archives: a posting refused at its turn
    // tells its refusal itself at its end, any other operation that nothing was changed; a wait given up
    // for the program's end leaves its page to the end.
    if (status == isam::kTurnGivenUp) {
        if (!PostingUnderWay()) LeaveOperation();
        return;
    }
    // A posting refused because another workstation wrote what it had read tells so at its end.
    if (status == isam::kChangedMeanwhile) return;
    // These two statuses stay silent only once the waits have been given up; otherwise they go on
    // to the general message and the log.
    if ((status == isam::kBusy || status == isam::kInUse) && isam::VmxWaitsGivenUp()) return;
    platform::Beep();
    const std::string op = OperationName(operation);
    const std::string arch = ArchiveNumberName(archiveNumber);
    const std::string statusText = NumberText(status);
    const std::string positionText = NumberText(position);
    // NumberText puts a blank before a number that is not negative, so status 14 reads "Errore:
    // 14", with two blanks.
    const std::string message = "Errore: " + statusText + "\r" + "Operazione: " + op + "\r" + "Archivio: " + arch +
                                "\r" + "Posizione: " + positionText;
    struct Special {
        int status;
        const char *text;
        const char *title;
    };
    // Statuses with a box of their own, shown before the general message and not in its place: a
    // write that ends with 11 shows "DISCO PIENO" and then the operation, archive and position. A
    // close shows only the first box.
    static const Special specials[] = {{12, "OUT OF MEMORY", "Pivra"},
                                       {11, kDiskFullText, "Errore"},
                                       {13, "ERRORE DOS", "Errore"},
                                       {14, "ERRORE DISCO", "Errore"},
                                       {18, "TROPPI FILE APERTI", "Errore"}};
    for (const auto &sp : specials) {
        if (sp.status == status) {
            ShowMessage(sp.text, kStyleStop, sp.title);
            break;
        }
    }
    if (status == isam::kAccessDenied) ShowMessage(AccessDeniedText(), kStyleStop, "Errore");
    // A folder closed by a restore not yet settled (its archives refused, or left closed by the restore
    // that stopped): that is all the user needs to know.
    const bool closed = status == kRestoreUnsettled || (status == isam::kBadHandle && RestoreUnsettled(s.DataPath));
    // The restore text replaces the general message and appears for a close too, while the general
    // message is left out for a close. The log entry below is written in every one of these cases.
    if (closed) ShowMessage(kRestoreUnsettledText, kStyleExclamation, "Attenzione");
    else if (operation != kOpClose) ShowMessage(message, kStyleExclamation, "Errore durante operazione sugli archivi");
    // The same facts as the box, but on one line, since the log gives the error a single line of
    // its entry.
    s.LastArchiveErrorLine =
        "Errore: " + statusText + " Operazione: " + op + " Archivio: " + arch + " Posizione: " + positionText;
    AppendErrorLog();
    s.ArchiveStatus = status;
}

}  // namespace

// Shows the same box as the table entry for status 11, but without the beep, the general message
// or a log entry.
void TellDiskFull() { ShowMessage(kDiskFullText, kStyleStop, "Errore"); }

// Built from the state at each call, so after a change of year or company the entries go to
// another file.
std::string ErrorLogPath() {
    const auto &s = State();
    return CompanyYearPath(s.AccountingYear, s.CompanyCode, "--.isx");
}

void AppendErrorLog() {
    const auto &s = State();
    // Append mode keeps the earlier entries, and binary mode writes the "\r\n" below unchanged on
    // any platform.
    std::ofstream out(ErrorLogPath(), std::ios::binary | std::ios::app);
    if (!out) return;
    // The time takes eight characters and a terminator. If localtime fails, the stamp stays empty
    // and the entry is still written.
    char stamp[16] = "";
    const std::time_t now = std::time(nullptr);
    if (const std::tm *tm = std::localtime(&now)) std::strftime(stamp, sizeof stamp, "%H:%M:%S", tm);
    const char *line = "---------------";
    out << line << "\r\n"
        << stamp << ' ' << s.TodayDate << "\r\n"
        << s.LastArchiveErrorLine << "\r\n"
        << line << "\r\n";
}

}  // namespace core
