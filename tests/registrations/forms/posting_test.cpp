// The posting of the sales invoice form: what one invoice writes into iv, tt, sd, nx and the counters,
// the refusals in their order with their exact messages, and an archive failure in the middle.
#include "core/counters.h"
#include "core/message.h"
#include "locales.h"
#include "sales_fixture.h"

namespace {

using salestest::ExpectRecord;
using salestest::Message;
using salestest::TypedRow;

class Posting : public salestest::SalesFixture {
protected:
    // The invoice of 15/03/2024: rows 100,00 at "22" and 50,00 at "10" on RICAVI VENDITE.
    registrations::mcfv *TypeInvoice(const QString &customer, const QString &number = "12") {
        registrations::mcfv *form = OpenForm();
        if (!form) return nullptr;
        TypeHeader(form, "1503", number, customer);
        TypeRows(form, {{"RICAVI VENDITE", "100,00", "22"}, {"RICAVI VENDITE", "50,00", "10"}});
        return form;
    }
};

TEST_F(Posting, AnInvoiceWritesItsLinesRowsCountersAndEntryDefaultsAndTheFormStartsAgain) {
    auto *form = TypeInvoice("ROSSI MARIO");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->text6->text(), "177,00");
    Register(form);

    EXPECT_TRUE(Messages().empty());
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_TRUE(lines.count(" 102") && lines.count(" 103"));
    ExpectRecord(lines.at(" 102"), InvoiceLine(100.0, "22", " 22", 22.0, "00051", "00000101"), "iv 102");
    ExpectRecord(lines.at(" 103"), InvoiceLine(50.0, "10", " 10", 5.0, "00051", "00000101"), "iv 103");
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_TRUE(rows.count(" 51") && rows.count(" 52"));
    ExpectRecord(rows.at(" 51"), InvoiceRow("00000101", "100,00", "22", "22,00"), "tt 51");
    ExpectRecord(rows.at(" 52"), InvoiceRow("00000101", "50,00", "10", "5,00"), "tt 52");
    EXPECT_EQ(Counter("iv"), 103);
    EXPECT_EQ(Counter("dati"), 52);
    EXPECT_TRUE(Dues().empty());
    EXPECT_EQ(Counter("scaclird"), 0);
    const auto defaults = Defaults("FV00051");
    ASSERT_TRUE(defaults);
    core::EntryDefaultsRecord expected;
    expected.LastAccount = "00053";
    expected.LastVatCode = "22";
    ExpectRecord(*defaults, expected, "nx");
    EXPECT_EQ(core::CounterLocksHeld(), 0);

    // Ready for the next invoice: the registration date has the focus and shows the year mask.
    EXPECT_EQ(Focused(), form->text1);
    EXPECT_EQ(form->text1->dateText(), "__/__/2024");
    EXPECT_EQ(form->text2->text(), "");
    EXPECT_FALSE(form->text3->isMasked());
    EXPECT_EQ(form->text3->dateText(), "");
    EXPECT_EQ(form->text5->text(), "");
    EXPECT_EQ(form->text6->text(), "");
    for (int i = 0; i < registrations::kRows; ++i) {
        EXPECT_EQ(form->controp[i]->text(), "") << i;
        EXPECT_EQ(form->imponibile[i]->text(), "") << i;
        EXPECT_EQ(form->codiva[i]->text(), "") << i;
        EXPECT_EQ(form->importoiva[i]->text(), "") << i;
    }
}

