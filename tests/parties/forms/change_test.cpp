// The change of customers and suppliers: the choice of the party, the load of its record, the test of a
// changed name, the rewrite that keeps what the window does not show, the payment terms and the notes.
#include "party_fixture.h"
#include "parties/party.h"
#include "saves_meeting.h"

#include <QLabel>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>

#include <functional>

namespace {

using parties::ChangeWindow;
using parties::RegistrationWindow;
using partytest::Message;

// Each test opens a change window by its menu name over five accounts laid down in SetUp, drives
// it with keys and clicks, and then reads the stored record back. A party is loaded when its name
// is typed in text17 and the field is left, or when it is picked in the F5 list; command1 then
// writes the edits to the record that loadedCode names. A save that lands empties the window, so
// the next edit needs a new choice, while a refused one leaves the party loaded. Messages and
// beeps are counted as part of the result, because a silent refusal and a reported one are
// different outcomes.
class PartyChange : public partytest::PartyFixture {
protected:
    // The base SetUp comes first: it registers the windows and creates the archives that the
    // records here go into. The five records cover the kinds the tests tell apart: one plain
    // account, three customers that differ in their payment terms, and one supplier.
    void SetUp() override {
        PartyFixture::SetUp();
        Add("00051", "Spese", "m");
        core::AccountRecord rossi = Party("Rossi Mario", "c");
        rossi.NameLine2 = "di Rossi Luigi";
        rossi.Address = "Via Roma 1";
        rossi.City = "Milano";
        rossi.Province = "MI";
        rossi.PostCode = "20100";
        rossi.VatNumber = "01234567890";
        rossi.TaxCode = "RSSMRA70B01F205X";
        rossi.Phone = "02 123456";
        rossi.Fax = "02 654321";
        rossi.Email = "mario.rossi@example.com";
        rossi.PaymentTerms = "Rimessa diretta 30 gg d.f.";
        // Set so that the rewrite can be seen to clear it: the first test expects "" here after
        // OK.
        rossi.Nature = "x";
        rossi.BirthDate = "01/01/1960";  // not shown by the customer window: kept
        rossi.BirthPlace = "Pavia";
        rossi.BirthProvince = "PV";
        // No box of the window shows these numbers, so values other than zero prove that a rewrite
        // carries them over instead of resetting them.
        rossi.Number1 = 12.5;
        rossi.Number6 = -3;
        Put("00060", rossi);
        core::AccountRecord verdi = Party("Verdi Anna", "c");
        verdi.PaymentTerms = "";
        Put("00061", verdi);
        core::AccountRecord neri = Party("Neri Carlo", "c");
        neri.PaymentTerms = "Vecchie condizioni";  // a row deleted from the payment terms since
        Put("00062", neri);
        core::AccountRecord supplier = Party("Forniture Srl", "f");
        // An empty date is stored as the mask itself, not as "", and the supplier window must show
        // it in the same form.
        supplier.BirthDate = "__/__/____";
        supplier.PaymentTerms = "Rimessa diretta a vista";
        Put("00063", supplier);
    }

    // Customers and suppliers share one window class; the form name decides which kind of party it
    // accepts.
    ChangeWindow *OpenCustomers() { return Open<ChangeWindow>("VARCLI"); }
    ChangeWindow *OpenSuppliers() { return Open<ChangeWindow>("varforn"); }

    // Types a party's name into the party field and leaves it.
    static void Choose(QWidget *form, const QString &name) {
        // Typing alone loads nothing: the Tab that leaves the field starts the search. When the
        // name is not accepted the focus stays in text17 and the party loaded before remains.
        TypeInto(form, "text17", name);
        Leave(form, "text17");
    }

