/*
 * Seeds a 2024 company year with the archives the payment schedule works on and reads back what
 * was stored in them. SetUp creates the archives first, then opens the counters and the chart of
 * accounts into the handles of core::State, through which SetCounter and AddAccount write; that
 * order must hold. The dues and the bank account go through a handle opened and closed within the
 * call, so a test reads what is stored and leaves no extra handle behind. Customer and supplier
 * dues share the same templates and differ in record type and archive, sd or sf.
 */
#include "schedule_fixture.h"

#include "core/archives.h"
#include "core/state.h"
#include "isam/numbers.h"


namespace testsupport {

namespace {

// A failed open leaves this function at once, as there is no handle to write through. The put is
// an EXPECT instead, so that the handle is still closed when the key is already taken.
template <class R>
void PutDue(const char *archive, const std::string &key, const R &due) {
    std::int32_t handle = 0;
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath(archive), handle), 0);
    EXPECT_EQ(core::ArchivePut(handle, key, due, isam::kPutAddOnly), 0);
    core::ArchiveClose(handle);
}

// Answers -1 when the archive cannot be opened, which a test can tell from the 0 of an empty
// schedule.
template <class R>
int CountDues(const char *archive) {
    std::int32_t handle = 0;
    if (core::ArchiveOpen(core::ArchivePath(archive), handle) != 0) return -1;
    R due;
    int count = 0;
    // No key is empty: the read by key finds nothing and leaves the position before the first due.
    int status = core::ArchiveGet(handle, 0, isam::kReadKey, "", due);
    // Steps onto the first due. Had the read by key found a record, status would be 0 and the loop
    // would count that one first.
    if (status != 0) status = core::ArchiveGet(handle, 0, isam::kReadNext, "", due);
    for (; status == 0; status = core::ArchiveGet(handle, 0, isam::kReadNext, "", due)) ++count;
    core::ArchiveClose(handle);
    return count;
}

// Serves both record types, whose fields bear the same names. The dates are yyyymmdd text, and an
// empty `paid` with an empty `movement` makes an open due. ResidualOf keeps the value the record
// is constructed with.
template <class R>
R Due(const char *number, const char *date, const char *party, double amount, const char *dueDate,
      const char *paid, const char *type, const char *movement) {
    R due;
    due.DocumentNumber = number;
    due.DocumentDate = date;
    due.PartyCode = party;
    due.Amount = amount;
    due.DueDate = dueDate;
    due.PaymentDate = paid;
    // Party and due date with nothing between them: "00074" and "20240305" give "0007420240305". A
    // caller that changes either field afterwards has to rebuild this key too.
    due.PartyDueDateKey = std::string(party) + dueDate;
    due.PaymentType = type;
    due.PaymentMovement = movement;
    return due;
}

// As %g writes it in the C locale, whatever the process locale.
std::string Amount(double value) { return isam::DoubleText(value, std::chars_format::general, 6); }

// Amounts keep six significant digits: 1220 is written "1220", but 12345.67 becomes "12345.7", so
// a difference in the later digits does not show in a comparison of these texts.
template <class R>
std::string OpenFields(const R &due) {
    return due.DocumentNumber + "|" + due.DocumentDate + "|" + due.PartyCode + "|" + Amount(due.Amount) + "|" +
           due.DueDate + "|" + due.PaymentDate + "|" + due.PartyDueDateKey + "|" + due.PaymentType + "|" +
           due.PaymentMovement + "|" + due.ResidualOf;
}

}  // namespace

std::string ScheduleFixture::Fields(const core::CustomerDueDate &due) {
    return OpenFields(due) + "|" + due.Spare2 + "|" + Amount(due.Spare3) + "|" + Amount(due.Spare4);
}
std::string ScheduleFixture::Fields(const core::SupplierDueDate &due) { return OpenFields(due); }

void ScheduleFixture::SetUp() {
    CompanyYearFixture::SetUp();
    auto &s = core::State();
    // The base fixture leaves the year at 2016. It is changed before the archives are created,
    // since they belong to the current company year.
    s.AccountingYear = "2024";
    s.YearStartDate = "01/01/2024";
    s.YearDateMask = "__/__/2024";
    CreateArchives({"pr", "pc", "sd", "sf", "cc"});
    OpenCounters();
    OpenChartOfAccounts();
    // Both counters are written even at 0, so that their keys exist: Counter answers -1 for a key
    // it cannot read.
    SetCounter("scaclird", 0);
    SetCounter("scafornrd", 0);
    AddAccount(kRossiCode, kRossi, "c");
    AddAccount(kVerdiCode, kVerdi, "c");
    AddAccount(kBianchiCode, kBianchi, "f");
    AddAccount(kRossiniCode, kRossini, "f");
    PutBankAccount(kBankCode, kBank);
}

