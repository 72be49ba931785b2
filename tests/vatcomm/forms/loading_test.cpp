// "Carica dati" of the four lists fed by the VAT registers, clicked on the screen.
#include "elenco_fixture.h"

#include "vatcomm/forms/listview.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

namespace {

using testsupport::Message;
using vatcomm::ELENCO;
using vatcomm::ListRow;
using vatcomm::Quadro;

// Writes sales and purchases to the registers, opens the screen on a tab, chooses VAT codes where
// needed and clicks a load button, then compares the rows and the messages. The registers are read
// at the click, so lines may still be added while the screen is open, but they must be there
// before the button is pressed. Sales feed the FE and NE lists and purchases feed FR and NR, with
// the sign of the amounts deciding which list takes a document. The lists belong to the screen,
// and references to them hold only as long as it does.
class LoadingTest : public testsupport::ElencoFixture {
protected:
    void SetUp() override {
        ElencoFixture::SetUp();
        // Each party stands for a case: an ampersand in the name, a tax code without a VAT number,
        // a VAT number of blanks only, a supplier with just a tax code, and at the end a supplier
        // with the company's own VAT number.
        Party("00100", "BIANCHI & FIGLI SRL", "01111111111", "", "c");
        Party("00101", "VERDI MARIO", "", "VRDMRA70A01H501X", "c");
        Party("00102", "NESSUNO", "  ", "", "c");
        Party("00200", "FORNITORE SPA", "02222222222", "", "f");
        Party("00201", "FORNITORE PRIVATO", "", "PRVFRN70A01H501X", "f");
        Party("00202", "ALFA SRL", "01234567897", "", "f");
    }

    ELENCO *OpenOn(int tab) {
        ELENCO *form = Open();
        // A screen that failed to open is passed on as null, for the ASSERT_TRUE in the test to
        // report.
        if (form) form->TabPro1->setCurrentIndex(tab);
        return form;
    }

    static void Choose(QComboBox *combo, const std::string &code) {
        // findText returns -1 for a code missing from the combo, which would silently leave
        // nothing chosen; the check after it turns that into a failure.
        combo->setCurrentIndex(combo->findText(QString::fromStdString(code)));
        ASSERT_EQ(combo->currentText().toStdString(), code);
    }

    // The cells 1 to n of a row.
    static std::vector<std::string> Cells(const ListRow &row, int n) {
        std::vector<std::string> cells;
        // Cell counts from 1, while the cells vector counts from 0: cells[4] in the tests is
        // Cell(5).
        for (int k = 1; k <= n; ++k) cells.push_back(row.Cell(k));
        return cells;
    }

