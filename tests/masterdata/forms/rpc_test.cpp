// The registration of masters and accounts: numbering from "conto", class, master code and sort key,
// the refusals, and what happens when the counter, the master or the write fails.
#include "chart_forms_fixture.h"
#include "damage.h"
#include "masterdata/forms/chartforms.h"

#include <QListWidget>
#include <QRadioButton>

namespace {

using testsupport::Message;

// Drives the window with real mouse and key events, then checks the archives as well as the
// controls. The cases count on "conto" standing at 50 when they begin, so the first code drawn is
// 51, written "00051".
class Registration : public charttest::ChartFixture {
protected:
    masterdata::RPC *OpenRegistration() { return Open<masterdata::RPC>("RPC"); }

    // A click on the option's round indicator.
    static void ChooseOption(QWidget *form, const char *name) {
        auto *option = Child<QRadioButton>(form, name);
        // A radio button takes clicks on its indicator and label; the centre of a widget wider
        // than its text could miss both, hence the 6 pixels from the left edge.
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
    }

    // A failed ASSERT_ in here leaves just this helper: the calling test goes on, and its own
    // expectations then fail too.
    static void ChooseMaster(QWidget *form, const QString &name) {
        auto *list = Child<QListWidget>(form, "List1");
        const auto items = list->findItems(name, Qt::MatchExactly);
        // Without a match, first() below would have nothing to return; with two, the choice would
        // be ambiguous.
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        // The click goes to the viewport because visualItemRect() is in viewport coordinates.
        // Nothing scrolls here, so the line has to be in view.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
        // Catches a click that missed, or a line that cannot be selected.
        ASSERT_TRUE(items.first()->isSelected());
    }

    // Replaces what the field holds: keyClicks() inserts at the cursor, so the old text is cleared
    // first. An empty text leaves the field blank.
    static void Type(QWidget *form, const QString &text) {
        QLineEdit *text1 = Child(form, "text1");
        text1->clear();
        QTest::keyClicks(text1, text);
    }

