// Register and journal warnings, the VAT total of an account, entry defaults and the image prompt.
#include "core/guards.h"
#include "core/archives.h"
#include "core/docimage.h"
#include "core/entry_defaults.h"
#include "core/state.h"
#include "support.h"

namespace {

// Checks the warnings for printed registers and journals, the VAT total of an account, the
// remembered entry defaults and the document image prompt. SetUp creates the archives and opens
// the counters and the chart of accounts, so the cases can seed both directly. Inputs and results
// pass partly through core::State(), where a case sets a key or mode before the call and reads the
// outcome after it.
class CompanyYearTest : public testsupport::CompanyYearFixture {
protected:
    void SetUp() override {
        CompanyYearFixture::SetUp();
        CreateArchives({"pr", "pc", "iv", "ia", "ic"});
        OpenCounters();
        OpenChartOfAccounts();
    }
    // Stores a counter whose meaning is in its text, such as a month or a date; the numeric part
    // is 0.
    void SetCounterText(const std::string &key, const std::string &text) { SetCounter(key, 0, text); }
};

TEST_F(CompanyYearTest, PurchaseRegisterWarningForTheMonthPrintedAndEarlier) {
    SetCounterText("regia1", "03");
    const std::string warning = "Il registro iva acquisti è stato stampato al mese di Marzo";
    struct Case {
        const char *date;
        bool warns;
    };
    // With March printed, a date in March or February warns and 1 April does not: the limit is the
    // whole month, not a day.
    for (const Case c : {Case{"15/03/2016", true}, Case{"28/02/2016", true}, Case{"01/04/2016", false}}) {
        messages.clear();
        core::CheckPurchaseRegisterPrinted(c.date);
        if (c.warns)
            EXPECT_EQ(messages.messages(), (std::vector<testsupport::Message>{{warning, 48, "ATTENZIONE"}})) << c.date;
        else EXPECT_TRUE(messages.messages().empty()) << c.date;
    }
    // Two of the three dates warned, with one beep each.
    EXPECT_EQ(beeps.count(), 2);
    // An empty text means no month has been printed, so even January passes silently.
    SetCounterText("regia1", "");
    messages.clear();
    core::CheckPurchaseRegisterPrinted("01/01/2016");
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(CompanyYearTest, JournalWarningUpToThePrintedDate) {
    // The printed date is kept as a year-month-day key and shown as 30/06/2014. That day itself
    // still warns; 1 July does not, so a single text is expected from the two calls.
    SetCounterText("giornale", "20140630");
    core::CheckJournalPrinted("30/06/2014");
    core::CheckJournalPrinted("01/07/2014");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Il giornale di contabilità è stato stampato al 30/06/2014"});
}

TEST_F(CompanyYearTest, AccountTotalAddsTaxableAndOutsideAmountsOfTheThreeRegisters) {
    auto &s = core::State();
    std::int32_t h = 0;
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("ia"), h), 0);
    s.PurchaseVatRecW = core::PurchaseVatLine{};
    s.PurchaseVatRecW.CostAccount = "00057";
    s.PurchaseVatRecW.TaxableAmount = 100;
    core::ArchivePut(h, " 1", s.PurchaseVatRecW, isam::kPutAddOnly);
    s.PurchaseVatRecW.TaxableAmount = -30;  // a credit note
    core::ArchivePut(h, " 2", s.PurchaseVatRecW, isam::kPutAddOnly);
    // The record is reused, so this line for another account also carries -30; counting it would
    // lower the total below.
    s.PurchaseVatRecW.CostAccount = "00058";
    core::ArchivePut(h, " 3", s.PurchaseVatRecW, isam::kPutAddOnly);
    core::ArchiveClose(h);
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("iv"), h), 0);
    s.SalesVatRecW = core::SalesVatLine{};
    s.SalesVatRecW.RevenueAccount = "00057";
    s.SalesVatRecW.TaxableAmount = 50;
    s.SalesVatRecW.OutsideVatAmount = 0.25;
    core::ArchivePut(h, " 4", s.SalesVatRecW, isam::kPutAddOnly);
    core::ArchiveClose(h);
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("ic"), h), 0);
    s.ReceiptsVatRecW = core::ReceiptsVatLine{};
    s.ReceiptsVatRecW.RevenueAccount = "00057";
    s.ReceiptsVatRecW.TaxableAmount = 10;
    core::ArchivePut(h, " 5", s.ReceiptsVatRecW, isam::kPutAddOnly);
    core::ArchiveClose(h);

    s.AccountKey = "00057";
    core::AccountUsedInVatArchives();
    // 100 - 30 + 50 + 0.25 + 10 = 130.25, held as 13025 cents; the credit note subtracts.
    EXPECT_EQ(s.AccountVatTotal, core::Money::FromCents(13025));
    // An account without lines must set the total to zero, not leave the 130.25 of the previous
    // call.
    s.AccountKey = "00099";
    core::AccountUsedInVatArchives();
    EXPECT_EQ(s.AccountVatTotal, core::Money());
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(CompanyYearTest, EntryDefaultsRememberTheFirstRowOfAPartysLastInvoice) {
    AddAccount("00051", "Rossi Srl", "c");
    AddAccount("00052", "Bianchi Spa", "f");
    AddAccount("00057", "Ricavi vendite", "cc");
    std::optional<core::EntryDefaults> d;
    EXPECT_EQ(core::ReadEntryDefaults(core::kSalesDefaults, "", "c", d), core::PartyCheck::Empty);
    // Found concerns the party alone: the customer exists, but no defaults are stored yet, so the
    // optional stays empty.
    EXPECT_EQ(core::ReadEntryDefaults(core::kSalesDefaults, "Rossi Srl", "c", d), core::PartyCheck::Found);
    EXPECT_FALSE(d.has_value());

    core::WriteEntryDefaults(core::kSalesDefaults, "Rossi Srl", "Ricavi vendite", "22");
    // The lower-case name finds the same party, so the lookup ignores case.
    EXPECT_EQ(core::ReadEntryDefaults(core::kSalesDefaults, "rossi srl", "c", d), core::PartyCheck::Found);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->accountName, "Ricavi vendite");
    EXPECT_EQ(d->vatCode, "22");

    // A supplier typed into the customer field; an account that has since been deleted.
    EXPECT_EQ(core::ReadEntryDefaults(core::kSalesDefaults, "Bianchi Spa", "c", d), core::PartyCheck::NotAParty);
    EXPECT_EQ(core::ReadEntryDefaults(core::kSalesDefaults, "Nessuno", "c", d), core::PartyCheck::NotAParty);
    auto &s = core::State();
    // The stored defaults now point to an account that is gone; the party is still found, but no
    // defaults are offered.
    ASSERT_EQ(core::ArchiveDelete(s.hChartOfAccounts, "00057"), 0);
    EXPECT_EQ(core::ReadEntryDefaults(core::kSalesDefaults, "Rossi Srl", "c", d), core::PartyCheck::Found);
    EXPECT_FALSE(d.has_value());

    // An account name that is not in the chart leaves the stored defaults alone.
    AddAccount("00058", "Ricavi servizi", "cc");
    core::WriteEntryDefaults(core::kSalesDefaults, "Rossi Srl", "Ricavi servizi", "10");
    // This write is ignored as a whole: the VAT code read back is 10 from the previous call, not
    // 4.
    core::WriteEntryDefaults(core::kSalesDefaults, "Rossi Srl", "Conto inesistente", "4");
    EXPECT_EQ(core::ReadEntryDefaults(core::kSalesDefaults, "Rossi Srl", "c", d), core::PartyCheck::Found);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->vatCode, "10");
    // The company's defaults belong to all its years.
    EXPECT_TRUE(isam::VmxExists(dir.file("ABnx")));
}

