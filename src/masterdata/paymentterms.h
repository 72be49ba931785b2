// The payment terms cpag: named conditions of payment shared by every company. Customers and suppliers
// name their terms by the description, which is unique (index 1); the primary key is four digits,
// "0001" to "2000", the lowest free one taken by a new row. Each operation opens cpag and closes it
// again (reported at 21 and 40).
#pragma once

#include "core/records.h"
#include "masterdata/common.h"

#include <optional>
#include <string>
#include <vector>

namespace masterdata {

// The highest key a new row can take.
constexpr int kLastPaymentTermsKey = 2000;

// The protected row, which the payment terms window never deletes.
inline constexpr const char *kAtSightTerms = "Rimessa diretta a vista";

// The descriptions of every row, in the order of the description index. Incomplete when cpag cannot be
// opened or a row cannot be read (reported, 1172).
DescriptionList PaymentTermsDescriptions();

enum class TermsInsert {
    Stored,
    DescriptionTaken,  // a row holds the description already: nothing written
    Failed,            // reported: nothing stored
};

// Adds `terms` under the lowest free key ("0001" up; "2000" when all are taken, which the add-only
// write then refuses). The description is checked against the index first; the check, the choice of
// the key and the write are one posting under cpag's write lock, so that what they found free at one
// workstation is still free when the row lands.
TermsInsert InsertPaymentTerms(const core::PaymentTermsRecord &terms);

// Deletes the row that holds the description (reported at 1147). A description that no row holds any
// more deletes nothing. True when a row was deleted.
bool DeletePaymentTerms(const std::string &description);

// The customers and the suppliers (kinds "f" and "ag") of one accounting year of one company (each year of
// each company has its own chart) that name the payment terms as theirs: their names, each list in name
// order.
struct TermsUsers {
    std::string company;   // the company's name in the registry; "" for the company in use
    std::string year;
    std::vector<std::string> customers;
    std::vector<std::string> suppliers;
    bool empty() const { return customers.empty() && suppliers.empty(); }
};
// Those of every year of every company whose chart has such parties (cpag is the installation's, shared by
// every company of the data folder): the company in use first, then the other companies of the registry in
// name order, each in the order of its years. The parties that name `description` as their payment terms,
// as the description index compares descriptions (letter case and trailing blanks disregarded), and so have
// none once cpag gives nothing for it. Nothing when cpag still gives terms for the description (a row in
// other letter case) or cannot be read (reported); a year's chart that cannot be opened (reported, 1174) or
// read (reported, 1173) names the parties read before the failure.
std::vector<TermsUsers> PaymentTermsUsers(const std::string &description);

// The most names of one kind of party that the words of a deletion list for a year; the others are
// counted.
constexpr std::size_t kTermsUsersNamed = 20;

// The words after the deletion of terms that parties still use, naming them by year: "La condizione di
// pagamento Rimessa diretta 60 gg f.m. è stata eliminata, ma nell'azienda in uso la usano ancora nel 2025
// il cliente ROSSI MARIO; nel 2026 i fornitori BIANCHI SPA e VERDI SRL: …", then what becomes of their
// documents and what to do, in each of those years. Where parties of other companies use them, each company
// is named before its years: "… ma la usano ancora nell'azienda in uso nel 2026 il cliente ROSSI MARIO;
// nell'azienda BIANCHI SRL nel 2025 …".
std::string TermsStillUsedText(const std::string &description, const std::vector<TermsUsers> &users);

// Reads the row of the description into the read buffer (reported at 1149); nothing when it cannot be
// read.
std::optional<core::PaymentTermsRecord> ReadPaymentTerms(const std::string &description);

}  // namespace masterdata