// Needs cc, which SetUp creates. The record is added and does not replace another, so a second
// call with the same key fails the test.
void ScheduleFixture::PutBankAccount(const char *key, const char *description, double balance) {
    core::BankAccountRecord account;
    account.Description = description;
    account.Balance = balance;
    std::int32_t handle = 0;
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("cc"), handle), 0);
    ASSERT_EQ(core::ArchivePut(handle, key, account, isam::kPutAddOnly), 0);
    core::ArchiveClose(handle);
}

void ScheduleFixture::PutDeposit(const char *number, const char *dateKey) {
    core::CreateCashArchivesIfMissing();
    core::CashMovementRecord m;
    m.Account = kBankCode;
    m.DateKey = dateKey;
    // Account and date joined as in the dues: a deposit of "20240115" gets "0000120240115".
    m.AccountDate = std::string(kBankCode) + dateKey;
    m.Description = "Versamento";
    m.Dare = 100;
    PutStoredRecord("cx", number, m);
}

// Adds under fixed keys, so it can run once in a test. Key order differs from both document and
// date order: 00000001 is document 00007 due in March, 00000002 is document 00003 due in February.
// A listing that merely follows the keys therefore shows up as wrongly sorted. The paid dues carry
// a payment date and a movement number, the open ones neither.
void ScheduleFixture::AddSampleDues() {
    using C = core::CustomerDueDate;
    using F = core::SupplierDueDate;
    PutCustomerDue("00000001", Due<C>("00007", "20240110", kRossiCode, 1220, "20240305", "", "rb", ""));
    PutCustomerDue("00000002", Due<C>("00003", "20240105", kRossiCode, 500, "20240205", "20240210", "rd", "00000004"));
    PutCustomerDue("00000003", Due<C>("00011", "20240331", kVerdiCode, 300, "20240531", "", "rd", ""));
    PutSupplierDue("00000001", Due<F>("A/12", "20240301", kBianchiCode, 800, "20240430", "", "rd", ""));
    PutSupplierDue("00000002", Due<F>("77", "20240115", kRossiniCode, 150, "20240215", "20240220", "rb", "00000005"));
    // Matches the highest key put into each archive, in place of the zeros of SetUp.
    SetCounter("scaclird", 3);
    SetCounter("scafornrd", 2);
}

core::CustomerDueDate ScheduleFixture::CustomerDueOf(const char *number, const char *date, const char *party,
                                                    double amount, const char *dueDate, const char *paid,
                                                    const char *type, const char *movement) {
    return Due<core::CustomerDueDate>(number, date, party, amount, dueDate, paid, type, movement);
}
core::SupplierDueDate ScheduleFixture::SupplierDueOf(const char *number, const char *date, const char *party,
                                                    double amount, const char *dueDate, const char *paid,
                                                    const char *type, const char *movement) {
    return Due<core::SupplierDueDate>(number, date, party, amount, dueDate, paid, type, movement);
}

void ScheduleFixture::PutCustomerDue(const std::string &key, const core::CustomerDueDate &due) {
    PutDue("sd", key, due);
}
void ScheduleFixture::PutSupplierDue(const std::string &key, const core::SupplierDueDate &due) {
    PutDue("sf", key, due);
}
std::optional<core::CustomerDueDate> ScheduleFixture::CustomerDue(const std::string &key) {
    return StoredRecord<core::CustomerDueDate>("sd", key);
}
std::optional<core::SupplierDueDate> ScheduleFixture::SupplierDue(const std::string &key) {
    return StoredRecord<core::SupplierDueDate>("sf", key);
}
// The company list stays open in hCompanies until TearDown closes the archives. Its key "AB" has
// to equal the CompanyCode that CompanyYearFixture sets, or the listed company is not the current
// one.
void ScheduleFixture::ListCompany() {
    auto &s = core::State();
    ASSERT_EQ(core::ArchiveCreate(s.DataPath + "dataz", *core::FindArchive("dataz")), 0);
    ASSERT_EQ(core::ArchiveOpen(s.DataPath + "dataz", s.hCompanies), 0);
    core::CompanyRecord company;
    company.Name = "Edilizia Srl";
    company.SlotUsed = company.SlotTaken = 1;
    ASSERT_EQ(core::ArchivePutAtOnce(s.hCompanies, "AB", company, isam::kPutAddOnly), 0);
    ASSERT_EQ(core::ArchiveCreate(s.DataPath + "civa", *core::FindArchive("civa")), 0);
}

int ScheduleFixture::CustomerDueCount() { return CountDues<core::CustomerDueDate>("sd"); }
int ScheduleFixture::SupplierDueCount() { return CountDues<core::SupplierDueDate>("sf"); }

}  // namespace testsupport
