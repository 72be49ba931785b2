// The entry panels of the lists without register source (DF, FN, SE) and the deletion of a selected row,
// driven as the user drives them.
#include "vatcomm/forms/entrypanels.h"

#include "forms_fixture.h"

#include "shell/datebox.h"
#include "shell/numberbox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

using vatcomm::OperationList;
using vatcomm::Quadro;

// Puts a DF, FN or SE entry panel on a shown window over one of the fixture's lists, works its
// fields and insert button, and then compares the recorded messages, the focus and the rows that
// reached the list. Show comes first in each panel test, because the focus checks and the key
// presses need an active window. The deletion test needs no window: it calls the delete command
// directly on the FE list and steers it through the answers given to the message recorder.
class EntryPanelsTest : public testsupport::VatCommFormsTest {
protected:
    template <class Panel>
    Panel *Show(Quadro quadro) {
        // A second Show in one test would destroy the earlier window, so panel pointers from
        // before it must not be used again. As a member of the derived class, host is also
        // destroyed before the base fixture's lists, on which the panel was built.
        host = std::make_unique<QWidget>();
        auto *panel = new Panel(lists[quadro], host.get());
        // The host gets no layout, so the panel would not follow its size; both are sized by hand.
        panel->resize(1000, 400);
        host->resize(1000, 400);
        host->show();
        host->activateWindow();
        // EXPECT rather than ASSERT, because the ASSERT macros only compile in functions returning
        // void.
        EXPECT_TRUE(QTest::qWaitForWindowActive(host.get()));
        return panel;
    }
    static void Leave(QWidget *field) {
        // The Tab key goes to whatever widget holds the focus after this call, which may be an
        // inner widget if the field hands its focus on. Without an active window there would be no
        // focus widget to receive it.
        field->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    static std::vector<std::string> Cells(const vatcomm::ListRow &row) {
        std::vector<std::string> cells;
        // This copies the zero-based vector, so cells[2] here is what Cell(3) returns; itemText
        // and the alignments are left out.
        for (const auto &cell : row.cells) cells.push_back(cell.text);
        return cells;
    }
    // The argument must end with the slash: "15/03/" becomes "15/03/2013" in the company year
    // 2013.
    std::string ThisYear(const char *dayAndMonth) { return dayAndMonth + core::State().AccountingYear; }

    std::unique_ptr<QWidget> host;
};

TEST_F(EntryPanelsTest, DfChecksInOrderAndAddsTheRow) {
    auto *panel = Show<vatcomm::DFEntryPanel>(Quadro::DF);
    const OperationList &df = lists[Quadro::DF];
    // Nothing is filled in yet, and only the tax code is reported. With the code set, the next
    // click reports the amount although the date is missing too, so the checks run in the order
    // code, amount, date, and stop at the first failure.
    QTest::mouseClick(panel->XPButton2013, Qt::LeftButton);
    panel->Text702->setText("RSSMRA80A01H501U");
    QTest::mouseClick(panel->XPButton2013, Qt::LeftButton);
    panel->Text705->setText("4000");
    panel->Text703->setFocus(Qt::TabFocusReason);
    // A real date, but of the year before the accounting year, so it is refused like a malformed
    // one.
    panel->Text703->setDateText("15/03/2012");
    panel->Text702->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(panel->XPButton2013, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Non è stato inserito il codice fiscale",
                                                          "Non è stato inserito l'importo",
                                                          "La data inserita non è valida"}));
    // The refused date takes the focus and falls back to the empty mask of the year, while the tax
    // code typed earlier stays.
    EXPECT_EQ(QApplication::focusWidget(), panel->Text703);
    EXPECT_EQ(panel->Text703->dateText(), QString::fromStdString(core::State().YearDateMask));
    EXPECT_EQ(panel->Text702->text(), "RSSMRA80A01H501U");
    EXPECT_EQ(df.RowCount(), 0);

    panel->Combo800x->setCurrentIndex(1);
    panel->Text703->setDateText(QString::fromStdString(ThisYear("15/03/")));
    QTest::mouseClick(panel->XPButton2013, Qt::LeftButton);
    ASSERT_EQ(df.RowCount(), 1);
    // An empty name becomes a single space in the row, not an empty string, and the tag stays
    // empty.
    EXPECT_EQ(df.Row(1).itemText, " ");
    EXPECT_EQ(df.Row(1).tag, "");
    EXPECT_EQ(Cells(df.Row(1)),
              (std::vector<std::string>{"RSSMRA80A01H501U", ThisYear("15/03/"), "4000", "A - Autovetture", "", ""}));
    EXPECT_EQ(df.Row(1).cells[2].alignment, vatcomm::kAlignRight);
    // Adding the row empties the text fields but keeps the rental type chosen, and the focus
    // returns to the name, ready for the next row.
    EXPECT_EQ(panel->Text702->text(), "");
    EXPECT_EQ(panel->Text705->text(), "");
    EXPECT_EQ(panel->Combo800x->currentIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), panel->Text700);
}

TEST_F(EntryPanelsTest, LeavingTheDfNameOnAChartEntryTakesItsTaxCode) {
    auto *panel = Show<vatcomm::DFEntryPanel>(Quadro::DF);
    panel->Text702->setText("KEPT");
    // A name that is not in the chart leaves the tax code as it was; only a name found there
    // overwrites it, even with an empty code.
    panel->Text700->setText("NOBODY");
    Leave(panel->Text700);
    EXPECT_EQ(panel->Text702->text(), "KEPT");
    panel->Text700->setText("VERDI ANNA");
    Leave(panel->Text700);
    EXPECT_EQ(panel->Text702->text(), "VRDNNA70A41H501X");
    panel->Text700->setText("ROSSI MARIO");  // no tax code: the field is emptied
    Leave(panel->Text700);
    EXPECT_EQ(panel->Text702->text(), "");
}

