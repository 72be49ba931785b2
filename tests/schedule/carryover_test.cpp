// The carry-over of the previous year's open dues into the current year: what it adds, numbers and
// marks, what it refuses, and that it lands whole or not at all.
#include "schedule/carryover.h"
#include "schedule_fixture.h"

#include "core/archives.h"
#include "core/state.h"
#include "core/text.h"

#include <filesystem>
#include <fstream>
#include <map>

#include <sqlite3.h>

namespace {

using testsupport::Message;

// Runs schedule::CarryOverOpenDues between two years of one company kept in the same test folder.
// The current year comes from the fixture and from SetUp, which adds the control archive; each
// test builds the previous year with CreatePrevious and then PutPrevious, as an archive must exist
// before a due can be put into it. After the run the tests look at four things: the dues of the
// current year, the two counters "scaclird" and "scafornrd", the control record and the messages.
// A refused or failed run must leave the first three as they were.
class CarryOverTest : public testsupport::ScheduleFixture {
protected:
    void SetUp() override {
        ScheduleFixture::SetUp();
        auto &s = core::State();
        CreateArchives({"ct"});
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("ct"), s.hCt), 0);
        // Each field gets its own letter so that a change can be seen. A completed run turns
        // "a|b|c||e|f" into "a|b|c|n|n|mark": the first three stay, DuesLinked and CarriedInMark
        // are replaced. DuesCarried is left empty here, the state before any carry-over.
        core::CompanyYearRecord control;
        control.Spare1 = "a";
        control.Spare2 = "b";
        control.CarriedOnMark = "c";
        control.DuesLinked = "e";
        control.CarriedInMark = "f";
        ASSERT_EQ(core::ArchivePut(s.hCt, "1", control, isam::kPutAddOnly), 0);
        core::ArchiveFlush(s.hCt);
    }

    static std::string Previous(const char *name) { return core::CompanyYearPath("2023", "AB", name); }
    // The layout of each archive is looked up by its short name and dereferenced at once, so only
    // names that core::FindArchive knows may be passed.
    void CreatePrevious(std::initializer_list<const char *> names) {
        for (const char *name : names) ASSERT_EQ(core::ArchiveCreate(Previous(name), *core::FindArchive(name)), 0);
    }
    // The archive is closed again after each due, so the carry-over finds the previous year's
    // files with no handle of the test on them.
    template <class R>
    void PutPrevious(const char *archive, const char *key, const R &due) {
        std::int32_t handle = 0;
        ASSERT_EQ(core::ArchiveOpen(Previous(archive), handle), 0);
        ASSERT_EQ(core::ArchivePut(handle, key, due, isam::kPutAddOnly), 0);
        core::ArchiveClose(handle);
    }
    // The previous year of the acceptance: in sd an open due of 2023, a paid one and an open credit due
    // in 2024; in sf one open due.
    void PreviousYearWithDues() {
        CreatePrevious({"ct", "sd", "sf"});
        PutPrevious("sd", "00000001", CustomerDueOf("00021", "20231130", kRossiCode, 100, "20231231", "", "rb"));
        PutPrevious("sd", "00000002",
                    CustomerDueOf("00022", "20231201", kVerdiCode, 70, "20231215", "20231220", "rd", "00000009"));
        PutPrevious("sd", "00000003", CustomerDueOf("00023", "20231215", kVerdiCode, -50, "20240115"));
        PutPrevious("sf", "00000001", SupplierDueOf("F/9", "20231110", kBianchiCode, 40.5, "20240110"));
    }
    // Every file of the previous year but its control record's, which takes the carry-over's mark, by
    // name, with its bytes.
    std::map<std::string, std::string> PreviousFiles() const {
        std::map<std::string, std::string> files;
        // rfind with position 0 tests for a prefix. Files of the current year are left out because
        // the run is meant to change them, and the name is put in upper case so that the control
        // archive is recognised however its name is written.
        for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
            if (const std::string name = entry.path().filename().string();
                name.rfind("2023", 0) == 0 && core::UpperCase(name).rfind("2023ABCT", 0) != 0)
                files[entry.path().filename().string()] = testsupport::ReadFile(entry.path().string());
        return files;
    }
    // Reads the record afresh through the open handle, so each call shows what the last run has
    // stored.
    core::CompanyYearRecord Control() {
        core::CompanyYearRecord control;
        core::ArchiveGet(core::State().hCt, 0, isam::kReadKey, "1", control);
        return control;
    }
    // The control record's fields; its CarriedInMark as "mark" where it is the one the previous year's
    // CarriedOnMark holds, 32 hexadecimal digits.
    static std::string ControlFields(const core::CompanyYearRecord &c) {
        core::CompanyYearRecord previous;
        std::int32_t handle = 0;
        if (core::ArchiveOpen(Previous("ct"), handle) == 0) {
            core::ArchiveGet(handle, 0, isam::kReadKey, "1", previous);
            core::ArchiveClose(handle);
        }
        const bool marked = c.CarriedInMark == previous.CarriedOnMark && c.CarriedInMark.size() == 32 &&
                            c.CarriedInMark.find_first_not_of("0123456789abcdef") == std::string::npos;
        return c.Spare1 + "|" + c.Spare2 + "|" + c.CarriedOnMark + "|" + c.DuesCarried + "|" + c.DuesLinked + "|" +
               (marked ? std::string("mark") : c.CarriedInMark);
    }
    // Four dues of 2024 already there, "scaclird" at 4.
    void FourCurrentDues() {
        for (const char *key : {"00000001", "00000002", "00000003", "00000004"})
            PutCustomerDue(key, CustomerDueOf("00001", "20240102", kRossiCode, 10, "20240201"));
        // The counter holds the last number used, so the next due is expected at 00000005.
        SetCounter("scaclird", 4);
    }
};