    static QComboBox *Terms(QWidget *form) { return Child<QComboBox>(form, "combo1"); }
};

// Follows one customer through the whole cycle: load, edit of four values, OK, comparison of the
// record, and a second OK on the emptied window.
TEST_F(PartyChange, ALoadedCustomerIsRewrittenWithTheFieldsOfTheWindowOnly) {
    auto *form = OpenCustomers();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Child<QTabWidget>(form, "SSTab1")->count(), 2);
    EXPECT_TRUE(Child(form, "text17")->hasFocus());
    // An index of -1 means no entry is chosen, so terms appear only once a party brings them.
    EXPECT_EQ(Terms(form)->currentIndex(), -1);  // no default terms

    Choose(form, "Rossi Mario");
    EXPECT_EQ(form->loadedCode(), "00060");
    // The box numbers do not follow the order of the address: text5 is the city, text6 the
    // province and text4 the post code. Qt matches object names with regard to letter case, so
    // TEXT7 has to be written in capitals.
    const std::pair<const char *, const char *> shown[] = {{"text1", "Rossi Mario"},
                                                           {"text2", "di Rossi Luigi"},
                                                           {"text3", "Via Roma 1"},
                                                           {"text5", "Milano"},
                                                           {"text6", "MI"},
                                                           {"text4", "20100"},
                                                           {"TEXT7", "01234567890"},
                                                           {"text9", "RSSMRA70B01F205X"},
                                                           {"text13", "02 123456"},
                                                           {"text14", "02 654321"},
                                                           {"text30", "mario.rossi@example.com"}};
    for (const auto &[name, text] : shown) EXPECT_EQ(Child(form, name)->text(), QString::fromUtf8(text)) << name;
    EXPECT_EQ(Terms(form)->currentText(), "Rimessa diretta 30 gg d.f.");

    TypeInto(form, "text3", "Corso Italia 5");
    TypeInto(form, "text4", "20121");
    // Typed in small letters on purpose: the record must hold "LO".
    TypeInto(form, "text6", "lo");
    Pick(Terms(form), "Rimessa diretta a vista");
    Click(form, "command1");

    EXPECT_TRUE(Messages().empty());
    // Read back from the archive rather than from the window, which has been emptied by now. The
    // check that follows must stop the test when there is no record, since every later line
    // dereferences it.
    const auto r = Record("00060");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Description, "Rossi Mario");
    EXPECT_EQ(r->Address, "Corso Italia 5");
    EXPECT_EQ(r->PostCode, "20121");
    EXPECT_EQ(r->Province, "LO");
    EXPECT_EQ(r->PaymentTerms, "Rimessa diretta a vista");
    EXPECT_EQ(r->Email, "mario.rossi@example.com");
    EXPECT_EQ(r->Nature, "");
    // Never changed: code, kind, master, sort key, the numbers, and a customer's birth data.
    EXPECT_EQ(r->Kind, "c");
    EXPECT_EQ(r->MasterCode, "00001");
    EXPECT_EQ(r->SortKey, "0000100060");
    EXPECT_EQ(r->Number1, 12.5);
    EXPECT_EQ(r->Number6, -3);
    EXPECT_EQ(r->BirthDate, "01/01/1960");
    EXPECT_EQ(r->BirthPlace, "Pavia");
    EXPECT_EQ(r->BirthProvince, "PV");

    // The window holds no party any more.
    EXPECT_EQ(form->loadedCode(), "");
    EXPECT_EQ(Child(form, "text17")->text(), "");
    EXPECT_EQ(Child(form, "text1")->text(), "");
    EXPECT_EQ(Child(form, "text3")->text(), "");
    EXPECT_TRUE(Child(form, "text17")->hasFocus());
    // With no party loaded, OK must neither rewrite the last customer with this text nor create a
    // new record; hence the old name and the unchanged count of five codes.
    TypeInto(form, "text1", "Scritto a vuoto");
    Click(form, "command1");
    EXPECT_EQ(Record("00060")->Description, "Rossi Mario");
    EXPECT_EQ(Codes().size(), 5u);
    EXPECT_TRUE(Messages().empty());
}

