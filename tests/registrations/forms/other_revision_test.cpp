// The revision of customer credit notes (mccv2), receipts (mcco2) and amounts outside VAT (mcyy2):
// each reads its registration while it loads and shows it, leaving it in the books, and registers it
// again under a new number with the rules of its entry form, or cancels it.
#include "revision_fixture.h"

#include "isam/vmx.h"

#include <sqlite3.h>

#include <filesystem>

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

namespace {

using registrations::SalesDocumentKind;
using salestest::ExpectRecord;
using salestest::Message;

class OtherRevisions : public salestest::RevisionFixture {};

// ---- credit notes ----

TEST_F(OtherRevisions, ACreditNoteOnEarlierInvoicesOpensWithCheck1AndIsPostedAgainNegativeWithTheFlag) {
    auto &s = core::State();
    s.ParamRec.CreditNoteDueNegative = 1;
    auto doc = Invoice("ROSSINI SRL");
    doc.priorYear = true;
    ASSERT_EQ(PostEntry(doc, SalesDocumentKind::CreditNote), "00000101");
    ASSERT_EQ(Dues().size(), 1u);

    ASSERT_TRUE(Revise<registrations::mccv2>("mccv2", "00000101", [this](registrations::mccv2 *form) {
        EXPECT_EQ(Lines().size(), 2u);
        EXPECT_EQ(Dues().size(), 1u);
        EXPECT_EQ(form->window()->windowTitle(), "Revisione nota credito cliente");
        EXPECT_EQ(form->findChild<QLabel *>("Label2")->text(), "N. nota credito:");
        EXPECT_EQ(form->findChild<QLabel *>("Label5")->text(), "Totale:");
        EXPECT_EQ(form->Command2->text(), "&Elimina");
        ASSERT_NE(form->Check1, nullptr);
        EXPECT_TRUE(form->Check1->isChecked());
        // The rows come back as typed, positive.
        EXPECT_EQ(form->imponibile[0]->text(), "100,00");
        EXPECT_EQ(form->importoiva[1]->text(), "5,00");
        EXPECT_EQ(form->text6->text(), "177,00");
        Click(form->command1);
    }));

    EXPECT_TRUE(Messages().empty());
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_TRUE(lines.count(" 105") && lines.count(" 106"));
    const std::vector<std::pair<double, double>> amounts = {{-100, -22}, {-50, -5}};
    std::size_t i = 0;
    for (const auto &[key, line] : lines) {
        EXPECT_EQ(line.RegistrationNumber, "00000104") << key;
        EXPECT_EQ(line.TaxableAmount, amounts[i].first) << key;
        EXPECT_EQ(line.VatAmount, amounts[i].second) << key;
        EXPECT_EQ(line.PriorYearFlag, 1.0) << key;
        EXPECT_EQ(line.NoAccountFlag, 0.0) << key;
        EXPECT_EQ(line.CustomerCode, "00052") << key;
        ++i;
    }
    const auto rows = RowsOf("00000104");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].TaxableAmountText, "100,00");
    // One open due of the negative total, on the document date.
    const auto dues = Dues();
    ASSERT_EQ(dues.size(), 1u);
    const auto &due = dues.begin()->second;
    EXPECT_EQ(due.Amount, -177.0);
    EXPECT_EQ(due.DueDate, "20240315");
    EXPECT_EQ(due.PaymentType, "rd");
    EXPECT_EQ(due.PaymentDate, "");

    // A note without the flag opens with the box cleared and keeps it cleared.
    doc.number = "13";
    doc.priorYear = false;
    const std::string number = PostEntry(doc, SalesDocumentKind::CreditNote);
    ASSERT_TRUE(Revise<registrations::mccv2>("mccv2", number, [](registrations::mccv2 *form) {
        EXPECT_FALSE(form->Check1->isChecked());
        Click(form->command1);
    }));
    for (const auto &[key, line] : Lines())
        if (line.DocumentNumber == "00013") {
            EXPECT_EQ(line.PriorYearFlag, 0.0) << key;
        }
}

