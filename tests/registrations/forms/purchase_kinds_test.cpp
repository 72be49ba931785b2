// The supplier credit note window MCCA and the purchase invoice window without cost account MCFAW
// driven as a user drives them: their menus and captions, what one document writes, their own checks,
// and input that went bad after it was typed.
#include "core/counters.h"
#include "core/message.h"
#include "purchase_fixture.h"
#include "shell/menu.h"
#include "shell/popups.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>

namespace {

using salestest::Message;
using salestest::TypedRow;

// The two builders type a whole document through the window and hand the form back before it is
// posted, so that a test can press command1 or first spoil a field. They return null when the
// window does not open, hence the ASSERT_NE after each call.
class PurchaseKindsForm : public salestest::PurchaseFixture {
protected:
    // The credit note "NC5" of 20/03/2024, protocol 13, BIANCHI SPA: 100,00 at "22" on ACQUISTO MERCI.
    registrations::MCCA *TypeCreditNote() {
        auto *form = Open<registrations::MCCA>("MCCA");
        if (!form) return nullptr;
        TypePurchaseHeader(form, "2003", "13", "NC5", "2003", "BIANCHI SPA");
        TypePurchaseRow(form, 0, {"ACQUISTO MERCI", "100,00", "22"});
        return form;
    }

    // The invoice "W1" of 15/03/2024, protocol 12, BIANCHI SPA: rows 0 and 4 of 100,00 at "22" and
    // 50,00 at "10".
    registrations::MCFAW *TypeInvoiceWithoutAccount() {
        auto *form = Open<registrations::MCFAW>("MCFAW");
        if (!form) return nullptr;
        TypePurchaseHeader(form, "1503", "12", "W1", "1503", "BIANCHI SPA");
        // The empty account is never typed: this window has no controp boxes, so TypePurchaseRow
        // goes straight to the taxable amount.
        TypePurchaseRow(form, 0, {"", "100,00", "22"});
        // Rows 1 to 3 stay empty on purpose, so that the posting has to skip a gap. The total is
        // 122,00 and 55,00, 177,00 in all.
        TypePurchaseRow(form, 4, {"", "50,00", "10"});
        return form;
    }

    // Nothing posted, no counter taken.
    void ExpectNothingPosted() {
        EXPECT_TRUE(PurchaseLines().empty());
        EXPECT_TRUE(Rows().empty());
        EXPECT_TRUE(SupplierDues().empty());
        // 100 and 11 are the values the counters start from; a first posting takes registration
        // 101, as the tests below expect.
        EXPECT_EQ(Counter("iv"), 100);
        EXPECT_EQ(Counter("prot1"), 11);
        // Checked apart from the values, since a refusal could leave the counters unchanged and
        // still hold a lock on them.
        EXPECT_EQ(core::CounterLocksHeld(), 0);
    }
};

TEST_F(PurchaseKindsForm, TheMenusOpenTheWindowsWithTheirCaptionsLabelsAndNineRows) {
    struct Case {
        const char *key, *name, *caption, *numberLabel, *dateLabel;
        bool accounts, priorYearBox;
    };
    const Case cases[] = {
        {"b7", "MCCA", "Registrazione nota di credito fornitore", "N. nota cr.:", "Data n.c.:", true, true},
        {"b4", "MCFAW", "Registrazione fattura acquisto senza indicazione del conto ",
         "N. fattura:", "Data fatt.:", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shell::DispatchMenuKey(c.key);
        auto *form = qobject_cast<registrations::PurchaseDocumentForm *>(shell::OpenForm(c.name));
        ASSERT_NE(form, nullptr);
        // The comparison is exact, so the space that ends the MCFAW caption counts.
        EXPECT_EQ(form->windowTitle(), c.caption);
        EXPECT_EQ(form->rowCount(), 9);
        // Rows are numbered from 0, so nine rows end at index 8. The boxes themselves are looked
        // up, the last that must exist and the first that must not, and not just the count the
        // form reports.
        EXPECT_NE(form->findChild<QLineEdit *>("importoiva_8"), nullptr);
        EXPECT_EQ(form->findChild<QLineEdit *>("imponibile_9"), nullptr);
        // findChild gives null for a box that is not there, so comparing with the flag checks
        // presence on MCCA and absence on MCFAW in one line.
        EXPECT_EQ(form->findChild<QLineEdit *>("controp_0") != nullptr, c.accounts);
        EXPECT_EQ(form->findChild<QLabel *>("Label2")->text(), c.numberLabel);
        EXPECT_EQ(form->findChild<QLabel *>("Label3")->text(), c.dateLabel);
        auto *check = form->findChild<QCheckBox *>("Check1");
        EXPECT_EQ(check != nullptr, c.priorYearBox);
        if (check) {
            EXPECT_EQ(check->text(),
                      "Selezionare se la nota credito si riferisce a fatture emesse in un anno "
                      "contabile precedente all'attuale");
            EXPECT_FALSE(check->isChecked());
        }
        shell::CloseAllForms();
        QApplication::processEvents();
    }
}

TEST_F(PurchaseKindsForm, TheAmountsWithoutAccountTakeSixDigitsBeforeTheComma) {
    auto *form = Open<registrations::MCFAW>("MCFAW");
    ASSERT_NE(form, nullptr);
    Enter(form->imponibile[0]);
    // The text found on entering, kept to show further down that the refused amount is what was
    // typed and not the old content put back.
    const QString held = form->imponibile[0]->text();
    // A seventh digit is kept as typed, and the amount refused with the range when the box is left.
    Type("1234567");
    EXPECT_EQ(form->imponibile[0]->text(), "1234567");
    Tab();
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Il valore deve essere compreso tra -999.999,99 e 999.999,99", 48,
                                                 "Errore"}}));
    EXPECT_EQ(Focused(), form->imponibile[0]);
    EXPECT_EQ(form->imponibile[0]->text(), "1234567");   // as typed, for correction
    EXPECT_NE(held, "1234567");
    // The refused text is selected so that the new amount replaces it instead of being added to
    // the seven digits.
    form->imponibile[0]->selectAll();
    Type("123456,78");
    Tab();
    EXPECT_EQ(form->imponibile[0]->text(), "123.456,78");
}

