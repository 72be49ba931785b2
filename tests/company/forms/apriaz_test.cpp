// APRIAZ: a new company in a free slot of the registry, with the archives of its first year.
#include "company/companydata.h"
#include "company/progress.h"
#include "core/message.h"
#include "isam/faults.h"
#include "damage.h"
#include "shell/mainwindow.h"
#include "open_elsewhere.h"
#include "window_fixture.h"
#include "disk_filled.h"

#include <QProgressBar>

#include <cerrno>
#include <filesystem>
#include <map>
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
// by "OK", nothing created and the year kept as typed, for correction.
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
    EXPECT_EQ(afterTab, "20266");
    EXPECT_EQ(messages.messages(), range);
    EXPECT_EQ(afterOk, "20266");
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

// The entry defaults that a deleted company left under the next free code, AD, held open at another
// workstation: the new company is refused in words (never an archive error with no archive's name), nothing
// is written or logged, and the window keeps what was typed; once the other workstation closes them, the
// same click takes the code.
TEST_F(NewCompany, ALeftoverHeldAtAnotherWorkstationIsToldInWords) {
    ASSERT_EQ(core::ArchiveCreate(dir.path() + "ADnx", *core::FindArchive("nx")), 0);
    const Entry entry{"Nuova Srl", "", "", "", "2016"};
    {
        testsupport::OpenElsewhere held(dir.path() + "ADnx");
        const auto before = Snapshot(dir.path());
        EXPECT_FALSE(Create(entry));
        EXPECT_EQ(messages.messages(),
                  (std::vector<Message>{{"La nuova azienda non è stata inserita: gli archivi rimasti con il codice "
                                         "azienda AD sono in uso da un'altra postazione. Riprovare quando l'altra "
                                         "postazione li avrà chiusi.",
                                         48, "Attenzione"}}));
        EXPECT_TRUE(Snapshot(dir.path()) == before);
        EXPECT_EQ(Slot("AD").Name, "");
    }
    messages.clear();
    EXPECT_TRUE(Create(entry));
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(Slot("AD").Name, "Nuova Srl");
    EXPECT_TRUE(isam::VmxExists(dir.path() + "2016ADct"));
}

// The files of the data folder under a company code (its company-year and company archives), with their
// contents.
std::map<std::string, std::string> FilesOfCode(const std::string &folder, const std::string &code) {
    std::map<std::string, std::string> files;
    const QString lower = QString::fromStdString(code).toLower();
    for (const std::string &file : testsupport::FileNames(folder)) {
        const QString name = QString::fromStdString(file).toLower();
        if (name.mid(4, 2) == lower || name.startsWith(lower + "ba"))
            files[folder + file] = testsupport::ReadFile(folder + file);
    }
    return files;
}

// A creation that cannot be whole lists no company and leaves nothing of it: the disk refusing to grow
// any file from the VAT balances on (the seventh archive), the registry's write of the name refused, or a
// fault of the disk on one of the first records (the year's control record, the first counter). Each
// failure is reported, and a record that could not be written is followed by words that say the company
// is not listed; the window stays open, and the next try takes the slot.
TEST_F(NewCompany, ACreationThatCannotBeWholeListsNoCompanyAndLeavesNothingOfIt) {
    enum class Fault { DiskFull, RegistryRefused, DiskError };
    struct Case {
        Fault fault;
        int step;                  // the archives made before the fault begins
        std::string firstReport;   // the position the first report names
    };
    const std::string notListed = "La nuova azienda non è stata inserita: non è stato possibile scrivere tutti i dati "
                                  "dei suoi archivi, e gli archivi creati sono stati rimossi.";
    const testsupport::DiskFilled disk;
    isam::faults::Install();
    for (const Case &c : {Case{Fault::DiskFull, 6, "Posizione:  670"}, Case{Fault::RegistryRefused, 0, "Posizione:  654"},
                          Case{Fault::DiskError, 0, "Posizione:  660"}, Case{Fault::DiskError, 13, "Posizione:  715"}}) {
        SCOPED_TRACE(c.firstReport);
        messages.clear();
        if (c.fault == Fault::RegistryRefused) {
            testsupport::RefuseWrite(dir.path() + "dataz", "AD");
        } else {
            const auto begin = [c, &disk] {
                if (c.fault == Fault::DiskError) isam::faults::FailAt(1, EIO);
                else disk.Fill();
            };
            company::SetProgressDisplay({[begin, c](int) { if (c.step == 0) begin(); },
                                         [begin, c](int done, int) { if (done == c.step) begin(); },
                                         {}});
        }
        EXPECT_FALSE(Create({"Nuova Srl", "", "", "", "2016"}));
        company::SetProgressDisplay({});
        isam::faults::FailAt(0, 0);
        disk.Empty();
        if (c.fault == Fault::RegistryRefused) testsupport::AllowWrite(dir.path() + "dataz", "AD");
        const std::string told = testsupport::MessageLines(messages.messages());
        EXPECT_NE(told.find(c.firstReport), std::string::npos) << told;
        if (c.fault == Fault::DiskError) {
            EXPECT_EQ(messages.messages().front(), (Message{"ERRORE DISCO", 16, "Errore"}));
            EXPECT_EQ(messages.messages().back(), (Message{notListed, 48, "Attenzione"}));
        }
        EXPECT_EQ(Slot("AD").Name, "");
        EXPECT_TRUE(FilesOfCode(dir.path(), "AD").empty());
        EXPECT_EQ(testsupport::FileNames(dir.path(), ".pivra-"), std::vector<std::string>{});
    }
    messages.clear();
    EXPECT_TRUE(Create({"Nuova Srl", "", "", "", "2016"}));
    EXPECT_TRUE(messages.messages().empty()) << messages.messages()[0].text;
    EXPECT_EQ(Slot("AD").Name, "Nuova Srl");
    EXPECT_EQ(ReadAll<core::CounterRecord>(dir.path() + "2016ADpr").size(), FirstYearCounterKeys().size());
    EXPECT_EQ(ReadAll<core::CompanyYearRecord>(dir.path() + "2016ADct").size(), 1u);
}