// ---- receipts ----

class ReceiptsRevision : public salestest::RevisionFixture {
protected:
    // The receipts of 15/03/2024: 100,00 at 22 and 50,00 at 10 on RICAVI VENDITE; registration
    // 00000101, lines 102 and 103 in ic, rows 51 and 52 in tt.
    void SetUp() override {
        RevisionFixture::SetUp();
        SetCounter("giornale", 0, "");  // no journal printed yet
        registrations::ReceiptsDocument doc;
        doc.registrationDate = "15/03/2024";
        doc.description = "Incasso del giorno";
        doc.rows[0] = {"RICAVI VENDITE", "100,00", 100, "22", "22,00", 22};
        doc.rows[1] = {"RICAVI VENDITE", "50,00", 50, "10", "5,00", 5};
        const auto result = registrations::PostReceipts(doc);
        ASSERT_EQ(result.outcome, registrations::PostingOutcome::Posted);
        ASSERT_EQ(result.registrationNumber, "00000101");
        ASSERT_EQ(ReceiptsLines().size(), 2u);
        ASSERT_TRUE(Messages().empty());
    }

    static core::ReceiptsVatLine Line(double taxable, const char *code, const char *rate, double vat) {
        core::ReceiptsVatLine l;
        l.Month = "03";
        l.RegistrationDateKey = "20240315";
        l.Description = "Incasso del giorno";
        l.TaxableAmount = taxable;
        l.VatCode = code;
        l.VatRateText = rate;
        l.VatAmount = vat;
        l.RevenueAccount = "00053";
        l.RegistrationNumber = "00000104";
        return l;
    }
};

TEST_F(ReceiptsRevision, OpeningShowsTheLinesWithTheSplitBoxClearedAndRegistraPostsThemAgain) {
    ASSERT_TRUE(Revise<registrations::mcco2>("mcco2", "00000101", [this](registrations::mcco2 *form) {
        EXPECT_EQ(ReceiptsLines().size(), 2u);
        EXPECT_EQ(form->window()->windowTitle(), "Revisione corrispettivo");
        EXPECT_EQ(form->Command2->text(), "&Elimina");
        EXPECT_FALSE(form->Check1->isChecked());
        EXPECT_EQ(form->text1->dateText(), "15/03/2024");
        EXPECT_EQ(form->text4->text(), "Incasso del giorno");
        EXPECT_EQ(form->controp[0]->text(), "RICAVI VENDITE");
        EXPECT_EQ(form->imponibile[0]->text(), "100,00");
        EXPECT_EQ(form->codiva[0]->text(), "22");
        EXPECT_EQ(form->importoiva[0]->text(), "22,00");
        EXPECT_EQ(form->imponibile[1]->text(), "50,00");
        EXPECT_EQ(form->controp[2]->text(), "");
        // Entering the date keeps it; leaving a loaded VAT code computes the VAT from the net amount.
        form->text1->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(form->text1->dateText(), "15/03/2024");
        form->codiva[0]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->codiva[0], Qt::Key_Tab);
        EXPECT_EQ(form->imponibile[0]->text(), "100,00");
        EXPECT_EQ(form->importoiva[0]->text(), "22,00");
        Click(form->command1);
        EXPECT_FALSE(form->isVisible());
    }));

    EXPECT_EQ(Messages(), std::vector<Message>{});
    const auto lines = ReceiptsLines();
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_TRUE(lines.count(" 105") && lines.count(" 106"));
    ExpectRecord(lines.at(" 105"), Line(100, "22", " 22", 22), "ic 105");
    ExpectRecord(lines.at(" 106"), Line(50, "10", " 10", 5), "ic 106");
    EXPECT_EQ(Counter("iv"), 106);
    EXPECT_EQ(RowsOf("00000101").size(), 2u);
    EXPECT_EQ(RowsOf("00000104").size(), 2u);
}