// The same customer corrected at two workstations: this window writes only what its user changed, over
// the card as it stands at its OK, so the other's correction of other fields (the telephone, the mail, the
// address beside the identity) stays whichever lands first. The address's lines go together, and so do
// the name's lines with the VAT number and the fiscal code: a field of one corrected here and another of
// it there would make a card neither typed, so this save is then refused in words that say what stands,
// the window keeps what was typed, and the other's correction stands whole; the window then shows it
// beside what was typed, and OK again lands what the window shows. Where the other stored just what this
// user typed, this save lands.
TEST_F(PartyChange, AFieldCorrectedAtAnotherWorkstationStaysAndAGroupIsNeverLaidWithAnother) {
    auto &s = core::State();
    // The other workstation's save opens the archive by its path, so the records put by SetUp are
    // flushed before the first round.
    ASSERT_EQ(core::ArchiveFlush(s.hChartOfAccounts), 0);
    // Serves three times: as the state each round starts from, as the card the other workstation
    // loaded, and as the base its changes are made on.
    const core::AccountRecord original = *Record("00060");
    // Builds the exact wording of a refusal. The argument lists the fields changed by the other
    // side with the values that now stand, such as "città Torino, cap 10100".
    const auto refused = [](const std::string &changes) {
        return "Il cliente Rossi Mario è stato modificato nel frattempo da un'altra postazione (" + changes +
               "): non è stato registrato nulla";
    };
    using Typed = std::vector<std::pair<const char *, const char *>>;   // box, text
    // Each row gives the edits made here, the change made there and the record expected after OK.
    // The expected record is written as eight values joined by "|", so that one comparison covers
    // both sides' fields.
    const struct {
        const char *what;
        Typed mine;
        std::function<void(core::AccountRecord &)> theirs;
        std::string refusal;   // empty: both stand
        const char *stored;    // name, VAT number, fiscal code, address, city, post code, telephone, mail
        const char *again = "";   // after a refusal, once OK landed again
    } cases[] = {
        {"the address here, the telephone and the mail there", {{"text3", "Corso Italia 5"}},
         [](core::AccountRecord &r) {
             // Telephone and mail belong to neither group, so they merge with the address typed
             // here and no refusal is expected.
             r.Phone = "02 999";
             r.Email = "rossi@example.net";
         },
         "", "Rossi Mario|01234567890|RSSMRA70B01F205X|Corso Italia 5|Milano|20100|02 999|rossi@example.net"},
        {"the address here, the city there", {{"text3", "Corso Italia 5"}},
         [](core::AccountRecord &r) {
             // City and post code share the address's group, so the first OK is refused and Via
             // Roma 1, Torino, 10100 stands. The window then takes over Torino and 10100 beside
             // the typed Corso Italia 5, and the second OK stores all three.
             r.City = "Torino";
             r.PostCode = "10100";
         },
         refused("città Torino, cap 10100"),
         "Rossi Mario|01234567890|RSSMRA70B01F205X|Via Roma 1|Torino|10100|02 123456|mario.rossi@example.com",
         "Rossi Mario|01234567890|RSSMRA70B01F205X|Corso Italia 5|Torino|10100|02 123456|mario.rossi@example.com"},
        {"the address and post code here, the same address there",
         {{"text3", "Corso Italia 5"}, {"text4", "20121"}},
         [](core::AccountRecord &r) { r.Address = "Corso Italia 5"; }, "",
         "Rossi Mario|01234567890|RSSMRA70B01F205X|Corso Italia 5|Milano|20121|02 123456|mario.rossi@example.com"},
        {"the VAT number here, the fiscal code there", {{"TEXT7", "02345678901"}},
         [](core::AccountRecord &r) { r.TaxCode = "01234567890"; }, refused("codice fiscale 01234567890"),
         "Rossi Mario|01234567890|01234567890|Via Roma 1|Milano|20100|02 123456|mario.rossi@example.com",
         "Rossi Mario|02345678901|01234567890|Via Roma 1|Milano|20100|02 123456|mario.rossi@example.com"},
        {"the fiscal code here, the VAT number there", {{"text9", "01234567890"}},
         [](core::AccountRecord &r) { r.VatNumber = "02345678901"; }, refused("partita iva 02345678901"),
         "Rossi Mario|02345678901|RSSMRA70B01F205X|Via Roma 1|Milano|20100|02 123456|mario.rossi@example.com",
         "Rossi Mario|02345678901|01234567890|Via Roma 1|Milano|20100|02 123456|mario.rossi@example.com"},
        {"the name here, the VAT number there", {{"text1", "Rossini Srl"}},
         [](core::AccountRecord &r) { r.VatNumber = "02345678901"; }, refused("partita iva 02345678901"),
         "Rossi Mario|02345678901|RSSMRA70B01F205X|Via Roma 1|Milano|20100|02 123456|mario.rossi@example.com",
         "Rossini Srl|02345678901|RSSMRA70B01F205X|Via Roma 1|Milano|20100|02 123456|mario.rossi@example.com"},
        {"the VAT number here, the name there", {{"TEXT7", "02345678901"}},
         [](core::AccountRecord &r) { r.Description = "Rossini Srl"; }, refused("ragione sociale Rossini Srl"),
         "Rossini Srl|01234567890|RSSMRA70B01F205X|Via Roma 1|Milano|20100|02 123456|mario.rossi@example.com",
         "Rossini Srl|02345678901|RSSMRA70B01F205X|Via Roma 1|Milano|20100|02 123456|mario.rossi@example.com"},
        {"the VAT number here, the address there", {{"TEXT7", "02345678901"}},
         [](core::AccountRecord &r) { r.Address = "Via Po 3"; }, "",
         "Rossi Mario|02345678901|RSSMRA70B01F205X|Via Po 3|Milano|20100|02 123456|mario.rossi@example.com"},
        {"the VAT number and fiscal code here, the same VAT number there",
         {{"TEXT7", "02345678901"}, {"text9", "02345678901"}},
         [](core::AccountRecord &r) { r.VatNumber = "02345678901"; }, "",
         "Rossi Mario|02345678901|02345678901|Via Roma 1|Milano|20100|02 123456|mario.rossi@example.com"},
    };
    // Runs every row twice, because the other save may be finished before this OK or still be in
    // its commit when this one starts; the result must be the same.
    for (const auto &c : cases)
        for (const testsupport::OtherSave when : {testsupport::OtherSave::LandsBefore, testsupport::OtherSave::HeldInItsCommit}) {
            SCOPED_TRACE(std::string(c.what) + ", " + testsupport::Named(when));
            // Puts the card back before the window loads it; otherwise the changes of the previous
            // round would count as the starting state.
            ASSERT_EQ(core::ArchivePutAtOnce(s.hChartOfAccounts, "00060", original, isam::kPutRewrite), 0);
            auto *form = OpenCustomers();
            // The party is loaded and edited before the other save runs, so the window holds the
            // old card when OK is clicked. That is what makes the two saves meet.
            Choose(form, "Rossi Mario");
            for (const auto &[box, text] : c.mine) TypeInto(form, box, text);
            // The first function is the other workstation's save, the second is the OK of this
            // window; the chosen timing decides how they overlap.
            const testsupport::Meeting meeting = testsupport::MeetOtherSave(
                when,
                [&] {
                    core::ArchiveOpen(core::ArchivePath("pc"), s.hChartOfAccounts);
                    // The change is first applied to a copy only to learn the resulting name,
                    // which ChangeParty takes as an argument of its own. In the row where the name
                    // changes there, this gives "Rossini Srl"; in the others it stays "Rossi
                    // Mario".
                    core::AccountRecord theirs = original;
                    c.theirs(theirs);
                    EXPECT_EQ(parties::ChangeParty("00060", original, theirs.Description, c.theirs),
                              parties::ChangePartyResult::Changed);
                    core::ArchiveClose(s.hChartOfAccounts);
                },
                [&] { Click(form, "command1"); });
            // The other side must finish without being told anything: it is this window that has
            // to give way.
            EXPECT_EQ(meeting.otherTold, std::vector<std::string>{});
            // This save has to wait exactly when the other is held in its commit. A wait in the
            // other timing, or none in this one, would mean that the round did not test the
            // overlap it names.
            EXPECT_EQ(meeting.waits > 0, when == testsupport::OtherSave::HeldInItsCommit);
            if (!c.refusal.empty()) {
                EXPECT_EQ(Messages(), (std::vector<Message>{{c.refusal, 48, "Attenzione"}}));
                // After a refusal the party stays loaded and the typed boxes keep their text,
                // which the second OK below depends on.
                EXPECT_EQ(form->loadedCode(), "00060");
                for (const auto &[box, text] : c.mine) EXPECT_EQ(Child(form, box)->text(), QString::fromUtf8(text)) << box;
            } else {
                EXPECT_TRUE(Messages().empty());
                EXPECT_EQ(form->loadedCode(), "");
            }
            // Compares the stored card with one joined string. A failed ASSERT inside a lambda
            // leaves only the lambda, so the round goes on after it.
            const auto stands = [&](const char *fields) {
                const auto r = Record("00060");
                ASSERT_TRUE(r);
                EXPECT_EQ(r->Description + "|" + r->VatNumber + "|" + r->TaxCode + "|" + r->Address + "|" + r->City +
                              "|" + r->PostCode + "|" + r->Phone + "|" + r->Email,
                          fields);
                // No row touches the second name line or the fax, though the first belongs to a
                // guarded group; both must come through every save unchanged.
                EXPECT_EQ(r->NameLine2, "di Rossi Luigi");
                EXPECT_EQ(r->Fax, "02 654321");
            };
            stands(c.stored);
            if (!c.refusal.empty()) {
                // Forgets the refusal already checked, so that the second OK is judged by its own
                // messages alone.
                messages.clear();
                // Nothing is typed in between: the window now shows the other side's values beside
                // its own, so the same click is accepted.
                Click(form, "command1");
                EXPECT_TRUE(Messages().empty());
                EXPECT_EQ(form->loadedCode(), "");
                stands(c.again);
            }
            messages.clear();
            // The next round needs a window that loads the restored card afresh, with nothing left
            // from this one.
            shell::CloseAllForms();
        }
}

