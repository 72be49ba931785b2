// The payment terms window: the rows it adds and under which key, what each choice stores, the
// enabling rules, the refusals, the display of a stored row, and the dues that a term entered here
// gives a document.
#include "core/schedule.h"
#include "masterdata/forms/tableforms.h"
#include "masterdata/paymentterms.h"
#include "tables_fixture.h"
#include "damage.h"

#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>

#include <cstdio>
#include <tuple>

namespace {

using core::PaymentTermsRecord;
using testsupport::Message;
using TermsRows = std::vector<std::pair<std::string, PaymentTermsRecord>>;

// The order here is the order in which EnabledControls, AllControls and Chosen return names. The
// tests compare whole vectors, so moving an entry breaks every literal list that follows the old
// order.
const char *const kOptions[] = {"tipord",   "tiporb",   "rate0",    "rate1",    "rate2",    "rate3",
                                "rate4",    "salto30",  "salto60",  "salto90",  "salto120", "salto150",
                                "giornodf", "giorno10", "giorno15", "giorno20", "giornofm"};
// Check3 is left out on purpose: it is the description-only box, which can still be clicked while
// it holds all the others disabled. With it in this array, the tests that expect no enabled
// control at all would fail.
const char *const kAugustBoxes[] = {"Check1", "Check2", "Check4"};

// The tests act through mouse and key events on the real window and then read the cpag archive
// back, so each one checks both what the window shows and what it stored.
class PaymentTermsWindow : public charttest::TablesFixture {
protected:
    masterdata::REGPAG *OpenWindow() { return Open<masterdata::REGPAG>("REGPAG"); }

    static TermsRows Terms() { return All<PaymentTermsRecord>("cpag"); }

    // The comparison is exact in letter case and blanks, unlike the window's own duplicate check.
    // That lets a test tell "Contrassegno" from "CONTRASSEGNO". The row is returned as a copy,
    // because the vector that Terms() builds is gone when the loop ends.
    static std::optional<std::pair<std::string, PaymentTermsRecord>> Find(const std::string &description) {
        for (const auto &row : Terms())
            if (row.second.Description == description) return row;
        return std::nullopt;
    }

    // cpag holding only these rows.
    void ReplaceTerms(const TermsRows &rows) {
        // Call this before OpenWindow, since the window fills its list when it opens. A failed
        // ASSERT here leaves only this helper; the calling test runs on, with the failure
        // recorded.
        const std::string path = core::ArchivePath("cpag");
        ASSERT_EQ(core::ArchiveKill(path), 0);
        ASSERT_EQ(core::ArchiveCreate(path, *core::FindArchive("cpag")), 0);
        std::int32_t handle = 0;
        ASSERT_EQ(core::ArchiveOpen(path, handle), 0);
        // The caller gives the keys, so a test can leave a gap such as a missing "0003" or fill
        // the whole range.
        for (const auto &[key, terms] : rows) ASSERT_EQ(core::ArchivePut(handle, key, terms, isam::kPutAddOnly), 0);
        core::ArchiveClose(handle);
    }

    // Returns the texts as they stand on screen, unsorted by the helper, so a comparison also
    // checks the order of the list. A closing line about an incomplete list is returned like any
    // entry.
    static QStringList List(QWidget *form) {
        auto *list = Child<QListWidget>(form, "List1");
        QStringList texts;
        for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
        return texts;
    }

