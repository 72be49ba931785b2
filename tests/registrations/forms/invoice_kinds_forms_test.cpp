// The windows of the sales invoice without revenue accounts (mcfvw) and of the customer credit note
// (mccv), driven as a user does: what they show, what one document writes field by field, the dues,
// the refusals, and the form ready for the next document.
#include "core/counters.h"
#include "entry_forms_fixture.h"

namespace {

using registrations::mccv;
using registrations::mcfvw;
using salestest::ExpectRecord;
using salestest::Message;

// Adds nothing of its own to the base fixture; it only names the suite. GoogleTest builds a new
// fixture for each test, so the literal numbers below (registration 00000101, lines from 102) hold
// only as long as a test posts nothing else first.
class InvoiceKindsForms : public salestest::EntryFormsFixture {};

// The account column must be left out altogether, not hidden: its pointers stay null and no child
// carries its name, so code shared with the other kinds has to check controp before using it.
TEST_F(InvoiceKindsForms, TheInvoiceWithoutAccountHasNoAccountColumn) {
    auto *form = Open<mcfvw>("mcfvw");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Registrazione fattura vendita senza indicazione del conto");
    EXPECT_EQ(form->findChild<QLabel *>("Label6"), nullptr);  // no "Conto " heading
    EXPECT_EQ(form->findChild<QLabel *>("Label5")->text(), "Importo fattura:");
    for (int i = 0; i < registrations::kRows; ++i) EXPECT_EQ(form->controp[i], nullptr);
    EXPECT_EQ(form->findChild<QLineEdit *>("controp_0"), nullptr);

    // Walks the whole chain with Tab, noting the focused control before each step: four header
    // fields, two stops per row instead of the three of the form with accounts, then the two
    // buttons. The VAT amount is no stop.
    QStringList order;
    for (int i = 0; i < 4 + 2 * registrations::kRows + 2; ++i) {
        order << Focused()->objectName();
        Tab();
    }
    QStringList expected{"text1", "text2", "text3", "text5"};
    for (int i = 0; i < registrations::kRows; ++i)
        expected << QString("imponibile_%1").arg(i) << QString("codiva_%1").arg(i);
    expected << "command1"
             << "Command2";
    EXPECT_EQ(order, expected);
}

// Posts two rows and compares every archive touched: VAT lines, row copies, counters and dues.
TEST_F(InvoiceKindsForms, AnInvoiceWithoutAccountFlagsItsLinesCopiesItsRowsAndLeavesTheDefaultsAlone) {
    // Defaults stored under "FV" plus the customer's code. Without them the empty VAT code checked
    // after the header would prove nothing, since there would be nothing to fill in.
    PutDefaults("FV00052", "00053", "22");
    auto *form = Open<mcfvw>("mcfvw");
    ASSERT_NE(form, nullptr);
    TypeHeader(form, "1503", "12", "ROSSINI SRL");
    // The customer's entry defaults do not fill row 0.
    EXPECT_EQ(Focused(), form->imponibile[0]);
    EXPECT_EQ(form->codiva[0]->text(), "");
    // The account is left empty in each typed row. The total adds the VAT: 100 + 22 + 50 + 5 =
    // 177.
    TypeRows(form, {{"", "100,00", "22"}, {"", "50,00", "10"}});
    ASSERT_EQ(form->text6->text(), "177,00");
    Click(form->command1);

    EXPECT_TRUE(Messages().empty());
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    // Checked before at(), which would throw on a missing key. One counter serves both numbers:
    // the registration takes 101, then each line takes the next key, 102 and 103.
    ASSERT_TRUE(lines.count(" 102") && lines.count(" 103"));
    // Starts from the line an ordinary invoice would write and changes just the two fields that
    // differ here: no revenue account and the flag set to 1.
    const auto line = [](double taxable, const char *code, const char *rate, double vat) {
        core::SalesVatLine l = InvoiceLine(taxable, code, rate, vat, "00052", "00000101");
        l.RevenueAccount.clear();
        l.NoAccountFlag = 1.0;
        return l;
    };
    ExpectRecord(lines.at(" 102"), line(100, "22", " 22", 22), "iv 102");
    ExpectRecord(lines.at(" 103"), line(50, "10", " 10", 5), "iv 103");
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_TRUE(rows.count(" 51") && rows.count(" 52"));
    // The copy keeps the amounts as the text shown on the form, decimal comma included, while the
    // VAT line holds numbers. The account description stays empty, as there is no account to
    // describe.
    core::RegistrationRow copy;
    copy.RegistrationNumber = "00000101";
    copy.TaxableAmountText = "100,00";
    copy.VatCode = "22";
    copy.VatAmountText = "22,00";
    ExpectRecord(rows.at(" 51"), copy, "tt 51");
    // The counters end on the last key used: 103 for the second VAT line, 52 for the second row
    // copy. A registration that burned or reused a key would show here.
    EXPECT_EQ(Counter("iv"), 103);
    EXPECT_EQ(Counter("dati"), 52);
    EXPECT_EQ(Dues().size(), 3u);  // the customer's three instalments
    EXPECT_EQ(core::CounterLocksHeld(), 0);
    // The entry defaults are neither saved nor changed.
    const auto defaults = Defaults("FV00052");
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->LastVatCode, "22");

