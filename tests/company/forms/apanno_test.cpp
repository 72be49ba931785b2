// APANNO: the next accounting year of the current company.
#include "company/choice.h"
#include "company/progress.h"
#include "core/counters.h"
#include "isam/faults.h"
#include "shell/mainwindow.h"
#include "window_fixture.h"
#include "disk_filled.h"
#include "child_process.h"
#include "company/creationnote.h"

#include <QLabel>
#include <QProgressBar>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace {

using companytest::Child;
using companytest::Click;
using companytest::CompanyTest;
using companytest::ReadAll;
using companytest::Snapshot;
using testsupport::Message;

class NewYear : public CompanyTest {
protected:
    void SetUp() override {
        CompanyTest::SetUp();
        company::CreateCompanyYearArchives("AB", "2016");
        OpenCompanyYear("AB", "2016");
    }

    // A year in use: counters moved on, a chart with amounts, bank accounts with balances.
    void FillCurrentYear() {
        auto &s = core::State();
        for (const auto &[key, value] : std::vector<std::pair<std::string, int>>{
                 {"conto", 57}, {"ba", 12}, {"iv", 33}, {"dati", 140}, {"mcc", 9}, {"regiv1", 4}, {"prot1", 21}}) {
            core::CounterRecord c;
            c.Value = value;
            c.Text = "testo";
            ASSERT_EQ(core::ArchivePut(s.hProgressivi, key, c, isam::kPutWrite), 0);
        }
        core::CounterRecord version;
        version.Text = "8.0.16";
        ASSERT_EQ(core::ArchivePut(s.hProgressivi, "versione", version, isam::kPutWrite), 0);
        for (int i = 0; i < 4; ++i) {
            core::AccountRecord a;
            a.Description = "Conto " + std::to_string(i);
            a.Kind = i == 0 ? "m" : i == 1 ? "cc" : i == 2 ? "c" : "f";
            a.NameLine2 = "riga 2";
            a.Address = "Via " + std::to_string(i);
            a.MasterCode = "0000" + std::to_string(i);
            a.SortKey = "k" + std::to_string(i);
            a.PaymentTerms = "Rimessa diretta a vista";
            a.BirthProvince = "TO";
            a.Number1 = 100.5 + i;
            a.Number2 = -3 - i;
            a.Number3 = 7;
            a.Number4 = 8;
            a.Number5 = 9;
            a.Number6 = 10;
            a.Email = "conto" + std::to_string(i) + "@esempio.it";
            ASSERT_EQ(core::ArchivePut(s.hChartOfAccounts, core::FiveDigitKey(51 + i), a, isam::kPutAddOnly), 0);
        }
        std::int32_t cc = 0;
        ASSERT_EQ(core::ArchiveOpen(dir.file("2016ABcc"), cc), 0);
        for (const auto &[code, name] : std::vector<std::pair<std::string, std::string>>{
                 {"00001", "Banca Alfa"}, {"00002", "Banca Beta"}, {"99999", "Cassa contante"}}) {
            core::BankAccountRecord b;
            b.Description = name;
            b.Address = "Piazza 1";
            b.AccountNumber = "IT60X0542811101000000123456";
            b.Notes = "note " + code;
            b.Balance = 1234.56;
            b.OpeningBalance = -99.5;
            b.Spare1 = 1;
            b.Spare2 = 2;
            b.Spare3 = 3;
            b.Spare4 = "s4";
            b.Spare5 = "s5";
            ASSERT_EQ(core::ArchivePut(cc, code, b, isam::kPutWrite), 0);
        }
        core::ArchiveClose(cc);
        core::ArchiveFlush(s.hProgressivi);
        core::ArchiveFlush(s.hChartOfAccounts);
    }

    // Shows APANNO and clicks OK; the label it showed is kept.
    void OpenNextYear() {
        Watch("APANNO", [this](QWidget *form) {
            label = Child<QLabel>(form, "Label1")->text();
            Click(form, "command1");
            closed = !form->isVisible();
        });
        shell::ShowFormModal("APANNO");
    }

    QString label;
    bool closed = false;
};

