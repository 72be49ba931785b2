/*
 * Adds up the taxable and outside-VAT amounts of the purchase, sales and receipts VAT lines per
 * chart record, and lays the sums out as fixed-width report lines. ComputeEntryTotals lists the
 * chart records of one kind, then scans the three registers and passes each counted line to
 * MasterSums, which finds the entry it belongs to. ComputeBudgetComparison starts from the same
 * entries and sets their forecasts. The nature totals and the line functions work on finished
 * results and read no archive.
 */
#include "reports/reports.h"

#include "core/archives.h"
#include "core/dates.h"
#include "core/moment.h"
#include "core/records.h"
#include "core/state.h"
#include "core/text.h"
#include "reports/scan.h"

#include <unordered_map>

namespace reports {

namespace {

// Adds the amounts of the VAT lines to the masters of their accounts, reading each account once.
class MasterSums {
public:
    // `byMaster`: a line adds to the master of its account; otherwise to its account itself.
    MasterSums(std::vector<MasterTotal> &masters, bool byMaster) : masters_(masters), byMaster_(byMaster) {
        // Positions are taken once, so `masters` must be complete before this object is built. If
        // a code occurs twice, emplace keeps the first position.
        for (std::size_t i = 0; i < masters.size(); ++i) byCode_.emplace(masters[i].code, i);
    }
    // An account that leads to no listed entry is passed over silently, so its amounts appear in
    // no sum.
    void add(const std::string &account, double taxable, double outside) {
        MasterTotal *master = masterOf(account);
        if (!master) return;
        master->sum += core::Money::FromDouble(taxable);
        master->sum += core::Money::FromDouble(outside);
    }

private:
    // Finds the entry for an account and remembers the answer, null included, so an unknown
    // account costs one lookup too. By master, the chart record is read and its MasterCode looked
    // up: an account whose MasterCode stands at position 3 gives &masters_[3]. Otherwise the
    // account's own code is looked up and the chart is not read.
    MasterTotal *masterOf(const std::string &account) {
        auto known = accounts_.find(account);
        if (known == accounts_.end() && !byMaster_) {
            auto entry = byCode_.find(account);
            known = accounts_.emplace(account, entry == byCode_.end() ? nullptr : &masters_[entry->second]).first;
        }
        // Reached with nothing found only in the by-master case, because the block above has
        // already set `known`. A failed chart read counts as having no master.
        if (known == accounts_.end()) {
            core::AccountRecord record;
            const int status = core::ArchiveGet(core::State().hChartOfAccounts, 0, isam::kReadKey, account, record);
            auto master = status == 0 ? byCode_.find(record.MasterCode) : byCode_.end();
            known = accounts_.emplace(account, master == byCode_.end() ? nullptr : &masters_[master->second]).first;
        }
        return known->second;
    }

