// The VAT settlement and the VAT position at one workstation, and a reverse-charge purchase registered at
// another on one data folder (its purchase VAT and its self-invoice's sales VAT in one posting): the
// settlement is held just before its first read of the sales register, the purchase register read, while
// the other registers the purchase. What is printed and stored, and what the position shows, is the
// settlement before the purchase or after it, never half of it: the books are read at one moment, and the
// purchase waits until the settlement has read them.
#include "isam/faults.h"
#include "other_workstation.h"
#include "print_settings.h"
#include "program_books.h"
#include "masterdata/vatcodes.h"
#include "open_window.h"
#include "registrations/purchase.h"
#include "revision_elsewhere.h"
#include "shell/antep.h"
#include "shell/wholefigures.h"
#include "vat/forms/liqiva.h"
#include "vat/salesregister.h"
#include "vat/forms/viva.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <string>
#include <tuple>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kGiveUp = std::chrono::seconds(10);

// The sales register of the company year AB 2024.
const char *const kSalesRegisterFile = "2024abiv.ISD";

// The figure after `label` on the first line of `text` that begins with it; "" when none does.
std::string Figure(const std::string &text, const std::string &label) {
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        if (line.rfind(label, 0) == 0) {
            const std::size_t figure = line.find_first_not_of(' ', label.size());
            return figure == std::string::npos ? std::string() : line.substr(figure);
        }
        at = end + 1;
    }
    return {};
}

// The books of March 2024: a sale with VAT 27,00 at "22", no purchase, the VAT balance of February as
// each case gives it, a minimum VAT debit of 100,00 (a debit of 27,00 is carried), the VAT code table
// whole, and every window of the program registered.
class PurchaseMeeting : public salestest::BooksFixture {
protected:
    void SetUp() override {
        BooksFixture::SetUp();
        auto &s = core::State();
        s.CompanyRec.Name = "Alfa Srl";
        s.CurrencyMode = 1;
        s.ParamRec.MinVatDebit = 100;
        testsupport::UseTestPrintSettings();
        ASSERT_NO_FATAL_FAILURE(AddPurchaseBooks());
        s.ParamRec.AutoComplete = 0;
        CreateArchives({"ic", "nx", "si"});
        // The rest of the VAT code table, empty, as an installation's.
        for (int row = 4; row < masterdata::kVatCodeRows; ++row)
            core::ArchivePut(s.hVatCodes, masterdata::VatCodeRowKey(row), core::VatCodeRecord{}, isam::kPutAddOnly);
        PutRecord("iv", "00000001", InvoiceLine(122.73, "22", "22", 27, "00052", "00000007"));
        ASSERT_NO_FATAL_FAILURE(apptest::LandBooksAndRegisterWindows());
        // Every connection from now on through the layer that holds a workstation before a lock.
        CloseEverything();
        isam::faults::Install();
        ASSERT_TRUE(salestest::OpenYear());
        messages.clear();
    }
    void TearDown() override {
        isam::faults::CallAtLock("", 0, nullptr);
        isam::VmxSetWaitCallback(nullptr);
        shell::UnloadPrintPreview();
        apptest::CloseProgramWindows();
        testsupport::EndTestPrintSettings();
        BooksFixture::TearDown();
    }

    // The text of the pages that the settlement of `month` (1 to 12) printed, definitive or not.
    static std::string Printed(vat::LIQIVA *form, int month, bool definitive) {
        form->mese[static_cast<std::size_t>(month - 1)]->setChecked(true);
        form->Check1->setChecked(definitive);
        form->Check3->setChecked(false);
        QTest::mouseClick(form->command1, Qt::LeftButton);
        std::string text;
        for (const auto &page : shell::PrintPreviewControl().Text().pages)
            for (const auto &line : page) text += line + "\n";
        return text;
    }
    // The figures the VAT position shows for the month ticked in `form`, with their labels.
    static std::string Position(vat::VIVA *form) {
        QTest::mouseClick(form->command1, Qt::LeftButton);
        std::string text;
        for (QLabel *label : {static_cast<QLabel *>(form->Label6), static_cast<QLabel *>(form->Label7),
                              static_cast<QLabel *>(form->Label8), static_cast<QLabel *>(form->Label9), form->Label5,
                              static_cast<QLabel *>(form->Label10)})
            text += label->text().toStdString() + "|";
        return text;
    }

    static void PutFebruaryBalance(double balance) {
        core::VatBalanceRecord balances;
        balances.Element(2) = balance;
        testsupport::PutStoredRecord("si", "1", balances);
    }
    static double MarchBalance() {
        const auto balances = testsupport::StoredRecord<core::VatBalanceRecord>("si", "1");
        return balances ? balances->Element(3) : -1;
    }