TEST_F(CarryOverTest, CarriesTheOpenDuesOfBothSidesUnderNewNumbersAndMarksTheYear) {
    PreviousYearWithDues();
    FourCurrentDues();
    // Taken before the run and compared at the end: the dues are copied, and the previous year's
    // own records stay open and unchanged.
    const auto before = PreviousFiles();

    EXPECT_TRUE(schedule::CarryOverOpenDues());

    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(CustomerDueCount(), 6);
    ASSERT_TRUE(CustomerDue("00000005"));
    // The due keeps its document, dates, amount and kind. Its index key is the party's code
    // followed by the due date, 00074 + 20231231, and "2023/00000001" tells the year and number it
    // came from.
    EXPECT_EQ(Fields(*CustomerDue("00000005")), "00021|20231130|00074|100|20231231||0007420231231|rb||2023/00000001||0|0");
    ASSERT_TRUE(CustomerDue("00000006"));
    // The previous year's 00000002 is paid and passed over without leaving a gap: 00000003 becomes
    // 00000006.
    EXPECT_EQ(Fields(*CustomerDue("00000006")), "00023|20231215|00075|-50|20240115||0007520240115|rd||2023/00000003||0|0");
    EXPECT_EQ(Counter("scaclird"), 6);
    ASSERT_TRUE(SupplierDue("00000001"));
    EXPECT_EQ(Fields(*SupplierDue("00000001")), "F/9|20231110|00080|40.5|20240110||0008020240110|rd||2023/00000001");
    EXPECT_EQ(Counter("scafornrd"), 1);
    EXPECT_EQ(ControlFields(Control()), "a|b|c|n|n|mark");
    EXPECT_EQ(PreviousFiles(), before);
}

TEST_F(CarryOverTest, ANumberAlreadyTakenMovesOnAndTheRestIsStillCarried) {
    PreviousYearWithDues();
    AddSampleDues();  // sd 00000001 to 00000003, sf 00000001 and 00000002
    // Both counters are behind the stored dues. The customer side tries 3, finds it taken and uses
    // 4 and 5; the supplier side finds 2 taken and uses 3. The counters end on the last number
    // really used.
    SetCounter("scaclird", 2);
    SetCounter("scafornrd", 1);

    EXPECT_TRUE(schedule::CarryOverOpenDues());

    EXPECT_TRUE(messages.messages().empty());
    ASSERT_TRUE(CustomerDue("00000004"));
    EXPECT_EQ(CustomerDue("00000004")->DocumentNumber, "00021");
    ASSERT_TRUE(CustomerDue("00000005"));
    EXPECT_EQ(CustomerDue("00000005")->DocumentNumber, "00023");
    EXPECT_EQ(Counter("scaclird"), 5);
    ASSERT_TRUE(SupplierDue("00000003"));
    EXPECT_EQ(SupplierDue("00000003")->DocumentNumber, "F/9");
    EXPECT_EQ(Control().DuesCarried, "n");
}

TEST_F(CarryOverTest, ASecondRunIsRefusedAndAddsNothing) {
    PreviousYearWithDues();
    ASSERT_TRUE(schedule::CarryOverOpenDues());
    // Leaves only the messages of the second run to be compared. The beeps are not cleared, so the
    // single one counted below covers both runs.
    messages.clear();

    EXPECT_FALSE(schedule::CarryOverOpenDues());

    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Operazione già effettuata", 48, "Errore"}}));
    EXPECT_EQ(beeps.count(), 1);
    // These are the two customer dues of the first run; the second has added none and has not
    // moved the counter.
    EXPECT_EQ(CustomerDueCount(), 2);
    EXPECT_EQ(SupplierDueCount(), 1);
    EXPECT_EQ(Counter("scaclird"), 2);
}

TEST_F(CarryOverTest, WithoutThePreviousYearNothingIsWrittenNotEvenTheFlag) {
    EXPECT_FALSE(schedule::CarryOverOpenDues());

    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Archivi anno precedente non presenti", 48, "Errore"}}));
    // DuesCarried is still empty, not the "n" of a completed run, and the other fields keep the
    // letters from SetUp.
    EXPECT_EQ(ControlFields(Control()), "a|b|c||e|f");
    EXPECT_EQ(Counter("scaclird"), 0);
}