    // accounts_ points into the elements of this vector, so it must not grow or be replaced while
    // this object lives.
    std::vector<MasterTotal> &masters_;
    const bool byMaster_;
    std::unordered_map<std::string, std::size_t> byCode_;
    std::unordered_map<std::string, MasterTotal *> accounts_;
};

}  // namespace

std::vector<MasterTotal> ComputeMasterTotals(const std::string &fromKey, const std::string &toKey, bool filter) {
    return ComputeEntryTotals("m", fromKey, toKey, filter);
}

std::vector<MasterTotal> ComputeEntryTotals(const std::string &kind, const std::string &fromKey,
                                            const std::string &toKey, bool filter) {
    auto &s = core::State();
    std::vector<MasterTotal> masters;
    core::AccountRecord account;
    core::ArchiveBOF(s.hChartOfAccounts, 11);
    int status = core::ArchiveGet(s.hChartOfAccounts, 11, isam::kReadKey, kind, account);
    // Stops at the first record of another kind, which relies on index 11 keeping the records of a
    // kind together.
    while (status == 0 && account.Kind == kind) {
        // The code comes from PrimaryKeyOut, so it is taken before the next ArchiveGet.
        masters.push_back({s.PrimaryKeyOut, account.Description, account.Nature, core::Money(), core::Money()});
        status = core::ArchiveGet(s.hChartOfAccounts, 11, isam::kReadNext, std::string(), account);
    }
    // Keys are yyyymmdd text, so comparing them as strings compares dates. An empty `fromKey` sets
    // no lower limit.
    const auto counts = [&](const std::string &key) { return !filter || (key >= fromKey && key <= toKey); };
    // The three registers are added up at one moment of the books.
    const std::vector<MasterTotal> listed = masters;
    // Each run starts from the untouched list, so running this block again would not count a line
    // twice. The list is restored before MasterSums is built, since that takes pointers into it.
    core::ReadAtOneMoment([&] {
        masters = listed;
        MasterSums sums(masters, kind == "m");
        ScanArchive<core::PurchaseVatLine>(core::OpenPurchaseVatArchive, core::ClosePurchaseVatArchive,
                                           s.hPurchaseVat, 12, [&](const core::PurchaseVatLine &r) {
            if (counts(core::DateToKey(r.RegistrationDate)))
                sums.add(r.CostAccount, r.TaxableAmount, r.OutsideVatAmount);
        });
        ScanArchive<core::SalesVatLine>(core::OpenSalesVatArchive, core::CloseSalesVatArchive, s.hSalesVat, 11,
                                        [&](const core::SalesVatLine &r) {
            if (counts(core::DateToKey(r.RegistrationDate)))
                sums.add(r.RevenueAccount, r.TaxableAmount, r.OutsideVatAmount);
        });
        ScanArchive<core::ReceiptsVatLine>(core::OpenCorrispettiviVatArchive, core::CloseCorrispettiviVatArchive,
                                           s.hCorrispettiviVat, 9, [&](const core::ReceiptsVatLine &r) {
            if (counts(r.RegistrationDateKey)) sums.add(r.RevenueAccount, r.TaxableAmount, r.OutsideVatAmount);
        });
    });
    return masters;
}

std::string MasterLine(const MasterTotal &master) { return TotalLine(master.description, master.sum); }

namespace {

// The mask is 13 characters long, so in 14 columns a full-width amount still has room for a minus
// sign.
std::string AmountColumn(core::Money amount) {
    return core::RightField(core::FormatNumber(amount, "##,###,##0.00"), 14);
}

}  // namespace

std::string TotalLine(const std::string &label, core::Money amount) {
    return core::LeftField(label, 30) + " " + AmountColumn(amount);
}

// The last column is positive when more was registered than budgeted: 100 against 120 gives -20.
std::string BudgetLine(const std::string &label, core::Money actual, core::Money forecast) {
    return core::LeftField(label, 30) + " " + AmountColumn(actual) + " " + AmountColumn(forecast) + " " +
           AmountColumn(actual - forecast);
}

core::Money NatureTotal(const std::vector<MasterTotal> &masters, const std::string &nature) {
    core::Money total;
    for (const MasterTotal &master : masters)
        if (master.nature == nature) total += master.sum;
    return total;
}

core::Money NatureForecast(const std::vector<MasterTotal> &masters, const std::string &nature) {
    core::Money total;
    for (const MasterTotal &master : masters)
        if (master.nature == nature) total += master.forecast;
    return total;
}

std::string SummaryTitle(const std::string &today) {
    return "Data: " + today + std::string(26, ' ') + "RIEPILOGO RICAVI E COSTI";
}

std::string SummaryColumns() { return "Descrizione                         Totale importi registrati"; }

}  // namespace reports

namespace reports {

// The empty lower key with the filter on counts everything up to `toKey`, not just the lines of
// `month`. On an invalid month or an unopened budget archive the sums are still returned, with the
// forecasts left as they were.
std::vector<MasterTotal> ComputeBudgetComparison(const std::string &kind, const std::string &toKey, int month) {
    std::vector<MasterTotal> entries = ComputeEntryTotals(kind, std::string(), toKey, true);
    auto &s = core::State();
    if (month < 1 || month > 12) return entries;
    core::OpenBudgetArchive();
    if (s.ArchiveStatus != 0) return entries;
    core::BudgetRecord budget;
    // `month` itself is the index into Amounts, so March is Amounts[3]. An entry without a
    // readable budget keeps its initial forecast.
    for (MasterTotal &entry : entries)
        if (core::ArchiveGet(s.hBudget, 0, isam::kReadKey, entry.code, budget) == 0)
            entry.forecast = core::Money::FromDouble(budget.Amounts[month]);
    core::CloseBudgetArchive();
    return entries;
}

std::string BudgetTitle(const std::string &today) {
    return "Data: " + today + std::string(26, ' ') + "BILANCIO PREVISIONALE";
}

// The blanks make each heading end where its column in BudgetLine ends: 11 + 27 + 7 = 45, then 45
// + 5 + 10 = 60, then 60 + 12 + 3 = 75.
std::string BudgetColumns() {
    return "Descrizione" + std::string(27, ' ') + "Importo" + std::string(5, ' ') + "Previsione" + std::string(12, ' ') + "+/-";
}

}  // namespace reports
