// A registration whose customer or supplier was deleted at another workstation after this one's window
// took its name: "&Registra" is refused in words that name the party, without a beep, and nothing of the
// document is written.
#include "other_workstation.h"
#include "purchase_fixture.h"

#include <functional>

namespace {

using salestest::Message;
using salestest::TypedRow;

class DeletedParty : public salestest::PurchaseFixture {
protected:
    // The other workstation deletes the chart record named `name`, as its deletion window does.
    static void DeleteElsewhere(const std::string &name) {
        testsupport::OtherWorkstation other([name](const testsupport::Channel &) {
            std::int32_t chart = 0;
            core::AccountRecord record;
            ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("pc"), chart), 0);
            ASSERT_EQ(core::ArchiveGet(chart, 1, isam::kReadKey, name, record), 0);
            const std::string code = core::State().PrimaryKeyOut;
            ASSERT_EQ(core::ArchiveDelete(chart, code), 0);
            ASSERT_EQ(core::ArchiveFlush(chart), 0);
            core::ArchiveClose(chart);
        });
        EXPECT_EQ(other.Told(), std::vector<std::string>{});
    }

    // What a registration writes: the VAT lines, the rows, the dues and the counters.
    std::vector<std::vector<std::string>> Written() {
        return {testsupport::StoredKeys<core::SalesVatLine>("iv"), testsupport::StoredKeys<core::PurchaseVatLine>("ia"),
                testsupport::StoredKeys<core::RegistrationRow>("tt"), testsupport::StoredKeys<core::CustomerDueDate>("sd"),
                testsupport::StoredKeys<core::SupplierDueDate>("sf"),
                {std::to_string(Counter("iv")), std::to_string(Counter("dati")), std::to_string(Counter("prot1"))}};
    }
};

TEST_F(DeletedParty, ARegistrationNamingAPartyDeletedMeanwhileIsRefusedInWordsAndWritesNothing) {
    const struct {
        const char *what;
        bool purchase;
        const char *party;
        const char *text;
    } cases[] = {
        {"sales invoice", false, "ROSSINI SRL",
         "Il cliente ROSSINI SRL è stato cancellato nel frattempo da un'altra postazione: non è stato registrato "
         "nulla"},
        {"purchase invoice", true, "VERDI SRL",
         "Il fornitore VERDI SRL è stato cancellato nel frattempo da un'altra postazione: non è stato registrato "
         "nulla"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        registrations::RowsForm *form = nullptr;
        if (c.purchase) {
            auto *purchase = OpenPurchaseForm();
            ASSERT_NE(purchase, nullptr);
            TypePurchaseHeader(purchase, "1503", "12", "A/12", "1003", c.party);
            TypePurchaseRow(purchase, 0, {"ACQUISTO MERCI", "100,00", "22"});
            form = purchase;
        } else {
            auto *sales = OpenForm();
            ASSERT_NE(sales, nullptr);
            TypeHeader(sales, "1503", "12", c.party);
            TypeRows(sales, {{"RICAVI VENDITE", "100,00", "22"}});
            form = sales;
        }
        ASSERT_EQ(Messages(), std::vector<Message>{});
        const auto before = Written();
        ASSERT_EQ(core::ArchiveFlush(core::State().hChartOfAccounts), 0);   // the chart as the other desk sees it
        DeleteElsewhere(c.party);
        const int beepsBefore = beeps.count();
        Click(form->findChild<QPushButton *>("command1"));
        EXPECT_EQ(Messages(), (std::vector<Message>{{c.text, 48, "Attenzione"}}));
        EXPECT_EQ(beeps.count(), beepsBefore);
        EXPECT_EQ(Written(), before);
        messages.clear();
        shell::CloseAllForms();
        QApplication::processEvents();
    }
}

}  // namespace
