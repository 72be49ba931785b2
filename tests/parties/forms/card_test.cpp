// The cards of customers and suppliers: the master data shown, the dues of the party in due-date order
// under the three options with the open total, the party handed over by the search window and the
// e-mail link.
#include "mail_catcher.h"
#include "party_fixture.h"

#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>

namespace {

using parties::CardWindow;
using partytest::Message;

// Rossi Mario, 00060, stands between two customers with dues of their own, and the chart also
// holds a supplier and a master, so both a wrong neighbour and a wrong kind would show.
class PartyCard : public partytest::PartyFixture {
protected:
    void SetUp() override {
        PartyFixture::SetUp();
        core::AccountRecord rossi = Party("Rossi Mario", "c");
        rossi.NameLine2 = "di Rossi Luigi";
        rossi.Address = "Via Roma 1";
        rossi.City = "Milano";
        rossi.Province = "MI";
        rossi.PostCode = "20100";
        rossi.VatNumber = "01234567890";
        rossi.TaxCode = "RSSMRA70B01F205X";
        rossi.Phone = "02 123456";
        rossi.Fax = "02 654321";
        rossi.Email = "amministrazione.rossi@posta.it";  // 30 characters
        rossi.PaymentTerms = "Rimessa diretta 30 gg d.f.";
        rossi.Notes = "<p>Cliente <b>puntuale</b></p>";
        Put("00060", rossi);
        Add("00059", "Bianchi Srl", "c");
        Add("00061", "Verdi Anna", "c");
        core::AccountRecord supplier = Party("Forniture Srl", "f");
        supplier.BirthDate = "01/02/1970";
        supplier.BirthPlace = "Lodi";
        supplier.BirthProvince = "LO";
        Put("00063", supplier);
        // A master is neither customer nor supplier, so no card may accept this name.
        Add("00064", "Spese", "m");

        // Written out of due-date order; the neighbours' dues come before and after in the index.
        PutDue("00000001", "00060", "00012", "20160115", 1234.5, "20160331", "", "rb");
        PutDue("00000002", "00060", "00012", "20160115", 1000, "20160229", "20160301", "rb");
        PutDue("00000003", "00060", "00003", "20160110", -200, "20160210", "", "rd");
        PutDue("00000004", "00061", "00020", "20160101", 50, "20160101", "", "rd");
        PutDue("00000005", "00059", "00001", "20160101", 70, "20160501", "", "rd");
    }

    // Writes through a handle of its own and closes it again, apart from those the card uses.
    static void PutDue(const std::string &key, const std::string &party, const std::string &number,
                       const std::string &date, double amount, const std::string &due, const std::string &paid,
                       const std::string &type) {
        core::CustomerDueDate d;
        d.DocumentNumber = number;
        d.DocumentDate = date;
        d.PartyCode = party;
        d.Amount = amount;
        d.DueDate = due;
        d.PaymentDate = paid;
        // The index key is the party code followed by the due date. Because the date is written
        // year first, plain text order is date order within a party: 0006020160210 comes before
        // 0006020160229.
        d.PartyDueDateKey = party + due;
        d.PaymentType = type;
        std::int32_t h = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("sd"), h), 0);
        ASSERT_EQ(core::ArchivePut(h, key, d, isam::kPutAddOnly), 0);
        core::ArchiveClose(h);
    }

    CardWindow *OpenCard(const char *name = "VISCLI") { return Open<CardWindow>(name); }

    // Types the party's name into the name box and presses Enter.
    static void Show(QWidget *form, const QString &name) {
        TypeInto(form, "text1", name);
        QTest::keyClick(Child(form, "text1"), Qt::Key_Return);
    }

    static QStringList Lines(QWidget *form) {
        QStringList lines;
        auto *list = Child<QListWidget>(form, "List1");
        for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
        return lines;
    }
    static QString Shown(QWidget *form, const char *name) { return Child<QLabel>(form, name)->text(); }
    // isHidden looks at the label's own state. isVisible would also be false whenever a parent,
    // such as a tab page that is not in front, is not shown.
    static bool TotalShown(QWidget *form) { return !Child<QLabel>(form, "Label4")->isHidden(); }

    // The three dues of Rossi Mario as the customer card lists them.
    // clang-format off
    static QString CreditNote() {
        // The pieces are the columns of a line: number 6 wide, date 10, amount 14, due date 10,
        // payment date 10, then the type. The stored number 00003 loses its leading zeros and is
        // filled up with blanks.
        return "3     " " " "10/01/2016" " " "       -200,00" " " "10/02/2016" " " "          " "  " "rd";
    }
    static QString Paid() {
        return "12    " " " "15/01/2016" " " "      1.000,00" " " "29/02/2016" " " "01/03/2016" "  " "rb";
    }
    static QString OpenDue() {
        // An unpaid due has ten blanks for the payment date, which keep the type in its column.
        return "12    " " " "15/01/2016" " " "      1.234,50" " " "31/03/2016" " " "          " "  " "rb";
    }
    // clang-format on
};

