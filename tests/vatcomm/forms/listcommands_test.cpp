// The commands under the screen's lists, driven through the screen: the entry dialogs fill the screen's
// own lists, "Elimina riga" removes the top-most selected row, and the rental type goes to the selected
// issued invoices.
#include "elenco_fixture.h"

#include "vatcomm/forms/entrydialogs.h"
#include "vatcomm/forms/entrypanels.h"
#include "vatcomm/forms/listview.h"

#include "core/state.h"
#include "shell/datebox.h"
#include "shell/numberbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {

using vatcomm::Quadro;

// Opens the whole screen, clicks its command buttons and reads back the lists that the screen
// itself owns, in places also the model of the view showing them. Where a button opens a dialog,
// the steps inside that dialog are queued before the click, since the click returns only after the
// dialog has ended. The rows can therefore be checked directly after it.
class ListCommandsTest : public testsupport::ElencoFixture {
protected:
    static std::vector<std::string> Column(const vatcomm::OperationList &list, int cell) {
        std::vector<std::string> cells;
        // Cell counts from 1, which leaves 0 free to stand for the row's own text.
        for (int i = 1; i <= list.RowCount(); ++i) cells.push_back(cell ? list.Row(i).Cell(cell) : list.Row(i).itemText);
        return cells;
    }
};

TEST_F(ListCommandsTest, TheNoteDialogAppendsToTheScreensList) {
    Party("00101", "ROSSI MARIO", "11111111111");
    vatcomm::ELENCO *screen = Open();
    ASSERT_TRUE(screen);
    // The timer has to be set before the button is clicked: it fires in the event loop of the open
    // dialog, and a line placed after the click would run too late to fill it in.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<vatcomm::ELENCO2CC *>(shell::OpenForm("ELENCO2CC"));
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->Check1->isChecked());
        dialog->text1->setText("ROSSI MARIO");
        dialog->text3->setDateText("15/03/2013");
        dialog->text4->setText("1.234");
        dialog->text5->setText("150");
        QTest::mouseClick(dialog->command1, Qt::LeftButton);
        QTest::mouseClick(dialog->Command2, Qt::LeftButton);
    });
    QTest::mouseClick(screen->XPButton206, Qt::LeftButton);
    const vatcomm::OperationList &ne = screen->lists()[Quadro::NE];
    ASSERT_EQ(ne.RowCount(), 1);
    EXPECT_EQ(ne.Row(1).itemText, "ROSSI MARIO");
    // The amounts were typed without a sign, 1.234 and 150, and are stored negative, as a note
    // requires here.
    EXPECT_EQ(ne.Row(1).Cell(5), "-1234");
    EXPECT_EQ(ne.Row(1).Cell(6), "-150");
    EXPECT_EQ(ne.Row(1).Cell(7), "1");
    // The row added through the dialog also shows in the screen's view, without a separate refresh
    // by the test.
    EXPECT_EQ(screen->XPLV2->model()->rowCount(), 1);
}

TEST_F(ListCommandsTest, DeletionRemovesTheTopmostSelectedRowAndRentalGoesToEverySelectedRow) {
    vatcomm::ELENCO *screen = Open();
    ASSERT_TRUE(screen);
    vatcomm::OperationList &fe = screen->lists()[Quadro::FE];
    for (const char *name : {"R1", "R2", "R3", "R4", "R5"}) fe.AppendRow(name);
    fe.SetSelected(2, true);
    fe.SetSelected(5, true);
    messages.answer(6);
    QTest::mouseClick(screen->command4, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Eliminare dall'elenco la riga selezionata? "});
    // Rows 2 and 5 were selected and only R2 goes. R5 is now row 4 and keeps its selection, which
    // the next step relies on.
    EXPECT_EQ(Column(fe, 0), (std::vector<std::string>{"R1", "R3", "R4", "R5"}));

    // Together with R5, still selected from before, rows 1, 3 and 4 are now selected; row 2, which
    // is R3, is the only one to keep an empty rental cell.
    fe.SetSelected(1, true);
    fe.SetSelected(3, true);
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<vatcomm::ELENCO2X *>(shell::OpenForm("ELENCO2X"));
        ASSERT_NE(dialog, nullptr);
        dialog->Combo1->setCurrentIndex(2);
        QTest::mouseClick(dialog->command1, Qt::LeftButton);
    });
    QTest::mouseClick(screen->Command110, Qt::LeftButton);
    EXPECT_EQ(Column(fe, 9), (std::vector<std::string>{"B - Caravan", "", "B - Caravan", "B - Caravan"}));
}

TEST_F(ListCommandsTest, TheDfPanelOfTheScreenAddsToItsList) {
    vatcomm::ELENCO *screen = Open();
    ASSERT_TRUE(screen);
    // Brings the page with the DF fields to the front, so that the focus and the click reach
    // visible controls.
    screen->TabPro1->setCurrentIndex(6);
    screen->Text702->setText("RSSMRA80A01H501U");
    screen->Text703->setDateText("15/03/2013");
    screen->Text705->setText("4000");
    QTest::mouseClick(screen->XPButton2013, Qt::LeftButton);
    const vatcomm::OperationList &df = screen->lists()[Quadro::DF];
    ASSERT_EQ(df.RowCount(), 1);
    EXPECT_EQ(df.Row(1).Cell(1), "RSSMRA80A01H501U");
    EXPECT_EQ(df.Row(1).Cell(3), "4000");
    // The panel embedded in the screen writes to the screen's own list, and the view of that page
    // follows.
    EXPECT_EQ(screen->XPLV7->model()->rowCount(), 1);
}

}  // namespace
