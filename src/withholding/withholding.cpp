#include "withholding/withholding.h"

#include "core/archives.h"
#include "core/counters.h"
#include "core/dates.h"
#include "core/message.h"
#include "core/operation.h"
#include "core/posting.h"
#include "core/state.h"
#include "core/status.h"
#include "core/text.h"
#include "masterdata/chart.h"
#include "platform/beep.h"

#include <cstdint>
#include <cstdlib>

namespace withholding {

namespace {

// The checks of the counter read and write, of the withholding write and of the delete.
constexpr int kCounterReadPosition = 8109;
constexpr int kCounterWritePosition = 8110;
constexpr int kWritePosition = 8852;
constexpr int kDeletePosition = 8539;

SaveOutcome RefusedAt(EntryField field) { return {false, field, {}}; }

// The refusal of a withholding that does not stand between 0 and its taxable amount; nullptr when it does.
const char *WithholdingRefusal(double taxable, double withholding) {
    const std::int64_t base = core::Money::FromDouble(taxable).units();
    const std::int64_t kept = core::Money::FromDouble(withholding).units();
    if ((base > 0 && kept < 0) || (base < 0 && kept > 0)) return kWithholdingOtherSignText;
    if (std::abs(kept) > std::abs(base)) return kWithholdingOverTaxableText;
    return nullptr;
}

}  // namespace

core::Money ComputeWithholding(double taxable, double rate) {
    return core::Money::FromDouble(rate * taxable / 100.0).toCentHalfUp();
}

core::Money AmountPaid(double taxable, double notSubject, double withholding) {
    return core::Money::FromDouble(notSubject) + core::Money::FromDouble(taxable) - core::Money::FromDouble(withholding);
}

std::optional<std::string> WithholdingPartyCode(const std::string &name) {
    auto &s = core::State();
    if (!masterdata::ReadByDescription(name)) return std::nullopt;
    if (s.AccountRec.Kind != kSupplierKind && s.AccountRec.Kind != kAgentKind) return std::nullopt;
    return s.PrimaryKeyOut;
}

bool SupplierNameAccepted(const std::string &name) {
    core::Operation op(core::kLoadLeftText);
    // A name whose read was left is not refused: the save reads it again.
    if (name.empty() || WithholdingPartyCode(name) || op.Left()) return true;
    // A supplier taken earlier and deleted meanwhile at another workstation is told in words.
    if (!masterdata::ToldDeletedMeanwhile(name, "f")) platform::Beep();
    return false;
}

SaveOutcome SaveWithholding(const WithholdingEntry &entry) {
    if (entry.supplier.empty()) return RefusedAt(EntryField::None);
    if (const char *refusal = WithholdingRefusal(entry.taxable, entry.withholding)) {
        core::ShowMessage(refusal, core::kStyleExclamation, "Errore");
        return RefusedAt(EntryField::Withholding);
    }
    const core::Money paid = AmountPaid(entry.taxable, entry.notSubject, entry.withholding);
    if (paid == core::Money() || entry.withholding == 0) return RefusedAt(EntryField::None);
    std::string date = entry.date;
    if (!core::ValidateDateInYear(date)) return RefusedAt(EntryField::Date);
    core::Operation op(core::kRegistrationRefusedText);
    // The name is read before a number is taken: a withholding lands only on a supplier or an agent.
    const auto code = WithholdingPartyCode(entry.supplier);
    if (op.Left()) return RefusedAt(EntryField::None);   // not read: no refusal of the name
    if (!code) {
        // A supplier read earlier and deleted meanwhile at another workstation is told in words.
        if (masterdata::ToldDeletedMeanwhile(entry.supplier, "f"))
            return RefusedAt(EntryField::None);
        platform::Beep();
        return RefusedAt(EntryField::Supplier);
    }

    auto &s = core::State();
    core::OpenWithholdingArchive();   // creates ra, with "mra" at 0, on the first use of the year
    if (s.ArchiveStatus != 0) return RefusedAt(EntryField::None);   // reported by the open

    auto &record = s.WithholdingRecW;
    record = core::WithholdingRecord{};
    record.DateKey = core::DateToKey(date);
    record.Supplier = *code;
    record.SupplierDate = *code + record.DateKey;
    record.Taxable = entry.taxable;
    record.NotSubject = entry.notSubject;
    record.Rate = entry.rate;
    record.Withholding = entry.withholding;
    record.Paid = paid.toDouble();
    record.Reason = entry.reason;

    SaveOutcome outcome;
    {
        core::Posting posting(core::kRegistrationRefusedText);
        const auto value = core::AdvanceCounter("mra", kCounterReadPosition, kCounterWritePosition);
        if (value) {
            core::ArchivePut(s.hWithholding, core::EightDigitKey(*value), record, isam::kPutAddOnly);
            if (s.ArchiveStatus == isam::kDuplicateKey) core::NextWithholdingNumber();
        }
        const bool written = value && s.ArchiveStatus == 0;
        if (written) outcome.key = core::EightDigitKey(s.ProgressiviRec.Value);
        core::CheckArchiveStatus(core::kOpWrite, "ra", kWritePosition);
        outcome.stored = written && posting.Commit("ra", kWritePosition, outcome.key);
        if (!outcome.stored) posting.Abandon();
    }
    core::CloseWithholdingArchive();
    if (!outcome.stored) outcome.key.clear();
    return outcome;
}

std::vector<StoredWithholding> WithholdingsBetween(const std::string &fromKey, const std::string &toKey) {
    auto &s = core::State();
    std::vector<StoredWithholding> list;
    core::OpenWithholdingArchive();
    if (s.ArchiveStatus != 0) return list;   // reported by the open
    core::ArchiveBOF(s.hWithholding, 1);
    while (s.ArchiveStatus == 0) {
        StoredWithholding item;
        if (core::ArchiveGet(s.hWithholding, 1, isam::kReadNext, "", item.record) != 0) break;
        if (item.record.DateKey < fromKey) continue;
        if (!toKey.empty() && item.record.DateKey > toKey) break;   // the rest lie later still
        item.key = s.PrimaryKeyOut;
        core::AccountRecord account;
        if (core::ArchiveGet(s.hChartOfAccounts, 0, isam::kReadKey, item.record.Supplier, account) == 0)
            item.supplierName = account.Description;
        s.ArchiveStatus = 0;   // a supplier without account shows no name and ends nothing
        list.push_back(std::move(item));
    }
    core::CloseWithholdingArchive();
    return list;
}

std::string ShownDate(const core::WithholdingRecord &record) {
    return core::DigitsToDate(core::KeyToMaskDigits(record.DateKey));
}

std::string CancellationLine(const StoredWithholding &item) {
    return core::LeftField(ShownDate(item.record), 10) + " " + core::LeftField(item.supplierName, 30) + " " +
           core::RightField(core::FormatNumber(item.record.Withholding, "###,##0.00"), 13) + std::string(30, ' ') +
           item.key;
}

DeleteOutcome DeleteWithholding(const std::string &key) {
    auto &s = core::State();
    core::OpenWithholdingArchive();
    if (s.ArchiveStatus != 0) return DeleteOutcome::Failed;   // reported by the open
    DeleteOutcome outcome = DeleteOutcome::Missing;
    {
        core::Posting posting(core::kCancellationRefusedText);
        core::WithholdingRecord record;
        if (core::ArchiveGet(s.hWithholding, 0, isam::kReadKey, key, record) == 0) {
            core::ArchiveDelete(s.hWithholding, key);
            const bool deleted = s.ArchiveStatus == 0;
            core::CheckArchiveStatus(core::kOpDelete, "ra", kDeletePosition);
            outcome = deleted && posting.Commit("ra", kDeletePosition, {core::Landed::Deleted, {key}}) ? DeleteOutcome::Deleted : DeleteOutcome::Failed;
        }
        if (outcome != DeleteOutcome::Deleted) posting.Abandon();
    }
    core::CloseWithholdingArchive();
    return outcome;
}

}  // namespace withholding
