// The registration of customers and suppliers: the numbering from "conto" with its retry, the record
// written, the checks of the name, the entry rules, the payment terms and the notes.
#include "party_fixture.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTabWidget>
#include <QTextEdit>

namespace {

using parties::RegistrationWindow;
using partytest::Message;

// Fixture for the registration window, opened under one name for customers and another for
// suppliers. The tests type into the form's fields, click its buttons and then check the messages,
// the chart records and the counter "conto". Unless a test sets it, that counter stands at 50, so
// the first party registered gets the code 00051.
class Registration : public partytest::PartyFixture {
protected:
    RegistrationWindow *OpenCustomer() { return Open<RegistrationWindow>("RCLIENTE"); }
    RegistrationWindow *OpenSupplier() { return Open<RegistrationWindow>("regforn"); }

    // Types a party's master data into the tab "Anagrafica".
    static void TypeMasterData(QWidget *form) {
        // Province and tax code are typed in lower case, so that the upper case found in the
        // stored record proves the conversion.
        const std::pair<const char *, const char *> typed[] = {{"text1", "Rossi Mario"},
                                                               {"text2", "di Rossi Luigi"},
                                                               {"text3", "Via Roma 1"},
                                                               {"text5", "Milano"},
                                                               {"text6", "mi"},
                                                               {"text4", "20100"},
                                                               {"TEXT7", "01234567890"},
                                                               {"text9", "rssmra70b01f205x"},
                                                               {"text13", "02 123456"},
                                                               {"text14", "02 654321"},
                                                               {"text30", "mario.rossi@example.com"}};
        for (const auto &[name, text] : typed) TypeInto(form, name, QString::fromUtf8(text));
    }

    // The messages that several tests compare in full. An exact match of the whole list also shows
    // that nothing else was reported.
    static const Message kAlreadyRegistered;
    static const Message kNoName;
};

const Message Registration::kAlreadyRegistered{"Già registrato", 48, "Errore"};
const Message Registration::kNoName{"Non è stata inserita la ragione sociale", 48, ""};

// Follows one registration from the typed fields to the stored record and on to the emptied
// window. The counter is raised from 73 to 74, and the new value becomes the five-digit code
// 00074.
TEST_F(Registration, ACustomerGetsTheNextCodeOfTheCounterAndTheWindowEmptiesItself) {
    SetCounter("conto", 73);
    auto *form = OpenCustomer();
    ASSERT_NE(form, nullptr);
    TypeMasterData(form);
    Click(form, "command1");

    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Counter("conto"), 74);
    const auto r = Record("00074");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Description, "Rossi Mario");
    EXPECT_EQ(r->NameLine2, "di Rossi Luigi");
    EXPECT_EQ(r->Address, "Via Roma 1");
    EXPECT_EQ(r->City, "Milano");
    EXPECT_EQ(r->Province, "MI");
    EXPECT_EQ(r->PostCode, "20100");
    EXPECT_EQ(r->VatNumber, "01234567890");
    EXPECT_EQ(r->TaxCode, "RSSMRA70B01F205X");
    EXPECT_EQ(r->Phone, "02 123456");
    EXPECT_EQ(r->Fax, "02 654321");
    EXPECT_EQ(r->Email, "mario.rossi@example.com");
    EXPECT_EQ(r->Notes, "");
    EXPECT_EQ(r->MasterCode, "00001");
    EXPECT_EQ(r->Kind, "c");
    EXPECT_EQ(r->Nature, "");
    // The sort key is the master's code followed by the party's own, 00001 and 00074, which files
    // the customer under its master.
    EXPECT_EQ(r->SortKey, "0000100074");
    EXPECT_EQ(r->PaymentTerms, "Rimessa diretta a vista");
    // The three birth fields are joined so that one comparison shows all of them empty.
    EXPECT_EQ(r->BirthDate + r->BirthPlace + r->BirthProvince, "");
    for (double n : {r->Number1, r->Number2, r->Number3, r->Number4, r->Number5, r->Number6}) EXPECT_EQ(n, 0);

    // Ready for the next customer: every field empty, the first tab in front, the name focused, the
    // payment terms as they were.
    for (const char *name :
         {"text1", "text2", "text3", "text4", "text5", "text6", "TEXT7", "text9", "text13", "text14", "text30"})
        EXPECT_EQ(Child(form, name)->text(), "") << name;
    EXPECT_EQ(Child<QComboBox>(form, "combo1")->currentText(), "Rimessa diretta a vista");
    EXPECT_EQ(Child<QTabWidget>(form, "SSTab1")->currentIndex(), 0);
    EXPECT_TRUE(Child(form, "text1")->hasFocus());
}

