// The receipts window (mcco): its controls, the VAT extraction of gross amounts and its guard against
// splitting twice, the journal warning of the date, what one registration writes into ic, tt and the
// counters, the refusals, and an archive failure in the middle of the writing.
#include "core/counters.h"
#include "core/message.h"
#include "entry_forms_fixture.h"

namespace {

using registrations::mcco;
using salestest::ExpectRecord;
using salestest::Message;

// Every test starts with a freshly opened receipts window, its focus in the date box. The helpers
// re-enter a VAT code, build the expected ic record and check that a refusal left archives and
// counters as they were.
class Receipts : public salestest::EntryFormsFixture {
protected:
    void SetUp() override {
        EntryFormsFixture::SetUp();
        form = Open<mcco>("mcco");
        // A fatal failure here makes the framework skip the test body, so the tests can use the
        // pointer without checking it.
        ASSERT_NE(form, nullptr);
    }

    // Enters the VAT-code cell of row `i` again, types `code` and leaves it.
    void LeaveCode(int i, const QString &code) {
        Enter(form->codiva[i]);
        Retype(code);
        // The Tab is the step that counts: the row is computed when its code cell is left, not
        // while the code is typed.
        Tab();
    }

    // Builds the record expected for a registration of 15/03/2024. The tests pass what differs
    // from row to row and overwrite the description when they typed another one.
    static core::ReceiptsVatLine Line(double taxable, const char *code, const char *rate, double vat,
                                      const char *account) {
        core::ReceiptsVatLine l;
        l.Month = "03";
        l.RegistrationDateKey = "20240315";
        l.Description = "Corrispettivo";
        l.TaxableAmount = taxable;
        l.VatCode = code;
        l.VatRateText = rate;
        l.VatAmount = vat;
        l.RevenueAccount = account;
        // The counter iv stands at 100 before a posting, so the first registration gets 101. The
        // lines carry this number even though their own keys run on from 102.
        l.RegistrationNumber = "00000101";
        return l;
    }

    void ExpectNothingWritten() {
        EXPECT_TRUE(ReceiptsLines().empty());
        EXPECT_TRUE(Rows().empty());
        // 100 and 50 are the counters' values before a posting. Finding them unchanged shows that
        // a refused registration leaves no gap in the numbering.
        EXPECT_EQ(Counter("iv"), 100);
        EXPECT_EQ(Counter("dati"), 50);
    }