// The disk lets no file grow as the counters' archive, the last of the fourteen, is made: the failure is
// told once, where it was met, and then that the company is not listed; not a box for each of the 61
// counters that could not be written. Nothing of the company stays, and the next try lists it whole.
TEST_F(NewCompany, ACreationFailingAtTheCountersArchiveTellsItOnceWithItsLastWords) {
    const testsupport::DiskFilled disk;
    company::SetProgressDisplay({{}, [&disk](int done, int) { if (done == 13) disk.Fill(); }, {}});
    EXPECT_FALSE(Create({"Nuova Srl", "", "", "", "2016"}));
    company::SetProgressDisplay({});
    disk.Empty();
    EXPECT_EQ(messages.messages(),
              companytest::FullDiskAtCreation("progressivi", 706,
                                              {"La nuova azienda non è stata inserita: non è stato possibile scrivere "
                                               "tutti i dati dei suoi archivi, e gli archivi creati sono stati rimossi.",
                                               48, "Attenzione"}));
    EXPECT_EQ(Slot("AD").Name, "");
    EXPECT_TRUE(FilesOfCode(dir.path(), "AD").empty());
    messages.clear();
    EXPECT_TRUE(Create({"Nuova Srl", "", "", "", "2016"}));
    EXPECT_TRUE(messages.messages().empty()) << messages.messages()[0].text;
    EXPECT_EQ(ReadAll<core::CounterRecord>(dir.path() + "2016ADpr").size(), FirstYearCounterKeys().size());
}

// Books under "AD" that no company lists, as a company year's backup restored into the folder leaves them:
// counters moved on, and some archives of the year missing.
class UnlistedBooks : public NewCompany {
protected:
    void SetUp() override {
        NewCompany::SetUp();
        ASSERT_TRUE(company::CreateCompanyYearArchives("AD", year).empty());
        std::int32_t pr = 0;
        ASSERT_EQ(core::ArchiveOpen(dir.path() + year + "ADpr", pr), 0);
        for (const auto &[key, value] : std::vector<std::pair<std::string, int>>{{"iv", 23}, {"conto", 63}, {"prot1", 3}}) {
            core::CounterRecord c;
            c.Value = value;
            ASSERT_EQ(core::ArchivePut(pr, key, c, isam::kPutWrite), 0);
        }
        core::ArchiveClose(pr);
        for (const char *missing : {"iv", "cc"}) ASSERT_EQ(isam::VmxKill(dir.path() + year + "AD" + missing), 0);
        ASSERT_EQ(Slot("AD").Name, "");
        standing = FilesOfCode(dir.path(), "AD");
        messages.clear();
    }

