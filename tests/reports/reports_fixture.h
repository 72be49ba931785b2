// A company year 2024 with the chart and the three VAT archives, and helpers that write VAT lines
// straight into them.
#pragma once

#include "core/archives.h"
#include "core/records.h"
#include "core/state.h"
#include "support.h"

#include <string>

namespace reportstest {

// Prepares a company year for the report tests and gives them short calls that store one VAT line
// each. SetUp creates the archives, opens the chart and adds four accounts; a test that needs
// masters with natures calls AddSummaryChart after it. Purchase, Sale and Receipt fill a record
// and hand it to Put, which opens the archive, adds the record and closes it again. The chart
// works differently: it stays open, and the helpers reach it through the handle in core::State().
// Dates come in as dd/mm/yyyy, and Key turns them into the sortable form that the date keys need.
class ReportsFixture : public testsupport::CompanyYearFixture {
protected:
    void SetUp() override {
        CompanyYearFixture::SetUp();
        auto &s = core::State();
        s.AccountingYear = "2024";
        s.YearDateMask = "__/__/2024";
        s.TodayDate = "12/12/2024";
        CreateArchives({"pc", "ia", "iv", "ic"});
        // The chart can be opened only once its archive has been created, and the accounts below
        // need it open.
        OpenChartOfAccounts();
        AddAccount("00003", "Cassa", "cc");
        AddAccount("00004", "Ricavi vendite", "m");
        AddAccount("00010", "Rossi srl", "f");
        AddAccount("00011", "Bianchi spa", "c");
    }

    // A master of the chart with its nature, or an account under a master.
    static void AddMaster(const std::string &code, const std::string &name, const std::string &nature) {
        core::AccountRecord a;
        a.Description = name;
        a.Kind = "m";
        a.Nature = nature;
        a.SortKey = code + "00000";
        // An ASSERT ends only this helper, not the test that called it.
        ASSERT_EQ(core::ArchivePut(core::State().hChartOfAccounts, code, a, isam::kPutAddOnly), 0);
    }
    // The link to the master is MasterCode; SortKey repeats the master's code in front so that the
    // accounts of one master stay together.
    static void AddUnder(const std::string &master, const std::string &code, const std::string &name,
                         const std::string &nature) {
        core::AccountRecord a;
        a.Description = name;
        a.Kind = "cc";
        a.MasterCode = master;
        a.Nature = nature;
        a.SortKey = master + code;
        ASSERT_EQ(core::ArchivePut(core::State().hChartOfAccounts, code, a, isam::kPutAddOnly), 0);
    }

    // Masters of revenues ("Ricavi vendite" 00004, "Ricavi servizi" 00020), of costs ("Spese generali"
    // 00021) and of no nature (00022), with accounts under them: 00030 and 00031 under 00004, 00032 under
    // 00021, 00033 under 00022.
    static void AddSummaryChart() {
        AddMaster("00020", "Ricavi servizi", "r");
        AddMaster("00021", "Spese generali", "c");
        AddMaster("00022", "Conti d'ordine", "");
        AddUnder("00004", "00030", "Vendite merci", "r");
        AddUnder("00004", "00031", "Vendite prodotti", "r");
        AddUnder("00021", "00032", "Cancelleria", "c");
        AddUnder("00022", "00033", "Memoria", "");
        // The revenue master of the fixture's chart, with its nature.
        core::AccountRecord ricavi;
        // SetUp added 00004 without giving it a nature. The whole record is read, changed in one
        // field and written back, so that its other fields keep their values.
        ASSERT_EQ(core::ArchiveGet(core::State().hChartOfAccounts, 0, isam::kReadKey, "00004", ricavi), 0);
        ricavi.Nature = "r";
        ASSERT_EQ(core::ArchivePut(core::State().hChartOfAccounts, "00004", ricavi, isam::kPutWrite), 0);
    }

    // Each call opens and closes its own handle, so no archive of VAT lines is still held open
    // here when a report reads it. The key has to be new, as the record is put with kPutAddOnly.
    template <class R>
    static void Put(const char *archive, const std::string &key, const R &record) {
        std::int32_t h = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath(archive), h), 0) << archive;
        // EXPECT and not ASSERT: after a failed add the function goes on and still closes the
        // archive.
        EXPECT_EQ(core::ArchivePut(h, key, record, isam::kPutAddOnly), 0) << archive << " " << key;
        core::ArchiveClose(h);
    }
    // "15/03/2024" becomes "20240315", so that comparing texts compares dates. The date must have
    // its full ten characters, as the parts are taken by position.
    static std::string Key(const std::string &date) {
        return date.substr(6, 4) + date.substr(3, 2) + date.substr(0, 2);
    }

    void Purchase(const std::string &number, const std::string &date, const std::string &protocol,
                  const std::string &invoice, const std::string &documentDate, const std::string &supplier,
                  const std::string &account, double taxable, double outside = 0, const std::string &reason = "") {
        core::PurchaseVatLine r;
        r.Month = date.substr(3, 2);
        r.ProtocolNumber = protocol;
        r.SupplierInvoiceNumber = invoice;
        r.DocumentDate = documentDate;
        r.SupplierCode = supplier;
        r.TaxableAmount = taxable;
        r.RegistrationDate = date;
        r.OutsideVatAmount = outside;
        r.CostAccount = account;
        r.Reason = reason;
        // Date first, then protocol: "20240313" + "00002" sorts after protocol 00001 of the same
        // day and before any later day.
        r.DateProtocolKey = Key(date) + protocol;
        r.RegistrationNumber = number;
        // The record's key is the registration number followed by the protocol, "00000004" +
        // "00001", so one registration number can be used again with another protocol.
        Put("ia", number + protocol, r);
    }
    // A credit note is a sale with a negative taxable amount; nothing else sets it apart.
    void Sale(const std::string &number, const std::string &date, const std::string &document,
              const std::string &customer, const std::string &account, double taxable, double outside = 0,
              const std::string &reason = "") {
        core::SalesVatLine r;
        r.Month = date.substr(3, 2);
        r.DocumentNumber = document;
        r.DocumentDate = date;
        r.CustomerCode = customer;
        r.TaxableAmount = taxable;
        r.RegistrationDate = date;
        r.OutsideVatAmount = outside;
        r.RevenueAccount = account;
        r.Reason = reason;
        r.DateDocumentKey = Key(date) + document;
        r.RegistrationNumber = number;
        Put("iv", number + document, r);
    }
    void Receipt(const std::string &number, const std::string &date, const std::string &description,
                 const std::string &account, double taxable, double outside = 0) {
        core::ReceiptsVatLine r;
        r.Month = date.substr(3, 2);
        // A receipts line gets its date only in the sortable form, unlike purchases and sales,
        // which also store it as typed.
        r.RegistrationDateKey = Key(date);
        r.Description = description;
        r.TaxableAmount = taxable;
        r.OutsideVatAmount = outside;
        r.RevenueAccount = account;
        r.RegistrationNumber = number;
        // The key is the registration number alone, so each receipt of a test needs a number of
        // its own.
        Put("ic", number, r);
    }
};

}  // namespace reportstest
