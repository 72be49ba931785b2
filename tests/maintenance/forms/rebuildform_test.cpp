/*
 * Tests the rebuild of the archives' indexes, both through the VALL2 window and by calling the
 * maintenance functions directly. The fixture fills the current company's chart. The window tests
 * click the button, then compare the list's lines, the closing message, the log and the files on
 * disk, sometimes after Spoil has ruined one archive. Another test sets the chart's rewrite
 * against a card's correction made at the same time, and the last checks the composing of a result
 * line without any window.
 */
#include "windowfixture.h"
#include "damage.h"

#include "maintenance/rebuild.h"
#include "parties/party.h"
#include "saves_meeting.h"

#include <QListWidget>
#include <QPushButton>

namespace maintenancetest {
namespace {

// AB (current) with a chart of three entries.
class RebuildWindowTest : public MaintenanceWindowTest {
protected:
    // The base SetUp has to run first, since the records go in through the chart handle kept in
    // the shared state. The flush matters because Chart() reads through a handle of its own.
    void SetUp() override {
        MaintenanceWindowTest::SetUp();
        auto &s = core::State();
        for (const auto &[code, name] : std::vector<std::pair<std::string, std::string>>{
                 {"00001", "Clienti"}, {"00010", "Cassa"}, {"00051", "Rossi"}}) {
            core::AccountRecord a;
            a.Description = name;
            a.Kind = "cc";
            a.SortKey = "x" + code;
            a.Number1 = 12.25;
            a.Email = name + "@example.org";
            ASSERT_EQ(core::ArchivePut(s.hChartOfAccounts, code, a, isam::kPutWrite), 0);
        }
        core::ArchiveFlush(s.hChartOfAccounts);
    }
    std::vector<std::string> Lines(QWidget *form) {
        std::vector<std::string> lines;
        auto *list = Child<QListWidget>(form, "List1");
        for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
        return lines;
    }
    // An archive that does not open gives an empty map, so two failed reads would compare equal. A
    // test that compares two results must also check the size.
    std::map<std::string, isam::Record> Chart() {
        std::map<std::string, isam::Record> out;
        std::int32_t h = 0;
        if (isam::VmxOpen(core::ArchivePath("pc"), 0, 0, h) != 0) return out;
        isam::Record r;
        std::string ik, pk;
        while (isam::VmxGet(h, 0, isam::kReadNext, "", ik, pk, r) == 0) out[pk] = r;
        isam::VmxClose(h);
        return out;
    }
    // Puts bytes that are no archive in place of the archive at `base`.
    void Spoil(const std::string &base) {
        // A failed ASSERT here leaves only Spoil, not the calling test, which goes on.
        ASSERT_EQ(isam::VmxKill(base), 0);
        // `base` must begin with the test folder's path. Only the file name after it is lowered,
        // because the folder's own name may hold capitals that must stay.
        std::string lower = base.substr(dir.path().size());
        for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        WriteBytes(dir.path() + lower + ".ISD", "these bytes are no archive at all");
        WriteBytes(dir.path() + lower + ".ISF", "");
    }
    void Ok(QWidget *form) { QTest::mouseClick(Child<QPushButton>(form, "command1"), Qt::LeftButton); }

