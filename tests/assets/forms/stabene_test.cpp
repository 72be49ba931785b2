// The print of the asset cards driven as the user drives it: the single asset chosen with F5, all the
// assets with numbered sheets and a page each, the filters, the first sheet of 0, the unknown asset and
// the rules of the options and check boxes.
#include "assets/forms/stabene.h"
#include "forms_fixture.h"
#include "paper_fit.h"

#include "../../shell/lookup_driver.h"
#include "../../support/print_settings.h"
#include "shell/mainwindow.h"
#include "shell/numberbox.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

using assets::STABENE;
using Lines = std::vector<std::string>;
using Pages = std::vector<Lines>;

// Drives the STABENE window with clicks and keys and reads what it printed as pages of text lines
// from the shell's preview control. SetUp gives the company of the heading and the print settings;
// assets are stored before the window opens, then options are set and Ok starts the print. The
// preview control keeps its pages after a click, so tests that expect no print compare the page
// count before and after. Beeps and messages recorded by the base fixture show how a request was
// refused. The last test checks a pdf rather than text.
class StabeneTest : public testsupport::AssetFormsTest {
protected:
    void SetUp() override {
        AssetFormsTest::SetUp();
        UseCardCompany();
        testsupport::UseTestPrintSettings();
    }
    void TearDown() override {
        testsupport::EndTestPrintSettings();
        AssetFormsTest::TearDown();
    }
    // The base is named in full because this Open hides the template of the same name.
    STABENE *Open() { return AssetFormsTest::Open<STABENE>("STABENE"); }

    // An asset of 1000 at 20 % bought in 2024, its first row registered, with category and class.
    void PutCard(const std::string &key, const std::string &description, const std::string &category = "",
                 bool halfFirstYear = false, double amount = 1000) {
        // With halfFirstYear the first quota is half the rate: 10 % of 1000, so 100 instead of
        // 200.
        auto plan = assets::ComputeDepreciationPlan(amount, 20, halfFirstYear, 2024);
        plan.rows[0].registered = true;
        PutAsset(key, description, plan);
        auto r = *StoredAsset(key);
        assets::StorePlanRows(r, plan);
        r.Category = category;
        RewriteAsset(key, r);
    }
    static Pages Printed() { return shell::PrintPreviewControl().Text().pages; }
    static void Ok(STABENE *form) { QTest::mouseClick(form->command1, Qt::LeftButton); }
    static std::string Rule() {
        std::string rule;
        // The sign takes two bytes in UTF-8, so the rule is 96 characters but 192 bytes and has to
        // be built by appending strings.
        for (int i = 0; i < 96; ++i) rule += "\u00AF";
        return rule;
    }
};