// Tries a supplier, an account that is no party and a name that does not exist. All three are
// turned down alike, with a beep and no message.
TEST_F(PartyChange, ANameOfAnotherKindLoadsNothing) {
    auto *form = OpenCustomers();
    ASSERT_NE(form, nullptr);
    Choose(form, "Rossi Mario");
    // Counted after the valid choice, so the three refusals are measured by themselves.
    const int before = beeps.count();
    for (const char *name : {"Forniture Srl", "Spese", "Nessuno"}) {
        Choose(form, name);
        EXPECT_TRUE(Child(form, "text17")->hasFocus()) << name;
    }
    EXPECT_EQ(beeps.count(), before + 3);
    EXPECT_TRUE(Messages().empty());
    // The customer loaded before is the one rewritten.
    EXPECT_EQ(form->loadedCode(), "00060");
    TypeInto(form, "text3", "Via Nuova 2");
    Click(form, "command1");
    EXPECT_EQ(Record("00060")->Address, "Via Nuova 2");
    // The supplier's address was never set, so "" shows that the edit did not go to the last name
    // typed.
    EXPECT_EQ(Record("00063")->Address, "");
}

// The first two names belong to a supplier and to a plain account: a customer's new name must be
// free among all accounts, not just among customers.
TEST_F(PartyChange, ANewNameIsCheckedAgainstTheWholeChart) {
    auto *form = OpenCustomers();
    ASSERT_NE(form, nullptr);
    struct Case {
        const char *typed;
        std::vector<Message> said;
        const char *stored;  // nullptr: not rewritten
    };
    const Message taken{"Descrizione già registrata", 48, "Errore"};
    const Message empty{"Non è stata inserita la ragione sociale", 48, "Errore"};
    // The rows run in order on one record, and each accepted name is the start of the next row.
    // Outer blanks are dropped before the check: "   " counts as empty, and "  Rossi Mario Srl "
    // is stored as "Rossi Mario Srl".
    const Case cases[] = {
        {"Forniture Srl", {taken}, nullptr},
        {"Spese", {taken}, nullptr},
        {"   ", {empty}, nullptr},
        // Its own name in other letter case is no other record's.
        {"ROSSI MARIO", {}, "ROSSI MARIO"},
        {"  Rossi Mario Srl ", {}, "Rossi Mario Srl"},
    };
    for (const Case &c : cases) {
        messages.clear();
        // Takes the name from the record because earlier rows may have changed it; after the
        // fourth row it is "ROSSI MARIO".
        Choose(form, QString::fromStdString(Record("00060")->Description));
        ASSERT_EQ(form->loadedCode(), "00060") << c.typed;
        TypeInto(form, "text1", c.typed);
        Click(form, "command1");
        EXPECT_EQ(Messages(), c.said) << c.typed;
        if (c.stored) {
            EXPECT_EQ(Record("00060")->Description, c.stored) << c.typed;
        } else {
            // A refused name leaves the party loaded, so the user can correct it and press OK
            // again.
            EXPECT_EQ(form->loadedCode(), "00060") << c.typed;
            if (c.said.front() == taken) {
                EXPECT_TRUE(Child(form, "text1")->hasFocus()) << c.typed;
            }
        }
    }
}

