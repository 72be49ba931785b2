#include "maintenance/operations.h"

#include "core/archives.h"
#include "core/message.h"
#include "core/session.h"
#include "core/state.h"
#include "core/status.h"

namespace maintenance {

namespace {

struct KeptOpen {
    std::int32_t core::ProgramState::*handle;
    const char *archive;
    int closePosition;
    int openPosition;
};
const KeptOpen kKeptOpen[] = {{&core::ProgramState::hVatCodes, "civa", 86, 112},
                              {&core::ProgramState::hCompanies, "dataz", 85, 113},
                              {&core::ProgramState::hCt, "ct", 87, 1304},
                              {&core::ProgramState::hChartOfAccounts, "pc", 88, 1305},
                              {&core::ProgramState::hProgressivi, "pr", 89, 1302}};

// Closes dataz, civa, ct, pc and pr, each with its check; the parameters archive too when a restore may
// replace it (it is kept open from the start).
void CloseKeptOpen(bool parameters) {
    auto &s = core::State();
    for (const auto &k : {kKeptOpen[1], kKeptOpen[0], kKeptOpen[2], kKeptOpen[3], kKeptOpen[4]}) {
        if (s.*(k.handle) == 0) continue;
        core::ArchiveClose(s.*(k.handle));
        core::CheckArchiveStatus(core::kOpClose, k.archive, k.closePosition);
        s.*(k.handle) = 0;
    }
    if (parameters && s.hParam != 0) {
        core::ArchiveClose(s.hParam);
        s.hParam = 0;
    }
}

void ReopenKeptOpen(bool parameters) {
    auto &s = core::State();
    for (const auto &k : kKeptOpen) {
        const bool ofYear = k.openPosition > 1000;
        const std::string path = ofYear ? core::ArchivePath(k.archive) : s.DataPath + k.archive;
        if (ofYear && s.CompanyCode.empty()) continue;   // no company year chosen yet
        core::ArchiveOpen(path, s.*(k.handle));
        core::CheckArchiveStatus(core::kOpOpen, k.archive, k.openPosition);
    }
    if (parameters) {
        core::ArchiveOpen(s.DataPath + "param", s.hParam);
        core::CheckArchiveStatus(core::kOpOpen, "param", 109);
    }
}

void Log(const std::string &line) {
    core::State().LastArchiveErrorLine = line;
    core::AppendErrorLog();
}

}  // namespace

bool RunBackup(const std::string &companyName, const std::string &year, const std::string &zipPath,
               bool wholeFolder, const Progress &progress) {
    auto &s = core::State();
    core::ArchiveGet(s.hCompanies, 1, isam::kReadKey, companyName, s.CompanyRec);
    const std::string code = s.ArchiveStatus == 0 ? s.PrimaryKeyOut : std::string();
    CloseKeptOpen(false);
    bool ok = false;
    if (wholeFolder) ok = WriteBackup(zipPath, s.DataPath, FolderBackupFiles(s.DataPath), false, progress);
    else if (!code.empty())
        ok = WriteBackup(zipPath, s.DataPath, CompanyYearBackupFiles(s.DataPath, year, code), true, progress);
    if (ok) core::ShowMessage("Operazione effettuata", core::kStyleInformation, "");
    else core::ShowMessage("Il backup non è stato effettuato", core::kStyleExclamation, "");
    if (progress) progress(0);
    ReopenKeptOpen(false);
    if (ok) {
        Log("Effettuato backup " + companyName);
        if (wholeFolder || code.empty()) core::WriteOneLine(core::CompanyYearPath(s.AccountingYear, s.CompanyCode, "BK.DAT"), s.TodayDate);
        else core::WriteOneLine(core::CompanyYearPath(year, code, "BK.DAT"), s.TodayDate);
    }
    ReadCurrentCompany();
    return ok;
}

void ReadCurrentCompany() {
    auto &s = core::State();
    core::ArchiveGet(s.hCompanies, 0, isam::kReadKey, s.CompanyCode, s.CompanyRec);
}

bool RunRestore(const std::string &zipPath, bool withDataz, const Progress &progress, const RestoreLimits &limits) {
    auto &s = core::State();
    CloseKeptOpen(true);
    const RestoreResult result = RestoreBackup(zipPath, s.DataPath, withDataz, limits, progress);
    if (result.code == kRestored) core::ShowMessage("Ripristino effettuato", core::kStyleInformation, "");
    else
        core::ShowMessage("Il ripristino non è stato effettuato " + std::to_string(result.code) + "\n" +
                              RestoreFailureText(result),
                          core::kStyleExclamation, "");
    ReopenKeptOpen(true);
    if (result.code == kRestored)
        Log(std::string(withDataz ? "Effettuato ripristino dati (con dataz) " : "Effettuato ripristino dati (senza dataz) ") +
            zipPath);
    return result.code == kRestored;
}

}  // namespace maintenance
