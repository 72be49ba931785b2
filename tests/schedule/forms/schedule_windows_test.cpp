// The schedule on screen, driven as the user drives it: the view of the open dues (its groups, headings
// and start date) and the change window (a line chosen, its amount and due date changed, or the due
// deleted), with what they leave in the archives.
#include "schedule/forms/schedulechangewindow.h"
#include "schedule/forms/scheduleviewwindow.h"
#include "schedule_window_fixture.h"

#include "core/archives.h"
#include "core/message.h"
#include "core/state.h"
#include "shell/datebox.h"
#include "shell/menu.h"
#include "shell/numberbox.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using schedule::ScheduleChangeWindow;
using schedule::ScheduleViewWindow;
using testsupport::Message;

// Both windows fill their list when the start date box is left, so StartFrom has to run before
// Lines or ClickLine find anything to work on.
class ScheduleWindowTest : public testsupport::ScheduleWindowFixture {
protected:
    // The window that the menu key opens, active.
    template <class W>
    static W *OpenByMenu(const char *key, const char *name) {
        // The menu key opens the window as a user would, and the form is then fetched by name. The
        // result is null if it is not of type W, so callers check it.
        shell::DispatchMenuKey(key);
        return Activated<W>(shell::OpenForm(name));
    }
    // Enters the start date, types day and month (or the whole date) over the year mask, and leaves it.
    static void StartFrom(QWidget *text1, const QString &typed) {
        // Entering an empty date box fills in the year, so "0103" is enough for 01/03/2024. Type
        // and Tab act on whichever widget has the focus, hence Enter first; leaving the box with
        // Tab is what fills the list.
        Enter(text1);
        Type(typed);
        Tab();
    }
    static QStringList Lines(const QListWidget *list) {
        QStringList lines;
        for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
        return lines;
    }
    static void ClickLine(QListWidget *list, int row) {
        // The rectangle of an item is in the coordinates of the viewport, so the click goes to the
        // viewport and not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
};

TEST_F(ScheduleWindowTest, TheViewListsTheOpenDuesOfTheChosenGroupFromTheStartDate) {
    AddSampleDues();
    auto *form = OpenByMenu<ScheduleViewWindow>("f3", "VISSCA");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Scadenzario");
    EXPECT_TRUE(form->Option1->isChecked());
    EXPECT_EQ(form->Label2->text(),
              " N. fatt.         Data fatt.   Cliente                              Importo  Scadenza  ");

    StartFrom(form->text1, "0103");
    EXPECT_EQ(form->text1->dateText(), "01/03/2024");
    EXPECT_EQ(Lines(form->List1),
              QStringList{"11               31/03/2024 Verdi Anna                             300,00 31/05/2024"});

    // Another group empties the list and the date; nothing is listed until the date is left again.
    Click(form->Option2);
    // The headings are compared whole because their spacing differs too: the first group's begins
    // with a blank and has wider gaps than this one.
    EXPECT_EQ(form->Label2->text(),
              "N. fatt.         Data fatt. Cliente                              Importo  Scadenza  ");
    EXPECT_EQ(form->List1->count(), 0);
    EXPECT_TRUE(form->text1->isBlank());
    StartFrom(form->text1, "0103");
    EXPECT_EQ(Lines(form->List1),
              QStringList{"7                10/01/2024 Rossi Mario                          1.220,00 05/03/2024"});

    Click(form->Option3);
    EXPECT_EQ(form->Label2->text(),
              "N. fatt.         Data fatt. Fornitore                            Importo  Scadenza  ");
    // Choosing a group has emptied the date again, so it must be entered anew before the suppliers
    // are listed.
    StartFrom(form->text1, "0101");
    EXPECT_EQ(Lines(form->List1),
              QStringList{"A/12             01/03/2024 Bianchi Srl                            800,00 30/04/2024 rd"});
    EXPECT_TRUE(messages.messages().empty());

    // Escape is sent to the focused field, not to the window, and must still close it.
    QTest::keyClick(Focused(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(shell::VisibleWindowCount(), 0);
}

TEST_F(ScheduleWindowTest, TheViewsStartDateTakesTodayWhenUntouchedAndRefusesABadDate) {
    AddSampleDues();
    auto *form = OpenByMenu<ScheduleViewWindow>("f3", "VISSCA");
    ASSERT_TRUE(form);
    Enter(form->text1);
    // Just entering the box fills in the year. Left like that, without a day or month, it takes
    // today's full date, which is 12/12/2026 in this fixture, and no due is listed from so late a
    // day.
    EXPECT_EQ(form->text1->dateText(), "__/__/2024");
    Tab();
    EXPECT_EQ(form->text1->dateText(), "12/12/2026");
    EXPECT_EQ(form->List1->count(), 0);
    EXPECT_TRUE(messages.messages().empty());

    StartFrom(form->text1, "3102");
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"La data inserita non è valida", 48, "Errore"}}));
    EXPECT_EQ(Focused(), form->text1);
    // Listed from the date as typed all the same.
    EXPECT_EQ(form->List1->count(), 1);
}