TEST_F(PartyChange, TheTermsShownAreThoseOfTheLoadedParty) {
    auto *form = OpenCustomers();
    ASSERT_NE(form, nullptr);
    auto *combo = Terms(form);
    Choose(form, "Rossi Mario");
    EXPECT_EQ(combo->currentText(), "Rimessa diretta 30 gg d.f.");

    // A party without terms: the choice of the party before is cleared, and "" is stored.
    Choose(form, "Verdi Anna");
    // If the entry of Rossi Mario stayed chosen, the next OK would write his terms into the record
    // of Verdi Anna.
    EXPECT_EQ(combo->currentIndex(), -1);
    Click(form, "command1");
    EXPECT_EQ(Record("00061")->PaymentTerms, "");

    // Terms that the list no longer holds are shown and kept, also across an opening of the list.
    Choose(form, "Neri Carlo");
    // Terms missing from the list cannot be a current entry, so they appear as placeholder text
    // with the index at -1. OK must then store that text, not "".
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->placeholderText(), "Vecchie condizioni");
    combo->showPopup();
    combo->hidePopup();
    TypeInto(form, "text3", "Via Neri 3");
    Click(form, "command1");
    EXPECT_EQ(Record("00062")->PaymentTerms, "Vecchie condizioni");
    EXPECT_EQ(Record("00062")->Address, "Via Neri 3");

    // Until the user picks other terms.
    Choose(form, "Neri Carlo");
    Pick(combo, "Rimessa diretta a vista");
    // Opening the list again after the pick must not bring the old terms back over the new ones.
    combo->showPopup();
    combo->hidePopup();
    EXPECT_EQ(combo->currentText(), "Rimessa diretta a vista");
    Click(form, "command1");
    EXPECT_EQ(Record("00062")->PaymentTerms, "Rimessa diretta a vista");
}

