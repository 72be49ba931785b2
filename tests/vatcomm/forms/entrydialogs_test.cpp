// The dialogs that add documents typed by hand to the communication's lists, driven as the user drives
// them: the party's name check, the checks of "&Inserisci" in their order, the rows they add, and the
// rental type of the selected issued invoices.
#include "vatcomm/forms/entrydialogs.h"
#include "vatcomm/forms/screenlists.h"

#include "forms_fixture.h"
#include "popup_probe.h"

#include "core/archives.h"
#include "core/state.h"
#include "shell/datebox.h"
#include "shell/forms.h"
#include "shell/numberbox.h"
#include "shell/popups.h"
#include "shell/register.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using vatcomm::OperationList;
using vatcomm::Quadro;

// Drives the dialogs for entering documents by hand and checks the rows they put into the shared
// lists. Open() binds a dialog to one list, Fill() passes the name through its check and then sets
// date and amounts, and Add() presses the insert button. A row appears only when name, amounts,
// date and flags have been accepted, so the tests break one rule at a time and read the messages
// and beeps. The rental type is tried apart, on rows placed directly in the list.
class EntryDialogsTest : public testsupport::VatCommFormsTest {
protected:
    // A template, because each kind of dialog is a class of its own. The dialog works on the list
    // it is given, and the caller owns it. Waiting for the active window matters, since the name
    // check depends on real focus changes.
    template <class Dialog>
    std::unique_ptr<Dialog> Open(Quadro quadro) {
        auto dialog = std::make_unique<Dialog>(lists[quadro]);
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        dialog->text1->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        return dialog;
    }

