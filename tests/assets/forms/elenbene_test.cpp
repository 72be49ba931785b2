// The print of the list of fixed assets read back from its pages: the figures of a plan, the filters,
// the disposed assets, the notes and an empty list.
#include "assets/forms/elenbene.h"
#include "forms_fixture.h"

#include "../../support/paper_fit.h"
#include "../../support/print_settings.h"
#include "core/records.h"
#include "core/text.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

using assets::ELENBENE;
using Lines = std::vector<std::string>;

class ElenbeneTest : public testsupport::AssetFormsTest {
protected:
    void SetUp() override {
        AssetFormsTest::SetUp();
        core::State().CompanyRec.Name = "Azienda di prova";
        testsupport::UseTestPrintSettings();
    }
    void TearDown() override {
        testsupport::EndTestPrintSettings();
        AssetFormsTest::TearDown();
    }
    // A plan of 10.000,00 at 20 % whose first row is registered, with category, class, disposal and note.
    void PutListed(const std::string &key, const std::string &description, const std::string &category,
                   short disposed, const std::string &note) {
        auto plan = assets::ComputeDepreciationPlan(10000, 20, false, 2024);
        plan.rows[0].registered = true;
        PutAsset(key, description, plan, 10000, disposed);
        auto r = *StoredAsset(key);
        r.Category = category;
        r.Notes = note;
        RewriteAsset(key, r);
    }
    Lines Print(const QString &category, bool disposed, bool notes) {
        ELENBENE *form = Open<ELENBENE>("ELENBENE");
        if (!form) return {};
        form->text2->setText(category);
        form->Check2->setChecked(disposed);
        form->Check4->setChecked(notes);
        QTest::mouseClick(form->command1, Qt::LeftButton);
        form->closeForm();
        const auto pages = Pages();
        return pages.empty() ? Lines{} : pages[0];
    }
    static std::vector<Lines> Pages() { return shell::PrintPreviewControl().Text().pages; }
    static std::string Rule() {
        std::string rule;
        for (int i = 0; i < 88; ++i) rule += "\u00AF";
        return rule;
    }
    static Lines Head() {
        return {Rule(), std::string(33, ' ') + "ELENCO BENI AMMORTIZZABILI ", "Azienda di prova", Rule(),
                "Descrizione                     Da ammortizz.   Già ammortizz.  Residuo da amm."};
    }
    static std::string Underline() { return std::string(31, ' ') + std::string(48, '-'); }
};

TEST_F(ElenbeneTest, ListsThePlanTotalsAndOnRequestTheDisposedAssetsAndTheNotes) {
    PutListed("00001", "Tornio CNC", "MACCHINARI", 0, "reparto A");
    PutListed("00002", "Furgone", "AUTOMEZZI", 1, "   ");
    const std::string tornio = "Tornio CNC                          10.000,00         2.000,00         8.000,00";
    const std::string furgone = "Furgone                             10.000,00         2.000,00         8.000,00";

    Lines expected = Head();
    expected.insert(expected.end(), {tornio, Underline(), std::string(31, ' ') + "     10.000,00         2.000,00         8.000,00"});
    EXPECT_EQ(Print("", false, false), expected);

    expected = Head();
    expected.insert(expected.end(), {furgone + " dismesso", tornio, "  reparto A", Underline(),
                                     std::string(31, ' ') + "     20.000,00         4.000,00        16.000,00"});
    EXPECT_EQ(Print("", true, true), expected);
}

TEST_F(ElenbeneTest, TheCategoryFilterMatchesTheWholeTextInAnyCase) {
    PutListed("00001", "Tornio CNC", "MACCHINARI", 0, "");
    for (const char *filter : {"macchinari", "MACCHINARI ", "MACCH"}) {
        const Lines lines = Print(QString::fromUtf8(filter), false, false);
        ASSERT_GE(lines.size(), 6u) << filter;
        EXPECT_EQ(lines[5].rfind("Tornio CNC", 0) == 0, std::string(filter) == "macchinari") << filter;
    }
}