// Each test starts from one unpaid due of Rossi, key 00000007, of 1.234,56 and due on 05/03/2024.
// The tests choose its line, act on it and compare the record with what it was.
class ScheduleChangeWindowTest : public ScheduleWindowTest {
protected:
    void SetUp() override {
        ScheduleWindowTest::SetUp();
        PutCustomerDue("00000007", CustomerDueOf("00012", "20240110", kRossiCode, 1234.56, "20240305", "", "rb"));
    }
    ScheduleChangeWindow *OpenListed() {
        auto *form = OpenByMenu<ScheduleChangeWindow>("f2", "VARSCA");
        if (!form) return nullptr;
        // The start date is the very day on which the due falls, so the line appears only because
        // that day is included.
        StartFrom(form->text1, "0503");
        return form;
    }
    void DeleteDueMeanwhile(const char *key) {
        // The due is deleted through a handle of its own, as another workstation would do it. The
        // window is not told, and its list goes on showing the line.
        std::int32_t handle = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("sd"), handle), 0);
        ASSERT_EQ(core::ArchiveDelete(handle, key), 0);
        core::ArchiveClose(handle);
    }
    // The line ends with the key of the due, by which tests tell lines apart. The blanks before it
    // hold the payment date, which a paid due shows from position 85.
    static constexpr const char *kLine =
        "12               10/01/2024 Rossi Mario                          1.234,56 05/03/2024                    00000007";
};

TEST_F(ScheduleChangeWindowTest, AChosenDueTakesANewDueDateAndTheListIsRebuilt) {
    auto *form = OpenByMenu<ScheduleChangeWindow>("f2", "VARSCA");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Variazione scadenzario");
    EXPECT_EQ(form->Label2->text(),
              " N. fatt.         Data fatt.   Cliente                              Importo  Scadenza   Data pag.");
    StartFrom(form->text1, "0503");
    EXPECT_EQ(Lines(form->List1), QStringList{kLine});

    ClickLine(form->List1, 0);
    EXPECT_EQ(form->text2->text(), "1.234,56");
    EXPECT_EQ(form->text2->value(), 1234.56);
    EXPECT_EQ(form->text3->dateText(), "05/03/2024");

    Enter(form->text3);
    // Typing from the first position writes over the day and month and leaves the year: 05/03/2024
    // becomes 20/03/2024.
    form->text3->setCursorPosition(0);
    Type("2003");
    Tab();
    Click(form->command1);
    const auto due = CustomerDue("00000007");
    ASSERT_TRUE(due);
    // The due date is stored twice, alone and joined to the account code as 00074 + 20240320. Both
    // must change together, or the joined field would still carry the old date.
    EXPECT_EQ(Fields(*due), "00012|20240110|00074|1234.56|20240320||0007420240320|rb||||0|0");
    EXPECT_EQ(Lines(form->List1), QStringList{QString(kLine).replace("05/03/2024", "20/03/2024")});
    EXPECT_EQ(form->text2->text(), "");
    EXPECT_TRUE(form->text3->isBlank());
    EXPECT_TRUE(messages.messages().empty());

    // Suppliers: the heading changes, the list and the fields empty, the start date stays.
    Click(form->Option3);
    EXPECT_EQ(form->Label2->text(),
              " N. fatt.         Data fatt. Fornitore                            Importo  Scadenza   Data pag.");
    EXPECT_EQ(form->List1->count(), 0);
    // This window keeps its start date when the group changes, while the view window empties it.
    EXPECT_EQ(form->text1->dateText(), "05/03/2024");
}

