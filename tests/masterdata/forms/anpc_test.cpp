// The deletion of a record of the chart: predefined records, masters with accounts, records named by
// the VAT archives and parties with open dues are refused; the rest is deleted after the confirmation.
#include "../../shell/lookup_driver.h"
#include "chart_forms_fixture.h"
#include "masterdata/forms/chartforms.h"

#include <QLabel>

namespace {

using testsupport::Message;

// Drives the deletion window the way a user does: a description is typed, "&Elimina" is clicked
// and the modal confirmation is answered from inside its own event loop. Each test then compares
// the recorded messages, the chart on disk and whether the window is still open. The seven records
// stored by SetUp are the baseline that the code lists and counts below rely on.
class Deletion : public charttest::ChartFixture {
protected:
    // Codes 00010 and 00011 are the ones the tests expect to be refused as predefined; 00051 to
    // 00055 are not. Telefono is stored under Spese, with sort key 0005100052, which makes Spese a
    // master in use, while no account names Vuoto. Adding a record here changes the expected code
    // lists and the count of 7.
    void SetUp() override {
        ChartFixture::SetUp();
        Add("00010", "Cassa", "cc", "c", "00011");
        Add("00011", "Liquidita", "m", "c");
        Add("00051", "Spese", "m", "c");
        Add("00052", "Telefono", "cc", "c", "00051");
        Add("00053", "Vuoto", "m", "r");
        Add("00054", "Bancomat Spa", "c");
        Add("00055", "Fornitore Uno", "f");
    }

    masterdata::anpc *OpenDeletion() { return Open<masterdata::anpc>("anpc"); }

    // Sends real key presses so that the field's own key handling runs, after clearing what an
    // earlier step left. The focus stays in the field, so a later Tab or click on a button also
    // exercises the check made on leaving it.
    static void TypeInto(QWidget *form, const QString &name) {
        QLineEdit *text1 = Child(form, "text1");
        text1->setFocus(Qt::MouseFocusReason);
        text1->clear();
        QTest::keyClicks(text1, name);
    }

    // "&Elimina" with `name` in the field; `confirm` answers the confirmation when it shows. Returns
    // the confirmation's description line, "" when no confirmation showed.
    QString Delete(QWidget *form, const QString &name, const char *confirm = "command1") {
        TypeInto(form, name);
        QString shown;
        WithModal(
            [&](QWidget *modal) {
                // A modal other than the confirmation is closed at once, since it would otherwise
                // keep the click on "&Elimina" from returning. The result then stays empty.
                auto *dialog = modal->findChild<masterdata::anpc1 *>("anpc1");
                if (!dialog) {
                    modal->close();
                    return;
                }
                EXPECT_EQ(Child<QLabel>(dialog, "Label1")->text(), "Conferma annullamento:");
                // Read before the click below, because answering ends the dialog.
                shown = Child<QLabel>(dialog, "Label2")->text();
                Click(dialog, confirm);
            },
            [&] { Click(form, "command1"); });
        return shown;
    }

    static bool IsOpen() { return shell::OpenForm("anpc") != nullptr; }

