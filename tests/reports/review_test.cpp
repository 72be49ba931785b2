// The lines of the registration review list and their fill, without windows.
#include "reports/reviewlist.h"
#include "reports_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using reports::ReviewRegister;

// Checks the text of the review list in two ways. Records filled by hand go straight to
// reports::ReviewLine, which shows columns, blanks and widths; lines stored through the fixture
// are read back by reports::FillRegistrationList, which shows their choice and order. Fill gathers
// what the callback receives, and Number cuts the registration number off the end of a line, so
// that an order can be compared as a list of numbers. The last test compares the headings of the
// registers.
class ReviewList : public reportstest::ReportsFixture {
protected:
    // The callback also receives a ReviewKey, which these tests do not use. The lines are pushed
    // into a local vector, so the callback must not be called after FillRegistrationList has
    // returned.
    std::vector<std::string> Fill(ReviewRegister book, const std::string &fromKey, bool filter) {
        std::vector<std::string> lines;
        reports::FillRegistrationList(book, fromKey, filter,
                                      [&](const std::string &l, const reports::ReviewKey &) { lines.push_back(l); });
        return lines;
    }
    // The registration number is the last eight characters, whatever the width of the line. A line
    // shorter than that would make substr throw.
    static std::string Number(const std::string &line) { return line.substr(line.size() - 8); }
};

TEST_F(ReviewList, EachRegisterHasItsColumnsAndAnAmpersandIsHeldDoubled) {
    // The purchase below names this supplier by its code; ReviewLine looks the name up in the
    // chart, so the account has to be there before the cases are built.
    AddAccount("00012", "Rossi & C. srl", "f");
    core::PurchaseVatLine purchase;
    purchase.RegistrationDate = "15/03/2024";
    // The number is shown without its leading zeros: "00012" is printed as 12, set to the right in
    // its column.
    purchase.ProtocolNumber = "00012";
    purchase.DocumentDate = "10/03/2024";
    purchase.SupplierCode = "00012";
    purchase.TaxableAmount = 1000;
    purchase.VatCode = "22";
    purchase.VatAmount = 220;
    purchase.RegistrationNumber = "00000042";

    core::SalesVatLine creditNote;
    creditNote.RegistrationDate = "20/03/2024";
    creditNote.DocumentNumber = "00007";
    creditNote.DocumentDate = "19/03/2024";
    creditNote.CustomerCode = "00011";
    creditNote.TaxableAmount = -500;
    creditNote.VatCode = "22";
    creditNote.VatAmount = -110;
    creditNote.RegistrationNumber = "00000043";

    // Only an amount outside VAT, without party: the reason is the description.
    core::SalesVatLine outside;
    // No document number, document date, taxable amount or VAT is set, and each of these columns
    // comes out blank rather than as a zero.
    outside.RegistrationDate = "21/03/2024";
    outside.Reason = "Bollo";
    outside.OutsideVatAmount = 2;
    outside.RegistrationNumber = "00000044";

    // A party that is not in the chart, a name longer than its column elsewhere.
    core::SalesVatLine missingParty = creditNote;
    missingParty.CustomerCode = "00099";
    missingParty.TaxableAmount = 0.5;
    missingParty.VatAmount = 0;

    core::ReceiptsVatLine receipts;
    // The key "20240322" is turned back into 22/03/2024 for the line. The description is cut at 30
    // characters, which ends it at "con u".
    receipts.RegistrationDateKey = "20240322";
    receipts.Description = "Corrispettivi del giorno con una descrizione lunga";
    receipts.TaxableAmount = 81.97;
    receipts.VatCode = "22";
    receipts.VatAmount = 18.03;
    receipts.RegistrationNumber = "00000045";

    const struct {
        const char *what;
        std::string line, expected;
    } cases[] = {
        {"purchase", reports::ReviewLine(purchase),
         "15/03/2024      12 10/03/2024   Rossi && C. srl                     1000,00    22      220,00                  "
         "00000042"},
        {"credit note", reports::ReviewLine(creditNote),
         "20/03/2024       7 19/03/2024   Bianchi spa                       -500,00    22     -110,00                  "
         "00000043"},
        {"outside VAT", reports::ReviewLine(outside),
         "21/03/2024                      Bollo" + std::string(62, ' ') + "2,00      00000044"},
        {"missing party", reports::ReviewLine(missingParty),
         "20/03/2024       7 19/03/2024                                        0,50    22                              "
         "00000043"},
        {"receipts", reports::ReviewLine(receipts),
         "22/03/2024                      Corrispettivi del giorno con u      81,97    22       18,03                  "
         "00000045"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.line, c.expected);
    }
    // A purchase line is one column wider than those of the other two registers, 118 against 117;
    // the doubled "&" of the supplier's name adds one more character, which gives 119.
    EXPECT_EQ(cases[0].line.size(), 118u + 1);  // one "&" held doubled
    // In the line outside VAT, for example, 32 columns come before the description, then 5 of
    // "Bollo", 62 blanks, 4 of the amount, 6 blanks and 8 of the number: 117.
    for (int i = 1; i < 5; ++i) EXPECT_EQ(cases[i].line.size(), 117u) << cases[i].what;
}

