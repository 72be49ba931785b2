// A company year AB 2024 with customers, accounts and a supplier in its chart, the counters "iv" 100 and
// "dati" 50, the VAT codes and payment terms the postings read, and helpers to post and to read what a
// posting wrote. No window: the window tests build on it (forms/sales_fixture.h).
#pragma once

#include "core/archives.h"
#include "core/counters.h"
#include "core/state.h"
#include "isam/vmx.h"
#include "registrations/purchase.h"
#include "registrations/sales.h"
#include "support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace salestest {

using testsupport::Message;

inline const std::string kTerms = "Ri.Ba. 30-60-90 gg f.m.";  // three monthly instalments
inline const std::string kSupplierTerms = "Rimessa diretta 30 gg f.m.";  // one instalment

// Every field of a record compared, each mismatch named by the field.
template <class Value>
void ExpectField(const Value &actual, const Value &expected, const std::string &what, const char *name) {
    EXPECT_EQ(actual, expected) << what << " field " << name;
}
template <class R>
void ExpectRecord(const R &actual, const R &expected, const std::string &what) {
    std::apply(
        [&](const auto &...field) {
            (ExpectField(actual.*(field.member), expected.*(field.member), what, field.name), ...);
        },
        R::Fields());
}
// Every record of an archive, key by key and field by field.
template <class R>
void ExpectRecords(const std::map<std::string, R> &actual, const std::map<std::string, R> &expected,
                   const std::string &what) {
    std::vector<std::string> actualKeys, expectedKeys;
    for (const auto &[key, record] : actual) actualKeys.push_back(key);
    for (const auto &[key, record] : expected) expectedKeys.push_back(key);
    EXPECT_EQ(actualKeys, expectedKeys) << what;
    for (const auto &[key, record] : expected)
        if (const auto found = actual.find(key); found != actual.end())
            ExpectRecord(found->second, record, what + " " + key);
}

// What the company choice opens for the whole run (the VAT codes as well).
inline bool OpenYear() {
    auto &s = core::State();
    return core::ArchiveOpen(core::ArchivePath("civa"), s.hVatCodes) == 0 &&
           core::ArchiveOpen(core::ArchivePath("pr"), s.hProgressivi) == 0 &&
           core::ArchiveOpen(core::ArchivePath("pc"), s.hChartOfAccounts) == 0;
}

// The posting of the sales invoice window: under the counter lock, remembering the entry defaults.
inline registrations::PostingOptions InvoiceOptions() {
    registrations::PostingOptions options;
    options.kind = registrations::SalesDocumentKind::Invoice;
    options.counterLock = true;
    options.saveEntryDefaults = true;
    return options;
}

