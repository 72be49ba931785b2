// The payment terms: rows are found by their exact description, although the description index
// disregards letter case, accented letters included.
#include "masterdata/paymentterms.h"
#include "core/archives.h"
#include "support.h"

namespace {

using core::PaymentTermsRecord;

// Stores rows whose descriptions differ only in letter case, then reads and deletes one of them by
// its exact text. The archive is created after the base set-up, and Store opens and closes a
// handle of its own for each row.
class PaymentTerms : public testsupport::CompanyYearFixture {
protected:
    void SetUp() override {
        CompanyYearFixture::SetUp();
        CreateArchives({"cpag"});
    }

    static void Store(const std::string &key, const std::string &description, const std::string &type) {
        std::int32_t handle = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("cpag"), handle), 0);
        const PaymentTermsRecord terms{description, type, 1, 1, 0, 0, 0};
        ASSERT_EQ(core::ArchivePut(handle, key, terms, isam::kPutAddOnly), 0);
        core::ArchiveClose(handle);
    }
};

TEST_F(PaymentTerms, RowsThatDifferInLetterCaseAreToldApart) {
    // The three descriptions are equal once case is disregarded, so the index alone cannot choose
    // between them. The type shows which row was found: "METÀ MESE" must give rb, not rd.
    Store("0001", "metà mese", "rd");
    Store("0002", "METÀ MESE", "rb");
    Store("0003", "Metà mese", "rd");

    const auto shown = masterdata::ReadPaymentTerms("Metà mese");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Description, "Metà mese");
    EXPECT_EQ(masterdata::ReadPaymentTerms("METÀ MESE")->PaymentType, "rb");

    EXPECT_TRUE(masterdata::DeletePaymentTerms("Metà mese"));
    // The start of a stored description is not a match: nothing is deleted, and the two other rows
    // remain.
    EXPECT_FALSE(masterdata::DeletePaymentTerms("Metà"));
    EXPECT_EQ(masterdata::PaymentTermsDescriptions().names, (std::vector<std::string>{"metà mese", "METÀ MESE"}));
    EXPECT_TRUE(messages.messages().empty());
}

}  // namespace