    static void ClickEntry(QWidget *form, const QString &text) {
        auto *list = Child<QListWidget>(form, "List1");
        // Exactly one entry must match, so a row shown twice or missing stops the helper here and
        // no other entry gets clicked.
        const auto items = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << text.toStdString();
        // The rectangle taken below is in viewport coordinates. For an entry scrolled out of sight
        // it would lie outside the viewport and the click would miss it.
        list->scrollToItem(items.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
        // Confirms that the click took effect; otherwise a following "Elimina" would act on an
        // older selection or on none.
        ASSERT_TRUE(items.first()->isSelected());
    }

    // Checks nothing itself, so it serves accepted and failing insertions alike. The choices for
    // the new row must be made before the call, because the button stores the window's state at
    // that moment.
    void Insert(QWidget *form, const QString &description) {
        TypeInto(form, "text1", description);
        Click(form, "command1");
    }

    // QAbstractButton is the common base of radio buttons and check boxes, so these two helpers
    // take names from either array.
    static bool Checked(QWidget *form, const char *name) { return Child<QAbstractButton>(form, name)->isChecked(); }
    static bool Enabled(QWidget *form, const char *name) { return Child<QAbstractButton>(form, name)->isEnabled(); }

    // The names of the options and boxes that are enabled.
    static std::vector<std::string> EnabledControls(QWidget *form) {
        std::vector<std::string> names;
        for (const char *name : kOptions)
            if (Enabled(form, name)) names.push_back(name);
        for (const char *name : kAugustBoxes)
            if (Enabled(form, name)) names.push_back(name);
        return names;
    }
    static std::vector<std::string> AllControls() {
        // Options first, then the August boxes: the same sequence that EnabledControls builds, so
        // that the two vectors can be compared directly.
        std::vector<std::string> names(std::begin(kOptions), std::end(kOptions));
        names.insert(names.end(), std::begin(kAugustBoxes), std::end(kAugustBoxes));
        return names;
    }
    // The names of the selected options and ticked boxes.
    static std::vector<std::string> Chosen(QWidget *form) {
        std::vector<std::string> names;
        for (const char *name : kOptions)
            if (Checked(form, name)) names.push_back(name);
        // Here Check3 does count: its tick is part of what the window shows, although
        // EnabledControls ignores it.
        for (const char *name : {"Check1", "Check2", "Check3", "Check4"})
            if (Checked(form, name)) names.push_back(name);
        return names;
    }

    // Deletes the entry as the user does: clicked in the list, then "Elimina"; what was told.
    std::vector<Message> Delete(QWidget *form, const char *entry) {
        // Messages from earlier steps are dropped, so the returned ones come from this deletion
        // alone.
        messages.clear();
        ClickEntry(form, entry);
        Click(form, "Command2");
        // Checks that the exact row is gone. A row in other letter case may remain, as
        // "Contrassegno" does once "CONTRASSEGNO" is deleted.
        EXPECT_FALSE(Find(entry));
        return Messages();
    }

    void CloseWindow(QWidget *form) {
        Click(form, "Command3");
        // Lets the events raised by the close run before the check that no REGPAG window is left.
        // A caller that opens the window again then gets a new one with the starting choices, not
        // the old one with its last choices.
        QApplication::processEvents();
        EXPECT_EQ(shell::OpenForm("REGPAG"), nullptr);
    }
};

PaymentTermsRecord T(const std::string &description, const std::string &type, std::int16_t instalments,
                     std::int16_t months, std::int16_t day, std::int16_t augustDecember, std::int16_t skipAugust) {
    // The values are positional, and five numbers of the same type stand side by side, so a
    // swapped pair still compiles. For example "rb", 3, 2, 30, 0, 1 means three instalments, first
    // due after two months, day value 30, no August and December rule, August skipped.
    return PaymentTermsRecord{description, type, instalments, months, day, augustDecember, skipAugust};
}

TEST_F(PaymentTermsWindow, ANewRowTakesTheLowestFreeKey) {
    // The keys leave a gap at 0003. The first insertion must fill it and the second, finding 0001
    // to 0004 taken, must go on to 0005. Counting the rows or adding one to the last key would
    // give a wrong first key.
    ReplaceTerms({{"0001", T("Rimessa diretta a vista", "rd", 0, 0, 0, 0, 0)},
                  {"0002", T("Bonifico", "rd", 1, 1, 0, 0, 0)},
                  {"0004", T("Contrassegno", "rd", 0, 0, 0, 0, 0)}});
    auto *form = OpenWindow();
    ASSERT_NE(form, nullptr);
    // The list is in order of description, not of key: "Rimessa diretta a vista" has the lowest
    // key and stands last.
    EXPECT_EQ(List(form), (QStringList{"Bonifico", "Contrassegno", "Rimessa diretta a vista"}));

    Insert(form, "Ri.Ba. 30 gg");
    Insert(form, "Assegno");
    EXPECT_EQ(Find("Ri.Ba. 30 gg")->first, "0003");
    EXPECT_EQ(Find("Assegno")->first, "0005");
    // Each stands at the bottom of the list until it is loaded again; the box is ready for the next.
    EXPECT_EQ(List(form),
              (QStringList{"Bonifico", "Contrassegno", "Rimessa diretta a vista", "Ri.Ba. 30 gg", "Assegno"}));
    EXPECT_EQ(Child(form, "text1")->text(), "");
    EXPECT_TRUE(Child(form, "text1")->hasFocus());

    // A delete frees its key for the next row and reloads the list in order, nothing selected.
    ClickEntry(form, "Bonifico");
    // "Bonifico" held key 0002, so after this deletion 0002 is again the lowest free key, although
    // 0003 to 0005 are in use.
    Click(form, "Command2");
    EXPECT_EQ(List(form), (QStringList{"Assegno", "Contrassegno", "Ri.Ba. 30 gg", "Rimessa diretta a vista"}));
    EXPECT_TRUE(Child<QListWidget>(form, "List1")->selectedItems().isEmpty());
    EXPECT_EQ(Child(form, "text1")->text(), "");
    Insert(form, "Bonifico 60 gg");
    EXPECT_EQ(Find("Bonifico 60 gg")->first, "0002");
    // Find compares the whole description, so the new "Bonifico 60 gg" does not count as the
    // deleted "Bonifico".
    EXPECT_FALSE(Find("Bonifico"));
    // Neither the insertions nor the deletion of terms that no party uses may show a message or
    // sound a beep.
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(PaymentTermsWindow, EachChoiceStoresItsValues) {
    struct Case {
        // The clicks are made in this order, and the order matters: a later choice can undo an
        // earlier one, and a second click on a box unticks it.
        std::vector<const char *> clicks;
        PaymentTermsRecord stored;
    };
    // The choices missing from a case keep their starting values: type "rd", one instalment, one
    // month, day 0. The month options store their days divided by 30, so salto150 gives 5, and
    // giornofm stores 30. Of the August boxes, Check1 stores 1 and Check4 stores 2 in the same
    // field, while Check2 sets the last one. Since they exclude one another, Check1, Check4,
    // Check2 ends as 0 and 1. Check3 stores an empty type and zeros, whatever else is selected.
    const Case cases[] = {
        {{"tiporb", "rate3", "salto60", "giornofm", "Check2"}, T("Ri.Ba. 3 rate", "rb", 3, 2, 30, 0, 1)},
        {{}, T("Come all'apertura", "rd", 1, 1, 0, 0, 0)},
        // At sight: no first-due months, whatever the disabled group still shows.
        {{"salto60", "giorno15", "rate0"}, T("A vista", "rd", 0, 0, 0, 0, 0)},
        {{"tiporb", "rate4", "salto150", "giorno15", "Check1"}, T("Quattro rate", "rb", 4, 5, 15, 1, 0)},
        {{"rate2", "salto90", "giorno10"}, T("Due rate al 10", "rd", 2, 3, 10, 0, 0)},
        {{"rate1", "salto120", "giorno20"}, T("Una rata al 20", "rd", 1, 4, 20, 0, 0)},
        {{"Check1", "Check4"}, T("Agosto e dicembre", "rd", 1, 1, 0, 2, 0)},
        {{"Check1", "Check4", "Check2"}, T("Salta agosto", "rd", 1, 1, 0, 0, 1)},
        {{"tiporb", "rate2", "giorno20", "Check1", "Check3"}, T("Solo descrizione", "", 0, 0, 0, 0, 0)},
        {{"Check3", "Check3", "giornofm"}, T("Di nuovo completa", "rd", 1, 1, 30, 0, 0)},
        {{}, T("   ", "rd", 1, 1, 0, 0, 0)},  // blanks are a description
    };
    for (const Case &c : cases) {
        // Each case gets a window of its own, because the choices of one case would otherwise
        // carry over into the next and the cases that click nothing would not see the starting
        // values.
        auto *form = OpenWindow();
        ASSERT_NE(form, nullptr);
        for (const char *name : c.clicks) Tick(form, name);
        Insert(form, QString::fromStdString(c.stored.Description));
        const auto row = Find(c.stored.Description);
        ASSERT_TRUE(row) << c.stored.Description;
        // The whole record is compared, so a choice that spills into a field of another group
        // fails too.
        EXPECT_EQ(row->second, c.stored);
        CloseWindow(form);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PaymentTermsWindow, TheOptionsFollowTheAtSightAndDescriptionOnlyRules) {
    auto *form = OpenWindow();
    ASSERT_NE(form, nullptr);
    // These starting choices are what an insertion without any click stores: "rd", 1, 1, 0.
    EXPECT_EQ(Chosen(form), (std::vector<std::string>{"tipord", "rate1", "salto30", "giornodf"}));
    EXPECT_EQ(EnabledControls(form), AllControls());

    Tick(form, "salto90");
    Tick(form, "giornofm");
    Tick(form, "rate0");
    // Choosing rate0 treats the two groups differently: the day falls back from giornofm to
    // giornodf, while salto90 stays selected although it is disabled.
    EXPECT_EQ(Chosen(form), (std::vector<std::string>{"tipord", "rate0", "salto90", "giornodf"}));
    // At sight, all the salto options and every day option except giornodf are disabled. The
    // instalment options must stay enabled, or there would be no way back from rate0.
    const std::vector<std::string> atSight = {"tipord", "tiporb",   "rate0",  "rate1",  "rate2", "rate3",
                                              "rate4",  "giornodf", "Check1", "Check2", "Check4"};
    EXPECT_EQ(EnabledControls(form), atSight);
    Tick(form, "giorno10");  // disabled: nothing changes
    EXPECT_TRUE(Checked(form, "giornodf"));

    Tick(form, "rate2");
    EXPECT_EQ(EnabledControls(form), AllControls());
    // Goes back to at sight, so that the description-only rule below is tried on a window that
    // already has some controls disabled.
    Tick(form, "rate0");

    // A description only: everything off, the values kept; unticked, everything on again.
    Tick(form, "Check1");
    Tick(form, "Check3");
    EXPECT_EQ(EnabledControls(form), std::vector<std::string>{});
    EXPECT_EQ(Chosen(form), (std::vector<std::string>{"tipord", "rate0", "salto90", "giornodf", "Check1", "Check3"}));
    EXPECT_TRUE(Child(form, "text1")->hasFocus());
    Tick(form, "Check3");
    // rate0 is still selected here, and yet the expected set is the full one, not atSight:
    // unticking Check3 enables every control.
    EXPECT_EQ(EnabledControls(form), AllControls());

    // The August boxes exclude one another; unticking one leaves the others alone.
    Tick(form, "Check4");
    // Check1 has been ticked since before the Check3 steps, so this also shows that it kept its
    // tick while disabled.
    EXPECT_FALSE(Checked(form, "Check1"));
    Tick(form, "Check2");
    EXPECT_FALSE(Checked(form, "Check4"));
    Tick(form, "Check2");
    // The second click on Check2 unticks it. Check1 and Check4, which it had displaced, do not
    // come back, so having no August rule at all is a valid state.
    EXPECT_FALSE(Checked(form, "Check1") || Checked(form, "Check2") || Checked(form, "Check4"));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PaymentTermsWindow, RefusalsAndTheProtectedRow) {
    auto *form = OpenWindow();
    ASSERT_NE(form, nullptr);
    // Snapshot of the table as the fixture provides it. The refusals below and the attempt on the
    // protected row must leave it exactly so.
    const TermsRows before = Terms();
    struct Case {
        QString typed;
        std::string message;
    };
    // A duplicate is recognised in spite of letter case and of trailing blanks: the second and
    // third cases differ from stored rows in just these ways.
    const Case cases[] = {{"", "Non è stata inserita la descrizione"},
                          {"rimessa diretta a vista", "Descrizione già registrata"},
                          {"Contrassegno  ", "Descrizione già registrata"}};
    for (const Case &c : cases) {
        TypeInto(form, "text1", c.typed);
        // Takes the focus away from the text box, so the later focus check proves that the refusal
        // put it back.
        Child<QPushButton>(form, "command1")->setFocus();
        messages.clear();
        // Beeps add up over the whole test, so each refusal is measured as a difference of one.
        const int beepsBefore = beeps.count();
        Click(form, "command1");
        EXPECT_EQ(Messages(), (std::vector<Message>{{c.message, 48, "Errore"}})) << c.typed.toStdString();
        EXPECT_EQ(beeps.count(), beepsBefore + 1);
        EXPECT_TRUE(Child(form, "text1")->hasFocus());
        // The refused text stays as typed, trailing blanks included, so that the user can correct
        // it.
        EXPECT_EQ(Child(form, "text1")->text(), c.typed);
    }
    EXPECT_EQ(Terms(), before);
    EXPECT_EQ(List(form).size(), static_cast<int>(before.size()));

    messages.clear();
    Click(form, "Command2");
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Non è stato selezionato nessun pagamento", 48, "Errore"}}));

    messages.clear();
    const int beepsBefore = beeps.count();
    // The protected row is refused with a beep and no message, unlike the deletion without a
    // selection just above, which explains itself.
    ClickEntry(form, masterdata::kAtSightTerms);
    Click(form, "Command2");
    EXPECT_EQ(beeps.count(), beepsBefore + 1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Terms(), before);
}

// The deletion goes ahead at once and names the customers and suppliers of the company that it leaves
// without terms (their descriptions compared as the index compares them); terms that nobody names, or
// that a row in other letter case still gives, go without a word.
TEST_F(PaymentTermsWindow, ADeletionNamesThePartiesItLeavesWithoutTerms) {
    // Rows 0004 and 0005 differ only in letter case. Deleting one of them leaves the other to
    // serve the parties that name either spelling.
    ReplaceTerms({{"0001", T("Rimessa diretta a vista", "rd", 0, 0, 0, 0, 0)},
                  {"0002", T("Ri.Ba. 60 gg", "rb", 1, 2, 30, 0, 0)},
                  {"0003", T("Bonifico", "rd", 1, 1, 0, 0, 0)},
                  {"0004", T("Contrassegno", "rd", 0, 0, 0, 0, 0)},
                  {"0005", T("CONTRASSEGNO", "rd", 0, 0, 0, 0, 0)},
                  {"0006", T("Assegno", "rd", 0, 0, 0, 0, 0)}});
    const auto party = [](const char *code, const char *name, const char *kind, const char *terms) {
        core::AccountRecord a;
        a.Description = name;
        a.Kind = kind;
        // The test is for exactly "c", so the account of kind "cc" gets the second master code,
        // like the suppliers.
        a.MasterCode = std::string(kind) == "c" ? "00001" : "00002";
        // The sort key is the master code followed by the account's own code, for example
        // "0000100051" for the first customer.
        a.SortKey = a.MasterCode + code;
        a.PaymentTerms = terms;
        ASSERT_EQ(core::ArchivePut(core::State().hChartOfAccounts, code, a, isam::kPutAddOnly), 0) << code;
    };
    // ROSSINI has a lower code than BIANCHI, but the message must name BIANCHI first, so the
    // parties are expected in name order. BIANCHI's terms are in capitals with trailing blanks and
    // still count as the same terms.
    party("00051", "ROSSINI SRL", "c", "Ri.Ba. 60 gg");
    party("00052", "BIANCHI MARIO", "c", "RI.BA. 60 GG  ");
    party("00060", "VERDI SPA", "f", "Ri.Ba. 60 gg");
    party("00061", "NERI SRL", "f", "Bonifico");
    party("00062", "GIALLI", "c", "Contrassegno");
    party("00063", "MARRONI", "cc", "Assegno");  // an account gets no dues
    auto *form = OpenWindow();
    ASSERT_NE(form, nullptr);
    // An entry without words must be deleted in silence. The wording follows the parties found:
    // with NERI SRL alone it turns to the singular and mentions only the supplier's card.
    // "CONTRASSEGNO" is silent because row 0004 still serves GIALLI.
    const struct {
        const char *entry;
        std::optional<std::string> words;
    } cases[] = {
        {"Ri.Ba. 60 gg",
         "La condizione di pagamento Ri.Ba. 60 gg è stata eliminata, ma nell'azienda in uso la usano ancora nel 2016 i "
         "clienti BIANCHI MARIO e ROSSINI SRL e il fornitore VERDI SPA: i loro documenti con scadenze non saranno "
         "registrati finché la condizione non sarà reinserita o non se ne sceglierà un'altra in \"Variazione scheda "
         "cliente\" o \"Variazione scheda fornitore\" dell'anno 2016."},
        {"Bonifico",
         "La condizione di pagamento Bonifico è stata eliminata, ma nell'azienda in uso la usano ancora nel 2016 il "
         "fornitore NERI SRL: i suoi documenti con scadenze non saranno registrati finché la condizione non sarà "
         "reinserita o non se ne sceglierà un'altra in \"Variazione scheda fornitore\" dell'anno 2016."},
        {"CONTRASSEGNO", std::nullopt},
        {"Assegno", std::nullopt},
    };
    // One window serves all four deletions, so each one also works on a list that the previous
    // deletion has reloaded.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        const std::vector<Message> told = Delete(form, c.entry);
        if (c.words) EXPECT_EQ(told, (std::vector<Message>{{*c.words, 48, "Attenzione"}}));
        else EXPECT_TRUE(told.empty());
    }
    EXPECT_EQ(List(form), (QStringList{"Contrassegno", "Rimessa diretta a vista"}));
    EXPECT_EQ(beeps.count(), 0);
}

// Each year of the company has a chart of its own: the deletion names the parties of every year that uses
// the terms (2015 and the year in use, 2016), by year, so that the card is changed in each of them; a year
// whose parties use other terms (2017), and a chart left without its year (2014), are not named.
TEST_F(PaymentTermsWindow, ADeletionNamesThePartiesOfEachYearThatUsesTheTerms) {
    ReplaceTerms({{"0001", T("Rimessa diretta a vista", "rd", 0, 0, 0, 0, 0)},
                  {"0002", T("Ri.Ba. 60 gg", "rb", 1, 2, 30, 0, 0)}});
    // The chart is a parameter, so the same helper fills the open chart of the year in use and the
    // charts created below for the other years.
    const auto party = [](std::int32_t chart, const char *code, const char *name, const char *kind) {
        core::AccountRecord a;
        a.Description = name;
        a.Kind = kind;
        // NERI SRL is the one party with other terms. Being alone in 2017, it makes that a year
        // with books but nobody to name.
        a.PaymentTerms = std::string(name) == "NERI SRL" ? "Rimessa diretta a vista" : "Ri.Ba. 60 gg";
        ASSERT_EQ(core::ArchivePut(chart, code, a, isam::kPutAddOnly), 0) << code;
    };
    party(core::State().hChartOfAccounts, "00051", "ROSSINI SRL", "c");
    party(core::State().hChartOfAccounts, "00060", "VERDI SPA", "f");
    // The 2014 chart does hold a customer with the deleted terms. It has no control archive beside
    // it, and that alone must keep it out of the message.
    const struct {
        const char *year;
        bool books;   // the year's control archive stands
        std::vector<std::pair<const char *, const char *>> parties;
    } years[] = {{"2014", false, {{"00051", "ROSSINI SRL"}}},
                 {"2015", true, {{"00051", "ROSSINI SRL"}, {"00052", "BIANCHI MARIO"}}},
                 {"2017", true, {{"00061", "NERI SRL"}}}};
    for (const auto &y : years) {
        const std::string chartPath = core::CompanyYearPath(y.year, "AB", "pc");
        ASSERT_EQ(core::ArchiveCreate(chartPath, *core::FindArchive("pc")), 0);
        if (y.books) {
            ASSERT_EQ(core::ArchiveCreate(core::CompanyYearPath(y.year, "AB", "ct"), *core::FindArchive("ct")), 0);
        }
        std::int32_t chart = 0;
        ASSERT_EQ(core::ArchiveOpen(chartPath, chart), 0);
        for (const auto &[code, name] : y.parties) party(chart, code, name, "c");
        // Closed before the window opens, so that the deletion has to open these charts itself and
        // the later comparison of open files is not blurred by the test's own handles.
        core::ArchiveClose(chart);
    }
    auto *form = OpenWindow();
    ASSERT_NE(form, nullptr);
    // Taken once the window is open, so the files that the window itself holds appear in both
    // lists and only those left open by the deletion would make a difference.
    const std::vector<std::string> open = isam::VmxOpenFiles();
    ClickEntry(form, "Ri.Ba. 60 gg");
    Click(form, "Command2");
    // ROSSINI SRL is a customer in both charts and is named under each year, because the card has
    // to be changed in each of them.
    EXPECT_EQ(Messages(),
              (std::vector<Message>{
                  {"La condizione di pagamento Ri.Ba. 60 gg è stata eliminata, ma nell'azienda in uso la usano ancora "
                   "nel 2015 i clienti BIANCHI MARIO e ROSSINI SRL; nel 2016 il cliente ROSSINI SRL e il fornitore VERDI "
                   "SPA: i loro documenti con scadenze non saranno registrati finché la condizione non sarà reinserita o "
                   "non se ne sceglierà un'altra in \"Variazione scheda cliente\" o \"Variazione scheda fornitore\" di "
                   "ciascuno di quegli anni.",
                   48, "Attenzione"}}));
    EXPECT_EQ(List(form), QStringList{"Rimessa diretta a vista"});
    EXPECT_EQ(isam::VmxOpenFiles(), open);   // the other years' charts closed again
}

// cpag is the installation's, shared by every company of the data folder: the deletion names the parties of
// every company of the registry that uses the terms, each company by its name before its years, the company
// in use first and the others in name order. A company whose parties use other terms, and books under a
// free slot, are not named; where only another company's parties use them, that company is named where the
// card is changed.
TEST_F(PaymentTermsWindow, ADeletionNamesThePartiesOfEveryCompanyThatUsesTheTerms) {
    ReplaceTerms({{"0001", T("Rimessa diretta a vista", "rd", 0, 0, 0, 0, 0)},
                  {"0002", T("Ri.Ba. 60 gg", "rb", 1, 2, 30, 0, 0)},
                  {"0003", T("Bonifico", "rd", 1, 1, 0, 0, 0)}});
    auto &s = core::State();
    // The deletion takes the companies and their names from this registry, so it has to be open
    // and filled before the button is clicked.
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("dataz"), s.hCompanies), 0);
    // AD has an empty name, which marks a free slot. The codes and the names sort differently, AE
    // ARANCIO SNC against AC BETA SPA, so the message shows which order is used.
    const struct {
        const char *code, *name;
    } registry[] = {{"AB", "ALFA SRL"}, {"AC", "BETA SPA"}, {"AD", ""}, {"AE", "ARANCIO SNC"}, {"AF", "DELTA SAS"}};
    for (const auto &company : registry) {
        const core::CompanyRecord slot{company.name, "", "", "", 1, *company.name ? std::int16_t(1) : std::int16_t(0),
                                       ""};
        ASSERT_EQ(core::ArchivePut(s.hCompanies, company.code, slot, isam::kPutWrite), 0) << company.code;
    }
    const auto party = [](std::int32_t chart, const char *code, const char *name, const char *kind,
                          const char *terms) {
        core::AccountRecord a;
        a.Description = name;
        a.Kind = kind;
        a.PaymentTerms = terms;
        ASSERT_EQ(core::ArchivePut(chart, code, a, isam::kPutAddOnly), 0) << code;
    };
    party(s.hChartOfAccounts, "00051", "ROSSINI SRL", "c", "Ri.Ba. 60 gg");
    // GRIGI, under the free slot AD, uses the deleted terms and must not be named; MARRONI, in the
    // registered company AF, uses others. VERDI SPA has the terms in capitals and counts as a
    // user.
    const struct {
        const char *company, *year, *code, *name, *kind, *terms;
    } parties[] = {{"AC", "2015", "00051", "BIANCHI MARIO", "c", "Ri.Ba. 60 gg"},
                   {"AC", "2016", "00060", "VERDI SPA", "f", "RI.BA. 60 GG"},
                   {"AC", "2016", "00061", "NERI SRL", "c", "Bonifico"},
                   {"AD", "2016", "00051", "GRIGI", "c", "Ri.Ba. 60 gg"},
                   {"AE", "2017", "00060", "GIALLI", "f", "Ri.Ba. 60 gg"},
                   {"AF", "2016", "00051", "MARRONI", "c", "Rimessa diretta a vista"}};
    for (const auto &p : parties) {
        const std::string chartPath = core::CompanyYearPath(p.year, p.company, "pc");
        std::int32_t chart = 0;
        // Two rows share the 2016 chart of AC. For the first the open fails and the archives are
        // created; for the second it succeeds, and creating them again would be wrong.
        if (core::ArchiveOpen(chartPath, chart) != 0) {
            ASSERT_EQ(core::ArchiveCreate(chartPath, *core::FindArchive("pc")), 0);
            // The control archive is created with the chart, because a chart without one is passed
            // over, as the 2014 case of the previous test shows.
            ASSERT_EQ(core::ArchiveCreate(core::CompanyYearPath(p.year, p.company, "ct"), *core::FindArchive("ct")), 0);
            ASSERT_EQ(core::ArchiveOpen(chartPath, chart), 0);
        }
        party(chart, p.code, p.name, p.kind, p.terms);
        core::ArchiveClose(chart);
    }
    auto *form = OpenWindow();
    ASSERT_NE(form, nullptr);
    const std::vector<std::string> open = isam::VmxOpenFiles();
    // In the first message ARANCIO SNC comes before BETA SPA, in order of name. In the second no
    // party of the company in use is concerned, so that company is not mentioned and the closing
    // words say in which company to change the card.
    const struct {
        const char *entry;
        std::string words;
    } cases[] = {
        {"Ri.Ba. 60 gg",
         "La condizione di pagamento Ri.Ba. 60 gg è stata eliminata, ma la usano ancora nell'azienda in uso nel 2016 il "
         "cliente ROSSINI SRL; nell'azienda ARANCIO SNC nel 2017 il fornitore GIALLI; nell'azienda BETA SPA nel 2015 il "
         "cliente BIANCHI MARIO; nel 2016 il fornitore VERDI SPA: i loro documenti con scadenze non saranno registrati "
         "finché la condizione non sarà reinserita o non se ne sceglierà un'altra in \"Variazione scheda cliente\" o "
         "\"Variazione scheda fornitore\" di ciascuno di quegli anni in ciascuna di quelle aziende."},
        {"Bonifico",
         "La condizione di pagamento Bonifico è stata eliminata, ma la usano ancora nell'azienda BETA SPA nel 2016 il "
         "cliente NERI SRL: i suoi documenti con scadenze non saranno registrati finché la condizione non sarà "
         "reinserita o non se ne sceglierà un'altra in \"Variazione scheda cliente\" dell'anno 2016 dell'azienda BETA "
         "SPA."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(Delete(form, c.entry), (std::vector<Message>{{c.words, 48, "Attenzione"}}));
    }
    EXPECT_EQ(List(form), QStringList{"Rimessa diretta a vista"});
    EXPECT_EQ(isam::VmxOpenFiles(), open);   // the other companies' charts closed again
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(PaymentTermsWindow, OnlyTheExactProtectedDescriptionIsKept) {
    // A row whose description differs only in letter case is an ordinary row.
    // The index finds the protected row first: the delete must go on to the exact one.
    ReplaceTerms({{"0001", T("Rimessa diretta a vista", "rd", 0, 0, 0, 0, 0)},
                  {"0002", T("RIMESSA DIRETTA A VISTA", "rd", 0, 0, 0, 0, 0)}});
    auto *form = OpenWindow();
    ASSERT_NE(form, nullptr);
    // ClickEntry matches letter case exactly, so the row in capitals is the one selected, although
    // the two descriptions are equal to the index.
    ClickEntry(form, "RIMESSA DIRETTA A VISTA");
    Click(form, "Command2");
    EXPECT_EQ(Terms(), (TermsRows{{"0001", T("Rimessa diretta a vista", "rd", 0, 0, 0, 0, 0)}}));
    EXPECT_EQ(List(form), QStringList{"Rimessa diretta a vista"});
}

TEST_F(PaymentTermsWindow, AClickShowsTheStoredRow) {
    // Row 0004 carries two August rules at once, which clicks cannot produce, and row 0005 has
    // numbers that no option stands for. Both can only come from the archive, and the window must
    // still show them.
    ReplaceTerms({{"0001", T("Rimessa diretta a vista", "rd", 0, 0, 0, 0, 0)},
                  {"0002", T("Ri.Ba. 30-60-90 gg f.m.", "rb", 3, 1, 30, 0, 0)},
                  {"0003", T("Solo descrizione", "", 0, 0, 0, 0, 0)},
                  {"0004", T("Tutte le regole di agosto", "rb", 2, 4, 15, 1, 1)},
                  {"0005", T("Valori fuori misura", "rb", 7, 9, 25, 0, 0)}});
    auto *form = OpenWindow();
    ASSERT_NE(form, nullptr);

    ClickEntry(form, "Ri.Ba. 30-60-90 gg f.m.");
    EXPECT_EQ(Child(form, "text1")->text(), "Ri.Ba. 30-60-90 gg f.m.");
    EXPECT_EQ(Chosen(form), (std::vector<std::string>{"tiporb", "rate3", "salto30", "giornofm"}));
    EXPECT_EQ(EnabledControls(form), AllControls());
    // Showing is not editing: inserting it again is a duplicate.
    Click(form, "command1");
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Descrizione già registrata", 48, "Errore"}}));
    messages.clear();

    ClickEntry(form, "Tutte le regole di agosto");
    // Both boxes are ticked, as stored: the mutual exclusion works on the user's clicks and is not
    // applied when a row is shown.
    EXPECT_EQ(Chosen(form), (std::vector<std::string>{"tiporb", "rate2", "salto120", "giorno15", "Check1", "Check2"}));

    // Values no option stores leave their groups as they were.
    ClickEntry(form, "Valori fuori misura");
    // The numbers 7, 9 and 25 match no option, so rate2, salto120 and giorno15 remain from the row
    // shown before. The August fields are 0, a value the boxes can show, so both ticks go.
    EXPECT_EQ(Chosen(form), (std::vector<std::string>{"tiporb", "rate2", "salto120", "giorno15"}));

    ClickEntry(form, "Solo descrizione");
    // The empty type is what marks a row as description only, and showing it disables the other
    // controls just as a click on Check3 does.
    EXPECT_TRUE(Checked(form, "Check3"));
    EXPECT_EQ(EnabledControls(form), std::vector<std::string>{});

    // At sight: the first-due group keeps its choice, disabled.
    ClickEntry(form, "Ri.Ba. 30-60-90 gg f.m.");
    // Moves the choice away from the stored salto30, so that the check below can tell a group that
    // was left alone from one that was set again.
    Tick(form, "salto60");
    ClickEntry(form, "Rimessa diretta a vista");
    EXPECT_EQ(Chosen(form), (std::vector<std::string>{"tipord", "rate0", "salto60", "giornodf"}));
    EXPECT_FALSE(Enabled(form, "salto60"));
    EXPECT_FALSE(Enabled(form, "giornofm"));

    // The keyboard moves through the list as well.
    auto *list = Child<QListWidget>(form, "List1");
    list->setFocus();
    // The selected entry is "Rimessa diretta a vista", and the one above it in the sorted list is
    // the Ri.Ba. row. No mouse is involved, so the display has to follow the selection itself.
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(Child(form, "text1")->text(), "Ri.Ba. 30-60-90 gg f.m.");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PaymentTermsWindow, ATermEnteredHerePlansTheDuesItPromises) {
    auto *form = OpenWindow();
    ASSERT_NE(form, nullptr);
    // Together these store type "rb", two instalments, first due after one month, and day value
    // 30.
    for (const char *name : {"tiporb", "rate2", "salto30", "giornofm"}) Tick(form, name);
    Insert(form, "Ri.Ba. 30-60 gg fine mese");
    const auto row = Find("Ri.Ba. 30-60 gg fine mese");
    ASSERT_TRUE(row);

    struct Case {
        std::string date;
        std::vector<std::string> dues;
    };
    // Day value 30 means the end of the month, not the 30th. From 15 January the first due falls
    // on 28 February, or on the 29th in the leap year 2016, and the second on 31 March.
    const Case cases[] = {{"20150115", {"20150228", "20150331"}}, {"20160115", {"20160229", "20160331"}}};
    for (const Case &c : cases) {
        const core::PaymentPlan plan = core::PlanPaymentSchedule(row->second, 1000, c.date);
        EXPECT_EQ(plan.PaymentType, "rb");
        std::vector<std::string> dates;
        for (const auto &due : plan.Dues) dates.push_back(due.DueDate);
        EXPECT_EQ(dates, c.dues) << c.date;
    }

    // The registration of an invoice of 15/01/2015 writes them into the customer's schedule.
    SetCounter("scaclird", 0);
    AddAccount("00100", "Cliente prova", "c", "Ri.Ba. 30-60 gg fine mese");
    // The party is found by its description, and its terms by the text in its record, so both
    // strings must match the rows added above.
    core::BuildPaymentSchedule("Cliente prova", 1000, "00001", "20150115");
    std::vector<std::tuple<std::string, double, std::string>> written;
    for (const auto &[key, due] : All<core::CustomerDueDate>("sd"))
        written.emplace_back(due.DueDate, due.Amount, due.PaymentType);
    // The amount of 1000 is split into two equal instalments. 500 is exact as a double, so
    // comparing with equality holds here.
    EXPECT_EQ(written, (std::vector<std::tuple<std::string, double, std::string>>{{"20150228", 500, "rb"},
                                                                                  {"20150331", 500, "rb"}}));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PaymentTermsWindow, AFailedWriteLeavesTheEntryAndTheListAsTheyWere) {
    TermsRows full;
    // Takes every key from 0001 to the last one allowed, so no free key is left for one more row.
    for (int n = 1; n <= masterdata::kLastPaymentTermsKey; ++n) {
        char key[8];
        // Four digits and the closing zero fit the buffer, and the zero padding gives the same key
        // form that the window writes.
        std::snprintf(key, sizeof key, "%04d", n);
        full.emplace_back(key, T("Condizione " + std::string(key), "rd", 1, 1, 0, 0, 0));
    }
    ReplaceTerms(full);
    auto *form = OpenWindow();
    ASSERT_NE(form, nullptr);
    Insert(form, "Una di troppo");
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Errore:  2\rOperazione: registrazione dati\rArchivio: codici pag.\r"
                                                 "Posizione:  1146",
                                                 48, "Errore durante operazione sugli archivi"}}));
    // After a successful insertion the box is emptied and the entry appended to the list. Here
    // neither may happen, so the user does not take the row for stored and can try again.
    EXPECT_EQ(Child(form, "text1")->text(), "Una di troppo");
    EXPECT_FALSE(List(form).contains("Una di troppo"));
    EXPECT_EQ(Terms().size(), full.size());
}