TEST_F(PartyCard, TheCustomerCardShowsTheMasterDataAndAllDuesInDueDateOrder) {
    auto *form = OpenCard();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Child<QTabWidget>(form, "SSTab1")->count(), 3);
    EXPECT_EQ(Child<QLabel>(form, "Label2")->text(), "N. e data fatt.          Importo Scadenza   Data pag.   Tipo");
    Show(form, "Rossi Mario");

    // The e-mail address is split over two labels after 24 characters, so its 30 characters fall
    // into 24 and 6.
    const std::pair<const char *, const char *> shown[] = {{"nameLine1", "Rossi Mario"},
                                                           {"nameLine2", "di Rossi Luigi"},
                                                           {"address", "Via Roma 1"},
                                                           {"city", "Milano"},
                                                           {"province", "MI"},
                                                           {"postCode", "20100"},
                                                           {"vatNumber", "01234567890"},
                                                           {"taxCode", "RSSMRA70B01F205X"},
                                                           {"phone", "02 123456"},
                                                           {"fax", "02 654321"},
                                                           {"emailLine1", "amministrazione.rossi@po"},
                                                           {"emailLine2", "sta.it"},
                                                           {"paymentTerms", "Rimessa diretta 30 gg d.f."}};
    for (const auto &[name, text] : shown) EXPECT_EQ(Shown(form, name), QString::fromUtf8(text)) << name;
    auto *notes = Child<QTextEdit>(form, "RichTextBox1");
    // The notes are stored with markup, and the box shows them rendered, without the tags.
    EXPECT_EQ(notes->toPlainText(), "Cliente puntuale");
    EXPECT_TRUE(notes->isReadOnly());

    EXPECT_TRUE(Child<QRadioButton>(form, "Option1")->isChecked());
    // The archive keys run the other way, 00000003 for the first line and 00000001 for the last,
    // so this order can only come from the due dates.
    EXPECT_EQ(Lines(form), (QStringList{CreditNote(), Paid(), OpenDue()}));
    // The widths add up to 6 + 1 + 10 + 1 + 14 + 1 + 10 + 1 + 10 + 2 = 56, the offset counted from
    // 0.
    EXPECT_EQ(CreditNote().indexOf("rd"), 56);  // the payment type from column 57
    EXPECT_FALSE(TotalShown(form));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(PartyCard, TheOptionsFilterTheDuesAndOnlyTheOpenOnesShowTheirTotal) {
    auto *form = OpenCard();
    ASSERT_NE(form, nullptr);
    Show(form, "Rossi Mario");
    struct Case {
        const char *option;
        QStringList lines;
        bool total;
    };
    // Option1 lists all dues, Option2 the open ones and Option3 the paid ones. Option2 comes again
    // at the end to see the total return after being hidden, and to leave it on the card for the
    // check after the loop.
    const Case cases[] = {{"Option2", {CreditNote(), OpenDue()}, true},
                          {"Option3", {Paid()}, false},
                          {"Option1", {CreditNote(), Paid(), OpenDue()}, false},
                          {"Option2", {CreditNote(), OpenDue()}, true}};
    for (const Case &c : cases) {
        Tick(form, c.option);
        EXPECT_EQ(Lines(form), c.lines) << c.option;
        EXPECT_EQ(TotalShown(form), c.total) << c.option;
    }
    // Only the open dues count: 1234.50 less the credit of 200 is 1034.50.
    EXPECT_EQ(Shown(form, "Label4"), "1.034,50");

    // A party without dues: nothing listed, an open total of nothing.
    Show(form, "Verdi Anna");
    // Each neighbour lists just its own single due, so the reading stops at the party's end in the
    // index.
    EXPECT_EQ(Lines(form), QStringList{"20     01/01/2016          50,00 01/01/2016             rd"});
    Show(form, "Bianchi Srl");
    EXPECT_EQ(Lines(form), QStringList{"1      01/01/2016          70,00 01/05/2016             rd"});
    core::AccountRecord none = Party("Neri Carlo", "c");
    Put("00070", none);
    Show(form, "Neri Carlo");
    // Option2 was ticked before; showing another party goes back to all dues, so it must be ticked
    // again for the total.
    EXPECT_TRUE(Child<QRadioButton>(form, "Option1")->isChecked());
    Tick(form, "Option2");
    EXPECT_TRUE(Lines(form).isEmpty());
    EXPECT_EQ(Shown(form, "Label4"), "0,00");
    // An open total of zero is still shown, unlike the hidden total of the other options.
    EXPECT_TRUE(TotalShown(form));
}