TEST_F(ScheduleChangeWindowTest, AnAmpersandInTheNameAndAPaidDueKeepTheirColumns) {
    AddAccount("00090", "Rossi & Figli", "c");
    // This due is already paid, on 01/03/2024. Its due date is a day after that of the first,
    // which puts it on the second line.
    PutCustomerDue("00000008", CustomerDueOf("00013", "20240110", "00090", 1234.56, "20240306", "20240301", "rd", "00000002"));
    auto *form = OpenListed();
    ASSERT_TRUE(form);
    ASSERT_EQ(form->List1->count(), 2);
    const QString line = form->List1->item(1)->text();
    // The ampersand must be there once. Doubled, it would push the columns after the name one
    // place to the right, and the payment date would no longer start at 85.
    EXPECT_EQ(line.count('&'), 1);
    EXPECT_EQ(line.mid(85, 10), "01/03/2024");

    ClickLine(form->List1, 1);
    EXPECT_EQ(form->text2->value(), 1234.56);
    Enter(form->text2);
    form->text2->selectAll();
    // The amount is typed with a decimal comma and stored as 99.5. The rest of the record, payment
    // date included, must stay as it was put.
    Type("99,5");
    Click(form->command1);
    EXPECT_EQ(Fields(*CustomerDue("00000008")), "00013|20240110|00090|99.5|20240306|20240301|0009020240306|rd|00000002|||0|0");
    EXPECT_EQ(form->List1->item(1)->text().mid(85, 10), "01/03/2024");
}

TEST_F(ScheduleChangeWindowTest, VariaRefusesAMissingAmountOrDateAndNoLineOnlyBeeps) {
    auto *form = OpenListed();
    ASSERT_TRUE(form);
    const std::string before = Fields(*CustomerDue("00000007"));

    // No line has been chosen yet, so there is nothing to change: one beep and no message.
    Click(form->command1);
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_TRUE(messages.messages().empty());

    ClickLine(form->List1, 0);
    form->text3->setDateText(QString());
    Click(form->command1);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Non è stata inserita la data", 48, "Errore"}}));
    EXPECT_EQ(Focused(), form->text3);
    // The refusal has put the focus in the date box, so the typing goes there. A valid date lets
    // the box be left for the list without another message.
    Type("20032024");

    messages.clear();
    // Choosing the line again loads the due's own amount and date, so just the amount is wrong in
    // this step.
    ClickLine(form->List1, 0);
    Enter(form->text2);
    form->text2->selectAll();
    Type("0");
    Click(form->command1);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Non è stato inserito l'importo", 48, "Errore"}}));
    EXPECT_EQ(Focused(), form->text2);

    // A date that does not exist, put there past the check of its box.
    messages.clear();
    ClickLine(form->List1, 0);
    form->text3->setDateText("31/02/2024");
    Click(form->command1);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"La data inserita non è valida", 48, "Errore"}}));
    EXPECT_EQ(Focused(), form->text3);
    // One comparison covers all the refusals above: none of them may have written to the due.
    EXPECT_EQ(Fields(*CustomerDue("00000007")), before);
}

