// The annual settlement window: its state at opening, the rules of ventilation and pro-rata, and "OK"
// printing the settlement of the year with the choices typed.
#include "vat/forms/liqiva1.h"
#include "settlementwindow_fixture.h"

#include "paper_fit.h"

#include "shell/numberbox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

using vat::LIQIVA1;

class Liqiva1Test : public testsupport::SettlementWindowFixture {
protected:
    LIQIVA1 *Open() { return OpenWindow<LIQIVA1>("LIQIVA1"); }

    static std::vector<std::string> PrintedLines() {
        std::vector<std::string> lines;
        for (const auto &page : shell::PrintPreviewControl().Text().pages)
            for (const auto &line : page) lines.push_back(line);
        return lines;
    }
    static bool Has(const std::vector<std::string> &lines, const std::string &line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    static void Type(shell::NumberBox *box, const char *text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
};

TEST_F(Liqiva1Test, OpensWithTheYearAndTheDesignChoices) {
    LIQIVA1 *form = Open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Liquidazione Iva annuale");
    EXPECT_EQ(form->Label1->text(), "Dati riepilogativi iva 2014");
    EXPECT_TRUE(form->Check3->isChecked());
    for (QCheckBox *box : {form->Check1, form->Check6, form->Check20, form->Check2, form->Check7})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_EQ(form->Check2->text(), "Ventilazione iva ");
    EXPECT_FALSE(form->text3->isVisible());
    EXPECT_FALSE(form->Label4->isVisible());
    EXPECT_FALSE(form->text900->isEnabled());
    EXPECT_TRUE(Grey(form->text900));

    // The amount takes two decimals and six digits before the comma; the percentage a whole number to 100.
    // A value past them is kept whole as typed and refused with the range when the box is left, the box
    // keeping it as typed, for correction.
    form->Check2->setChecked(true);
    EXPECT_TRUE(form->text3->isVisible());
    EXPECT_TRUE(form->Text8->isVisible());
    const QString held = form->text3->text();
    Type(form->text3, "12345678,99");
    EXPECT_EQ(form->text3->text(), "12345678,99");
    messages.clear();
    form->text4->setFocus();
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Il valore deve essere compreso tra 0,00 e 999.999,99"});
    EXPECT_EQ(QApplication::focusWidget(), form->text3);
    EXPECT_EQ(form->text3->text(), "12345678,99");
    EXPECT_EQ(form->text3->value(), shell::NumberBox::ValueOf(held, 2).value_or(0));   // never taken
    Type(form->text3, "123456,99");
    EXPECT_EQ(form->text3->value(), 123456.99);
    form->Check7->setChecked(true);
    Type(form->text900, "101");
    EXPECT_EQ(form->text900->text(), "101");
    messages.clear();
    form->Check3->setFocus();   // the ventilation's boxes are hidden now
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Il valore deve essere compreso tra 0 e 100"});
    EXPECT_EQ(QApplication::focusWidget(), form->text900);
    Type(form->text900, "100");
    EXPECT_EQ(form->text900->value(), 100);
    // A comma is kept as typed, never a digit after it taken into the whole number: "5,5" reads as no
    // percentage (it is refused once the box is left).
    Type(form->text900, "5,5");
    EXPECT_EQ(form->text900->text(), "5,5");
    EXPECT_NE(form->text900->value(), 55);
}

TEST_F(Liqiva1Test, ProRataAndVentilationExcludeEachOther) {
    LIQIVA1 *form = Open();
    ASSERT_TRUE(form);
    form->Check2->setChecked(true);
    Type(form->text3, "1500");
    QTest::keyClicks(form->text4, "10x");
    EXPECT_EQ(form->text4->text(), "10");
    form->Check7->setChecked(true);
    EXPECT_FALSE(form->Check2->isChecked());
    EXPECT_FALSE(form->Check2->isEnabled());
    EXPECT_FALSE(form->text3->isVisible());
    EXPECT_TRUE(form->text900->isEnabled());
    EXPECT_FALSE(Grey(form->text900));
    Type(form->text900, "50");
    form->Check7->setChecked(false);
    EXPECT_EQ(form->text900->value(), 0);
    EXPECT_TRUE(Grey(form->text900));
    EXPECT_TRUE(form->Check2->isEnabled());
    EXPECT_FALSE(form->Check2->isChecked());
    form->Check2->setChecked(true);
    EXPECT_EQ(form->text3->value(), 1500);
    EXPECT_EQ(form->text4->text(), "10");
}

TEST_F(Liqiva1Test, OkPrintsTheYearAndTheWindowStays) {
    SeedLines();
    LIQIVA1 *form = Open();
    ASSERT_TRUE(form);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    const auto lines = PrintedLines();
    EXPECT_TRUE(Has(lines, "                                   LIQUIDAZIONE IVA Anno: 2014"));
    EXPECT_TRUE(Has(lines, "22                      3.200,00         704,00"));
    EXPECT_TRUE(Has(lines, "Credito precedente:       1.000,00"));
    EXPECT_TRUE(Has(lines, "Iva a credito:              217,20"));
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(shell::OpenForm("LIQIVA1"), form);
    EXPECT_EQ(Balances().Element(13), 1000);
}

TEST_F(Liqiva1Test, OkVentilatesTheAmountTyped) {
    SeedLines();
    LIQIVA1 *form = Open();
    ASSERT_TRUE(form);
    form->Check2->setChecked(true);
    Type(form->text3, "0,00");
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_EQ(messages.messages(),
              (std::vector<testsupport::Message>{{"Non è stato inserito l'importo", 48, "Errore"}}));
    EXPECT_TRUE(shell::PrintPreviewControl().Text().pages.empty());

    messages.clear();
    Type(form->text3, "20.000,00");
    QTest::mouseClick(form->command1, Qt::LeftButton);
    const auto lines = PrintedLines();
    EXPECT_TRUE(Has(lines, "22                     2.943,14"));
    EXPECT_TRUE(Has(lines, "10                       334,45"));
    EXPECT_TRUE(Has(lines, "                       3.277,59"));
    EXPECT_TRUE(Has(lines, "Iva a debito:             2.825,59"));
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(Liqiva1Test, OkWithProRataRoundedToTheEuro) {
    SeedLines();
    LIQIVA1 *form = Open();
    ASSERT_TRUE(form);
    form->Check7->setChecked(true);
    Type(form->text900, "50");
    QTest::mouseClick(form->Check6, Qt::LeftButton);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    const auto lines = PrintedLines();
    EXPECT_TRUE(Has(lines, "Pro-rata  50%               392,00"));
    EXPECT_TRUE(Has(lines, "Iva corrispettivi:          235,00"));
    EXPECT_TRUE(Has(lines, "Iva a debito:               175,00"));
}

// The annual settlement printed with the installed left margin of 15 mm, with ventilation and with
// pro-rata, the codes' descriptions printed: every page whole on the paper.
TEST_F(Liqiva1Test, TheSettlementLiesWholeOnThePaper) {
    core::State().PrintMarginLeft = "15mm";
    SeedLines();
    for (const bool ventilation : {true, false}) {
        SCOPED_TRACE(ventilation ? "ventilation" : "pro-rata");
        LIQIVA1 *form = Open();
        ASSERT_TRUE(form);
        if (ventilation) {
            form->Check2->setChecked(true);
            Type(form->text3, "20.000,00");
        } else {
            form->Check7->setChecked(true);
            Type(form->text900, "50");
        }
        form->Check20->setChecked(true);
        QTest::mouseClick(form->command1, Qt::LeftButton);
        EXPECT_TRUE(messages.messages().empty());
        const std::string pdf = dir.file(ventilation ? "ventilation.pdf" : "prorata.pdf");
        testsupport::ExpectWholeOnPaper(shell::PrintPreviewControl().Document(), QString::fromStdString(pdf));
        shell::CloseAllForms();
        QApplication::processEvents();
    }
}

// A year whose sums pass 100.000.000,00, of documents with the largest amounts the entry windows take:
// every sum printed whole and apart from its neighbours, every page whole on the paper.
TEST_F(Liqiva1Test, SumsPastAHundredMillionPrintWholeAndApart) {
    Sale("03", "22", 819672131.14, 180327868.85);   // the largest sales total
    Sale("04", "22", 99999999.99, 22000000.00);
    for (int i = 0; i < 11; ++i) Purchase("03", "22", 9999999.99, 2200000.00);   // the largest purchase rows
    LIQIVA1 *form = Open();
    ASSERT_TRUE(form);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_TRUE(messages.messages().empty());
    const QString pdf = QString::fromStdString(dir.file("large.pdf"));
    testsupport::ExpectWholeOnPaper(shell::PrintPreviewControl().Document(), pdf);
    testsupport::ExpectFiguresApart(pdf, {"919.672.131,13", "202.327.868,85", "109.999.999,89", "24.200.000,00"});
}

}  // namespace