    // Names come in the order shown, so comparing them checks the sorting too. A line that is a
    // notice and not a master is included.
    static QStringList Masters(QWidget *form) {
        auto *list = Child<QListWidget>(form, "List1");
        QStringList names;
        for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
        return names;
    }
};

TEST_F(Registration, ANewCompanyNumbersAMasterAndItsAccountFromConto) {
    auto *rpc = OpenRegistration();
    ASSERT_NE(rpc, nullptr);
    ChooseOption(rpc, "Option1");
    // Has to follow "Option1", which ticks the costs option itself: this second click is what
    // makes the nature "r".
    ChooseOption(rpc, "Option6");
    Type(rpc, "Ricavi vendite");
    Click(rpc, "command1");

    auto master = Record("00051");
    ASSERT_TRUE(master);
    EXPECT_EQ(master->Description, "Ricavi vendite");
    EXPECT_EQ(master->Kind, "m");
    EXPECT_EQ(master->Nature, "r");
    EXPECT_EQ(master->MasterCode, "00051");
    // A master's key is its own code followed by five zeros, which places it ahead of its
    // accounts, such as "0005100052".
    EXPECT_EQ(master->SortKey, "0005100000");
    // The new master can take an account at once; the window stays on "Mastro" with the field empty.
    EXPECT_EQ(Masters(rpc), QStringList{"Ricavi vendite"});
    EXPECT_EQ(Child(rpc, "text1")->text(), "");
    EXPECT_TRUE(Child<QRadioButton>(rpc, "Option1")->isChecked());

    ChooseOption(rpc, "Option2");
    ChooseMaster(rpc, "Ricavi vendite");
    Type(rpc, "Vendite merci");
    Click(rpc, "command1");

    auto account = Record("00052");
    ASSERT_TRUE(account);
    EXPECT_EQ(account->Description, "Vendite merci");
    EXPECT_EQ(account->Kind, "cc");
    // No class can be chosen for an account, so the "r" comes from its master.
    EXPECT_EQ(account->Nature, "r");
    EXPECT_EQ(account->MasterCode, "00051");
    // The master's code followed by the account's own: "00051" + "00052".
    EXPECT_EQ(account->SortKey, "0005100052");
    // Masters and accounts draw from the same counter: 50 to 51 for the master, then 52 for the
    // account.
    EXPECT_EQ(Counter("conto"), 52);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(Registration, RefusalsWriteNothingAndKeepTheEntry) {
    Add("00051", "Spese", "m", "c");
    // Customers are kept in the same chart, so their names count as taken for masters and accounts
    // too.
    Add("00052", "Bancomat Spa", "c");
    struct Case {
        bool master;
        bool chooseMaster;
        QString typed;
        std::string message;
    };
    // Each row has one cause for refusal, so the message can be tied to it. The rows on "Mastro"
    // choose no master because none is needed there.
    const Case cases[] = {
        {false, true, "    ", "Non è stata inserita nessuna descrizione"},
        {true, false, "", "Non è stata inserita nessuna descrizione"},
        {false, true, "Bancomat Spa", "Descrizione già registrata"},     // a customer's name
        {true, false, "  Bancomat Spa ", "Descrizione già registrata"},  // blanks around it change nothing
        {false, true, "spese", "Descrizione già registrata"},            // a master's name, other case
        {false, false, "Telefono", "Non è stato associato nessun mastro"},
    };
    for (const Case &c : cases) {
        auto *rpc = OpenRegistration();
        ASSERT_NE(rpc, nullptr);
        if (c.master) ChooseOption(rpc, "Option1");
        if (c.chooseMaster) ChooseMaster(rpc, "Spese");
        Type(rpc, c.typed);
        messages.clear();
        // The beeps are not reset between cases as the messages are, so the count is compared with
        // its value just before the click.
        const int beepsBefore = beeps.count();
        Click(rpc, "command1");

        EXPECT_EQ(Messages(), (std::vector<Message>{{c.message, 48, "Errore"}})) << c.typed.toStdString();
        EXPECT_EQ(beeps.count(), beepsBefore + 1);
        EXPECT_EQ(Codes(), (std::vector<std::string>{"00051", "00052"}));
        // A refused entry uses up no number.
        EXPECT_EQ(Counter("conto"), 50);
        // The field keeps its blanks: trimming serves the comparison and does not change what was
        // typed.
        EXPECT_EQ(Child(rpc, "text1")->text(), c.typed);
        rpc->closeForm();
        QApplication::processEvents();
    }
}

TEST_F(Registration, ATakenCodeIsPassedOverAndTheNextOneUsed) {
    // A chart copied in ahead of its counter.
    Add("00051", "Spese", "m", "c");
    Add("00052", "Telefono", "cc", "c", "00051");
    auto *rpc = OpenRegistration();
    ASSERT_NE(rpc, nullptr);
    // No option is clicked first, because the window opens on "Conto".
    ChooseMaster(rpc, "Spese");
    Type(rpc, "Affitti passivi");
    Click(rpc, "command1");

    auto account = Record("00053");
    ASSERT_TRUE(account);
    EXPECT_EQ(account->Description, "Affitti passivi");
    EXPECT_EQ(account->SortKey, "0005100053");
    EXPECT_EQ(Record("00052")->Description, "Telefono");
    // From 50 the draw meets 51 and 52, both taken, and stops at 53. The counter ends on the code
    // used, so the next save does not go over the taken ones again.
    EXPECT_EQ(Counter("conto"), 53);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Child(rpc, "text1")->text(), "");
}

TEST_F(Registration, NoCodeAboveTheFiveDigitsIsHandedOut) {
    const std::string refusal = "Codici del piano dei conti esauriti: il codice non può superare 99999";
    // With the counter at 99999 the next number is already 100000. With it at 99998 the draw gives
    // 99999, finds it taken and goes on to 100000, so the refusal also has to hold after a code
    // was passed over.
    struct Case {
        std::int32_t counter;
        bool lastCodeTaken;
    };
    // A save refused takes back the codes it drew: the counter stays where it was.
    const Case cases[] = {{99999, false}, {99998, true}};
    for (const Case &c : cases) {
        SetCounter("conto", c.counter);
        if (c.lastCodeTaken) Add("99999", "Ultimo", "m", "c");
        // Read after the Add above, so that "99999" belongs to the expected state in the second
        // case.
        const auto before = Codes();
        auto *rpc = OpenRegistration();
        ASSERT_NE(rpc, nullptr);
        ChooseOption(rpc, "Option1");
        Type(rpc, "Spese varie");
        messages.clear();
        Click(rpc, "command1");

        EXPECT_EQ(Messages(), (std::vector<Message>{{refusal, 48, "Errore"}})) << c.counter;
        EXPECT_EQ(Codes(), before);
        EXPECT_EQ(Counter("conto"), c.counter);
        EXPECT_EQ(Child(rpc, "text1")->text(), "Spese varie");
        rpc->closeForm();
        QApplication::processEvents();
    }
}

TEST_F(Registration, WithoutItsMasterOrItsCounterNothingIsNumberedOrWritten) {
    Add("00051", "Spese", "m", "c");
    auto *rpc = OpenRegistration();
    ASSERT_NE(rpc, nullptr);
    ASSERT_EQ(Masters(rpc), QStringList{"Spese"});

    // The master listed when the window opened has been deleted since.
    ASSERT_EQ(core::ArchiveDelete(core::State().hChartOfAccounts, "00051"), 0);
    // The list was filled at opening and still shows the deleted master, so the choice succeeds
    // and the failure comes at the save, when the master is read.
    ChooseMaster(rpc, "Spese");
    Type(rpc, "Telefono");
    Click(rpc, "command1");
    EXPECT_EQ(Messages(),
              (std::vector<Message>{{"Errore:  1\rOperazione: lettura dati\rArchivio: piano conti\rPosizione:  192", 48,
                                     "Errore durante operazione sugli archivi"}}));
    EXPECT_TRUE(Codes().empty());
    EXPECT_EQ(Counter("conto"), 50);
    EXPECT_EQ(Child(rpc, "text1")->text(), "Telefono");

    // No counter "conto": nothing is numbered from 0.
    ASSERT_EQ(core::ArchiveDelete(core::State().hProgressivi, "conto"), 0);
    // A master depends on no other record, which leaves the counter as the one thing missing.
    ChooseOption(rpc, "Option1");
    // Typed again because changing the option empties the field.
    Type(rpc, "Spese");
    messages.clear();
    Click(rpc, "command1");
    EXPECT_EQ(Messages(),
              (std::vector<Message>{{"Errore:  1\rOperazione: lettura dati\rArchivio: progressivi\rPosizione:  189", 48,
                                     "Errore durante operazione sugli archivi"}}));
    EXPECT_TRUE(Codes().empty());
    // Counter() gives -1 when the record is absent: the failed save has not created a new counter.
    EXPECT_EQ(Counter("conto"), -1);
    EXPECT_EQ(Child(rpc, "text1")->text(), "Spese");
}

TEST_F(Registration, AFailedWriteKeepsTheEntry) {
    auto *rpc = OpenRegistration();
    ASSERT_NE(rpc, nullptr);
    ChooseOption(rpc, "Option1");
    Type(rpc, "Spese");
    // The chart's handle is gone (the archive was closed under the window).
    const std::int32_t handle = core::State().hChartOfAccounts;
    core::ArchiveClose(handle);
    Click(rpc, "command1");

    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back().title, "Errore durante operazione sugli archivi");
    // A search and not an exact comparison, because the error number comes ahead of this part of
    // the text.
    EXPECT_NE(Messages().back().text.find("Operazione: registrazione dati\rArchivio: piano conti\rPosizione:  194"),
              std::string::npos)
        << Messages().back().text;
    EXPECT_EQ(Child(rpc, "text1")->text(), "Spese");
    // A master that was not stored is not offered for accounts either.
    EXPECT_TRUE(Masters(rpc).isEmpty());
    // The chart has to be open again before Codes() can read what is stored.
    OpenChartOfAccounts();
    EXPECT_TRUE(Codes().empty());
}

