// PROGRES: the protocol counter of the purchase VAT register, changed only after "&Variazione", and
// the months up to which the VAT registers have been printed.
#include "window_fixture.h"

#include <QLabel>
#include <QPushButton>

namespace {

using companytest::Child;
using companytest::Click;
using companytest::TypeInto;

// Opens PROGRES on a small counter archive and checks what the window shows and what its OK
// button, Command2, leaves stored. SetUp writes three counters: prot1 holds the number the user
// may change, while the texts of regia1 and regiv1 hold month numbers, shown as names in ria and
// riv. The window reads them when it opens, so a test sets its counters first, except where it
// plays another workstation writing meanwhile.
class CountersTest : public testsupport::CompanyYearFixture {
protected:
    void SetUp() override {
        CompanyYearFixture::SetUp();
        company::RegisterCompanyForms();
        CreateArchives({"pr"});
        // The counters must be open before SetCounter can write the three records below.
        OpenCounters();
        SetCounter("prot1", 41, "testo");
        SetCounter("regia1", 0, "3");
        SetCounter("regiv1", 0, "");
    }
    void TearDown() override {
        // Windows go first, while the archives of the fixture they work on are still there.
        shell::CloseAllForms();
        CompanyYearFixture::TearDown();
    }

    core::CounterRecord Stored(const std::string &key) {
        core::CounterRecord r;
        // No test stores -1, so a read that fills nothing cannot pass for a stored value.
        r.Value = -1;
        core::ArchiveGet(core::State().hProgressivi, 0, isam::kReadKey, key, r);
        return r;
    }

    QString Shown(QWidget *form, const char *name) { return Child<QLabel>(form, name)->text(); }
    bool Closed() { return shell::OpenForm("PROGRES") == nullptr; }
};

TEST_F(CountersTest, ShowsTheCounterLockedAndTheMonthsOfTheRegisters) {
    QWidget *form = shell::ShowForm("PROGRES");
    auto *nprot = Child<QLineEdit>(form, "nprot");
    EXPECT_EQ(nprot->text(), "41");
    EXPECT_TRUE(nprot->isReadOnly());
    EXPECT_EQ(nprot->palette().color(QPalette::Base), QColor(0xE0, 0xE0, 0xE0));
    EXPECT_EQ(Shown(form, "ria"), "Marzo");
    EXPECT_EQ(Shown(form, "riv"), "");
    Click(form, "Command2");

    // The register markers as the VAT registers leave them, and texts that name no month.
    const std::pair<const char *, const char *> markers[] = {{"1", "Gennaio"}, {"12", "Dicembre"}, {" 7", "Luglio"},
                                                             {"0", ""},        {"13", ""},         {"99", ""},
                                                             {"-1", ""},       {"abc", ""},        {"", ""}};
    // Only 1 to 12 give a name, and a leading blank is accepted: " 7" shows Luglio, while 0, 13
    // and "abc" show nothing. Each round closes the window so that the next one reads the new
    // marker.
    for (const auto &[marker, month] : markers) {
        SetCounter("regiv1", 0, marker);
        form = shell::ShowForm("PROGRES");
        EXPECT_EQ(Shown(form, "riv"), QString::fromUtf8(month)) << marker;
        Click(form, "Command2");
    }
    // A marker that names no month is shown blank and is not reported as an error.
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(CountersTest, OkWithoutVariazioneWritesNothing) {
    const auto before = companytest::ReadAll<core::CounterRecord>(core::ArchivePath("pr"));
    QWidget *form = shell::ShowForm("PROGRES");
    auto *nprot = Child<QLineEdit>(form, "nprot");
    nprot->setFocus();
    QTest::keyClicks(nprot, "9");  // a locked field takes nothing
    EXPECT_EQ(nprot->text(), "41");
    SetCounter("prot1", 57, "altro");  // another workstation registers meanwhile
    Click(form, "Command2");
    EXPECT_TRUE(Closed());
    // The window still showed 41 when OK was clicked; writing that back would have undone the 57
    // registered meanwhile.
    EXPECT_EQ(Stored("prot1").Value, 57);
    EXPECT_EQ(Stored("prot1").Text, "altro");
    EXPECT_EQ(Stored("regia1").Text, before.at("regia1").Text);
}

TEST_F(CountersTest, VariazioneUnlocksAndOkStoresTheValueKeepingTheText) {
    QWidget *form = shell::ShowForm("PROGRES");
    Click(form, "command1");
    auto *nprot = Child<QLineEdit>(form, "nprot");
    EXPECT_FALSE(nprot->isReadOnly());
    EXPECT_FALSE(Child(form, "command1")->isEnabled());
    EXPECT_NE(nprot->palette().color(QPalette::Base), QColor(0xE0, 0xE0, 0xE0));
    // Zero is a value like any other here and must be stored, not taken for an empty field.
    TypeInto(nprot, "0");
    Click(form, "Command2");
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Stored("prot1").Value, 0);
    EXPECT_EQ(Stored("prot1").Text, "testo");

    // The counter read again at "OK": its text as stored then is kept, only the value changes.
    form = shell::ShowForm("PROGRES");
    Click(form, "command1");
    // Written after the window was unlocked. OK must replace the 60 with the typed 12345 but keep
    // "nuovo testo", which the window had not read when it opened.
    SetCounter("prot1", 60, "nuovo testo");
    TypeInto(Child(form, "nprot"), "12345");
    Click(form, "Command2");
    EXPECT_EQ(Stored("prot1").Value, 12345);
    EXPECT_EQ(Stored("prot1").Text, "nuovo testo");
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(CountersTest, ACounterThatCannotBeReadIsReportedAndShowsNothing) {
    // The buffer still holds the protocol counter, whose text would read as a month.
    SetCounter("prot1", 41, "4");
    ASSERT_EQ(core::ArchiveDelete(core::State().hProgressivi, "regia1"), 0);
    QWidget *form = shell::ShowForm("PROGRES");
    // A month taken from the leftover text "4" would show Aprile here.
    EXPECT_EQ(Shown(form, "ria"), "");
    EXPECT_EQ(Shown(form, "riv"), "");
    // Exactly one message: only regia1 is missing, and regiv1 is still read and is blank because
    // its text is empty.
    EXPECT_EQ(messages.messages(),
              std::vector<testsupport::Message>(
                  {{"Errore:  1\rOperazione: lettura dati\rArchivio: progressivi\rPosizione:  1386", 48,
                    "Errore durante operazione sugli archivi"}}));
}

}  // namespace