TEST_F(CompanyYearTest, DocumentImageByModeSideAndAnswer) {
    auto &s = core::State();
    int shown = 0;
    // The callback captures a local by reference, so it must be removed before the test returns.
    core::SetDocumentImageWindow([&] { ++shown; });
    struct Case {
        double mode;
        int flag;
        int answer;  // 0: no question expected
        int registered;
    };
    // Mode 1 registers for side 1, mode 2 for side 2 and mode 3 for both. Adding 10 puts a
    // question first, where 6 registers and 7 does not: mode 13 with answer 7 gives 0. Mode 11 on
    // side 2 asks nothing, because the side is ruled out before the question. Modes 0 and 5 do
    // nothing.
    const Case cases[] = {
        {0, 1, 0, 0},  {0, 2, 0, 0},  {1, 1, 0, 1},  {1, 2, 0, 0},  {2, 2, 0, 1},  {3, 1, 0, 1}, {3, 2, 0, 1},
        {11, 2, 0, 0}, {11, 1, 6, 1}, {13, 1, 7, 0}, {12, 2, 6, 1}, {13, 2, 7, 0}, {5, 1, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " side " + std::to_string(c.flag));
        messages.clear();
        shown = 0;
        s.ParamRec.ImageMode = c.mode;
        s.DocImageFlag = static_cast<std::int16_t>(c.flag);
        // The answer is queued before the call because the question is asked inside it.
        if (c.answer) messages.answer(c.answer);
        core::AskRegisterDocumentImage();
        EXPECT_EQ(s.RegisterDocImage, c.registered);
        EXPECT_EQ(shown, c.registered);
        if (c.answer)
            EXPECT_EQ(messages.messages(),
                      (std::vector<testsupport::Message>{{"Registrare l'immagine del documento?", 36, ""}}));
        else EXPECT_TRUE(messages.messages().empty());
    }
    core::SetDocumentImageWindow(nullptr);
}

}  // namespace
