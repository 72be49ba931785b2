// The register windows. The sales window: its state at opening from the printed-up-to marker, the rules of its
// check boxes, the refusal of page numbers from zero, and "OK" printing the register and storing the
// marker on a definitive print.
#include "vat/forms/registerwindow.h"
#include "register_fixture.h"
#include "settlementwindow_fixture.h"

#include "core/archives.h"
#include "core/text.h"
#include "paper_fit.h"
#include "shell/numberbox.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {

using testsupport::Message;
using vat::RegisterWindow;

// Covers the sales, purchase and receipts windows, which are one class opened under the names
// STRIV, STRIA and STRIC. Tests seed the archives, open a window, choose month and options, press
// command1 and compare the preview lines and messages. The stored marker links one opening to the
// next for sales and purchases: it supplies the proposed number and the month label, and a
// definitive print moves it on, so it is read back from storage rather than from the form. The
// last tests also write the document to PDF and measure it there.
class RegisterWindowTest : public testsupport::VatWindowFixture<testsupport::RegisterFixture> {
protected:
    void SetUp() override {
        VatWindowFixture::SetUp();
        // Decides the month selected at opening, June, and the year shown in the caption of
        // Check5.
        core::State().TodayDate = "15/06/2014";
        core::State().PrintLinesPerPage = 65;
    }

    RegisterWindow *Open() { return OpenWindow<RegisterWindow>("STRIV"); }

    // The keys go through the box's own filter, so characters it does not accept are dropped
    // instead of being forced in.
    static void Type(shell::DigitBox *box, const char *text) {
        box->clear();
        QTest::keyClicks(box, text);
    }

