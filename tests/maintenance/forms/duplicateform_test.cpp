#include "windowfixture.h"
#include "damage.h"

#include "company/registry.h"
#include "core/counters.h"
#include "isam/faults.h"

#include <QLineEdit>
#include <QPushButton>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

namespace maintenancetest {
namespace {

const std::vector<std::string> kYearArchives = {"ct", "pc", "iv", "ia", "ic", "tt", "si",
                                                "sd", "sf", "pr", "cc", "cx", "ra"};

// AB (current) has every archive the duplicate receives, with a few records in its chart and counters.
class DuplicateWindowTest : public MaintenanceWindowTest {
protected:
    void SetUp() override {
        MaintenanceWindowTest::SetUp();
        auto &s = core::State();
        for (const auto &name : kYearArchives) CreateIfMissing(core::ArchivePath(name), name.c_str());
        CreateIfMissing(s.DataPath + "ABba", "ba");
        core::AccountRecord a;
        a.Description = "Cassa";
        a.Kind = "cc";
        ASSERT_EQ(core::ArchivePut(s.hChartOfAccounts, "00010", a, isam::kPutWrite), 0);
        core::CounterRecord c;
        c.Value = 77;
        ASSERT_EQ(core::ArchivePut(s.hProgressivi, "conto", c, isam::kPutWrite), 0);
        core::ArchiveFlush(s.hChartOfAccounts);
        core::ArchiveFlush(s.hProgressivi);
    }