    // The reverse-charge purchase of 15/03/2024 from VERDI SRL: 1.000,00 at "22" on ACQUISTO MERCI, and
    // its self-invoice number 7 to ROSSI MARIO for 1.000,00 at "22".
    static registrations::PurchaseInvoice ReverseCharge() {
        auto doc = PurchaseInvoice();
        doc.rows = registrations::DocumentRows(registrations::kSelfInvoicedPurchaseRows);
        doc.rows[0] = {"ACQUISTO MERCI", "1.000,00", 1000, "22", "220,00", 220};
        doc.total = 1220;
        doc.salesNumber = "7";
        doc.customer = "ROSSI MARIO";
        doc.salesRow = {"", "1.000,00", 1000, "22", "220,00", 220};
        return doc;
    }

    // Does `act` while another workstation registers the reverse-charge purchase: in the first order it is
    // told to as `act` first asks to read the sales register, and is waited for until it either waits
    // itself or has landed; in the other its commit is held just before it takes the sales register, and
    // let go as `act` waits for it. Whether one waited for the other.
    bool MeetPurchase(const std::function<void()> &act, bool purchaseFirst = false) {
        testsupport::OtherWorkstation other([purchaseFirst](const testsupport::Channel &ch) {
            if (purchaseFirst) {
                isam::faults::CallAtLock(kSalesRegisterFile, SQLITE_LOCK_EXCLUSIVE, [&] {
                    ch.Send('h');
                    ch.Receive();
                });
            } else {
                ch.Receive();
            }
            const auto deadline = Clock::now() + kGiveUp;
            bool waited = false;
            isam::VmxSetWaitCallback([&] {
                if (!waited) ch.Send('w');
                waited = true;
                return Clock::now() < deadline;
            });
            bool posted = false;
            if (salestest::OpenYear()) {
                auto doc = ReverseCharge();
                posted = registrations::PostPurchaseDocument(doc, registrations::PurchaseDocumentKind::SelfInvoiced)
                             .outcome == registrations::PostingOutcome::Posted;
            }
            if (!waited) ch.Send('l');
            ch.Send(posted ? 'p' : 'n');
            isam::VmxSetWaitCallback(nullptr);
            isam::VmxCloseAll();
        });
        bool met = false, waited = false;
        if (purchaseFirst) {
            met = other.Heard('h');
        } else {
            isam::faults::CallAtLock(kSalesRegisterFile, SQLITE_LOCK_SHARED, [&] {
                met = true;
                other.Say('g');
                waited = other.Heard('w');
            });
        }
        const auto deadline = Clock::now() + kGiveUp;
        isam::VmxSetWaitCallback([&, deadline] {
            if (purchaseFirst && !waited) other.Say('g');   // the settlement waits for the purchase's commit
            waited = true;
            return Clock::now() < deadline;
        });
        act();
        isam::VmxSetWaitCallback(nullptr);
        isam::faults::CallAtLock("", 0, nullptr);
        if (!met || (purchaseFirst && !waited)) other.Say('g');
        EXPECT_TRUE(met) << (purchaseFirst ? "the purchase never reached its commit" : "the sales register was never read");
        if (purchaseFirst) {
            EXPECT_TRUE(other.Heard('l'));
        }
        EXPECT_TRUE(other.Heard('p')) << "the purchase was not registered";
        EXPECT_EQ(other.Told(), std::vector<std::string>{});
        return waited;
    }
};

// A settlement's choices, and what its balance is before and after the purchase alike.
struct Case {
    const char *name;
    double february;        // the balance carried into March
    const char *label;      // the balance line's words
    const char *balance;    // its figure
    double stored;          // what a definitive settlement of March stores
    const char *carried;    // the line of April's settlement that carries it
};

// Each case in both orders: the settlement's reads begun first, or the purchase's commit.
class SettlementMeetsPurchase : public PurchaseMeeting, public ::testing::WithParamInterface<std::tuple<Case, bool>> {};

TEST_P(SettlementMeetsPurchase, WhatIsPrintedAndStoredIsTheSettlementBeforeOrAfterThePurchase) {
    const auto &[c, purchaseFirst] = GetParam();
    PutFebruaryBalance(c.february);
    auto *form = testsupport::OpenAsTheMenuDoes<vat::LIQIVA>("LIQIVA");
    ASSERT_NE(form, nullptr);
    const std::string before = Printed(form, 3, false);
    ASSERT_EQ(Figure(before, c.label), c.balance) << before;
    ASSERT_EQ(Figure(before, "Iva vendite:"), "27,00") << before;

    std::string printed;
    const bool waited = MeetPurchase([&] { printed = Printed(form, 3, true); }, purchaseFirst);
    const double stored = MarchBalance();
    const std::string after = Printed(form, 3, false);
    EXPECT_EQ(Figure(after, "Iva acquisti:"), "220,00") << after;
    EXPECT_EQ(Figure(after, "Iva vendite:"), "247,00") << after;
    EXPECT_EQ(Figure(after, c.label), c.balance) << after;

    EXPECT_TRUE(printed == before || printed == after) << printed;
    if (purchaseFirst) {
        EXPECT_EQ(printed, after);   // the settlement waited for the purchase's commit
    }
    EXPECT_EQ(Figure(printed, c.label), c.balance) << printed;
    EXPECT_EQ(stored, c.stored);
    EXPECT_TRUE(waited) << "neither waited for the other: the purchase landed between the settlement's reads";
    // What March stored is what April carries.
    const std::string april = Printed(form, 4, false);
    EXPECT_NE(april.find(c.carried), std::string::npos) << april;
    EXPECT_TRUE(messages.messages().empty());
}