// The exit status of a child process once it ended; -1 when it did not end by exiting.
inline int ChildExitStatus(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Another workstation, a child process, that holds the record lock of a counter of pr from the moment
// it is started until release() (which waits for it to end: its exit status, 0 when all went well).
class CounterLockHolder {
public:
    explicit CounterLockHolder(const char *key) {
        if (::pipe(held_) != 0 || ::pipe(release_) != 0) return;
        pid_ = ::fork();
        if (pid_ != 0) return;
        std::int32_t pr = 0;
        char c = 0;
        if (core::ArchiveOpen(core::ArchivePath("pr"), pr) != 0 || core::ArchiveLock(pr, key) != 0) ::_exit(1);
        if (::write(held_[1], "L", 1) != 1 || ::read(release_[0], &c, 1) != 1) ::_exit(2);
        core::ArchiveUnlock(pr, key);
        ::_exit(0);
    }
    // Whether the lock is held now (waits for the child to take it).
    bool holding() {
        char c = 0;
        return pid_ > 0 && ::read(held_[0], &c, 1) == 1;
    }
    // Lets the lock go (once; later calls do nothing).
    void letGo() {
        if (!released_) released_ = ::write(release_[1], "G", 1) == 1;
    }
    int release() {
        letGo();
        return pid_ > 0 ? ChildExitStatus(pid_) : -1;
    }

private:
    int held_[2] = {-1, -1};
    int release_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool released_ = false;
};

class BooksFixture : public testsupport::CompanyYearFixture {
protected:
    void SetUp() override {
        CompanyYearFixture::SetUp();
        auto &s = core::State();
        s.AccountingYear = "2024";
        s.YearDateMask = "__/__/2024";
        s.TodayDate = "20/03/2024";
        ASSERT_NO_FATAL_FAILURE(CreateTables());
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("civa"), s.hVatCodes), 0);
        CreateArchives({"pc", "pr", "iv", "tt", "sd"});
        OpenCounters();
        OpenChartOfAccounts();
        SetCounter("iv", 100);
        SetCounter("dati", 50);
        SetCounter("scaclird", 0);
        AddAccount("00051", "ROSSI MARIO", "c");
        AddAccount("00052", "ROSSINI SRL", "c", kTerms);
        AddAccount("00053", "RICAVI VENDITE", "cc");
        AddAccount("00054", "ROSSO VENEZIANO", "cc");
        AddAccount("00055", "ROSSETTI FORNITURE", "f");
        AddAccount("00056", "CLIENTI", "m");
        s.ParamRec.AutoComplete = 0;
        ASSERT_TRUE(messages.messages().empty());
    }

    // Every archive of this process closed, as before a child takes over the data folder.
    static void CloseEverything() {
        isam::VmxCloseAll();
        auto &s = core::State();
        s.hVatCodes = s.hProgressivi = s.hChartOfAccounts = 0;
    }

    // The installation archives civa and cpag as far as the postings read them: the VAT codes 22, 10, 5
    // and 4 (the installation's rows "0" to "03") and the payment terms kTerms.
    virtual void CreateTables() {
        std::int32_t handle = 0;
        ASSERT_EQ(core::ArchiveCreate(core::ArchivePath("civa"), *core::FindArchive("civa")), 0);
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("civa"), handle), 0);
        const struct {
            const char *key, *code;
            double rate;
            const char *description;
        } codes[] = {{"0", "22", 22, "Aliquota 22%"},
                     {"01", "10", 10, "Aliquota 10%"},
                     {"02", "5", 5, "Aliquota 5%"},
                     {"03", "4", 4, "Aliquota 4%"}};
        for (const auto &c : codes) {
            core::VatCodeRecord code;
            code.Code = c.code;
            code.Rate = c.rate;
            code.Description = c.description;
            ASSERT_EQ(core::ArchivePut(handle, c.key, code, isam::kPutAddOnly), 0) << c.code;
        }
        core::ArchiveClose(handle);

        ASSERT_EQ(core::ArchiveCreate(core::ArchivePath("cpag"), *core::FindArchive("cpag")), 0);
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("cpag"), handle), 0);
        core::PaymentTermsRecord terms;
        terms.Description = kTerms;
        terms.PaymentType = "rb";
        terms.Instalments = 3;
        terms.FirstDueMonths = 1;
        terms.DueDayRule = 30;
        ASSERT_EQ(core::ArchivePut(handle, "0011", terms, isam::kPutAddOnly), 0);
        core::ArchiveClose(handle);
    }

    // The invoice of 15/03/2024 number 12: rows 100,00 at "22" and 50,00 at "10" on RICAVI VENDITE.
    static registrations::SalesDocument Invoice(const std::string &customer,
                                                const std::string &account = "RICAVI VENDITE") {
        registrations::SalesDocument doc;
        doc.registrationDate = "15/03/2024";
        doc.number = "12";
        doc.documentDate = "15/03/2024";
        doc.customer = customer;
        doc.rows[0] = {account, "100,00", 100, "22", "22,00", 22};
        doc.rows[1] = {account, "50,00", 50, "10", "5,00", 5};
        doc.totalText = "177,00";
        doc.total = 177;
        return doc;
    }

    // A VAT line of that invoice as the posting writes it, on RICAVI VENDITE (00053).
    static core::SalesVatLine InvoiceLine(double taxable, const char *code, const char *rate, double vat,
                                          const char *customerCode, const char *registrationNumber) {
        core::SalesVatLine l;
        l.Month = "03";
        l.DocumentNumber = "00012";
        l.DocumentDate = "15/03/2024";
        l.CustomerCode = customerCode;
        l.TaxableAmount = taxable;
        l.VatCode = code;
        l.VatRateText = rate;
        l.VatAmount = vat;
        l.RegistrationDate = "15/03/2024";
        l.RevenueAccount = "00053";
        l.DateDocumentKey = "2024031500012";
        l.RegistrationNumber = registrationNumber;
        return l;
    }
    // The copy of one of its rows in tt.
    static core::RegistrationRow InvoiceRow(const char *registrationNumber, const char *taxable, const char *code,
                                            const char *vat) {
        core::RegistrationRow r;
        r.RegistrationNumber = registrationNumber;
        r.AccountDescription = "RICAVI VENDITE";
        r.TaxableAmountText = taxable;
        r.VatCode = code;
        r.VatAmountText = vat;
        return r;
    }

    // Posts a document as its entry form does; the registration number it took.
    std::string PostEntry(registrations::SalesDocument doc,
                          registrations::SalesDocumentKind kind = registrations::SalesDocumentKind::Invoice) {
        registrations::PostingOptions options;
        options.kind = kind;
        options.counterLock = true;
        options.saveEntryDefaults = kind == registrations::SalesDocumentKind::Invoice;
        const auto result = registrations::PostSalesDocument(doc, options);
        EXPECT_EQ(result.outcome, registrations::PostingOutcome::Posted);
        EXPECT_TRUE(Messages().empty());
        return result.registrationNumber;
    }

    // The invoice of ROSSINI SRL (three monthly instalments) posted as registration 00000101: lines 102
    // and 103, rows 51 and 52, dues 1 to 3.
    void PostRossiniInvoice() {
        ASSERT_EQ(PostEntry(Invoice("ROSSINI SRL")), "00000101");
        ASSERT_EQ(Lines().size(), 2u);
        ASSERT_EQ(Dues().size(), 3u);
    }

    // No sales document written and no counter taken.
    void ExpectNothingWritten() {
        EXPECT_TRUE(Lines().empty());
        EXPECT_TRUE(Rows().empty());
        EXPECT_TRUE(Dues().empty());
        EXPECT_EQ(Counter("iv"), 100);
        EXPECT_EQ(Counter("dati"), 50);
    }

    // The records of an archive of the company year, by primary key.
    template <class R>
    std::map<std::string, R> All(const char *archive) {
        std::map<std::string, R> out;
        std::int32_t handle = 0;
        if (core::ArchiveOpen(core::ArchivePath(archive), handle) != 0) return out;
        R record;
        core::ArchiveBOF(handle, 0);
        while (core::ArchiveGet(handle, 0, isam::kReadNext, "", record) == 0) out[core::State().PrimaryKeyOut] = record;
        core::ArchiveClose(handle);
        return out;
    }
    std::map<std::string, core::SalesVatLine> Lines() { return All<core::SalesVatLine>("iv"); }
    std::map<std::string, core::RegistrationRow> Rows() { return All<core::RegistrationRow>("tt"); }
    std::map<std::string, core::CustomerDueDate> Dues() { return All<core::CustomerDueDate>("sd"); }
    std::map<std::string, core::PurchaseVatLine> PurchaseLines() { return All<core::PurchaseVatLine>("ia"); }
    std::map<std::string, core::ReceiptsVatLine> ReceiptsLines() { return All<core::ReceiptsVatLine>("ic"); }

    // A record written directly into an archive of the company year under `key`.
    template <class R>
    void PutRecord(const char *archive, const std::string &key, const R &record, int flag = isam::kPutAddOnly) {
        std::int32_t handle = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath(archive), handle), 0);
        ASSERT_EQ(core::ArchivePut(handle, key, record, flag), 0);
        core::ArchiveClose(handle);
    }

    // A receipts line of 15/03/2024 written directly into ic (created by the test), one registration.
    void Receipt(const std::string &number, double taxable, double outside = 0) {
        core::ReceiptsVatLine l;
        l.RegistrationDateKey = "20240315";
        l.Description = "Incasso";
        l.TaxableAmount = taxable;
        l.OutsideVatAmount = outside;
        l.RegistrationNumber = number;
        PutRecord("ic", number, l);
    }

    // The entry defaults of a key ("FV" & customer code), when there are any.
    std::optional<core::EntryDefaultsRecord> Defaults(const std::string &key) {
        return testsupport::StoredRecord<core::EntryDefaultsRecord>("nx", key);
    }
    void PutDefaults(const std::string &key, const std::string &account, const std::string &vatCode) {
        if (!isam::VmxExists(core::ArchivePath("nx"))) CreateArchives({"nx"});
        core::EntryDefaultsRecord record;
        record.LastAccount = account;
        record.LastVatCode = vatCode;
        PutRecord("nx", key, record, isam::kPutWrite);
    }

    // A line of the register written directly, as another registration left it.
    void PutLine(const std::string &key, const std::string &documentNumber) {
        core::SalesVatLine line;
        line.DocumentNumber = documentNumber;
        line.RegistrationNumber = "00000042";
        PutRecord("iv", key, line);
    }

    // The purchase side of the year: suppliers VERDI SRL (00124, no terms) and BIANCHI SPA (00123, one
    // direct remittance at 30 days end of month), the cost accounts ACQUISTO MERCI (00201), SPESE
    // TELEFONICHE (00202) and CANONI (00203) under the master COSTI, the VAT codes "I2" (22,
    // non-deductible) and "E" (rate 0, "Esente art. 10") besides "22" and "10", the counters "prot1" 11
    // and "scafornrd" 0, the registers ia and sf, and the type-ahead completion on.
    void AddPurchaseBooks() {
        auto &s = core::State();
        CreateArchives({"ia", "sf"});
        SetCounter("prot1", 11);
        SetCounter("scafornrd", 0);
        AddAccount("00200", "COSTI", "m");
        AddAccount("00201", "ACQUISTO MERCI", "cc");
        AddAccount("00202", "SPESE TELEFONICHE", "cc");
        AddAccount("00203", "CANONI", "cc");
        AddAccount("00123", "BIANCHI SPA", "f", kSupplierTerms);
        AddAccount("00124", "VERDI SRL", "f");
        // Codes the installation has under these keys; a table of the tests' own gets them.
        const struct {
            const char *key, *code;
            double rate;
            std::int16_t nonDeductible;
            const char *description;
        } codes[] = {{"04", "I2", 22, 100, "Indetraib. 22%"}, {"18", "E", 0, 0, "Esente art. 10"}};
        for (const auto &c : codes) {
            core::VatCodeRecord code;
            code.Code = c.code;
            code.Rate = c.rate;
            code.NonDeductible = c.nonDeductible;
            code.Description = c.description;
            core::ArchivePut(s.hVatCodes, c.key, code, isam::kPutAddOnly);
        }
        ASSERT_EQ(core::ArchiveFlush(s.hVatCodes), 0);
        core::PaymentTermsRecord terms;
        terms.Description = kSupplierTerms;
        terms.PaymentType = "rd";
        terms.Instalments = 1;
        terms.FirstDueMonths = 1;
        terms.DueDayRule = 30;
        PutRecord("cpag", "0901", terms);
        s.ParamRec.AutoComplete = 1;
    }

    // The purchase invoice "A/12" of 10/03/2024, registered on 15/03/2024 under protocol 12 for VERDI
    // SRL: rows 0, 3 and 7 of 100,00 at "22" on ACQUISTO MERCI, 200,00 at "22" on SPESE TELEFONICHE and
    // 50,00 at "10" on CANONI; 421,00 in all.
    static registrations::PurchaseInvoice PurchaseInvoice() {
        registrations::PurchaseInvoice doc;
        doc.registrationDate = "15/03/2024";
        doc.protocol = "12";
        doc.number = "A/12";
        doc.documentDate = "10/03/2024";
        doc.supplier = "VERDI SRL";
        doc.rows[0] = {"ACQUISTO MERCI", "100,00", 100, "22", "22,00", 22};
        doc.rows[3] = {"SPESE TELEFONICHE", "200,00", 200, "22", "44,00", 44};
        doc.rows[7] = {"CANONI", "50,00", 50, "10", "5,00", 5};
        doc.total = 421;
        return doc;
    }

    // The invoice "A/12" as a purchase with a self-invoice: rows 0 and 3 of 100,00 at "22" on ACQUISTO
    // MERCI and 50,00 at "10" on CANONI, self-invoice number 7 to ROSSI MARIO at "22" for the sums of its
    // rows.
    static registrations::PurchaseInvoice SelfInvoicedPurchase() {
        auto doc = PurchaseInvoice();
        doc.rows.resize(registrations::kSelfInvoicedPurchaseRows);
        doc.rows[3] = {"CANONI", "50,00", 50, "10", "5,00", 5};
        doc.total = 177;
        doc.salesNumber = "7";
        doc.customer = "ROSSI MARIO";
        doc.salesRow = {"", "150,00", 150, "22", "27,00", 27};
        return doc;
    }

    // A line of that invoice as the posting writes it.
    static core::PurchaseVatLine PurchaseInvoiceLine(double taxable, const char *code, const char *rate, double vat,
                                                     const char *account) {
        core::PurchaseVatLine l;
        l.Month = "03";
        l.ProtocolNumber = "00012";
        l.SupplierInvoiceNumber = "A/12";
        l.DocumentDate = "10/03/2024";
        l.SupplierCode = "00124";
        l.TaxableAmount = taxable;
        l.VatCode = code;
        l.VatRateText = rate;
        l.VatAmount = vat;
        l.RegistrationDate = "15/03/2024";
        l.CostAccount = account;
        l.DateProtocolKey = "2024031500012";
        l.RegistrationNumber = "00000101";
        return l;
    }

    // What the purchase invoice "A/12" (PurchaseInvoice) leaves once posted as registration 101: its lines
    // " 102" to " 104" in row order, its rows " 51" to " 53", the counters, no due, row 0 remembered.
    void ExpectPurchaseInvoicePosted() {
        const auto lines = PurchaseLines();
        ASSERT_EQ(lines.size(), 3u);
        ASSERT_TRUE(lines.count(" 102") && lines.count(" 103") && lines.count(" 104"));
        ExpectRecord(lines.at(" 102"), PurchaseInvoiceLine(100, "22", " 22", 22, "00201"), "ia 102");
        ExpectRecord(lines.at(" 103"), PurchaseInvoiceLine(200, "22", " 22", 44, "00202"), "ia 103");
        ExpectRecord(lines.at(" 104"), PurchaseInvoiceLine(50, "10", " 10", 5, "00203"), "ia 104");
        const auto rows = Rows();
        ASSERT_EQ(rows.size(), 3u);
        const std::vector<std::tuple<const char *, const char *, const char *, const char *, const char *>> expected = {
            {" 51", "ACQUISTO MERCI", "100,00", "22", "22,00"},
            {" 52", "SPESE TELEFONICHE", "200,00", "22", "44,00"},
            {" 53", "CANONI", "50,00", "10", "5,00"}};
        for (const auto &[key, account, taxable, code, vat] : expected) {
            ASSERT_TRUE(rows.count(key)) << key;
            core::RegistrationRow row;
            row.RegistrationNumber = "00000101";
            row.AccountDescription = account;
            row.TaxableAmountText = taxable;
            row.VatCode = code;
            row.VatAmountText = vat;
            ExpectRecord(rows.at(key), row, key);
        }
        EXPECT_EQ(Counter("iv"), 104);
        EXPECT_EQ(Counter("dati"), 53);
        EXPECT_EQ(Counter("prot1"), 12);
        EXPECT_TRUE(SupplierDues().empty());  // VERDI SRL has no payment terms
        const auto defaults = Defaults("FA00124");
        ASSERT_TRUE(defaults);
        EXPECT_EQ(defaults->LastAccount, "00201");
        EXPECT_EQ(defaults->LastVatCode, "22");
        EXPECT_EQ(core::CounterLocksHeld(), 0);
    }

    // No purchase invoice written and no counter taken.
    void ExpectNoPurchasePosted() {
        EXPECT_TRUE(PurchaseLines().empty());
        EXPECT_TRUE(Rows().empty());
        EXPECT_TRUE(SupplierDues().empty());
        EXPECT_EQ(Counter("iv"), 100);
        EXPECT_EQ(Counter("dati"), 50);
        EXPECT_EQ(Counter("prot1"), 11);
        EXPECT_FALSE(Defaults("FA00124").has_value());
        EXPECT_EQ(core::CounterLocksHeld(), 0);
    }

    std::map<std::string, core::SupplierDueDate> SupplierDues() { return All<core::SupplierDueDate>("sf"); }

    // A line of the purchase register written directly, as another registration left it.
    void PutPurchaseLine(const std::string &key, const std::string &protocol) {
        core::PurchaseVatLine line;
        line.ProtocolNumber = protocol;
        line.RegistrationNumber = "00000042";
        PutRecord("ia", key, line);
    }

    std::vector<Message> Messages() const { return messages.messages(); }
};

}  // namespace salestest