// The counters of a next year, as the Part of the new year lists them.
const std::set<std::string> &NextYearCounterKeys() {
    static const std::set<std::string> keys = [] {
        std::set<std::string> k = {"of",       "co", "bp",  "bv",       "fp",       "or",     "bc",
                                   "rr",       "mc", "mm",  "ia",       "iv",       "ic",     "conto",
                                   "dati",     "xx", "yy",  "scaclird", "scaclitr", "agente", "scafornrd",
                                   "giornale", "mp", "mcc", "ba",       "mra"};
        for (const char *prefix : {"fv", "prot", "co", "regiv", "regia"})
            for (int n = 1; n <= 9; ++n) k.insert(prefix + std::to_string(n));
        return k;
    }();
    return keys;
}

TEST_F(NewYear, CreatesTheNextYearWithItsCountersChartAndBankAccounts) {
    FillCurrentYear();
    shell::MDIForm1 window;
    int lastStep = 0;
    QObject::connect(window.findChild<QProgressBar *>("ProgressBar1"), &QProgressBar::valueChanged,
                     [&lastStep](int value) { lastStep = value; });
    OpenNextYear();
    EXPECT_EQ(label, "Nuovo anno contabile 2017");
    EXPECT_TRUE(closed);
    EXPECT_TRUE(messages.messages().empty()) << messages.messages()[0].text;
    EXPECT_EQ(lastStep, 15);
    EXPECT_EQ(core::State().AccountKey, "2017");

    const std::string base = dir.path() + "2017AB";
    for (const auto &layout : companytest::YearLayouts())
        EXPECT_TRUE(companytest::HasLayout(base + layout.name, layout.keyLength, layout.spec));
    EXPECT_FALSE(isam::VmxExists(base + "ba"));
    EXPECT_FALSE(isam::VmxExists(base + "bp"));

    const auto counters = ReadAll<core::CounterRecord>(base + "pr");
    std::set<std::string> keys;
    for (const auto &[key, counter] : counters) {
        keys.insert(key);
        EXPECT_EQ(counter.Value, key == "conto" ? 57 : key == "ba" ? 12 : 0) << key;
        EXPECT_EQ(counter.Text, "") << key;
    }
    EXPECT_EQ(keys, NextYearCounterKeys());
    EXPECT_EQ(counters.size(), 71u);

    // The chart: every record under its code, amounts 3 to 6 (fields 22 to 25) at 0.
    const auto current = ReadAll<core::AccountRecord>(dir.file("2016ABpc"));
    const auto next = ReadAll<core::AccountRecord>(base + "pc");
    ASSERT_EQ(next.size(), 4u);
    for (const auto &[code, account] : current) {
        core::AccountRecord expected = account;
        expected.Number3 = expected.Number4 = expected.Number5 = expected.Number6 = 0;
        ASSERT_EQ(next.count(code), 1u) << code;
        EXPECT_EQ(core::ToRecord(next.at(code)), core::ToRecord(expected)) << code;
    }
    // The copy keeps the kind-and-name index of the chart.
    std::int32_t pc = 0;
    ASSERT_EQ(core::ArchiveOpen(base + "pc", pc), 0);
    core::AccountRecord customer;
    EXPECT_EQ(core::ArchiveGet(pc, 1, isam::kReadKey, "Conto 2", customer), 0);
    EXPECT_EQ(customer.Email, "conto2@esempio.it");
    core::ArchiveClose(pc);

    // The bank accounts and the cash: every field but the balances of fields 11 and 12.
    const auto banks = ReadAll<core::BankAccountRecord>(base + "cc");
    const auto currentBanks = ReadAll<core::BankAccountRecord>(dir.file("2016ABcc"));
    ASSERT_EQ(banks.size(), 3u);
    for (const auto &[code, bank] : currentBanks) {
        core::BankAccountRecord expected = bank;
        expected.Balance = 0;
        expected.OpeningBalance = 0;
        ASSERT_EQ(banks.count(code), 1u) << code;
        EXPECT_EQ(core::ToRecord(banks.at(code)), core::ToRecord(expected)) << code;
    }

    const auto balances = ReadAll<core::VatBalanceRecord>(base + "si");
    ASSERT_EQ(balances.size(), 1u);
    EXPECT_EQ(core::ToRecord(balances.at("1")), core::ToRecord(core::VatBalanceRecord{}));
    EXPECT_EQ(ReadAll<core::CompanyYearRecord>(base + "ct").size(), 1u);
    EXPECT_TRUE(ReadAll<core::SalesVatLine>(base + "iv").empty());
    EXPECT_TRUE(ReadAll<core::CashMovementRecord>(base + "cx").empty());
    EXPECT_TRUE(ReadAll<core::WithholdingRecord>(base + "ra").empty());

    // The current year goes on as it was.
    EXPECT_EQ(core::State().AccountingYear, "2016");
    core::CounterRecord conto;
    EXPECT_EQ(core::ArchiveGet(core::State().hProgressivi, 0, isam::kReadKey, "conto", conto), 0);
    EXPECT_EQ(conto.Value, 57);
}