const Case kCases[] = {
    {"Debit", 0, "Iva a debito:", "27,00", -27, "Debito precedente :          27,00"},
    {"Credit", 2200, "Iva a credito:", "2.173,00", 2173, "Credito precedente:       2.173,00"},
};

INSTANTIATE_TEST_SUITE_P(Balances, SettlementMeetsPurchase, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<Case, bool>> &info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "PurchaseFirst" : "SettlementFirst");
                         });

// The VAT position of March shows its figures before the purchase or after it.
TEST_F(PurchaseMeeting, TheVatPositionIsThePositionBeforeOrAfterThePurchase) {
    PutFebruaryBalance(0);
    auto *form = testsupport::OpenAsTheMenuDoes<vat::VIVA>("VIVA");
    ASSERT_NE(form, nullptr);
    form->mese[2]->setChecked(true);
    const auto shown = [form] { return Position(form); };
    const std::string before = shown();
    EXPECT_EQ(before, "0,00|0,00|27,00|0,00|Iva a debito:|27,00|");
    std::string during;
    const bool waited = MeetPurchase([&] { during = shown(); });
    const std::string after = shown();
    EXPECT_EQ(after, "0,00|220,00|247,00|0,00|Iva a debito:|27,00|");
    EXPECT_TRUE(during == before || during == after) << during;
    EXPECT_TRUE(waited) << "the purchase landed between the position's reads";
    EXPECT_TRUE(messages.messages().empty());
}

// A sale under revision at another workstation (a child process with its revision window open) stands
// in the books as it stood: the settlement of March, trial and definitive with what it stores, the VAT
// position and the sales register of March read it as they do with no revision; once the other's
// "Registra" lands (the sale registered again as it was, under a new number), they read the same again.
TEST_F(PurchaseMeeting, ASaleUnderRevisionElsewhereCountsAsItStandsInTheSettlementAndThePosition) {
    PutFebruaryBalance(0);
    auto doc = Invoice("ROSSINI SRL");
    doc.number = "13";   // the number after the month's sale 12
    const std::string number = PostEntry(doc);
    ASSERT_FALSE(number.empty());
    auto *settlement = testsupport::OpenAsTheMenuDoes<vat::LIQIVA>("LIQIVA");
    ASSERT_NE(settlement, nullptr);
    const std::string trial = Printed(settlement, 3, false);
    ASSERT_EQ(Figure(trial, "Iva vendite:"), "54,00") << trial;
    auto *position = testsupport::OpenAsTheMenuDoes<vat::VIVA>("VIVA");
    ASSERT_NE(position, nullptr);
    position->mese[2]->setChecked(true);
    const std::string shown = Position(position);
    ASSERT_EQ(shown, "0,00|0,00|54,00|0,00|Iva a debito:|54,00|");
    vat::RegisterSettings march;
    march.month = 3;
    const auto salesRegister = vat::BuildSalesVatRegister(march).pages;
    ASSERT_FALSE(salesRegister.empty());
    CloseEverything();
    isam::faults::CallAtLock("", 0, nullptr);
    testsupport::OtherWorkstation other([number](const testsupport::Channel &channel) {
        if (!salestest::OpenYear()) return;
        salestest::ReviseAndThen("mcfv2", number, [&](QWidget *form) {
            channel.Send('o');
            channel.Receive();
            form->findChild<QPushButton *>("command1")->click();
        });
        channel.Send('p');
        isam::VmxCloseAll();
    });
    ASSERT_TRUE(other.Heard('o')) << "the revision window did not open";
    ASSERT_TRUE(salestest::OpenYear());
    EXPECT_EQ(Printed(settlement, 3, false), trial);
    const std::string definitive = Printed(settlement, 3, true);
    EXPECT_EQ(Figure(definitive, "Iva vendite:"), "54,00") << definitive;
    EXPECT_EQ(MarchBalance(), -54.0);
    EXPECT_EQ(Position(position), shown);
    EXPECT_EQ(vat::BuildSalesVatRegister(march).pages, salesRegister);
    other.Say('r');
    EXPECT_TRUE(other.Heard('p')) << "the revision did not land";
    EXPECT_EQ(other.Told(), std::vector<std::string>{});
    for (const auto &[key, line] : Lines()) EXPECT_NE(line.RegistrationNumber, number) << key;
    EXPECT_EQ(Printed(settlement, 3, false), trial);
    EXPECT_EQ(Position(position), shown);
    EXPECT_EQ(vat::BuildSalesVatRegister(march).pages, salesRegister);
    EXPECT_TRUE(messages.messages().empty()) << ::testing::PrintToString(messages.texts());
}

}  // namespace