TEST_F(PurchaseKindsForm, ACreditNoteIsPostedNegatedWithItsDueAndTheFormStartsAgainUnticked) {
    // Set before the posting, because the due is expected with a minus sign, -122,00, further
    // down.
    core::State().ParamRec.CreditNoteDueNegative = 1;
    auto *form = TypeCreditNote();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->text6->text(), "122,00");
    Click(form->Check1);
    ASSERT_TRUE(form->Check1->isChecked());
    Click(form->command1);
    EXPECT_TRUE(Messages().empty());

    const auto lines = PurchaseLines();
    ASSERT_EQ(lines.size(), 1u);
    const core::PurchaseVatLine &line = lines.begin()->second;
    EXPECT_EQ(line.SupplierInvoiceNumber, "NC5");
    EXPECT_EQ(line.ProtocolNumber, "00013");
    // The sign changes in the register and in the due; the window and the row copy keep the
    // positive amounts, 100,00 and 22,00.
    EXPECT_EQ(line.TaxableAmount, -100.0);
    EXPECT_EQ(line.VatAmount, -22.0);
    EXPECT_EQ(line.NoAccountFlag, 0.0);
    EXPECT_EQ(line.PriorYearFlag, 1.0);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.begin()->second.TaxableAmountText, "100,00");
    EXPECT_EQ(rows.begin()->second.VatAmountText, "22,00");
    // The counter goes from 11 to the protocol typed, 13, and not to the next free number, 12.
    EXPECT_EQ(Counter("prot1"), 13);
    // The key ends in 00123, the account of BIANCHI SPA: this posting stores no defaults under it.
    EXPECT_FALSE(Defaults("FA00123").has_value());
    const auto dues = SupplierDues();
    ASSERT_EQ(dues.size(), 1u);
    EXPECT_EQ(dues.begin()->second.DocumentNumber, "NC5");
    EXPECT_EQ(dues.begin()->second.DueDate, "20240320");
    EXPECT_EQ(dues.begin()->second.Amount, -122.0);
    EXPECT_EQ(core::State().DocImageNumber, 13.0);

    // A tick left behind would mark the next credit note as belonging to an earlier year as well.
    EXPECT_FALSE(form->Check1->isChecked());
    EXPECT_EQ(Focused(), form->text1);
    EXPECT_EQ(form->text5->text(), "");
    EXPECT_EQ(form->imponibile[0]->text(), "");
}