TEST_F(NewYear, ASecondRunFindsTheYearAndChangesNoFile) {
    FillCurrentYear();
    OpenNextYear();
    ASSERT_TRUE(messages.messages().empty());
    const auto before = Snapshot(dir.path());
    const int beepsBefore = beeps.count();
    OpenNextYear();
    EXPECT_TRUE(closed);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Archivi già aperti", 48, "Errore"}}));
    EXPECT_EQ(beeps.count(), beepsBefore + 1);
    EXPECT_TRUE(Snapshot(dir.path()) == before);
}

TEST_F(NewYear, AnUnreadableNextYearIsReportedAndNothingIsCreated) {
    {
        std::ofstream damaged(dir.file("2017ABct.ISD"), std::ios::binary);
        damaged << "not an archive at all, but the year may be there";
    }
    const auto before = Snapshot(dir.path());
    OpenNextYear();
    EXPECT_TRUE(closed);
    ASSERT_FALSE(messages.messages().empty());
    EXPECT_EQ(messages.messages().back().text.rfind("Errore: ", 0), 0u);
    EXPECT_NE(messages.messages().back().text.find("Operazione: apertura file\rArchivio: ct"), std::string::npos);
    const auto after = Snapshot(dir.path());
    for (const auto &[path, content] : after) {
        const QString name = QString::fromStdString(path).toLower();  // archive files are named in lower case
        if (name.contains("2017ab") && !name.contains("2017abct")) ADD_FAILURE() << path << " was created";
    }
    EXPECT_EQ(after.at(dir.file("2017ABct.ISD")), before.at(dir.file("2017ABct.ISD")));
}

TEST_F(NewYear, AMissingContoStartsAtZeroAndAMissingCashArchiveIsMadeAndCopied) {
    auto &s = core::State();
    ASSERT_EQ(core::ArchiveDelete(s.hProgressivi, "conto"), 0);
    ASSERT_EQ(core::ArchiveDelete(s.hProgressivi, "ba"), 0);
    ASSERT_EQ(isam::VmxKill(dir.file("2016ABcc")), 0);
    ASSERT_EQ(isam::VmxKill(dir.file("2016ABcx")), 0);
    OpenNextYear();
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text,
              "Errore:  1\rOperazione: lettura dati\rArchivio: progressivi\rPosizione:  900");
    const auto counters = ReadAll<core::CounterRecord>(dir.file("2017ABpr"));
    EXPECT_EQ(counters.at("conto").Value, 0);
    EXPECT_EQ(counters.at("ba").Value, 0);
    const auto banks = ReadAll<core::BankAccountRecord>(dir.file("2017ABcc"));
    ASSERT_EQ(banks.size(), 1u);
    EXPECT_EQ(banks.at("99999").Description, "Cassa contante");
    EXPECT_TRUE(isam::VmxExists(dir.file("2016ABcc")));
}

