// The summary of a year's depreciation quotas: the groups named as first met, the registered quotas on
// request, the year range of "OK", and the print of the year the window shows.
#include "assets/forms/riepbene.h"
#include "forms_fixture.h"

#include "../../support/paper_fit.h"
#include "../../support/print_settings.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

using assets::RIEPBENE;
using Lines = std::vector<std::string>;

// Stores assets with known yearly quotas, opens the RIEPBENE window on them and compares its list
// and its print with lines built to the same column widths. The accounting year is fixed at 2024
// before a window opens, because the year box starts from it. Data goes from Put to the store,
// from there to the list through Command3, and to the preview control through Command2. The
// expected figures follow from the flat 20 %: an asset of 1000 gives 200 a year.
class RiepbeneTest : public testsupport::AssetFormsTest {
protected:
    void SetUp() override {
        AssetFormsTest::SetUp();
        core::State().AccountingYear = "2024";
        testsupport::UseTestPrintSettings();
    }
    void TearDown() override {
        testsupport::EndTestPrintSettings();
        AssetFormsTest::TearDown();
    }
    // An asset of `amount` at 20 % from 2024, its 2024 row registered.
    void Put(const std::string &key, const std::string &description, const std::string &category, double amount) {
        // At 20 % the plan has equal yearly quotas, so 1000 gives 200 in 2024 and 200 in 2025.
        // Just the first is marked registered, which lets a test tell the two kinds of quota apart
        // by year.
        auto plan = assets::ComputeDepreciationPlan(amount, 20, false, 2024);
        plan.rows[0].registered = true;
        PutAsset(key, description, plan, amount);
        // PutAsset takes no category, so the record just stored is read back, given one and
        // written again under the same key.
        auto r = *StoredAsset(key);
        r.Category = category;
        RewriteAsset(key, r);
    }
    static Lines Shown(RIEPBENE *form) {
        Lines lines;
        for (int i = 0; i < form->List1->count(); ++i) lines.push_back(form->List1->item(i)->text().toStdString());
        return lines;
    }
    static std::string Line(const std::string &name, const std::string &amount) {
        // The name fills 31 columns from the left and the amount 14 from the right, 45 in all.
        // Both subtractions are unsigned, so a name over 31 or an amount over 14 characters would
        // wrap round instead of giving no padding.
        return name + std::string(31 - name.size(), ' ') + std::string(14 - amount.size(), ' ') + amount;
    }
};

TEST_F(RiepbeneTest, CategoriesDifferingInCaseFormOneGroupNamedAsFirstMet) {
    Put("00001", "Fresa", "Macchinari", 1000);
    Put("00002", "Tornio", "MACCHINARI", 2000);
    Put("00003", "Furgone", "", 500);
    RIEPBENE *form = Open<RIEPBENE>("RIEPBENE");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->text1->text(), "2024");
    form->Option2->setChecked(true);
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    // Fresa gives 200 and Tornio 400, together 600 under the spelling of the first one met;
    // Furgone's 100 keeps a line of its own with a blank name. The total is 700.
    EXPECT_EQ(Shown(form), (Lines{Line("Macchinari", "600,00"), Line("", "100,00"),
                                  std::string(31, ' ') + std::string(14, '-'), Line("Totale", "700,00")}));

    form->Option1->setChecked(true);
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    EXPECT_EQ(Shown(form), Lines{Line("Totale:", "700,00")});
}

TEST_F(RiepbeneTest, OnlyRegisteredQuotasOnRequest) {
    Put("00001", "Fresa", "Macchinari", 1000);
    RIEPBENE *form = Open<RIEPBENE>("RIEPBENE");
    ASSERT_TRUE(form);
    form->text1->setText("2025");
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    // The 2025 quota is not registered, yet it counts while Check1 is off.
    EXPECT_EQ(Shown(form), Lines{Line("Totale:", "200,00")});
    form->Check1->setChecked(true);
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    // With nothing registered in 2025 the total line still appears, at 0,00.
    EXPECT_EQ(Shown(form), Lines{Line("Totale:", "0,00")});
}

TEST_F(RiepbeneTest, TheYearRangeOfOk) {
    Put("00001", "Fresa", "Macchinari", 1000);
    RIEPBENE *form = Open<RIEPBENE>("RIEPBENE");
    ASSERT_TRUE(form);
    struct Case {
        const char *year;
        bool computed;
    };
    // The pairs stand just outside and just inside the limits 1940 and 2100. The refused years run
    // first, while the list is still empty, because one line in it is read below as a computed
    // year.
    for (const Case c : {Case{"1939", false}, Case{"2101", false}, Case{"1940", true}, Case{"2100", true}}) {
        const int before = beeps.count();
        form->text1->setText(QString::fromLatin1(c.year));
        // The focus is taken off the year box first, so finding it there afterwards shows that the
        // refusal brought it back.
        form->Command3->setFocus();
        QTest::mouseClick(form->Command3, Qt::LeftButton);
        EXPECT_EQ(form->List1->count() == 1, c.computed) << c.year;
        EXPECT_EQ(beeps.count() - before, c.computed ? 0 : 1) << c.year;
        if (!c.computed) {
            EXPECT_EQ(Focused(), form->text1) << c.year;
        }
    }
}

TEST_F(RiepbeneTest, PrintsTheFiguresOfTheYearShown) {
    Put("00001", "Fresa", "Macchinari", 1000);
    Put("00002", "Tornio", "MACCHINARI", 2000);
    RIEPBENE *form = Open<RIEPBENE>("RIEPBENE");
    ASSERT_TRUE(form);
    form->Check1->setChecked(true);
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    auto pages = shell::PrintPreviewControl().Text().pages;
    ASSERT_EQ(pages.size(), 1u);
    // Registered quotas of 2024: 200 and 400 make 600.
    EXPECT_EQ(pages[0], (Lines{"Ammortamento anno: 2024", "", Line("Totale:", "600,00")}));

    // The year and the check box change without a click on Command3. The print must work out 2025
    // afresh and refresh the list too; with the registered filter still on, the total would be
    // 0,00.
    form->text1->setText("2025");
    form->Check1->setChecked(false);
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    pages = shell::PrintPreviewControl().Text().pages;
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], (Lines{"Ammortamento anno: 2025", "", Line("Totale:", "600,00")}));
    EXPECT_EQ(Shown(form), Lines{Line("Totale:", "600,00")});
}

// The summary printed with the installed left margin of 15 mm, as a total and by category: every page
// whole on the paper.
TEST_F(RiepbeneTest, TheSummaryLiesWholeOnThePaper) {
    core::State().PrintMarginLeft = "15mm";
    // Thirty letters come close to the 31 columns of the name, which makes the printed line about
    // as wide as it gets.
    Put("00001", std::string(30, 'F'), std::string(30, 'M'), 1234567.89);
    Put("00002", "Tornio", "", 2000);
    RIEPBENE *form = Open<RIEPBENE>("RIEPBENE");
    ASSERT_TRUE(form);
    for (QRadioButton *grouping : {form->Option1, form->Option2}) {
        SCOPED_TRACE(grouping->objectName().toStdString());
        grouping->setChecked(true);
        QTest::mouseClick(form->Command3, Qt::LeftButton);
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        // The pdf is named after the option button, so the second grouping does not overwrite the
        // first.
        const std::string pdf = dir.file(grouping->objectName().toStdString() + ".pdf");
        testsupport::ExpectWholeOnPaper(shell::PrintPreviewControl().Document(), QString::fromStdString(pdf));
    }
}

}  // namespace