TEST_F(Registration, ATakenCodeDrawsTheNextNumber) {
    SetCounter("conto", 73);
    // The code that the counter would give next is already in use by a record of another kind, as
    // happens when the counter lags behind the chart.
    Add("00074", "Copiato prima", "cc");
    auto *form = OpenCustomer();
    ASSERT_NE(form, nullptr);
    TypeInto(form, "text1", "  Rossi Mario  ");
    Click(form, "command1");
    EXPECT_TRUE(Messages().empty());
    // 74 is drawn and found taken, then 75 is drawn and used. The counter keeps the last number
    // drawn, and the record under 00074 is not overwritten.
    EXPECT_EQ(Counter("conto"), 75);
    EXPECT_EQ(Record("00074")->Description, "Copiato prima");
    const auto r = Record("00075");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Description, "Rossi Mario");  // trimmed
    EXPECT_EQ(r->SortKey, "0000100075");
}

TEST_F(Registration, ASupplierIsFiledUnderItsMasterWithItsBirthData) {
    SetCounter("conto", 73);
    auto *form = OpenSupplier();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Child<QTabWidget>(form, "SSTab1")->count(), 3);
    // The field has an input mask. displayText shows the blanks of the mask, which text() would
    // leave out.
    EXPECT_EQ(Child(form, "text201")->displayText(), "__/__/____");
    TypeInto(form, "text1", "Forniture Srl");
    Pick(Child<QComboBox>(form, "combo1"), "Rimessa diretta 30 gg d.f.");
    // The birth fields are on the third tab, which is brought to the front before they are typed
    // into.
    Child<QTabWidget>(form, "SSTab1")->setCurrentIndex(2);
    // Only the digits are typed. The mask supplies the slashes, so 01021970 is stored as
    // 01/02/1970.
    TypeInto(form, "text201", "01021970");
    TypeInto(form, "text202", "Lodi");
    TypeInto(form, "text203", "LO");
    Click(form, "command1");

    EXPECT_TRUE(Messages().empty());
    const auto r = Record("00074");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Kind, "f");
    EXPECT_EQ(r->MasterCode, "00002");
    // Suppliers are filed under the master 00002, so the same code 00074 gives another sort key
    // than it does for a customer.
    EXPECT_EQ(r->SortKey, "0000200074");
    EXPECT_EQ(r->PaymentTerms, "Rimessa diretta 30 gg d.f.");
    EXPECT_EQ(r->BirthDate, "01/02/1970");
    EXPECT_EQ(r->BirthPlace, "Lodi");
    EXPECT_EQ(r->BirthProvince, "LO");

    // The third tab is emptied as well; the terms chosen stay for the next supplier, who gets them.
    EXPECT_EQ(Child(form, "text201")->displayText(), "__/__/____");
    EXPECT_EQ(Child(form, "text202")->text(), "");
    EXPECT_EQ(Child(form, "text203")->text(), "");
    EXPECT_EQ(Child<QComboBox>(form, "combo1")->currentText(), "Rimessa diretta 30 gg d.f.");
    // The second supplier is registered from the same window without touching the terms or the
    // date. It shows that the terms left on display are really stored, and that an empty mask is
    // stored as an empty text and not as bare slashes.
    TypeInto(form, "text1", "Altro Fornitore");
    Click(form, "command1");
    const auto next = Record("00075");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->PaymentTerms, "Rimessa diretta 30 gg d.f.");
    EXPECT_EQ(next->BirthDate, "");  // no date typed
}