TEST_F(PartyChange, WithoutALoadedPartyNothingIsWritten) {
    auto *form = OpenCustomers();
    ASSERT_NE(form, nullptr);
    // Text1 is the name to be stored, not the choice of a party: an existing name typed there
    // loads nothing, and OK answers with a single beep.
    TypeInto(form, "text1", "Rossi Mario");
    TypeInto(form, "text3", "Via Persa");
    Click(form, "command1");
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(Record("00060")->Address, "Via Roma 1");
}

TEST_F(PartyChange, F5ChoosesAPartyAndEscapeKeepsThePartyLoadedBefore) {
    auto *form = OpenCustomers();
    ASSERT_NE(form, nullptr);
    auto *field = Child(form, "text17");
    field->setFocus();
    // Chosen from the list: loaded at once.
    EXPECT_EQ(AnswerLookup(field, Qt::Key_Return, 1), (QStringList{"Neri Carlo", "Rossi Mario", "Verdi Anna"}));
    EXPECT_EQ(field->text(), "Rossi Mario");
    EXPECT_EQ(form->loadedCode(), "00060");
    EXPECT_EQ(Child(form, "text3")->text(), "Via Roma 1");

    // Escape empties the party field but not the window. A list that is not empty proves that the
    // lookup did open before it was dismissed.
    EXPECT_FALSE(AnswerLookup(field, Qt::Key_Escape).isEmpty());
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(form->loadedCode(), "00060");
    EXPECT_EQ(Child(form, "text1")->text(), "Rossi Mario");
    // Escape must close only the list; the window behind it stays open.
    EXPECT_EQ(shell::OpenForm("VARCLI"), form);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PartyChange, ThePartyHandedOverFillsThePartyField) {
    // Another part of the program hands a party over through this shared field, which has to be
    // set before the window opens.
    core::State().SelectedPartyName = "Verdi Anna";
    auto *form = OpenCustomers();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Child(form, "text17")->text(), "Verdi Anna");
    // Taken once and cleared, so that a window opened later does not start with the same party.
    EXPECT_EQ(core::State().SelectedPartyName, "");
    EXPECT_EQ(form->loadedCode(), "");  // loaded when the field is left
    Leave(form, "text17");
    EXPECT_EQ(form->loadedCode(), "00061");
}