// Closed after a refused "&Registra", the window leaves the receipts as they stood.
TEST_F(ReceiptsRevision, RefusedThenClosedTheReceiptsStayAsTheyStood) {
    const auto lines = ReceiptsLines();
    ASSERT_TRUE(Revise<registrations::mcco2>("mcco2", "00000101", [this](registrations::mcco2 *form) {
        form->command1->setFocus(Qt::TabFocusReason);
        form->text1->setDateText("15/03/2023");
        Click(form->command1);
        EXPECT_EQ(Messages(), (std::vector<Message>{{"La data inserita non è valida", 48, "Errore"}}));
        EXPECT_TRUE(form->isVisible());
    }));
    EXPECT_EQ(Messages(), (std::vector<Message>{{"La data inserita non è valida", 48, "Errore"},
                                                salestest::LeftStandingMessage("00000101")}));
    salestest::ExpectRecords(ReceiptsLines(), lines, "ic");
}

TEST_F(ReceiptsRevision, EliminaLeavesTheReceiptsCancelledAndAVatAmountTypedIsTakenOver) {
    ASSERT_TRUE(Revise<registrations::mcco2>("mcco2", "00000101", [](registrations::mcco2 *form) {
        // A VAT cell opened and typed: its value is what it shows, formatted when it is entered again.
        QTest::mouseDClick(form->importoiva[1], Qt::LeftButton);
        form->importoiva[1]->setFocus(Qt::TabFocusReason);
        form->importoiva[1]->selectAll();
        QTest::keyClicks(form->importoiva[1], "6");
        form->text4->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(form->importoiva[1]->value(), 6.0);
        form->importoiva[1]->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(form->importoiva[1]->text(), "6,00");
        Click(form->Command2);
    }));
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(ReceiptsLines().empty());
    EXPECT_EQ(RowsOf("00000101").size(), 2u);
    EXPECT_EQ(Counter("iv"), 103);
}

// ---- amounts outside VAT ----

class NonVatRevision : public salestest::RevisionFixture {
protected:
    std::string Post(registrations::NonVatRegister book, const std::string &account = "RICAVI VENDITE") {
        registrations::NonVatAmount entry;
        entry.book = book;
        entry.registrationDate = "15/03/2024";
        entry.reason = "Rimborso spese";
        entry.amountText = "250,00";
        entry.amount = 250;
        entry.account = account;
        if (account.empty()) messages.answer(6);
        const auto result = registrations::PostNonVatAmount(entry);
        EXPECT_EQ(result.outcome, registrations::PostingOutcome::Posted);
        messages.clear();
        return result.registrationNumber;
    }
    // How many lines of each register carry a registration number.
    std::array<int, 3> Count(const std::string &number) {
        std::array<int, 3> n{};
        for (const auto &[key, line] : PurchaseLines()) n[0] += line.RegistrationNumber == number;
        for (const auto &[key, line] : Lines()) n[1] += line.RegistrationNumber == number;
        for (const auto &[key, line] : ReceiptsLines()) n[2] += line.RegistrationNumber == number;
        return n;
    }
};

TEST_F(NonVatRevision, ASalesLineMovedToPurchasesLeavesIvAndComesIntoIaUnderANewNumber) {
    ASSERT_EQ(Post(registrations::NonVatRegister::Sales), "00000101");
    ASSERT_TRUE(Revise<registrations::mcyy2>(
        "mcyy2", "00000101",
        [this](registrations::mcyy2 *form) {
            EXPECT_EQ(Lines().size(), 1u);
            EXPECT_EQ(form->window()->windowTitle(), "Revisione importi non soggetti a registrazione iva");
            EXPECT_EQ(form->Command2->text(), "&Elimina");
            EXPECT_TRUE(form->Option2->isChecked());
            EXPECT_EQ(form->text1->dateText(), "15/03/2024");
            EXPECT_EQ(form->text20->text(), "Rimborso spese");
            EXPECT_EQ(form->text6->text(), "250,00");
            EXPECT_EQ(form->text5->text(), "RICAVI VENDITE");
            form->text1->setFocus(Qt::TabFocusReason);  // entering the date keeps it
            EXPECT_EQ(form->text1->dateText(), "15/03/2024");
            Click(form->Option1);
            Click(form->command1);
            EXPECT_FALSE(form->isVisible());
        },
        "2"));

    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Lines().empty());
    const auto lines = PurchaseLines();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines.begin()->first, " 102");
    core::PurchaseVatLine expected;
    expected.Month = "03";
    expected.RegistrationDate = "15/03/2024";
    expected.OutsideVatAmount = 250;
    expected.CostAccount = "00053";
    expected.Reason = "Rimborso spese";
    expected.DateProtocolKey = "2024031599999";
    expected.RegistrationNumber = "00000102";
    ExpectRecord(lines.begin()->second, expected, "ia 102");
    EXPECT_EQ(Counter("iv"), 102);
}

