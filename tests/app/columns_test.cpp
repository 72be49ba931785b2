// The figure columns of the reports and screen lists: printed with the largest figure each column takes
// on one line and small figures on the lines around it, every figure is a word of its own and ends at the
// same character of every line; only a figure longer than its column is printed whole after one blank.
#include "assets/assetcard.h"
#include "assets/assetlist.h"
#include "bank/bank.h"
#include "core/counters.h"
#include "core/archives.h"
#include "core/records.h"
#include "core/text.h"
#include "masterdata/report.h"
#include "parties/dues.h"
#include "register_fixture.h"
#include "reports/reports.h"
#include "reports/reviewlist.h"
#include "schedule/payment.h"
#include "schedule/reminder.h"
#include "schedule/schedulelist.h"
#include "schedule_fixture.h"
#include "vat/annualsettlement.h"
#include "vat/purchaseregister.h"
#include "vat/receiptsregister.h"
#include "vat/salesregister.h"
#include "vat/settlement.h"
#include "vatcomm/modelprint.h"
#include "withholding/certificate.h"
#include "withholding/summary.h"
#include "withholding/withholding.h"

#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A printed line and the figures (and the texts after them) it shows, in order.
struct Printed {
    std::string line;
    // Order matters here: ExpectColumnsInPlace looks for the second entry only after the end of
    // the first, and so on, so the entries must follow the line from left to right. Lines compared
    // in one call need the same number of entries, because their lists of ends are compared whole.
    std::vector<std::string> figures;
};

// Where `figure` ends in `line` (in characters) when it stands as a word of its own from `from` on;
// -1 when it does not.
int WordEnd(const QString &line, const QString &figure, int from) {
    // A hit inside a longer number is passed over and the search resumes one character further. In
    // "22,00 2,00" the figure "2,00" is first met at 1, where a '2' stands before it; the next hit
    // at 6 follows a blank and reaches the end of the line, so 10 is returned.
    for (int at = line.indexOf(figure, from); at >= 0; at = line.indexOf(figure, at + 1)) {
        const int end = at + static_cast<int>(figure.size());
        // The start and the end of the line count as blanks, so a figure that opens or closes the
        // line still qualifies. The tests for 0 and for the size come first, which keeps the index
        // within the string.
        if ((at == 0 || line[at - 1] == ' ') && (end == line.size() || line[end] == ' ')) return end;
    }
    return -1;
}

// Every figure is a word of its own, and the n-th figure of every line ends at the same character.
void ExpectColumnsInPlace(const std::string &report, const std::vector<Printed> &lines) {
    SCOPED_TRACE(report);
    // One list of end positions per line, in the order of the lines. A line with fewer figures
    // than the first yields a shorter list and so compares unequal.
    std::vector<std::vector<int>> ends;
    for (const Printed &p : lines) {
        // Positions are taken on a QString because the std::string counts bytes: an accented
        // letter in UTF-8 takes two bytes but one character, and would shift the ends of its line
        // by one.
        const QString line = QString::fromStdString(p.line);
        std::vector<int> &lineEnds = ends.emplace_back();
        int from = 0;
        for (const std::string &figure : p.figures) {
            // The search starts where the previous figure ended, so a line that shows the same
            // figure twice, such as "5,00" and "5,00", needs two separate words and gives two
            // different ends.
            const int end = WordEnd(line, QString::fromStdString(figure), from);
            EXPECT_GE(end, 0) << "\"" << figure << "\" is not a word of its own in\n\"" << p.line << "\"";
            // EXPECT_GE records the failure but goes on, so the function must leave by itself:
            // from here on the list of ends would be incomplete, and comparing it would report
            // moved columns on top of the missing figure.
            if (end < 0) return;
            lineEnds.push_back(end);
            from = end;
        }
    }
    // The first line is the reference for the others. With a single line the loop does not run and
    // just the word check above applies, which is how the long figures of the asset list are
    // tested; with no lines nothing is checked, so the column tests count their lines themselves.
    for (std::size_t l = 1; l < lines.size(); ++l)
        EXPECT_EQ(ends[l], ends[0]) << "columns moved between\n\"" << lines[0].line << "\"\n\"" << lines[l].line << "\"";
}