    // Types a name and leaves it with Tab, as the user does; the date box then has the focus.
    static void TypeName(vatcomm::EntryDialog *dialog, const QString &name) {
        dialog->text1->setFocus(Qt::OtherFocusReason);
        dialog->text1->selectAll();
        // Typing an empty string sends no keys and would leave the old name in place, so the field
        // is cleared directly.
        if (name.isEmpty()) dialog->text1->clear();
        QTest::keyClicks(dialog->text1, name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    static void Fill(vatcomm::EntryDialog *dialog, const QString &name, const QString &date, const QString &taxable,
                     const QString &vat) {
        TypeName(dialog, name);
        // The date box gets the focus before its text is set, because it takes its mask on focus.
        // An empty date argument leaves it as that focus left it.
        dialog->text3->setFocus(Qt::TabFocusReason);
        if (!date.isEmpty()) dialog->text3->setDateText(date);
        // The amounts are set directly and not typed, so these tests say nothing about key
        // handling in those fields.
        dialog->text4->setText(taxable);
        dialog->text5->setText(vat);
    }
    static void Add(vatcomm::EntryDialog *dialog) { QTest::mouseClick(dialog->command1, Qt::LeftButton); }
};

TEST_F(EntryDialogsTest, IssuedInvoicesTakeTheCustomersIdentifiersAndKeepTheFlagsForTheNextRow) {
    auto dialog = Open<vatcomm::ELENCO2>(Quadro::FE);
    EXPECT_EQ(dialog->windowTitle(), "Inserimento manuale nell'elenco fatture emesse");
    EXPECT_EQ(dialog->Combo1->count(), 6);
    EXPECT_EQ(dialog->Combo1->currentText(), "");

    // The company's own VAT number ticks "Autofattura" at the name check.
    TypeName(dialog.get(), "ALFA STESSA");
    EXPECT_TRUE(dialog->Check3->isChecked());
    // Leaving the name puts the focus on the date box, which then shows the mask prepared for the
    // year.
    EXPECT_EQ(dialog->text3->dateText(), QString::fromStdString(core::State().YearDateMask));
    // The flag is set again for each accepted name, so a customer with another VAT number unticks
    // it.
    TypeName(dialog.get(), "ROSSI MARIO");
    EXPECT_FALSE(dialog->Check3->isChecked());

    // Neither VAT number nor tax code: the message, and the name emptied.
    TypeName(dialog.get(), "NERI & FIGLI");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Il nominativo inserito non ha la p.iva e il c.f. registrati"});
    EXPECT_EQ(dialog->text1->text(), "");
    messages.clear();

    // This customer has a tax code and no VAT number, and one of the two is enough. The VAT column
    // stays empty and the tax code fills the next one.
    Fill(dialog.get(), "VERDI ANNA", "15/03/2012", "1234", "0");
    dialog->Text2->setText("42");
    dialog->Check2->setChecked(true);
    // Entry 0 is blank, so index 2 is the second type, "B - Caravan", which the row stores as its
    // full text.
    dialog->Combo1->setCurrentIndex(2);
    Add(dialog.get());
    EXPECT_TRUE(messages.texts().empty());
    const OperationList &fe = lists[Quadro::FE];
    ASSERT_EQ(fe.RowCount(), 1);
    EXPECT_EQ(fe.Row(1).itemText, "VERDI ANNA");
    EXPECT_EQ(fe.Row(1).tag, "00103");
    EXPECT_EQ(fe.Row(1).Cell(1), "");
    EXPECT_EQ(fe.Row(1).Cell(2), "VRDNNA70A41H501X");
    EXPECT_EQ(fe.Row(1).Cell(3), "15/03/2012");  // any valid year on the issued side
    EXPECT_EQ(fe.Row(1).Cell(4), "42");
    EXPECT_EQ(fe.Row(1).Cell(5), "1234");
    EXPECT_EQ(fe.Row(1).Cell(7), "X");
    EXPECT_EQ(fe.Row(1).Cell(9), "B - Caravan");
    EXPECT_EQ(fe.Row(1).Cell(10), "1");
    // The typed fields are emptied, the flags and the rental choice stay, the name has the focus.
    EXPECT_EQ(dialog->text1->text(), "");
    EXPECT_EQ(dialog->text4->text(), "");
    EXPECT_TRUE(dialog->Check2->isChecked());
    EXPECT_EQ(dialog->Combo1->currentIndex(), 2);
    EXPECT_EQ(QApplication::focusWidget(), dialog->text1);

    // The checks in order: the name, the amounts (before the date), the date, then the flags.
    Add(dialog.get());
    // Both the amounts and the date are missing, and only the amounts are reported: the checks
    // stop at the first failure.
    Fill(dialog.get(), "ROSSI MARIO", "", "0", "0");
    Add(dialog.get());
    // One amount other than zero is enough, so the next two attempts fail on the date: first with
    // none typed, then with a day that does not exist. Both give the same message.
    dialog->text5->setText("5");
    Add(dialog.get());
    dialog->text3->setFocus(Qt::TabFocusReason);
    dialog->text3->setDateText("31/02/2013");
    Add(dialog.get());
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Non è stato inserito il nominativo",
                                                          "Non è stato inserito l'imponibile e l'iva",
                                                          "La data inserita non è valida", "La data inserita non è valida"}));
    messages.clear();
    EXPECT_EQ(QApplication::focusWidget(), dialog->text3);
    // With a real date the last check is reached. The second box is still ticked from the first
    // row, and a VAT of 5 contradicts it.
    dialog->text3->setDateText("28/02/2013");
    Add(dialog.get());
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Se selezionato iva non esposta, l'importo iva deve essere zero"});
    EXPECT_EQ(fe.RowCount(), 1);
}

TEST_F(EntryDialogsTest, ACustomerWithoutVatNumberIsNoSelfInvoiceOfACompanyWithoutOne) {
    // With both numbers empty a plain comparison would find them equal and take the customer for
    // the company itself.
    core::State().CompanyRec.VatNumber.clear();
    auto dialog = Open<vatcomm::ELENCO2>(Quadro::FE);
    // Ticked by hand first, so that the test shows the name check clearing the flag and not just
    // leaving it alone.
    dialog->Check3->setChecked(true);
    TypeName(dialog.get(), "VERDI ANNA");   // a tax code and no VAT number
    EXPECT_EQ(dialog->Label4->text(), "");
    EXPECT_FALSE(dialog->Check3->isChecked());
}

