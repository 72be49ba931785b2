// APRIAZ: a new company in a free slot of the registry, with the archives of its first year.
#include "shell/mainwindow.h"
#include "window_fixture.h"

#include <QProgressBar>

#include <set>

namespace {

using companytest::Child;
using companytest::Click;
using companytest::CompanyTest;
using companytest::ReadAll;
using companytest::Snapshot;
using companytest::TypeInto;
using testsupport::Message;

class NewCompany : public CompanyTest {
protected:
    void SetUp() override {
        CompanyTest::SetUp();
        company::CreateCompanyYearArchives("AB", "2016");
        OpenCompanyYear("AB", "2016");
        messages.clear();
    }

    struct Entry {
        QString name, address, city, vat, year;
    };

    // Fills APRIAZ and clicks OK; true when the window closed by itself. A window left open is closed with
    // "&Annulla".
    bool Create(const Entry &e, std::function<void(QWidget *)> before = {}) {
        bool closed = false;
        Watch("APRIAZ", [&](QWidget *form) {
            if (before) before(form);
            const QString values[] = {e.name, e.address, e.city, e.vat, e.year};
            for (int i = 0; i < 5; ++i)
                TypeInto(Child(form, QString("text%1").arg(i + 1).toLatin1().constData()), values[i]);
            Click(form, "command1");
            closed = !form->isVisible();
            if (!closed) {
                focusAfter = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
                Click(form, "Command2");
            }
        });
        shell::ShowFormModal("APRIAZ");
        return closed;
    }

    QString focusAfter;
};

// The counters of a new company's first year, as the registration windows expect them.
const std::set<std::string> &FirstYearCounterKeys() {
    static const std::set<std::string> keys = [] {
        std::set<std::string> k = {"rr",       "mc",       "mm",        "ia",       "ic",     "iv",  "conto", "dati",
                                   "scaclird", "scaclitr", "scafornrd", "giornale", "codpag", "mcc", "ba",    "mra"};
        for (const char *prefix : {"fv", "prot", "co", "regiv", "regia"})
            for (int n = 1; n <= 9; ++n) k.insert(prefix + std::to_string(n));
        return k;
    }();
    return keys;
}

TEST_F(NewCompany, TakesTheNextSlotAndCreatesTheArchivesOfItsFirstYear) {
    shell::MDIForm1 window;
    auto *progress = window.findChild<QProgressBar *>("ProgressBar1");
    ASSERT_NE(progress, nullptr);
    std::vector<int> steps;
    bool busyWhileRunning = true;
    QObject::connect(progress, &QProgressBar::valueChanged, [&](int value) {
        steps.push_back(value);
        const QCursor *cursor = QApplication::overrideCursor();
        busyWhileRunning = busyWhileRunning && cursor && cursor->shape() == Qt::WaitCursor &&
                           progress->isVisibleTo(progress->parentWidget()) && progress->maximum() == 14;
    });

    ASSERT_TRUE(Create({"Nuova Srl", "Via Roma 1", "Milano", "01234567890", "2016"}));
    EXPECT_TRUE(messages.messages().empty()) << messages.messages()[0].text;

    const core::CompanyRecord slot = Slot("AD");
    EXPECT_EQ(slot.Name, "Nuova Srl");
    EXPECT_EQ(slot.Address, "Via Roma 1");
    EXPECT_EQ(slot.City, "Milano");
    EXPECT_EQ(slot.VatNumber, "01234567890");
    EXPECT_EQ(slot.SlotUsed, 1);
    EXPECT_EQ(slot.SlotTaken, 1);
    EXPECT_EQ(slot.Password, "");

    const std::string base = dir.path() + "2016AD";
    for (const auto &layout : companytest::YearLayouts())
        EXPECT_TRUE(companytest::HasLayout(base + layout.name, layout.keyLength, layout.spec));
    EXPECT_TRUE(companytest::HasLayout(dir.path() + "ADba", 5, companytest::kAssetSpec));
    EXPECT_FALSE(isam::VmxExists(base + "ba"));

    const auto counters = ReadAll<core::CounterRecord>(base + "pr");
    std::set<std::string> keys;
    for (const auto &[key, counter] : counters) {
        keys.insert(key);
        EXPECT_EQ(counter.Value, key == "conto" ? 50 : 0) << key;
        EXPECT_EQ(counter.Text, "") << key;
    }
    EXPECT_EQ(keys, FirstYearCounterKeys());
    EXPECT_EQ(counters.size(), 61u);

    core::BankAccountRecord cash;
    cash.Description = "Cassa contante";
    const auto banks = ReadAll<core::BankAccountRecord>(base + "cc");
    ASSERT_EQ(banks.size(), 1u);
    EXPECT_EQ(banks.begin()->first, "99999");
    EXPECT_EQ(core::ToRecord(banks.begin()->second), core::ToRecord(cash));
    const auto balances = ReadAll<core::VatBalanceRecord>(base + "si");
    ASSERT_EQ(balances.size(), 1u);
    EXPECT_EQ(core::ToRecord(balances.at("1")), core::ToRecord(core::VatBalanceRecord{}));
    const auto control = ReadAll<core::CompanyYearRecord>(base + "ct");
    ASSERT_EQ(control.size(), 1u);
    EXPECT_EQ(core::ToRecord(control.at("1")), core::ToRecord(core::CompanyYearRecord{}));
    EXPECT_TRUE(ReadAll<core::AccountRecord>(base + "pc").empty());
    EXPECT_TRUE(ReadAll<core::SalesVatLine>(base + "iv").empty());
    EXPECT_TRUE(ReadAll<core::CashMovementRecord>(base + "cx").empty());
    EXPECT_TRUE(ReadAll<core::FixedAssetRecord>(dir.path() + "ADba").empty());

    // The current company and year stay, with their archives open again.
    const auto &s = core::State();
    EXPECT_EQ(s.CompanyCode, "AB");
    EXPECT_EQ(s.AccountingYear, "2016");
    EXPECT_EQ(s.CompanyRec.Name, "Azienda di prova");
    core::CounterRecord conto;
    EXPECT_EQ(core::ArchiveGet(s.hProgressivi, 0, isam::kReadKey, "conto", conto), 0);
    core::CompanyYearRecord year;
    EXPECT_EQ(core::ArchiveGet(s.hCt, 0, isam::kReadKey, "1", year), 0);
    EXPECT_EQ(core::ArchiveBOF(s.hChartOfAccounts, 0), 0);

    // The busy pointer and the progress bar while it ran, and neither afterwards.
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), 14);
    EXPECT_TRUE(busyWhileRunning);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(progress->isVisibleTo(progress->parentWidget()));
}