TEST_F(Registration, WithoutTermsChosenThePartyGetsPaymentAtSight) {
    auto *form = OpenCustomer();
    ASSERT_NE(form, nullptr);
    auto *combo = Child<QComboBox>(form, "combo1");
    EXPECT_EQ(combo->currentText(), "Rimessa diretta a vista");  // chosen on opening
    // Takes the choice away again, since the window opens with terms already chosen. Registering
    // must fall back on payment at sight and show that choice in the box afterwards.
    combo->setCurrentIndex(-1);
    TypeInto(form, "text1", "Rossi Mario");
    Click(form, "command1");
    EXPECT_EQ(Record("00051")->PaymentTerms, "Rimessa diretta a vista");
    EXPECT_EQ(combo->currentText(), "Rimessa diretta a vista");
}

TEST_F(Registration, OpeningThePaymentTermsListReadsThemAgainAndKeepsTheChoice) {
    auto *form = OpenCustomer();
    ASSERT_NE(form, nullptr);
    auto *combo = Child<QComboBox>(form, "combo1");
    Pick(combo, "Rimessa diretta 30 gg d.f.");
    // The count before the new entry: the list must grow by exactly one, so reading the terms
    // again has to replace the rows and not append them a second time.
    const int rows = combo->count();

    core::PaymentTermsRecord added;
    added.Description = "Bonifico 90 gg";
    added.PaymentType = "rd";
    std::int32_t cpag = 0;
    // The new terms are written through a handle of the test's own, closed before the list opens,
    // so the window can learn of them only by reading the archive again.
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("cpag"), cpag), 0);
    ASSERT_EQ(core::ArchivePut(cpag, "0999", added, isam::kPutAddOnly), 0);
    core::ArchiveClose(cpag);

    // Opening the list is what makes the window read the terms. It is closed at once, without a
    // pick, so the earlier choice has to survive the refill.
    combo->showPopup();
    combo->hidePopup();
    EXPECT_EQ(combo->count(), rows + 1);
    EXPECT_NE(combo->findText("Bonifico 90 gg"), -1);
    EXPECT_EQ(combo->currentText(), "Rimessa diretta 30 gg d.f.");
    TypeInto(form, "text1", "Rossi Mario");
    Click(form, "command1");
    // The record must get the kept choice too, not just the box on screen.
    EXPECT_EQ(Record("00051")->PaymentTerms, "Rimessa diretta 30 gg d.f.");
}

// The name is checked against the whole chart, not only against parties of the window's kind: the
// records added are of four different kinds, and each of them blocks the name.
TEST_F(Registration, LeavingTheNameRefusesANameThatAnyRecordOfTheChartHolds) {
    Add("00051", "Spese", "m");
    Add("00052", "Telefono", "cc");
    Add("00053", "Bianchi Srl", "c");
    Add("00054", "Fornitore Uno", "f");
    auto *form = OpenCustomer();
    ASSERT_NE(form, nullptr);
    auto *text1 = Child(form, "text1");
    struct Case {
        const char *typed;
        bool taken;
    };
    // Leading blanks and letter case make no difference to the comparison, but the whole name has
    // to match, so "Telefono fisso" is free although it begins with a name that is taken. A name
    // of blanks may be left without a message; it is refused only when registering.
    for (const Case c :
         {Case{"Spese", true}, Case{"Telefono", true}, Case{"Bianchi Srl", true}, Case{"Fornitore Uno", true},
          Case{"  Telefono", true}, Case{"telefono", true}, Case{"Telefono fisso", false}, Case{"   ", false}}) {
        // Messages are cleared while beeps run on, so the beeps are compared with the count taken
        // before each case.
        messages.clear();
        const int beepsBefore = beeps.count();
        TypeInto(text1, c.typed);
        Leave(form, "text1");
        if (c.taken) {
            EXPECT_EQ(Messages(), std::vector<Message>{kAlreadyRegistered}) << c.typed;
            EXPECT_EQ(beeps.count(), beepsBefore + 1) << c.typed;
            // A refused name holds the focus in its box, and an accepted one lets it go.
            EXPECT_TRUE(text1->hasFocus()) << c.typed;
        } else {
            EXPECT_TRUE(Messages().empty()) << c.typed;
            EXPECT_FALSE(text1->hasFocus()) << c.typed;
        }
    }
    // Checking a name draws no number.
    EXPECT_EQ(Counter("conto"), 50);
}

