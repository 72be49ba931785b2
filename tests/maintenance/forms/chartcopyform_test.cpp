#include "windowfixture.h"
#include "damage.h"
#include "disk_filled.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <functional>
#include <map>

namespace maintenancetest {
namespace {

// AB (current) has a chart of every kind and "conto" 60; AC has its own cash account under AB's code.
class ChartCopyWindowTest : public MaintenanceWindowTest {
protected:
    void SetUp() override {
        MaintenanceWindowTest::SetUp();
        auto &s = core::State();
        for (const auto &[code, name, kind] : std::vector<std::tuple<std::string, std::string, std::string>>{
                 {"00001", "Clienti", "m"}, {"00010", "Cassa", "cc"}, {"00051", "Rossi", "c"},
                 {"00052", "Bianchi", "f"}, {"00053", "Agente Verdi", "ag"}, {"00060", "Banca", "cc"}})
            Put(s.hChartOfAccounts, code, name, kind);
        SetConto(s.hProgressivi, 60);
        WithTarget([&](std::int32_t pc, std::int32_t pr) {
            Put(pc, "00010", "Cassa AC", "cc");
            SetConto(pr, 50);
        });
    }

    static void Put(std::int32_t pc, const std::string &code, const std::string &name, const std::string &kind) {
        core::AccountRecord a;
        a.Description = name;
        a.Kind = kind;
        a.Number3 = 7.5;
        ASSERT_EQ(core::ArchivePut(pc, code, a, isam::kPutWrite), 0);
        core::ArchiveFlush(pc);
    }
    static void SetConto(std::int32_t pr, std::int32_t value) {
        core::CounterRecord r;
        r.Value = value;
        ASSERT_EQ(core::ArchivePut(pr, "conto", r, isam::kPutWrite), 0);
        core::ArchiveFlush(pr);
    }
    // Runs `work` on AC's pc and pr of the current year.
    template <class F>
    void WithTarget(F work) {
        std::int32_t pc = 0, pr = 0;
        ASSERT_EQ(core::ArchiveOpen(core::CompanyYearPath(Year(), "AC", "pc"), pc), 0);
        ASSERT_EQ(core::ArchiveOpen(core::CompanyYearPath(Year(), "AC", "pr"), pr), 0);
        work(pc, pr);
        core::ArchiveClose(pc);
        core::ArchiveClose(pr);
    }
    // AC's chart: code -> name (with the kind and the third number, to show whole records).
    std::map<std::string, std::string> TargetChart() {
        std::map<std::string, std::string> out;
        WithTarget([&](std::int32_t pc, std::int32_t) {
            core::AccountRecord a;
            core::ArchiveBOF(pc, 0);
            while (core::ArchiveGet(pc, 0, isam::kReadNext, "", a) == 0)
                out[core::State().PrimaryKeyOut] = a.Description + "/" + a.Kind + "/" + std::to_string(a.Number3);
        });
        return out;
    }
    std::int32_t TargetConto() {
        core::CounterRecord r;
        r.Value = -1;
        WithTarget([&](std::int32_t, std::int32_t pr) { core::ArchiveGet(pr, 0, isam::kReadKey, "conto", r); });
        return r.Value;
    }

