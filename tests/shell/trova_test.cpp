// The customer and supplier search: the wildcard patterns, the six fields searched, the fixed-width
// lines, and the card opened by a double click or by the keyboard.
#include "shell/trova.h"
#include "core/archives.h"
#include "core/state.h"
#include "shell/forms.h"
#include "shell/register.h"
#include "support.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTest>

namespace {

// Checks the wildcard matcher on a table of cases, then the search form as a user drives it. The
// fixture gives each test a fresh work area and chart of accounts; AddParty fills the archive, and
// Open shows the form and keeps its pattern field and list for Search and Lines, so Open comes
// before either. A search runs when the focus passes from the field to the list, and its result is
// read back from the list's lines. Opening a line is judged by the name left in the shared state
// and by the card form then found open.
TEST(WildcardMatch, PatternsMatchTheWholeText) {
    struct Case {
        const char *text;
        const char *pattern;
        bool match;
    };
    const Case cases[] = {
        {"ROSSI MARIO", "*ROSSI*", true},
        {"VIA ROSSINI 3", "*ROSSI*", true},
        {"ROSSI MARIO", "ROSSI", false},
        {"ROSSI", "ROSSI", true},
        {"", "*", true},
        {"", "?", false},
        {"ROSSI", "R?SSI", true},
        {"RSSI", "R?SSI", false},
        {"01234567890", "0123*", true},
        {"A0123", "0123*", false},
        {"AB12", "AB##", true},
        {"AB1X", "AB##", false},
        {"B", "[A-C]", true},
        {"D", "[A-C]", false},
        {"D", "[!A-C]", true},
        {"-", "[A-]", true},
        {"*", "[*]", true},
        {"X", "[*]", false},
        {"[", "[[]", true},
        {"A]", "A]", true},
        {"AXXXBXXXC", "A*B*C", true},
        {"AXXXBXXX", "A*B*C", false},
        {"MISSISSIPPI", "*SS*SS*I", true},
    };
    for (const Case &c : cases) {
        const auto m = shell::WildcardMatch(c.text, c.pattern);
        // An empty result means an unreadable pattern, which differs from a plain mismatch, so it
        // is ruled out before the value is read.
        ASSERT_TRUE(m.has_value()) << c.pattern;
        EXPECT_EQ(*m, c.match) << c.text << " / " << c.pattern;
    }
    // A set left open and a range that runs backwards give no value at all, whatever the text.
    for (const char *bad : {"[", "AB[C", "[C-A]"}) EXPECT_FALSE(shell::WildcardMatch("ABC", bad).has_value()) << bad;
}

class PartySearch : public testsupport::CompanyYearFixture {
protected:
    void SetUp() override {
        CompanyYearFixture::SetUp();
        area = new QMdiArea;
        area->resize(1400, 800);
        shell::SetWorkArea(area);
        shell::RegisterShellForms();
        // The archive has to exist and be open before a test body runs, because AddParty writes
        // through the handle in the shared state.
        CreateArchives({"pc"});
        OpenChartOfAccounts();
    }
    void TearDown() override {
        shell::CloseAllForms();
        // The shell lets go of the area before it is deleted, and the forms are closed while it
        // still exists.
        shell::SetWorkArea(nullptr);
        delete area;
        CompanyYearFixture::TearDown();
    }

    void AddParty(const std::string &code, const std::string &kind, const std::string &name, const std::string &address,
                  const std::string &city, const std::string &vat = "", const std::string &taxCode = "",
                  const std::string &line2 = "") {
        core::AccountRecord a;
        a.Description = name;
        a.NameLine2 = line2;
        a.Address = address;
        a.City = city;
        a.VatNumber = vat;
        a.TaxCode = taxCode;
        a.Kind = kind;
        // A failed assertion leaves this helper only: the calling test is marked as failed but
        // runs on.
        ASSERT_EQ(core::ArchivePut(core::State().hChartOfAccounts, code, a, isam::kPutAddOnly), 0);
    }

    // Opens the search as its menu key does, shown and active, with the focus in the pattern field.
    shell::Form *Open(int kind) {
        // Set before the form is shown, which picks its option from it: 1 searches customers, 2
        // suppliers.
        core::State().PartySearchKind = kind;
        shell::Form *form = shell::ShowForm("TROVA");
        area->show();
        area->activateWindow();
        // Focus changes reach the fields only in an active window, and without them no search
        // would run.
        EXPECT_TRUE(QTest::qWaitForWindowActive(area));
        text1 = form->findChild<QLineEdit *>("text1");
        list1 = form->findChild<QListWidget *>("List1");
        text1->setFocus(Qt::MouseFocusReason);
        return form;
    }

    // Types a pattern and leaves the field, which runs the search.
    QStringList Search(const QString &pattern) {
        // Returning to the field also empties the list, so lines of an earlier search cannot be
        // taken for new ones.
        text1->setFocus(Qt::MouseFocusReason);
        text1->clear();
        QTest::keyClicks(text1, pattern);
        list1->setFocus(Qt::TabFocusReason);
        return Lines();
    }