TEST_F(ReviewList, AmountsTooWideForTheirColumnsStayWholeAndKeepTheNumberLast) {
    core::SalesVatLine line;
    line.RegistrationDate = "20/03/2024";
    line.DocumentNumber = "123456";  // six digits in "#####"
    line.TaxableAmount = -12345678.9;
    line.VatAmount = 123456789012.0;
    line.OutsideVatAmount = -123456789.0;
    line.RegistrationNumber = "00000046";
    const std::string text = reports::ReviewLine(line);
    // That is 11 characters more than the 117 of a sales line whose amounts fit. No digit is
    // dropped, and what follows a wide amount moves to the right.
    EXPECT_EQ(text.size(), 128u);   // the line grows
    EXPECT_EQ(Number(text), "00000046");
    // The sixth digit takes one of the blanks in front of the number, so this part keeps its eight
    // characters and does not push the columns after it.
    EXPECT_EQ(text.substr(10, 8), "  123456");
    EXPECT_EQ(text.substr(63, 13), " -12345678,90");
    EXPECT_NE(text.find(" 123456789012,00  -123456789,00 "), std::string::npos) << text;
}

// The purchases are stored out of date order, and two of them share 15 March. The expected order
// is by date and then by protocol, so 00000002 comes before 00000004, and 00000003 of 20 March
// comes last although its number is lower than 00000004.
TEST_F(ReviewList, TheFillFollowsTheDateIndexFromTheDateOrWhole) {
    Purchase("00000003", "20/03/2024", "00003", "F3", "19/03/2024", "00010", "00003", 30);
    Purchase("00000001", "10/03/2024", "00001", "F1", "09/03/2024", "00010", "00003", 10);
    Purchase("00000002", "15/03/2024", "00002", "F2", "14/03/2024", "00010", "00003", 20);
    Purchase("00000004", "15/03/2024", "00004", "F4", "14/03/2024", "00010", "00003", 40);
    Sale("00000005", "15/03/2024", "00001", "00011", "00004", 50);
    Receipt("00000006", "16/03/2024", "Incasso", "00004", 60);

    const auto numbers = [&](ReviewRegister book, const std::string &from, bool filter) {
        std::vector<std::string> out;
        for (const std::string &line : Fill(book, from, filter)) out.push_back(Number(line));
        return out;
    };
    using V = std::vector<std::string>;
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(numbers(ReviewRegister::Purchases, "", false), (V{"00000001", "00000002", "00000004", "00000003"}));
    // The start date itself is included and there is no end date: from 15 March the list runs on
    // to the line of 20 March.
    EXPECT_EQ(numbers(ReviewRegister::Purchases, "20240315", true), (V{"00000002", "00000004", "00000003"}));
    // No line has this date; the list then starts at the first later one, here the whole register.
    EXPECT_EQ(numbers(ReviewRegister::Purchases, "20240101", true),
              (V{"00000001", "00000002", "00000004", "00000003"}));
    EXPECT_TRUE(numbers(ReviewRegister::Purchases, "20240321", true).empty());
    EXPECT_EQ(numbers(ReviewRegister::Sales, "20240315", true), (V{"00000005"}));
    EXPECT_EQ(numbers(ReviewRegister::Receipts, "20240317", true), V{});
    EXPECT_EQ(numbers(ReviewRegister::Receipts, "", false), (V{"00000006"}));
    // A start date after the last line, as above, gives an empty list and no error message.
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(ReviewList, TheHeadingsOfTheRegisters) {
    EXPECT_EQ(std::string(reports::kReviewFormHeading).size(), 107u);
    EXPECT_EQ(reports::ReviewHeading(ReviewRegister::Purchases, true).size(), 107u);
    // For purchases the second argument changes the width of the heading by one column; for sales,
    // as checked below, it changes nothing.
    EXPECT_EQ(reports::ReviewHeading(ReviewRegister::Purchases, false).size(), 106u);
    EXPECT_EQ(
        reports::ReviewHeading(ReviewRegister::Sales, true),
        "Data reg.   N.fatt.Data fatt.   Descrizione                    Imponibile Cod.iva      Iva   altri importi");
    EXPECT_EQ(reports::ReviewHeading(ReviewRegister::Sales, false),
              reports::ReviewHeading(ReviewRegister::Sales, true));
}

}  // namespace