TEST_F(PartyCard, ANameThatIsNoPartyOfTheKindBeeps) {
    auto *form = OpenCard();
    ASSERT_NE(form, nullptr);
    Show(form, "Rossi Mario");
    // Three ways to fail: a party of the other kind, a master and a name that is not in the chart.
    for (const char *name : {"Forniture Srl", "Spese", "Nessuno"}) {
        // Beeps add up over the whole test, so each name is measured from its own starting count.
        const int before = beeps.count();
        Show(form, name);
        EXPECT_EQ(beeps.count(), before + 1) << name;
        // The dues are cleared although the master data of the earlier party stays.
        EXPECT_TRUE(Lines(form).isEmpty()) << name;
        EXPECT_TRUE(Child(form, "text1")->hasFocus()) << name;
        // The party shown before stays on the card.
        EXPECT_EQ(Shown(form, "nameLine1"), "Rossi Mario") << name;
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PartyCard, TheSupplierCardListsTheInvoiceNumberAsStored) {
    core::SupplierDueDate d;
    // Supplier dues have an archive of their own, sf, and their number may hold letters, blanks
    // and a slash. It is listed unchanged in a column 16 wide, where the customer card strips
    // zeros and uses 6.
    d.DocumentNumber = "FT 2016/15";
    d.DocumentDate = "20160205";
    d.PartyCode = "00063";
    d.Amount = 1500.75;
    d.DueDate = "20160305";
    d.PaymentDate = "20160306";
    // Party code and due date written out: 00063 followed by 20160305.
    d.PartyDueDateKey = "0006320160305";
    d.PaymentType = "RD";
    std::int32_t h = 0;
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("sf"), h), 0);
    ASSERT_EQ(core::ArchivePut(h, "00000001", d, isam::kPutAddOnly), 0);
    core::ArchiveClose(h);

    auto *form = OpenCard("visforn");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Child<QTabWidget>(form, "SSTab1")->count(), 4);
    EXPECT_EQ(Child<QLabel>(form, "Label16")->text(), "Fornitore");
    EXPECT_EQ(Child<QLabel>(form, "Label2")->text(),
              " N. e data fatt.                    Importo Scadenza   Data pag.   Tipo");
    // The customer exists in the chart but is of the wrong kind here, so this card beeps once.
    Show(form, "Rossi Mario");  // a customer
    EXPECT_EQ(beeps.count(), 1);
    // The supplier line leaves four blanks between payment date and type, the customer line two.
    Show(form, "Forniture Srl");
    // clang-format off
    EXPECT_EQ(Lines(form), QStringList{"FT 2016/15      " " " "05/02/2016" " " "      1.500,75" " " "05/03/2016" " "
                                       "06/03/2016" "    " "RD"});
    // clang-format on
    EXPECT_EQ(Shown(form, "birthDate"), "01/02/1970");
    EXPECT_EQ(Shown(form, "birthPlace"), "Lodi");
    EXPECT_EQ(Shown(form, "birthProvince"), "LO");
}