    // Removes the archives without creating them again, so a caller that needs them empty must
    // follow with CreateArchives.
    static void Reset(std::initializer_list<const char *> archives) {
        for (const char *name : archives) core::ArchiveKill(core::ArchivePath(name));
    }
};

// Every case sets up exactly one reason for refusal and expects one message, no confirmation, the
// record still stored and the window still open.
TEST_F(Deletion, RecordsInUseAreRefusedAndKept) {
    const std::string registered = "Non può essere annullato - Risultano effettuate delle registrazioni";
    struct Case {
        const char *what;
        QString name;
        std::string code;
        std::function<void()> arrange;
        std::string message;
    };
    // The arrange functions run in the loop below, after the archives have been emptied, not while
    // the table is built.
    const std::vector<Case> cases = {
        {"cost account of a purchase line", "Telefono", "00052",
         [this] {
             core::PurchaseVatLine l;
             l.CostAccount = "00052";
             Put("ia", " 1", l);
         },
         registered},
        {"supplier of a purchase line", "Fornitore Uno", "00055",
         [this] {
             core::PurchaseVatLine l;
             l.SupplierCode = "00055";
             Put("ia", " 1", l);
         },
         registered},
        {"revenue account of a sales line", "Telefono", "00052",
         [this] {
             core::SalesVatLine l;
             l.RevenueAccount = "00052";
             Put("iv", " 1", l);
         },
         registered},
        {"customer of a sales line", "Bancomat Spa", "00054",
         [this] {
             core::SalesVatLine l;
             l.CustomerCode = "00054";
             Put("iv", " 1", l);
         },
         registered},
        {"revenue account of a receipts line", "Telefono", "00052",
         [this] {
             core::ReceiptsVatLine l;
             l.RevenueAccount = "00052";
             Put("ic", " 1", l);
         },
         registered},
        {"master with an account", "Spese", "00051", [] {},
         "Non può essere annullato - Risultano registrati conti associati"},
        {"customer with an open due", "Bancomat Spa", "00054",
         [this] {
             // The paid due has the lower key, so a check that stopped at the first due of the
             // customer would miss the open one. What marks a due as open is the payment date left
             // unset.
             core::CustomerDueDate paid, open;
             paid.PartyCode = open.PartyCode = "00054";
             paid.DueDate = "20160131";
             paid.PaymentDate = "20160131";
             open.DueDate = "20160228";
             Put("sd", "00000001", paid);
             Put("sd", "00000002", open);
         },
         "Non può essere annullato - Risultano scadenze aperte"},
        {"supplier with an open due", "Fornitore Uno", "00055",
         [this] {
             core::SupplierDueDate open;
             open.PartyCode = "00055";
             open.DueDate = "20160331";
             Put("sf", "00000001", open);
         },
         "Non può essere annullato - Risultano scadenze aperte"},
    };
    for (const Case &c : cases) {
        // Without fresh archives a case could pass for the reason of an earlier one: the "ia" line
        // naming 00052 would still refuse Telefono when the "iv" case runs.
        Reset({"ia", "iv", "ic", "sd", "sf"});
        CreateArchives({"ia", "iv", "ic", "sd", "sf"});
        c.arrange();
        auto *form = OpenDeletion();
        ASSERT_NE(form, nullptr);
        // Drops whatever was recorded before the attempt, as the list is compared whole below.
        messages.clear();
        EXPECT_EQ(Delete(form, c.name), "") << c.what;
        EXPECT_EQ(Messages(), (std::vector<Message>{{c.message, 48, "Attenzione"}})) << c.what;
        EXPECT_TRUE(Record(c.code)) << c.what;
        EXPECT_TRUE(IsOpen()) << c.what;
        // A refusal leaves the window open, so it is closed, and its pending events run, before
        // the next case opens it again.
        form->closeForm();
        QApplication::processEvents();
    }
}

// Covers one VAT archive and one archive of dues. Bancomat Spa has neither registrations nor dues
// here, so the missing archive is the only ground for refusing.
TEST_F(Deletion, AnArchiveThatCannotBeReadStopsTheDeletion) {
    for (const char *missing : {"ic", "sd"}) {
        Reset({missing});
        auto *form = OpenDeletion();
        ASSERT_NE(form, nullptr);
        messages.clear();
        EXPECT_EQ(Delete(form, "Bancomat Spa"), "") << missing;
        // The open procedure reports the archive; then the refusal.
        ASSERT_GE(Messages().size(), 2u) << missing;
        // Counted from the end, so further reports before these two do not matter.
        EXPECT_EQ(Messages()[Messages().size() - 2].title, "Errore durante operazione sugli archivi");
        EXPECT_EQ(Messages().back(),
                  (Message{"Non può essere annullato - Impossibile verificare le registrazioni", 48, "Attenzione"}));
        EXPECT_TRUE(Record("00054"));
        form->closeForm();
        QApplication::processEvents();
        // Restored so that the next pass lacks only its own archive.
        CreateArchives({missing});
    }
}

TEST_F(Deletion, ConfirmedDeletionsRemoveTheOneRecord) {
    // A customer whose dues are all paid, and a master without accounts.
    core::CustomerDueDate paid;
    // The payment date alone makes this due count as settled; the due date stays unset.
    paid.PartyCode = "00054";
    paid.PaymentDate = "20160131";
    Put("sd", "00000001", paid);
    for (const auto &[name, code] : {std::pair{"Bancomat Spa", "00054"}, std::pair{"Vuoto", "00053"}}) {
        auto *form = OpenDeletion();
        ASSERT_NE(form, nullptr);
        // The confirmation shows the record's description, which is what Delete returns.
        EXPECT_EQ(Delete(form, name), name);
        EXPECT_FALSE(Record(code)) << name;
        EXPECT_FALSE(IsOpen());
        QApplication::processEvents();
    }
    // Seven records less 00053 and 00054: nothing else in the chart was touched.
    EXPECT_EQ(Codes(), (std::vector<std::string>{"00010", "00011", "00051", "00052", "00055"}));
    EXPECT_TRUE(Messages().empty());

    // An account without registrations; then its master, empty now.
    for (const auto &[name, code] : {std::pair{"Telefono", "00052"}, std::pair{"Spese", "00051"}}) {
        // The order of the pairs matters: Spese is refused as long as Telefono is stored under it.
        auto *form = OpenDeletion();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(Delete(form, name), name);
        EXPECT_FALSE(Record(code)) << name;
        QApplication::processEvents();
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Deletion, CancellingTheConfirmationClosesBothAndDeletesNothing) {
    auto *form = OpenDeletion();
    ASSERT_NE(form, nullptr);
    // The returned name proves that the confirmation did show, so the record survives because of
    // the cancel and not because of an earlier refusal.
    EXPECT_EQ(Delete(form, "Vuoto", "Command2"), "Vuoto");
    EXPECT_TRUE(Record("00053"));
    EXPECT_FALSE(IsOpen());
}

TEST_F(Deletion, PredefinedRecordsAreRefusedInTheFieldAndOnElimina) {
    // The title is in capitals here, unlike the "Attenzione" of the refusals for records in use.
    const std::vector<Message> predefined{{"Un conto predefinito non può essere annullato", 48, "ATTENZIONE"}};
    auto *form = OpenDeletion();
    ASSERT_NE(form, nullptr);
    QLineEdit *text1 = Child(form, "text1");

    // Leaving the field.
    TypeInto(form, "Cassa");
    QTest::keyClick(text1, Qt::Key_Tab);
    EXPECT_EQ(Messages(), predefined);
    EXPECT_TRUE(text1->hasFocus());

    // Chosen from the F5 list: checked at once.
    messages.clear();
    TypeInto(form, "Ca");
    const auto seen = lookuptest::PressF5(text1, lookuptest::Answer::Enter, 0);
    EXPECT_EQ(seen.window, "ricerca1");
    EXPECT_EQ(seen.lines.first(), "Cassa");
    EXPECT_EQ(text1->text(), "Cassa");
    // The message comes although the focus never left the field.
    EXPECT_EQ(Messages(), predefined);

    // "&Elimina" checks again.
    messages.clear();
    // Liquidita also has an account, Cassa, under it, yet the message expected last is the one for
    // predefined records.
    EXPECT_EQ(Delete(form, "Liquidita"), "");
    // Guards the call to back() below, which needs a list that is not empty.
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), predefined.front());
    EXPECT_TRUE(Record("00011"));
    EXPECT_TRUE(IsOpen());
}

