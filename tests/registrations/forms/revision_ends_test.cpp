// A revision window open at another workstation (a child process): its registration stays in the books
// as it stood while the window is open, whatever becomes of the process (killed just after the window
// opened, or after a refused "&Registra"), and the window's mark keeps this workstation from a second
// revision of it, and from a payment, change or deletion of its dues, in words that say where it is.
#include "child_process.h"
#include "core/posting.h"
#include "core/revisionmark.h"
#include "masterdata/chart.h"
#include "purchase_fixture.h"
#include "revision_elsewhere.h"
#include "revision_fixture.h"
#include "shell/datebox.h"

#include <QApplication>
#include <QThreadPool>
#include <QTimer>

#include <filesystem>

#include <signal.h>

namespace {

using salestest::Message;

// The books of every kind of revision window, each registration read back field by field.
struct Books {
    std::map<std::string, core::SalesVatLine> sales;
    std::map<std::string, core::PurchaseVatLine> purchases;
    std::map<std::string, core::ReceiptsVatLine> receipts;
    std::map<std::string, core::CustomerDueDate> customerDues;
    std::map<std::string, core::SupplierDueDate> supplierDues;
    std::map<std::string, core::RegistrationRow> rows;
};

// A kind of revision window, the registration it opens on and how its "&Registra" is refused.
struct Kind {
    const char *form;
    std::string number;
    std::string accountKey;
    std::function<void(QWidget *)> refuse;   // changes a field so that "&Registra" is refused
};

class RevisionEnds : public salestest::PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        CreateArchives({"ic"});
        auto &s = core::State();
        s.ParamRec.CreditNoteDueNegative = 1;
        // 00000101 an invoice of ROSSINI SRL with three dues.
        ASSERT_NO_FATAL_FAILURE(PostRossiniInvoice());
        // 00000104 a credit note with its due.
        auto credit = Invoice("ROSSINI SRL");
        credit.number = "40";
        ASSERT_EQ(PostEntry(credit, registrations::SalesDocumentKind::CreditNote), "00000104");
        // 00000107 a purchase invoice of BIANCHI SPA with its due.
        auto *form = TypePurchaseInvoice();
        ASSERT_NE(form, nullptr);
        Click(form->command1);
        form->close();
        // 00000111 receipts, 00000112 an amount outside VAT in the sales register.
        registrations::ReceiptsDocument receipts;
        receipts.registrationDate = "15/03/2024";
        receipts.description = "Incasso del giorno";
        receipts.rows[0] = {"RICAVI VENDITE", "100,00", 100, "22", "22,00", 22};
        receipts_ = registrations::PostReceipts(receipts).registrationNumber;
        registrations::NonVatAmount amount;
        amount.book = registrations::NonVatRegister::Sales;
        amount.registrationDate = "15/03/2024";
        amount.reason = "Rimborso spese";
        amount.amountText = "250,00";
        amount.amount = 250;
        amount.account = "RICAVI VENDITE";
        outside_ = registrations::PostNonVatAmount(amount).registrationNumber;
        ASSERT_FALSE(receipts_.empty());
        ASSERT_FALSE(outside_.empty());
        ASSERT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
        purchase_ = PurchaseLines().begin()->second.RegistrationNumber;
    }

    Books Read() {
        return {Lines(), PurchaseLines(), ReceiptsLines(), Dues(), All<core::SupplierDueDate>("sf"), Rows()};
    }
    static void Expect(const Books &now, const Books &before) {
        salestest::ExpectRecords(now.sales, before.sales, "iv");
        salestest::ExpectRecords(now.purchases, before.purchases, "ia");
        salestest::ExpectRecords(now.receipts, before.receipts, "ic");
        salestest::ExpectRecords(now.customerDues, before.customerDues, "sd");
        salestest::ExpectRecords(now.supplierDues, before.supplierDues, "sf");
        salestest::ExpectRecords(now.rows, before.rows, "tt");
    }

    std::vector<Kind> Kinds() const {
        // A registration date of another year refuses every kind.
        const auto otherYear = [](QWidget *form) {
            auto *date = form->findChild<shell::DateBox *>("text1");
            date->setFocus();
            date->setDateText("15/03/2023");
        };
        return {{"mcfv2", "00000101", "", otherYear},
                {"mccv2", "00000104", "", otherYear},
                {"MCFA2", purchase_, "", otherYear},
                {"mcco2", receipts_, "", otherYear},
                {"mcyy2", outside_, "2", otherYear}};
    }

    // A child that opens the revision window of `kind` as the review list does, refuses its "&Registra"
    // once when asked to, tells 'o' and waits with the window open until it is killed.
    static void OpenAndWait(const Kind &kind, bool refuse, const testsupport::Channel &channel) {
        isam::VmxCloseAll();
        if (!salestest::OpenYear()) ::_exit(3);
        salestest::ReviseAndThen(
            kind.form, kind.number,
            [&](QWidget *form) {
                if (refuse) {
                    kind.refuse(form);
                    form->findChild<QPushButton *>("command1")->click();
                    if (!form->isVisible()) ::_exit(5);
                }
                channel.Send('o');
            },
            kind.accountKey);
        ::_exit(4);   // the window closed by itself
    }

    std::string purchase_, receipts_, outside_;
};