    const std::string errorsText =
        "Ci sono errori negli archivi. Rilanciare di nuovo la ricostruzione degli indici e verificare se il problema si risolve.";
};

// A customer's card corrected at another workstation and the chart written back by the rebuild: each
// lands whole in its turn, and the chart is read under its lock, so that the correction stays whichever
// comes first, the other's held in its commit while the rebuild begins, or the rebuild held in its
// commit while the card is corrected here.
TEST_F(RebuildWindowTest, ACardCorrectedAtAnotherWorkstationStaysThroughTheChartsRewrite) {
    auto &s = core::State();
    core::AccountRecord loaded;
    loaded.Description = "Bianchi Spa";
    loaded.Kind = "c";
    loaded.MasterCode = "00001";
    loaded.City = "Torino";
    loaded.Phone = "011 1";
    // The edit sets only the city and the phone, so the description checked later must come
    // through from the stored card.
    const auto correct = [&] {
        EXPECT_EQ(parties::ChangeParty("00052", loaded, "Bianchi Spa",
                                       [](core::AccountRecord &r) {
                                           r.City = "Milano";
                                           r.Phone = "02 2";
                                       }),
                  parties::ChangePartyResult::Changed);
    };
    const auto rebuild = [] { EXPECT_TRUE(maintenance::RebuildChartByCopy()); };
    // Wraps work for the other side, which needs its own open chart and counters before it starts
    // and closes them afterwards. `work` is captured by value because the returned function
    // outlives the reference it was given.
    const auto reopened = [&](const std::function<void()> &work) {
        return [&s, work] {
            core::ArchiveOpen(core::ArchivePath("pc"), s.hChartOfAccounts);
            core::ArchiveOpen(core::ArchivePath("pr"), s.hProgressivi);
            work();
            core::ArchiveClose(s.hChartOfAccounts);
            core::ArchiveClose(s.hProgressivi);
        };
    };
    struct Case {
        const char *what;
        bool cardElsewhere;
        testsupport::OtherSave when;
    };
    const Case cases[] = {
        {"the card corrected elsewhere first", true, testsupport::OtherSave::LandsBefore},
        {"the card's correction held in its commit", true, testsupport::OtherSave::HeldInItsCommit},
        {"the rebuild held in its commit", false, testsupport::OtherSave::HeldInItsCommit},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the card back to Torino and 011 1 before each case. Otherwise the Milano left by
        // the case before would satisfy the check even if this correction were lost.
        ASSERT_EQ(core::ArchivePutAtOnce(s.hChartOfAccounts, "00052", loaded, isam::kPutWrite), 0);
        // The second argument is what the other side saves and the third what is done here, so the
        // flag swaps the roles of correction and rebuild.
        const testsupport::Meeting meeting = c.cardElsewhere
                                                 ? testsupport::MeetOtherSave(c.when, reopened(correct), rebuild)
                                                 : testsupport::MeetOtherSave(c.when, reopened(rebuild), correct);
        EXPECT_EQ(meeting.otherTold, std::vector<std::string>{});
        // There must be a wait exactly when the other save is held in its commit; one that landed
        // before leaves nothing to wait for.
        EXPECT_EQ(meeting.waits > 0, c.when == testsupport::OtherSave::HeldInItsCommit);
        EXPECT_EQ(messages.messages(), std::vector<testsupport::Message>{});
        core::AccountRecord stored;
        ASSERT_EQ(core::ArchiveGet(s.hChartOfAccounts, 0, isam::kReadKey, "00052", stored), 0);
        EXPECT_EQ(stored.City + "|" + stored.Phone + "|" + stored.Description, "Milano|02 2|Bianchi Spa");
        // The three entries of SetUp and card 00052: the rewrite neither drops nor doubles a
        // record.
        EXPECT_EQ(Chart().size(), 4u);
        EXPECT_FALSE(isam::VmxExists(core::CompanyYearPath(s.AccountingYear, s.CompanyCode, maintenance::kChartWorkArchive)));
    }
}

TEST_F(RebuildWindowTest, AHealthyFolderGivesAnOkLinePerArchiveAndTheChartStaysWhole) {
    const auto before = Chart();
    // Guards the later comparison with `before`, which two empty maps would pass.
    ASSERT_GE(before.size(), 3u);
    QWidget *form = shell::ShowForm("VALL2");
    EXPECT_EQ(form->windowTitle(), "Ricostruzione indici archivi");
    // A successful rebuild closes the window, and its list can't be read after that. The lines are
    // therefore copied at each insertion, and the last copy is the full list.
    std::vector<std::string> lines;
    QObject::connect(Child<QListWidget>(form, "List1")->model(), &QAbstractItemModel::rowsInserted, form,
                     [&] { lines = Lines(form); });
    Ok(form);
    // Each line names the archive's data file as it stands on disk.
    const std::string year = dir.path() + Year() + "AB";
    std::vector<std::string> expected;
    const auto onDisk = [](const std::string &base) { return "OK archivio " + testsupport::ArchiveDataFile(base); };
    // The order counts, since the whole list is compared: eleven archives of the year, five common
    // ones, then the assets and "ra", 18 lines in all.
    for (const char *name : {"ct", "pc", "iv", "ia", "ic", "tt", "si", "sd", "sf", "cc", "cx"})
        expected.push_back(onDisk(year + name));
    for (const char *name : {"param", "gg", "cpag", "civa", "dataz"}) expected.push_back(onDisk(dir.path() + name));
    expected.push_back(onDisk(dir.path() + "ABba"));
    expected.push_back(onDisk(year + "ra"));
    // Pins one name literally, so that the expected lines don't rest on the helper alone: the
    // company code is lower case on disk and the extension upper case.
    EXPECT_EQ(expected.front(), "OK archivio " + dir.path() + Year() + "abct.ISD");
    EXPECT_EQ(messages.messages(), (std::vector<testsupport::Message>{
                                       {"La ricostruzione degli indici è stata effettuata", 64, "Pivra"}}));
    EXPECT_EQ(shell::OpenForm("VALL2"), nullptr);
    EXPECT_NE(LogText().find("Effettuata ricostruzione indici "), std::string::npos);
    EXPECT_EQ(LogText().find("(errori)"), std::string::npos);
    EXPECT_EQ(Chart(), before);
    ExpectOpen();
    EXPECT_FALSE(isam::VmxExists(core::ArchivePath("pc") + "rb"));
    EXPECT_EQ(lines, expected);
    EXPECT_NE(core::State().hParam, 0);
}

TEST_F(RebuildWindowTest, ADamagedArchiveGivesItsErrorLineAndTheWindowStays) {
    auto &s = core::State();
    Spoil(core::ArchivePath("sd"));
    QWidget *form = shell::ShowForm("VALL2");
    Ok(form);
    const auto lines = Lines(form);
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[7], "ERRORE su archivio " + s.DataPath + Year() + "absd.ISD ");
    EXPECT_EQ(lines[6], "OK archivio " + s.DataPath + Year() + "absi.ISD");
    EXPECT_EQ(messages.messages(), (std::vector<testsupport::Message>{{errorsText, 64, "Attenzione"}}));
    EXPECT_NE(LogText().find("Effettuata ricostruzione indici (errori)"), std::string::npos);
    EXPECT_NE(shell::OpenForm("VALL2"), nullptr);
    ExpectOpen();
}

TEST_F(RebuildWindowTest, AChartThatIsNoArchiveIsLeftAsItWas) {
    auto &s = core::State();
    // The chart is closed and its handle zeroed before Spoil replaces the files, so the shared
    // state keeps no handle to the archive that was removed.
    core::ArchiveClose(s.hChartOfAccounts);
    s.hChartOfAccounts = 0;
    Spoil(core::ArchivePath("pc"));
    const auto before = Snapshot(dir.path());
    QWidget *form = shell::ShowForm("VALL2");
    Ok(form);
    ASSERT_FALSE(messages.messages().empty());
    EXPECT_EQ(messages.messages().back(), (testsupport::Message{errorsText, 64, "Attenzione"}));
    const auto after = Snapshot(dir.path());
    const std::string pc = Year() + "abpc.ISD";
    ASSERT_EQ(after.count(pc), 1u);
    // Only the chart's data file is compared, because the run may change other files, such as the
    // log.
    EXPECT_EQ(after.at(pc), before.at(pc));
    EXPECT_NE(shell::OpenForm("VALL2"), nullptr);
}

TEST(RebuildLineTest, ComposesTheLineOfEachResult) {
    struct Case {
        int status;
        std::string text, line;
        int errors;
    };
    // Status 0 or 11 with the text "-EOF-," is a success. Another status is printed with a place
    // for its sign and a space after it, hence the double spaces around 4 but a single one before
    // -3. Any other text takes the place of the number in the line. Status 13 with an empty text
    // counts twice, once for the status and once for the text, though the line shows only the
    // latter.
    const std::vector<Case> cases = {
        {0, "-EOF-,", "OK archivio f.isd", 0},
        {11, "-EOF-,", "OK archivio f.isd", 0},
        {4, "-EOF-,", "ERRORE  4  su archivio f.isd", 1},
        {-3, "-EOF-,", "ERRORE -3  su archivio f.isd", 1},
        {0, "x", "ERRORE su archivio f.isd x", 1},
        {13, "", "ERRORE su archivio f.isd ", 2},
    };
    for (const auto &c : cases) {
        // RebuildLine adds to the count it is given, so each case starts again from 0.
        int errors = 0;
        EXPECT_EQ(maintenance::RebuildLine("f.isd", c.status, c.text, errors), c.line) << c.status;
        EXPECT_EQ(errors, c.errors) << c.status;
    }
    EXPECT_EQ(maintenance::RebuildStatus(105), 4);
    EXPECT_EQ(maintenance::RebuildStatus(13), 13);
}

}  // namespace
}  // namespace maintenancetest