    // Every record of an archive by primary key; empty when it does not open.
    static std::map<std::string, isam::Record> Contents(const std::string &base) {
        std::map<std::string, isam::Record> out;
        std::int32_t h = 0;
        if (isam::VmxOpen(base, 0, 0, h) != 0) return out;
        isam::Record r;
        std::string ik, pk;
        while (isam::VmxGet(h, 0, isam::kReadNext, "", ik, pk, r) == 0) out[pk] = r;
        isam::VmxClose(h);
        return out;
    }
    // The files of the data folder whose names begin with `prefix` written in lower case.
    std::vector<std::string> FilesOf(std::string prefix) {
        for (char &c : prefix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::vector<std::string> names;
        for (const auto &e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind(prefix, 0) == 0) names.push_back(e.path().filename().string());
        return names;
    }
    core::CompanyRecord Slot(const std::string &code) {
        core::CompanyRecord r;
        core::ArchiveGet(core::State().hCompanies, 0, isam::kReadKey, code, r);
        return r;
    }
    QWidget *OpenNamed(const std::string &name) {
        QWidget *form = shell::ShowForm("DUPLICA");
        Type(Child<QLineEdit>(form, "text1"), QString::fromStdString(name));
        return form;
    }
    void Ok(QWidget *form) { QTest::mouseClick(Child<QPushButton>(form, "command1"), Qt::LeftButton); }

    const testsupport::Message confirm{"Confermare l'operazione ?", 292, ""};
    // The words after the report of a copy that failed: nothing was duplicated.
    const testsupport::Message notDuplicated{"La duplicazione non è stata effettuata: non è stato possibile copiare "
                                             "tutti gli archivi dell'azienda, e gli archivi creati sono stati rimossi.",
                                             48, "Attenzione"};
};

TEST_F(DuplicateWindowTest, ProposesCopiaAndTheNameCutToForty) {
    auto &s = core::State();
    s.CompanyRec.Name = "Società Generale di Costruzioni Meccaniche";
    QWidget *form = shell::ShowForm("DUPLICA");
    EXPECT_EQ(form->windowTitle(), "Duplicazione azienda");
    EXPECT_EQ(Child<QLineEdit>(form, "text1")->text().toStdString(), "COPIA Società Generale di Costruzioni Me");
    EXPECT_EQ(Child<QLineEdit>(form, "text1")->text().size(), 40);
}

TEST_F(DuplicateWindowTest, CopiesTheCompanyYearUnderTheFirstFreeSlotAndKeepsTheCurrentCompany) {
    const std::string code = company::FindFreeSlot();
    ASSERT_FALSE(code.empty());
    QWidget *form = OpenNamed("Duplicato");
    messages.answer(6);
    Ok(form);
    EXPECT_EQ(messages.messages(), std::vector<testsupport::Message>{confirm});
    EXPECT_EQ(shell::OpenForm("DUPLICA"), nullptr);

    const auto slot = Slot(code);
    EXPECT_EQ(slot.Name, "Duplicato");
    EXPECT_EQ(slot.SlotUsed, 1);
    EXPECT_EQ(slot.SlotTaken, 1);
    EXPECT_EQ(slot.Password, "");
    auto &s = core::State();
    for (const auto &name : kYearArchives) {
        const auto copy = Contents(core::CompanyYearPath(Year(), code, name));
        EXPECT_TRUE(isam::VmxExists(core::CompanyYearPath(Year(), code, name))) << name;
        EXPECT_EQ(copy, Contents(core::ArchivePath(name))) << name;
        EXPECT_FALSE(FilesOf(Year() + code + name + ".").empty()) << name << " in lower case";
    }
    EXPECT_EQ(Contents(core::CompanyYearPath(Year(), code, "pc")).count("00010"), 1u);
    EXPECT_TRUE(isam::VmxExists(s.DataPath + code + "ba"));
    EXPECT_FALSE(isam::VmxExists(core::CompanyYearPath(Year(), code, "nx")));
    EXPECT_EQ(s.CompanyCode, "AB");
    EXPECT_EQ(s.CompanyRec.Name, abName);
    ExpectOpen();
}

// The first free slot's code has books that no company lists (a company year's backup restored into the
// folder): not one of their files changes, the duplicate takes the next code, and the user is told once.
TEST_F(DuplicateWindowTest, BooksStandingUnderTheFreeSlotsCodeStayAsTheyAreAndAreToldOnce) {
    ASSERT_EQ(company::FindFreeSlot(), "AD");
    ASSERT_TRUE(company::CreateCompanyYearArchives("AD", Year()).empty());
    const auto snapshot = [&] {
        std::map<std::string, std::string> files;
        for (const std::string &prefix : {Year() + "AD", std::string("ADba")})
            for (const auto &name : FilesOf(prefix)) files[name] = testsupport::ReadFile(dir.file(name));
        return files;
    };
    const auto standing = snapshot();
    ASSERT_FALSE(standing.empty());
    messages.clear();

    QWidget *form = OpenNamed("Duplicato");
    messages.answer(6);
    Ok(form);
    EXPECT_EQ(messages.messages(),
              (std::vector<testsupport::Message>{
                  confirm,
                  {"Con il codice azienda AD esistono archivi di un'azienda che non è nell'elenco aziende: sono stati "
                   "lasciati come sono, e la nuova azienda ha il codice AE.",
                   64, "Attenzione"}}));
    EXPECT_EQ(shell::OpenForm("DUPLICA"), nullptr);
    EXPECT_TRUE(snapshot() == standing);
    EXPECT_EQ(Slot("AD").Name, "");
    EXPECT_EQ(Slot("AE").Name, "Duplicato");
    EXPECT_EQ(Contents(core::CompanyYearPath(Year(), "AE", "pc")).count("00010"), 1u);
}

// The disk fails (EIO at odd moments, full at even ones) at each write or sync of a copy's file in turn,
// the counters' archive's among them, until one is let through: each time the copy is listed with every
// archive as the original's, or nothing of it stands and no slot is taken, the failure reported once and
// then told in words that say nothing was duplicated, the window left open for another try.
TEST_F(DuplicateWindowTest, ACopyIsListedWholeOrNotAtAllWhateverWriteOfItFails) {
    const std::string code = company::FindFreeSlot();
    struct Let {
        ~Let() { isam::faults::FailPlacingAt(0, 0); }
    } let;
    bool whole = false;
    for (int moment = 1; !whole && moment < 100; ++moment) {
        SCOPED_TRACE(moment);
        messages.clear();
        const int error = moment % 2 ? EIO : ENOSPC;
        isam::faults::FailPlacingAt(moment, error);
        QWidget *form = OpenNamed("Duplicato");
        messages.answer(6);
        Ok(form);
        whole = !isam::faults::Failed();
        isam::faults::FailPlacingAt(0, 0);
        if (whole) {
            EXPECT_EQ(messages.messages(), std::vector<testsupport::Message>{confirm});
            EXPECT_EQ(shell::OpenForm("DUPLICA"), nullptr);
            EXPECT_EQ(Slot(code).Name, "Duplicato");
            for (const auto &name : kYearArchives)
                EXPECT_EQ(Contents(core::CompanyYearPath(Year(), code, name)), Contents(core::ArchivePath(name))) << name;
            EXPECT_TRUE(isam::VmxExists(core::State().DataPath + code + "ba"));
            // Every copy's write and sync, the assets' too, was made to fail once.
            EXPECT_EQ(moment, 2 * static_cast<int>(kYearArchives.size() + 1) + 1);
            break;
        }
        ASSERT_EQ(messages.messages().size(), 4u);
        EXPECT_EQ(messages.messages()[1], (testsupport::Message{error == EIO ? "ERRORE DISCO" : "DISCO PIENO", 16, "Errore"}));
        EXPECT_EQ(messages.messages()[2].title, "Errore durante operazione sugli archivi");
        EXPECT_EQ(messages.messages()[3], notDuplicated);
        EXPECT_NE(shell::OpenForm("DUPLICA"), nullptr);
        EXPECT_TRUE(Slot(code).Name.empty());
        EXPECT_TRUE(FilesOf(Year() + code).empty());
        EXPECT_TRUE(FilesOf(code).empty());
        shell::CloseAllForms();
    }
    EXPECT_TRUE(whole);
    EXPECT_EQ(core::State().CompanyRec.Name, abName);
}

// On a share that lets the program make files but not delete them, a copy that fails names the files of
// the copies it could not remove and what to do.
TEST_F(DuplicateWindowTest, TheCopiesThatCannotBeRemovedAreNamedWithWhatToDo) {
    const std::string code = company::FindFreeSlot();
    std::string lower = Year() + code + "ct";
    for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    isam::faults::RefuseRemoval(lower + ".ISD");
    isam::faults::FailPlacingAt(5, EIO);   // the third copy's write
    struct Let {
        ~Let() {
            isam::faults::FailPlacingAt(0, 0);
            isam::faults::RefuseRemoval("");
        }
    } let;
    QWidget *form = OpenNamed("Duplicato");
    messages.answer(6);
    Ok(form);
    ASSERT_FALSE(messages.messages().empty());
    EXPECT_EQ(messages.messages().back(),
              (testsupport::Message{"La duplicazione non è stata effettuata: non è stato possibile copiare tutti gli "
                                    "archivi dell'azienda, e i file creati " + lower + ".ISD, " +
                                        lower + ".ISF e " + lower + ".ISM non possono essere rimossi: la cartella "
                                        "condivisa non ne permette la cancellazione, o i file sono di sola lettura. "
                                        "Togliere ai file la sola lettura, o chiedere a chi gestisce la cartella "
                                        "condivisa il permesso di cancellarli, e avviare di nuovo il programma, che li "
                                        "rimuove.",
                                    48, "Attenzione"}));
    EXPECT_TRUE(Slot(code).Name.empty());
    const std::vector<std::string> left = FilesOf(Year() + code);
    EXPECT_EQ(std::set<std::string>(left.begin(), left.end()),
              (std::set<std::string>{lower + ".ISD", lower + ".ISF", lower + ".ISM"}));
}

// What a deleted company left under the first free slot's code (a budget, entry defaults, an assets
// archive of no year) is no books: the duplicate takes the code, with the current company's assets and
// with neither the budget nor the entry defaults.
TEST_F(DuplicateWindowTest, ADeletedCompanysLeftoversUnderTheFreeSlotsCodeGoBeforeTheCopy) {
    ASSERT_EQ(company::FindFreeSlot(), "AD");
    auto &s = core::State();
    const std::string budget = core::CompanyYearPath(Year(), "AD", "bp");
    CreateIfMissing(budget, "bp");
    core::BudgetRecord january;
    january.Account = "00010";
    january.Amounts[1] = 12345;
    std::int32_t h = 0;
    ASSERT_EQ(core::ArchiveOpen(budget, h), 0);
    ASSERT_EQ(core::ArchivePut(h, "00010", january, isam::kPutWrite), 0);
    core::ArchiveClose(h);
    CreateIfMissing(s.DataPath + "ADnx", "nx");
    CreateIfMissing(s.DataPath + "ADba", "ba");
    core::FixedAssetRecord asset;
    ASSERT_EQ(core::ArchiveOpen(s.DataPath + "ADba", h), 0);
    ASSERT_EQ(core::ArchivePut(h, "00001", asset, isam::kPutWrite), 0);
    core::ArchiveClose(h);
    messages.clear();

    QWidget *form = OpenNamed("Duplicato");
    messages.answer(6);
    Ok(form);
    EXPECT_EQ(messages.messages(), std::vector<testsupport::Message>{confirm});
    EXPECT_EQ(Slot("AD").Name, "Duplicato");
    EXPECT_FALSE(isam::VmxExists(budget));
    EXPECT_FALSE(isam::VmxExists(s.DataPath + "ADnx"));
    EXPECT_EQ(Contents(s.DataPath + "ADba"), Contents(s.DataPath + "ABba"));
    EXPECT_EQ(Contents(core::CompanyYearPath(Year(), "AD", "pc")).count("00010"), 1u);
}

TEST_F(DuplicateWindowTest, AnExistingNameIsRefusedAfterTheConfirmationAndNoWritesNothing) {
    const std::string code = company::FindFreeSlot();
    QWidget *form = OpenNamed(acName);
    messages.answer(7);
    Ok(form);
    EXPECT_EQ(messages.messages(), std::vector<testsupport::Message>{confirm});
    messages.clear();
    messages.answer(6);
    Ok(form);
    EXPECT_EQ(messages.messages(),
              (std::vector<testsupport::Message>{confirm, {"Archivi già creati con la stessa descrizione", 48, "Errore"}}));
    EXPECT_TRUE(Slot(code).Name.empty());
    EXPECT_TRUE(FilesOf(Year() + code).empty());
    EXPECT_NE(shell::OpenForm("DUPLICA"), nullptr);
}

// Another workstation is taking the first free slot: the duplicate waits for it and takes the next one,
// and nothing is copied under the other's code.
TEST_F(DuplicateWindowTest, ASlotBeingTakenElsewhereIsLeftToTheOtherWorkstation) {
    const std::string first = company::FindFreeSlot();
    const std::string dataz = core::State().DataPath + "dataz";
    int toChild[2], fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The other workstation locks the slot and releases it when told.
        std::int32_t h = 0;
        if (isam::VmxOpen(dataz, 0, 3, h) != 0 || isam::VmxLock(h, first) != 0) ::_exit(2);
        if (::write(fromChild[1], "L", 1) != 1) ::_exit(3);
        char c;
        (void)!::read(toChild[0], &c, 1);
        isam::VmxUnlock(h, first);
        ::_exit(0);
    }
    char c;
    ASSERT_EQ(::read(fromChild[0], &c, 1), 1);
    bool taken = false;
    core::SetLockWaitHook([&](std::string_view) {
        if (taken) return true;
        taken = true;   // what the other workstation writes before it lets the slot go
        core::CompanyRecord other;
        other.Name = "Altra";
        other.SlotUsed = 1;
        other.SlotTaken = 1;
        EXPECT_EQ(core::ArchivePut(core::State().hCompanies, first, other, isam::kPutRewrite), 0);
        EXPECT_EQ(::write(toChild[1], "U", 1), 1);
        return true;
    });
    QWidget *form = OpenNamed("Duplicato");
    messages.answer(6);
    Ok(form);
    core::SetLockWaitHook(nullptr);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(taken);
    EXPECT_EQ(Slot(first).Name, "Altra");
    EXPECT_TRUE(FilesOf(Year() + first).empty());
    std::string duplicate;
    for (const auto &code : company::SlotKeys())
        if (Slot(code).Name == "Duplicato") duplicate = code;
    ASSERT_FALSE(duplicate.empty());
    EXPECT_NE(duplicate, first);
    EXPECT_TRUE(isam::VmxExists(core::CompanyYearPath(Year(), duplicate, "pc")));
}

TEST_F(DuplicateWindowTest, AFailedCopyRemovesTheCopiesAndTakesNoSlot) {
    const std::string code = company::FindFreeSlot();
    auto &s = core::State();
    // The assets archive, copied last, is damaged.
    core::ArchiveKill(s.DataPath + "ABba");
    WriteBytes(s.DataPath + "ABba.ISD", "not an archive");
    WriteBytes(s.DataPath + "ABba.ISM", "");
    WriteBytes(s.DataPath + "ABba.ISF", "");
    QWidget *form = OpenNamed("Duplicato");
    messages.answer(6);
    Ok(form);
    ASSERT_EQ(messages.messages().size(), 3u);
    EXPECT_EQ(messages.messages()[2], notDuplicated);
    EXPECT_TRUE(Slot(code).Name.empty());
    EXPECT_TRUE(FilesOf(Year() + code).empty());
    EXPECT_TRUE(FilesOf(code).empty());
    EXPECT_EQ(s.CompanyRec.Name, abName);
}

// The companies archive takes no write (it can be read, not changed): it is refused when opened, as an
// archive the access rights refuse, and the company is not left as files without a slot; the window does
// not close as after a duplication.
TEST_F(DuplicateWindowTest, ASlotThatCannotBeWrittenRemovesTheCopies) {
    const std::string code = company::FindFreeSlot();
    auto &s = core::State();
    std::string companies;   // the companies archive's data file, its name as on disk
    for (const auto &e : std::filesystem::directory_iterator(s.DataPath))
        if (QString::fromStdString(e.path().filename().string()).compare("dataz.ISD", Qt::CaseInsensitive) == 0)
            companies = e.path().string();
    ASSERT_FALSE(companies.empty());
    core::ArchiveClose(s.hCompanies);
    std::int32_t hold = 0;   // no connection of ours stays on it
    ASSERT_EQ(isam::VmxHoldExclusive({s.DataPath + "dataz"}, hold), 0);
    isam::VmxReleaseExclusive(hold);
    const bool immutable = SetImmutable(companies, true);
    const int opened = core::ArchiveOpen(s.DataPath + "dataz", s.hCompanies);
    if (!immutable) GTEST_SKIP() << "the file system cannot make a file immutable";
    QWidget *form = OpenNamed("Duplicato");
    messages.answer(6);
    Ok(form);
    SetImmutable(companies, false);
    EXPECT_EQ(opened, isam::kAccessDenied);
    EXPECT_GE(messages.messages().size(), 2u);   // the confirmation, then the refusal's report
    EXPECT_TRUE(Slot(code).Name.empty());
    EXPECT_TRUE(FilesOf(Year() + code).empty());
    EXPECT_TRUE(FilesOf(code).empty());
    EXPECT_NE(shell::OpenForm("DUPLICA"), nullptr);
}

// A current company's archive of another layout would be carried to the new company as it is: the
// duplication is refused with the archive reported, no slot is taken and no copy stays.
TEST_F(DuplicateWindowTest, AnArchiveOfAnotherLayoutIsNotDuplicated) {
    auto &s = core::State();
    const core::ArchiveDef &sf = *core::FindArchive("sf");
    const core::ArchiveDef &ba = *core::FindArchive("ba");
    struct Case {
        const char *archive;
        std::string path;
        int keyLength;
        std::string spec;
        testsupport::Message refusal;
    };
    const std::vector<Case> cases = {
        {"sd", core::ArchivePath("sd"), sf.keyLength, std::string(sf.fieldSpec),
         WrongLayout("creazione archivi", "scad. clienti rd", 658)},
        {"ba", s.DataPath + "ABba", 8, std::string(ba.fieldSpec), WrongLayout("creazione archivi", "beni amm.", 658)},
    };
    const std::string code = company::FindFreeSlot();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        messages.clear();
        Replace(c.path, c.keyLength, c.spec);
        QWidget *form = OpenNamed("Duplicato");
        messages.answer(6);
        Ok(form);
        EXPECT_EQ(messages.messages(), (std::vector<testsupport::Message>{confirm, c.refusal, notDuplicated}));
        EXPECT_TRUE(Slot(code).Name.empty());
        EXPECT_TRUE(FilesOf(Year() + code).empty());
        EXPECT_TRUE(FilesOf(code).empty());
        EXPECT_EQ(s.CompanyRec.Name, abName);
        shell::CloseAllForms();
        core::ArchiveKill(c.path);
        CreateIfMissing(c.path, c.archive);
    }
}

// An archive whose header says that only a later SQLite may write it would reach the new company as a
// file every write fails on: the duplication is refused with the archive reported, and the data folder
// stays as it was but for the report's line in the error log.
TEST_F(DuplicateWindowTest, AnArchiveTheLibraryCannotWriteIsNotDuplicated) {
    auto &s = core::State();
    const std::string code = company::FindFreeSlot();
    const std::string log = Year() + "AB--.isx";
    for (const unsigned char version : {3, 127}) {
        SCOPED_TRACE(int{version});
        messages.clear();
        testsupport::SetFileByte(core::ArchivePath("sd"), 18, version);
        auto before = Snapshot(dir.path());
        QWidget *form = OpenNamed("Duplicato");
        messages.answer(6);
        Ok(form);
        EXPECT_EQ(messages.messages(),
                  (std::vector<testsupport::Message>{
                      confirm, WrongLayout("creazione archivi", "scad. clienti rd", 658), notDuplicated}));
        auto after = Snapshot(dir.path());
        before.erase(log);
        after.erase(log);
        EXPECT_EQ(Differences(before, after), "");
        EXPECT_TRUE(Slot(code).Name.empty());
        EXPECT_EQ(s.CompanyRec.Name, abName);
        shell::CloseAllForms();
    }
}

}  // namespace
}  // namespace maintenancetest