TEST_F(EntryDialogsTest, ReceivedInvoicesCheckTheYearTheFlagsAndTakeASummaryWithoutSupplier) {
    auto dialog = Open<vatcomm::ELENCO3>(Quadro::FR);
    const std::string year = core::State().AccountingYear;
    // With this box ticked no supplier is needed: the empty name passes, and the first complaint
    // is about the amounts.
    dialog->Check9->setChecked(true);
    Fill(dialog.get(), "", "", "0", "0");
    Add(dialog.get());
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Non è stato inserito l'imponibile e l'iva"});
    messages.clear();
    dialog->text4->setText("100");
    // A real date, but not in the accounting year. It is refused here, while the dialog for issued
    // invoices accepts the same day.
    dialog->text3->setDateText("15/03/2012");
    Add(dialog.get());
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"La data inserita non è valida"});
    messages.clear();
    dialog->text3->setDateText(QString::fromStdString("15/03/" + year));
    // These two boxes exclude each other. One is then unticked, so that the next attempt gets as
    // far as the VAT check.
    dialog->Check3->setChecked(true);
    dialog->Check4->setChecked(true);
    Add(dialog.get());
    dialog->Check3->setChecked(false);
    dialog->Check2->setChecked(true);
    dialog->text5->setText("5");
    Add(dialog.get());
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Non è possibile selezionare sia reverse charge sia autofattura",
                                                          "Se selezionato iva non esposta, l'importo iva deve essere zero"}));
    dialog->text5->setText("0");
    Add(dialog.get());
    const OperationList &fr = lists[Quadro::FR];
    ASSERT_EQ(fr.RowCount(), 1);
    // A summary row has a single blank for its name and a fixed word in the first column. The
    // columns differ from the issued list: the taxable amount is in 3 here and in 5 there.
    EXPECT_EQ(fr.Row(1).itemText, " ");
    EXPECT_EQ(fr.Row(1).Cell(1), "RIEPILOGATIVO");
    EXPECT_EQ(fr.Row(1).Cell(3), "100");
    EXPECT_EQ(fr.Row(1).Cell(5), "X");
    EXPECT_EQ(fr.Row(1).Cell(6), "X");
    EXPECT_EQ(fr.Row(1).Cell(10), "");  // no "Registro" on the received side

    // A customer is not a supplier: a beep, the focus stays, the text is kept.
    const int before = beeps.count();
    TypeName(dialog.get(), "ROSSI MARIO");
    EXPECT_EQ(beeps.count(), before + 1);
    EXPECT_EQ(QApplication::focusWidget(), dialog->text1);
    EXPECT_EQ(dialog->text1->text(), "ROSSI MARIO");
}

TEST_F(EntryDialogsTest, TheTypeAheadProposesOnTheKindAndNameIndexAndCutsTheProposalFirst) {
    auto dialog = Open<vatcomm::ELENCO2>(Quadro::FE);
    // Two letters bring no proposal, the third does. Of the 11 characters in ROSSI MARIO the 3
    // typed stay unselected and the other 8 are selected, so the next key replaces them.
    QTest::keyClicks(dialog->text1, "RO");
    EXPECT_EQ(dialog->text1->text(), "RO");
    QTest::keyClicks(dialog->text1, "S");
    EXPECT_EQ(dialog->text1->text(), "ROSSI MARIO");
    EXPECT_EQ(dialog->text1->selectionStart(), 3);
    EXPECT_EQ(dialog->text1->selectedText().size(), 8);
    // The typed part is now "ROSS", which also fits ROSSINI SRL, yet ROSSI MARIO is still the name
    // proposed.
    QTest::keyClicks(dialog->text1, "S");
    EXPECT_EQ(dialog->text1->text(), "ROSSI MARIO");
    EXPECT_EQ(dialog->text1->selectionStart(), 4);
    // Backspace removes the selected proposal and one typed letter as well: from "ROSS" to "ROS".
    // Deleting the selection alone would leave "ROSS" and bring the same proposal back. No new
    // name is proposed after it.
    QTest::keyClick(dialog->text1, Qt::Key_Backspace);
    EXPECT_EQ(dialog->text1->text(), "ROS");
    // A supplier's name is never proposed to a customer dialog.
    dialog->text1->clear();
    QTest::keyClicks(dialog->text1, "FOR");
    EXPECT_EQ(dialog->text1->text(), "FOR");
}