// On an Italian desktop the C library writes and reads a decimal comma: the invoice is the same.
TEST_F(Posting, UnderTheItalianLocaleAnInvoiceShowsAndRegistersItsAmounts) {
    testsupport::ProcessLocale italian("it_IT.UTF-8");
    ASSERT_TRUE(italian.ok());
    registrations::mcfv *form = OpenForm();
    ASSERT_NE(form, nullptr);
    TypeHeader(form, "1503", "12", "ROSSI MARIO");
    TypeRows(form, {{"RICAVI VENDITE", "1234,5", "22"}});
    EXPECT_EQ(form->imponibile[0]->text(), "1.234,50");
    EXPECT_EQ(form->importoiva[0]->text(), "271,59");
    EXPECT_EQ(form->text6->text(), "1.506,09");
    Register(form);

    EXPECT_TRUE(Messages().empty());
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_TRUE(lines.count(" 102"));
    ExpectRecord(lines.at(" 102"), InvoiceLine(1234.5, "22", " 22", 271.59, "00051", "00000101"), "iv 102");
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_TRUE(rows.count(" 51"));
    ExpectRecord(rows.at(" 51"), InvoiceRow("00000101", "1.234,50", "22", "271,59"), "tt 51");
}

TEST_F(Posting, ACustomerWithTermsGetsItsInstalmentsTheRestGoingToTheFirst) {
    registrations::mcfv *form = OpenForm();
    ASSERT_NE(form, nullptr);
    TypeHeader(form, "1503", "12", "ROSSINI SRL");
    TypeRows(form, {{"RICAVI VENDITE", "100,00", "22"}});
    ASSERT_EQ(form->text6->text(), "122,00");
    Register(form);

    EXPECT_TRUE(Messages().empty());
    const auto dues = Dues();
    ASSERT_EQ(dues.size(), 3u);
    const std::vector<std::pair<double, std::string>> expected = {
        {40.68, "20240430"}, {40.66, "20240531"}, {40.66, "20240630"}};
    std::size_t i = 0;
    for (const auto &[key, due] : dues) {
        EXPECT_EQ(key, core::EightDigitKey(static_cast<std::int32_t>(i + 1)));
        EXPECT_DOUBLE_EQ(due.Amount, expected[i].first) << key;
        EXPECT_EQ(due.DueDate, expected[i].second) << key;
        EXPECT_EQ(due.DocumentNumber, "00012") << key;
        EXPECT_EQ(due.DocumentDate, "20240315") << key;
        EXPECT_EQ(due.PartyCode, "00052") << key;
        EXPECT_EQ(due.PaymentDate, "") << key;
        EXPECT_EQ(due.PaymentType, "rb") << key;
        ++i;
    }
    EXPECT_EQ(Counter("scaclird"), 3);
    EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(Posting, AfterThePostingTheImageOfTheDocumentIsOffered) {
    auto &s = core::State();
    s.ParamRec.ImageMode = 12;
    auto *form = TypeInvoice("ROSSI MARIO");
    ASSERT_NE(form, nullptr);
    Register(form);
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Registrare l'immagine del documento?", 36, ""}}));
    EXPECT_EQ(s.DocImageNumber, 12.0);
    EXPECT_EQ(s.DocImageFlag, 2);
    EXPECT_EQ(form->text5->text(), "");  // the form was emptied first
}

TEST_F(Posting, ALineKeyAlreadyTakenMovesTheLinesToTheNextFreeKeys) {
    PutLine(" 102", "00999");
    auto *form = TypeInvoice("ROSSI MARIO");
    ASSERT_NE(form, nullptr);
    Register(form);

    EXPECT_TRUE(Messages().empty());
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines.at(" 102").DocumentNumber, "00999");  // untouched
    ASSERT_TRUE(lines.count(" 103") && lines.count(" 104"));
    ExpectRecord(lines.at(" 103"), InvoiceLine(100.0, "22", " 22", 22.0, "00051", "00000101"), "iv 103");
    ExpectRecord(lines.at(" 104"), InvoiceLine(50.0, "10", " 10", 5.0, "00051", "00000101"), "iv 104");
    EXPECT_EQ(Counter("iv"), 104);
}