TEST_F(Registration, TheOptionsSwitchBetweenMasterAndAccount) {
    // The codes run against the alphabet, so a list in code order would fail. "Beta" and "Alfredo
    // Spa" would fall between the two masters if other kinds were let in.
    Add("00051", "Zeta servizi", "m", "r");
    Add("00052", "Alfa costi", "m", "c");
    Add("00053", "Beta", "cc", "c", "00052");
    Add("00054", "Alfredo Spa", "c");
    auto *rpc = OpenRegistration();
    ASSERT_NE(rpc, nullptr);
    auto *list = Child<QListWidget>(rpc, "List1");
    auto *picture = Child<QWidget>(rpc, "Picture1");
    auto *costs = Child<QRadioButton>(rpc, "Option5");
    auto *revenues = Child<QRadioButton>(rpc, "Option6");
    // Opens on "Conto" with the masters, only they, in description order.
    EXPECT_TRUE(Child<QRadioButton>(rpc, "Option2")->isChecked());
    EXPECT_EQ(Masters(rpc), (QStringList{"Alfa costi", "Zeta servizi"}));
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(picture->isVisible());

    ChooseMaster(rpc, "Zeta servizi");
    // Typed so that the empty field after the switch proves it was cleared.
    Type(rpc, "abc");
    ChooseOption(rpc, "Option1");
    EXPECT_TRUE(picture->isVisible());
    EXPECT_TRUE(costs->isChecked());
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(Child<QWidget>(rpc, "Label2")->isVisible());
    EXPECT_EQ(Child(rpc, "text1")->text(), "");

    ChooseOption(rpc, "Option6");
    Type(rpc, "abc");
    ChooseOption(rpc, "Option2");
    EXPECT_FALSE(picture->isVisible());
    EXPECT_FALSE(costs->isChecked());
    EXPECT_FALSE(revenues->isChecked());
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(Child(rpc, "text1")->text(), "");
    // The master chosen earlier is still selected after the list was hidden and shown again.
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems().first()->text(), "Zeta servizi");

    // "Costi" again each time "Mastro" is chosen.
    ChooseOption(rpc, "Option1");
    EXPECT_TRUE(costs->isChecked());

    // A master typed with blanks around it is stored and listed trimmed, and takes an account at once.
    Type(rpc, "  Spese varie  ");
    Click(rpc, "command1");
    // The counter still stands at 50, so the save passes over 51 to 54 and takes 55, leaving the
    // records there as they were.
    EXPECT_EQ(Record("00051")->Description, "Zeta servizi");
    EXPECT_EQ(Record("00055")->Description, "Spese varie");
    EXPECT_EQ(Record("00055")->Nature, "c");
    // The new master goes to the end of the open list, not to its place in description order.
    EXPECT_EQ(Masters(rpc), (QStringList{"Alfa costi", "Zeta servizi", "Spese varie"}));
    ChooseOption(rpc, "Option2");
    ChooseMaster(rpc, "Spese varie");
    Type(rpc, "Cancelleria");
    Click(rpc, "command1");
    ASSERT_TRUE(Record("00056"));
    EXPECT_EQ(Record("00056")->MasterCode, "00055");
    EXPECT_EQ(Record("00056")->Nature, "c");
    EXPECT_TRUE(Messages().empty());
}