    // Joins the pages into one list, so a test can look for a line without knowing on which page
    // it fell.
    static std::vector<std::string> PrintedLines() {
        std::vector<std::string> lines;
        for (const auto &page : shell::PrintPreviewControl().Text().pages)
            for (const auto &line : page) lines.push_back(line);
        return lines;
    }
    // Compares the whole line, blanks included, so a figure shifted by one column counts as
    // missing.
    static bool Printed(const std::vector<std::string> &lines, const std::string &line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Looks only for the position inside the message, leaving the rest of its wording free.
    bool Reported(const std::string &position) {
        const auto texts = messages.texts();
        return std::any_of(texts.begin(), texts.end(), [&](const std::string &t) { return t.find(position) != std::string::npos; });
    }
    // Reads the sales marker unless another key is given; purchase tests must pass theirs.
    vat::PrintedUpTo Marker(const char *key = vat::kSalesRegisterMarker) { return vat::ReadRegisterMarker(key, 1); }
};

TEST_F(RegisterWindowTest, NewYearOpensOnTheFirstNumberAndTodaysMonth) {
    RegisterWindow *form = Open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Stampa registro iva vendite");
    // With no number printed yet the proposal is 1 and the month label stays empty.
    EXPECT_EQ(form->text2->text(), "1");
    EXPECT_EQ(form->Label2->text(), "");
    // The array counts from 0 and the object names from 1, so June is mese[5], named "mese6".
    EXPECT_TRUE(form->mese[5]->isChecked());
    EXPECT_EQ(form->mese[5]->objectName(), "mese6");
    EXPECT_EQ(form->Check5->text(), "Stampa: 2014/numero");
    // In the sales window this option waits for page numbering; the purchase and receipts windows
    // open with it enabled.
    EXPECT_FALSE(form->Check5->isEnabled());
    EXPECT_TRUE(form->Check3->isChecked());
    EXPECT_EQ(form->Check3->text(), "Intestazione azienda ");
    EXPECT_FALSE(form->text10->isEnabled());
    EXPECT_TRUE(Grey(form->text10));
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(RegisterWindowTest, CheckBoxesSwitchThePageNumbers) {
    RegisterWindow *form = Open();
    ASSERT_TRUE(form);
    QTest::mouseClick(form->Check4, Qt::LeftButton);
    EXPECT_TRUE(form->text10->isEnabled());
    EXPECT_FALSE(Grey(form->text10));
    EXPECT_TRUE(form->Check5->isEnabled());
    // Ticked so that the next step can show it being cleared as well as disabled.
    form->Check5->setChecked(true);
    QTest::mouseClick(form->Check3, Qt::LeftButton);   // no company heading: no page numbers either
    EXPECT_FALSE(form->Check4->isChecked());
    EXPECT_FALSE(form->Check4->isEnabled());
    EXPECT_FALSE(form->text10->isEnabled());
    EXPECT_TRUE(Grey(form->text10));
    EXPECT_FALSE(form->Check5->isEnabled());
    EXPECT_FALSE(form->Check5->isChecked());
    // Bringing the heading back makes page numbering available again but does not tick it: the
    // user has to choose it anew.
    QTest::mouseClick(form->Check3, Qt::LeftButton);
    EXPECT_TRUE(form->Check4->isEnabled());
    EXPECT_FALSE(form->Check4->isChecked());

    Type(form->text2, "4a2b");   // digits only
    EXPECT_EQ(form->text2->text(), "42");
}

TEST_F(RegisterWindowTest, PageNumbersFromZeroAreRefused) {
    SeedDocuments();
    RegisterWindow *form = Open();
    ASSERT_TRUE(form);
    form->mese[2]->setChecked(true);
    // With a definitive print asked for and documents in March, only the refusal keeps the counter
    // at 0 below.
    form->Check1->setChecked(true);
    // Page numbering is switched on but text10 is left untouched, which counts as starting from
    // zero.
    QTest::mouseClick(form->Check4, Qt::LeftButton);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Il numero di pagina iniziale non può essere zero", 48, "Errore"}}));
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_TRUE(PrintedLines().empty());
    EXPECT_EQ(Counter("regiv1"), 0);
    // The window stays open after the refusal, so the page number can be corrected without
    // choosing everything again.
    EXPECT_EQ(shell::OpenForm("STRIV"), form);
}

TEST_F(RegisterWindowTest, DefinitivePrintStoresTheMarkerThatTheNextOpeningShows) {
    SeedDocuments();
    RegisterWindow *form = Open();
    ASSERT_TRUE(form);
    form->mese[2]->setChecked(true);
    // The first row takes this number and the following ones count on from it: the rows run from
    // 00038 to 00041.
    Type(form->text2, "38");
    QTest::mouseClick(form->Check1, Qt::LeftButton);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    // The numbers reported lie between documents 4 and 8 in the rows below. The message is only a
    // notice: the register is still printed and the marker stored.
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Salto fattura dal numero: 5- 7", 64, "Pivra"}}));
    const auto lines = PrintedLines();
    EXPECT_TRUE(Printed(lines, "00038 05/03/2014      4 05/03/2014"));
    EXPECT_TRUE(Printed(lines, "00041 25/03/2014      8 25/03/2014"));
    EXPECT_TRUE(Printed(lines, "                        6.300,00       1.112,00"));
    // The marker holds the last number used, not the next free one: four rows from 38 end at 41.
    EXPECT_EQ(Marker().progressive, 41);
    EXPECT_EQ(Marker().month, "03");
    EXPECT_EQ(form->text2->text(), "38");   // the open window keeps what it showed

    QTest::mouseClick(form->Command2, Qt::LeftButton);
    // A new opening proposes the marker plus one, 41 + 1 = 42, and shows the marker's month by
    // name.
    RegisterWindow *again = Open();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->text2->text(), "42");
    EXPECT_EQ(again->Label2->text(), "Marzo");
}

TEST_F(RegisterWindowTest, EmptyMonthStoresTheNumberBeforeTheFirst) {
    RegisterWindow *form = Open();
    ASSERT_TRUE(form);
    form->mese[6]->setChecked(true);
    // No row uses the number, so the marker becomes 10 - 1 = 9 and the next opening proposes 10
    // again.
    Type(form->text2, "10");
    form->Check1->setChecked(true);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_TRUE(messages.messages().empty());
    // A month without documents is still a valid register: its totals are printed and no gap is
    // reported.
    EXPECT_TRUE(Printed(PrintedLines(), "T O T A L I"));
    EXPECT_EQ(Marker().progressive, 9);
    EXPECT_EQ(Marker().month, "07");
}

TEST_F(RegisterWindowTest, LinesThatCannotBeReadLeaveTheMarkerAlone) {
    // A marker different from the opening defaults, so the test can see both that it is read (5 +
    // 1 = 6) and that it survives the failed print.
    SetCounter("regiv1", 5, "02");
    // Removes the archive of the sales lines before the window opens, so the failure appears only
    // when the register is printed.
    ASSERT_EQ(core::ArchiveKill(core::ArchivePath("iv")), 0);
    RegisterWindow *form = Open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->text2->text(), "6");
    EXPECT_EQ(form->Label2->text(), "Febbraio");
    form->mese[2]->setChecked(true);
    form->Check1->setChecked(true);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_TRUE(Reported("Posizione:  25"));
    // The print was definitive and March was chosen, yet number and month stay at 5 and "02": rows
    // that could not be read must not count as printed.
    EXPECT_EQ(Marker().progressive, 5);
    EXPECT_EQ(Marker().month, "02");
}

