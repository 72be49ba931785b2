// A revision window handed a registration of another kind than its own refuses it: it says so, closes,
// and every archive stays as it was. The window of amounts outside VAT takes the line outside VAT of
// its registration, never another line of it.
#include "purchase_fixture.h"
#include "registrations/revision.h"
#include "revision_fixture.h"
#include "shell/numberbox.h"

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using salestest::Message;

class WrongKind : public salestest::PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        CreateArchives({"ic"});
    }

    void Sale(const std::string &number, double taxable, double flag, double outside) {
        core::SalesVatLine l;
        l.DocumentNumber = number.substr(3);
        l.RegistrationDate = "15/03/2024";
        l.DocumentDate = "15/03/2024";
        l.CustomerCode = outside == 0 ? "00051" : "";
        l.TaxableAmount = taxable;
        l.VatAmount = taxable * 0.22;
        l.NoAccountFlag = flag;
        l.OutsideVatAmount = outside;
        l.DateDocumentKey = "20240315" + l.DocumentNumber;
        l.RegistrationNumber = number;
        PutRecord("iv", number, l);
        if (outside == 0) {
            core::CustomerDueDate due;
            due.DocumentNumber = l.DocumentNumber;
            due.DocumentDate = "20240315";
            due.PartyCode = "00051";
            due.Amount = taxable * 1.22;
            due.DueDate = "20240415";
            due.PartyDueDateKey = "0005120240415";
            PutRecord("sd", number, due);
        }
    }
    void Purchase(const std::string &key, const std::string &number, double taxable, double flag, double outside) {
        core::PurchaseVatLine l;
        l.ProtocolNumber = number.substr(3);
        l.RegistrationDate = "15/03/2024";
        l.DocumentDate = "10/03/2024";
        l.SupplierCode = outside == 0 || taxable != 0 ? "00124" : "";
        l.TaxableAmount = taxable;
        l.VatAmount = taxable * 0.22;
        l.NoAccountFlag = flag;
        l.OutsideVatAmount = outside;
        l.DateProtocolKey = "20240315" + l.ProtocolNumber;
        l.RegistrationNumber = number;
        PutRecord("ia", key, l);
    }

    // The keys of every archive a revision deletes from.
    std::vector<std::set<std::string>> Books() {
        const auto keys = [](const auto &records) {
            std::set<std::string> out;
            for (const auto &[key, record] : records) out.insert(key);
            return out;
        };
        return {keys(Lines()), keys(PurchaseLines()), keys(ReceiptsLines()), keys(Dues()),
                keys(All<core::SupplierDueDate>("sf")), keys(Rows())};
    }
};

TEST_F(WrongKind, ARegistrationOfAnotherKindIsRefusedAndEveryArchiveStays) {
    Sale("00000001", 819672131.14, 0, 0);   // sales invoice
    Sale("00000002", -100, 0, 0);           // customer credit note
    Sale("00000003", 0, 0, 2);              // amount outside VAT, sales
    Receipt("00000004", 99999999999.99, 0); // receipts
    Receipt("00000005", 0, 2);              // amount outside VAT, receipts
    Purchase("00000006", "00000006", 100, 0, 0);   // purchase invoice
    Purchase("00000007", "00000007", -100, 0, 0);  // supplier credit note
    Purchase("00000008", "00000008", 0, 0, 2);     // amount outside VAT, purchases
    const std::vector<std::tuple<const char *, std::string, std::string>> cases = {
        {"mcyy2", "00000001", "2"}, {"mccv2", "00000001", ""}, {"mcfv2w", "00000001", ""},
        {"mcfv2", "00000002", ""},  {"mcfv2", "00000003", ""}, {"mcyy2", "00000004", "3"},
        {"mcco2", "00000005", ""},  {"MCCA2", "00000006", ""}, {"MCFAW2", "00000006", ""},
        {"mcyy2", "00000006", "1"}, {"MCFA2", "00000007", ""}, {"MCFA2", "00000008", ""},
    };
    const auto books = Books();
    for (const auto &[form, number, accountKey] : cases) {
        SCOPED_TRACE(std::string(form) + " " + number);
        messages.clear();
        EXPECT_TRUE(salestest::ClosesByItself(form, number, accountKey));
        EXPECT_EQ(Messages(), (std::vector<Message>{{registrations::kOtherKindText, 48, "Attenzione"}}));
        EXPECT_EQ(Books(), books);
    }
}

TEST_F(WrongKind, TheWindowOutsideVatTakesTheLineOutsideVatAndLeavesTheVatLines) {
    // A purchase invoice whose non-deductible VAT is carried as a cost on a line of its own, after its
    // VAT line.
    Purchase("A1", "00000009", 100, 0, 0);
    Purchase("A2", "00000009", 0, 0, 22);
    ASSERT_TRUE(salestest::ReviseWith<registrations::mcyy2>(
        "mcyy2", "00000009", [](registrations::mcyy2 *form) { EXPECT_EQ(form->text6->value(), 22.0); }, "1"));
    const auto lines = PurchaseLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.begin()->first, "A1");
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