TEST_F(ElenbeneTest, APageBreaksAfterAnAssetAndItsNote) {
    core::State().PrintLinesPerPage = 6;
    PutListed("00001", "Furgone", "", 0, "targa AB123CD");
    PutListed("00002", "Tornio CNC", "", 0, "");
    Print("", false, true);
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 2u);
    Lines first = Head();
    first.insert(first.end(), {"Furgone                             10.000,00         2.000,00         8.000,00",
                               "  targa AB123CD", Rule()});
    EXPECT_EQ(pages[0], first);
    ASSERT_GE(pages[1].size(), 6u);
    EXPECT_EQ(Lines(pages[1].begin(), pages[1].begin() + 5), Head());
    EXPECT_EQ(pages[1][5].rfind("Tornio CNC", 0), 0u);
}

TEST_F(ElenbeneTest, NoMatchingAssetGivesTheHeadTheUnderlineAndZeroTotals) {
    Lines expected = Head();
    expected.insert(expected.end(), {Underline(), std::string(31, ' ') + "          0,00             0,00             0,00"});
    EXPECT_EQ(Print("", false, false), expected);
}

// The list printed with the installed left margin of 25 mm, plain and with the disposed assets and the
// notes: every page whole on the paper, the rule of 88 characters and the " dismesso" mark at the ends of
// their lines included.
TEST_F(ElenbeneTest, TheListLiesWholeOnThePaper) {
    core::State().PrintMarginLeft = "25mm";
    PutListed("00001", std::string(30, 'T'), "MACCHINARI", 0, std::string(80, 'n'));
    PutListed("00002", std::string(30, 'F'), "AUTOMEZZI", 1, "targa AB123CD");
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "disposed and notes" : "plain");
        Print("", all, all);
        testsupport::ExpectWholeOnPaper(shell::PrintPreviewControl().Document(),
                                        QString::fromStdString(dir.file(all ? "all.pdf" : "plain.pdf")));
    }
}

// Plans at the largest amount the asset window takes add up to the cent; quotas that pass the range
// together (hand made, 9e14 each) are the mark on their asset's line and in every total they enter, never
// a wrapped or clamped figure.
TEST_F(ElenbeneTest, TheLargestPlansSumToTheCentAndASumPastTheRangeIsTheMark) {
    // The asset's plan made `quotas`, the first `registered` of them registered.
    const auto plan = [this](const std::string &key, const std::vector<double> &quotas, int registered) {
        auto r = *StoredAsset(key);
        r.LastRow = static_cast<std::int16_t>(quotas.size() - 1);
        for (std::size_t i = 0; i < quotas.size(); ++i) {
            r.RowTotalQuota[i] = quotas[i];
            r.RowRegistered[i] = static_cast<std::int16_t>(static_cast<int>(i) < registered ? 1 : 0);
        }
        RewriteAsset(key, r);
    };
    const auto line = [](const std::string &description, const std::string &total, const std::string &registered,
                         const std::string &residual) {
        return core::LeftField(description, 30) + " " + core::RightField(total, 14) + " " +
               core::RightField(registered, 16) + " " + core::RightField(residual, 16);
    };
    const std::vector<double> largest(5, 19999999999.99);   // 99.999.999.999,95 over five years
    for (const char *key : {"00001", "00002", "00003"}) {
        PutListed(key, std::string("Capannone ") + static_cast<char>('A' + (key[4] - '1')), "", 0, "");
        plan(key, largest, 2);
    }
    const std::string each = line("", "99.999.999.999,95", "39.999.999.999,98", "59.999.999.999,97");
    Lines expected = Head();
    expected.insert(expected.end(), {"Capannone A" + each.substr(11), "Capannone B" + each.substr(11),
                                     "Capannone C" + each.substr(11), Underline(),
                                     line("", "299.999.999.999,85", "119.999.999.999,94", "179.999.999.999,91")});
    EXPECT_EQ(Print("", false, false), expected);

    plan("00002", {9e14, 9e14}, 2);
    const std::string mark(14, '*');
    expected = Head();
    expected.insert(expected.end(), {"Capannone A" + each.substr(11), line("Capannone B", mark, mark, mark),
                                     "Capannone C" + each.substr(11), Underline(), line("", mark, mark, mark)});
    EXPECT_EQ(Print("", false, false), expected);
    EXPECT_TRUE(messages.messages().empty());
}

}  // namespace