// Each refusal: its message (or none), its beep, the focus, and nothing written.
TEST_F(Posting, TheChecksRefuseInTheirOrderWithTheirMessages) {
    using Form = registrations::mcfv;
    const std::vector<salestest::Refusal<Form>> cases = {
        {"registration date refused", [](Form *f) { f->text1->setDateText("31/04/2024"); },
         Message{"La data inserita non è valida", 48, "Errore"}, true, [](Form *f) { return f->text1; }},
        {"document date refused", [](Form *f) { f->text3->setDateText("30/02/2024"); },
         Message{"La data inserita non è valida", 48, "Errore"}, true, [](Form *f) { return f->text3; }},
        {"document after registration", [](Form *f) { f->text3->setDateText("16/03/2024"); },
         Message{"La data di registrazione è precedente alla data del documento", 48, ""}, true, nullptr},
        {"no customer", [](Form *f) { f->text5->clear(); }, Message{"NON E' STATO INSERITO IL CLIENTE", 48, "Errore"},
         true, [](Form *f) { return f->text5; }},
        {"no number", [](Form *f) { f->text2->clear(); },
         Message{"NON E' STATO INSERITO IL NUMERO DEL DOCUMENTO", 48, "Errore"}, true,
         [](Form *f) { return f->text2; }},
        {"number 0", [](Form *f) { f->text2->setText("000"); },
         Message{"NON E' STATO INSERITO IL NUMERO DEL DOCUMENTO", 48, "Errore"}, true,
         [](Form *f) { return f->text2; }},
        // Put there by the program, not typed: the posting looks at the number again.
        {"number not only digits", [](Form *f) { f->text2->setText("1a"); },
         Message{"NON E' STATO INSERITO IL NUMERO DEL DOCUMENTO", 48, "Errore"}, true,
         [](Form *f) { return f->text2; }},
        {"no taxable amount",
         [](Form *f) {
             for (int i = 0; i < 2; ++i) {
                 f->controp[i]->clear();
                 f->imponibile[i]->clear();
                 f->importoiva[i]->clear();
             }
             f->text6->clear();
         },
         Message{"Non è stato inserito nessun imponibile", 48, "Errore"}, false, nullptr},
        {"imbalance of a cent", [](Form *f) { f->text6->setValue(177.01); }, Message{"0,01", 48, "SBILANCIO"}, true,
         nullptr},
        {"account without taxable",
         [](Form *f) {
             f->imponibile[1]->clear();
             f->text6->setValue(127);
         },
         Message{"E' STATO INSERITO IL CONTO MA NON L'IMPONIBILE", 48, "Errore"}, true,
         [](Form *f) { return f->imponibile[1]; }},
        {"taxable without account", [](Form *f) { f->controp[1]->clear(); },
         Message{"E' STATO INSERITO L'IMPONIBILE MA NON IL CONTO ", 48, "Errore"}, true,
         [](Form *f) { return f->controp[1]; }},
        {"taxable without VAT code", [](Form *f) { f->codiva[1]->clear(); },
         Message{"E' STATO INSERITO L'IMPONIBILE MA NON IL CODICE IVA", 48, "Errore"}, true,
         [](Form *f) { return f->codiva[1]; }},
        {"VAT without account",
         [](Form *f) {
             f->importoiva[2]->setValue(1);
             f->text6->setValue(178);
         },
         Message{"E' STATO INSERITO UN IMPORTO IVA MA NON IL CONTO", 48, "Errore"}, true,
         [](Form *f) { return f->controp[2]; }},
        // Names and codes are read again: a click on the button can follow a refusal of the field.
        {"a supplier as customer", [](Form *f) { f->text5->setText("ROSSETTI FORNITURE"); }, std::nullopt, true,
         [](Form *f) { return f->text5; }},
        {"a master as account", [](Form *f) { f->controp[1]->setText("CLIENTI"); }, std::nullopt, true,
         [](Form *f) { return f->controp[1]; }},
        {"a VAT code longer than the table's", [](Form *f) { f->codiva[1]->setText("103"); }, std::nullopt, true,
         [](Form *f) { return f->codiva[1]; }},
        {"a non-deductible VAT code", [](Form *f) { f->codiva[1]->setText("I1"); }, std::nullopt, true,
         [](Form *f) { return f->codiva[1]; }},
    };
    ExpectRefusals<Form>(cases, [this] { return TypeInvoice("ROSSI MARIO"); }, [this] {
        ExpectNothingWritten();
        EXPECT_FALSE(Defaults("FV00051").has_value());
    });
}