// Each case gives its name, the change made to a freshly typed note, the message, whether it beeps
// and where the focus must end. The second case has both faults at once, a taken protocol and a
// zero total, and the single message expected shows which check comes first.
TEST_F(PurchaseKindsForm, AnEmptyCreditNoteIsRefusedForItsProtocolFirstThenForItsTotal) {
    using Form = registrations::MCCA;
    // Every row emptied, so that the total is 0; the second case leaves its line in the register.
    const std::vector<salestest::Refusal<Form>> cases = {
        {"protocol free",
         [](Form *f) {
             f->imponibile[0]->clear();
             f->importoiva[0]->clear();
             f->controp[0]->clear();
             // The total is set by hand because the boxes are emptied in code, without the user
             // leaving them.
             f->text6->setValue(0);
         },
         Message{"NON E' STATO INSERITO L'IMPORTO DELLA FATTURA", 48, "Errore"}, true,
         [](Form *f) { return f->text6; }},
        {"protocol registered since it was left",
         [this](Form *f) {
             f->imponibile[0]->clear();
             f->importoiva[0]->clear();
             f->controp[0]->clear();
             f->text6->setValue(0);
             // The line appears after the protocol was typed and accepted, so only a check made at
             // posting can find it. The typed 13 has to match the stored "00013".
             PutPurchaseLine(" 90", "00013");
         },
         Message{"Protocollo già registrato", 48, "Errore"}, true, [](Form *f) { return f->text7; }},
    };
    ExpectRefusals<Form>(
        cases, [this] { return TypeCreditNote(); },
        [this] {
            EXPECT_LE(PurchaseLines().size(), 1u);  // the line put there by the case, at most
            EXPECT_TRUE(Rows().empty());
            EXPECT_EQ(Counter("iv"), 100);
            EXPECT_EQ(Counter("prot1"), 11);
            EXPECT_TRUE(SupplierDues().empty());
        });
}

TEST_F(PurchaseKindsForm, AnInvoiceWithoutAccountIsPostedFlaggedWithOneDue) {
    auto *form = TypeInvoiceWithoutAccount();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->text6->text(), "177,00");
    Click(form->command1);
    EXPECT_TRUE(Messages().empty());

    const auto lines = PurchaseLines();
    // One line for each filled row, 0 and 4; the empty rows between them write nothing.
    ASSERT_EQ(lines.size(), 2u);
    for (const auto &[key, line] : lines) {
        // Both lines share one registration number, the counter's 100 plus one, padded to eight
        // digits.
        EXPECT_EQ(line.RegistrationNumber, "00000101") << key;
        EXPECT_EQ(line.CostAccount, "") << key;
        EXPECT_EQ(line.NoAccountFlag, 1.0) << key;
    }
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    for (const auto &[key, row] : rows) EXPECT_EQ(row.AccountDescription, "") << key;
    const auto dues = SupplierDues();
    // The due belongs to the document and not to its lines: two VAT lines, one due of 177,00.
    ASSERT_EQ(dues.size(), 1u);
    EXPECT_EQ(dues.begin()->second.Amount, 177.0);
    EXPECT_FALSE(Defaults("FA00123").has_value());
    EXPECT_EQ(Focused(), form->text1);
    // Row 4 was the last one filled, so its being empty shows that the reset goes beyond the first
    // row.
    EXPECT_EQ(form->imponibile[4]->text(), "");
}

// In the first case the code lands in row 2, which has no taxable amount, while the total still
// reads 177,00; the row check alone can refuse it. The second case has a total of zero and no
// stray code.
TEST_F(PurchaseKindsForm, AnInvoiceWithoutAccountRefusesACodeWithoutTaxableAndAnEmptyInvoice) {
    using Form = registrations::MCFAW;
    const std::vector<salestest::Refusal<Form>> cases = {
        {"a code without taxable amount", [](Form *f) { f->codiva[2]->setText("22"); },
         // The focus stays where the click left it: leaving row 5's taxable amount led to its VAT code.
         Message{"NON E' STATO INSERITO L'IMPONIBILE", 48, "Errore"}, true, [](Form *f) { return f->codiva[5]; }},
        {"an empty invoice",
         [](Form *f) {
             // These are the rows TypeInvoiceWithoutAccount fills. The codes are emptied too, or
             // the invoice would have the fault of the case above and not a missing total.
             for (int i : {0, 4}) {
                 f->imponibile[i]->clear();
                 f->codiva[i]->clear();
                 f->importoiva[i]->clear();
             }
             f->text6->setValue(0);
         },
         Message{"NON E' STATO INSERITO L'IMPORTO DELLA FATTURA", 48, "Errore"}, true,
         [](Form *f) { return f->text6; }},
    };
    ExpectRefusals<Form>(
        cases, [this] { return TypeInvoiceWithoutAccount(); }, [this] { ExpectNothingPosted(); });
}