// The words of a line.
std::vector<std::string> Words(const std::string &line) {
    // Extraction with >> skips runs of blanks, so the padding between columns yields no empty
    // words and a blank line gives an empty list.
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Fills row 0 of the record, with the quotas derived from the percentages. The ordinary quota
// includes the adjustment: cost 1000 with 20, 0 and 20 percent gives quotas of 200 and 200 and a
// total of 400. A negative adjustment lowers the quota, as 60 and -10.5 make 49.5 percent.
core::FixedAssetRecord AssetRow(double cost, double ordinaryPct, double adjustPct, double anticipatedPct) {
    core::FixedAssetRecord r;
    r.RowYear[0] = 2024;
    r.RowCost[0] = cost;
    r.RowOrdinaryPct[0] = ordinaryPct;
    r.RowAdjustPct[0] = adjustPct;
    r.RowTotalPct[0] = ordinaryPct + adjustPct;
    r.RowOrdinaryQuota[0] = cost * (ordinaryPct + adjustPct) / 100;
    r.RowAnticipatedPct[0] = anticipatedPct;
    r.RowAnticipatedQuota[0] = cost * anticipatedPct / 100;
    r.RowTotalQuota[0] = r.RowOrdinaryQuota[0] + r.RowAnticipatedQuota[0];
    return r;
}

// A bank movement with fixed number, date and bank. The tests rely on two of these: the
// cancellation list looks for the number 00000012 at the end of its figures, and the cash journal
// looks for "Banca", the first word of the bank's name.
bank::MovementRow Movement(const std::string &description, double dare, double avere, double balance) {
    return {"00000012", "15/03/2024", description, dare, avere, core::Money::FromDouble(balance), "Banca Popolare"};
}

// 30 characters, a full name column: a supplier and a customer.
const std::string kName30 = "Costruzioni Meccaniche Riunite";

// The asset list's three figures from plain numbers.
assets::AssetFigures AssetFiguresOf(double total, double registered, double residual) {
    // The three amounts are taken as given and the residual is not derived from the other two, so
    // a case can put a long figure in a chosen column even where the three do not add up.
    return {core::Money::FromDouble(total), core::Money::FromDouble(registered), core::Money::FromDouble(residual)};
}
const std::string kCustomer30 = "Autotrasporti Emiliani Riuniti";
const std::string kRevenue30 = "Ricavi vendite prodotti finiti";
const std::string kText40 = "Versamento contanti sportello sede Moden";   // 40 characters, the most a movement takes

class ColumnsTest : public testsupport::ScheduleFixture {
protected:
    // Stores what the reports on customer dues read back: three dues of one customer, the largest
    // amount between two small ones. Document date is the same for the three, while keys and due
    // dates both rise, so a list sorted by key and one sorted by due date give the same order, the
    // one that Dues expects.
    void SetUp() override {
        ScheduleFixture::SetUp();
        AddAccount("00090", kName30, "f");
        AddAccount("00091", kCustomer30, "c");
        PutCustomerDue("00000001", CustomerDueOf("00001", "20240102", "00091", 50, "20240301"));
        PutCustomerDue("00000002", CustomerDueOf("99999", "20240102", "00091", 999999999.99, "20240302"));
        PutCustomerDue("00000003", CustomerDueOf("00003", "20240102", "00091", 1.5, "20240303"));
    }

    // The lines of the three dues of SetUp: the document date, the amount and the due date (and the
    // key of a change line).
    static std::vector<Printed> Dues(const std::vector<std::string> &lines, bool withKey) {
        // Amount, due date and key of the dues, in the order SetUp stores them. A change to the
        // dues there must be made here too.
        const char *figures[][3] = {{"50,00", "01/03/2024", "00000001"},
                                    {"999.999.999,99", "02/03/2024", "00000002"},
                                    {"1,50", "03/03/2024", "00000003"}};
        std::vector<Printed> printed;
        // Pairs the i-th line with the i-th due. Lines after the third are ignored; with fewer
        // than three lines the result is shorter, and the test's check for at least three lines
        // reports it.
        for (std::size_t i = 0; i < lines.size() && i < 3; ++i) {
            printed.push_back({lines[i], {"02/01/2024", figures[i][0], figures[i][1]}});
            // The key is added last because the search runs from left to right and a change line
            // shows it after the due date.
            if (withKey) printed.back().figures.push_back(figures[i][2]);
        }
        return printed;
    }
};

// Builds sample lines for one report after the other and checks them with ExpectColumnsInPlace.
// The line functions are called directly where the report has one; the reports on stored dues and
// balances are run on the test archives instead.
TEST_F(ColumnsTest, EveryFigureStaysInItsColumnOnEveryLine) {
    const struct Report {
        const char *name;
        // A function rather than ready lines: it runs in the loop at the end, in the order of the
        // table. Records that one entry stores, such as the supplier dues of the payment list or
        // the bank accounts of the balances overview, are therefore already there for the entries
        // after it.
        std::function<std::vector<Printed>()> lines;
    } reports[] = {
        {"account card",
         [] {
             // The protocol number is given with leading zeros and expected without them, so
             // "00012" must show as "12". Being sought as a whole word, "12" is not found inside
             // the "123" of the document number.
             const auto line = [](const char *protocol, double amount, const char *shownProtocol, const char *shown) {
                 return Printed{reports::CardPrintLine({"20240315", protocol, "FT 123", "10/03/2024", kName30,
                                                                core::Money::FromDouble(amount)}),
                                {shownProtocol, shown}};
             };
             return std::vector<Printed>{line("00012", 1234.5, "12", "1.234,50"),
                                         line("99999", 99999999.99, "99999", "99.999.999,99"),
                                         line("00007", -7, "7", "-7,00")};
         }},
        {"payment list",
         [this] {
             // These dues belong to the supplier 00090, apart from the customer dues of SetUp. The
             // two long amounts stand between the small ones 50 and 1.5, so a shift caused by
             // either would show against a neighbour.
             PutSupplierDue("00000001", SupplierDueOf("FT 1", "20240102", "00090", 50, "20240301"));
             PutSupplierDue("00000002", SupplierDueOf("FT 2", "20240102", "00090", 121999999.99, "20240302"));
             PutSupplierDue("00000003", SupplierDueOf("FT 3", "20240102", "00090", 999999999.99, "20240303"));
             PutSupplierDue("00000004", SupplierDueOf("FT 4", "20240102", "00090", 1.5, "20240304"));
             std::vector<Printed> lines;
             // The expected figures come from the fields of each loaded due, so this entry checks
             // where the line puts them, not that the loaded values are those stored above.
             for (const auto &due : schedule::LoadOpenDues(false, "00090").lines)
                 lines.push_back({due.line, {due.documentDate, core::FormatNumber(due.amount, "###,###,##0.00"),
                                             due.dueDate, due.key}});
             return lines;
         }},
        {"asset card",
         [] {
             // A row and its figures as the card's masks give them.
             const auto line = [](const core::FixedAssetRecord &r) {
                 // The expected texts are formatted from the same record that the line prints, so
                 // the rounding of the derived quotas is the same on both sides and no figure has
                 // to be worked out by hand.
                 const auto amount = [](double v) { return core::FormatNumber(v, "###,###,##0.00"); };
                 const auto rate = [](double v) { return core::FormatNumber(v, "#0.00"); };
                 return Printed{assets::AssetCardRowLine(r, 0),
                                {amount(r.RowCost[0]), rate(r.RowOrdinaryPct[0]), rate(r.RowAdjustPct[0]),
                                 rate(r.RowTotalPct[0]), amount(r.RowOrdinaryQuota[0]), rate(r.RowAnticipatedPct[0]),
                                 amount(r.RowAnticipatedQuota[0]), amount(r.RowTotalQuota[0])}};
             };
             // The rows cover a plain rate, 100 percent, the largest cost with a negative
             // adjustment, and an asset without anticipated quota. The last one shows "0,00"
             // several times, which works because the search goes on after the previous figure.
             return std::vector<Printed>{line(AssetRow(1000, 20, 0, 20)), line(AssetRow(400, 100, 0, 100)),
                                         line(AssetRow(999999999.99, 60, -10.5, 49.5)), line(AssetRow(10, 2, 0, 0))};
         }},
        {"asset list",
         [] {
             const auto line = [](const std::string &name, double total, double registered, const char *t,
                                  const char *g, const char *r) {
                 // The residual is a difference of Money values, not of doubles, so 999999999.99
                 // less 999999999.98 is expected to print as exactly "0,01".
                 const core::Money sum = core::Money::FromDouble(total), done = core::Money::FromDouble(registered);
                 return Printed{assets::AssetListLine(name, {sum, done, sum - done}, false), {t, g, r}};
             };
             // The heading's captions end over their figures.
             return std::vector<Printed>{{assets::AssetListColumns(), {"ammortizz.", "ammortizz.", "amm."}},
                                         line("Tornio", 1000, 200, "1.000,00", "200,00", "800,00"),
                                         line(kName30, 999999999.99, 999999999.98, "999.999.999,99", "999.999.999,98", "0,01"),
                                         {assets::AssetListLine(kName30, AssetFiguresOf(999999999.99, 9999999999.99, 9999999999.99), false),
                                          {"999.999.999,99", "9.999.999.999,99", "9.999.999.999,99"}},
                                         line("Fresa", 5, 0, "5,00", "0,00", "5,00"),
                                         {assets::AssetListTotals(AssetFiguresOf(999999999.99, 9999999999.99, 9999999999.99)),
                                          {"999.999.999,99", "9.999.999.999,99", "9.999.999.999,99"}}};
         }},
        {"bank account list",
         [] {
             // Passes debit, credit and balance independently, so the balance need not follow from
             // the other two; the last line uses this to bring in a negative balance.
             const auto line = [](const std::string &text, double dare, double avere, double balance,
                                  std::vector<std::string> figures) {
                 return Printed{bank::AccountPrintLine(Movement(text, dare, avere, balance)), std::move(figures)};
             };
             return std::vector<Printed>{
                 line("Versamento", 10, 5, 5, {"10,00", "5,00", "5,00"}),
                 line(kText40, 999999999.99, 999999999.99, 999999999.99, {"999.999.999,99", "999.999.999,99", "999.999.999,99"}),
                 line("Prelievo", 1, 2, -1, {"1,00", "2,00", "-1,00"})};
         }},
        {"cash journal",
         [] {
             const auto line = [](const std::string &text, double dare, double avere, double balance,
                                  std::vector<std::string> figures) {
                 // "Banca" closes the list of expected words although it is a text: if an amount
                 // overflowed its column, the bank's name after it would move and its end would
                 // differ from the other lines.
                 return Printed{bank::JournalPrintLine(Movement(text, dare, avere, balance), true), std::move(figures)};
             };
             return std::vector<Printed>{
                 line("Versamento", 10, 5, 5, {"10,00", "5,00", "5,00", "Banca"}),
                 line(kText40, 9999999.99, 9999999.99, 9999999.99, {"9.999.999,99", "9.999.999,99", "9.999.999,99", "Banca"}),
                 line("Prelievo", 1, 2, -1, {"1,00", "2,00", "-1,00", "Banca"})};
         }},
        {"movement cancellation list",
         [] {
             const auto line = [](const std::string &text, double dare, double avere, std::vector<std::string> figures) {
                 // The movement number fixed by Movement is added to the figures of each line, so
                 // the column after the amounts is checked as well.
                 figures.push_back("00000012");
                 return Printed{bank::CancellationLine(Movement(text, dare, avere, 0)), std::move(figures)};
             };
             return std::vector<Printed>{line("Versamento", 10, 5, {"10,00", "5,00"}),
                                         line(kText40, 9999999.99, 9999999.99, {"9.999.999,99", "9.999.999,99"}),
                                         line("Prelievo", 1, 2, {"1,00", "2,00"})};
         }},
        {"withholding certificate",
         [] {
             const auto m = [](double v) { return core::Money::FromDouble(v); };
             const auto line = [&](double taxable, double rate, double withheld, double notSubject, double paid,
                                   std::vector<std::string> figures) {
                 // Five figures in the order taxable, rate, withheld, not subject and paid. The
                 // values need not agree with one another: the long line repeats 99.999.999,99 to
                 // fill the four amount columns at once, with the rate 99,00 between them.
                 return Printed{withholding::CertificateRowLine({"15/03/2024", kName30, m(taxable), m(rate), m(withheld),
                                                                 m(notSubject), m(paid)}),
                                std::move(figures)};
             };
             return std::vector<Printed>{
                 line(100, 20, 20, 1, 80, {"100,00", "20,00", "20,00", "1,00", "80,00"}),
                 line(99999999.99, 99, 99999999.99, 99999999.99, 99999999.99,
                      {"99.999.999,99", "99,00", "99.999.999,99", "99.999.999,99", "99.999.999,99"}),
                 line(1, 4, 0.04, 0, 0.96, {"1,00", "4,00", "0,04", "0,00", "0,96"})};
         }},
        {"withholding cancellation list",
         [] {
             const auto line = [](double withheld, const char *figure) {
                 withholding::StoredWithholding item;
                 item.key = "00000012";
                 item.record.DateKey = "20240315";
                 item.record.Withholding = withheld;
                 item.supplierName = kName30;
                 // The item's key is expected after the amount, so an amount that pushed the line
                 // would be caught by the key's position too.
                 return Printed{withholding::CancellationLine(item), {figure, item.key}};
             };
             return std::vector<Printed>{line(20, "20,00"), line(99999999.99, "99.999.999,99"), line(0.5, "0,50")};
         }},
        {"withholding summary",
         [] {
             const auto m = [](double v) { return core::Money::FromDouble(v); };
             std::vector<Printed> lines;
             for (const auto &t : {withholding::SummaryTotals{m(80), m(1), m(100), m(20)},
                                   withholding::SummaryTotals{m(999999999.99), m(999999999.99), m(999999999.99), m(999999999.99)}}) {
                 for (const std::string &text : withholding::SummaryGrandTotals(t)) {
                     // A totals line is a label and one figure, so the figure is what follows the
                     // last blank. The labels differ in length, and comparing the lines of both
                     // sets of totals shows that neither label nor amount moves the end.
                     const std::string figure = text.substr(text.find_last_of(' ') + 1);
                     lines.push_back({text, {figure}});
                 }
             }
             return lines;
         }},
        {"registration review list",
         [] {
             const auto line = [](double taxable, double vat, double outside, std::vector<std::string> figures) {
                 core::ReceiptsVatLine receipt;
                 receipt.RegistrationDateKey = "20240315";
                 receipt.Description = kName30;
                 receipt.TaxableAmount = taxable;
                 receipt.VatCode = "22";
                 receipt.VatAmount = vat;
                 receipt.OutsideVatAmount = outside;
                 receipt.RegistrationNumber = "00000045";
                 // The registration number follows the three amounts. The amounts of this list are
                 // expected without thousands separators, as in "9999999,99", unlike those of most
                 // other entries.
                 figures.push_back(receipt.RegistrationNumber);
                 return Printed{reports::ReviewLine(receipt), std::move(figures)};
             };
             return std::vector<Printed>{line(100, 22, 1, {"100,00", "22,00", "1,00"}),
                                         line(9999999.99, 99999999.99, 999999.99, {"9999999,99", "99999999,99", "999999,99"}),
                                         line(5, 0.5, 0.5, {"5,00", "0,50", "0,50"})};
         }},
        {"general summary",
         [] {
             const auto line = [](double amount, const char *figure) {
                 // The name of 30 characters fills its column on the three lines, so the size and
                 // sign of the amount are what varies.
                 return Printed{reports::TotalLine(kName30, core::Money::FromDouble(amount)), {figure}};
             };
             return std::vector<Printed>{line(1234.5, "1.234,50"), line(999999999.99, "999.999.999,99"), line(-1, "-1,00")};
         }},
        {"budget report",
         [] {
             const auto line = [](double actual, double forecast, std::vector<std::string> figures) {
                 // The third expected figure is actual less forecast, which BudgetLine works out
                 // itself: 10 and 4 give 6,00, the largest pair gives 900.000.000,00, and 1 and 2
                 // give -1,00.
                 return Printed{reports::BudgetLine(kName30, core::Money::FromDouble(actual), core::Money::FromDouble(forecast)),
                                std::move(figures)};
             };
             return std::vector<Printed>{line(10, 4, {"10,00", "4,00", "6,00"}),
                                         line(999999999.99, 99999999.99, {"999.999.999,99", "99.999.999,99", "900.000.000,00"}),
                                         line(1, 2, {"1,00", "2,00", "-1,00"})};
         }},
        {"reminder letter",
         [] {
             const auto line = [](const char *number, double amount, std::vector<std::string> figures) {
                 core::CustomerDueDate due = CustomerDueOf(number, "20240102", "00074", amount, "20240301");
                 // The document number loses its leading zeros in the letter: "00012" is expected
                 // as "12" and "00001" as "1". Its end is checked too, so numbers of one and of
                 // five digits must be right-aligned.
                 return Printed{schedule::ReminderDueLine(due), std::move(figures)};
             };
             return std::vector<Printed>{line("00012", 1220, {"12", "02/01/2024", "1.220,00", "01/03/2024"}),
                                         line("99999", 999999999.99, {"99999", "02/01/2024", "999.999.999,99", "01/03/2024"}),
                                         line("00001", 5, {"1", "02/01/2024", "5,00", "01/03/2024"})};
         }},
        {"schedule view",
         [] { return Dues(schedule::ListOpenDues(schedule::ViewGroup::CustomerDirect, "01/01/2024"), false); }},
        {"schedule change list",
         [] {
             std::vector<std::string> lines;
             // The list returns entries rather than plain strings; their text is what is printed,
             // and Dues is asked for the key as well because a change line carries it.
             for (const auto &line : schedule::ListDuesForChange(true, "01/01/2024")) lines.push_back(line.text);
             return Dues(lines, true);
         }},
        {"schedule list",
         [] {
             std::vector<std::string> printed;
             // The report hands out its lines through the first callback, which collects them; the
             // second has nothing to do in this test. The range of the whole year 2024 takes in
             // the three due dates of March.
             schedule::ListScheduleDues(true, schedule::PaymentFilter::All, "20240101", "20241231",
                                        [&](const std::string &line) { printed.push_back(line); }, [] {});
             return Dues(printed, false);
         }},
        {"depreciation quotas",
         [] {
             const auto line = [](const std::string &name, double quota, const char *figure) {
                 return Printed{assets::QuotaLine(name, core::Money::FromDouble(quota)), {figure}};
             };
             // The total is printed by the same function as the assets' lines, so it is checked as
             // one more line of the same column.
             return std::vector<Printed>{line("Tornio", 200, "200,00"), line(kName30, 999999999.99, "999.999.999,99"),
                                         line("Fresa", 0.5, "0,50"), line("Totale", 1000, "1.000,00")};
         }},
        {"withholding certificate totals",
         [] {
             const auto m = [](double v) { return core::Money::FromDouble(v); };
             const auto row = [&](double taxable, double withheld, double notSubject, double paid,
                                  std::vector<std::string> figures) {
                 // The rate of 20 is printed on the rows but left out of the expected figures,
                 // because the totals line has none to compare with. The withheld amount is
                 // therefore 20,50 and not 20,00: the search after "100,00" would otherwise stop
                 // at the rate and report a moved column.
                 return Printed{withholding::CertificateRowLine({"15/03/2024", kName30, m(taxable), m(20), m(withheld),
                                                                 m(notSubject), m(paid)}),
                                std::move(figures)};
             };
             const auto totals = [&](double taxable, double withheld, double notSubject, double paid,
                                     std::vector<std::string> figures) {
                 return Printed{withholding::CertificateTotalsLine({{}, m(taxable), m(withheld), m(notSubject), m(paid)}),
                                std::move(figures)};
             };
             // Rows and totals are checked in one call, so the amounts of a totals line must end
             // under those of the rows above it, for small and for largest figures alike.
             return std::vector<Printed>{
                 row(100, 20.5, 1, 80, {"100,00", "20,50", "1,00", "80,00"}),
                 row(99999999.99, 99999999.99, 99999999.99, 99999999.99,
                     {"99.999.999,99", "99.999.999,99", "99.999.999,99", "99.999.999,99"}),
                 totals(100, 20.5, 1, 80, {"100,00", "20,50", "1,00", "80,00"}),
                 totals(99999999.99, 99999999.99, 99999999.99, 99999999.99,
                        {"99.999.999,99", "99.999.999,99", "99.999.999,99", "99.999.999,99"})};
         }},
        {"withholding summary blocks",
         [] {
             const auto m = [](double v) { return core::Money::FromDouble(v); };
             core::AccountRecord supplier;
             supplier.Description = kName30;
             std::vector<Printed> lines;
             for (const auto &t : {withholding::SummaryTotals{m(80), m(1), m(100), m(20)},
                                   withholding::SummaryTotals{m(999999999.99), m(999999999.99), m(999999999.99), m(999999999.99)}})
                 for (const std::string &text : withholding::SummaryBlock(supplier, t)) {
                     const std::vector<std::string> words = Words(text);
                     // A block also has lines without an amount, such as those with the supplier's
                     // data. A last word with a decimal comma marks a line with a figure; the
                     // others are left out, and blank lines are caught by the test for empty,
                     // since back() needs at least one word.
                     if (!words.empty() && words.back().find(',') != std::string::npos) lines.push_back({text, {words.back()}});
                 }
             return lines;
         }},
        {"party due list",
         [] {
             return Dues(parties::ListPartyDues(parties::PartyKind::Customer, "00091", parties::Dues::All).lines, false);
         }},
        {"balances overview",
         [] {
             std::int32_t handle = 0;
             EXPECT_EQ(core::ArchiveOpen(core::ArchivePath("cc"), handle), 0);
             // Three bank accounts with a large, a small and a negative opening balance. The two
             // positive ones add up to 999.999.999,99 and the three to 999.999.996,99, so their
             // sum still has nine integer digits. The names after the first are written as
             // std::string because the tuples in the list must have one type.
             for (const auto &[code, name, balance] : {std::tuple{"00002", kName30, 999999998.49},
                                                       std::tuple{"00003", std::string("Banca C"), 1.5},
                                                       std::tuple{"99999", std::string("Cassa contante"), -3.0}}) {
                 core::BankAccountRecord account;
                 account.Description = name;
                 account.OpeningBalance = balance;
                 EXPECT_EQ(core::ArchivePut(handle, code, account, isam::kPutAddOnly), 0);
             }
             // The archive is closed before the overview is asked for, so that the report opens
             // and reads it by itself.
             core::ArchiveClose(handle);
             std::vector<Printed> lines;
             for (const std::string &line : bank::BalancesOverview()) {
                 const std::vector<std::string> w = Words(line);
                 // Keeps the lines that end in an amount, accounts and totals alike, and compares
                 // where that last word ends.
                 if (!w.empty() && w.back().find(',') != std::string::npos) lines.push_back({line, {w.back()}});
             }
             return lines;
         }},
        {"party schedule card",
         [] {
             std::vector<std::string> printed;
             // This report finds the party by its name and not by its code, so kCustomer30 must be
             // the description that SetUp gave to account 00091.
             schedule::ListPartyCardDues(true, kCustomer30, "20240101", "20241231",
                                         [&](const std::string &line) { printed.push_back(line); }, [] {});
             return Dues(printed, false);
         }},
        {"communication model",
         [] {
             // The boxes of a column of the model, each value right-aligned in its box: the amounts of 18
             // and of 13 characters and the counts, with the largest amount the entry boxes take.
             std::vector<Printed> lines;
             // The same value is set in the three boxes side by side, separated by one blank. The
             // expected figures are filled in afterwards, once the lines exist.
             for (const char *value : {"12", "999999999", "1"})
                 lines.push_back({vatcomm::AmountText(value, 18) + " " + vatcomm::AmountText(value, 13) + " " +
                                      vatcomm::CountText(value),
                                  {}});
             const char *shown[][2] = {{"12", "12"}, {"999.999.999", "999999999"}, {"1", "1"}};
             // The first text serves both amount boxes and the second the count box: 999999999 is
             // expected with separators as an amount and without them as a count.
             for (std::size_t i = 0; i < lines.size(); ++i) lines[i].figures = {shown[i][0], shown[i][0], shown[i][1]};
             return lines;
         }},
    };
    for (const Report &report : reports) {
        const std::vector<Printed> lines = report.lines();
        // At least three lines are needed to have a large figure between small ones. A report that
        // printed nothing would otherwise pass, as ExpectColumnsInPlace has nothing to compare in
        // an empty list; the name tells which entry failed.
        EXPECT_GE(lines.size(), 3u) << report.name;
        ExpectColumnsInPlace(report.name, lines);
    }
}

// The VAT registers and the settlement of March, each with a line of the largest figures its columns take
// between lines of small ones.
class RegisterColumnsTest : public testsupport::RegisterFixture {
protected:
    void SetUp() override {
        RegisterFixture::SetUp();
        // Set after the base SetUp, so that this page length is the one in force when the
        // registers are built.
        core::State().PrintLinesPerPage = 65;
        AddAccount("C0090", kCustomer30, "C");
        AddAccount("F0090", kName30, "F");
    }

    // The lines of a settlement with figures: the rows by rate and their totals (taxable and VAT), the
    // exempt rows and their totals, and the summary (a label and its figure).
    struct SettlementColumns {
        std::vector<Printed> byRate, exempt, summary;
    };
    static SettlementColumns Settlement(const std::vector<std::string> &lines) {
        SettlementColumns columns;
        // A decimal comma tells an amount from a rate, a code or a word of a heading.
        const auto figure = [](const std::string &w) { return w.find(',') != std::string::npos; };
        for (const std::string &line : lines) {
            const std::vector<std::string> w = Words(line);
            // Headings, rules and blank lines do not end in an amount and are dropped here, which
            // also guarantees the branches below at least one word.
            if (w.empty() || !figure(w.back())) continue;
            // The order of these tests matters. A colon marks a summary line and is looked for
            // first, since a one-word label and its figure would otherwise pass for the two totals
            // by rate. "Esente" comes before the counting of words for the same reason. What is
            // left is told by its number of words: three for a rate row, two for the totals by
            // rate, one for the exempt total.
            if (line.find(':') != std::string::npos) columns.summary.push_back({line, {w.back()}});
            else if (line.rfind("Esente", 0) == 0) columns.exempt.push_back({line, {w.back()}});
            else if (w.size() == 3 && (w[0] == "22" || w[0] == "10")) columns.byRate.push_back({line, {w[1], w[2]}});
            else if (w.size() == 2) columns.byRate.push_back({line, {w[0], w[1]}});
            else if (w.size() == 1) columns.exempt.push_back({line, {w[0]}});
        }
        return columns;
    }

    // The lines of `lines` that hold `text`, each with the figures of `figures` in order.
    static std::vector<Printed> Holding(const std::vector<std::string> &lines, const std::string &text,
                                        const std::vector<std::vector<std::string>> &figures) {
        // The n-th line found gets the n-th list of figures, so the lists must follow the order in
        // which the report prints the lines. Lines found after the lists run out are ignored, and
        // too few lines give a shorter result, which the caller's check for exactly three reports.
        std::vector<Printed> printed;
        for (const std::string &line : lines)
            if (line.find(text) != std::string::npos && printed.size() < figures.size())
                printed.push_back({line, figures[printed.size()]});
        return printed;
    }
};

// Registers sales, purchases and receipts of March, builds the registers, both settlements and the
// chart of accounts from them, and then checks three things: figures against each other, captions
// against figures, and the columns of the settlements.
TEST_F(RegisterColumnsTest, EveryFigureStaysInItsColumnOnEveryLine) {
    Sale("00001", "05/03/2014", "22", 100, 22, 1, "C0090");
    // The largest taxable amount and VAT are chosen so that their total still fits: 7999999.99 and
    // 1999999.99 make 9999999.98, as long as the taxable amount itself.
    Sale("00002", "06/03/2014", "22", 7999999.99, 1999999.99, 999999.99, "C0090");
    Sale("00003", "07/03/2014", "10", 5, 0.5, 0.5, "C0090");
    AddAccount("R0001", "Ricavi diversi", "cc");
    AddAccount("R0002", kRevenue30, "cc");
    AddAccount("R0003", "Ricavi vendite", "cc");
    // The exempt sales fill the exempt columns of the settlements and the balances of the revenue
    // accounts. They go to customer C0001, so the sales lines sought by the name of C0090 remain
    // the three above.
    Sale("00004", "08/03/2014", "E1", 999999999.99, 0, 0, "C0001", "R0002");
    Sale("00005", "09/03/2014", "E1", 1, 0, 0, "C0001", "R0003");
    Bought("00001", "05/03/2014", "22", 100, 22);
    Bought("00002", "06/03/2014", "22", 7999999.99, 1999999.99);
    Bought("00003", "07/03/2014", "10", 5, 0.5);
    Receipt("05/03/2014", "22", 100, 22, 1, kName30);
    // The receipts get smaller figures, with one digit less than the sales: 799999.99 and
    // 199999.99 make a total of 999999.98.
    Receipt("06/03/2014", "22", 799999.99, 199999.99, 999999.99, kName30);
    Receipt("07/03/2014", "10", 5, 0.5, 0.5, kName30);
    const auto sales = All(vat::BuildSalesVatRegister(March(1)));
    const auto purchases = All(vat::BuildPurchaseVatRegister(March(1)));
    const auto receipts = All(vat::BuildReceiptsVatRegister(March(1)));
    vat::SettlementSettings march;
    march.month = 3;
    // A run without a result becomes an empty list, which then fails the counts of lines further
    // down instead of stopping the test at an empty optional.
    const std::vector<std::string> settlement = vat::RunVatSettlement(march).value_or(std::vector<std::string>{});
    const std::vector<std::string> annual = vat::RunAnnualVatSettlement({}).value_or(std::vector<std::string>{});
    std::vector<std::string> chart;
    // In alphabetical order the accounts come as "Ricavi diversi", "Ricavi vendite" and "Ricavi
    // vendite prodotti finiti", that is R0001, R0003 and R0002. The expected balances follow that
    // order: 0,00 for the account without sales, 1,00 and 999.999.999,99.
    masterdata::ChartOfAccountsLines(masterdata::ChartOrder::Alphabetical,
                                     [&](const std::string &line, masterdata::ChartLine) { chart.push_back(line); });
    const struct Report {
        const char *name;
        std::vector<Printed> lines;
    } reports[] = {
        {"sales register",
         Holding(sales, kCustomer30,
                 {{"100,00", "22", "22,00", "122,00", "Iva", "1,00"},
                  {"7999999,99", "22", "1999999,99", "9999999,98", "Iva", "999999,99"},
                  {"5,00", "10", "0,50", "5,50", "Iva", "0,50"}})},
        {"purchase register",
         Holding(purchases, "VERDI SRL",
                 {{"100,00", "22", "22,00", "122,00", "Iva"},
                  {"7999999,99", "22", "1999999,99", "9999999,98", "Iva"},
                  {"5,00", "10", "0,50", "5,50", "Iva"}})},
        {"chart of accounts",
         Holding(chart, "Ricavi", {{"0,00"}, {"1,00"}, {"999.999.999,99"}})},
        {"receipts register",
         Holding(receipts, kName30,
                 {{"100,00", "22", "22,00", "122,00", "Iva", "1,00"},
                  {"799999,99", "22", "199999,99", "999999,98", "Iva", "999999,99"},
                  {"5,00", "10", "0,50", "5,50", "Iva", "0,50"}})},
    };
    for (const Report &report : reports) {
        EXPECT_EQ(report.lines.size(), 3u) << report.name;
        ExpectColumnsInPlace(report.name, report.lines);
    }
    // The two heading lines of the amount outside VAT end where its column ends.
    for (const auto *lines : {&sales, &purchases}) {
        // Looks for the text anywhere in a line and takes the first line that has it. Unlike
        // endOfWord below it does not ask for blanks around the text.
        const auto end = [&](const std::string &word) {
            for (const std::string &line : *lines)
                if (const auto at = QString::fromStdString(line).indexOf(QString::fromStdString(word)); at >= 0)
                    return static_cast<int>(at + static_cast<int>(word.size()));
            return -1;
        };
        EXPECT_EQ(end("Importi"), end("fuori iva"));
    }
    // Every caption over a column of figures ends where its figures end.
    const auto endOfWord = [](const std::vector<std::string> &lines, const std::string &word) {
        for (const std::string &line : lines) {
            // The added blank lets a word at the very end of the line pass the same test as the
            // others, and keeps the index after the word within the string.
            const QString text = QString::fromStdString(line) + ' ';
            const QString sought = QString::fromStdString(word);
            for (qsizetype at = text.indexOf(sought); at >= 0; at = text.indexOf(sought, at + 1))
                if ((at == 0 || text[at - 1] == ' ') && text[at + sought.size()] == ' ')
                    return static_cast<int>(at + sought.size());
        }
        return -1;
    };
    const struct CaptionOver {
        const char *report;
        // A reference, so the table does not copy the registers; they are declared above in the
        // same test and outlive it.
        const std::vector<std::string> &lines;
        // The figure is the largest of its column, which occurs as a whole word in that column
        // alone: "999999,99" is not found inside "7999999,99" or "1999999,99", because a digit
        // stands before it there.
        const char *caption, *figure;
    } captions[] = {
        {"sales register", sales, "Imponibile", "7999999,99"},  {"sales register", sales, "Imposta", "1999999,99"},
        {"sales register", sales, "Totale", "9999999,98"},      {"sales register", sales, "iva", "999999,99"},
        {"purchase register", purchases, "Imponibile", "7999999,99"},
        {"purchase register", purchases, "Imposta", "1999999,99"},
        {"purchase register", purchases, "Totale", "9999999,98"},
        {"receipts register", receipts, "Imponibile", "799999,99"},
        {"receipts register", receipts, "Imposta", "199999,99"},
        {"receipts register", receipts, "Totale", "999999,98"}, {"receipts register", receipts, "Iva", "999999,99"},
    };
    for (const CaptionOver &c : captions)
        EXPECT_EQ(endOfWord(c.lines, c.caption), endOfWord(c.lines, c.figure)) << c.report << ": " << c.caption;
    // The purchase lines hold no amount outside VAT: its caption ends with the register's rule.
    const auto rule = std::find_if(purchases.begin(), purchases.end(), [](const std::string &line) {
        // An empty line holds nothing but dashes too, as far as find_first_not_of can tell, so it
        // has to be excluded first.
        return !line.empty() && line.find_first_not_of('-') == std::string::npos;
    });
    // This check must stop the test, because the next line reads through the iterator.
    ASSERT_NE(rule, purchases.end());
    EXPECT_EQ(endOfWord(purchases, "iva"), static_cast<int>(rule->size()));
    for (const auto &[name, lines] : {std::pair{"monthly settlement", settlement}, std::pair{"annual settlement", annual}}) {
        // The lines are sorted by shape and those of an unknown shape are dropped, so the minimum
        // counts below make sure that enough rows and totals were recognised before their columns
        // are compared.
        const SettlementColumns columns = Settlement(lines);
        EXPECT_GE(columns.byRate.size(), 9u) << name;
        EXPECT_GE(columns.exempt.size(), 2u) << name;
        EXPECT_GE(columns.summary.size(), 5u) << name;
        ExpectColumnsInPlace(std::string(name) + ", rates", columns.byRate);
        ExpectColumnsInPlace(std::string(name) + ", exempt", columns.exempt);
        ExpectColumnsInPlace(std::string(name) + ", summary", columns.summary);
    }
}

// The largest figures that the asset windows take, longer than the asset list's columns: each is printed
// whole and apart from its neighbours, on an asset's line and on the totals.
TEST(LongFigures, NeverTouchInTheAssetList) {
    // 17 characters, against 14 for the 999.999.999,99 used in the column tests.
    const std::string largest = "99.999.999.999,99";
    const struct {
        assets::AssetFigures figures;
        std::vector<std::string> shown;
    } cases[] = {
        {AssetFiguresOf(99999999999.99, 1500000000, 98499999999.99), {largest, "1.500.000.000,00", "98.499.999.999,99"}},
        {AssetFiguresOf(99999999999.99, 99999999999.99, 0), {largest, largest, "0,00"}},
        {AssetFiguresOf(1, 99999999999.99, -99999999998.99), {"1,00", largest, "-99.999.999.998,99"}},
    };
    for (const auto &c : cases) {
        // Each line is checked on its own, not against another: figures this long push what
        // follows them, so their ends may differ from line to line. What must hold is that the
        // three stand in order, whole and with blanks around them.
        ExpectColumnsInPlace("asset list", {{assets::AssetListLine(kName30, c.figures, true), c.shown}});
        ExpectColumnsInPlace("asset list totals", {{assets::AssetListTotals(c.figures), c.shown}});
    }
}

// Only a figure longer than its column pushes its line: it is printed whole after one blank.
TEST(LongFigures, ArePrintedWholeAfterOneBlank) {
    const std::string card = reports::CardPrintLine(
        {"20240315", "00012", "FT 123", "10/03/2024", kName30, core::Money::FromDouble(123456789.12)});
    // The expected text is built from the same line with a zero amount: its first 77 characters
    // are what precedes the long figure, so the test does not repeat the layout of the other
    // fields. After them come one blank and the 14 characters of the amount.
    EXPECT_EQ(card, reports::CardPrintLine({"20240315", "00012", "FT 123", "10/03/2024", kName30, core::Money()}).substr(0, 77) +
                        " 123.456.789,12");
    // The variable may share its name with the namespace: before :: the language looks up
    // namespaces, types and templates, so bank::AccountPrintLine still means the function.
    const std::string bank = bank::AccountPrintLine(Movement(kText40, 99999999999.99, 0, 99999999999.99));
    // The credit of zero is expected as 16 blanks and not as "0,00". The balance then follows
    // after one blank of its own, whole, although it has 17 characters like the debit.
    EXPECT_EQ(bank, "15/03/2024 " + kText40 + "  99.999.999.999,99" + std::string(16, ' ') + " 99.999.999.999,99");
}

}  // namespace