// Registered by another workstation after the number field was left.
TEST_F(Posting, ANumberRegisteredMeanwhileIsRefused) {
    auto *form = TypeInvoice("ROSSI MARIO");
    ASSERT_NE(form, nullptr);
    PutLine(" 90", "00012");
    Register(form);
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Fattura già registrata", 48, "Errore"}}));
    EXPECT_EQ(Focused(), form->text2);
    EXPECT_EQ(form->text2->selectedText(), "12");
    EXPECT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Counter("iv"), 100);
}

TEST_F(Posting, AnArchiveFailureStopsThePostingReleasesTheLockAndKeepsTheForm) {
    // The row copies cannot be written: tt is missing.
    ASSERT_EQ(core::ArchiveKill(core::ArchivePath("tt")), 0);
    auto *form = TypeInvoice("ROSSI MARIO");
    ASSERT_NE(form, nullptr);
    messages.clear();
    std::vector<int> locksWhileShown;
    const core::MessageAnswerer recording = core::CurrentMessageAnswerer();
    core::SetMessageAnswerer([&](const std::string &text, int style, const std::string &title) {
        locksWhileShown.push_back(core::CounterLocksHeld());
        return recording(text, style, title);
    });
    Register(form);
    core::SetMessageAnswerer(recording);

    // Reported once the lock is released, and the lines already written are taken back.
    EXPECT_EQ(Messages(), (std::vector<Message>{{"ERRORE DOS", 16, "Errore"},
                                                {"Errore:  13\rOperazione: apertura file\rArchivio: tt\rPosizione:  36",
                                                 48, "Errore durante operazione sugli archivi"}}));
    EXPECT_EQ(locksWhileShown, (std::vector<int>{0, 0}));
    EXPECT_EQ(core::CounterLocksHeld(), 0);
    EXPECT_TRUE(Lines().empty());  // the lines written are taken back
    EXPECT_FALSE(Defaults("FV00051").has_value());
    // The form keeps what was typed, so that the invoice can be registered once the archive is back.
    EXPECT_EQ(form->text2->text(), "12");
    EXPECT_EQ(form->text5->text(), "ROSSI MARIO");
    EXPECT_EQ(form->imponibile[1]->text(), "50,00");

    CreateArchives({"tt"});
    messages.clear();
    Register(form);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Rows().size(), 2u);
}

}  // namespace