// Archives of the next year that stand without its ct (left behind, restored, copied in) keep every record
// and byte: only the missing ones are made (the chart and the bank accounts go into none that stands),
// and the user is told once which ones were found.
TEST_F(NewYear, ArchivesOfTheNextYearThatStandKeepEveryRecordAndAreToldOnce) {
    FillCurrentYear();
    OpenNextYear();
    ASSERT_TRUE(messages.messages().empty());
    // The next year in use, and then its ct, iv and tt gone.
    std::int32_t h = 0;
    ASSERT_EQ(core::ArchiveOpen(dir.file("2017ABpr"), h), 0);
    core::CounterRecord c;
    c.Value = 23;
    ASSERT_EQ(core::ArchivePut(h, "iv", c, isam::kPutWrite), 0);
    core::ArchiveClose(h);
    ASSERT_EQ(core::ArchiveOpen(dir.file("2017ABsi"), h), 0);
    core::VatBalanceRecord balances;
    balances.Period4 = 120.5;
    ASSERT_EQ(core::ArchivePut(h, "1", balances, isam::kPutWrite), 0);
    core::ArchiveClose(h);
    ASSERT_EQ(core::ArchiveOpen(dir.file("2017ABpc"), h), 0);
    ASSERT_EQ(core::ArchiveDelete(h, core::FiveDigitKey(52)), 0);
    core::ArchiveClose(h);
    ASSERT_EQ(core::ArchiveOpen(dir.file("2017ABcc"), h), 0);
    ASSERT_EQ(core::ArchiveDelete(h, "00001"), 0);
    core::ArchiveClose(h);
    for (const char *gone : {"ct", "iv", "tt"}) ASSERT_EQ(isam::VmxKill(dir.file(std::string("2017AB") + gone)), 0);
    std::map<std::string, std::string> standing;
    for (const auto &[path, content] : Snapshot(dir.path()))
        if (QString::fromStdString(path).toLower().contains("2017ab")) standing[path] = content;

    OpenNextYear();
    EXPECT_EQ(messages.messages(),
              (std::vector<Message>{{"Esistevano già alcuni archivi dell'anno 2017 con codice azienda AB (piano conti, "
                                     "iva acquisti, iva corrisp., conti correnti, mov. cassa, ritenute acconto, saldi "
                                     "iva, scad. clienti rd, scad. fornitori, progressivi): sono stati lasciati come "
                                     "sono, senza modificarne alcun dato. Sono stati creati soltanto gli archivi "
                                     "mancanti.",
                                     64, "Attenzione"}}));
    const auto after = Snapshot(dir.path());
    for (const auto &[path, content] : standing) EXPECT_EQ(after.at(path), content) << path;
    EXPECT_EQ(ReadAll<core::CompanyYearRecord>(dir.file("2017ABct")).size(), 1u);
    EXPECT_TRUE(ReadAll<core::SalesVatLine>(dir.file("2017ABiv")).empty());
    EXPECT_TRUE(isam::VmxExists(dir.file("2017ABtt")));
}

// The files of the data folder of the year 2017 of AB, and the notes of works.
std::vector<std::string> YearFilesAndNotes(const std::string &folder) {
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (QString::fromStdString(name).toLower().startsWith("2017ab") || name.rfind(".pivra-", 0) == 0)
            names.push_back(name);
    }
    return names;
}

// The disk lets no file grow as the counters' archive of the new year is made (after the eleventh
// archive): the failure is told once, where it was met, and then that the year is not opened; not a box
// for each of the 71 counters, nor for the chart and the bank accounts that follow. Nothing of the year
// stays, and the next try opens it whole.
TEST_F(NewYear, AYearFailingAtTheCountersArchiveTellsItOnceWithItsLastWords) {
    FillCurrentYear();
    const testsupport::DiskFilled disk;
    company::SetProgressDisplay({{}, [&disk](int done, int) { if (done == 11) disk.Fill(); }, {}});
    OpenNextYear();
    company::SetProgressDisplay({});
    disk.Empty();
    EXPECT_TRUE(closed);
    EXPECT_EQ(messages.messages(),
              companytest::FullDiskAtCreation("progressivi", 885,
                                              {"Il nuovo anno contabile 2017 non è stato aperto: non è stato possibile "
                                               "scrivere tutti i dati dei suoi archivi, e gli archivi creati sono stati "
                                               "rimossi.",
                                               48, "Attenzione"}));
    EXPECT_EQ(YearFilesAndNotes(dir.path()), std::vector<std::string>{});
    messages.clear();
    OpenNextYear();
    EXPECT_TRUE(messages.messages().empty()) << messages.messages()[0].text;
    EXPECT_EQ(ReadAll<core::CounterRecord>(dir.file("2017ABpr")).size(), NextYearCounterKeys().size());
    EXPECT_EQ(ReadAll<core::AccountRecord>(dir.file("2017ABpc")).size(), 4u);
}

// The moments of a next year's creation, in ranges that run side by side.
const std::vector<companytest::Moments> kNextYearMoments = {
    {1, 45}, {46, 90}, {91, 135}, {136, 180}, {181, 225}, {226, companytest::kUntilWhole}};
// And those of the placing of its archives' files.
const std::vector<companytest::Moments> kNextYearPlacings = {{1, companytest::kUntilWhole, true}};