    QWidget *OpenChoosingAc() {
        QWidget *form = shell::ShowForm("COPIAPC");
        auto *companies = Child<QComboBox>(form, "Combo1");
        companies->setCurrentIndex(companies->findText(QString::fromStdString(acName)));
        return form;
    }
    // A tick box clicked off with the space bar, as a user tabbing through the window does.
    static void Untick(QCheckBox *box) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
    }
    void Ok(QWidget *form) { QTest::mouseClick(Child<QPushButton>(form, "command1"), Qt::LeftButton); }
    void ExpectCurrentCompanyRead() { EXPECT_EQ(core::State().CompanyRec.Name, abName); }
};

TEST_F(ChartCopyWindowTest, OffersTheOtherCompaniesAndTheChosenOnesYearsOfToday) {
    QWidget *form = OpenChoosingAc();
    EXPECT_EQ(form->windowTitle(), "Copia archivi");
    auto *companies = Child<QComboBox>(form, "Combo1");
    EXPECT_EQ(companies->findText(QString::fromStdString(abName)), -1);
    EXPECT_EQ(companies->count(), 1);
    EXPECT_EQ(Child<QComboBox>(form, "combo2")->currentText().toStdString(), Year());
    ExpectCurrentCompanyRead();
    Untick(Child<QCheckBox>(form, "Check4"));
    EXPECT_FALSE(Child<QCheckBox>(form, "Check1")->isEnabled());
    EXPECT_FALSE(Child<QCheckBox>(form, "Check2")->isEnabled());
}

TEST_F(ChartCopyWindowTest, CopiesMastersAccountsAndTheChosenPartiesKeepingTheTargetsCodes) {
    struct Case {
        bool customers, suppliers;
        std::map<std::string, std::string> added;
    };
    const std::string n = "/" + std::to_string(7.5);
    const std::vector<Case> cases = {
        {true, true, {{"00001", "Clienti/m" + n}, {"00051", "Rossi/c" + n}, {"00052", "Bianchi/f" + n}, {"00060", "Banca/cc" + n}}},
        {false, true, {{"00001", "Clienti/m" + n}, {"00052", "Bianchi/f" + n}, {"00060", "Banca/cc" + n}}},
        {true, false, {{"00001", "Clienti/m" + n}, {"00051", "Rossi/c" + n}, {"00060", "Banca/cc" + n}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.customers) + std::to_string(c.suppliers));
        auto before = TargetChart();
        QWidget *form = OpenChoosingAc();
        if (!c.customers) Untick(Child<QCheckBox>(form, "Check1"));
        if (!c.suppliers) Untick(Child<QCheckBox>(form, "Check2"));
        ASSERT_EQ(Child<QCheckBox>(form, "Check1")->isChecked(), c.customers);
        Ok(form);
        EXPECT_EQ(shell::OpenForm("COPIAPC"), nullptr);
        EXPECT_TRUE(messages.messages().empty());
        auto expected = before;
        for (const auto &[code, text] : c.added) expected.insert({code, text});
        EXPECT_EQ(TargetChart(), expected);
        EXPECT_EQ(TargetChart().at("00010"), "Cassa AC/cc" + n);
        EXPECT_EQ(TargetConto(), 60);
        ExpectCurrentCompanyRead();
        ExpectOpen();
        // The next case starts from a fresh target.
        WithTarget([&](std::int32_t pc, std::int32_t pr) {
            for (const auto &[code, text] : c.added) core::ArchiveDelete(pc, code);
            SetConto(pr, 50);
        });
    }
}

TEST_F(ChartCopyWindowTest, ATargetWithEntriesOfItsOwnIsRefusedAboveFifty) {
    WithTarget([&](std::int32_t, std::int32_t pr) { SetConto(pr, 51); });
    const auto before = TargetChart();
    QWidget *form = OpenChoosingAc();
    Ok(form);
    EXPECT_EQ(messages.messages(),
              (std::vector<testsupport::Message>{{"Operazione non effettuabile", 48, "Errore"}}));
    EXPECT_EQ(shell::OpenForm("COPIAPC"), nullptr);
    EXPECT_EQ(TargetChart(), before);
    EXPECT_EQ(TargetConto(), 51);
    ExpectCurrentCompanyRead();
}

// A disk with no room for the copy: its first write that fails is told once, as a full disk is told, and
// nothing more (not a box for each record it copies); nothing of it is in the target, and the window stays
// for another try.
TEST_F(ChartCopyWindowTest, ACopyTheDiskHasNoRoomForIsToldOnceAndCopiesNothing) {
    const auto before = TargetChart();
    QWidget *form = OpenChoosingAc();
    {
        const testsupport::DiskFilled disk;
        disk.Fill();
        Ok(form);
    }
    EXPECT_EQ(messages.messages(),
              (std::vector<testsupport::Message>{
                  {"DISCO PIENO", 16, "Errore"},
                  {"Errore:  11\rOperazione: registrazione dati\rArchivio: piano conti\rPosizione:  963", 48,
                   "Errore durante operazione sugli archivi"}}));
    EXPECT_NE(shell::OpenForm("COPIAPC"), nullptr);
    EXPECT_EQ(TargetChart(), before);
    EXPECT_EQ(TargetConto(), 50);
    ExpectCurrentCompanyRead();
}

TEST_F(ChartCopyWindowTest, WithoutTheChartNothingIsWrittenAndTheWindowCloses) {
    const auto before = TargetChart();
    QWidget *form = OpenChoosingAc();
    Untick(Child<QCheckBox>(form, "Check4"));
    Ok(form);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(TargetChart(), before);
    EXPECT_EQ(TargetConto(), 50);
    EXPECT_EQ(shell::OpenForm("COPIAPC"), nullptr);
}

TEST_F(ChartCopyWindowTest, AYearWithoutControlArchiveOrNoChoiceGivesArchiviNonPresenti) {
    const auto before = TargetChart();
    QWidget *form = shell::ShowForm("COPIAPC");
    Ok(form);   // nothing chosen
    QWidget *again = OpenChoosingAc();
    ASSERT_EQ(again, form);
    ASSERT_EQ(core::ArchiveKill(core::CompanyYearPath(Year(), "AC", "ct")), 0);
    Ok(form);
    const testsupport::Message refused{"Archivi non presenti", 48, "Errore"};
    EXPECT_EQ(messages.messages(), (std::vector<testsupport::Message>{refused, refused}));
    EXPECT_EQ(TargetChart(), before);
    EXPECT_NE(shell::OpenForm("COPIAPC"), nullptr);
}

// A target archive of another layout than the chart's or the counters', or one not whole as the archive
// library writes one (a trigger that would empty the chart at the first write, a counter of the order of
// writing that every write would trip on, a file only a later SQLite may write), would take the copy and
// break: it is reported as a failed open and nothing is written.
TEST_F(ChartCopyWindowTest, ATargetArchiveOfAnotherLayoutOrNotWholeIsRefusedWithNothingWritten) {
    const std::string pcSpec(core::FindArchive("pc")->fieldSpec);
    struct Case {
        const char *archive;
        std::function<void(const std::string &path)> make;
        testsupport::Message refusal;
    };
    // Each case's archive is made empty afresh after it: those needing the target's counters come first.
    const std::vector<Case> cases = {
        {"pc",
         [](const std::string &path) {
             testsupport::RunOnArchiveFile(path, "CREATE TRIGGER wipe AFTER INSERT ON records BEGIN DELETE FROM "
                                                 "records; END");
         },
         WrongLayout("apertura file", "piano conti", 962)},
        {"pc", [&](const std::string &path) { Replace(path, 5, pcSpec.substr(0, pcSpec.find(';')), {}); },
         WrongLayout("apertura file", "piano conti", 962)},
        {"pc", [](const std::string &path) { testsupport::SetFileByte(path, 18, 127); },
         WrongLayout("apertura file", "piano conti", 962)},
        {"pr",
         [](const std::string &path) {
             testsupport::RunOnArchiveFile(path, "UPDATE meta SET value = '1' WHERE name = 'next_seq'");
         },
         WrongLayout("apertura file", "progressivi", 959)},
        {"pr",
         [&](const std::string &path) {
             Replace(path, 5, "&,$", {{"conto", isam::Record{std::int32_t{50}, std::string()}}});
         },
         WrongLayout("apertura file", "progressivi", 959)},
        // A header saying that only a later SQLite may write the file: every write would fail.
        {"pr", [](const std::string &path) { testsupport::SetFileByte(path, 18, 3); },
         WrongLayout("apertura file", "progressivi", 959)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.archive);
        messages.clear();
        const std::string path = core::CompanyYearPath(Year(), "AC", c.archive);
        c.make(path);
        auto targetFiles = [&] {
            auto files = Snapshot(dir.path());
            std::erase_if(files, [](const auto &file) {
                return QString::fromStdString(file.first).startsWith(QString::fromStdString(Year() + "AC"), Qt::CaseInsensitive) == false;
            });
            return files;
        };
        const auto before = targetFiles();
        QWidget *form = OpenChoosingAc();
        Ok(form);
        EXPECT_EQ(messages.messages(), std::vector<testsupport::Message>{c.refusal});
        EXPECT_EQ(Differences(before, targetFiles()), "");
        EXPECT_NE(shell::OpenForm("COPIAPC"), nullptr);
        shell::CloseAllForms();
        core::ArchiveKill(path);
        CreateIfMissing(path, c.archive);
    }
}

}  // namespace
}  // namespace maintenancetest
