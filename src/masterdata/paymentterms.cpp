#include "masterdata/paymentterms.h"

#include "company/choice.h"
#include "core/archives.h"
#include "core/posting.h"
#include "core/schedule.h"
#include "core/status.h"
#include "core/text.h"
#include "masterdata/chart.h"
#include "masterdata/common.h"

#include <algorithm>
#include <cstdio>

namespace masterdata {

namespace {

constexpr int kInsertWrite = 1146;
constexpr int kDeletion = 1147;
constexpr int kShowRead = 1149;
constexpr int kTermsListRead = 1172;
// The open of a year's chart other than the one in use, to name the parties of deleted terms.
constexpr int kTermsChartOpen = 1174;

// Runs `use` on cpag opened for it; false when the open failed (reported by the procedure).
template <class Use>
bool WithTerms(Use use) {
    return WithOpenArchive(core::OpenPaymentTermsArchive, core::ClosePaymentTermsArchive, use);
}

std::string FourDigitKey(int n) {
    char key[8];
    std::snprintf(key, sizeof key, "%04d", n);
    return key;
}

// The description as the index compares it: trailing blanks removed, letter case disregarded.
std::string IndexForm(const std::string &description) {
    std::string text = description;
    text.erase(text.find_last_not_of(' ') + 1);
    return core::UpperCase(text);
}

// Reads the row whose description is exactly `description` into the read buffer. The index disregards
// letter case, so the rows it gives for the key are passed over until the exact one. Returns the
// status: 0 with the row read (its key in PrimaryKeyOut), 1 when no row holds the description.
int FindExact(const std::string &description) {
    auto &s = core::State();
    core::PaymentTermsRecord row;
    int status = core::ArchiveGet(s.hPaymentTerms, 1, isam::kReadKey, description, row);
    const std::string key = IndexForm(description);
    while (status == 0 && row.Description != description) {
        status = core::ArchiveGet(s.hPaymentTerms, 1, isam::kReadNext, std::string(), row);
        if (status == 0 && IndexForm(row.Description) != key) status = isam::kNotFound;
    }
    if (status == 0) s.PaymentTermsRec = row;
    else if (status == isam::kNotFound) s.PrimaryKeyOut.clear();
    s.ArchiveStatus = status;
    return status;
}

}  // namespace

DescriptionList PaymentTermsDescriptions() {
    auto &s = core::State();
    DescriptionList list;
    list.complete = false;   // until cpag is read to its end
    WithTerms([&] {
        core::ArchiveBOF(s.hPaymentTerms, 1);
        int status;
        while ((status = core::ArchiveGet(s.hPaymentTerms, 1, isam::kReadNext, std::string(), s.PaymentTermsRec)) == 0)
            list.names.push_back(s.PaymentTermsRec.Description);
        list.complete = core::ReadToEnd(status, "cpag", kTermsListRead);
    });
    return list;
}

TermsInsert InsertPaymentTerms(const core::PaymentTermsRecord &terms) {
    auto &s = core::State();
    TermsInsert result = TermsInsert::Failed;
    // The description and the free key are found under the archive's write lock, held until the row
    // lands: two workstations adding at once take two keys, and one description once.
    core::Posting posting(core::kWaitLeftText, {"cpag"});
    WithTerms([&] {
        if (core::ArchiveGet(s.hPaymentTerms, 1, isam::kReadKey, terms.Description, s.PaymentTermsRec) == 0) {
            result = TermsInsert::DescriptionTaken;
            return;
        }
        std::string key = FourDigitKey(kLastPaymentTermsKey);
        for (int n = 1; n <= kLastPaymentTermsKey; ++n) {
            if (core::ArchiveGet(s.hPaymentTerms, 0, isam::kReadKey, FourDigitKey(n), s.PaymentTermsRec) ==
                isam::kNotFound) {
                key = FourDigitKey(n);
                break;
            }
        }
        s.PaymentTermsRecW = terms;
        core::ArchivePut(s.hPaymentTerms, key, s.PaymentTermsRecW, isam::kPutAddOnly);
        core::CheckArchiveStatus(core::kOpWrite, "cpag", kInsertWrite);
        if (s.ArchiveStatus == 0) result = TermsInsert::Stored;
    });
    if (result == TermsInsert::Stored &&
        !posting.Commit("cpag", kInsertWrite,
                        core::SavedWork("La condizione di pagamento \"" + terms.Description + "\" è stata registrata")))
        result = TermsInsert::Failed;
    return result;
}

bool DeletePaymentTerms(const std::string &description) {
    auto &s = core::State();
    bool deleted = false;
    WithTerms([&] {
        const int status = FindExact(description);
        if (status == 0) {
            core::ArchiveDeleteAtOnce(s.hPaymentTerms, s.PrimaryKeyOut);
            core::CheckArchiveStatus(core::kOpDelete, "cpag", kDeletion);
            deleted = s.ArchiveStatus == 0;
        } else if (status != isam::kNotFound) {
            // The row cannot be found for a failure of the archive: nothing is deleted.
            core::CheckArchiveStatus(core::kOpRead, "cpag", kDeletion);
        }
    });
    return deleted;
}

std::vector<TermsUsers> PaymentTermsUsers(const std::string &description) {
    auto &s = core::State();
    std::vector<TermsUsers> users;
    // Another row that the description index finds for it (in other letter case) still gives the
    // parties their terms.
    core::PaymentTermsRecord standing;
    if (core::LookUpPaymentTerms(description, standing) != core::TermsLookup::Missing) return users;
    const std::string key = IndexForm(description);
    // cpag is the installation's: the parties of every company of the registry name its terms. The company
    // in use comes first ("" for its name), then the others in name order.
    const bool yearInUse = !s.CompanyCode.empty() && s.hChartOfAccounts != 0;
    std::vector<company::ListedCompany> companies;
    if (yearInUse) companies.push_back({s.CompanyCode, ""});
    if (s.hCompanies != 0)
        for (company::ListedCompany &listed : company::ListedCompanies())
            if (listed.code != s.CompanyCode) companies.push_back({listed.code, core::TrimBlanks(listed.name)});
    for (const company::ListedCompany &company : companies) {
        const bool inUse = yearInUse && company.code == s.CompanyCode;
        // Every year of the company, the one in use whatever the folder shows of it.
        std::vector<std::string> years = company::YearsOfCompany(company.code);
        if (inUse && std::find(years.begin(), years.end(), s.AccountingYear) == years.end()) {
            years.push_back(s.AccountingYear);
            std::sort(years.begin(), years.end());
        }
        for (const std::string &year : years) {
            // The year in use reads its chart open; any other year's is opened for the look.
            std::int32_t chart = s.hChartOfAccounts;
            if (!inUse || year != s.AccountingYear) {
                chart = 0;
                if (core::ArchiveOpen(core::CompanyYearPath(year, company.code, "pc"), chart) != 0) {
                    core::CheckArchiveStatus(core::kOpOpen, "pc", kTermsChartOpen);
                    continue;
                }
            }
            TermsUsers ofYear{company.name, year, {}, {}};
            const auto collect = [&](const char *kind, std::vector<std::string> &names) {
                ForEachOfKindIn(chart, kind, [&](const core::AccountRecord &party) {
                    if (IndexForm(party.PaymentTerms) == key) names.push_back(core::TrimBlanks(party.Description));
                });
            };
            collect("c", ofYear.customers);
            collect("f", ofYear.suppliers);
            collect("ag", ofYear.suppliers);
            if (chart != s.hChartOfAccounts) core::ArchiveClose(chart);
            if (ofYear.empty()) continue;
            std::sort(ofYear.customers.begin(), ofYear.customers.end());
            std::sort(ofYear.suppliers.begin(), ofYear.suppliers.end());
            users.push_back(std::move(ofYear));
        }
    }
    return users;
}

namespace {

// "il cliente ROSSI MARIO", "i fornitori BIANCHI SPA e VERDI SRL", past kTermsUsersNamed "… e altri 3".
std::string PartiesText(const std::vector<std::string> &names, const char *one, const char *many) {
    std::vector<std::string> shown(names.begin(), names.begin() + std::min(names.size(), kTermsUsersNamed));
    if (names.size() > shown.size()) shown.push_back("altri " + std::to_string(names.size() - shown.size()));
    return std::string(names.size() == 1 ? one : many) + " " + core::ListText(shown);
}

// "nell'azienda in uso", "nell'azienda BIANCHI SRL": the company of parties, by its name ("" for the one in
// use).
std::string CompanyWords(const std::string &company) {
    return company.empty() ? "nell'azienda in uso" : "nell'azienda " + company;
}

}  // namespace

std::string TermsStillUsedText(const std::string &description, const std::vector<TermsUsers> &users) {
    if (users.empty()) return {};
    const bool inUseOnly =
        std::all_of(users.begin(), users.end(), [](const TermsUsers &ofYear) { return ofYear.company.empty(); });
    std::string byYear;
    bool customers = false, suppliers = false;
    std::size_t named = 0, companies = 0;
    for (std::size_t i = 0; i < users.size(); ++i) {
        const TermsUsers &ofYear = users[i];
        std::vector<std::string> parties;
        if (!ofYear.customers.empty()) parties.push_back(PartiesText(ofYear.customers, "il cliente", "i clienti"));
        if (!ofYear.suppliers.empty()) parties.push_back(PartiesText(ofYear.suppliers, "il fornitore", "i fornitori"));
        if (!byYear.empty()) byYear += "; ";
        // Each company named before its years, where the words name more than the company in use.
        if (i == 0 || ofYear.company != users[i - 1].company) {
            ++companies;
            if (!inUseOnly) byYear += CompanyWords(ofYear.company) + " ";
        }
        byYear += "nel " + ofYear.year + " " + core::ListText(parties);
        customers = customers || !ofYear.customers.empty();
        suppliers = suppliers || !ofYear.suppliers.empty();
        named += ofYear.customers.size() + ofYear.suppliers.size();
    }
    std::string windows;
    if (customers) windows = "\"Variazione scheda cliente\"";
    if (suppliers) windows += (windows.empty() ? "" : " o ") + std::string("\"Variazione scheda fornitore\"");
    // Each year of each company has its own chart: the card is changed in each year named.
    std::string where;
    if (companies > 1) where = " di ciascuno di quegli anni in ciascuna di quelle aziende";
    else {
        where = users.size() == 1 ? " dell'anno " + users.front().year : " di ciascuno di quegli anni";
        if (!users.front().company.empty()) where += " dell'azienda " + users.front().company;
    }
    const std::string who =
        inUseOnly ? "nell'azienda in uso la usano ancora " + byYear : "la usano ancora " + byYear;
    return "La condizione di pagamento " + description + " è stata eliminata, ma " + who + ": " +
           (named == 1 ? "i suoi documenti" : "i loro documenti") +
           " con scadenze non saranno registrati finché la condizione non sarà reinserita o non se ne sceglierà "
           "un'altra in " +
           windows + where + ".";
}

std::optional<core::PaymentTermsRecord> ReadPaymentTerms(const std::string &description) {
    auto &s = core::State();
    std::optional<core::PaymentTermsRecord> terms;
    WithTerms([&] {
        FindExact(description);
        core::CheckArchiveStatus(core::kOpRead, "cpag", kShowRead);
        if (s.ArchiveStatus == 0) terms = s.PaymentTermsRec;
    });
    return terms;
}

}  // namespace masterdata
