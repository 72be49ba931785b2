// A company year of 2024 with what the payment schedule works on: two customers, two suppliers, a bank
// account, empty counters of the dues and empty schedules; AddSampleDues puts a few open and paid dues
// into sd and sf.
#pragma once

#include "support.h"

#include "core/records.h"

#include <optional>
#include <string>

namespace testsupport {

class ScheduleFixture : public CompanyYearFixture {
protected:
    void SetUp() override;

    // Customers (kind "c") and suppliers (kind "f") of the chart of accounts, with their codes.
    static constexpr const char *kRossi = "Rossi Mario", *kRossiCode = "00074";
    static constexpr const char *kVerdi = "Verdi Anna", *kVerdiCode = "00075";
    static constexpr const char *kBianchi = "Bianchi Srl", *kBianchiCode = "00080";
    static constexpr const char *kRossini = "ROSSINI SPA", *kRossiniCode = "00081";
    // The bank account of cc.
    static constexpr const char *kBank = "Banca Popolare", *kBankCode = "00001";

    // A bank account of cc (the cash is "99999") with its balance.
    static void PutBankAccount(const char *key, const char *description, double balance = 0);
    // A deposit of 100,00 on the bank account, "Versamento", dated `dateKey` (yyyymmdd), in cx (created
    // when missing).
    static void PutDeposit(const char *number, const char *dateKey);

    // sd: 00000001 Rossi 1.220,00 due 05/03/2024 open (rb), 00000002 Rossi 500,00 paid on 10/02/2024,
    // 00000003 Verdi 300,00 due 31/05/2024 open (rd); sf: 00000001 Bianchi 800,00 due 30/04/2024 open,
    // 00000002 ROSSINI 150,00 paid. The counters stand at 3 and 2.
    void AddSampleDues();

    // A due of the given fields, the party-and-date key made of party and due date.
    static core::CustomerDueDate CustomerDueOf(const char *number, const char *date, const char *party, double amount,
                                               const char *dueDate, const char *paid = "", const char *type = "rd",
                                               const char *movement = "");
    static core::SupplierDueDate SupplierDueOf(const char *number, const char *date, const char *party, double amount,
                                               const char *dueDate, const char *paid = "", const char *type = "rd",
                                               const char *movement = "");

    void PutCustomerDue(const std::string &key, const core::CustomerDueDate &due);
    void PutSupplierDue(const std::string &key, const core::SupplierDueDate &due);
    // The due stored under `key`, or nothing.
    std::optional<core::CustomerDueDate> CustomerDue(const std::string &key);
    std::optional<core::SupplierDueDate> SupplierDue(const std::string &key);
    // A due's fields 1 to 13 (sd) or 1 to 10 (sf) joined by "|", amounts as %g: "00007|20240110|00074|1220|...".
    static std::string Fields(const core::CustomerDueDate &due);
    static std::string Fields(const core::SupplierDueDate &due);
    // The company AB listed as "Edilizia Srl" in the folder's company list, open as the program keeps it,
    // with the VAT table the program keeps open beside it: what a restore of the company's year needs.
    void ListCompany();

    // How many dues the schedule holds.
    int CustomerDueCount();
    int SupplierDueCount();
};

}  // namespace testsupport