TEST_F(PartyCard, ThePartyHandedOverIsShownAtOnce) {
    // The blanks around the name show that it is trimmed before it reaches the box and the search.
    core::State().SelectedPartyName = "  Rossi Mario ";
    auto *form = OpenCard();
    ASSERT_NE(form, nullptr);
    // The card takes the name and empties the shared field, so that the next card opened does not
    // show the same party again.
    EXPECT_EQ(core::State().SelectedPartyName, "");
    EXPECT_EQ(Child(form, "text1")->text(), "Rossi Mario");
    EXPECT_EQ(Shown(form, "address"), "Via Roma 1");
    EXPECT_EQ(Lines(form).size(), 3);
    // The first card must be gone before a second is opened, so pending events are run as well.
    shell::CloseAllForms();
    QApplication::processEvents();

    // A name that is no customer: the card opens with the name and nothing else.
    core::State().SelectedPartyName = "Forniture Srl";
    form = OpenCard();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Child(form, "text1")->text(), "Forniture Srl");
    EXPECT_EQ(Shown(form, "nameLine1"), "");
    // The first card found its party and made no sound, so this single beep comes from the second.
    EXPECT_EQ(beeps.count(), 1);
}

TEST_F(PartyCard, F5AndEscapeLeaveTheCardAsItWas) {
    auto *form = OpenCard();
    ASSERT_NE(form, nullptr);
    Show(form, "Rossi Mario");
    auto *field = Child(form, "text1");
    // The list goes on from the name in the box.
    EXPECT_EQ(AnswerLookup(field, Qt::Key_Escape), QStringList{"Verdi Anna"});
    // Escape empties the box but leaves the party and its dues on the card.
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(Shown(form, "nameLine1"), "Rossi Mario");
    EXPECT_EQ(Lines(form).size(), 3);
    // With an empty box the list starts at the first customer, so 2 leads to the third name:
    // Bianchi, Rossi, Verdi.
    AnswerLookup(field, Qt::Key_Return, 2);
    EXPECT_EQ(field->text(), "Verdi Anna");
    EXPECT_EQ(Shown(form, "nameLine1"), "Verdi Anna");
    EXPECT_EQ(Lines(form).size(), 1);
}

TEST_F(PartyCard, ADoubleClickOnTheEmailOpensAMessageToTheAddress) {
    partytest::MailCatcher mail;
    auto *form = OpenCard();
    ASSERT_NE(form, nullptr);
    struct Case {
        const char *stored;
        const char *link;  // nullptr: nothing opens, a beep
    };
    // Blanks around the address are dropped, a percent sign becomes %25 and an accented letter its
    // UTF-8 bytes. A blank inside, or one of the characters ? & #, is refused: in a link these
    // would end the address or add fields to the message.
    const Case cases[] = {
        {"amministrazione.rossi@posta.it", "mailto:amministrazione.rossi@posta.it"},
        {"  anna%verdi@posta.it ", "mailto:anna%25verdi@posta.it"},
        {"àngelo@posta.it", "mailto:%C3%A0ngelo@posta.it"},
        {"", nullptr},
        {"   ", nullptr},
        {"anna verdi@posta.it", nullptr},
        {"anna@posta.it?subject=x", nullptr},
        {"anna&carlo@posta.it", nullptr},
        {"anna#1@posta.it", nullptr},
    };
    for (const Case &c : cases) {
        // The record is read back and rewritten with only the e-mail changed, which keeps its sort
        // key and other fields.
        auto rossi = Record("00060");
        rossi->Email = c.stored;
        ASSERT_EQ(core::ArchivePut(core::State().hChartOfAccounts, "00060", *rossi, isam::kPutRewrite), 0);
        // The card is shown again after the rewrite so that it picks up the new address.
        Show(form, "Rossi Mario");
        mail.opened.clear();
        const int before = beeps.count();
        // Either label must open the whole address, not just the part it displays.
        for (const char *line : {"emailLine1", "emailLine2"}) {
            QTest::mouseDClick(Child<QLabel>(form, line), Qt::LeftButton);
            if (c.link) {
                // A fatal check, because front() on an empty list is undefined.
                ASSERT_EQ(mail.opened.size(), 1) << c.stored << " " << line;
                EXPECT_EQ(mail.opened.front().toString(QUrl::FullyEncoded), QString::fromUtf8(c.link)) << c.stored;
                // Emptied between the two clicks, so that a size of 1 means one message per click.
                mail.opened.clear();
            } else {
                EXPECT_TRUE(mail.opened.isEmpty()) << c.stored;
            }
        }
        // A refused address beeps once for each of the two labels, hence 2.
        EXPECT_EQ(beeps.count(), before + (c.link ? 0 : 2)) << c.stored;
    }
}

}  // namespace
