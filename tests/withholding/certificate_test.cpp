// The yearly certificate: the rows collected from ra for one account and year, and the lines printed.
#include "withholding/certificate.h"
#include "withholding_fixture.h"

#include "core/archives.h"
#include "core/state.h"

namespace {

using withholding::Certificate;
using withholding::CertificateLines;
using withholding::CollectCertificate;

// Puts withholdings into the archive, collects them into a certificate for one account code and
// compares rows, totals and printed lines with literal values. Collect opens the archive, reads it
// and closes it again, so a test puts its rows in first and reads the returned certificate after
// the close. The line functions take the collected data; the person's details come from the record
// built by Supplier, and the company heading from a pointer that may be null.
class CertificateTest : public testsupport::WithholdingFixture {
protected:
    Certificate Collect(const std::string &code) {
        core::OpenWithholdingArchive();
        Certificate c = CollectCertificate(code);
        core::CloseWithholdingArchive();
        return c;
    }
    static core::AccountRecord Supplier() {
        core::AccountRecord a;
        a.Description = "Rossi Mario";
        a.BirthPlace = "Roma";
        // An empty date mask stands for a missing birth date: the expected line ends after "Roma "
        // and shows no underscores or slashes.
        a.BirthDate = "__/__/____";
        a.TaxCode = "RSSMRA70A01H501U";
        a.City = "Roma";
        a.Province = "RM";
        a.Address = "Via Appia 1";
        return a;
    }
};

TEST_F(CertificateTest, RowAndTotalsLinesStandInTheirColumns) {
    PutWithholding("00000001", "20240315", kRossiCode, 1000, 20, 200, 50, 850, "Consulenza");
    const Certificate c = Collect(kRossiCode);
    // An assertion that stops the test, because rows[0] is read next and would be out of range in
    // an empty certificate.
    ASSERT_EQ(c.rows.size(), 1u);
    EXPECT_EQ(withholding::CertificateRowLine(c.rows[0]),
              "15/03/2024 Consulenza                          1.000,00  20,00        200,00         50,00        850,00");
    // The rate column stays blank in the totals, since rates do not add up; the amounts after it
    // still end in the same columns as in the row above.
    EXPECT_EQ(withholding::CertificateTotalsLine(c),
              "Totali                                         1.000,00               200,00         50,00        850,00");
}

TEST_F(CertificateTest, CollectsEveryWithholdingOfTheYearAndAccountInDateOrder) {
    // April has the lower key and January the higher, so a list in key order would fail the checks
    // on the reasons below.
    PutWithholding("00000001", "20240410", kRossiCode, 100, 20, 20, 0, 80, "Aprile");
    PutWithholding("00000002", "20240115", kRossiCode, 333.33, 20, 66.67, 0, 266.66, "Gennaio");
    PutWithholding("00000003", "20240115", kBianchiCode, 50, 20, 10, 0, 40, "Altro fornitore");
    // The last day of the year before, for the same account: a row just outside the year must not
    // be collected.
    PutWithholding("00000004", "20231231", kRossiCode, 50, 20, 10, 0, 40, "Altro anno");
    // More than the two hundred rows of a page of memory: every one is certified.
    for (int i = 0; i < 205; ++i) PutWithholding("1" + std::to_string(1000000 + i), "20240601", kNeriCode, 1, 20, 0.2, 0, 0.8, "");
    const Certificate c = Collect(kRossiCode);
    ASSERT_EQ(c.rows.size(), 2u);
    EXPECT_EQ(c.rows[0].reason, "Gennaio");
    EXPECT_EQ(c.rows[1].reason, "Aprile");
    // 66,67 + 20,00 = 86,67, compared in whole cents. The 10,00 of the other supplier and of the
    // other year would show up here if either were let in.
    EXPECT_EQ(c.withholding, core::Money::FromCents(8667));
    EXPECT_EQ(c.paid, core::Money::FromCents(34666));
    const Certificate agent = Collect(kNeriCode);
    EXPECT_EQ(agent.rows.size(), 205u);
    // 205 rows of 0,20 make 41,00, so a total that stopped at two hundred rows would give 40,00
    // instead.
    EXPECT_EQ(agent.withholding, core::Money::FromCents(4100));
    // A code without withholdings gives a certificate with no rows.
    EXPECT_TRUE(Collect("99999").rows.empty());
}

TEST_F(CertificateTest, TheLinesWithAndWithoutTheCompanyHeading) {
    PutWithholding("00000001", "20240315", kRossiCode, 1000, 20, 200, 50, 850, "Consulenza");
    const Certificate c = Collect(kRossiCode);
    core::CompanyRecord company;
    company.Name = "Alfa Srl";
    company.Address = "Via Roma 1";
    company.City = "Milano";
    company.VatNumber = "01234567890";
    // Empty notes keep their place: the three between the first and the last come out as blank
    // lines, so "Nota cinque" stays on the fifth note line.
    const std::array<std::string, 5> notes{"Nota uno", "", "", "", "Nota cinque"};
    const auto with = CertificateLines(c, Supplier(), &company, notes);
    const auto without = CertificateLines(c, Supplier(), nullptr, notes);
    // Leaving out the company must not shorten the page. The equal sizes also make the indexes
    // used on the second list below valid.
    ASSERT_EQ(with.size(), without.size());
    const std::vector<withholding::ReportLine> expected{
        {"", false}, {"", false}, {"Alfa Srl", false}, {"Via Roma 1", false}, {"Milano", false},
        {"01234567890", false}, {"", false}, {"", false}, {"", false}, {"", false}, {"", false},
        {"                    CERTIFICAZIONE DEI COMPENSI ASSOGGETTATI A RITENUTA D'ACCONTO", true},
        {"", false}, {"", false}, {"", false},
        {"Cognome e nome:          Rossi Mario", false},
        {"Luogo e data di nascita: Roma ", false},
        {"Codice fiscale:          RSSMRA70A01H501U", false},
        {"Comune di residenza:     Roma  RM", false},
        {"Indirizzo:               Via Appia 1", false},
        {"", false}, {"", false}, {"", false},
        {"                                              Soggetto             Ritenuta   Non soggetto     Importo", true},
        {"Data       Causale                           a ritenuta  Aliq.    effettuata   a ritenuta    corrisposto", true},
        {"15/03/2024 Consulenza                          1.000,00  20,00        200,00         50,00        850,00", false},
        {std::string(104, '-'), false},
        {"Totali                                         1.000,00               200,00         50,00        850,00", false},
        {"", false}, {"", false}, {"", false}, {"", false},
        {"Nota uno", false}, {"", false}, {"", false}, {"", false}, {"Nota cinque", false},
    };
    EXPECT_EQ(with, expected);
    for (int i = 2; i < 6; ++i) EXPECT_EQ(without[i].text, "") << i;
    EXPECT_EQ(without[11], expected[11]);
}

TEST_F(CertificateTest, AmountsTooWideArePrintedWholeAfterABlank) {
    withholding::CertificationRow row{"01/01/2024", "", core::Money::FromCents(12345678900), core::Money::FromCents(10000),
                                      core::Money::FromCents(123456700), {}, {}};
    const std::string line = withholding::CertificateRowLine(row);
    // An ordinary line has 104 characters. The taxable amount has 13 places and the rate 5 after
    // two blanks; 123.456.789,00 takes 14 and 100,00 takes 6. With the blank put before each they
    // take 15 and 7, two more than their places, so 104 + 2 + 2 = 108.
    EXPECT_EQ(line.size(), 108u);   // the line grows
    EXPECT_EQ(line.substr(42, 15), " 123.456.789,00");
    EXPECT_EQ(line.substr(59, 7), " 100,00");
    // This amount fits its 14 places and keeps its normal padding; it starts at 66 instead of 62
    // because of the four characters added before it.
    EXPECT_EQ(line.substr(66, 14), "  1.234.567,00");
}

TEST_F(CertificateTest, TheAccountsCertifiedAreSuppliersAndAgentsInNameOrder) {
    const auto entries = withholding::CertifiedAccounts();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(withholding::CodeOfCertifiedAccount(entries[0]), kBianchiCode);
    EXPECT_EQ(withholding::CodeOfCertifiedAccount(entries[1]), kNeriCode);
    EXPECT_EQ(withholding::CodeOfCertifiedAccount(entries[2]), kRossiCode);
    // The entry carries the name, thirty blanks and then the code, and CodeOfCertifiedAccount has
    // to give back the code alone.
    EXPECT_EQ(entries[2], std::string(kRossi) + std::string(30, ' ') + kRossiCode);
}

}  // namespace
