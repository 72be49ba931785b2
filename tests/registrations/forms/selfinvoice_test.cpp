// The purchase with a self-invoice (MCREVERSE, MCINTRA) driven as a user drives it: the self-invoice's
// row filled from the purchase rows, both halves written by one "&Registra", the refusals of the
// self-invoice's fields, its number checked against the sales register when it is left and again at
// posting.
#include "core/counters.h"
#include "purchase_fixture.h"
#include "shell/menu.h"
#include "shell/popups.h"

#include <QClipboard>
#include <QLabel>

namespace {

using salestest::ExpectRecord;
using salestest::Message;
using registrations::SelfInvoicedPurchaseForm;

class SelfInvoiceForm : public salestest::PurchaseFixture {
protected:
    SelfInvoicedPurchaseForm *OpenSelfInvoiceForm(const char *name = "MCREVERSE") {
        return Open<SelfInvoicedPurchaseForm>(name);
    }

    // The self-invoice's number, customer and VAT code typed with Tab between them; the focus ends on
    // "&Registra".
    static void TypeSelfInvoice(SelfInvoicedPurchaseForm *form, const QString &number, const QString &customer,
                                const QString &code) {
        Enter(form->Text2x);
        Type(number);
        Tab();
        ASSERT_EQ(Focused(), form->Text5x);
        Type(customer);
        Tab();
        ASSERT_EQ(Focused(), form->codiva[5]);
        Retype(code);
        Tab();
    }

    // The invoice "INV-9" of 10/03/2024 from BIANCHI SPA, protocol 12, registered on 15/03/2024: rows
    // ACQUISTO MERCI 100,00 at "22" and CANONI 50,00 at "10"; self-invoice 123 to ROSSI MARIO at "22".
    SelfInvoicedPurchaseForm *TypeReverseCharge(const char *name = "MCREVERSE") {
        auto *form = OpenSelfInvoiceForm(name);
        if (!form) return nullptr;
        TypePurchaseHeader(form, "1503", "12", "INV-9", "1003", "BIANCHI SPA");
        TypePurchaseRow(form, 0, {"ACQUISTO MERCI", "100,00", "22"});
        TypePurchaseRow(form, 1, {"CANONI", "50,00", "10"});
        TypeSelfInvoice(form, "123", "ROSSI MARIO", "22");
        return form;
    }

    // Nothing of either half written (iv holds only the lines it held before), no counter moved.
    void ExpectNothingPosted(std::size_t salesLinesBefore = 0) {
        EXPECT_TRUE(PurchaseLines().empty());
        EXPECT_EQ(Lines().size(), salesLinesBefore);
        EXPECT_TRUE(Rows().empty());
        EXPECT_TRUE(SupplierDues().empty());
        EXPECT_EQ(Counter("iv"), 100);
        EXPECT_EQ(Counter("dati"), 50);
        EXPECT_EQ(Counter("prot1"), 11);
        EXPECT_EQ(core::CounterLocksHeld(), 0);
    }