TEST_F(CarryOverTest, APreviousYearWithoutOpenDuesAddsNothingAndSetsTheFlag) {
    CreatePrevious({"ct", "sd", "sf"});
    // The only due has a payment date, so there is nothing to carry. The run still counts as done:
    // it returns true and marks the control record.
    PutPrevious("sd", "00000001", CustomerDueOf("00022", "20231201", kVerdiCode, 70, "20231215", "20231220"));

    EXPECT_TRUE(schedule::CarryOverOpenDues());

    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(CustomerDueCount(), 0);
    EXPECT_EQ(SupplierDueCount(), 0);
    EXPECT_EQ(Counter("scaclird"), 0);
    EXPECT_EQ(ControlFields(Control()), "a|b|c|n|n|mark");
}

TEST_F(CarryOverTest, AMissingCustomerScheduleIsReportedAndTheSuppliersAreCarried) {
    // Without "sd" the run reports error 13 and goes on with the suppliers, and it still ends as
    // completed. A schedule that is there but cannot be read is treated otherwise, as the next two
    // tests show.
    CreatePrevious({"ct", "sf"});
    PutPrevious("sf", "00000001", SupplierDueOf("F/9", "20231110", kBianchiCode, 40.5, "20240110"));

    EXPECT_TRUE(schedule::CarryOverOpenDues());

    // ASSERT, because the lines below index the two messages.
    ASSERT_EQ(messages.messages().size(), 2u);
    EXPECT_EQ(messages.texts()[0], "ERRORE DOS");
    EXPECT_EQ(messages.messages()[1],
              (Message{"Errore:  13\rOperazione: apertura file\rArchivio: scad. clienti rd\rPosizione:  2221", 48,
                       "Errore durante operazione sugli archivi"}));
    EXPECT_EQ(CustomerDueCount(), 0);
    EXPECT_EQ(SupplierDueCount(), 1);
    EXPECT_EQ(Control().DuesCarried, "n");
}

TEST_F(CarryOverTest, ASupplierScheduleThatCannotBeOpenedStopsEverything) {
    CreatePrevious({"ct", "sd"});
    // The customer side is sound and has an open due, so the count of 0 below shows that a fault
    // on the supplier side keeps this due out as well.
    PutPrevious("sd", "00000001", CustomerDueOf("00021", "20231130", kRossiCode, 100, "20231231"));
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the run opens it.
    std::ofstream(dir.file("2023absf.ISD"), std::ios::binary) << "not an archive";

    EXPECT_FALSE(schedule::CarryOverOpenDues());

    ASSERT_FALSE(messages.messages().empty());
    EXPECT_EQ(messages.messages().back(),
              (Message{"Errore:  105\rOperazione: apertura file\rArchivio: scad. fornitori\rPosizione:  2226", 48,
                       "Errore durante operazione sugli archivi"}));
    EXPECT_EQ(CustomerDueCount(), 0);
    EXPECT_EQ(Counter("scaclird"), 0);
    EXPECT_EQ(Control().DuesCarried, "");
}

TEST_F(CarryOverTest, ADueThatCannotBeReadStopsEverything) {
    PreviousYearWithDues();
    // The amount of the paid due 00000002 damaged into a text.
    sqlite3 *db = nullptr;
    // The archive is an SQLite file and is changed here directly. PutPrevious has closed its
    // handle, so nothing else of the test has it open.
    ASSERT_EQ(sqlite3_open_v2(dir.file("2023absd.ISD").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // The damaged due is the paid one, which would not be carried anyway; failing to read it is
    // still enough to stop the run for both sides. EXPECT lets the database be closed even if the
    // update fails.
    EXPECT_EQ(sqlite3_exec(db, "UPDATE records SET f4 = 'x' WHERE pk = '00000002'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    EXPECT_FALSE(schedule::CarryOverOpenDues());

    ASSERT_FALSE(messages.messages().empty());
    EXPECT_EQ(messages.texts().back(),
              "Errore:  105\rOperazione: lettura dati\rArchivio: scad. clienti rd\rPosizione:  2221");
    EXPECT_EQ(CustomerDueCount(), 0);
    EXPECT_EQ(SupplierDueCount(), 0);
    EXPECT_EQ(Control().DuesCarried, "");
}

TEST_F(CarryOverTest, AFailureOnTheSupplierSideTakesBackTheCustomerDues) {
    PreviousYearWithDues();
    // The previous year's "sf" is still good; only the target of the supplier dues is gone. The
    // two open customer dues could have been stored, so the 0 dues and the counter at 0 show that
    // the two sides succeed or fail together.
    ASSERT_EQ(core::ArchiveKill(core::ArchivePath("sf")), 0);  // this year's sf no longer opens

    EXPECT_FALSE(schedule::CarryOverOpenDues());

    ASSERT_FALSE(messages.messages().empty());
    EXPECT_EQ(messages.texts().back(),
              "Errore:  13\rOperazione: apertura file\rArchivio: scad. fornitori\rPosizione:  33");
    EXPECT_EQ(CustomerDueCount(), 0);
    EXPECT_EQ(Counter("scaclird"), 0);
    EXPECT_EQ(Control().DuesCarried, "");
}

}  // namespace