    QStringList Lines() const {
        QStringList lines;
        for (int i = 0; i < list1->count(); ++i) lines << list1->item(i)->text();
        return lines;
    }

    QMdiArea *area = nullptr;
    // Both belong to the form last opened: null before Open, and stale once that form is closed.
    QLineEdit *text1 = nullptr;
    QListWidget *list1 = nullptr;
};

TEST_F(PartySearch, PatternIsMatchedAgainstSixFieldsOfTheChosenKind) {
    // Customers 00010, 00011 and 00012 hold ROSSI in the name, the address and the second name
    // line. Records 00013, 00014 and 00016 hold it too, but their kinds "cc", "f" and "m" must
    // keep them out.
    AddParty("00010", "c", "ROSSI MARIO", "VIA DANTE 1", "MILANO", "01234567890", "RSSMRA70A01F205X");
    AddParty("00011", "c", "BIANCHI SRL", "VIA ROSSINI 5", "ROMA", "09876543210");
    AddParty("00012", "c", "VERDI SPA", "CORSO ITALIA", "TORINO", "", "", "GIA' ROSSI");
    AddParty("00013", "cc", "ROSSI CONTO", "", "");
    AddParty("00014", "f", "ROSSI FORNITURE", "VIA MILANO 2", "BERGAMO");
    AddParty("00015", "f", "NERI SNC", "PIAZZA GRANDE", "MILANO", "01239999999");
    AddParty("00016", "m", "ROSSI MASTRO", "", "");
    Open(1);

    const QStringList rossi = Search("*rossi*");
    ASSERT_EQ(rossi.size(), 3);
    // The columns are 31, 31, 26, 12 and 17 wide, 117 in all; the 11 digits of the VAT number and
    // the 16 characters of the tax code are each followed by one blank.
    const QString rossiLine = QString("ROSSI MARIO").leftJustified(31) + QString("VIA DANTE 1").leftJustified(31) +
                              QString("MILANO").leftJustified(26) + "01234567890 " + "RSSMRA70A01F205X ";
    EXPECT_EQ(rossi[0], rossiLine);
    EXPECT_TRUE(rossi[1].startsWith("BIANCHI SRL"));
    EXPECT_TRUE(rossi[2].startsWith("VERDI SPA"));  // second name line
    for (const QString &line : rossi) EXPECT_EQ(line.size(), 117);

    EXPECT_EQ(Search("ROSSI").size(), 0);  // no wildcard: whole fields only
    // Supplier 00015 has a VAT number beginning with 0123 as well, so a count of 1 also proves the
    // filter by kind.
    EXPECT_EQ(Search("0123*").size(), 1);  // the VAT number
    EXPECT_EQ(Search("[").size(), 0);      // an unreadable pattern ends the search
    EXPECT_EQ(Search("*[").size(), 0);

    text1->setFocus(Qt::MouseFocusReason);
    text1->clear();
    list1->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(list1->count(), 0);  // an empty field does nothing

    // Of the suppliers, one matches by its address and one by its city, while the customer living
    // in MILANO stays out.
    shell::OpenForm("TROVA")->findChild<QRadioButton *>("Option2")->click();
    const QStringList milano = Search("*MILANO*");
    ASSERT_EQ(milano.size(), 2);
    EXPECT_TRUE(milano[0].startsWith("ROSSI FORNITURE"));
    EXPECT_TRUE(milano[1].startsWith("NERI SNC"));
}

TEST_F(PartySearch, ListIsEmptiedByTheFieldAndTheOptions) {
    AddParty("00010", "c", "ROSSI MARIO", "", "MILANO");
    shell::Form *form = Open(2);
    auto *option1 = form->findChild<QRadioButton *>("Option1");
    auto *option2 = form->findChild<QRadioButton *>("Option2");
    EXPECT_TRUE(option2->isChecked());
    EXPECT_EQ(Search("*").size(), 0);  // suppliers: none

    option1->click();
    ASSERT_EQ(Search("*").size(), 1);
    option2->click();
    EXPECT_EQ(list1->count(), 0);
    option1->click();
    ASSERT_EQ(Search("*").size(), 1);
    text1->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(list1->count(), 0);
}

TEST_F(PartySearch, LongFieldsAreCutToTheirColumnsAndTheSearchGoesOn) {
    // Each long value fills its column to the last character, leaving no blank before the next: 40
    // letters become 31, 30 become 26, 15 digits become 12 and 20 letters become 17.
    AddParty("00010", "c", "ALFA", std::string(40, 'A'), std::string(30, 'C'), "123456789012345", std::string(20, 'T'));
    AddParty("00011", "c", "BETA", "VIA ROMA", "ROMA");
    Open(1);
    const QStringList lines = Search("*");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QString("ALFA").leftJustified(31) + QString(31, 'A') + QString(26, 'C') + "123456789012" +
                            QString(17, 'T'));
    EXPECT_EQ(lines[1].size(), 117);
}