// Each choice keeps one option ticked, whatever is clicked: a second click on the ticked option keeps it,
// and the kind ("Mastro"/"Conto") and the class ("Costi"/"Ricavi") never untick each other.
TEST_F(Registration, NoClickLeavesAChoiceWithoutItsOption) {
    Add("00051", "Spese", "m", "c");
    auto *rpc = OpenRegistration();
    ASSERT_NE(rpc, nullptr);
    // Returns the ticked options in the order asked: an empty list means none, two names mean that
    // both are ticked.
    auto ticked = [rpc](std::initializer_list<const char *> names) {
        QStringList on;
        for (const char *name : names)
            if (Child<QRadioButton>(rpc, name)->isChecked()) on << name;
        return on;
    };
    struct Step {
        const char *click;
        QStringList kind, klass;
    };
    // The steps share one window, so each starts from the state the last one left. "Option1"
    // clicked again after "Option6" keeps "Option6": the class returns to costs on a change from
    // "Conto", not on a repeated click.
    const Step steps[] = {
        {"Option2", {"Option2"}, {}},           {"Option1", {"Option1"}, {"Option5"}},
        {"Option1", {"Option1"}, {"Option5"}},  {"Option6", {"Option1"}, {"Option6"}},
        {"Option6", {"Option1"}, {"Option6"}},  {"Option1", {"Option1"}, {"Option6"}},
        {"Option5", {"Option1"}, {"Option5"}},  {"Option2", {"Option2"}, {}},
        {"Option2", {"Option2"}, {}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.click);
        ChooseOption(rpc, step.click);
        EXPECT_EQ(ticked({"Option1", "Option2"}), step.kind);
        EXPECT_EQ(ticked({"Option5", "Option6"}), step.klass);
    }

    // "Mastro" clicked twice still registers a master.
    ChooseOption(rpc, "Option1");
    ChooseOption(rpc, "Option1");
    Type(rpc, "Ricavi vari");
    Click(rpc, "command1");
    EXPECT_TRUE(Messages().empty());
    ASSERT_TRUE(Record("00052"));
    EXPECT_EQ(Record("00052")->Kind, "m");
}

// A master that cannot be read ends the masters list: the failure is reported and the list says it is
// incomplete, with a last line that cannot be chosen as a master.
TEST_F(Registration, AMastersListCutShortByAFailedReadSaysSo) {
    Add("00051", "Alfa", "m", "c");
    Add("00052", "Beta", "m", "c");
    Add("00053", "Gamma", "m", "r");
    // The archive is closed while its file is altered on disk, then opened again so that the
    // window reads the damaged record.
    core::ArchiveClose(core::State().hChartOfAccounts);
    testsupport::DamageNumberField(core::ArchivePath("pc"), "00052", 20);
    OpenChartOfAccounts();
    auto *rpc = OpenRegistration();
    ASSERT_NE(rpc, nullptr);
    // "Alfa" was read before the failure and stays. "Gamma" is sound but comes after the damaged
    // "Beta", so its absence shows that reading stopped there.
    EXPECT_EQ(Masters(rpc), (QStringList{"Alfa", "ELENCO INCOMPLETO: errore di lettura dell'archivio piano conti"}));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].title, "Errore durante operazione sugli archivi");
    EXPECT_NE(Messages()[0].text.find("Operazione: lettura dati\rArchivio: piano conti\rPosizione:  1171"),
              std::string::npos)
        << Messages()[0].text;
    auto *list = Child<QListWidget>(rpc, "List1");
    // Without this flag a click cannot select the line, so a save could not take the notice for a
    // master.
    EXPECT_FALSE(list->item(1)->flags() & Qt::ItemIsSelectable);
}

}  // namespace