TEST_F(NewCompany, AnExistingNameIsRefusedAndNothingIsCreated) {
    for (const char *name : {"Azienda di prova", "AZIENDA aaaaaaaaa", "Azienda di prova  "}) {
        messages.clear();
        const auto before = Snapshot(dir.path());
        EXPECT_FALSE(Create({name, "", "", "", "2016"})) << name;
        EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Archivi già creati", 48, "Errore"}})) << name;
        EXPECT_TRUE(Snapshot(dir.path()) == before) << name;
        EXPECT_EQ(core::State().CompanyRec.Name, "Azienda di prova");
    }
}

TEST_F(NewCompany, AMissingOrBlankNameIsRefused) {
    for (const char *name : {"", "   "}) {
        messages.clear();
        const auto before = Snapshot(dir.path());
        EXPECT_FALSE(Create({name, "Via Roma 1", "", "", "2016"}));
        EXPECT_EQ(messages.messages(),
                  (std::vector<Message>{{"La ragione sociale non è stata inserita", 48, "Errore"}}));
        EXPECT_EQ(focusAfter, "text1");
        EXPECT_TRUE(Snapshot(dir.path()) == before);
    }
}

TEST_F(NewCompany, AYearOutsideTheAcceptedRangeIsRefusedWithABeep) {
    // A year refused as it is left beeps as "OK" is clicked from it, and "OK" beeps no more; "&Annulla"
    // then closes the window without checking the year again. An empty or zero year is refused by "OK"
    // alone.
    const std::pair<const char *, int> cases[] = {{"", 1}, {"0", 1}, {"1989", 1}, {"2031", 1}, {"0999", 1}};
    for (const auto &[year, beepsTold] : cases) {
        const int beepsBefore = beeps.count();
        const auto before = Snapshot(dir.path());
        EXPECT_FALSE(Create({"Ditta Nuova", "", "", "", year})) << year;
        EXPECT_EQ(beeps.count(), beepsBefore + beepsTold) << year;
        EXPECT_EQ(focusAfter, "text5") << year;
        EXPECT_TRUE(Snapshot(dir.path()) == before) << year;
    }
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(Slot("AD").Name, "");

    // The first and the last accepted years.
    EXPECT_TRUE(Create({"Ditta 1990", "", "", "", "1990"}));
    EXPECT_TRUE(Create({"Ditta 2030", "", "", "", "2030"}));
    EXPECT_TRUE(isam::VmxExists(dir.path() + "1990ADct"));
    EXPECT_TRUE(isam::VmxExists(dir.path() + "2030AEct"));
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(NewCompany, TheYearTakesDigitsOnlyAndIsCheckedWhenLeft) {
    QString typed, afterLeaving;
    int beepsTyping = 0, beepsLeaving = 0;
    Watch("APRIAZ", [&](QWidget *form) {
        auto *text5 = Child<QLineEdit>(form, "text5");
        EXPECT_EQ(text5->text(), "2026");  // the current calendar year
        TypeInto(text5, "20a1-6");
        typed = text5->text();
        beepsTyping = beeps.count();
        TypeInto(text5, "1989");
        QTest::keyClick(text5, Qt::Key_Tab);
        QApplication::processEvents();
        beepsLeaving = beeps.count() - beepsTyping;
        afterLeaving = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "";
        Click(form, "Command2");
    });
    shell::ShowFormModal("APRIAZ");
    EXPECT_EQ(typed, "2016");
    EXPECT_EQ(beepsTyping, 2);
    EXPECT_EQ(beepsLeaving, 1);
    EXPECT_EQ(afterLeaving, "text5");
}

// The year cuts no key: "20266" stays as typed and is refused with the range of four digits, by a Tab and
// by "OK", nothing created and the year shown before back in the box.
TEST_F(NewCompany, AYearPastFourDigitsIsRefusedWithTheRange) {
    const std::vector<Message> range{{"Il valore deve essere compreso tra 0 e 9.999", 48, "Errore"}};
    QString typed, afterTab, afterOk;
    std::vector<Message> toldByTab;
    const auto before = Snapshot(dir.path());
    Watch("APRIAZ", [&](QWidget *form) {
        TypeInto(Child(form, "text1"), "Ditta Nuova");
        auto *text5 = Child<QLineEdit>(form, "text5");
        TypeInto(text5, "20266");
        typed = text5->text();
        QTest::keyClick(text5, Qt::Key_Tab);
        QApplication::processEvents();
        toldByTab = messages.messages();
        afterTab = text5->text();
        messages.clear();
        TypeInto(text5, "20266");
        Click(form, "command1");
        QApplication::processEvents();
        afterOk = text5->text();
        Click(form, "Command2");
    });
    shell::ShowFormModal("APRIAZ");
    EXPECT_EQ(typed, "20266");
    EXPECT_EQ(toldByTab, range);
    EXPECT_EQ(afterTab, "2026");
    EXPECT_EQ(messages.messages(), range);
    EXPECT_EQ(afterOk, "2026");
    EXPECT_TRUE(Snapshot(dir.path()) == before);
    EXPECT_EQ(Slot("AD").Name, "");
}

TEST_F(NewCompany, IsRefusedOnlyWhenNoSlotIsFree) {
    // Every slot up to "EV" taken: the hundredth key, "EZ", is the next one and is taken.
    const auto &keys = company::SlotKeys();
    for (std::size_t i = 2; i < 99; ++i) SetSlot(keys[i], "Ditta " + keys[i], 1, 1);
    ASSERT_TRUE(Create({"Centesima Srl", "", "", "", "2016"}));
    EXPECT_EQ(Slot("EZ").Name, "Centesima Srl");
    EXPECT_TRUE(isam::VmxExists(dir.path() + "2016EZct"));
    EXPECT_TRUE(messages.messages().empty());

    for (std::size_t i = 100; i < keys.size(); ++i) SetSlot(keys[i], "Ditta " + keys[i], 1, 1);
    const auto before = Snapshot(dir.path());
    EXPECT_FALSE(Create({"Una di troppo", "", "", "", "2016"}));
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Non si possono aprire più aziende", 48, "Pivra"}}));
    EXPECT_TRUE(Snapshot(dir.path()) == before);
    EXPECT_EQ(core::State().CompanyRec.Name, "Azienda di prova");
}

}  // namespace
