/*
 * Seeds a 2024 company year with accounts of three kinds and stores, reads and counts withholdings
 * in ra. SetUp leaves ra uncreated, so a test can begin without it; PutWithholding creates it when
 * needed.
 */
#include "withholding_fixture.h"

#include "core/archives.h"
#include "core/state.h"

namespace testsupport {

void WithholdingFixture::SetUp() {
    CompanyYearFixture::SetUp();
    auto &s = core::State();
    // Replaces the base fixture's 2016 before the archives of the year are created.
    s.AccountingYear = "2024";
    s.YearStartDate = "01/01/2024";
    s.YearDateMask = "__/__/2024";
    CreateArchives({"pr", "pc"});
    OpenCounters();
    OpenChartOfAccounts();
    AddAccount(kRossiCode, kRossi, "f");
    AddAccount(kBianchiCode, kBianchi, "f");
    AddAccount(kNeriCode, kNeri, "ag");
    AddAccount(kVerdiCode, kVerdi, "c");
}

// Stores the amounts as given and computes none of them, so the withholding need not agree with
// taxable amount and rate.
void WithholdingFixture::PutWithholding(const std::string &key, const std::string &dateKey,
                                        const std::string &supplier, double taxable, double rate,
                                        double withholding, double notSubject, double paid,
                                        const std::string &reason) {
    core::CreateAssetAndWithholdingArchivesIfMissing();
    core::WithholdingRecord r;
    r.DateKey = dateKey;
    r.Supplier = supplier;
    // Supplier and date joined without a separator: "00123" and "20240115" give "0012320240115".
    r.SupplierDate = supplier + dateKey;
    r.Taxable = taxable;
    r.Rate = rate;
    r.Withholding = withholding;
    r.NotSubject = notSubject;
    r.Paid = paid;
    r.Reason = reason;
    std::int32_t handle = 0;
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("ra"), handle), 0);
    EXPECT_EQ(core::ArchivePut(handle, key, r, isam::kPutAddOnly), 0);
    core::ArchiveClose(handle);
}

std::optional<core::WithholdingRecord> WithholdingFixture::StoredWithholding(const std::string &key) {
    return StoredRecord<core::WithholdingRecord>("ra", key);
}

int WithholdingFixture::WithholdingCount() {
    std::int32_t handle = 0;
    if (core::ArchiveOpen(core::ArchivePath("ra"), handle) != 0) return -1;
    core::WithholdingRecord r;
    int count = 0;
    // The empty key matches no record and leaves the position before the first one, from which the
    // reads below count onward.
    int status = core::ArchiveGet(handle, 0, isam::kReadKey, "", r);
    if (status != 0) status = core::ArchiveGet(handle, 0, isam::kReadNext, "", r);
    for (; status == 0; status = core::ArchiveGet(handle, 0, isam::kReadNext, "", r)) ++count;
    core::ArchiveClose(handle);
    return count;
}

}  // namespace testsupport