TEST_F(EntryPanelsTest, ForeignRowsKeepTheirCellsAndAnUntouchedBirthDateStaysEmpty) {
    auto *fn = Show<vatcomm::ForeignEntryPanel>(Quadro::FN);
    EXPECT_EQ(fn->name->objectName(), "Text801");
    EXPECT_EQ(fn->number->objectName(), "text812");
    EXPECT_EQ(fn->rental->objectName(), "Combo800");
    fn->name->setText("A&B");
    // One key more than the field takes: the 32nd X is dropped, and the cell below holds 31.
    QTest::keyClicks(fn->address, QString(32, 'X'));
    EXPECT_EQ(fn->address->text().size(), 31);
    fn->number->setText("  7 ");
    fn->taxable->setText("1.500");
    QTest::mouseClick(fn->insert, Qt::LeftButton);  // no date yet
    fn->date->setFocus(Qt::TabFocusReason);
    fn->date->setDateText(QString::fromStdString(ThisYear("15/03/")));
    // A birth date begun but not finished is refused, unlike one never touched. The two equal
    // messages below are one for the missing operation date and one for this.
    fn->birthDate->setDateText("12/05/____");
    QTest::mouseClick(fn->insert, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"La data inserita non è valida", "La data inserita non è valida"}));
    EXPECT_EQ(QApplication::focusWidget(), fn->birthDate);
    EXPECT_EQ(fn->birthDate->dateText(), "12/05/____");  // a birth date keeps what it holds
    fn->birthDate->setDateText(shell::DateBox::kEmptyDate);
    QTest::mouseClick(fn->insert, Qt::LeftButton);
    const OperationList &list = lists[Quadro::FN];
    ASSERT_EQ(list.RowCount(), 1);
    // The ampersand is doubled in the row text, while the field held a single one.
    EXPECT_EQ(list.Row(1).itemText, "A&&B");
    // The number loses its blanks, "1.500" is read with the dot as thousands separator and gives
    // "1500", and the VAT left empty is written as "0".
    EXPECT_EQ(Cells(list.Row(1)), (std::vector<std::string>{std::string(31, 'X'), "", "", "", "", "", "", "", "",
                                                            ThisYear("15/03/"), "7", "1500", "0", "", "", ""}));
    EXPECT_EQ(fn->name->text(), "");
    EXPECT_EQ(fn->taxable->text(), "");
    messages.clear();
    // The insertion has emptied the taxable amount, so clicking again at once reports it as
    // missing.
    QTest::mouseClick(fn->insert, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Non è stato inserito l'imponibile"});
}

TEST_F(EntryPanelsTest, SeRowsCarryTheVatIdentifierBeforeTheDate) {
    auto *se = Show<vatcomm::ForeignEntryPanel>(Quadro::SE);
    EXPECT_EQ(se->vatIdentifier->objectName(), "Text920");
    // The SE panel has no rental choice, so code shared by both kinds must allow for a null
    // pointer here.
    EXPECT_EQ(se->rental, nullptr);
    se->vatIdentifier->setText("DE123");
    se->date->setFocus(Qt::TabFocusReason);
    se->date->setDateText(QString::fromStdString(ThisYear("01/02/")));
    // A birth date is not held to the accounting year, as the operation date is.
    se->birthDate->setDateText("01/01/1970");
    se->taxable->setText("10");
    se->vat->setText("2");
    QTest::mouseClick(se->insert, Qt::LeftButton);
    ASSERT_EQ(lists[Quadro::SE].RowCount(), 1);
    // The identifier takes the tenth cell, so the date and what follows stand one cell further
    // right than in an FN row: the taxable amount is in cell 13 instead of 12.
    EXPECT_EQ(Cells(lists[Quadro::SE].Row(1)), (std::vector<std::string>{"", "", "", "", "", "01/01/1970", "", "", "",
                                                                         "DE123", ThisYear("01/02/"), "", "10", "2", "", ""}));
}

TEST_F(EntryPanelsTest, DeletionAsksAndRemovesTheTopmostSelectedRowOnly) {
    OperationList &fe = lists[Quadro::FE];
    for (const char *name : {"1", "2", "3", "4", "5"}) fe.AppendRow(name);
    vatcomm::DeleteSelectedRow(fe);  // nothing selected: asked all the same
    fe.SetSelected(2, true);
    fe.SetSelected(5, true);
    // The answer 7 leaves all five rows in place; the answer 6 further down removes one.
    messages.answer(7);
    vatcomm::DeleteSelectedRow(fe);
    EXPECT_EQ(fe.RowCount(), 5);
    messages.answer(6);
    vatcomm::DeleteSelectedRow(fe);
    // Three calls, three questions: the call with nothing selected asked as well.
    ASSERT_EQ(messages.messages().size(), 3u);
    EXPECT_EQ(messages.messages()[0],
              (testsupport::Message{"Eliminare dall'elenco la riga selezionata? ", 292, "Attenzione"}));
    std::vector<std::string> names;
    for (int i = 1; i <= fe.RowCount(); ++i) names.push_back(fe.Row(i).itemText);
    EXPECT_EQ(names, (std::vector<std::string>{"1", "3", "4", "5"}));
    // Row 5 has moved up to 4 and is still selected, so the selection travels with the row and a
    // further deletion would take it.
    EXPECT_TRUE(fe.Row(4).selected);
}

}  // namespace