TEST_F(PartyChange, APartyDeletedMeanwhileIsReportedAndTheWindowKeepsItsContent) {
    auto *form = OpenCustomers();
    ASSERT_NE(form, nullptr);
    Choose(form, "Verdi Anna");
    TypeInto(form, "text3", "Via Verdi 9");
    // Deletes the record after the window has loaded it, as another workstation would.
    ASSERT_EQ(core::ArchiveDelete(core::State().hChartOfAccounts, "00061"), 0);
    Click(form, "command1");
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Il cliente Verdi Anna è stato cancellato nel frattempo da "
                                                 "un'altra postazione: non è stato registrato nulla",
                                                 48, "Attenzione"}}));
    // The rewrite must not bring the deleted record back.
    EXPECT_FALSE(Record("00061"));
    EXPECT_EQ(Child(form, "text3")->text(), "Via Verdi 9");
    EXPECT_EQ(Child(form, "text1")->text(), "Verdi Anna");
}

TEST_F(PartyChange, ASupplierIsRewrittenWithItsBirthData) {
    auto *form = OpenSuppliers();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Child<QLabel>(form, "Label17")->text(), "Fornitore");
    Choose(form, "Rossi Mario");  // a customer
    EXPECT_EQ(form->loadedCode(), "");
    Choose(form, "Forniture Srl");
    EXPECT_EQ(form->loadedCode(), "00063");
    // With an input mask, text() leaves out the blanks, so displayText() is needed to see the
    // empty mask.
    EXPECT_EQ(Child(form, "text201")->displayText(), "__/__/____");
    // The birth data are on the third page; the customer window has just two.
    Child<QTabWidget>(form, "SSTab1")->setCurrentIndex(2);
    // Fills in day 31 and month 04 only. April has 30 days, so no year could make this date valid;
    // the save is refused and the record keeps its empty date.
    TypeInto(form, "text201", "3104");
    Click(form, "command1");
    EXPECT_EQ(Messages(), (std::vector<Message>{{"La data inserita non è valida", 48, "Errore"}}));
    EXPECT_EQ(Record("00063")->BirthDate, "__/__/____");

    // Digits alone are typed and the mask supplies the slashes: 29022020 becomes 29/02/2020, which
    // exists because 2020 is a leap year.
    TypeInto(form, "text201", "29022020");
    TypeInto(form, "text202", "Lodi");
    TypeInto(form, "text203", "LO");
    Click(form, "command1");
    const auto r = Record("00063");
    EXPECT_EQ(r->BirthDate, "29/02/2020");
    EXPECT_EQ(r->BirthPlace, "Lodi");
    EXPECT_EQ(r->BirthProvince, "LO");
    EXPECT_EQ(r->Kind, "f");
    EXPECT_EQ(r->SortKey, "0000200063");
}