TEST_F(ScheduleChangeWindowTest, EliminaAsksAndRemovesTheLine) {
    PutCustomerDue("00000008", CustomerDueOf("00013", "20240110", kVerdiCode, 10, "20240306"));
    auto *form = OpenListed();
    ASSERT_TRUE(form);
    ASSERT_EQ(form->List1->count(), 2);
    ClickLine(form->List1, 0);

    // The reply is set before the click, because the question is asked and answered while the
    // click is being handled.
    messages.answer(core::kResultNo);
    Click(form->Command2);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Confermare l'operazione?", 292, ""}}));
    EXPECT_EQ(CustomerDueCount(), 2);
    EXPECT_EQ(form->List1->count(), 2);

    messages.answer(core::kResultYes);
    Click(form->Command2);
    EXPECT_FALSE(CustomerDue("00000007"));
    EXPECT_EQ(CustomerDueCount(), 1);
    ASSERT_EQ(form->List1->count(), 1);
    // The key at the end of the line shows that the due left is the one that was not chosen.
    EXPECT_TRUE(form->List1->item(0)->text().endsWith("00000008"));
    EXPECT_EQ(form->text2->text(), "");
    EXPECT_TRUE(form->text3->isBlank());

    // Nothing selected any more: only a beep.
    const int before = beeps.count();
    Click(form->Command2);
    EXPECT_EQ(beeps.count(), before + 1);
    // The two messages are the questions answered No and Yes. A third would mean that "&Elimina"
    // asks even with no line chosen.
    EXPECT_EQ(messages.messages().size(), 2u);
}

// "&Elimina" or "&Varia" on a due deleted meanwhile: told, nothing written, and the list read again
// without it, the boxes keeping what they held.
TEST_F(ScheduleChangeWindowTest, ADueDeletedMeanwhileIsNeitherDeletedNorRewritten) {
    const Message gone{"La scadenza di 1.234,56 del 05/03/2024 della fattura 12 del 10/01/2024 è stata cancellata "
                       "nel frattempo da un'altra postazione: non è stato registrato nulla",
                       48, "Attenzione"};
    for (const bool deleting : {true, false}) {
        SCOPED_TRACE(deleting ? "Elimina" : "Varia");
        // A copy is kept because each round ends with the due deleted. It is put back at the end
        // for the next round, which reads it again here.
        const core::CustomerDueDate due = *CustomerDue("00000007");
        auto *form = OpenListed();
        ASSERT_TRUE(form);
        ClickLine(form->List1, 0);
        // The deletion must come after the list is filled and the line chosen; otherwise the
        // window would never show the due.
        DeleteDueMeanwhile("00000007");
        messages.clear();
        messages.answer(core::kResultYes);
        Click(deleting ? form->Command2 : form->command1);
        // Only the last message is compared, since "&Elimina" first asks for confirmation and the
        // notice comes after it.
        EXPECT_EQ(messages.messages().back(), gone);
        // For "&Varia" this shows that the changed due was not written back as a new record.
        EXPECT_EQ(CustomerDueCount(), 0);
        EXPECT_EQ(form->List1->count(), 0);   // rebuilt from the archive
        EXPECT_EQ(form->text2->text(), "1.234,56");
        shell::CloseAllForms();
        PutCustomerDue("00000007", due);
    }
}

// "&Varia" clicked straight from a due date refused as it is left: told once, nothing changed.
TEST_F(ScheduleChangeWindowTest, VariaClickedFromARefusedDueDateTellsItOnceAndChangesNothing) {
    auto *form = OpenListed();
    ASSERT_TRUE(form);
    const std::string before = Fields(*CustomerDue("00000007"));
    ClickLine(form->List1, 0);
    Enter(form->text3);
    form->text3->setCursorPosition(0);
    // Over the year already in the box this makes 31/02/2024, a day that does not exist. The click
    // on "&Varia" then takes the focus away and so sets off the check of the box.
    Type("3102");
    Click(form->command1);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"La data inserita non è valida", 48, "Errore"}}));
    EXPECT_EQ(Focused(), form->text3);
    EXPECT_EQ(Fields(*CustomerDue("00000007")), before);

    // The focus is already back in the box, so typing can go straight on from the first position.
    form->text3->setCursorPosition(0);
    Type("2003");
    Click(form->command1);
    // Still the one message from before: the mended date passes both the check of the box and that
    // of "&Varia".
    EXPECT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(CustomerDue("00000007")->DueDate, "20240320");
}

}  // namespace
