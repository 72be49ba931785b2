// The rows of the sales invoice form: the VAT-code and account cells' refusals, the forced way from the
// taxable amount to the VAT code, the VAT amount cell taken over and the running total, and amounts
// pasted or dropped into a cell.
#include "sales_fixture.h"
#include "shell/popups.h"

#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>

#include <functional>

namespace {

using salestest::Message;

class Rows : public salestest::SalesFixture {
protected:
    void SetUp() override {
        SalesFixture::SetUp();
        form = OpenForm();
        ASSERT_NE(form, nullptr);
    }

    registrations::mcfv *form = nullptr;
};

TEST_F(Rows, LeavingTheVatCodeComputesTheRowsVatAndTheTotal) {
    const struct {
        const char *taxable, *code, *vat, *total;
    } cases[] = {
        {"123,45", "22", "27,16", "150,61"},   {"10,05", "10", "1,01", "11,06"},
        {"-10,05", "10", "-1,00", "-11,05"},  // a negative total is shown, to be refused by the posting
        {"1.000", "22", "220,00", "1.220,00"}, {"0,02", "22", "", "0,02"},  // a VAT of 0 leaves the cell empty
    };
    for (const auto &c : cases) {
        TypeRow(form, 0, c.taxable, c.code);
        EXPECT_EQ(form->importoiva[0]->text(), c.vat) << c.taxable;
        EXPECT_EQ(form->text6->text(), c.total) << c.taxable;
    }
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(Rows, EveryWayOutOfATaxableAmountLeadsToItsVatCode) {
    Enter(form->imponibile[2]);
    Type("80");
    QTest::mouseClick(form->controp[5], Qt::LeftButton);
    EXPECT_EQ(Focused(), form->codiva[2]);
    EXPECT_EQ(form->imponibile[2]->text(), "80,00");
    EXPECT_EQ(form->text6->text(), "80,00");  // the VAT follows when the code is left
    Type("22");
    QTest::mouseClick(form->controp[5], Qt::LeftButton);
    EXPECT_EQ(Focused(), form->controp[5]);
    EXPECT_EQ(form->importoiva[2]->text(), "17,60");
    EXPECT_EQ(form->text6->text(), "97,60");
}

TEST_F(Rows, ACodeTheRowsDoNotTakeBeepsAndKeepsTheFocus) {
    TypeRow(form, 0, "100", "22");
    ASSERT_EQ(form->text6->text(), "122,00");
    for (const char *code : {"99", "I2", "223", "2"}) {
        Enter(form->codiva[0]);
        Retype(code);
        const int before = beeps.count();
        Tab();
        EXPECT_EQ(beeps.count(), before + 1) << code;
        EXPECT_EQ(Focused(), form->codiva[0]) << code;
        EXPECT_EQ(form->codiva[0]->text(), code);
        EXPECT_EQ(form->importoiva[0]->text(), "22,00") << code;
        EXPECT_EQ(form->text6->text(), "122,00") << code;
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Rows, ARateOfZeroShowsItsDescriptionAndEmptiesTheVat) {
    TypeRow(form, 0, "100", "22");
    Enter(form->codiva[0]);
    Retype("N8");
    Tab();
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Non imp. art. 8", 64, "CODICE IVA"}}));
    EXPECT_EQ(form->importoiva[0]->text(), "");
    EXPECT_EQ(form->text6->text(), "100,00");
    EXPECT_EQ(Focused(), form->controp[1]);

    // An emptied code: the VAT is 0.
    TypeRow(form, 1, "50", "10");
    ASSERT_EQ(form->text6->text(), "155,00");
    Enter(form->codiva[1]);
    Retype("");
    Tab();
    EXPECT_EQ(form->importoiva[1]->value(), 0.0);
    EXPECT_EQ(form->text6->text(), "150,00");
}

TEST_F(Rows, TheVatCellOpensOnADoubleClickAndTheCodeComputesItAgain) {
    TypeRow(form, 0, "100", "22");
    shell::NumberBox *vat = form->importoiva[0];
    EXPECT_TRUE(vat->isReadOnly());
    EXPECT_EQ(vat->palette().color(QPalette::Base), QColor(224, 224, 224));
    EXPECT_EQ(vat->focusPolicy(), Qt::ClickFocus);
    EXPECT_TRUE(form->text6->isReadOnly());

    QTest::mouseDClick(vat, Qt::LeftButton);
    EXPECT_FALSE(vat->isReadOnly());
    EXPECT_NE(vat->palette().color(QPalette::Base), QColor(224, 224, 224));
    vat->setFocus(Qt::MouseFocusReason);
    Retype("21,9");
    Enter(form->controp[3]);
    EXPECT_EQ(vat->text(), "21,90");
    EXPECT_EQ(form->text6->text(), "121,90");

    // Leaving the taxable amount keeps the VAT typed; leaving the code computes it again.
    Enter(form->imponibile[0]);
    Retype("200");
    Tab();
    EXPECT_EQ(form->text6->text(), "221,90");
    Tab();
    EXPECT_EQ(vat->text(), "44,00");
    EXPECT_EQ(form->text6->text(), "244,00");
}

TEST_F(Rows, TheAccountCellTakesOrdinaryAccountsOnly) {
    AddAccount("00060", "COSTI DIVERSI", "cc");
    const struct {
        const char *name;
        bool taken;
    } cases[] = {{"RICAVI VENDITE", true},      {"COSTI DIVERSI", true}, {"", true},       {"ROSSI MARIO", false},
                 {"ROSSETTI FORNITURE", false}, {"CLIENTI", false},      {"RICAVI", false}};
    // Case k in row k + 1, left with Shift+Tab (a taxable amount would lead on to its VAT code).
    int row = 1;
    for (const auto &c : cases) {
        Enter(form->controp[row]);
        Retype(c.name);
        const int before = beeps.count();
        QTest::keyClick(Focused(), Qt::Key_Backtab);
        EXPECT_EQ(beeps.count() - before, c.taken ? 0 : 1) << c.name;
        EXPECT_EQ(Focused(), c.taken ? form->codiva[row - 1] : form->controp[row]) << c.name;
        EXPECT_EQ(form->controp[row]->text(), c.name);
        if (!c.taken) {  // held until it is emptied
            Retype("");
            QTest::keyClick(Focused(), Qt::Key_Backtab);
        }
        ++row;
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Rows, TheKeypadDecimalKeyTypesAComma) {
    Enter(form->imponibile[0]);
    Type("12");
    QTest::keyClick(Focused(), Qt::Key_Period, Qt::KeypadModifier);
    Type("5");
    EXPECT_EQ(form->imponibile[0]->text(), "12,5");
    EXPECT_EQ(form->imponibile[0]->value(), 12.5);
    Tab();
    EXPECT_EQ(form->imponibile[0]->text(), "12,50");
    // An amount with a letter is kept as typed, never read as its digits, and refused when left.
    Enter(form->imponibile[1]);
    Type("7x");
    EXPECT_EQ(form->imponibile[1]->text(), "7x");
    Tab();
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Il numero inserito non è valido", 48, "Errore"}}));
    EXPECT_EQ(Focused(), form->imponibile[1]);
    EXPECT_EQ(form->imponibile[1]->text(), "7x");   // as typed, for correction
    messages.clear();
    QTest::keyClick(Focused(), Qt::Key_Backspace);
    Tab();
    // In a text field too.
    Enter(form->controp[2]);
    Type("A");
    QTest::keyClick(Focused(), Qt::Key_Period, Qt::KeypadModifier);
    EXPECT_EQ(form->controp[2]->text(), "A,");
}

// A typed amount is read as it shows: a point before one or two digits is the decimal point, points
// before groups of three group thousands. A text that reads two ways or none is refused when the cell
// is left, with its message: the cell keeps the text as typed, for correction, and the total the amount
// the cell held.
TEST_F(Rows, ATypedAmountIsReadAsItShowsOrRefused) {
    const Message invalid{"Il numero inserito non è valido", 48, "Errore"};
    const struct {
        const char *typed, *shown, *total;
    } cases[] = {
        {"1234.50", "1.234,50", "1.506,09"}, {"1.234,50", "1.234,50", "1.506,09"}, {"1.234", "1.234,00", "1.505,48"},
        {"0.5", "0,50", "0,61"},             {"10.5", "10,50", "12,81"},          {"-7.25", "-7,25", "-8,84"},
        {"1.234.5", nullptr, nullptr},       {"12.34.56", nullptr, nullptr},      {"1,2,3", nullptr, nullptr},
        {"1.23,4", nullptr, nullptr},        {"1.2345", nullptr, nullptr},        {"1,2345", nullptr, nullptr},
        {"0.12345", nullptr, nullptr},
    };
    TypeRow(form, 0, "100", "22");
    ASSERT_EQ(form->text6->text(), "122,00");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const QString shownBefore = form->imponibile[0]->text(), totalBefore = form->text6->text();
        const int beepsBefore = beeps.count();
        if (c.shown) {
            TypeRow(form, 0, c.typed, "22");
            EXPECT_EQ(form->imponibile[0]->text().toStdString(), c.shown);
            EXPECT_EQ(form->text6->text().toStdString(), c.total);
            EXPECT_TRUE(Messages().empty());
        } else {   // refused as the cell is left, which keeps the focus
            Enter(form->imponibile[0]);
            Retype(c.typed);
            Tab();
            EXPECT_EQ(Focused(), form->imponibile[0]);
            EXPECT_EQ(form->imponibile[0]->text(), c.typed);
            EXPECT_NE(form->imponibile[0]->text(), shownBefore);
            EXPECT_EQ(form->text6->text(), totalBefore);
            EXPECT_EQ(Messages(), std::vector<Message>{invalid});
            EXPECT_EQ(beeps.count() - beepsBefore, 1);
        }
        messages.clear();
    }
}

// A paste or a drop is taken whole, its blanks and euro sign left out, or refused whole with the message.
TEST_F(Rows, AnAmountPastedOrDroppedIsTakenWholeOrRefused) {
    shell::NumberBox *cell = form->imponibile[0];
    Enter(cell);
    const struct {
        QString text, pasted;
        double value;
        const char *refusal = "Il numero inserito non è valido";   // when refused
    } cases[] = {{QString(40, '9'), "", 0, "Il valore deve essere compreso tra -9.999.999.999,99 e 99.999.999.999,99"},
                 {"12a", "", 0},        {"1e5", "", 0},
                 {"abc", "", 0},                 {"1,234", "", 0},      {"1.234.5", "", 0},
                 {"12.34.56", "", 0},            {"-", "-", 0},         {"1234.50", "1234.50", 1234.5},
                 {"€ 1.234,50", "1.234,50", 1234.5}, {" 1234,5 ", "1234,5", 1234.5}, {"0.5", "0.5", 0.5}};
    const std::pair<const char *, std::function<void(const QString &)>> routes[] = {
        {"Ctrl+V",
         [&](const QString &text) {
             QApplication::clipboard()->setText(text);
             QTest::keyClick(cell, Qt::Key_V, Qt::ControlModifier);
         }},
        {"Incolla",
         [&](const QString &text) {
             QApplication::clipboard()->setText(text);
             shell::PopupItemSelected("popc");
         }},
        {"drop",
         [&](const QString &text) {
             QMimeData data;
             data.setText(text);
             QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(cell, &enter);
             QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(cell, &drop);
         }},
    };
    for (const auto &c : cases) {
        for (const auto &[route, put] : routes) {
            SCOPED_TRACE(route + (" " + c.text.toStdString()));
            cell->clear();
            put(c.text);
            EXPECT_EQ(cell->text().toStdString(), c.pasted.toStdString());
            EXPECT_EQ(form->rows()[0].taxable, c.value);
            const std::vector<Message> told =
                c.pasted.isEmpty() ? std::vector<Message>{{c.refusal, 48, "Errore"}} : std::vector<Message>{};
            EXPECT_EQ(Messages(), told);
            messages.clear();
        }
    }
    // A paste refused leaves a selection as it was; one taken replaces it.
    cell->setText("12");
    cell->selectAll();
    routes[0].second("x7,5");
    EXPECT_EQ(cell->text(), "12");
    routes[0].second("7,5");
    EXPECT_EQ(cell->text(), "7,5");
    Tab();
    EXPECT_EQ(cell->text(), "7,50");
    EXPECT_EQ(form->rows()[0].taxable, 7.5);
}

}  // namespace
