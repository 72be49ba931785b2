// The summary window: its list built on load, the pages printed, and the window closing after the print.
#include "withholding/forms/stara.h"
#include "forms_fixture.h"

#include "paper_fit.h"

#include "core/state.h"
#include "platform/print.h"
#include "shell/antep.h"
#include "shell/forms.h"
#include "shell/register.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using withholding::STARA;

// Five withholdings spread over four accounts are summarised by the window, and the pages are read
// back from the shared print control, by line count and by fixed line positions. Rossi alone has
// two withholdings, so his block shows whether amounts are added up per account.
class StaraTest : public testsupport::WithholdingFormsTest {
protected:
    void SetUp() override {
        WithholdingFormsTest::SetUp();
        // Set after the base SetUp so that this date stands; it is the one printed in the page
        // heading.
        core::State().TodayDate = "31/12/2024";
        AddAccount("00301", "Gialli Luca", "f");
        PutWithholding("00000001", "20240315", kRossiCode, 333.33, 20, 66.67, 0, 266.66, "");
        PutWithholding("00000002", "20240316", kRossiCode, 1000, 20, 200, 0, 800, "");
        PutWithholding("00000003", "20240101", kNeriCode, 100, 20, 20, 0, 80, "");
        PutWithholding("00000004", "20240101", kBianchiCode, 10, 20, 2, 0, 8, "");
        PutWithholding("00000005", "20240101", "00301", 10, 20, 2, 0, 8, "");
    }

    STARA *Open() { return WithholdingFormsTest::Open<STARA>("STARA"); }
};

TEST_F(StaraTest, FourSuppliersPrintOnThreePagesAndTheWindowCloses) {
    STARA *form = Open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Riepilogo ritenute d'acconto");
    // One entry for each account, not for each of the five withholdings; in name order Rossi comes
    // last, after Bianchi, Gialli and Neri.
    ASSERT_EQ(form->Combo1->count(), 4);
    EXPECT_TRUE(form->Combo1->itemText(3).endsWith(kRossiCode));
    QTest::mouseClick(form->command1, Qt::LeftButton);
    const auto pages = shell::PrintPreviewControl().Text().pages;
    ASSERT_EQ(pages.size(), 3u);
    // Six heading lines, three supplier blocks of 13 lines and two gaps of 4 between them make 53
    // lines; the fourth supplier goes to the next page.
    EXPECT_EQ(pages[0].size(), 6u + 3 * 13 + 2 * 4);
    EXPECT_EQ(pages[0][1], "Data: 31/12/2024            RIEPILOGO RITENUTE D'ACCONTO");
    EXPECT_EQ(pages[1].size(), 6u + 13);
    EXPECT_EQ(pages[1][7], "Cognome Nome:         Rossi Mario");
    // The block starts at index 6, after the heading, so index 17 is its twelfth line. The sum is
    // 66,67 + 200,00.
    EXPECT_EQ(pages[1][17], "Ritenute operate:              266,67");
    EXPECT_EQ(pages[2].size(), 10u);
    // The grand total stands on the last line of a page of its own: 266,67 + 20,00 + 2,00 + 2,00 =
    // 290,67.
    EXPECT_EQ(pages[2][9], "Totale Ritenute operate:              290,67");
    // Events still queued by the print are run before the window is looked up.
    QApplication::processEvents();
    EXPECT_EQ(shell::OpenForm("STARA"), nullptr);
}

TEST_F(StaraTest, WithThePreviewTheWindowClosesAfterIt) {
    STARA *form = Open();
    ASSERT_TRUE(form);
    form->Check1->setChecked(true);
    int previewPages = 0;
    // The click below blocks while the preview is open, so this shot is queued beforehand and runs
    // in the preview's event loop. The window must still be open at that point and closes only
    // after the preview.
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (auto *preview = modal->findChild<shell::ANTEP *>()) previewPages = preview->VSPrinter()->Text().pageCount();
        EXPECT_NE(shell::OpenForm("STARA"), nullptr);
        modal->close();
    });
    QTest::mouseClick(form->command1, Qt::LeftButton);
    // The count starts at 0, so a preview that was never found fails here.
    EXPECT_EQ(previewPages, 3);
    QApplication::processEvents();
    EXPECT_EQ(shell::OpenForm("STARA"), nullptr);
}

// The summary printed with the installed left margin of 15 mm, a supplier of the longest name and the
// largest amounts among them: every page whole on the paper.
TEST_F(StaraTest, TheSummaryLiesWholeOnThePaper) {
    core::State().PrintMarginLeft = "15mm";
    AddAccount("00302", std::string(40, 'G'), "f");
    // Three figures of 13 characters each leave the columns the least room between them.
    PutWithholding("00000006", "20240601", "00302", 99999999.99, 20, 19999999.99, 0, 79999999.99, "");
    STARA *form = Open();
    ASSERT_TRUE(form);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    const QString pdf = QString::fromStdString(dir.file("riepilogo.pdf"));
    testsupport::ExpectWholeOnPaper(shell::PrintPreviewControl().Document(), pdf);
    // This check is given only the path, so it has to follow the call above, which receives the
    // document along with it.
    testsupport::ExpectFiguresApart(pdf, {"99.999.999,99", "19.999.999,99", "79.999.999,99"});
}

}  // namespace