TEST_F(PartySearch, ScanEndsAtTheFirstFailedRead) {
    AddParty("00010", "c", "ROSSI MARIO", "", "");
    Open(1);
    auto &s = core::State();
    // A read buffer still holding a customer and reads that fail with another status than "not found".
    core::ArchiveClose(s.hChartOfAccounts);
    // The buffer would match the pattern, so a line would appear if a failed read were taken for a
    // record.
    s.AccountRec.Kind = "c";
    s.AccountRec.Description = "ROSSI MARIO";
    EXPECT_EQ(Search("*").size(), 0);
    // The wait cursor must not outlast a search that ends on an error.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PartySearch, DoubleClickOpensTheCardOfTheLine) {
    // At 30 characters the name leaves a single blank in its column of 31, the tightest case for
    // taking it back whole from the line.
    const std::string longName = "SOCIETA' COOPERATIVA B&B ROSSI";  // 30 characters
    ASSERT_EQ(longName.size(), 30u);
    AddParty("00010", "c", longName, "VIA ROMA", "ROMA");
    AddParty("00011", "c", "ROSSI MARIO", "VIA DANTE", "MILANO");
    AddParty("00012", "f", "NERI SNC", "", "MILANO");
    Open(1);
    const QStringList lines = Search("*ROSSI*");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QString::fromStdString(longName) + " VIA ROMA"));

    const auto doubleClick = [&](int row) {
        list1->setCurrentRow(row);
        // The item's rectangle is in viewport coordinates, and the viewport is what receives the
        // mouse events.
        const QPoint at = list1->visualItemRect(list1->item(row)).center();
        QTest::mouseClick(list1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list1->viewport(), Qt::LeftButton, {}, at);
    };
    doubleClick(0);
    EXPECT_EQ(core::State().SelectedPartyName, longName);
    // A QPointer turns null when its form is destroyed, which shows below that the second card
    // replaced this one.
    QPointer<shell::Form> first = shell::OpenForm("VISCLI");
    ASSERT_NE(first, nullptr);

    doubleClick(1);
    // The name is kept at its fixed width: 11 characters and 19 blanks.
    EXPECT_EQ(core::State().SelectedPartyName, QString("ROSSI MARIO").leftJustified(30).toStdString());
    EXPECT_TRUE(first.isNull());  // the open card was replaced
    ASSERT_NE(shell::OpenForm("VISCLI"), nullptr);
    int cards = 0;
    // OpenForm gives back one form, so the windows are counted to show that no second card is
    // left.
    for (QMdiSubWindow *sub : area->subWindowList())
        if (sub->widget() && sub->widget()->objectName() == "VISCLI") ++cards;
    EXPECT_EQ(cards, 1);
    EXPECT_NE(shell::OpenForm("TROVA"), nullptr);  // the search stays open

    // Nothing selected: nothing opens.
    shell::OpenForm("TROVA")->findChild<QRadioButton *>("Option2")->click();
    Search("*MILANO*");
    list1->clearSelection();
    // Called directly, since a double click would itself select a line.
    static_cast<shell::TROVA *>(shell::OpenForm("TROVA"))->openCard();
    EXPECT_EQ(shell::OpenForm("visforn"), nullptr);
    // The same line opens once chosen, so it was the missing selection that held the card back.
    doubleClick(0);
    EXPECT_NE(shell::OpenForm("visforn"), nullptr);
}

// Enter, the keypad's Enter and Space on the line walked to with the arrows open its card, as a double
// click does.
TEST_F(PartySearch, EnterAndSpaceOpenTheCardOfTheChosenLine) {
    AddParty("00010", "c", "ROSSI ANNA", "VIA ROMA", "ROMA");
    AddParty("00011", "c", "ROSSI MARIO", "VIA DANTE", "MILANO");
    // Qt gives the main Enter and the keypad's Enter different key codes, so each needs its own
    // round.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *name;
    } keys[] = {{Qt::Key_Return, {}, "Enter"}, {Qt::Key_Enter, Qt::KeypadModifier, "keypad Enter"}, {Qt::Key_Space, {}, "Space"}};
    for (const auto &k : keys) {
        SCOPED_TRACE(k.name);
        shell::CloseAllForms();
        QApplication::processEvents();
        // Cleared so that the name left by the previous key cannot satisfy this round's check.
        core::State().SelectedPartyName.clear();
        Open(1);
        ASSERT_EQ(Search("ROSSI*").size(), 2);
        ASSERT_EQ(QApplication::focusWidget(), list1);
        // Home then Down lands on the second line, ROSSI MARIO, wherever the list started.
        QTest::keyClick(list1, Qt::Key_Home);
        QTest::keyClick(list1, Qt::Key_Down);
        QTest::keyClick(list1, k.key, k.modifiers);
        EXPECT_EQ(core::State().SelectedPartyName, QString("ROSSI MARIO").leftJustified(30).toStdString());
        EXPECT_NE(shell::OpenForm("VISCLI"), nullptr);
    }
}

TEST_F(PartySearch, KeypadDecimalTypesAComma) {
    Open(1);
    QTest::keyClicks(text1, "1");
    // The keypad's point arrives as a comma, while the point typed next from the main keys stays a
    // point.
    QTest::keyClick(text1, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClicks(text1, "5.");
    EXPECT_EQ(text1->text(), "1,5.");
}

}  // namespace