TEST_F(Registration, ATakenNameIsRefusedAgainJustBeforeTheWriteAndOnlyOnce) {
    auto *form = OpenCustomer();
    ASSERT_NE(form, nullptr);
    // Registered by another workstation after the field was left.
    TypeInto(form, "text1", "Nuovo Cliente");
    // The name is still free here, so leaving the box passes. Only the check made at registration
    // can find the record added next.
    Leave(form, "text1");
    Add("00060", "Nuovo Cliente", "c");
    TypeInto(form, "text3", "Via Nuova 2");
    Click(form, "command1");
    EXPECT_EQ(Messages(), std::vector<Message>{kAlreadyRegistered});
    // The second check comes before a code is drawn, so a refusal leaves no gap in the numbering.
    EXPECT_EQ(Counter("conto"), 50);
    EXPECT_EQ(Codes(), std::vector<std::string>{"00060"});
    EXPECT_EQ(Child(form, "text1")->text(), "Nuovo Cliente");  // the window keeps what was typed
    EXPECT_EQ(Child(form, "text3")->text(), "Via Nuova 2");

    // A click straight from the field: the refusal on leaving it is the only one.
    messages.clear();
    // The trailing blank changes the typed text but not the name compared. The focus is still in
    // the box when the button is clicked, so both the check on leaving and the one before the
    // write could report the name, and exactly one message is allowed.
    TypeInto(form, "text1", "Nuovo Cliente ");
    Click(form, "command1");
    EXPECT_EQ(Messages(), std::vector<Message>{kAlreadyRegistered});
    EXPECT_TRUE(Child(form, "text1")->hasFocus());
    EXPECT_EQ(Codes(), std::vector<std::string>{"00060"});
}

TEST_F(Registration, AnEmptyNameWritesNothingAndLeavesTheCounterAlone) {
    auto *form = OpenSupplier();
    ASSERT_NE(form, nullptr);
    // A name of blanks counts as no name, because names are trimmed.
    for (const char *name : {"", "    "}) {
        messages.clear();
        TypeInto(form, "text1", name);
        // Typing here takes the focus from the empty name without any message, so the one message
        // expected comes from the click.
        TypeInto(form, "text3", "Via Roma 1");
        Click(form, "command1");
        EXPECT_EQ(Messages(), std::vector<Message>{kNoName}) << '"' << name << '"';
    }
    EXPECT_EQ(Counter("conto"), 50);
    EXPECT_TRUE(Codes().empty());
    // One beep for each of the two refusals.
    EXPECT_EQ(beeps.count(), 2);
}

TEST_F(Registration, PostCodeAndVatNumberTakeDigitsOnly) {
    auto *form = OpenCustomer();
    ASSERT_NE(form, nullptr);
    for (const char *name : {"text4", "TEXT7"}) {
        auto *field = Child(form, name);
        field->setFocus(Qt::TabFocusReason);
        // The beep count goes on from one field to the next, so each field is measured from its
        // own start.
        const int before = beeps.count();
        // The letter is dropped with a beep while the digits around it are kept: "2a0" leaves
        // "20".
        QTest::keyClicks(field, "2a0");
        EXPECT_EQ(field->text(), "20") << name;
        EXPECT_EQ(beeps.count(), before + 1) << name;
        // Backspace is an editing key and must work without a beep.
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_EQ(field->text(), "2") << name;
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, "-.");
        EXPECT_EQ(field->text(), "2") << name;
        // The letter, Return, the minus sign and the dot each beep once, which makes four. Return
        // is thus refused like any other key that is not a digit.
        EXPECT_EQ(beeps.count(), before + 4) << name;
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Registration, ProvinceAndTaxCodeTurnToUpperCaseWhenLeft) {
    auto *form = OpenCustomer();
    ASSERT_NE(form, nullptr);
    TypeInto(form, "text6", "mi");
    // The text stays as typed while the box has the focus; the change comes only on leaving it.
    EXPECT_EQ(Child(form, "text6")->text(), "mi");
    Leave(form, "text6");
    EXPECT_EQ(Child(form, "text6")->text(), "MI");
    TypeInto(form, "text9", "rssmra70b01f205x");
    Leave(form, "text9");
    EXPECT_EQ(Child(form, "text9")->text(), "RSSMRA70B01F205X");
}