    std::string year = "2016";
    std::map<std::string, std::string> standing;
    const Message question{"Con il codice azienda AD esistono già gli archivi dell'anno 2016 di un'azienda che non è "
                           "nell'elenco aziende (per esempio ripristinati da un backup). Inserire \"Rossi Srl\" "
                           "nell'elenco aziende con questi archivi, lasciandoli come sono?\nRispondendo No la nuova "
                           "azienda riceve archivi nuovi con un altro codice.",
                           36, "Attenzione"};
};

// "Sì" lists the company under the books' code and keeps every archive that stands as it is, making only
// the missing ones; "No" gives the company archives of its own under the next code, the books staying.
TEST_F(UnlistedBooks, AreOfferedToTheNewCompanyOnceAndTakenUpAsTheyStand) {
    messages.answer(core::kResultYes);
    ASSERT_TRUE(Create({"Rossi Srl", "Via Po 2", "Torino", "", "2016"}));
    EXPECT_EQ(messages.messages(), std::vector<Message>{question});
    EXPECT_EQ(Slot("AD").Name, "Rossi Srl");
    EXPECT_EQ(Slot("AD").City, "Torino");
    EXPECT_EQ(Slot("AE").Name, "");
    const auto after = FilesOfCode(dir.path(), "AD");
    for (const auto &[path, content] : standing) EXPECT_EQ(after.at(path), content) << path;
    const auto counters = ReadAll<core::CounterRecord>(dir.path() + "2016ADpr");
    EXPECT_EQ(counters.at("iv").Value, 23);
    EXPECT_EQ(counters.at("conto").Value, 63);
    EXPECT_TRUE(companytest::HasLayout(dir.path() + "2016ADiv", 8, companytest::YearLayouts()[2].spec));
    const auto banks = ReadAll<core::BankAccountRecord>(dir.path() + "2016ADcc");
    ASSERT_EQ(banks.size(), 1u);
    EXPECT_EQ(banks.at("99999").Description, "Cassa contante");
    EXPECT_FALSE(isam::VmxExists(dir.path() + "2016AEct"));
}

TEST_F(UnlistedBooks, AnsweredNoStayAsTheyAreAndTheCompanyTakesTheNextCode) {
    messages.answer(core::kResultNo);
    ASSERT_TRUE(Create({"Rossi Srl", "", "", "", "2016"}));
    EXPECT_EQ(messages.messages(), std::vector<Message>{question});
    EXPECT_EQ(Slot("AD").Name, "");
    EXPECT_EQ(Slot("AE").Name, "Rossi Srl");
    EXPECT_TRUE(FilesOfCode(dir.path(), "AD") == standing);
    EXPECT_EQ(ReadAll<core::CounterRecord>(dir.path() + "2016AEpr").at("conto").Value, 50);
}

// Books of another year are not offered: the company takes the next code and the books are told of once.
TEST_F(UnlistedBooks, OfAnotherYearArePassedOverAndToldOnce) {
    ASSERT_TRUE(Create({"Rossi Srl", "", "", "", "2017"}));
    EXPECT_EQ(messages.messages(),
              (std::vector<Message>{{"Con il codice azienda AD esistono archivi di un'azienda che non è nell'elenco "
                                     "aziende: sono stati lasciati come sono, e la nuova azienda ha il codice AE.",
                                     64, "Attenzione"}}));
    EXPECT_EQ(Slot("AE").Name, "Rossi Srl");
    EXPECT_TRUE(isam::VmxExists(dir.path() + "2017AEct"));
    EXPECT_FALSE(isam::VmxExists(dir.path() + "2017ADct"));
    EXPECT_TRUE(FilesOfCode(dir.path(), "AD") == standing);
}

}  // namespace