    // Ready for the next invoice.
    EXPECT_EQ(Focused(), form->text1);
    EXPECT_EQ(form->text1->dateText(), "__/__/2024");
    EXPECT_EQ(form->text5->text(), "");
    EXPECT_EQ(form->text6->text(), "");
    EXPECT_EQ(RowShown(form, 0), std::make_pair(QString(), QString()));
    EXPECT_EQ(form->codiva[1]->text(), "");
}

// Each case has a valid header, so that only the rows can cause the refusal, and expects exactly
// one message, the expected focus and nothing written.
TEST_F(InvoiceKindsForms, TheInvoiceWithoutAccountRefusesWhatItsChecksFind) {
    struct Case {
        const char *what;
        std::vector<salestest::TypedRow> rows;
        // May be null, when typing the rows is enough. Otherwise it sets a field directly, without
        // the checks made on leaving a field, to reach a state the registration itself has to
        // refuse.
        std::function<void(mcfvw *)> change;
        Message message;
        // A function rather than a pointer, because the form it picks the widget from is opened
        // only inside the loop.
        std::function<QWidget *(mcfvw *)> focus;
    };
    const Case cases[] = {
        {"no rows: no total",
         {},
         nullptr,
         {"NON E' STATO INSERITO L'IMPORTO DELLA FATTURA", 48, "Errore"},
         [](mcfvw *f) -> QWidget * { return f->text6; }},
        // The focus stays where it is: the click left the taxable amount of row 1 for its VAT code.
        {"a row with a VAT code only",
         {{"", "100", "22"}},
         [](mcfvw *f) { f->codiva[3]->setText("10"); },
         {"NON E' STATO INSERITO L'IMPONIBILE", 48, "Errore"},
         [](mcfvw *f) -> QWidget * { return f->codiva[1]; }},
        {"a negative amount without VAT code",
         {{"", "100", "22"}, {"", "-10", ""}},
         nullptr,
         {"E' STATO INSERITO L'IMPONIBILE MA NON IL CODICE IVA", 48, "Errore"},
         [](mcfvw *f) -> QWidget * { return f->codiva[1]; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto *form = Open<mcfvw>("mcfvw");
        ASSERT_NE(form, nullptr);
        TypeHeader(form, "1503", "12", "ROSSI MARIO");
        if (!c.rows.empty()) TypeRows(form, c.rows);
        if (c.change) c.change(form);
        // Drops whatever the typing may have reported, so that the comparison below sees only what
        // the click says.
        messages.clear();
        Click(form->command1);
        EXPECT_EQ(Messages(), std::vector<Message>{c.message});
        EXPECT_EQ(Focused(), c.focus(form));
        ExpectNothingWritten();
        // The next case must start from a form without these rows, so this one is closed and its
        // pending events are run first.
        shell::CloseAllForms();
        QApplication::processEvents();
    }
}

// The user types positive amounts; the sign changes only on the way to the VAT line and the due.
// Two notes are posted from the same window, with the due parameter on and then off.
TEST_F(InvoiceKindsForms, ACreditNoteIsStoredNegatedWithItsPriorYearFlagAndOneNegativeDue) {
    core::State().ParamRec.CreditNoteDueNegative = 1;
    auto *form = Open<mccv>("mccv");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Registrazione nota credito cliente");
    for (const auto &[name, caption] : std::vector<std::pair<QString, QString>>{{"Label2", "N. nota credito:"},
                                                                                {"Label3", "Data nota credito:"},
                                                                                {"Label5", "Totale:"},
                                                                                {"Label6", "Conto "}}) {
        auto *label = form->findChild<QLabel *>(name);
        ASSERT_NE(label, nullptr) << name.toStdString();
        EXPECT_EQ(label->text(), caption);
    }
    ASSERT_NE(form->Check1, nullptr);
    EXPECT_EQ(form->Check1->text(),
              "Selezionare se la nota credito si riferisce a fatture emesse in un anno "
              "contabile precedente all'attuale");
    EXPECT_FALSE(form->Check1->isChecked());

    // 2003 is the 20th of March, the year coming from the mask. The document date takes the same
    // day.
    TypeHeader(form, "2003", "7", "ROSSINI SRL");
    TypeRows(form, {{"RICAVI VENDITE", "100,00", "22"}});
    ASSERT_EQ(form->text6->text(), "122,00");
    Click(form->Check1);
    ASSERT_TRUE(form->Check1->isChecked());
    Click(form->command1);

    EXPECT_TRUE(Messages().empty());
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_TRUE(lines.count(" 102"));
    // Amounts are negated here: 100,00 at 22 gives -100 and -22. The date key is the date as year,
    // month and day followed by the five-digit number: 20240320 and 00007.
    core::SalesVatLine expected;
    expected.Month = "03";
    expected.DocumentNumber = "00007";
    expected.DocumentDate = "20/03/2024";
    expected.CustomerCode = "00052";
    expected.TaxableAmount = -100.0;
    expected.VatCode = "22";
    expected.VatRateText = " 22";
    expected.VatAmount = -22.0;
    expected.RegistrationDate = "20/03/2024";
    expected.RevenueAccount = "00053";
    expected.DateDocumentKey = "2024032000007";
    expected.RegistrationNumber = "00000101";
    expected.PriorYearFlag = 1.0;
    ExpectRecord(lines.at(" 102"), expected, "iv 102");
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    // Unlike the VAT line, the row copy keeps the amounts positive, as they were typed.
    core::RegistrationRow copy;
    copy.RegistrationNumber = "00000101";
    copy.AccountDescription = "RICAVI VENDITE";
    copy.TaxableAmountText = "100,00";
    copy.VatCode = "22";
    copy.VatAmountText = "22,00";
    ExpectRecord(rows.begin()->second, copy, "tt");
    // One due of the whole negative total on the document date, whatever the terms' instalments.
    const auto dues = Dues();
    ASSERT_EQ(dues.size(), 1u);
    // The amount is -100 - 22 = -122. Dates are written year first here, not with slashes as in
    // the VAT line, and the key joins customer 00052 and due date 20240320.
    core::CustomerDueDate due;
    due.DocumentNumber = "00007";
    due.DocumentDate = "20240320";
    due.PartyCode = "00052";
    due.Amount = -122.0;
    due.DueDate = "20240320";
    due.PartyDueDateKey = "0005220240320";
    due.PaymentType = "rd";
    ExpectRecord(dues.begin()->second, due, "sd");
    // A credit note must not become the customer's entry defaults, which prefill the next sales
    // invoice.
    EXPECT_FALSE(Defaults("FV00052").has_value());
    EXPECT_EQ(core::CounterLocksHeld(), 0);

    // Ready for the next note, the box unticked; without the parameter no due is written.
    EXPECT_FALSE(form->Check1->isChecked());
    EXPECT_EQ(Focused(), form->text1);
    EXPECT_EQ(form->text2->text(), "");
    core::State().ParamRec.CreditNoteDueNegative = 0;
    TypeHeader(form, "2003", "8", "ROSSINI SRL");
    TypeRows(form, {{"RICAVI VENDITE", "50", "10"}});
    Click(form->command1);
    EXPECT_TRUE(Messages().empty());
    const auto second = Lines();
    ASSERT_EQ(second.size(), 2u);
    // The first note used 101 and 102, so this one is registration 103 with its line at 104.
    ASSERT_TRUE(second.count(" 104"));
    EXPECT_EQ(second.at(" 104").TaxableAmount, -50.0);
    EXPECT_EQ(second.at(" 104").VatAmount, -5.0);
    EXPECT_EQ(second.at(" 104").PriorYearFlag, 0.0);
    EXPECT_EQ(second.at(" 104").RegistrationNumber, "00000103");
    // Still the due of the first note: with the parameter at 0 the second adds none.
    EXPECT_EQ(Dues().size(), 1u);
}

// Notes and invoices share one numbering. The number is free when the note is typed and taken
// before it is registered, so the check on leaving the field has already passed and the
// registration has to repeat it.
TEST_F(InvoiceKindsForms, ACreditNoteTakesNoNumberOfAnInvoice) {
    auto *form = Open<mccv>("mccv");
    ASSERT_NE(form, nullptr);
    TypeHeader(form, "2003", "7", "ROSSI MARIO");
    TypeRows(form, {{"RICAVI VENDITE", "10", "22"}});
    ASSERT_TRUE(Messages().empty());

    // Meanwhile invoice 7 is registered with the invoice form.
    auto *invoice = OpenForm();
    ASSERT_NE(invoice, nullptr);
    // Dated 15/03 against the note's 20/03: the same number clashes even on another date.
    TypeHeader(invoice, "1503", "7", "ROSSI MARIO");
    TypeRows(invoice, {{"RICAVI VENDITE", "100", "22"}});
    Register(invoice);
    ASSERT_TRUE(Messages().empty());
    ASSERT_EQ(Lines().size(), 1u);
    // Read after the invoice is posted, so that the comparison below shows the refused note used
    // up no number.
    const int counter = Counter("iv");

    // The invoice window was opened last; the note has to be active again before the click and the
    // focus check apply to it.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    Click(form->command1);
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Fattura già registrata", 48, "Errore"}}));
    EXPECT_EQ(Focused(), form->text2);
    EXPECT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Counter("iv"), counter);
    // A refusal leaves the typed rows in place, so that only the number needs correcting.
    EXPECT_EQ(form->imponibile[0]->text(), "10,00");
    // Leaving the number says it as well.
    messages.clear();
    Tab();
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Fattura già registrata", 48, "Errore"}}));
    EXPECT_EQ(Focused(), form->text2);
}

}  // namespace