TEST_F(Deletion, TheFieldAndTheButtonsWithoutARecord) {
    auto *form = OpenDeletion();
    ASSERT_NE(form, nullptr);
    QLineEdit *text1 = Child(form, "text1");

    // A description that no record has: the field beeps and keeps the focus; "&Elimina" does nothing.
    TypeInto(form, "Nessuno");
    QTest::keyClick(text1, Qt::Key_Tab);
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_TRUE(text1->hasFocus());
    // An empty result together with the empty message list below means neither a confirmation nor
    // a refusal.
    EXPECT_EQ(Delete(form, "Nessuno"), "");
    EXPECT_TRUE(IsOpen());
    EXPECT_TRUE(Messages().empty());

    // Leaving the F5 list with Esc empties the field, which no record matches.
    const int before = beeps.count();
    lookuptest::PressF5(text1, lookuptest::Answer::Escape);
    EXPECT_EQ(text1->text(), "");
    // Measured against the count taken just before F5, so beeps from the earlier clicks do not
    // matter.
    EXPECT_EQ(beeps.count(), before + 1);

    // "&Elimina" on an empty field closes the window.
    Click(form, "command1");
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(Codes().size(), 7u);
}

TEST_F(Deletion, EscapeInTheFieldClosesTheWindow) {
    for (int typeAhead : {1, 0}) {
        // Set before the window opens, so that the form works with the setting from its start; Esc
        // must close it with type-ahead on and off.
        core::State().ParamRec.AutoComplete = static_cast<std::int16_t>(typeAhead);
        auto *form = OpenDeletion();
        ASSERT_NE(form, nullptr);
        // An unfinished name, the beginning of Telefono, so Esc is pressed while the text matches
        // no whole description.
        TypeInto(form, "Tel");
        QTest::keyClick(Child(form, "text1"), Qt::Key_Escape);
        EXPECT_FALSE(IsOpen()) << typeAhead;
        QApplication::processEvents();
    }
    EXPECT_EQ(Codes().size(), 7u);
}

// "&Elimina" clicked straight from a predefined record refused as the field is left: told once.
TEST_F(Deletion, EliminaClickedFromARefusedRecordTellsItOnce) {
    auto *form = OpenDeletion();
    ASSERT_NE(form, nullptr);
    TypeInto(form, "Cassa");
    Click(form, "command1");
    // The click both takes the focus from the field and asks for the deletion, and each path can
    // refuse by itself, as the test of predefined records shows. Comparing the whole list catches
    // a second message.
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Un conto predefinito non può essere annullato", 48, "ATTENZIONE"}}));
    EXPECT_TRUE(Child(form, "text1")->hasFocus());
    EXPECT_TRUE(IsOpen());
}

}  // namespace