    // Lines and rows whose keys are not the register's own (what another registration left).
    template <class R>
    static std::map<std::string, R> Without(std::map<std::string, R> records, const std::string &key) {
        records.erase(key);
        return records;
    }
};

TEST_F(SelfInvoiceForm, TheMenusOpenOneWindowUnderTwoCaptions) {
    const struct {
        const char *key, *name, *caption;
    } cases[] = {{"b3x", "MCREVERSE", "Registrazione fattura acquisto reverse charge"},
                 {"b3y", "MCINTRA", "Registrazione fattura acquisto intracomunitaria"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        shell::DispatchMenuKey(c.key);
        auto *form = qobject_cast<SelfInvoicedPurchaseForm *>(shell::OpenForm(c.name));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->objectName(), c.name);
        EXPECT_EQ(form->windowTitle(), c.caption);
        EXPECT_EQ(form->rowCount(), 6);
        EXPECT_NE(form->findChild<QLineEdit *>("controp_4"), nullptr);
        EXPECT_EQ(form->findChild<QLineEdit *>("controp_5"), nullptr);
        EXPECT_EQ(form->findChild<QLabel *>("Label4")->text(),
                  QString(58, '-') + " Iva vendite " + QString(62, '-'));
        EXPECT_EQ(form->findChild<QLabel *>("Label12")->text(), "Cliente:");
        // After the purchase rows: the self-invoice's number, customer and VAT code, then the buttons.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        Enter(form->codiva[4]);
        for (QWidget *next : {static_cast<QWidget *>(form->Text2x), static_cast<QWidget *>(form->Text5x),
                              static_cast<QWidget *>(form->codiva[5]), static_cast<QWidget *>(form->command1)}) {
            Tab();
            EXPECT_EQ(Focused(), next) << next->objectName().toStdString();
        }
        shell::CloseAllForms();
        QApplication::processEvents();
    }
}

TEST_F(SelfInvoiceForm, TheSelfInvoiceRowCarriesThePurchaseSumsWhateverItsCode) {
    auto *form = OpenSelfInvoiceForm("MCINTRA");
    ASSERT_NE(form, nullptr);
    TypePurchaseRow(form, 0, {"ACQUISTO MERCI", "100,00", "22"});
    TypePurchaseRow(form, 1, {"CANONI", "50,00", "10"});
    EXPECT_EQ(form->text6->text(), "177,00");
    EXPECT_EQ(form->imponibile[5]->text(), "150,00");
    EXPECT_EQ(form->importoiva[5]->text(), "27,00");
    // A code of rate 10 on the self-invoice leaves the purchase VAT.
    TypeSelfInvoice(form, "7", "ROSSI MARIO", "10");
    EXPECT_EQ(form->importoiva[5]->text(), "27,00");
    EXPECT_TRUE(Messages().empty());
    // A taxable amount typed over the self-invoice's is replaced by the sum when left.
    Enter(form->imponibile[5]);
    Retype("99,00");
    Tab();
    EXPECT_EQ(form->imponibile[5]->text(), "150,00");
    EXPECT_EQ(form->text6->text(), "177,00");
}

TEST_F(SelfInvoiceForm, RegistraWritesThePurchaseAndItsSelfInvoiceAndTheFormStartsAgain) {
    auto *form = TypeReverseCharge();
    ASSERT_NE(form, nullptr);
    Click(form->command1);
    EXPECT_TRUE(Messages().empty());

    // The purchase half: registration 101, its lines 102 and 103.
    const auto purchase = PurchaseLines();
    ASSERT_EQ(purchase.size(), 2u);
    ASSERT_TRUE(purchase.count(" 102") && purchase.count(" 103"));
    for (const auto &[key, line] : purchase) {
        EXPECT_EQ(line.RegistrationNumber, "00000101") << key;
        EXPECT_EQ(line.ProtocolNumber, "00012") << key;
        EXPECT_EQ(line.SupplierCode, "00123") << key;
        EXPECT_EQ(line.NoAccountFlag, 0.0) << key;
    }
    EXPECT_EQ(purchase.at(" 102").CostAccount, "00201");
    EXPECT_EQ(purchase.at(" 103").CostAccount, "00203");
    EXPECT_EQ(purchase.at(" 103").VatAmount, 5.0);

    // The self-invoice: registration 104, its line 105.
    const auto sales = Lines();
    ASSERT_EQ(sales.size(), 1u);
    ASSERT_TRUE(sales.count(" 105"));
    core::SalesVatLine line;
    line.Month = "03";
    line.DocumentNumber = "00123";
    line.DocumentDate = "15/03/2024";
    line.CustomerCode = "00051";
    line.TaxableAmount = 150;
    line.VatCode = "22";
    line.VatRateText = " 22";
    line.VatAmount = 27;
    line.RegistrationDate = "15/03/2024";
    line.DateDocumentKey = "2024031500123";
    line.RegistrationNumber = "00000104";
    line.NoAccountFlag = 1.0;
    ExpectRecord(sales.at(" 105"), line, "iv 105");

    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    ASSERT_TRUE(rows.count(" 51") && rows.count(" 52") && rows.count(" 53"));
    EXPECT_EQ(rows.at(" 51").RegistrationNumber, "00000101");
    EXPECT_EQ(rows.at(" 52").AccountDescription, "CANONI");
    core::RegistrationRow copy;
    copy.RegistrationNumber = "00000104";
    copy.TaxableAmountText = "150,00";
    copy.VatCode = "22";
    copy.VatAmountText = "27,00";
    ExpectRecord(rows.at(" 53"), copy, "tt 53");

    // The supplier is owed the taxable amounts, not the total.
    const auto dues = SupplierDues();
    ASSERT_EQ(dues.size(), 1u);
    EXPECT_EQ(dues.begin()->second.Amount, 150.0);
    EXPECT_EQ(dues.begin()->second.DueDate, "20240430");
    EXPECT_EQ(dues.begin()->second.DocumentNumber, "INV-9");

    EXPECT_EQ(Counter("iv"), 105);
    EXPECT_EQ(Counter("dati"), 53);
    EXPECT_EQ(Counter("prot1"), 12);
    EXPECT_FALSE(Defaults("FA00123").has_value());
    EXPECT_EQ(core::CounterLocksHeld(), 0);
    EXPECT_EQ(core::State().DocImageFlag, 1);
    EXPECT_EQ(core::State().DocImageNumber, 12.0);

    EXPECT_EQ(Focused(), form->text1);
    EXPECT_EQ(form->text1->dateText(), "__/__/2024");  // entering it shows the year mask again
    for (QLineEdit *box : {static_cast<QLineEdit *>(form->text7), form->text2, static_cast<QLineEdit *>(form->text3),
                           form->text5, static_cast<QLineEdit *>(form->text6),
                           static_cast<QLineEdit *>(form->Text2x), form->Text5x})
        EXPECT_EQ(box->text(), "") << box->objectName().toStdString();
    for (int i = 0; i < form->rowCount(); ++i) {
        if (form->controp[i]) {
            EXPECT_EQ(form->controp[i]->text(), "") << i;
        }
        EXPECT_EQ(form->imponibile[i]->text(), "") << i;
        EXPECT_EQ(form->codiva[i]->text(), "") << i;
        EXPECT_EQ(form->importoiva[i]->text(), "") << i;
    }
}

// After a registration the next invoice is walked by Tab from its registration date through every box
// to "&Registra": the VAT boxes of the rows left empty stay empty, the self-invoice's row too (an
// empty VAT code holds a VAT of 0, shown as nothing), as in a window just opened; a second walk too.
TEST_F(SelfInvoiceForm, TheEmptyRowsStayBlankWhenWalkedAfterARegistration) {
    auto *form = TypeReverseCharge();
    ASSERT_NE(form, nullptr);
    Click(form->command1);
    ASSERT_TRUE(Messages().empty());
    ASSERT_EQ(Focused(), form->text1);
    for (int walk = 0; walk < 2; ++walk) {
        SCOPED_TRACE(walk);
        form->text1->setFocus(Qt::TabFocusReason);
        int tabs = 0;
        while (Focused() != form->command1 && tabs++ < 100) Tab();
        ASSERT_EQ(Focused(), form->command1);
        EXPECT_TRUE(Messages().empty());
        for (int i = 0; i < form->rowCount(); ++i) {
            EXPECT_EQ(form->imponibile[i]->text(), "") << i;
            EXPECT_EQ(form->importoiva[i]->text(), "") << i;
            EXPECT_EQ(form->importoiva[i]->value(), 0) << i;
        }
    }
}

TEST_F(SelfInvoiceForm, ASelfInvoiceOfNoTaxableAmountWritesNothingButTakesItsNumber) {
    auto *form = OpenSelfInvoiceForm();
    ASSERT_NE(form, nullptr);
    TypePurchaseHeader(form, "1503", "12", "INV-9", "1003", "BIANCHI SPA");
    TypePurchaseRow(form, 0, {"ACQUISTO MERCI", "100,00", "22"});
    TypePurchaseRow(form, 1, {"ACQUISTO MERCI", "-100,00", "22"});
    TypeSelfInvoice(form, "123", "ROSSI MARIO", "22");
    EXPECT_EQ(form->imponibile[5]->value(), 0.0);
    Click(form->command1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(PurchaseLines().size(), 2u);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(Rows().size(), 2u);
    EXPECT_TRUE(SupplierDues().empty());  // a total of 0 is owed nothing
    EXPECT_EQ(Counter("iv"), 104);
    EXPECT_EQ(Counter("dati"), 52);
}

TEST_F(SelfInvoiceForm, TheSelfInvoiceFieldsAreRefusedWithNothingWritten) {
    using Form = SelfInvoicedPurchaseForm;
    const std::vector<salestest::Refusal<Form>> cases = {
        {"no supplier comes first", [](Form *f) {
             f->text5->clear();
             f->Text5x->clear();
         },
         Message{"NON E' STATO INSERITO IL FORNITORE", 48, "Errore"}, true, [](Form *f) { return f->text5; }},
        {"no customer", [](Form *f) { f->Text5x->clear(); }, Message{"NON E' STATO INSERITO IL CLIENTE", 48, "Errore"},
         true, [](Form *f) { return f->Text5x; }},
        {"no sales number", [](Form *f) { f->Text2x->clear(); },
         Message{"NON E' STATO INSERITO IL NUMERO DELLA FATTURA", 48, "Errore"}, true,
         [](Form *f) { return f->Text2x; }},
        {"sales number 0", [](Form *f) { f->Text2x->setText("000"); },
         Message{"NON E' STATO INSERITO IL NUMERO DELLA FATTURA", 48, "Errore"}, true,
         [](Form *f) { return f->Text2x; }},
        {"the purchase rows before the self-invoice's code",
         [](Form *f) {
             f->codiva[1]->clear();
             f->codiva[5]->clear();
         },
         Message{"E' STATO INSERITO L'IMPONIBILE MA NON IL CODICE IVA", 48, "Errore"}, true,
         [](Form *f) { return f->codiva[1]; }},
        {"blank self-invoice code", [](Form *f) { f->codiva[5]->setText("  "); },
         Message{"NON E' STATO INSERITO IL CODICE IVA", 48, "Errore"}, true, [](Form *f) { return f->codiva[5]; }},
        {"self-invoice code not in the table", [](Form *f) { f->codiva[5]->setText("99"); }, std::nullopt, true,
         [](Form *f) { return f->codiva[5]; }},
        {"customer deleted from the chart",
         [](Form *) { ASSERT_EQ(core::ArchiveDelete(core::State().hChartOfAccounts, "00051"), 0); },
         Message{"Il cliente ROSSI MARIO è stato cancellato nel frattempo da un'altra postazione: non è stato registrato nulla", 48, "Attenzione"}, false, [](Form *f) { return f->Text5x; }},
    };
    ExpectRefusals<Form>(
        cases, [this] { return TypeReverseCharge(); }, [this] { ExpectNothingPosted(); });
}

TEST_F(SelfInvoiceForm, TheSalesNumberTakesFiveDigitsAndIsCheckedWhenLeft) {
    PutLine(" 90", "00123");
    auto *form = OpenSelfInvoiceForm();
    ASSERT_NE(form, nullptr);
    Enter(form->Text2x);
    Type("1a2");
    EXPECT_EQ(form->Text2x->text(), "12");
    EXPECT_EQ(beeps.count(), 1);
    QApplication::clipboard()->setText("3a");
    shell::PopupItemSelected("popc");
    EXPECT_EQ(form->Text2x->text(), "12");
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Il numero inserito non è valido", 48, "Errore"}}));
    messages.clear();
    QApplication::clipboard()->setText("3");
    shell::PopupItemSelected("popc");
    EXPECT_EQ(form->Text2x->text(), "123");

    Tab();
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Fattura già registrata", 48, "Errore"}}));
    EXPECT_EQ(Focused(), form->Text2x);
    messages.clear();

    // Five digits at most: more are kept as typed and refused with the range when the box is left.
    Type("456");
    EXPECT_EQ(form->Text2x->text(), "123456");
    Tab();
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Il valore deve essere compreso tra 0 e 99.999", 48, "Errore"}}));
    EXPECT_EQ(Focused(), form->Text2x);
    messages.clear();
    form->Text2x->selectAll();
    Type("12345");
    Tab();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Focused(), form->Text5x);
}

// Registered by another workstation after the number field was left.
TEST_F(SelfInvoiceForm, ASalesNumberRegisteredMeanwhileStopsBothHalves) {
    auto *form = TypeReverseCharge();
    ASSERT_NE(form, nullptr);
    PutLine(" 90", "00123");
    Click(form->command1);
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Fattura già registrata", 48, ""}}));
    EXPECT_EQ(Focused(), form->Text2x);
    ExpectNothingPosted(1);
    EXPECT_EQ(form->text7->text(), "12");
    messages.clear();

    form->Text2x->setText("124");
    Click(form->command1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(PurchaseLines().size(), 2u);
    const auto sales = Without(Lines(), " 90");
    ASSERT_EQ(sales.size(), 1u);
    EXPECT_EQ(sales.begin()->second.DocumentNumber, "00124");
    EXPECT_EQ(sales.begin()->second.RegistrationNumber, "00000104");
    EXPECT_EQ(Rows().size(), 3u);
}

}  // namespace