// Alt+R clicks "&Registra" without the focus leaving the box: the province and the tax code are stored
// in upper case all the same.
TEST_F(Registration, ProvinceAndTaxCodeAreStoredInUpperCaseWhenRegisteredFromTheirBox) {
    SetCounter("conto", 73);
    auto *form = OpenCustomer();
    ASSERT_NE(form, nullptr);
    const char *const boxes[] = {"text6", "text9"};
    // Each pass types one box last, so that box still has the focus when Alt+R is pressed and has
    // not been through the change made on leaving. The name records which box it was.
    for (const char *last : boxes) {
        TypeInto(form, "text1", QString("Rossi ") + last);
        for (const char *box : boxes)
            if (box != last) TypeInto(form, box, "mi");
        TypeInto(form, last, "rs");
        // The key goes to the form, so the shortcut fires without moving the focus as a click
        // could.
        QTest::keyClick(form, Qt::Key_R, Qt::AltModifier);
        QTest::qWait(300);  // the button's animated click
    }
    for (const char *code : {"00074", "00075"}) {
        const auto r = Record(code);
        ASSERT_TRUE(r) << code;
        // The box typed last received "rs" and the other one "mi". "Rossi text6" must therefore
        // hold RS as province and MI as tax code, and the other record the reverse.
        EXPECT_EQ(r->Province + "/" + r->TaxCode, r->Description == "Rossi text6" ? "RS/MI" : "MI/RS") << code;
    }
}

TEST_F(Registration, TheBirthDateIsCheckedWhenLeft) {
    auto *form = OpenSupplier();
    ASSERT_NE(form, nullptr);
    Child<QTabWidget>(form, "SSTab1")->setCurrentIndex(2);
    auto *date = Child(form, "text201");
    struct Case {
        const char *digits;
        bool accepted;
    };
    // April has 30 days and 2019 is no leap year, so the first two are refused, as is the
    // incomplete "120". 2020 is a leap year, the year 1 is still accepted, and an empty date is
    // allowed because the field is optional.
    for (const Case c : {Case{"31042016", false}, Case{"29022019", false}, Case{"120", false}, Case{"29022020", true},
                         Case{"01010001", true}, Case{"", true}}) {
        messages.clear();
        TypeInto(date, c.digits);
        Leave(form, "text201");
        if (c.accepted) {
            EXPECT_TRUE(Messages().empty()) << c.digits;
            EXPECT_FALSE(date->hasFocus()) << c.digits;
        } else {
            EXPECT_EQ(Messages(), (std::vector<Message>{{"La data inserita non è valida", 48, "Errore"}})) << c.digits;
            EXPECT_TRUE(date->hasFocus()) << c.digits;
        }
    }

    // A date refused on leaving the box is not stored by a click that follows: one message only.
    TypeInto(form, "text1", "Forniture Srl");
    TypeInto(date, "3104");
    // Cleared after the typing, so that only what the click causes is counted.
    messages.clear();
    Click(form, "command1");
    EXPECT_EQ(Messages(), (std::vector<Message>{{"La data inserita non è valida", 48, "Errore"}}));
    // The refused date stops the whole registration: no party is stored without it either.
    EXPECT_TRUE(Codes().empty());
    EXPECT_TRUE(date->hasFocus());
}

TEST_F(Registration, CancelClosesTheWindowWithoutWriting) {
    auto *form = OpenCustomer();
    ASSERT_NE(form, nullptr);
    TypeInto(form, "text1", "Rossi Mario");
    Click(form, "Command2");
    // Lets pending events run, so that the closing is complete before the form is looked up.
    QApplication::processEvents();
    EXPECT_EQ(shell::OpenForm("RCLIENTE"), nullptr);
    EXPECT_TRUE(Codes().empty());
    EXPECT_EQ(Counter("conto"), 50);
}