TEST_F(RegisterWindowTest, MissingMarkerIsReportedAndTheWindowOpensAsInANewYear) {
    // Deletes the record itself, unlike a counter at 0, so the read fails and has to be reported.
    ASSERT_EQ(core::ArchiveDelete(core::State().hProgressivi, "regiv1"), 0);
    RegisterWindow *form = Open();
    ASSERT_TRUE(form);
    EXPECT_TRUE(Reported("Posizione:  805"));
    // After the report the window falls back to the values of a new year instead of refusing to
    // open.
    EXPECT_EQ(form->text2->text(), "1");
    EXPECT_EQ(form->Label2->text(), "");
}

// The purchase window: the sales window's options but the document number with the year, its year page
// numbers enabled at opening, and its own marker "regia1".
TEST_F(RegisterWindowTest, PurchaseWindowPrintsDefinitivelyAndStoresItsMarker) {
    SeedPurchases();
    // A sales marker of 7 would make the window propose 8 if it read the wrong key; the proposal
    // of 1 below rules that out.
    SetCounter("regiv1", 7, "02");
    RegisterWindow *form = OpenWindow<RegisterWindow>("STRIA");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Stampa registro iva acquisti");
    EXPECT_EQ(form->text2->text(), "1");
    EXPECT_EQ(form->Label2->text(), "");
    EXPECT_TRUE(form->Check3->isChecked());
    EXPECT_EQ(form->Check1->text(), "Stampa definitiva");
    EXPECT_TRUE(form->Check5->isEnabled());
    EXPECT_EQ(form->Check5->text(), "Stampa: 2014/numero");
    // The member must be a null pointer, not merely a hidden box, and no child may carry the name
    // either.
    EXPECT_FALSE(form->Check9);
    EXPECT_FALSE(form->findChild<QCheckBox *>("Check9"));

    form->mese[2]->setChecked(true);
    QTest::mouseClick(form->Check1, Qt::LeftButton);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    // Works like the gap notice for invoices, but on the protocol numbers of the purchases.
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Salto protocollo dal numero: 11- 13", 64, "Pivra"}}));
    const auto lines = PrintedLines();
    EXPECT_TRUE(Printed(lines, "00001 03/03/2014    10    01/03/2014  F-101"));
    EXPECT_TRUE(Printed(lines, std::string(84, ' ') + "Totale: " + "     80,00"));
    EXPECT_TRUE(Printed(lines, "                        2.100,00         426,00"));
    // Numbering started from 1, so a marker of 5 means five rows were numbered.
    EXPECT_EQ(Marker(vat::kPurchaseRegisterMarker).progressive, 5);
    EXPECT_EQ(Marker(vat::kPurchaseRegisterMarker).month, "03");
    EXPECT_EQ(Marker().progressive, 7);   // the sales marker is not touched

    QTest::mouseClick(form->Command2, Qt::LeftButton);
    RegisterWindow *again = OpenWindow<RegisterWindow>("STRIA");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->text2->text(), "6");
    EXPECT_EQ(again->Label2->text(), "Marzo");

    // An empty month stores the number before the first; page numbering cleared disables Check5.
    again->mese[5]->setChecked(true);
    // The first click ticks page numbering and the second clears it. Only this clearing disables
    // Check5, which is enabled when the window opens.
    QTest::mouseClick(again->Check4, Qt::LeftButton);
    QTest::mouseClick(again->Check4, Qt::LeftButton);
    EXPECT_FALSE(again->Check5->isEnabled());
    again->Check1->setChecked(true);
    messages.clear();
    QTest::mouseClick(again->command1, Qt::LeftButton);
    EXPECT_TRUE(messages.messages().empty());
    // The window proposed 6 and June is empty, so 6 - 1 = 5: the number stays the same and only
    // the month moves on to "06".
    EXPECT_EQ(Marker(vat::kPurchaseRegisterMarker).progressive, 5);
    EXPECT_EQ(Marker(vat::kPurchaseRegisterMarker).month, "06");
}