TEST_F(PartyChange, ThePartyFieldCompletesNamesOfItsKindOnly) {
    // "Ros" also begins Rossi Mario, which sorts before this name, so a completion that ignored
    // the kind would offer the customer.
    Add("00064", "Rossini Forniture", "f");
    auto *form = OpenSuppliers();
    ASSERT_NE(form, nullptr);
    auto *field = Child(form, "text17");
    field->setFocus();
    QTest::keyClicks(field, "Ros");
    EXPECT_EQ(field->text(), "Rossini Forniture");
}

TEST_F(PartyChange, BoldRedNotesSurviveRegistrationAndReopening) {
    auto *registration = Open<RegistrationWindow>("RCLIENTE");
    ASSERT_NE(registration, nullptr);
    TypeInto(registration, "text1", "Bianchi Srl");
    Child<QTabWidget>(registration, "SSTab1")->setCurrentIndex(1);
    auto *notes = Child<QTextEdit>(registration, "RichTextBox1");
    notes->setFocus();
    QTest::keyClicks(notes, "Pagamenti puntuali");
    // The whole text is selected so that the font chosen next applies to what is already typed.
    notes->selectAll();
    // Answers in place of the font dialog, which would otherwise wait for a user; returning true
    // accepts the choice. The fixture removes the hook in TearDown.
    shell::SetFontDialogHook([](shell::FontChoice &choice) {
        choice.bold = true;
        choice.color = QColor(Qt::red);
        return true;
    });
    // Between them, these two buttons apply the font from the hook and centre the paragraph; both
    // effects are checked after reopening.
    Click(registration, "XPButton203");
    Click(registration, "XPButton202");
    Click(registration, "command1");
    ASSERT_TRUE(Messages().empty());
    EXPECT_EQ(notes->toPlainText(), "");
    // The registration window is closed first, so the notes seen next can only come from the
    // stored record.
    shell::CloseAllForms();
    QApplication::processEvents();

    auto *form = OpenCustomers();
    ASSERT_NE(form, nullptr);
    Choose(form, "Bianchi Srl");
    auto *shown = Child<QTextEdit>(form, "RichTextBox1");
    EXPECT_EQ(shown->toPlainText(), "Pagamenti puntuali");
    const QTextBlock block = shown->document()->firstBlock();
    EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // The fragment is read through the block's iterator, and an empty block has none to read, so
    // the test stops here in that case.
    ASSERT_NE(block.begin(), block.end());
    const QTextCharFormat format = block.begin().fragment().charFormat();
    EXPECT_EQ(format.fontWeight(), QFont::Bold);
    EXPECT_EQ(format.foreground().color(), QColor(Qt::red));

    // Rewritten unchanged, the notes keep their formatting.
    Click(form, "command1");
    // The save has emptied the window, so this choice reads the notes from the record again; the
    // bold weight has then been through a second round of storing and loading.
    Choose(form, "Bianchi Srl");
    EXPECT_EQ(shown->document()->firstBlock().begin().fragment().charFormat().fontWeight(), QFont::Bold);
}

}  // namespace
