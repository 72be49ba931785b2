// A company year of 2024 with the accounts a withholding may or may not be kept on: two suppliers, an
// agent and a customer, "mra" not yet written and no ra archive.
#pragma once

#include "support.h"

#include "core/records.h"

#include <optional>
#include <string>

namespace testsupport {

class WithholdingFixture : public CompanyYearFixture {
protected:
    void SetUp() override;

    static constexpr const char *kRossi = "Rossi Mario", *kRossiCode = "00123";         // supplier
    static constexpr const char *kBianchi = "Bianchi & C. Srl", *kBianchiCode = "00080"; // supplier
    static constexpr const char *kNeri = "Neri Agenzia", *kNeriCode = "00200";           // agent
    static constexpr const char *kVerdi = "Verdi Anna", *kVerdiCode = "00074";           // customer

    // A withholding written straight into ra (created when missing).
    void PutWithholding(const std::string &key, const std::string &dateKey, const std::string &supplier,
                        double taxable, double rate, double withholding, double notSubject, double paid,
                        const std::string &reason);
    std::optional<core::WithholdingRecord> StoredWithholding(const std::string &key);
    int WithholdingCount();   // -1 when ra cannot be opened
};

}  // namespace testsupport