TEST_F(RegisterWindowTest, PurchaseWindowReportsItsMarkerAndKeepsItWhenLinesAreLost) {
    // First half: the purchase marker is missing, which is reported under its own position, and
    // the window still opens on 1.
    ASSERT_EQ(core::ArchiveDelete(core::State().hProgressivi, "regia1"), 0);
    RegisterWindow *form = OpenWindow<RegisterWindow>("STRIA");
    ASSERT_TRUE(form);
    EXPECT_TRUE(Reported("Posizione:  835"));
    EXPECT_EQ(form->text2->text(), "1");
    // Closes the first window, so the next opening reads the marker set below instead of showing
    // the old form.
    QTest::mouseClick(form->Command2, Qt::LeftButton);

    // Puts the deleted marker back with known values, against which the failed print can be
    // checked.
    SetCounter("regia1", 4, "02");
    ASSERT_EQ(core::ArchiveKill(core::ArchivePath("ia")), 0);
    form = OpenWindow<RegisterWindow>("STRIA");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Label2->text(), "Febbraio");
    form->mese[2]->setChecked(true);
    form->Check1->setChecked(true);
    // Drops whatever the openings reported, so the position found below comes from the print.
    messages.clear();
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_TRUE(Reported("Posizione:  23"));
    EXPECT_EQ(Marker(vat::kPurchaseRegisterMarker).progressive, 4);
    EXPECT_EQ(Marker(vat::kPurchaseRegisterMarker).month, "02");
}

// The receipts window: its heading option is Check1, it has no progressive number, no definitive print
// and no marker, and "OK" prints the receipts register of the chosen month.
TEST_F(RegisterWindowTest, ReceiptsWindowPrintsTheMonthsReceipts) {
    // Taxable amount and VAT add up to 1.000,00, the total expected in the printed row and in the
    // totals line.
    Receipt("03/03/2014", "22", 819.67, 180.33);

    RegisterWindow *form = OpenWindow<RegisterWindow>("STRIC");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Stampa registro iva corrispettivi");
    EXPECT_EQ(form->Check1->text(), "Intestazione azienda ");
    EXPECT_TRUE(form->Check1->isChecked());
    EXPECT_TRUE(form->Check5->isEnabled());
    // These members stay null in this window, so code shared by the three windows has to test them
    // before use.
    EXPECT_FALSE(form->text2);
    EXPECT_FALSE(form->Label2);
    EXPECT_FALSE(form->findChild<QCheckBox *>("Check3"));

    // Here Check1 is the heading option, the role Check3 has in the other two windows, where
    // Check1 asks for the definitive print.
    QTest::mouseClick(form->Check1, Qt::LeftButton);   // no company heading: no page numbers either
    EXPECT_FALSE(form->Check4->isEnabled());
    QTest::mouseClick(form->Check1, Qt::LeftButton);
    form->mese[2]->setChecked(true);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_TRUE(messages.messages().empty());
    const auto lines = PrintedLines();
    EXPECT_TRUE(Printed(lines, "                 REGISTRO IVA CORRISPETTIVI   Mese: Marzo  Anno: 2014"));
    // The row is compared at its full width of 102 characters, so its trailing blanks count too.
    EXPECT_TRUE(Printed(lines, Padded("03/03  Incasso giornaliero               819,67  22      180,33    1000,00  Iva 22%", 102)));
    EXPECT_TRUE(Printed(lines, "                          819,67         180,33       1.000,00"));
}