// Each register, named by AccountKey: the window opens on its line, which leaves that register only.
TEST_F(NonVatRevision, EachRegisterIsReadByItsKeyAndEliminaLeavesNoLineOfTheNumber) {
    const std::vector<std::tuple<registrations::NonVatRegister, std::string, QString>> registers = {
        {registrations::NonVatRegister::Purchases, "1", "Option1"},
        {registrations::NonVatRegister::Sales, "2", "Option2"},
        {registrations::NonVatRegister::Receipts, "3", "Option3"},
    };
    for (const auto &[book, key, option] : registers) {
        SCOPED_TRACE(key);
        const std::string number = Post(book);
        // The wrong register first: nothing found, nothing deleted, that register's option selected.
        const std::string other = key == "2" ? "3" : "2";
        ASSERT_TRUE(Revise<registrations::mcyy2>(
            "mcyy2", number,
            [&](registrations::mcyy2 *form) {
                EXPECT_EQ(form->text20->text(), "");
                EXPECT_EQ(form->text1->dateText(), "__/__/____");
                EXPECT_TRUE(form->findChild<QRadioButton *>(other == "2" ? "Option2" : "Option3")->isChecked());
            },
            other));
        const auto before = Count(number);
        EXPECT_EQ(before[0] + before[1] + before[2], 1);

        ASSERT_TRUE(Revise<registrations::mcyy2>(
            "mcyy2", number,
            [&](registrations::mcyy2 *form) {
                EXPECT_TRUE(form->findChild<QRadioButton *>(option)->isChecked());
                EXPECT_EQ(form->text1->dateText(), "15/03/2024");
                EXPECT_EQ(form->text20->text(), "Rimborso spese");
                EXPECT_EQ(form->text6->value(), 250.0);
                EXPECT_EQ(form->text5->text(), "RICAVI VENDITE");
                Click(form->Command2);
            },
            key));
        EXPECT_EQ(Count(number), (std::array<int, 3>{}));
        EXPECT_TRUE(Messages().empty());
    }
}

// Closed after a refused "&Registra", the window leaves the amount in its register as it stood.
TEST_F(NonVatRevision, RefusedThenClosedTheAmountStaysAsItStood) {
    const std::string number = Post(registrations::NonVatRegister::Purchases);
    const auto lines = PurchaseLines();
    ASSERT_TRUE(Revise<registrations::mcyy2>(
        "mcyy2", number,
        [this](registrations::mcyy2 *form) {
            form->command1->setFocus(Qt::TabFocusReason);
            form->text20->clear();
            Click(form->command1);
            EXPECT_EQ(Messages(), (std::vector<Message>{{"NON E' STATA INSERITA LA CAUSALE", 48, "Errore"}}));
            EXPECT_TRUE(form->isVisible());
        },
        "1"));
    EXPECT_EQ(Messages(), (std::vector<Message>{{"NON E' STATA INSERITA LA CAUSALE", 48, "Errore"},
                                                salestest::LeftStandingMessage(number)}));
    salestest::ExpectRecords(PurchaseLines(), lines, "ia");
}