namespace {

using companytest::kUntilWhole;
using companytest::Moments;
using companytest::MomentsName;

class NewCompanyDiskFault : public NewCompany, public ::testing::WithParamInterface<Moments> {};

// The disk fails (EIO at odd moments, full at even ones) at each synchronous write of the creation in
// turn: each write, each commit as an archive closes, each sync, each archive's file placed, until one is
// let through. Each time the
// company is either listed with every record of its year, told nothing, or not listed with nothing of it
// left, the failure reported and then told in words; the window stays open.
TEST_P(NewCompanyDiskFault, ANewCompanyIsListedWithEveryRecordOrNotAtAll) {
    const std::string notListed = "La nuova azienda non è stata inserita: non è stato possibile scrivere tutti i dati "
                                  "dei suoi archivi, e gli archivi creati sono stati rimossi.";
    const std::string notWritten = "La nuova azienda non è stata inserita: non è stato possibile scriverla "
                                   "nell'elenco aziende, e gli archivi creati sono stati rimossi.";
    bool closed = false;
    companytest::AtEachMoment(
        GetParam(),
        [&] {
            messages.clear();
            closed = Create({"Nuova Srl", "", "", "", "2016"});
        },
        [&](int error, bool whole) {
            EXPECT_EQ(testsupport::FileNames(dir.path(), ".pivra-"), std::vector<std::string>{});
            if (whole) {
                EXPECT_TRUE(closed);
                EXPECT_TRUE(messages.messages().empty()) << messages.messages()[0].text;
                EXPECT_EQ(Slot("AD").Name, "Nuova Srl");
                const std::string base = dir.path() + "2016AD";
                EXPECT_EQ(ReadAll<core::CounterRecord>(base + "pr").size(), FirstYearCounterKeys().size());
                EXPECT_EQ(ReadAll<core::CompanyYearRecord>(base + "ct").size(), 1u);
                EXPECT_EQ(ReadAll<core::VatBalanceRecord>(base + "si").size(), 1u);
                EXPECT_EQ(ReadAll<core::BankAccountRecord>(base + "cc").count("99999"), 1u);
                return;
            }
            EXPECT_FALSE(closed);
            EXPECT_EQ(Slot("AD").Name, "");
            EXPECT_TRUE(FilesOfCode(dir.path(), "AD").empty());
            ASSERT_GE(messages.messages().size(), 2u);
            EXPECT_EQ(messages.messages().front(), (Message{error == EIO ? "ERRORE DISCO" : "DISCO PIENO", 16, "Errore"}));
            // The name's write into the registry is the last that may fail.
            const std::string told = messages.messages().back().text;
            EXPECT_TRUE(told == notListed || told == notWritten) << told;
        });
}
INSTANTIATE_TEST_SUITE_P(Moments, NewCompanyDiskFault,
                         ::testing::Values(Moments{1, 30}, Moments{31, 60}, Moments{61, kUntilWhole},
                                           Moments{1, kUntilWhole, true}),
                         MomentsName);

}  // namespace

namespace {

// A share that lets the program make files but not delete them: a creation cut short by the disk names the
// files it could not remove and what to do; once they can be removed, the next "Nuova azienda" removes them
// and takes the code.
TEST_F(NewCompany, TheFilesOfACreationThatCannotBeRemovedAreNamedWithWhatToDo) {
    isam::faults::Install();
    isam::faults::RefuseRemoval("2016adct.ISD");   // as the creation names it on disk
    struct Allow {
        ~Allow() { isam::faults::RefuseRemoval(""); }
    } allow;
    // The disk fails at the first counter, once every other archive stands.
    company::SetProgressDisplay({{}, [](int done, int) { if (done == 13) isam::faults::FailAt(1, EIO); }, {}});
    EXPECT_FALSE(Create({"Nuova Srl", "", "", "", "2016"}));
    company::SetProgressDisplay({});
    isam::faults::FailAt(0, 0);
    isam::faults::RefuseRemoval("");
    ASSERT_FALSE(messages.messages().empty());
    EXPECT_EQ(messages.messages().back(),
              (Message{"La nuova azienda non è stata inserita: non è stato possibile scrivere tutti i dati dei suoi "
                       "archivi, e i file creati 2016adct.ISD, 2016adct.ISF e 2016adct.ISM non possono essere rimossi: la cartella "
                       "condivisa non ne permette la cancellazione, o i file sono di sola lettura. Togliere ai file la "
                       "sola lettura, o chiedere a chi gestisce la cartella condivisa il permesso di cancellarli, e "
                       "avviare di nuovo il programma, che li rimuove.",
                       48, "Attenzione"}));
    EXPECT_EQ(Slot("AD").Name, "");
    EXPECT_TRUE(isam::VmxExists(dir.path() + "2016ADct"));
    EXPECT_FALSE(isam::VmxExists(dir.path() + "2016ADpc"));

    messages.clear();
    EXPECT_TRUE(Create({"Nuova Srl", "", "", "", "2016"}));
    EXPECT_TRUE(messages.messages().empty()) << messages.messages()[0].text;
    EXPECT_EQ(Slot("AD").Name, "Nuova Srl");
    EXPECT_EQ(ReadAll<core::CompanyYearRecord>(dir.path() + "2016ADct").size(), 1u);
    EXPECT_EQ(ReadAll<core::CounterRecord>(dir.path() + "2016ADpr").size(), FirstYearCounterKeys().size());
}

}  // namespace