    // Set by SetUp. The refusal test closes the open forms after every case and therefore works
    // with a pointer of its own.
    mcco *form = nullptr;
};

TEST_F(Receipts, TheFormHasItsNamedControlsInTheirTabOrder) {
    EXPECT_EQ(form->windowTitle(), "Registrazione corrispettivo");
    EXPECT_EQ(form->text4->text(), "Corrispettivo");
    EXPECT_EQ(form->Check1->text(), "Scorporo Iva ");
    EXPECT_TRUE(form->Check1->isChecked());
    for (const auto &[name, caption] : std::vector<std::pair<QString, QString>>{{"Label1", "Data reg.:"},
                                                                                {"Label2", "Descrizione :"},
                                                                                {"Label3", "Conto"},
                                                                                {"Label4", "Imponibile"},
                                                                                {"Label5", "Codice iva"},
                                                                                {"Label6", "Importo iva"}}) {
        auto *label = form->findChild<QLabel *>(name);
        ASSERT_NE(label, nullptr) << name.toStdString();
        EXPECT_EQ(label->text(), caption);
    }
    EXPECT_EQ(form->Command2->text(), "&Annulla");
    EXPECT_EQ(Focused(), form->text1);
    EXPECT_EQ(form->text1->dateText(), "__/__/2024");
    // The VAT is computed, not typed. The cell is read-only and does not appear in the tab order
    // expected below.
    EXPECT_TRUE(form->importoiva[0]->isReadOnly());

    QStringList order;
    // Two header boxes, three cells per row and three controls at the end. The name is noted
    // before each Tab, so the list begins with text1, where the window opens.
    for (int i = 0; i < 2 + 3 * registrations::kRows + 3; ++i) {
        order << Focused()->objectName();
        Tab();
    }
    QStringList expected{"text1", "text4"};
    for (int i = 0; i < registrations::kRows; ++i)
        expected << QString("controp_%1").arg(i) << QString("imponibile_%1").arg(i) << QString("codiva_%1").arg(i);
    expected << "command1"
             << "Command2"
             << "Check1";
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Receipts, AGrossAmountIsSplitIntoTaxableAmountAndVat) {
    // The figures agree with this reckoning: round the taxable amount, take the VAT on it and
    // round that, then settle a cent of difference so that both add up to the gross. For 90,03 at
    // 22%, 73,80 and 16,24 make 90,04, one cent too much, so the taxable amount becomes 73,79. For
    // 100, 81,97 and 18,03 already fit.
    const struct {
        const char *gross, *code, *taxable, *vat;
    } cases[] = {{"122", "22", "100,00", "22,00"}, {"100", "22", "81,97", "18,03"}, {"90,03", "22", "73,79", "16,24"},
                 {"0,30", "22", "0,24", "0,06"},   {"3,04", "5", "2,89", "0,15"},   {"7,01", "22", "5,74", "1,27"}};
    int row = 0;
    for (const auto &c : cases) {
        TypeRow(form, row, c.gross, c.code);
        EXPECT_EQ(RowShown(form, row), std::make_pair(QString(c.taxable), QString(c.vat))) << c.gross;
        ++row;
    }
    EXPECT_TRUE(Messages().empty());
}

// The taxable cell first receives the gross and then shows the net, so the row has to remember the
// gross it came from. The steps here leave and change the code repeatedly and compare the row with
// that remembered amount.
TEST_F(Receipts, AGrossAmountIsSplitOnceAndAChangedCodeSplitsTheSameGross) {
    TypeRow(form, 0, "122", "22");
    ASSERT_EQ(RowShown(form, 0), std::make_pair(QString("100,00"), QString("22,00")));
    // Leaving the code again, unchanged: the row stays as it is.
    LeaveCode(0, "22");
    EXPECT_EQ(RowShown(form, 0), std::make_pair(QString("100,00"), QString("22,00")));
    LeaveCode(0, "22");
    EXPECT_EQ(RowShown(form, 0), std::make_pair(QString("100,00"), QString("22,00")));
    // Another code splits the row's gross of 122,00 at its rate.
    LeaveCode(0, "10");
    // 122 / 1,10 rounds to 110,91, and the remaining 11,09 is the VAT. Splitting the 100,00 on
    // show instead would give 90,91.
    EXPECT_EQ(RowShown(form, 0), std::make_pair(QString("110,91"), QString("11,09")));
    // A code of rate 0 leaves the whole gross taxable.
    LeaveCode(0, "N8");
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Non imp. art. 8", 64, "CODICE IVA"}}));
    EXPECT_EQ(RowShown(form, 0), std::make_pair(QString("122,00"), QString()));
    // An amount typed again is a new gross.
    TypeRow(form, 0, "200", "22");
    // Here the cent falls the other way: 163,93 and its 22%, 36,06, make 199,99, so the VAT is
    // raised to 36,07.
    EXPECT_EQ(RowShown(form, 0), std::make_pair(QString("163,93"), QString("36,07")));
    // Passing through the taxable cell without typing is no new gross.
    Enter(form->imponibile[0]);
    // The first Tab leaves the taxable cell and the second the code cell, the two places where
    // 163,93 could be mistaken for a newly typed gross.
    Tab();
    Tab();
    EXPECT_EQ(RowShown(form, 0), std::make_pair(QString("163,93"), QString("36,07")));
}

TEST_F(Receipts, WithTheBoxClearedTheVatComesFromTheTaxableAmount) {
    Click(form->Check1);
    ASSERT_FALSE(form->Check1->isChecked());
    TypeRow(form, 0, "100", "22");
    // With the box cleared the typed 100 is already net, and the 22,00 is added on top instead of
    // being taken out of it.
    EXPECT_EQ(RowShown(form, 0), std::make_pair(QString("100,00"), QString("22,00")));
    TypeRow(form, 1, "0,02", "22");
    // 22% of 0,02 is 0,0044, which rounds to nothing, and a VAT of zero is shown as an empty cell.
    EXPECT_EQ(RowShown(form, 1), std::make_pair(QString("0,02"), QString()));
    // A row typed gross with the box ticked stays as computed when the box is cleared, and back.
    Click(form->Check1);
    TypeRow(form, 2, "122", "22");
    Click(form->Check1);
    LeaveCode(2, "22");
    EXPECT_EQ(RowShown(form, 2), std::make_pair(QString("100,00"), QString("22,00")));
    Click(form->Check1);
    // Row 0 was typed as a net amount with the box cleared. Ticking the box later must not split
    // it, or it would show 81,97 and 18,03.
    LeaveCode(0, "22");
    EXPECT_EQ(RowShown(form, 0), std::make_pair(QString("100,00"), QString("22,00")));
    // A rate of 0 with the box ticked keeps the typed amount whole.
    TypeRow(form, 3, "50", "N8");
    EXPECT_EQ(RowShown(form, 3), std::make_pair(QString("50,00"), QString()));
    // A code the rows do not take beeps and keeps the focus.
    const int before = beeps.count();
    LeaveCode(4, "I1");
    EXPECT_EQ(beeps.count(), before + 1);
    EXPECT_EQ(Focused(), form->codiva[4]);
}

TEST_F(Receipts, ADateOnOrBeforeThePrintedJournalIsWarnedAboutAndStillPosted) {
    // The window is already open when the journal's date is set, so the warning shows that the
    // date is read when the box is left, not when the form opens.
    SetCounter("giornale", 0, "20240331");
    Type("1503");
    Tab();
    EXPECT_EQ(Messages(),
              (std::vector<Message>{{"Il giornale di contabilità è stato stampato al 31/03/2024", 48, "ATTENZIONE"}}));
    EXPECT_EQ(Focused(), form->text4);
    Enter(form->controp[0]);
    Type("RICAVI VENDITE");
    Tab();
    Type("122");
    Tab();
    Type("22");
    Tab();
    // Dropping the warning already seen lets the check after the click show that posting neither
    // repeats it nor is stopped by it.
    messages.clear();
    Click(form->command1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(ReceiptsLines().size(), 1u);

    // A date after the journal's passes silently; a refused date is not checked against the journal.
    const struct {
        // 01/04 is after the printed journal and passes. 31/03 equals its last day and is warned
        // about, so the limit is inclusive. 30/02 gets the date error alone.
        const char *date;
        std::vector<Message> messages;
    } cases[] = {{"0104", {}},
                 {"3103", {{"Il giornale di contabilità è stato stampato al 31/03/2024", 48, "ATTENZIONE"}}},
                 {"3002", {{"La data inserita non è valida", 48, "Errore"}}}};
    for (const auto &c : cases) {
        Enter(form->text1);
        Type(c.date);
        messages.clear();
        Tab();
        EXPECT_EQ(Messages(), c.messages) << c.date;
    }
}

TEST_F(Receipts, ARegistrationWritesOneLinePerRowUnderOneNumberAndTheFormStartsAgain) {
    Type("1503");
    Tab();
    Retype("Incassi del giorno");
    Tab();
    TypeRows(form, {{"RICAVI VENDITE", "122", "22"}, {"ROSSO VENEZIANO", "110", "10"}, {"RICAVI VENDITE", "50", "N8"}});
    // The code N8 shows an information message when its cell is left, so the list is emptied
    // before the posting is judged.
    messages.clear();
    Click(form->command1);

    EXPECT_TRUE(Messages().empty());
    const auto lines = ReceiptsLines();
    ASSERT_EQ(lines.size(), 3u);
    // Numbering starts from iv at 100: 101 is the registration's number and 102 to 104 are the
    // keys of its three lines. The keys are checked first because at() throws on one that is not
    // there.
    ASSERT_TRUE(lines.count(" 102") && lines.count(" 103") && lines.count(" 104"));
    auto first = Line(100, "22", " 22", 22, "00053");
    first.Description = "Incassi del giorno";
    auto second = Line(100, "10", " 10", 10, "00054");
    second.Description = "Incassi del giorno";
    // At rate 0 the gross of 50 stays whole as taxable amount. The ic line stores a VAT of 0,
    // while the copy of the row in tt keeps the empty text of the cell.
    auto third = Line(50, "N8", " 0", 0, "00053");
    third.Description = "Incassi del giorno";
    ExpectRecord(lines.at(" 102"), first, "ic 102");
    ExpectRecord(lines.at(" 103"), second, "ic 103");
    ExpectRecord(lines.at(" 104"), third, "ic 104");
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    ASSERT_TRUE(rows.count(" 51") && rows.count(" 53"));
    core::RegistrationRow copy;
    copy.RegistrationNumber = "00000101";
    copy.AccountDescription = "RICAVI VENDITE";
    copy.TaxableAmountText = "100,00";
    copy.VatCode = "22";
    copy.VatAmountText = "22,00";
    ExpectRecord(rows.at(" 51"), copy, "tt 51");
    EXPECT_EQ(rows.at(" 53").VatAmountText, "");
    // One number for the registration and three for its lines bring iv from 100 to 104. The three
    // rows in tt take 51 to 53 from the other counter.
    EXPECT_EQ(Counter("iv"), 104);
    EXPECT_EQ(Counter("dati"), 53);
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(Dues().empty());

    // Ready for the next: rows empty; date, description and box as they were; the date has the focus.
    EXPECT_EQ(Focused(), form->text1);
    EXPECT_EQ(form->text1->dateText(), "__/__/2024");
    EXPECT_EQ(form->text4->text(), "Incassi del giorno");
    EXPECT_TRUE(form->Check1->isChecked());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(form->controp[i]->text(), "") << i;
        EXPECT_EQ(RowShown(form, i), std::make_pair(QString(), QString())) << i;
        EXPECT_EQ(form->codiva[i]->text(), "") << i;
    }
    // The next registration's first amount is a new gross.
    TypeRow(form, 0, "122", "22");
    EXPECT_EQ(RowShown(form, 0), std::make_pair(QString("100,00"), QString("22,00")));
}

TEST_F(Receipts, ALineKeyAlreadyTakenMovesOnAndTheNumberStaysTheRegistrations) {
    // A foreign line sits on key 102, the first this posting would use. The new line must move to
    // 103 without overwriting it and still carry registration number 101, so iv ends at 103.
    core::ReceiptsVatLine other;
    other.RegistrationNumber = "00000042";
    PutRecord("ic", " 102", other);
    Type("1503");
    Tab();
    TypeRows(form, {{"RICAVI VENDITE", "122", "22"}});
    Click(form->command1);
    EXPECT_TRUE(Messages().empty());
    const auto lines = ReceiptsLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.at(" 102").RegistrationNumber, "00000042");  // untouched
    ASSERT_TRUE(lines.count(" 103"));
    ExpectRecord(lines.at(" 103"), Line(100, "22", " 22", 22, "00053"), "ic 103");
    EXPECT_EQ(Counter("iv"), 103);
}