TEST_F(EntryDialogsTest, TheRowTakesThePartyAcceptedUnderTheNameInTheField) {
    auto dialog = Open<vatcomm::ELENCO2>(Quadro::FE);
    // Proposals are switched off, so the field holds exactly the names the test puts there.
    core::State().ParamRec.AutoComplete = 0;
    Fill(dialog.get(), "ROSSI MARIO", "15/03/2013", "100", "22");
    // A name no chart entry has, then Alt+I without leaving the field: no row.
    dialog->text1->setFocus(Qt::OtherFocusReason);
    // The name changes while ROSSI MARIO is still the party last accepted. Inserting now must not
    // use that party's identifiers under the new name.
    dialog->text1->setText("SCONOSCIUTO");
    const int before = beeps.count();
    // The shortcut presses the button without moving the focus, so the name has to be checked by
    // the insertion itself.
    QTest::keyClick(dialog->text1, Qt::Key_I, Qt::AltModifier);
    QTest::qWait(300);  // the button's animated click
    EXPECT_EQ(beeps.count(), before + 1);  // the name check ran and refused the name
    EXPECT_EQ(lists[Quadro::FE].RowCount(), 0);
    // Another customer typed and the button clicked at once: the row is that customer's.
    dialog->text1->setText("ROSSINI SRL");
    Add(dialog.get());
    ASSERT_EQ(lists[Quadro::FE].RowCount(), 1);
    // Tag and VAT number belong to the name now in the field, not to the customer accepted by
    // Fill().
    EXPECT_EQ(lists[Quadro::FE].Row(1).tag, "00102");
    EXPECT_EQ(lists[Quadro::FE].Row(1).Cell(1), "22222222222");
}

TEST_F(EntryDialogsTest, NotesAreCreditNotesUnlessTheBoxIsUnticked) {
    auto issued = Open<vatcomm::ELENCO2CC>(Quadro::NE);
    EXPECT_TRUE(issued->Check1->isChecked());
    Fill(issued.get(), "ROSSI MARIO", "15/03/2012", "1234", "150");
    Add(issued.get());
    Fill(issued.get(), "ROSSI MARIO", "16/03/2012", "1234", "150");
    // Unticked after the second note is filled in, so its amounts go into the row with the sign
    // they were typed with.
    issued->Check1->setChecked(false);
    Add(issued.get());
    const OperationList &ne = lists[Quadro::NE];
    ASSERT_EQ(ne.RowCount(), 2);
    // The ticked box puts a minus before both amounts: 1234 becomes -1234 and 150 becomes -150.
    EXPECT_EQ(ne.Row(1).Cell(5), "-1234");
    EXPECT_EQ(ne.Row(1).Cell(6), "-150");
    EXPECT_EQ(ne.Row(1).Cell(7), "1");
    EXPECT_EQ(ne.Row(2).Cell(5), "1234");
    EXPECT_EQ(ne.Row(2).Cell(6), "150");
    // The first dialog is closed before the second opens, so that the new one can become the
    // active window.
    issued.reset();

    auto received = Open<vatcomm::ELENCO3CA>(Quadro::NR);
    EXPECT_TRUE(received->Check1->isChecked());
    // The same year was accepted for an issued note. A received note must fall in the accounting
    // year, so no row is added until the date is changed.
    Fill(received.get(), "FORNITORE UNO", "15/03/2012", "0", "150");
    Add(received.get());
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"La data inserita non è valida"});
    received->text3->setDateText(QString::fromStdString("15/03/" + core::State().AccountingYear));
    Add(received.get());
    const OperationList &nr = lists[Quadro::NR];
    ASSERT_EQ(nr.RowCount(), 1);
    // The minus sign goes in front of a zero as well, so the cell holds "-0".
    EXPECT_EQ(nr.Row(1).Cell(3), "-0");
    EXPECT_EQ(nr.Row(1).Cell(4), "-150");
    EXPECT_EQ(nr.Row(1).Cell(7), "");
}

TEST_F(EntryDialogsTest, TheDocumentNumberHasNoEditPopupWhileTheAmountsHaveOne) {
    // Each dialog hooked as the form registry hooks every window it opens.
    auto invoices = Open<vatcomm::ELENCO2>(Quadro::FE);
    // Open() builds the dialog directly and not through the registry, so the popups must be
    // attached here before a right click can show one.
    shell::AttachEditPopups(invoices.get());
    EXPECT_TRUE(testsupport::RightClickOpensPopup(invoices->text4));
    EXPECT_FALSE(testsupport::RightClickOpensPopup(invoices->Text2));
    invoices.reset();

    auto notes = Open<vatcomm::ELENCO2CC>(Quadro::NE);
    shell::AttachEditPopups(notes.get());
    // In the notes dialog the date box is the field tried for a popup, and the document number is
    // again the exception.
    EXPECT_TRUE(testsupport::RightClickOpensPopup(notes->text3));
    EXPECT_FALSE(testsupport::RightClickOpensPopup(notes->Text2));
}