TEST_F(StabeneTest, TheSingleAssetChosenWithF5) {
    PutCard("00001", "Tornio CNC", "MACCHINARI", true);
    PutCard("00002", "Furgone");
    STABENE *form = Open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Stampa schede beni ammortizzabili");
    EXPECT_EQ(form->Check5->text(), "Stampa: 2024/numero");

    form->text17->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(form->text17, "Torn");
    // The letters typed so far are handed to the search window, and Enter there brings the full
    // description back into the box.
    const auto seen = lookuptest::PressF5(form->text17, lookuptest::Answer::Enter);
    EXPECT_EQ(seen.window, "ricercab");
    EXPECT_EQ(seen.lookupText1, "Torn");
    EXPECT_EQ(form->text17->text(), "Tornio CNC");
    Ok(form);

    const Pages pages = Printed();
    ASSERT_EQ(pages.size(), 1u);
    const Lines &card = pages[0];
    // Stops the test before card[13] is read from a shorter page.
    ASSERT_GE(card.size(), 14u);
    EXPECT_EQ(card[0], Rule());
    // The title has 38 characters, so 29 blanks centre it in the 96 columns of the rule: 29 + 38 +
    // 29.
    EXPECT_EQ(card[1], std::string(29, ' ') + "SCHEDA BENE AMMORTIZZABILE: Tornio CNC");
    EXPECT_EQ(card[2], "Officine Rossi srl");
    EXPECT_EQ(card[5], "P.IVA 01234567890");
    EXPECT_EQ(card[7], "Categoria: MACCHINARI                      Classe: ");
    // Half of 20 % is 10,00, so the 2024 quota is 100,00; the mark at the end comes from the
    // registered first row.
    EXPECT_EQ(card[13],
              "2024       1.000,00  10,00   0,00  10,00         100,00   0,00           0,00         100,00 ammort.");
    // An asset still in use ends its card with an empty line, where a disposed one has its
    // disposal.
    EXPECT_EQ(card.back(), "");
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(StabeneTest, AllAssetsWithNumberedSheetsEachOnItsOwnPage) {
    // A year other than the purchase year 2024 shows that the sheet number takes its year from the
    // accounting year and not from the plan.
    core::State().AccountingYear = "2017";
    PutCard("00001", "Tornio CNC");
    PutCard("00002", "Furgone");
    PutCard("00003", "Pressa");
    STABENE *form = Open();
    ASSERT_TRUE(form);
    form->Option3->click();
    form->Check4->click();
    Retype(form->text10, "5");
    form->Check5->click();
    Ok(form);

    const Pages pages = Printed();
    ASSERT_EQ(pages.size(), 3u);
    // The cards come out by description and not by key: 00001, the Tornio, is last.
    const char *order[] = {"Furgone", "Pressa", "Tornio CNC"};
    for (int i = 0; i < 3; ++i) {
        const Lines &page = pages[static_cast<std::size_t>(i)];
        ASSERT_GE(page.size(), 3u) << i;
        EXPECT_EQ(page[0], Rule()) << i;
        EXPECT_NE(page[1].find(order[i]), std::string::npos) << i;
        // The company name has 18 characters and 70 blanks follow, so the year starts at offset
        // 88. The sheets are numbered 5, 6 and 7 from the first number typed.
        EXPECT_EQ(page[2], "Officine Rossi srl" + std::string(70, ' ') + "2017/" + std::to_string(5 + i)) << i;
        EXPECT_EQ(page[2].substr(88, 4), "2017") << i;
    }

    // Without the year: a blank and the number at column 93.
    form->Check5->click();
    Ok(form);
    const Pages plain = Printed();
    ASSERT_EQ(plain.size(), 3u);
    // The second print counts from 5 again, so the third card is 7 and not 10. Here 18 + 74 puts
    // the blank at offset 92 and the digit at 93.
    EXPECT_EQ(plain[2][2], "Officine Rossi srl" + std::string(74, ' ') + " 7");
}

TEST_F(StabeneTest, TheMainWindowShowsTheProgressOfTheCards) {
    PutCard("00001", "Tornio CNC");
    PutCard("00002", "Furgone");
    PutCard("00003", "Pressa");
    shell::MDIForm1 window;
    shell::SetWorkArea(nullptr);   // the form opens on its own, as in the other tests
    auto *progress = window.findChild<QProgressBar *>("ProgressBar1");
    ASSERT_NE(progress, nullptr);
    std::vector<int> steps;
    bool busy = true;
    // The signal is followed during the click on Ok, so the bar's state is seen while the cards
    // are being made. A further value announced before or after the three steps would show in
    // `steps`.
    QObject::connect(progress, &QProgressBar::valueChanged, [&](int value) {
        steps.push_back(value);
        const QCursor *cursor = QApplication::overrideCursor();
        // One step without the wait cursor, or with a maximum other than the three assets, turns
        // `busy` false for good.
        busy = busy && cursor && cursor->shape() == Qt::WaitCursor && progress->maximum() == 3;
    });
    STABENE *form = Open();
    ASSERT_TRUE(form);
    form->Option3->click();
    Ok(form);
    EXPECT_EQ(Printed().size(), 3u);
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(busy);
    // isVisibleTo asks about the bar's own state; isVisible would also be false just because the
    // main window is not on screen.
    EXPECT_FALSE(progress->isVisibleTo(progress->parentWidget()));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The form is closed while the main window still exists: `window` is a local and is destroyed
    // before TearDown runs.
    form->closeForm();
}

TEST_F(StabeneTest, NoAssetPreviewsAnEmptyDocument) {
    STABENE *form = Open();
    ASSERT_TRUE(form);
    form->Option3->click();
    form->Check1->click();
    QString shown;
    int pagesShown = -1;
    // The timer is set before the click because the preview is modal and Ok does not return until
    // it closes. The event loop of the modal window runs the lambda, which looks at the window and
    // closes it.
    QTimer::singleShot(0, form, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) return;
        // A message box in place of the preview would leave its own object name here and fail the
        // comparison with "ANTEP".
        shown = modal->findChild<shell::ANTEP *>() ? "ANTEP" : modal->objectName();
        pagesShown = shell::PrintPreviewControl().PageCount();
        modal->close();
    });
    Ok(form);
    EXPECT_EQ(shown, "ANTEP");
    // A document with no cards still counts one page.
    EXPECT_EQ(pagesShown, 1);
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(StabeneTest, AFirstSheetOfZeroIsRefused) {
    PutCard("00001", "Tornio CNC");
    STABENE *form = Open();
    ASSERT_TRUE(form);
    form->Option3->click();
    form->Check4->click();
    Retype(form->text10, "0");
    // The preview control may hold pages from earlier, so the proof of no print is an unchanged
    // count and not a count of zero.
    const std::size_t before = Printed().size();
    Ok(form);
    EXPECT_EQ(messages.messages(),
              (std::vector<testsupport::Message>{{"Il numero di pagina iniziale non può essere zero", 48, "Errore"}}));
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(Printed().size(), before);
    // The refusal must not leave a document begun and unfinished in the shared control.
    EXPECT_FALSE(shell::PrintPreviewControl().DocumentOpen());
}