namespace {

TEST_F(Posting, ATaxableAmountChangedRightBeforeRegistraWaitsForItsVat) {
    auto *form = TypeInvoice("ROSSI MARIO");
    ASSERT_NE(form, nullptr);
    // Row 0 goes from 100,00 to 200,00 and the button is clicked straight from the cell: the focus goes
    // to the row's VAT code, and nothing is posted with the VAT of the old amount.
    Enter(form->imponibile[0]);
    Retype("200");
    Click(form->command1);
    EXPECT_EQ(Focused(), form->codiva[0]);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(Counter("iv"), 100);
    EXPECT_TRUE(Messages().empty());
    Tab();
    EXPECT_EQ(form->importoiva[0]->text(), "44,00");
    EXPECT_EQ(form->text6->text(), "299,00");
    Click(form->command1);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    ExpectRecord(lines.at(" 102"), InvoiceLine(200.0, "22", " 22", 44.0, "00051", "00000101"), "iv 102");

    // A taxable cell passed through without a change lets the click post.
    TypeHeader(form, "1603", "13", "ROSSI MARIO");
    TypeRows(form, {{"RICAVI VENDITE", "100,00", "22"}});
    Enter(form->imponibile[0]);
    Click(form->command1);
    EXPECT_EQ(Lines().size(), 3u);
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
namespace {

TEST_F(Posting, AFieldRefusedWhenRegistraLeavesItIsToldOnceAndNothingIsPosted) {
    PutLine(" 90", "00099");
    const struct {
        const char *what;
        std::function<QWidget *(registrations::mcfv *)> field;
        QString typed;
        std::vector<Message> messages;
    } cases[] = {
        {"registration date",
         [](auto *f) { return f->text1; },
         "3102",
         {{"La data inserita non è valida", 48, "Errore"}}},
        {"document number", [](auto *f) { return f->text2; }, "99", {{"Fattura già registrata", 48, "Errore"}}},
        {"customer", [](auto *f) { return f->text5; }, "RICAVI VENDITE", {}},
        {"account", [](auto *f) { return f->controp[1]; }, "ROSSI MARIO", {}},
        {"VAT code", [](auto *f) { return f->codiva[1]; }, "99", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto *form = TypeInvoice("ROSSI MARIO");
        ASSERT_NE(form, nullptr);
        messages.clear();
        QWidget *field = c.field(form);
        Enter(field);
        if (field == form->text1) Type(c.typed);
        else Retype(c.typed);
        const int beepsBefore = beeps.count();
        Click(form->command1);
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_EQ(beeps.count() - beepsBefore, 1);
        EXPECT_EQ(Focused(), field);
        EXPECT_EQ(Lines().size(), 1u);
        EXPECT_EQ(Counter("iv"), 100);
        shell::CloseAllForms();
        QApplication::processEvents();
    }
}

}  // namespace

namespace {

// Alt+R leaves the focus in the cell: a taxable amount changed there waits for its VAT all the same,
// as a click on "&Registra" makes it wait.
TEST_F(Posting, ATaxableAmountChangedRightBeforeAltRWaitsForItsVat) {
    auto *form = TypeInvoice("ROSSI MARIO");
    ASSERT_NE(form, nullptr);
    Enter(form->imponibile[0]);
    Retype("200");
    QTest::keyClick(form, Qt::Key_R, Qt::AltModifier);
    QTest::qWait(300);  // the button's animated click
    EXPECT_EQ(Focused(), form->codiva[0]);
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(Messages().empty());
    Tab();
    EXPECT_EQ(form->importoiva[0]->text(), "44,00");
    QTest::keyClick(form, Qt::Key_R, Qt::AltModifier);
    QTest::qWait(300);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    ExpectRecord(lines.at(" 102"), InvoiceLine(200.0, "22", " 22", 44.0, "00051", "00000101"), "iv 102");
}

}  // namespace

namespace {

// A taxable amount typed over 100,00 that says no number stops "&Registra", by a click or by Alt+R: the
// message once, the focus in the cell showing the text as typed, nothing posted.
TEST_F(Posting, ATaxableAmountRefusedStopsRegistraByClickAndByAltR) {
    auto *form = TypeInvoice("ROSSI MARIO");
    ASSERT_NE(form, nullptr);
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Alt+R" : "click");
        messages.clear();
        Enter(form->imponibile[0]);
        Retype("1.500.5");
        if (byKey) {
            QTest::keyClick(form, Qt::Key_R, Qt::AltModifier);
            QTest::qWait(300);   // the button's animated click
        } else {
            Click(form->command1);
        }
        QApplication::processEvents();
        EXPECT_EQ(Messages(), (std::vector<Message>{{"Il numero inserito non è valido", 48, "Errore"}}));
        EXPECT_EQ(Focused(), form->imponibile[0]);
        EXPECT_EQ(form->imponibile[0]->text(), "1.500.5");   // as typed, for correction
        EXPECT_TRUE(Lines().empty());
        EXPECT_EQ(Counter("iv"), 100);
    }
}

}  // namespace