TEST_F(NonVatRevision, ALineWithoutAccountOpensWithAnEmptyAccountAndRegistraAsksAgain) {
    const std::string number = Post(registrations::NonVatRegister::Receipts, "");
    bool stayedOpen = false;
    ASSERT_TRUE(Revise<registrations::mcyy2>(
        "mcyy2", number,
        [&](registrations::mcyy2 *form) {
            EXPECT_EQ(form->text5->text(), "");
            Click(form->command1);  // the question answered No: the window stays, the focus on the account
            EXPECT_EQ(Messages(), (std::vector<Message>{{registrations::kNoAccountQuestion, 292, "Attenzione"}}));
            EXPECT_EQ(Focused(), form->text5);
            stayedOpen = form->isVisible();
            messages.answer(6);
            Click(form->command1);
        },
        "3"));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(Messages().size(), 2u);
    const auto lines = ReceiptsLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.begin()->second.RegistrationNumber, "00000102");
    EXPECT_EQ(lines.begin()->second.RevenueAccount, "");
    EXPECT_EQ(lines.begin()->second.OutsideVatAmount, 250.0);
    EXPECT_EQ(lines.begin()->second.RegistrationDateKey, "20240315");
}

}  // namespace

namespace {

// Another workstation's write holding ic while the window loads.
class HeldArchive {
public:
    explicit HeldArchive(const std::string &name) {
        isam::VmxSetBusyTimeout(100);
        // The archive's data file: its name in lower case.
        const std::filesystem::path archive(core::ArchivePath(name));
        const std::string path =
            (archive.parent_path() / QString::fromStdString(archive.filename().string()).toLower().toStdString())
                .string() +
            ".ISD";
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK) << path;
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~HeldArchive() {
        release();
        isam::VmxSetBusyTimeout(30000);
    }
    void release() {
        if (!db_) return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3 *db_ = nullptr;
};

// The load only reads, so another workstation writing ic does not keep the window from opening; its
// "&Elimina" meets that workstation's write: the failure is reported, nothing is deleted and the window
// stays; closed then, it leaves the registration as it stands.
TEST_F(ReceiptsRevision, AnEliminaThatCannotTakeTheLinesOutKeepsThemAndTheWindow) {
    const auto lines = ReceiptsLines();
    ASSERT_TRUE(Revise<registrations::mcco2>("mcco2", "00000101", [&](registrations::mcco2 *form) {
        {
            HeldArchive held("ic");
            Click(form->Command2);
        }
        EXPECT_EQ(Messages(), (std::vector<Message>{{"Errore:  107\rOperazione: cancellazione dati\rArchivio: iva "
                                                     "corrisp.\rPosizione:  9973",
                                                     48, "Errore durante operazione sugli archivi"}}));
        EXPECT_TRUE(form->isVisible());
        salestest::ExpectRecords(ReceiptsLines(), lines, "ic");
        messages.clear();
    }));
    EXPECT_EQ(Messages(), (std::vector<Message>{salestest::LeftStandingMessage("00000101")}));
    salestest::ExpectRecords(ReceiptsLines(), lines, "ic");
    EXPECT_EQ(Counter("iv"), 103);
}

TEST_F(NonVatRevision, AnEliminaThatCannotTakeTheLineOutKeepsItAndTheWindow) {
    ASSERT_EQ(Post(registrations::NonVatRegister::Receipts), "00000101");
    ASSERT_TRUE(Revise<registrations::mcyy2>(
        "mcyy2", "00000101",
        [&](registrations::mcyy2 *form) {
            {
                HeldArchive held("ic");
                Click(form->Command2);
            }
            ASSERT_EQ(Messages().size(), 1u);
            EXPECT_EQ(Messages()[0].title, "Errore durante operazione sugli archivi");
            EXPECT_TRUE(form->isVisible());
            messages.clear();
        },
        "3"));
    EXPECT_EQ(Messages(), (std::vector<Message>{salestest::LeftStandingMessage("00000101")}));
    EXPECT_EQ(Count("00000101"), (std::array<int, 3>{0, 0, 1}));
}

}  // namespace
