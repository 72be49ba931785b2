/*
 * Remembers for each party the account and VAT code of its last invoice, and finds them again when
 * the party's name is entered. Both ways turn the name into its chart code through index 1, then
 * use prefix plus code as the key in nx, which keeps sales and purchase defaults apart. The
 * archive nx is opened and closed around its use; the chart is not opened here.
 */
#include "core/entry_defaults.h"

#include "core/archives.h"
#include "core/text.h"

namespace core {

void WriteEntryDefaults(const std::string &prefix, const std::string &partyName, const std::string &firstAccountName,
                        const std::string &firstVatCode) {
    auto &s = State();
    if (ArchiveGet(s.hChartOfAccounts, 1, isam::kReadKey, partyName, s.AccountRec) != 0) return;
    // Copied at once, because the next lookup puts the account's code in PrimaryKeyOut.
    const std::string partyCode = s.PrimaryKeyOut;
    if (ArchiveGet(s.hChartOfAccounts, 1, isam::kReadKey, firstAccountName, s.AccountRec) != 0) return;
    const std::string accountCode = s.PrimaryKeyOut;
    OpenNxArchive();
    s.EntryDefaultsRecW = EntryDefaultsRecord{};   // set whole: nothing of an earlier write stays
    s.EntryDefaultsRecW.LastAccount = accountCode;
    s.EntryDefaultsRecW.LastVatCode = firstVatCode;
    ArchivePutAtOnce(s.hNx, prefix + partyCode, s.EntryDefaultsRecW, isam::kPutWrite);
    CloseNxArchive();
}

PartyCheck ReadEntryDefaults(const std::string &prefix, const std::string &partyName, const std::string &kind,
                             std::optional<EntryDefaults> &defaults) {
    defaults.reset();
    if (partyName.empty()) return PartyCheck::Empty;
    auto &s = State();
    if (ArchiveGet(s.hChartOfAccounts, 1, isam::kReadKey, partyName, s.AccountRec) != 0 || s.AccountRec.Kind != kind)
        return PartyCheck::NotAParty;
    const std::string partyCode = s.PrimaryKeyOut;
    NoteChartNameRead(partyName, partyCode);
    OpenNxArchive();
    // The account is stored by code, so a renamed one comes back with its present description. If
    // either read fails, defaults stays empty and the answer is still Found.
    if (ArchiveGet(s.hNx, 0, isam::kReadKey, prefix + partyCode, s.EntryDefaultsRec) == 0 &&
        ArchiveGet(s.hChartOfAccounts, 0, isam::kReadKey, s.EntryDefaultsRec.LastAccount, s.AccountRec) == 0) {
        defaults = EntryDefaults{s.AccountRec.Description, s.EntryDefaultsRec.LastVatCode};
    }
    CloseNxArchive();
    return PartyCheck::Found;
}

}  // namespace core