TEST_F(EntryDialogsTest, TheRentalTypeGoesToTheSelectedIssuedInvoices) {
    OperationList &fe = lists[Quadro::FE];
    for (int i = 0; i < 5; ++i) fe.AppendRow("row").SetCell(9, "A - Autovetture");
    // Row 2 is left out between selected rows, so a change applied to the whole range from 1 to 4
    // would be noticed.
    for (int i : {1, 3, 4}) fe.SetSelected(i, true);
    auto choose = [](int entry, bool confirm) {
        // The call that opens the form returns only after the user has answered. The answer is
        // therefore queued first and runs once the form's events are being handled. The values are
        // captured by copy, because choose() has returned by then.
        QTimer::singleShot(0, [entry, confirm] {
            auto *form = qobject_cast<vatcomm::ELENCO2X *>(shell::OpenForm("ELENCO2X"));
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->Combo1->currentIndex(), 0);  // the empty entry at every opening
            form->Combo1->setCurrentIndex(entry);
            QTest::mouseClick(confirm ? form->command1 : form->Command2, Qt::LeftButton);
        });
    };
    choose(2, false);
    vatcomm::SetRentalTypeOfSelectedRows(fe);
    // Cancelling leaves "no" in the shared state, and the rows keep the type they had.
    EXPECT_EQ(core::State().AccountKey, "no");
    EXPECT_EQ(fe.Row(1).Cell(9), "A - Autovetture");
    choose(2, true);
    vatcomm::SetRentalTypeOfSelectedRows(fe);
    std::vector<std::string> cells;
    for (int i = 1; i <= 5; ++i) cells.push_back(fe.Row(i).Cell(9));
    EXPECT_EQ(cells, (std::vector<std::string>{"B - Caravan", "A - Autovetture", "B - Caravan", "B - Caravan",
                                               "A - Autovetture"}));
    // Confirming the empty entry is a real choice: it clears the type of the selected rows,
    // whereas cancelling leaves it.
    choose(0, true);
    vatcomm::SetRentalTypeOfSelectedRows(fe);
    EXPECT_EQ(fe.Row(3).Cell(9), "");
}

// "&Inserisci" clicked straight from a name refused as it is left: told once, no row.
TEST_F(EntryDialogsTest, InserisciClickedFromARefusedNameTellsItOnceAndAddsNoRow) {
    auto dialog = Open<vatcomm::ELENCO2>(Quadro::FE);
    core::State().ParamRec.AutoComplete = 0;
    Fill(dialog.get(), "ROSSI MARIO", "15/03/2013", "100", "22");
    // The two refusals are told differently: a name not in the chart gives one beep and no
    // message, while a party without identifiers gives the message and no beep.
    const struct {
        const char *name;
        int beeps;
        std::vector<std::string> told;
    } cases[] = {
        {"SCONOSCIUTO", 1, {}},
        {"NERI & FIGLI", 0, {"Il nominativo inserito non ha la p.iva e il c.f. registrati"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        dialog->text1->setFocus(Qt::OtherFocusReason);
        // A refused name can still be in the field from the pass before, so it is cleared before
        // typing.
        dialog->text1->clear();
        QTest::keyClicks(dialog->text1, c.name);
        const int before = beeps.count();
        // The click takes the focus from the name, which starts the name check, and the button
        // needs an accepted name too. The refusal must still be reported only once.
        Add(dialog.get());
        EXPECT_EQ(beeps.count() - before, c.beeps);
        EXPECT_EQ(messages.texts(), c.told);
        // The focus is back on the name and not on the button, so the user can type another one at
        // once.
        EXPECT_EQ(QApplication::focusWidget(), dialog->text1);
        EXPECT_EQ(lists[Quadro::FE].RowCount(), 0);
    }
}

}  // namespace