    // The reference is to the screen's live list, so it also shows what a later click loads.
    static const vatcomm::OperationList &List(ELENCO *form, Quadro quadro) { return form->lists()[quadro]; }
};

TEST_F(LoadingTest, IssuedInvoicesGiveOneRowPerDocumentWithTheExactTotalsWholeEuros) {
    // Two lines with the same number make one row: 1000.50 + 234.49 = 1234.99 gives 1234 and
    // 220.11 + 51.59 = 271.70 gives 271. The cents are cut off after summing, not rounded and not
    // cut line by line.
    Sale("00007", "00100", "15/03/2013", 1000.50, "22", 220.11);
    Sale("00007", "00100", "15/03/2013", 234.49, "22", 51.59);
    // Three lines under three codes are still one document. Their sum is exactly 2202.00, so the
    // slightest error below it would lose a whole euro when the cents are cut.
    Sale("00008", "00101", "16/03/2013", 1443.37, "22", 0);
    Sale("00008", "00101", "16/03/2013", 676.16, "C01", 0);
    Sale("00008", "00101", "16/03/2013", 82.47, "C02", 0);
    Sale("", "00100", "16/03/2013", 0, "", 0);               // an amount outside VAT
    Sale("00009", "00102", "17/03/2013", 500, "22", 110);    // a customer without identifiers
    Sale("00010", "00999", "17/03/2013", 500, "22", 110);    // a customer missing from the chart
    Sale("00011", "00100", "18/12/2012", 900, "22", 198);    // another year
    Sale("00012", "00100", "18/03/2013", -100.40, "22", 0);  // a credit note
    ELENCO *form = OpenOn(2);
    ASSERT_TRUE(form);
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    EXPECT_TRUE(messages.messages().empty());

    const vatcomm::OperationList &fe = List(form, Quadro::FE);
    // Of the six documents only 7 and 8 remain; the others fall out for the reasons noted beside
    // them, and the credit note waits for the NE list.
    ASSERT_EQ(fe.RowCount(), 2);
    const ListRow &first = fe.Row(1);
    EXPECT_EQ(first.itemText, "BIANCHI && FIGLI SRL");
    // The tag of a loaded row is the account code of the party, and the document number loses its
    // leading zeros.
    EXPECT_EQ(first.tag, "00100");
    EXPECT_EQ(Cells(first, 12),
              (std::vector<std::string>{"01111111111", "", "15/03/2013", "7", "1234", "271", "", "", "", "", "", ""}));
    EXPECT_EQ(first.cells[4].alignment, vatcomm::kAlignRight);
    EXPECT_EQ(first.cells[6].alignment, vatcomm::kAlignCentred);
    // The row text holds the ampersand doubled and the view's model gives it back single.
    EXPECT_EQ(form->XPLV1->model()->index(0, 0).data().toString(), "BIANCHI & FIGLI SRL");
    // Summed as doubles, 1443.37 + 676.16 + 82.47 would read 2201.
    const ListRow &second = fe.Row(2);
    EXPECT_EQ(second.itemText, "VERDI MARIO");
    // A customer with only a tax code is accepted here, with the VAT number cell left empty.
    EXPECT_EQ(Cells(second, 6), (std::vector<std::string>{"", "VRDMRA70A01H501X", "16/03/2013", "8", "2202", "0"}));

    // The same lines negated are an issued note; a credit note of -100,40 gives -100 and 0.
    QTest::mouseClick(form->XPButton204, Qt::LeftButton);
    const vatcomm::OperationList &ne = List(form, Quadro::NE);
    ASSERT_EQ(ne.RowCount(), 1);
    EXPECT_EQ(Cells(ne.Row(1), 8),
              (std::vector<std::string>{"01111111111", "", "18/03/2013", "12", "-100", "0", "", ""}));
}

TEST_F(LoadingTest, NotesTakeMinusTheWholeEurosOfTheAbsoluteTotal) {
    // The VAT shows why the absolute value is cut first: 317.54 becomes 317 and then -317, where
    // rounding down the negative total would give -318.
    Sale("00001", "00100", "10/01/2013", -1443.37, "22", -317.54);
    Sale("00001", "00100", "10/01/2013", -676.16, "22", 0);
    Sale("00001", "00100", "10/01/2013", -82.47, "22", 0);
    // Less than one euro still makes a row, and its amount reads "0", without a minus sign.
    Sale("00002", "00100", "11/01/2013", -0.60, "22", 0);
    Purchase("00005", "NC 3/A", "00200", "12/02/2013", -150.75, "22", -33.17);
    // A positive amount with negative VAT. The notes list takes both as negative, -20 and -5,
    // while the invoices list keeps the signs they have, 20 and -5.
    Purchase("00006", "F 9", "00200", "12/02/2013", 20.30, "22", -5);  // in both lists of its register
    ELENCO *form = OpenOn(5);
    ASSERT_TRUE(form);
    QTest::mouseClick(form->XPButton204, Qt::LeftButton);
    const vatcomm::OperationList &ne = List(form, Quadro::NE);
    ASSERT_EQ(ne.RowCount(), 2);
    EXPECT_EQ(ne.Row(1).Cell(5), "-2202");
    EXPECT_EQ(ne.Row(1).Cell(6), "-317");
    EXPECT_EQ(ne.Row(2).Cell(5), "0");

    QTest::mouseClick(form->XPButton202, Qt::LeftButton);
    const vatcomm::OperationList &nr = List(form, Quadro::NR);
    ASSERT_EQ(nr.RowCount(), 2);
    EXPECT_EQ(nr.Row(1).tag, "00200");
    EXPECT_EQ(Cells(nr.Row(1), 8),
              (std::vector<std::string>{"02222222222", "12/02/2013", "-150", "-33", "5", "NC 3/A", "", ""}));
    EXPECT_EQ(Cells(nr.Row(2), 6), (std::vector<std::string>{"02222222222", "12/02/2013", "-20", "-5", "6", "F 9"}));

    QTest::mouseClick(form->command10, Qt::LeftButton);
    const vatcomm::OperationList &fr = List(form, Quadro::FR);
    // Only F 9 is here: NC 3/A is negative in both amounts and belongs to the notes alone.
    ASSERT_EQ(fr.RowCount(), 1);
    EXPECT_EQ(fr.Row(1).Cell(3), "20");
    EXPECT_EQ(fr.Row(1).Cell(4), "-5");
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(LoadingTest, ExcludedCodesIgnoreCaseAndDropWholeDocumentsOrTheirLines) {
    // The code is in lower case here and chosen as "C03" below. As the document's only line is
    // excluded, no row is made for it, rather than a row of zeros.
    Sale("00001", "00100", "10/01/2013", 100, "c03", 0);
    Sale("00002", "00100", "11/01/2013", 100, "C03", 0);
    Sale("00002", "00100", "11/01/2013", 200, "22", 44);
    Purchase("00001", "A1", "00201", "10/01/2013", 300, "22", 66);  // a supplier with only a tax code
    ELENCO *form = OpenOn(1);
    ASSERT_TRUE(form);
    Choose(form->Combo1A[5], "C03");
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    const vatcomm::OperationList &fe = List(form, Quadro::FE);
    ASSERT_EQ(fe.RowCount(), 1);
    // Document 2 stays with its other line: the 100 under the excluded code is left out of the
    // total, leaving 200 and 44.
    EXPECT_EQ(fe.Row(1).Cell(4), "2");
    EXPECT_EQ(fe.Row(1).Cell(5), "200");
    EXPECT_EQ(fe.Row(1).Cell(6), "44");
    QTest::mouseClick(form->command10, Qt::LeftButton);
    // The supplier has no VAT number, and a tax code alone is not enough for this list, unlike
    // that of the issued invoices.
    EXPECT_EQ(List(form, Quadro::FR).RowCount(), 0);
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(LoadingTest, AnExcludedCodeChosenToMarkStopsEveryLoader) {
    Sale("00001", "00100", "10/01/2013", 100, "22", 22);
    ELENCO *form = OpenOn(1);
    ASSERT_TRUE(form);
    // The same code is chosen once among those to exclude and once to mark documents, a
    // contradiction that none of the loaders accepts, even though the one sale does not use the
    // code.
    Choose(form->Combo1A[3], "C04");
    Choose(form->ComboX1, "C04");
    const Message refusal{
        "Nella scheda parametri iva sono stati inseriti dei codici da escludere che corrispondono a quelli che "
        "invece devono essere inclusi. Verificare i codici selezionati. I dati non saranno caricati.",
        48, ""};
    const Message question{"I dati caricati sostituiranno quelli già presenti. Confermare l'operazione ?", 292, ""};
    struct Case {
        QPushButton *button;
        Quadro quadro;
    };
    // Each pair joins a load button to the list it fills, so both halves of the test run on all
    // four.
    for (const Case c : {Case{form->Command2, Quadro::FE}, Case{form->command10, Quadro::FR},
                         Case{form->XPButton204, Quadro::NE}, Case{form->XPButton202, Quadro::NR}}) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        messages.clear();
        c.button->click();  // an empty list: no question
        EXPECT_EQ(messages.messages(), std::vector<Message>{refusal});
        EXPECT_EQ(List(form, c.quadro).RowCount(), 0);

        // With a row in the list the question comes first and the refusal only after it has been
        // answered.
        form->lists()[c.quadro].AppendRow("A MANO");
        messages.clear();
        messages.answer(6);
        c.button->click();
        EXPECT_EQ(messages.messages(), (std::vector<Message>{question, refusal}));
        ASSERT_EQ(List(form, c.quadro).RowCount(), 1);
        // Although replacing was confirmed, the row entered by hand is still there: the codes are
        // checked before the list is cleared.
        EXPECT_EQ(List(form, c.quadro).Row(1).itemText, "A MANO");
    }
}

TEST_F(LoadingTest, ReceivedInvoicesAreMarkedAndWarnedOnceEachInOrder) {
    // The company itself as supplier, reverse charge: a self-invoice too.
    Purchase("00001", "AF 1", "00202", "05/02/2013", 1000, "C01", 0);
    Purchase("00001", "AF 1", "00202", "05/02/2013", 10, "22", 2.2);
    Purchase("00001", "AF 1", "00202", "05/02/2013", 500, "C07", 0);  // the last line gives the marks
    // VAT not shown, but with VAT: twice, one warning.
    Purchase("00002", "F 12", "00200", "06/02/2013", 100, "C02", 10);
    Purchase("00003", "F 13", "00200", "07/02/2013", 100, "C02", 10);
    ELENCO *form = OpenOn(1);
    ASSERT_TRUE(form);
    // ComboY1 holds the code that marks reverse charge and ComboX1 the one for VAT not shown;
    // cells 6 and 5 of the rows below carry these marks.
    Choose(form->ComboY1, "C07");
    Choose(form->ComboX1, "C02");
    form->TabPro1->setCurrentIndex(3);
    QTest::mouseClick(form->command10, Qt::LeftButton);

    const vatcomm::OperationList &fr = List(form, Quadro::FR);
    ASSERT_EQ(fr.RowCount(), 3);
    EXPECT_EQ(fr.Row(1).itemText, "ALFA SRL");
    // The three lines add up to 1510, and the VAT of 2.2 is cut to 2. Cell 5 is empty because the
    // last line's code is C07; the X in cell 7 comes from the company's own VAT number.
    EXPECT_EQ(Cells(fr.Row(1), 12), (std::vector<std::string>{"01234567897", "05/02/2013", "1510", "2", "", "X", "X",
                                                              "1", "AF 1", "", "", ""}));
    EXPECT_EQ(Cells(fr.Row(2), 9),
              (std::vector<std::string>{"02222222222", "06/02/2013", "100", "10", "X", "", "", "2", "F 12"}));
    // The warnings do not follow the rows: the one on VAT not shown comes first, though the
    // reverse charge document is row 1. Each is given once, however many documents caused it.
    EXPECT_EQ(
        messages.messages(),
        (std::vector<Message>{
            {"Risulta una fatture marcata con iva non esposta, ma l'importo dell'iva non è zero.", 48, "Attenziane"},
            {"Risulta una fatture marcata sia come reverse charge, sia come autofattura. Non è ammesso.", 48,
             "Attenziane"}}));

    // FE knows no reverse charge: the same codes mark only "IVA non esposta" there.
    messages.clear();
    // Written while the screen is already open, and found by the click below. Its VAT is zero, so
    // the mark brings no warning.
    Sale("00001", "00100", "05/02/2013", 100, "C02", 0);
    form->TabPro1->setCurrentIndex(2);
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    ASSERT_EQ(List(form, Quadro::FE).RowCount(), 1);
    // The mark for VAT not shown stands in cell 7 of this list, not in cell 5 as for received
    // invoices.
    EXPECT_EQ(List(form, Quadro::FE).Row(1).Cell(7), "X");
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(LoadingTest, AListWithRowsAsksBeforeItsRowsAreReplaced) {
    Sale("00001", "00100", "10/01/2013", 100, "22", 22);
    ELENCO *form = OpenOn(2);
    ASSERT_TRUE(form);
    vatcomm::OperationList &fe = form->lists()[Quadro::FE];
    fe.AppendRow("A MANO").SetCell(10, "1");
    fe.AppendRow("ANCORA");
    const Message question{"I dati caricati sostituiranno quelli già presenti. Confermare l'operazione ?", 292, ""};

    // With the answer 7 nothing is loaded and both rows entered by hand stay.
    messages.answer(7);
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    EXPECT_EQ(messages.messages(), std::vector<Message>{question});
    ASSERT_EQ(fe.RowCount(), 2);
    EXPECT_EQ(fe.Row(1).itemText, "A MANO");

    messages.clear();
    messages.answer(6);
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    EXPECT_EQ(messages.messages(), std::vector<Message>{question});
    // The loaded row takes the place of the two entered by hand instead of being appended, which
    // would give three.
    ASSERT_EQ(fe.RowCount(), 1);
    // The account code in the tag tells a loaded row from those entered by hand.
    EXPECT_EQ(fe.Row(1).tag, "00100");
    EXPECT_EQ(form->XPLV1->model()->rowCount(), 1);
}

TEST_F(LoadingTest, AnEmptyRegisterLeavesTheListEmptyWithoutAMessage) {
    // The register does hold a sale, but of the year before, so nothing is left to load.
    Sale("00001", "00100", "10/01/2012", 100, "22", 22);
    ELENCO *form = OpenOn(2);
    ASSERT_TRUE(form);
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    EXPECT_EQ(List(form, Quadro::FE).RowCount(), 0);
    // Finding nothing is not reported, and as the list was empty beforehand there was no question
    // either.
    EXPECT_TRUE(messages.messages().empty());
}

}  // namespace