std::vector<companytest::Moments> operator+(std::vector<companytest::Moments> a,
                                           const std::vector<companytest::Moments> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class NewYearDiskFault : public NewYear, public ::testing::WithParamInterface<companytest::Moments> {};

// The disk fails (EIO at odd moments, full at even ones) at each synchronous write of the new year in turn:
// each write, each commit as an archive closes (the copied chart and bank accounts too), each sync, until
// one is let through. Each time the year is either offered at the company choice with every record, told
// nothing, or not offered with nothing of it left, the failure reported and then told in words; the next
// click opens it again.
TEST_P(NewYearDiskFault, ANextYearIsOfferedWithEveryRecordOrNotAtAll) {
    FillCurrentYear();
    const std::string notOpened = "Il nuovo anno contabile 2017 non è stato aperto: non è stato possibile scrivere "
                                  "tutti i dati dei suoi archivi, e gli archivi creati sono stati rimossi.";
    companytest::AtEachMoment(
        GetParam(),
        [&] {
            messages.clear();
            OpenNextYear();
        },
        [&](int error, bool whole) {
            EXPECT_TRUE(closed);
            const std::vector<std::string> years = company::CompanyYears("Azienda di prova");
            const bool offered = std::find(years.begin(), years.end(), "2017") != years.end();
            if (whole) {
                EXPECT_TRUE(messages.messages().empty()) << messages.messages()[0].text;
                EXPECT_TRUE(offered);
                const std::string base = dir.path() + "2017AB";
                EXPECT_EQ(ReadAll<core::CounterRecord>(base + "pr").size(), NextYearCounterKeys().size());
                EXPECT_EQ(ReadAll<core::AccountRecord>(base + "pc").size(), 4u);
                EXPECT_EQ(ReadAll<core::BankAccountRecord>(base + "cc").size(), 3u);
                EXPECT_EQ(ReadAll<core::VatBalanceRecord>(base + "si").size(), 1u);
                EXPECT_EQ(ReadAll<core::CompanyYearRecord>(base + "ct").size(), 1u);
                return;
            }
            EXPECT_FALSE(offered);
            EXPECT_EQ(YearFilesAndNotes(dir.path()), std::vector<std::string>{});
            ASSERT_GE(messages.messages().size(), 2u);
            EXPECT_EQ(messages.messages().front(), (Message{error == EIO ? "ERRORE DISCO" : "DISCO PIENO", 16, "Errore"}));
            EXPECT_EQ(messages.messages().back(), (Message{notOpened, 48, "Attenzione"}));
        });
}
INSTANTIATE_TEST_SUITE_P(Moments, NewYearDiskFault,
                         ::testing::ValuesIn(kNextYearMoments + kNextYearPlacings),
                         companytest::MomentsName);

class NewYearCutShort : public NewYear, public ::testing::WithParamInterface<companytest::Moments> {};

// "Apertura archivi nuovo anno" at another workstation switched off at each synchronous write in turn, until
// one is let through whole. Until a start settles it, the year is not offered at the company choice; after
// the start it is offered with every record, or nothing of it stands (and a new try makes it whole, as the
// failures of the disk above show).
TEST_P(NewYearCutShort, ANextYearCutShortIsOfferedOnlyWholeAfterTheNextStart) {
    FillCurrentYear();
    auto &s = core::State();
    bool whole = false;
    for (int moment = GetParam().first; !whole && moment <= GetParam().last; ++moment) {
        SCOPED_TRACE(moment);
        {
            testsupport::ChildProcess there([&](const testsupport::Channel &) {
                isam::faults::Install();
                if (core::ArchiveOpen(dir.file("dataz"), s.hCompanies) != 0) ::_exit(3);
                OpenCompanyYear("AB", "2016");
                isam::faults::KillAt(moment);
                ::_exit(company::OpenNextYear() ? 0 : 5);
            });
            const int exit = there.WaitExit();
            ASSERT_TRUE(exit == 0 || exit == -1) << exit;
            whole = exit == 0;
        }
        const auto offered = [] {
            const std::vector<std::string> years = company::CompanyYears("Azienda di prova");
            return std::find(years.begin(), years.end(), "2017") != years.end();
        };
        if (!whole) {
            EXPECT_FALSE(offered());
        }
        company::SettleCreationsCutShort(dir.path());   // as the next start does
        if (!offered()) {
            EXPECT_EQ(YearFilesAndNotes(dir.path()), std::vector<std::string>{});
            continue;
        }
        for (const auto &name : YearFilesAndNotes(dir.path())) EXPECT_NE(name.rfind(".pivra-", 0), 0u) << name;
        const std::string base = dir.path() + "2017AB";
        EXPECT_EQ(ReadAll<core::CounterRecord>(base + "pr").size(), NextYearCounterKeys().size());
        EXPECT_EQ(ReadAll<core::AccountRecord>(base + "pc").size(), 4u);
        EXPECT_EQ(ReadAll<core::BankAccountRecord>(base + "cc").size(), 3u);
        EXPECT_EQ(ReadAll<core::CompanyYearRecord>(base + "ct").size(), 1u);
        for (const char *name : {"ct", "pc", "iv", "ia", "ic", "tt", "cc", "cx", "ra", "si", "sd", "sf", "pr"})
            ASSERT_EQ(isam::VmxKill(base + name), 0) << name;
    }
    if (GetParam().last == companytest::kUntilWhole) {
        EXPECT_TRUE(whole);
    }
}
INSTANTIATE_TEST_SUITE_P(Moments, NewYearCutShort,
                         ::testing::ValuesIn(kNextYearMoments),
                         companytest::MomentsName);

// A year cut short at another workstation whose chart the share will not let the program remove: the year
// is not offered, and opening it names the files and what to do, making nothing; once the files can be
// removed, opening it removes them and makes the year whole.
TEST_F(NewYear, AYearCutShortWhoseFilesCannotBeRemovedIsNamedAndNotOpened) {
    FillCurrentYear();
    auto &s = core::State();
    {
        testsupport::ChildProcess there([&](const testsupport::Channel &) {
            isam::faults::Install();
            if (core::ArchiveOpen(dir.file("dataz"), s.hCompanies) != 0) ::_exit(3);
            OpenCompanyYear("AB", "2016");
            isam::faults::KillAt(40);   // the chart and the counters made, the control archive not
            ::_exit(company::OpenNextYear() ? 0 : 5);
        });
        ASSERT_EQ(there.WaitExit(), -1);
    }
    isam::faults::RefuseRemoval("2017abpc.ISD");
    struct Allow {
        ~Allow() { isam::faults::RefuseRemoval(""); }
    } allow;
    const auto years = company::CompanyYears("Azienda di prova");
    EXPECT_EQ(std::find(years.begin(), years.end(), "2017"), years.end());
    const std::string remedy = "Togliere ai file la sola lettura, o chiedere a chi gestisce la cartella condivisa il "
                               "permesso di cancellarli, e avviare di nuovo il programma, che li rimuove";
    // What a start tells.
    const auto stuck = company::SettleCreationsCutShort(dir.path());
    ASSERT_EQ(stuck.size(), 1u);
    EXPECT_EQ(company::StuckLeftoversText(stuck[0]),
              "I file 2017abpc.ISD, 2017abpc.ISF e 2017abpc.ISM, rimasti nella cartella dei dati da un'apertura "
              "interrotta degli archivi dell'anno 2017 con il codice azienda AB, non possono essere rimossi: la "
              "cartella condivisa non ne permette la cancellazione o la lettura, o i file sono di sola lettura. " +
                  remedy + ". Fino ad allora l'anno 2017 non può essere aperto.");
    messages.clear();
    EXPECT_FALSE(company::OpenNextYear());
    EXPECT_EQ(messages.messages(),
              (std::vector<Message>{{"L'apertura degli archivi dell'anno 2017 è stata interrotta, e i file 2017abpc.ISD, "
                                     "2017abpc.ISF e 2017abpc.ISM che ha lasciato non possono essere rimossi: il nuovo "
                                     "anno non è stato aperto. " + remedy + ".",
                                     48, "Attenzione"}}));
    EXPECT_FALSE(isam::VmxExists(dir.file("2017ABct")));

    isam::faults::RefuseRemoval("");
    messages.clear();
    EXPECT_TRUE(company::OpenNextYear());
    EXPECT_TRUE(messages.messages().empty()) << messages.messages()[0].text;
    EXPECT_EQ(ReadAll<core::AccountRecord>(dir.file("2017ABpc")).size(), 4u);
    EXPECT_EQ(ReadAll<core::CompanyYearRecord>(dir.file("2017ABct")).size(), 1u);
}

}  // namespace