// A row that cannot be read ends the list: the failure is reported and the list says it is incomplete,
// with a last line that cannot be chosen.
TEST_F(PaymentTermsWindow, AListCutShortByAFailedReadSaysSo) {
    ReplaceTerms({{"0001", T("Alfa", "rd", 1, 1, 0, 0, 0)}, {"0002", T("Beta", "rd", 1, 1, 0, 0, 0)},
                  {"0003", T("Gamma", "rd", 1, 1, 0, 0, 0)}});
    // The damage goes in before the window opens, so the failure happens during the first loading
    // of the list.
    testsupport::DamageNumberField(core::ArchivePath("cpag"), "0002", 3);
    auto *form = OpenWindow();
    ASSERT_NE(form, nullptr);
    // Gamma is intact but missing, because loading stops at the first row that fails. The closing
    // line takes its place, so that the short list is not mistaken for the whole table.
    EXPECT_EQ(List(form),
              (QStringList{"Alfa", "ELENCO INCOMPLETO: errore di lettura dell'archivio codici pag."}));
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Errore:  105\rOperazione: lettura dati\rArchivio: codici pag.\r"
                                                 "Posizione:  1172",
                                                 48, "Errore durante operazione sugli archivi"}}));
    auto *list = Child<QListWidget>(form, "List1");
    // Index 1 is the closing line. If it could be selected, its text could be taken for a
    // description to show or delete.
    EXPECT_FALSE(list->item(1)->flags() & Qt::ItemIsSelectable);
    EXPECT_FALSE(list->item(1)->flags() & Qt::ItemIsEnabled);
}

}  // namespace