// Killed with the window just open, or after a refused "&Registra": every registration stands as it
// stood, lines, rows and dues field by field; while the window was open, this workstation's revision of
// it was refused in words naming it, and once the process is gone its revision opens.
TEST_F(RevisionEnds, AWindowKilledAtAnyMomentLeavesItsRegistrationWholeAndItsMarkGoes) {
    const Books before = Read();
    // The folder as it stands, put back after each round's cancellation.
    CloseEverything();
    testsupport::TempDir saved;
    for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
        std::filesystem::copy(entry.path(), saved.path() + entry.path().filename().string());
    ASSERT_TRUE(salestest::OpenYear());
    QThreadPool::globalInstance()->waitForDone();   // a forked child has none of Qt's worker threads
    for (const Kind &kind : Kinds()) {
        for (const bool refuse : {false, true}) {
            SCOPED_TRACE(std::string(kind.form) + (refuse ? " after a refused Registra" : " just open"));
            {
                testsupport::ChildProcess child([&](const testsupport::Channel &channel) {
                    OpenAndWait(kind, refuse, channel);
                });
                ASSERT_EQ(child.Receive(), 'o') << "the revision window did not open";
                Expect(Read(), before);
                EXPECT_EQ(core::RegistrationInRevision(kind.number), core::MarkedAt::AnotherWorkstation);
                EXPECT_TRUE(salestest::ClosesByItself(kind.form, kind.number, kind.accountKey));
                EXPECT_EQ(Messages(), (std::vector<Message>{
                                          {"La registrazione n. " + kind.number +
                                               " è in revisione in un'altra postazione: si potrà variare o annullare "
                                               "quando quella revisione sarà chiusa. Non è stato modificato nulla.",
                                           48, "Attenzione"}}));
                messages.clear();
                child.Kill();
            }
            Expect(Read(), before);
            EXPECT_EQ(core::RegistrationInRevision(kind.number), core::MarkedAt::Nowhere);
            bool opened = false;
            // Never refused, its close cancels it.
            ASSERT_TRUE(salestest::ReviseWith<QWidget>(kind.form, kind.number, [&](QWidget *) { opened = true; }, kind.accountKey));
            EXPECT_TRUE(opened);
            EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
            // Cancelled here, put back as it stood for the next round.
            const Books after = Read();
            EXPECT_LT(after.sales.size() + after.purchases.size() + after.receipts.size(),
                      before.sales.size() + before.purchases.size() + before.receipts.size());
            CloseEverything();
            for (const auto &entry : std::filesystem::directory_iterator(saved.path()))
                std::filesystem::copy(entry.path(), dir.path() + entry.path().filename().string(),
                                      std::filesystem::copy_options::overwrite_existing);
            ASSERT_TRUE(salestest::OpenYear());
        }
    }
}

// While the invoice's revision window is open at another workstation, the invoice counts here as it stands:
// its customer is not deleted (the deletion's check finds the invoice), and a revision of it in this
// process, as another window would open it, is refused in words; once the other window's "&Registra" lands,
// the invoice stands under its new number and this desk may revise it.
TEST_F(RevisionEnds, WhileTheWindowIsOpenElsewhereItsInvoiceCountsInEveryCheckHere) {
    const auto customer = registrations::ChartCodeOf("ROSSINI SRL", registrations::kCustomerKind);
    ASSERT_TRUE(customer.has_value());
    // What this process wrote lands before the other workstation starts.
    CloseEverything();
    ASSERT_TRUE(salestest::OpenYear());
    QThreadPool::globalInstance()->waitForDone();
    testsupport::ChildProcess child([](const testsupport::Channel &channel) {
        isam::VmxCloseAll();
        if (!salestest::OpenYear()) ::_exit(3);
        salestest::ReviseAndThen("mcfv2", "00000101", [&](QWidget *form) {
            channel.Send('o');
            channel.Receive();
            form->findChild<QPushButton *>("command1")->click();
        });
        channel.Send(core::RegistrationInRevision("00000101") == core::MarkedAt::Nowhere ? 'p' : 'n');
        ::_exit(0);
    });
    ASSERT_EQ(child.Receive(), 'o');
    const auto lines = Lines();
    EXPECT_FALSE(masterdata::DeleteChartRecord(*customer));
    EXPECT_EQ(Messages(), (std::vector<Message>{{masterdata::DeletionBlockText(masterdata::DeletionBlock::Registered),
                                                 48, "Attenzione"}}));
    messages.clear();
    registrations::SalesRevisionData data;
    EXPECT_EQ(registrations::LoadSalesDocument("00000101", "mcfv2", data), registrations::SalesLoadOutcome::InRevision);
    EXPECT_EQ(data.refusal, "La registrazione n. 00000101 è in revisione in un'altra postazione: si potrà variare o "
                            "annullare quando quella revisione sarà chiusa. Non è stato modificato nulla.");
    EXPECT_TRUE(data.revised.empty());
    salestest::ExpectRecords(Lines(), lines, "iv");
    child.Send('r');
    EXPECT_EQ(child.Receive(), 'p') << "the other window's Registra did not land";
    EXPECT_EQ(child.WaitExit(), 0);
    std::string again;
    for (const auto &[key, line] : Lines())
        if (line.DocumentNumber == "00012") again = line.RegistrationNumber;
    ASSERT_FALSE(again.empty());
    EXPECT_NE(again, "00000101");
    EXPECT_EQ(registrations::LoadSalesDocument(again, "mcfv2", data), registrations::SalesLoadOutcome::Loaded);
    // Within this process a second window is told apart from another workstation.
    registrations::SalesRevisionData second;
    EXPECT_EQ(registrations::LoadSalesDocument(again, "mcfv2", second), registrations::SalesLoadOutcome::InRevision);
    EXPECT_NE(second.refusal.find("è in revisione in un'altra finestra"), std::string::npos) << second.refusal;
}

}  // namespace