// Several scenes follow one another in one test. Each ends by clearing the messages and closing
// the windows, so that the next one compares its own messages and opens a new form.
TEST_F(PurchaseKindsForm, BadInputIsRefusedAsOnThePurchaseInvoice) {
    // A pasted protocol keeps no letter.
    auto *note = Open<registrations::MCCA>("MCCA");
    ASSERT_NE(note, nullptr);
    Enter(note->text7);
    note->text7->clear();
    QApplication::clipboard()->setText("12a");
    // The same text is pasted twice, by keyboard and through the popup menu. Each way must refuse
    // it, hence the two equal messages.
    QTest::keyClick(note->text7, Qt::Key_V, Qt::ControlModifier);
    shell::PopupItemSelected("popc");
    EXPECT_EQ(note->text7->text(), "");
    EXPECT_EQ(Messages(), (std::vector<Message>(2, {"Il numero inserito non è valido", 48, "Errore"})));
    messages.clear();
    shell::CloseAllForms();
    QApplication::processEvents();

    // A date refused at posting writes nothing.
    note = TypeCreditNote();
    ASSERT_NE(note, nullptr);
    // The document date moves one day past the registration date of 20/03. It is set in code after
    // the typing, so the posting is what has to notice.
    note->text3->setDateText("21/03/2024");
    Click(note->command1);
    EXPECT_EQ(Messages(),
              (std::vector<Message>{{"La data di registrazione è precedente alla data del documento", 48, ""}}));
    ExpectNothingPosted();
    messages.clear();
    shell::CloseAllForms();
    QApplication::processEvents();

    // A supplier deleted after it was typed: told in words that name it.
    for (const bool creditNote : {true, false}) {
        SCOPED_TRACE(creditNote ? "MCCA" : "MCFAW");
        registrations::PurchaseDocumentForm *form =
            creditNote ? static_cast<registrations::PurchaseDocumentForm *>(TypeCreditNote())
                       : TypeInvoiceWithoutAccount();
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(core::ArchiveDelete(core::State().hChartOfAccounts, "00123"), 0);
        // The beep count is read first and compared as a difference, since earlier steps may have
        // added to it. This refusal, unlike the others in these tests, makes no beep.
        const int beepsBefore = beeps.count();
        Click(form->command1);
        EXPECT_EQ(beeps.count() - beepsBefore, 0);
        EXPECT_EQ(Focused(), form->text5);
        EXPECT_EQ(Messages(), (std::vector<Message>{{"Il fornitore BIANCHI SPA è stato cancellato nel frattempo da un'altra postazione: non è stato registrato nulla", 48, "Attenzione"}}));
        ExpectNothingPosted();
        messages.clear();
        // The supplier is put back for the second turn of the loop, which types BIANCHI SPA again.
        AddAccount("00123", "BIANCHI SPA", "f", salestest::kSupplierTerms);
        shell::CloseAllForms();
        QApplication::processEvents();
    }

    // An account deleted after it was typed.
    note = TypeCreditNote();
    ASSERT_NE(note, nullptr);
    // 00201 is the account ACQUISTO MERCI typed in row 0. The focus must go to that row's account
    // box, as it went to the supplier's box above.
    ASSERT_EQ(core::ArchiveDelete(core::State().hChartOfAccounts, "00201"), 0);
    const int beepsBefore = beeps.count();
    Click(note->command1);
    EXPECT_EQ(beeps.count() - beepsBefore, 0);
    EXPECT_EQ(Focused(), note->controp[0]);
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Il conto ACQUISTO MERCI è stato cancellato nel frattempo da un'altra postazione: non è stato registrato nulla", 48, "Attenzione"}}));
    ExpectNothingPosted();
}

}  // namespace