TEST_F(Registration, AFailedWriteKeepsTheWindowAndCopiesNothing) {
    // The counter cannot be read: no code is drawn, the failure is reported and what was typed stays.
    std::int32_t pr = core::State().hProgressivi;
    // Without its record the counter cannot be read, so the registration fails before anything is
    // written to the chart.
    ASSERT_EQ(core::ArchiveDelete(pr, "conto"), 0);
    auto *form = OpenCustomer();
    ASSERT_NE(form, nullptr);
    TypeInto(form, "text1", "Rossi Mario");
    TypeInto(form, "text3", "Via Roma 1");
    Click(form, "command1");
    EXPECT_EQ(Messages(),
              (std::vector<Message>{{"Errore:  1\rOperazione: lettura dati\rArchivio: progressivi\rPosizione:  1150", 48,
                                     "Errore durante operazione sugli archivi"}}));
    EXPECT_TRUE(Codes().empty());
    EXPECT_EQ(Child(form, "text1")->text(), "Rossi Mario");
    EXPECT_EQ(Child(form, "text3")->text(), "Via Roma 1");

    // The chart cannot take the party: the insert is reported at its own position.
    SetCounter("conto", 73);
    messages.clear();
    core::ArchiveClose(core::State().hChartOfAccounts);
    Click(form, "command1");
    ASSERT_FALSE(Messages().empty());
    // Only the last message is compared, since the closed chart may be reported by earlier reads
    // as well. The position tells this failure from that of the counter, 1152 against 1150.
    EXPECT_NE(Messages().back().text.find("Operazione: registrazione dati\rArchivio: piano conti\rPosizione:  1152"),
              std::string::npos)
        << Messages().back().text;
    EXPECT_EQ(Child(form, "text1")->text(), "Rossi Mario");
    // Codes() reads the chart, so it has to be open again before the last check.
    OpenChartOfAccounts();
    EXPECT_TRUE(Codes().empty());
}

// ---- Notes ----

TEST_F(Registration, TheNotesButtonsFormatTheSelectionAndACancelledFontDialogChangesNothing) {
    auto *form = OpenCustomer();
    ASSERT_NE(form, nullptr);
    Child<QTabWidget>(form, "SSTab1")->setCurrentIndex(1);
    auto *notes = Child<QTextEdit>(form, "RichTextBox1");
    notes->setFocus();
    QTest::keyClicks(notes, "Prima riga");
    // The buttons work on the selection, so all of the text is selected once and stays so for the
    // clicks below.
    notes->selectAll();
    const QString before = notes->toHtml();

    shell::FontChoice offered;
    // The hook stands in for the font dialog: it receives the choice to edit, and its result tells
    // whether the user confirmed. `offered` is copied before the changes, so it shows what the
    // dialog was opened with.
    shell::SetFontDialogHook([&offered](shell::FontChoice &choice) {
        offered = choice;
        choice.bold = true;
        choice.italic = true;
        choice.color = Qt::red;
        return false;  // cancelled
    });
    Click(form, "XPButton203");
    // The HTML holds text and formatting together, so one comparison shows that bold, italic and
    // colour were all ignored after the cancel.
    EXPECT_EQ(notes->toHtml(), before);
    EXPECT_FALSE(offered.bold);

    shell::SetFontDialogHook([&offered](shell::FontChoice &choice) {
        offered = choice;
        choice.bold = true;
        return true;
    });
    Click(form, "XPButton203");
    // Returning true applies the choice to the selected text.
    EXPECT_TRUE(notes->textCursor().charFormat().font().bold());
    // The dialog opens with what the selection has.
    Click(form, "XPButton203");
    EXPECT_TRUE(offered.bold);

    // Left comes last because it is the usual alignment at the start: checked first, it would pass
    // even if the button did nothing.
    Click(form, "XPButton202");
    EXPECT_EQ(notes->alignment(), Qt::AlignHCenter);
    Click(form, "XPButton204");
    EXPECT_EQ(notes->alignment(), Qt::AlignRight);
    Click(form, "XPButton201");
    EXPECT_EQ(notes->alignment(), Qt::AlignLeft);
    EXPECT_EQ(core::State().NotesPopupSource, 0);

    // The right button in the notes shows the edit popup, as in every other field of the window.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), notes->viewport()->mapToGlobal(QPoint(5, 5)));
    // A text edit receives its mouse and context menu events on the viewport, so the event is sent
    // there, with the global position mapped from the same widget.
    QApplication::sendEvent(notes->viewport(), &menu);
    EXPECT_TRUE(shell::PopupMenu("PopMenu1")->isVisible());
    EXPECT_FALSE(shell::PopupMenu("PopMenu7")->isVisible());
    // Hidden again so that the popup does not stay open after the test.
    shell::PopupMenu("PopMenu1")->hide();
}

}  // namespace
