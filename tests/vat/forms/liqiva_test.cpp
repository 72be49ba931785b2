// The settlement window: its state at opening, the rules that switch its options, and "OK" printing
// the settlement with the choices typed.
#include "vat/forms/liqiva.h"
#include "settlementwindow_fixture.h"

#include "paper_fit.h"

#include "isam/faults.h"
#include "platform/print.h"
#include "shell/antep.h"
#include "vat/settlement.h"
#include "shell/forms.h"
#include "shell/numberbox.h"
#include "shell/register.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cerrno>

namespace {

using vat::LIQIVA;

// Opens the settlement window with a fixed date, switches its options and clicks OK, then checks
// the boxes' states, the lines in the print preview, the messages and the stored balances. Month
// and quarter come from the date when the window is built, and the options then enable, clear or
// hide one another. OK leaves the window open, so a test can run it again with the same choices.
// The derived fixture LiqivaStoreFaults adds a write failure, armed just before OK and disarmed
// afterwards.
class LiqivaTest : public testsupport::SettlementWindowFixture {
protected:
    void SetUp() override {
        SettlementWindowFixture::SetUp();
        core::State().TodayDate = "15/06/2014";
    }

    LIQIVA *Open() { return OpenWindow<LIQIVA>("LIQIVA"); }
};

TEST_F(LiqivaTest, OpensOnTodaysMonthAndQuarterMonthly) {
    LIQIVA *form = Open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Liquidazione Iva");
    EXPECT_TRUE(form->Option1->isChecked());
    EXPECT_EQ(form->Option1->text(), "Mensile");
    EXPECT_TRUE(form->mese[5]->isChecked());
    EXPECT_EQ(form->mese[5]->text(), "Giugno");
    EXPECT_EQ(form->mese[5]->objectName(), "mese6");
    EXPECT_TRUE(form->trim[1]->isChecked());
    EXPECT_EQ(form->trim[1]->text(), "2°");
    // Interest belongs to the quarterly settlement, so its check box is off while monthly is
    // chosen, and the percentage box with it.
    EXPECT_FALSE(form->Check5->isEnabled());
    EXPECT_FALSE(form->text600->isEnabled());
    EXPECT_TRUE(Grey(form->text600));
    EXPECT_EQ(form->text600->value(), 0);
    EXPECT_TRUE(form->Check4->isChecked());
    EXPECT_FALSE(form->text3->isVisible());
    EXPECT_FALSE(form->Text8->isVisible());
    EXPECT_FALSE(form->text900->isEnabled());
}

TEST_F(LiqivaTest, TodaysMonthChoosesMonthAndQuarter) {
    struct Case {
        const char *today;
        int month, quarter;
    };
    // The dates stand at the ends of the year and at quarter edges: 31 March still gives quarter
    // 1, and 1 October already gives quarter 4.
    for (const Case c : {Case{"05/01/2014", 1, 1}, Case{"31/03/2014", 3, 1}, Case{"01/10/2014", 10, 4},
                         Case{"31/12/2014", 12, 4}}) {
        core::State().TodayDate = c.today;
        // Built directly and not through Open, so each date gets a new window; the choices are
        // made by the constructor, without showing it.
        LIQIVA form;
        EXPECT_TRUE(form.mese[c.month - 1]->isChecked()) << c.today;
        EXPECT_TRUE(form.trim[c.quarter - 1]->isChecked()) << c.today;
        // Settings counts months and quarters from 1, while mese and trim are indexed from 0.
        EXPECT_EQ(form.Settings().month, c.month);
        EXPECT_EQ(form.Settings().quarter, c.quarter);
    }
}

TEST_F(LiqivaTest, QuarterlyEnablesInterestAndMonthlyClearsIt) {
    LIQIVA *form = Open();
    ASSERT_TRUE(form);
    QTest::mouseClick(form->Option2, Qt::LeftButton);
    EXPECT_TRUE(form->Check5->isEnabled());
    // Quarterly alone frees only the check box; the percentage can be typed once Check5 is ticked
    // too.
    EXPECT_FALSE(form->text600->isEnabled());
    form->Check5->setChecked(true);
    EXPECT_TRUE(form->text600->isEnabled());
    EXPECT_FALSE(Grey(form->text600));
    form->text600->setFocus();
    form->text600->selectAll();
    QTest::keyClicks(form->text600, "1,5");
    EXPECT_EQ(form->text600->value(), 1.5);
    // Going back to monthly undoes the whole chain: Check5 is unticked and disabled, and the 1,5
    // typed returns to 0, so no interest is carried into a monthly run.
    QTest::mouseClick(form->Option1, Qt::LeftButton);
    EXPECT_FALSE(form->Check5->isChecked());
    EXPECT_FALSE(form->Check5->isEnabled());
    EXPECT_EQ(form->text600->value(), 0);
    EXPECT_TRUE(Grey(form->text600));
}

TEST_F(LiqivaTest, ProRataAndVentilationExcludeEachOther) {
    LIQIVA *form = Open();
    ASSERT_TRUE(form);
    form->Check2->setChecked(true);
    EXPECT_TRUE(form->text3->isVisible());
    form->text3->selectAll();
    QTest::keyClicks(form->text3, "1500");
    // text4 takes digits only here: the x is dropped and 10 stays.
    QTest::keyClicks(form->text4, "10x");
    EXPECT_EQ(form->text4->text(), "10");
    // Ticked while ventilation is on, so pro-rata has to untick, disable and hide it, not merely
    // block a later choice.
    form->Check7->setChecked(true);
    EXPECT_FALSE(form->Check2->isChecked());
    EXPECT_FALSE(form->Check2->isEnabled());
    EXPECT_FALSE(form->text3->isVisible());
    EXPECT_FALSE(form->Label3->isVisible());
    EXPECT_TRUE(form->text900->isEnabled());
    form->text900->selectAll();
    QTest::keyClicks(form->text900, "50");
    EXPECT_EQ(form->text900->value(), 50);
    form->Check7->setChecked(false);
    EXPECT_EQ(form->text900->value(), 0);
    EXPECT_TRUE(form->Check2->isEnabled());
    EXPECT_FALSE(form->Check2->isChecked());
    // Unticking pro-rata zeroed its percentage, but the ventilation boxes were only hidden:
    // ticking Check2 again shows the 1500 and the 10 typed before.
    form->Check2->setChecked(true);
    EXPECT_EQ(form->text3->value(), 1500);
    EXPECT_EQ(form->text4->text(), "10");
}

TEST_F(LiqivaTest, OkPrintsTheChosenSettlementAndTheWindowStays) {
    SeedLines();
    LIQIVA *form = Open();
    ASSERT_TRUE(form);
    // March replaces the June chosen from the date.
    form->mese[2]->setChecked(true);
    QTest::keyClicks(form->text1, "Versato il 16/04");
    QTest::mouseClick(form->command1, Qt::LeftButton);
    const auto pages = shell::PrintPreviewControl().Text().pages;
    ASSERT_FALSE(pages.empty());
    std::vector<std::string> lines;
    for (const auto &page : pages)
        for (const auto &line : page) lines.push_back(line);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Iva a debito:               770,80"), lines.end());
    // Guards the index below: with fewer than two lines the unsigned subtraction would wrap
    // around.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "Versato il 16/04");
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(shell::OpenForm("LIQIVA"), form);
}

// A definitive run whose balance the disk refuses to store: the archive's error, then the word that the
// balance was not stored, and no page printed (a definitive settlement never stands on paper beside a
// balance the books lack); the balances stay as they were. Run again once the disk answers: printed
// and stored.
class LiqivaStoreFaults : public LiqivaTest {
protected:
    // Runs once before the first test of this suite, so the fault hook is in place before any of
    // its tests arms a failure.
    static void SetUpTestSuite() { isam::faults::Install(); }
    void TearDown() override {
        // Disarmed before the base fixture cleans up, also when a failed assertion left the test
        // with the failure still armed.
        isam::faults::FailAt(0, 0);
        LiqivaTest::TearDown();
    }
};

TEST_F(LiqivaStoreFaults, ADefinitiveRunWhoseBalanceIsNotStoredSaysSoAndPrintsNothing) {
    SeedLines();
    // The record is read, changed in one element and written back, so the other balances keep
    // their seeded values. This happens before a failure is armed.
    core::VatBalanceRecord balances = Balances();
    balances.Element(3) = 99;   // March's debit is paid now: a definitive run stores 0 over it
    PutBalances(balances);
    struct Case {
        int error;
        const char *disk;
        int status;
    };
    // Each disk error has its own message and archive status: EIO gives 14 and ENOSPC gives 11.
    // Both must leave the 99 in place.
    for (const Case c : {Case{EIO, "ERRORE DISCO", 14}, Case{ENOSPC, "DISCO PIENO", 11}}) {
        SCOPED_TRACE(c.disk);
        messages.clear();
        LIQIVA *form = Open();
        ASSERT_TRUE(form);
        form->mese[2]->setChecked(true);
        form->Check1->setChecked(true);
        isam::faults::FailAt(1, c.error);   // the first write of the run: the balance's
        QTest::mouseClick(form->command1, Qt::LeftButton);
        // Proves that the armed failure was really met; otherwise an unchanged balance could
        // simply mean that no write was tried.
        EXPECT_TRUE(isam::faults::Failed());
        isam::faults::FailAt(0, 0);
        EXPECT_EQ(messages.texts(),
                  (std::vector<std::string>{c.disk,
                                            "Errore:  " + std::to_string(c.status) +
                                                "\rOperazione: registrazione dati\rArchivio: saldi iva\rPosizione:  1000",
                                            vat::kBalanceNotStored}));
        EXPECT_TRUE(shell::PrintPreviewControl().Text().pages.empty());
        EXPECT_EQ(Balances().Element(3), 99);
    }
    messages.clear();
    // The window is still open with March and Check1 set by the last pass, so one more click
    // repeats the same definitive run, now without the failure, and element 3 goes from 99 to 0.
    QTest::mouseClick(static_cast<LIQIVA *>(shell::OpenForm("LIQIVA"))->command1, Qt::LeftButton);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_FALSE(shell::PrintPreviewControl().Text().pages.empty());
    EXPECT_EQ(Balances().Element(3), 0);
}

TEST_F(LiqivaTest, OkWithVentilationAndNoAmountRefuses) {
    LIQIVA *form = Open();
    ASSERT_TRUE(form);
    // The amount box is left untouched, and OK must refuse before it settles anything with an
    // empty amount.
    form->Check2->setChecked(true);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Non è stato inserito l'importo"});
}

// The periodic settlement printed with the installed left margin of 15 mm, by either window, monthly and
// quarterly, with the codes' descriptions and notes of the longest length: every page whole on the paper.
TEST_F(LiqivaTest, TheSettlementLiesWholeOnThePaper) {
    core::State().PrintMarginLeft = "15mm";
    SeedLines();
    const QString note(80, 'N');
    struct Case {
        const char *window;
        bool quarterly;
    };
    // Both windows are handled through SettlementWindow, so one loop body sets the same boxes
    // whichever name is opened.
    for (const Case c : {Case{"LIQIVA", false}, Case{"LIQIVA", true}, Case{"LIQIVAXX", false}}) {
        SCOPED_TRACE(std::string(c.window) + (c.quarterly ? " quarterly" : " monthly"));
        auto *form = OpenWindow<vat::SettlementWindow>(c.window);
        ASSERT_TRUE(form);
        if (c.quarterly) {
            QTest::mouseClick(form->Option2, Qt::LeftButton);
            // Possible only after Option2 is clicked, since monthly keeps Check5 disabled; ticking
            // it in turn opens text600 for the 1,5.
            form->Check5->setChecked(true);
            form->text600->setFocus();
            form->text600->selectAll();
            QTest::keyClicks(form->text600, "1,5");
        } else {
            form->mese[2]->setChecked(true);
        }
        form->Check20->setChecked(true);
        // Pro-rata is ticked before its percentage is typed, because text900 is disabled until
        // then.
        form->Check7->setChecked(true);
        form->text900->setFocus();
        form->text900->selectAll();
        QTest::keyClicks(form->text900, "50");
        form->text1->setText(note);
        form->text2->setText(note);
        QTest::mouseClick(form->command1, Qt::LeftButton);
        EXPECT_TRUE(messages.messages().empty());
        testsupport::ExpectWholeOnPaper(shell::PrintPreviewControl().Document(),
                                        QString::fromStdString(dir.file(c.window + std::string(".pdf"))));
        // OK leaves the window open, so it is closed here for the next case to start from the
        // opening choices and not from this case's ticks and notes.
        shell::CloseAllForms();
        QApplication::processEvents();
    }
}

}  // namespace
