// The rename of masters and accounts: only the description changes, only a master or account found in
// the window is renamed, and the new description is unique over the chart.
#include "chart_forms_fixture.h"
#include "masterdata/forms/chartforms.h"

namespace {

using testsupport::Message;

class AccountRename : public charttest::ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        Add("00051", "Spese", "m", "c");
        core::AccountRecord phone;
        phone.Description = "Telefono";
        phone.Kind = "cc";
        phone.Nature = "c";
        phone.MasterCode = "00051";
        phone.SortKey = "0005100052";
        phone.Number1 = 12.5;
        phone.Number2 = -3;
        ASSERT_EQ(core::ArchivePut(core::State().hChartOfAccounts, "00052", phone, isam::kPutAddOnly), 0);
        Add("00053", "Bancomat Spa", "c");
        form = Open<masterdata::VARPC>("VARPC");
        ASSERT_NE(form, nullptr);
        text7 = Child(form, "text7");
        text1 = Child(form, "text1");
    }

    // Types the search text and leaves the field with Tab, then types the new description.
    void Find(const QString &search) {
        text7->setFocus(Qt::MouseFocusReason);
        text7->clear();
        QTest::keyClicks(text7, search);
        QTest::keyClick(text7, Qt::Key_Tab);
    }
    void Rename(const QString &search, const QString &description) {
        Find(search);
        QApplication::processEvents();  // the new description replaces the selected text
        QTest::keyClicks(text1, description);
        Click(form, "command1");
    }

    masterdata::VARPC *form = nullptr;
    QLineEdit *text7 = nullptr;
    QLineEdit *text1 = nullptr;
};

TEST_F(AccountRename, OnlyTheDescriptionChangesAndIsStoredTrimmed) {
    Rename("Telefono", "  Telefonia mobile ");
    auto phone = Record("00052");
    ASSERT_TRUE(phone);
    EXPECT_EQ(phone->Description, "Telefonia mobile");
    EXPECT_EQ(phone->Kind, "cc");
    EXPECT_EQ(phone->Nature, "c");
    EXPECT_EQ(phone->MasterCode, "00051");
    EXPECT_EQ(phone->SortKey, "0005100052");
    EXPECT_EQ(phone->Number1, 12.5);
    EXPECT_EQ(phone->Number2, -3);
    EXPECT_EQ(text7->text(), "");
    EXPECT_EQ(text1->text(), "");
    EXPECT_TRUE(text7->hasFocus());
    EXPECT_TRUE(Messages().empty());

    // With the search field left empty the record last found takes the next description.
    text1->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(text1, "Telefonia");
    Click(form, "command1");
    EXPECT_EQ(Record("00052")->Description, "Telefonia");

    // Letter case alone can change: the record does not clash with itself.
    Rename("Telefonia", "TELEFONIA");
    EXPECT_EQ(Record("00052")->Description, "TELEFONIA");
    Rename("Spese", "Spese generali");
    EXPECT_EQ(Record("00051")->Description, "Spese generali");
    EXPECT_EQ(Record("00051")->SortKey, "0005100000");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AccountRename, ACustomerIsNeitherAcceptedNorRenamed) {
    Rename("Telefono", "Telefonia");  // an account found and renamed before
    ASSERT_EQ(Record("00052")->Description, "Telefonia");

    Find("Bancomat Spa");
    EXPECT_TRUE(text7->hasFocus());
    EXPECT_EQ(beeps.count(), 1);
    // The search field emptied and left: "&Registra" renames neither the customer nor the account
    // found before.
    Rename("", "Bancomat Nuova");
    EXPECT_EQ(Record("00053")->Description, "Bancomat Spa");
    EXPECT_EQ(Record("00052")->Description, "Telefonia");
    EXPECT_EQ(beeps.count(), 2);
    EXPECT_TRUE(text7->hasFocus());

    // A description that no record has is refused the same way.
    Find("Nessuno");
    EXPECT_TRUE(text7->hasFocus());
    EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? "" : Messages()[0].text);
}

TEST_F(AccountRename, RefusalsNameTheFaultAndWriteNothing) {
    struct Case {
        QString description;
        std::string message;
    };
    const Case cases[] = {
        {"   ", "Non è stata inserita la descrizione"},
        {"Bancomat Spa", "Descrizione già registrata"},  // a customer's
        {" spese ", "Descrizione già registrata"},       // a master's, other case and blanks
    };
    for (const Case &c : cases) {
        messages.clear();
        Rename("Telefono", c.description);
        EXPECT_EQ(Messages(), (std::vector<Message>{{c.message, 48, "Errore"}})) << c.description.toStdString();
        EXPECT_EQ(Record("00052")->Description, "Telefono");
        EXPECT_TRUE(text1->hasFocus());
    }
}

TEST_F(AccountRename, NothingFoundNothingRenamed) {
    text1->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(text1, "Nuovo nome");
    Click(form, "command1");
    EXPECT_EQ(Record("00051")->Description, "Spese");
    EXPECT_EQ(Record("00052")->Description, "Telefono");
    EXPECT_EQ(Record("00053")->Description, "Bancomat Spa");
    EXPECT_EQ(Codes(), (std::vector<std::string>{"00051", "00052", "00053"}));
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_TRUE(text7->hasFocus());
}

// "&Registra" clicked straight from a search refused as it is left: one beep, the focus kept there.
TEST_F(AccountRename, RegistraClickedFromARefusedSearchBeepsOnce) {
    text1->setText("Bancomat Nuova");
    text7->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(text7, "Bancomat Spa");
    Click(form, "command1");
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_TRUE(text7->hasFocus());
    EXPECT_EQ(Record("00053")->Description, "Bancomat Spa");
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