TEST_F(StabeneTest, TheCategoryFilterMatchesTheWholeTextInAnyCase) {
    PutCard("00001", "Tornio CNC", "MACCHINARI");
    PutCard("00002", "Furgone", "AUTOMEZZI");
    STABENE *form = Open();
    ASSERT_TRUE(form);
    form->Option2->click();
    // The first filter differs from the stored category in case alone and matches. The second has
    // a trailing blank and the third is just the beginning of the category, and neither selects
    // the asset.
    for (const char *filter : {"macchinari", "MACCHINARI ", "MACCH"}) {
        form->text2->setText(QString::fromUtf8(filter));
        Ok(form);
        const Pages pages = Printed();
        const bool selected = std::string(filter) == "macchinari";
        ASSERT_EQ(pages.size(), 1u) << filter;
        EXPECT_EQ(pages[0].size() > 1 && pages[0][1].find("Tornio CNC") != std::string::npos, selected) << filter;
        if (!selected) {
            EXPECT_TRUE(pages[0].empty()) << filter;
        }
    }
}

TEST_F(StabeneTest, ADisposedAssetEndsWithItsDisposal) {
    PutCard("00001", "Tornio CNC");
    auto r = *StoredAsset("00001");
    r.Disposed = 1;
    r.DisposalDate = "10/05/2025";
    r.DisposalNote = "venduto";
    RewriteAsset("00001", r);
    STABENE *form = Open();
    ASSERT_TRUE(form);
    form->Option3->click();
    Ok(form);
    const Pages pages = Printed();
    ASSERT_EQ(pages.size(), 1u);
    // Date and note follow each other on the last line, in place of the empty line of an asset in
    // use.
    EXPECT_EQ(pages[0].back(), "Bene dismesso: 10/05/2025 venduto");
}

TEST_F(StabeneTest, AnUnknownAssetBeepsAndPrintsNothing) {
    PutCard("00001", "Tornio CNC");
    STABENE *form = Open();
    ASSERT_TRUE(form);
    Retype(form->text17, "Trapano");
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(Focused(), form->text17);

    const std::size_t before = Printed().size();
    // click() does not move the focus, so the rule for leaving the box does not run and this
    // second beep comes from the command's own check of the name.
    form->command1->click();   // without leaving the box
    EXPECT_EQ(beeps.count(), 2);
    EXPECT_EQ(Printed().size(), before);
    EXPECT_TRUE(messages.messages().empty());

    form->text17->clear();
    form->command1->click();   // an empty box: nothing at all
    EXPECT_EQ(beeps.count(), 2);

    // "Stampa" clicked straight from the refused name: the beep of leaving it only.
    form->text17->setText("Trapano");
    // A real mouse click moves the focus first. The box refuses to be left, beeps and takes the
    // focus back; a count of 4 would mean that the command had beeped as well.
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_EQ(beeps.count(), 3);
    EXPECT_EQ(Focused(), form->text17);
    EXPECT_EQ(Printed().size(), before);
}