TEST_F(Receipts, TheChecksRefuseInTheirOrderAndTakeNoNumber) {
    // One way of spoiling a valid registration, with the reaction expected. An empty message means
    // the refusal is a beep alone, as for a customer entered as an account.
    struct Case {
        const char *what;
        std::function<void(mcco *)> change;
        std::optional<Message> message;
        bool beep;
        std::function<QWidget *(mcco *)> focus;  // nullptr: the focus stays on the button
    };
    const Case cases[] = {
        {"no amount at all",
         [](mcco *f) {
             for (int i = 0; i < 2; ++i) {
                 f->controp[i]->clear();
                 f->imponibile[i]->clear();
                 f->codiva[i]->clear();
                 f->importoiva[i]->clear();
             }
         },
         Message{"Non è stato inserito nessun imponibile", 48, "Errore"}, false, nullptr},
        {"an account and no amount at all",
         [](mcco *f) {
             for (int i = 0; i < 2; ++i) {
                 f->imponibile[i]->clear();
                 f->codiva[i]->clear();
                 f->importoiva[i]->clear();
             }
             // Row 0 keeps its account while neither row has an amount. This tells the two
             // refusals apart: the account without an amount is reported before the general lack
             // of amounts.
             f->controp[1]->clear();
         },
         Message{"E' STATO INSERITO IL CONTO MA NON L'IMPONIBILE", 48, "Errore"}, true,
         [](mcco *f) -> QWidget * { return f->imponibile[0]; }},
        {"a date refused", [](mcco *f) { f->text1->setDateText("31/04/2024"); },
         Message{"La data inserita non è valida", 48, "Errore"}, true, [](mcco *f) -> QWidget * { return f->text1; }},
        {"account without taxable", [](mcco *f) { f->imponibile[1]->clear(); },
         Message{"E' STATO INSERITO IL CONTO MA NON L'IMPONIBILE", 48, "Errore"}, true,
         [](mcco *f) -> QWidget * { return f->imponibile[1]; }},
        {"taxable without account", [](mcco *f) { f->controp[1]->clear(); },
         Message{"E' STATO INSERITO L'IMPONIBILE MA NON IL CONTO ", 48, "Errore"}, true,
         [](mcco *f) -> QWidget * { return f->controp[1]; }},
        {"taxable without VAT code", [](mcco *f) { f->codiva[0]->clear(); },
         Message{"E' STATO INSERITO L'IMPONIBILE MA NON IL CODICE IVA", 48, "Errore"}, true,
         [](mcco *f) -> QWidget * { return f->codiva[0]; }},
        {"VAT without account", [](mcco *f) { f->importoiva[2]->setValue(1); },
         Message{"E' STATO INSERITO UN IMPORTO IVA MA NON IL CONTO", 48, "Errore"}, true,
         [](mcco *f) -> QWidget * { return f->controp[2]; }},
        {"a customer as account", [](mcco *f) { f->controp[1]->setText("ROSSI MARIO"); }, std::nullopt, true,
         [](mcco *f) -> QWidget * { return f->controp[1]; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto *f = Open<mcco>("mcco");
        ASSERT_NE(f, nullptr);
        Enter(f->text1);
        Type("1503");
        Tab();
        TypeRows(f, {{"RICAVI VENDITE", "122", "22"}, {"ROSSO VENEZIANO", "50", "10"}});
        // The focus is put on the button before the form is spoiled, so the changes are made from
        // code with no cell being left, and the click meets them exactly as set.
        Enter(f->command1);
        messages.clear();
        c.change(f);
        const int before = beeps.count();
        Click(f->command1);
        if (c.message) EXPECT_EQ(Messages(), std::vector<Message>{*c.message});
        else EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(beeps.count() - before, c.beep ? 1 : 0);
        EXPECT_EQ(Focused(), c.focus ? c.focus(f) : f->command1);
        // Checked after every case, so a number taken by one refusal would show up at once, in the
        // case that took it.
        ExpectNothingWritten();
        shell::CloseAllForms();
        QApplication::processEvents();
    }
}

TEST_F(Receipts, AnArchiveFailureStopsThePostingTakesBackItsLinesAndKeepsTheForm) {
    // Without the tt archive the posting fails when it opens that file for the copies of the rows.
    // The ic archive is still there, and it must hold no lines of this registration afterwards.
    ASSERT_EQ(core::ArchiveKill(core::ArchivePath("tt")), 0);
    Type("1503");
    Tab();
    TypeRows(form, {{"RICAVI VENDITE", "122", "22"}, {"ROSSO VENEZIANO", "50", "10"}});
    messages.clear();
    Click(form->command1);
    EXPECT_EQ(Messages(), (std::vector<Message>{{"ERRORE DOS", 16, "Errore"},
                                                {"Errore:  13\rOperazione: apertura file\rArchivio: tt\rPosizione:  36",
                                                 48, "Errore durante operazione sugli archivi"}}));
    EXPECT_TRUE(ReceiptsLines().empty());
    EXPECT_EQ(form->controp[1]->text(), "ROSSO VENEZIANO");
    EXPECT_EQ(RowShown(form, 0), std::make_pair(QString("100,00"), QString("22,00")));

    CreateArchives({"tt"});
    messages.clear();
    Click(form->command1);
    EXPECT_TRUE(Messages().empty());
    // Two lines for two rows: the second attempt posts the kept form, and nothing from the failed
    // one is left beside it.
    EXPECT_EQ(ReceiptsLines().size(), 2u);
    EXPECT_EQ(Rows().size(), 2u);
}

}  // namespace

namespace {

TEST_F(Receipts, AGrossTypedRightBeforeRegistraIsSplitBeforeItIsPosted) {
    Type("1503");
    Tab();
    TypeRows(form, {{"RICAVI VENDITE", "122", "22"}});
    ASSERT_EQ(RowShown(form, 0), std::make_pair(QString("100,00"), QString("22,00")));
    Enter(form->imponibile[0]);
    // The row was already split, then its amount is overwritten and the button clicked before the
    // code cell has been left again, so the 244 on show is still a gross.
    Retype("244");
    Click(form->command1);
    // Instead of posting, the click ends in the row's code cell. Leaving that cell makes the
    // split, 244 / 1,22 = 200,00 with 44,00 of VAT, and the next click posts it.
    EXPECT_EQ(Focused(), form->codiva[0]);
    EXPECT_TRUE(ReceiptsLines().empty());
    Tab();
    EXPECT_EQ(RowShown(form, 0), std::make_pair(QString("200,00"), QString("44,00")));
    Click(form->command1);
    EXPECT_TRUE(Messages().empty());
    const auto lines = ReceiptsLines();
    ASSERT_EQ(lines.size(), 1u);
    // Key 102 and registration number 101 are the first ones after iv at 100, so the click that
    // did not post used up no number.
    ExpectRecord(lines.at(" 102"), Line(200, "22", " 22", 44, "00053"), "ic 102");
}

}  // namespace