// The registers printed with the installed print settings (a left margin of 15 mm): every page whole on
// the paper, their widest lines (98 characters) included.
TEST_F(RegisterWindowTest, EveryRegisterLiesWholeOnThePaper) {
    // Set before the windows print, since the margin narrows the room left for the widest lines.
    core::State().PrintMarginLeft = "15mm";
    SeedDocuments();
    SeedPurchases();
    Receipt("03/03/2014", "22", 819.67, 180.33, 12.5);
    // March is chosen for each register because all the seeded rows to be printed belong to it.
    for (const char *name : {"STRIV", "STRIA", "STRIC"}) {
        SCOPED_TRACE(name);
        RegisterWindow *form = OpenWindow<RegisterWindow>(name);
        ASSERT_TRUE(form);
        form->mese[2]->setChecked(true);
        QTest::mouseClick(form->command1, Qt::LeftButton);
        // Each register gets a PDF of its own name, so one result does not overwrite another.
        testsupport::ExpectWholeOnPaper(shell::PrintPreviewControl().Document(),
                                        QString::fromStdString(dir.file(name + std::string(".pdf"))));
        shell::CloseAllForms();
    }
}

// The largest amounts the entry forms take, and a month whose totals pass 100.000.000,00: in every
// register each figure is printed as stored, whole and apart from the next column, on pages whole on
// the paper.
TEST_F(RegisterWindowTest, TheLargestAmountsPrintWholeAndApart) {
    // The largest sales total (999.999.999,99) and a sale of 99.999.999,99 at 22%.
    Sale("00001", "02/03/2014", "22", 819672131.14, 180327868.85);
    // With the sale above, the taxable column totals 819.672.131,14 + 99.999.999,99 =
    // 919.672.131,13, one of the grouped figures expected below.
    Sale("00002", "03/03/2014", "22", 99999999.99, 22000000.00);
    // Eleven purchases of the largest taxable amount (9.999.999,99) at 22%.
    for (int i = 10; i <= 20; ++i)
        Bought("000" + std::to_string(i), "04/03/2014", "22", 9999999.99, 2200000.00, "F-" + std::to_string(i));
    // Taxable amount and VAT add up to exactly 100.000.000,00, one digit longer than the largest
    // amount passed here.
    Receipt("05/03/2014", "22", 81967213.11, 18032786.89, 99999999.99);
    // Single rows print their figures without thousands separators, totals with them, hence the
    // two formats.
    const auto plain = [](double v) { return core::FormatNumber(v, "######0.00"); };
    const auto grouped = [](double v) { return core::FormatNumber(v, "###,###,##0.00"); };
    // The figures follow from the seeded rows. For purchases, one row is 9.999.999,99 +
    // 2.200.000,00 = 12.199.999,99, and eleven of them total 109.999.999,89 taxable and
    // 24.200.000,00 VAT.
    const struct {
        const char *name;
        std::vector<std::string> figures;
    } registers[] = {
        {"STRIV",
         {plain(819672131.14), plain(180327868.85), plain(999999999.99), plain(99999999.99), plain(22000000.00),
          plain(121999999.99), grouped(919672131.13), grouped(202327868.85)}},
        {"STRIA", {plain(9999999.99), plain(2200000.00), plain(12199999.99), grouped(109999999.89), grouped(24200000.00)}},
        {"STRIC",
         {plain(81967213.11), plain(18032786.89), plain(99999999.99), plain(99999999.99), grouped(81967213.11),
          grouped(18032786.89), grouped(100000000.00)}},
    };
    for (const auto &r : registers) {
        SCOPED_TRACE(r.name);
        RegisterWindow *form = OpenWindow<RegisterWindow>(r.name);
        ASSERT_TRUE(form);
        form->mese[2]->setChecked(true);
        QTest::mouseClick(form->command1, Qt::LeftButton);
        const QString pdf = QString::fromStdString(dir.file(r.name + std::string("-large.pdf")));
        // Has to come before the next check, which is given only the path and reads the figures
        // from the file written here.
        testsupport::ExpectWholeOnPaper(shell::PrintPreviewControl().Document(), pdf);
        testsupport::ExpectFiguresApart(pdf, r.figures);
        shell::CloseAllForms();
        // Messages are not compared in this test; clearing them keeps one register's notices from
        // piling up on the next.
        messages.clear();
    }
}

}  // namespace