TEST_F(StabeneTest, TheOptionsAndTheHeadingRuleTheNumbering) {
    STABENE *form = Open();
    ASSERT_TRUE(form);
    // At opening: a single asset, the heading complete, numbering offered but off.
    EXPECT_TRUE(form->Option1->isChecked());
    EXPECT_TRUE(form->text17->isEnabled());
    EXPECT_FALSE(form->text2->isEnabled());
    EXPECT_FALSE(form->Label3->isEnabled());
    EXPECT_TRUE(form->Check3->isChecked());
    EXPECT_TRUE(form->Check4->isEnabled());
    EXPECT_FALSE(form->Check4->isChecked());
    EXPECT_FALSE(form->Check5->isEnabled());
    EXPECT_FALSE(form->text10->isEnabled());
    EXPECT_EQ(form->text10->text(), "1");
    // Grey is the background of the sheet number box while it is disabled; it goes once numbering
    // is on.
    EXPECT_EQ(form->text10->palette().color(QPalette::Base), QColor(224, 224, 224));

    form->Option3->click();
    EXPECT_FALSE(form->text17->isEnabled());
    EXPECT_FALSE(form->text3->isEnabled());
    form->Check4->click();
    EXPECT_TRUE(form->text10->isEnabled());
    EXPECT_NE(form->text10->palette().color(QPalette::Base), QColor(224, 224, 224));
    form->Check5->click();
    EXPECT_TRUE(form->Check5->isChecked());

    // Unticking the complete heading unticks the numbering, which runs its own rule.
    form->Check3->click();
    // The effect runs down a chain: Check3 off clears Check4, and that in turn clears and disables
    // Check5 and disables the sheet number.
    EXPECT_FALSE(form->Check4->isChecked());
    EXPECT_FALSE(form->Check4->isEnabled());
    EXPECT_FALSE(form->Check5->isChecked());
    EXPECT_FALSE(form->Check5->isEnabled());
    EXPECT_FALSE(form->text10->isEnabled());
    form->Check3->click();
    EXPECT_TRUE(form->Check4->isEnabled());
    // Ticking the heading again offers the numbering but does not bring back its old tick.
    EXPECT_FALSE(form->Check4->isChecked());

    // The filters: their boxes on, the numbering off again.
    form->Check4->click();
    // Numbering is switched on first, so that the change of option has a tick to clear.
    form->Option2->click();
    EXPECT_TRUE(form->text2->isEnabled());
    EXPECT_TRUE(form->Label2->isEnabled());
    EXPECT_FALSE(form->text17->isEnabled());
    EXPECT_FALSE(form->Check4->isChecked());
    EXPECT_TRUE(form->Check4->isEnabled());
    EXPECT_FALSE(form->text10->isEnabled());
    EXPECT_FALSE(form->Check5->isEnabled());

    form->Command2->click();
    // Command2 has closed the window, so `form` must not be used after this point.
    EXPECT_EQ(shell::OpenForm("STABENE"), nullptr);
}

// The cards printed with the installed left margin of 15 mm, numbered: every page whole on the paper, the
// sheet number and the " ammort." mark at the ends of their lines included.
TEST_F(StabeneTest, TheCardsLieWholeOnThePaper) {
    core::State().PrintMarginLeft = "15mm";
    PutCard("00001", "Tornio CNC", "MACCHINARI", true);
    PutCard("00002", "Furgone");
    // This amount gives the widest figures of the card, which are the ones likely to run into each
    // other or off the paper.
    PutCard("00003", "Capannone", "IMMOBILI", false, 99999999999.99);   // the largest amount the box takes
    STABENE *form = Open();
    ASSERT_TRUE(form);
    form->Option3->click();
    form->Check4->click();
    Retype(form->text10, "5");
    form->Check5->click();
    Ok(form);
    const QString pdf = QString::fromStdString(dir.file("schede.pdf"));
    testsupport::ExpectWholeOnPaper(shell::PrintPreviewControl().Document(), pdf);
    // The check takes just the path, so it has to come after the call above, which is given the
    // same path for its pdf. Both figures have 17 characters and must still stand apart from their
    // neighbours.
    testsupport::ExpectFiguresApart(pdf, {"99.999.999.999,99", "19.999.999.999,99"});
}

}  // namespace
