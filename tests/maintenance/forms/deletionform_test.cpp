/*
 * Drives the "cancella" window through its combo boxes and button, then checks the messages shown,
 * the files left on disk and the company's slot record. Each test first builds a company "Delta"
 * with its own years, which also fixes the code that the path and slot helpers rely on. Answers to
 * the confirmation boxes are queued before the click on the button, because the click runs the
 * whole deletion. The cases cover a year that is not the last, the last year, refusals, an archive
 * in use and a file that cannot be removed.
 */
#include "windowfixture.h"

#include "company/registry.h"
#include "isam/vmx.h"

#include <QComboBox>
#include <QPushButton>

#include <set>

namespace maintenancetest {
namespace {

// Archives of a year that must all still exist after a "no" to either question.
const std::vector<std::string> kDeleted = {"ct", "pc", "pr", "tt", "ia", "iv", "ic", "si", "sd", "sf", "cc", "ra"};

// Besides AB (current) and AC, the company "Delta" with the years `years`, each with its budget archive,
// error log and backup date, and the company's assets archive.
class DeletionWindowTest : public MaintenanceWindowTest {
protected:
    // Call it before Exists, Slot or OpenChoosing: it sets `code`, from which the first two build
    // their path or key. The ASSERT leaves only this function, so a test would run on with an
    // empty code.
    void MakeDelta(std::initializer_list<const char *> years) {
        core::CompanyRecord data;
        data.Name = "Delta";
        data.Address = "Via Roma 1";
        code = company::TakeSlot(data).code;
        ASSERT_FALSE(code.empty());
        auto &s = core::State();
        for (const char *year : years) {
            company::CreateCompanyYearArchives(code, year);
            for (const char *name : {"ra", "bp", "cx"}) CreateIfMissing(core::CompanyYearPath(year, code, name), name);
            WriteBytes(core::CompanyYearPath(year, code, "--.isx"), "log\r\n");
            WriteBytes(core::CompanyYearPath(year, code, "BK.DAT"), "01/01/2024\r\n");
        }
        // These two belong to the company and not to a year, so they are made once, outside the
        // loop, and their paths carry no year.
        CreateIfMissing(s.DataPath + code + "ba", "ba");
        CreateIfMissing(s.DataPath + code + "nx", "nx");
        messages.clear();   // a second first year finds the assets archive there already
    }
    bool Exists(const std::string &year, const char *name) {
        return isam::VmxExists(core::CompanyYearPath(year, code, name));
    }
    core::CompanyRecord Slot() {
        core::CompanyRecord r;
        core::ArchiveGet(core::State().hCompanies, 0, isam::kReadKey, code, r);
        return r;
    }
    // The company is chosen before the year, since the years offered are those of the chosen
    // company. A text that is not listed gives index -1, which leaves that box with nothing
    // selected.
    QWidget *OpenChoosing(const std::string &year) {
        QWidget *form = shell::ShowForm("cancella");
        auto *companies = Child<QComboBox>(form, "Combo1");
        companies->setCurrentIndex(companies->findText("Delta"));
        auto *years = Child<QComboBox>(form, "combo2");
        years->setCurrentIndex(years->findText(QString::fromStdString(year)));
        return form;
    }
    void Ok(QWidget *form) { QTest::mouseClick(Child<QPushButton>(form, "command1"), Qt::LeftButton); }

    std::string code;
    const testsupport::Message first{"Confermare la cancellazione ?", 292, "Attenzione"};
    const testsupport::Message second{"Riconfermare la cancellazione. I dati saranno completamente persi.", 292,
                                      "Attenzione"};
};

TEST_F(DeletionWindowTest, ListsTheOtherCompaniesAndTheChosenOnesYears) {
    MakeDelta({"2023", "2024"});
    QWidget *form = OpenChoosing("2024");
    EXPECT_EQ(form->windowTitle(), "Cancellazione archivi");
    auto *companies = Child<QComboBox>(form, "Combo1");
    EXPECT_EQ(companies->findText(QString::fromStdString(abName)), -1);
    EXPECT_GE(companies->findText(QString::fromStdString(acName)), 0);
    auto *years = Child<QComboBox>(form, "combo2");
    EXPECT_EQ(years->count(), 2);
    EXPECT_EQ(years->itemText(0), "2023");
    EXPECT_EQ(core::State().CompanyRec.Name, abName);
}

// Answer 6 is yes, and two are queued because the deletion asks twice.
TEST_F(DeletionWindowTest, DeletesAYearThenWithTheLastOneTheAssetsAndTheSlot) {
    MakeDelta({"2023", "2024"});
    QWidget *form = OpenChoosing("2024");
    messages.answer(6);
    messages.answer(6);
    Ok(form);
    EXPECT_EQ(messages.messages(), (std::vector<testsupport::Message>{first, second}));
    EXPECT_EQ(shell::OpenForm("cancella"), nullptr);
    for (const char *name : {"ct", "pc", "pr", "tt", "ia", "iv", "ic", "si", "sd", "sf", "cc", "cx", "ra"}) {
        EXPECT_FALSE(Exists("2024", name)) << name;
        EXPECT_TRUE(Exists("2023", name)) << name;
    }
    // The budget archive, the error log and the backup date outlive the year they belong to.
    EXPECT_TRUE(Exists("2024", "bp"));
    EXPECT_TRUE(std::filesystem::exists(core::CompanyYearPath("2024", code, "--.isx")));
    EXPECT_TRUE(std::filesystem::exists(core::CompanyYearPath("2024", code, "BK.DAT")));
    // 2023 is still there, so the company keeps its assets archive and its name.
    EXPECT_TRUE(isam::VmxExists(core::State().DataPath + code + "ba"));
    EXPECT_EQ(Slot().Name, "Delta");

    // Messages accumulate, so without this the next comparison would see four instead of two.
    messages.clear();
    form = OpenChoosing("2023");
    messages.answer(6);
    messages.answer(6);
    Ok(form);
    EXPECT_EQ(messages.messages(), (std::vector<testsupport::Message>{first, second}));
    EXPECT_FALSE(Exists("2023", "ct"));
    // With no year left the "ba" archive goes, while "nx" stays even then.
    EXPECT_FALSE(isam::VmxExists(core::State().DataPath + code + "ba"));
    EXPECT_TRUE(isam::VmxExists(core::State().DataPath + code + "nx"));
    // The slot's record is blanked, not removed: it still reads back, marked as used but no longer
    // taken.
    const auto slot = Slot();
    EXPECT_EQ(slot.Name, "");
    EXPECT_EQ(slot.Address, "");
    EXPECT_EQ(slot.SlotUsed, 1);
    EXPECT_EQ(slot.SlotTaken, 0);
    EXPECT_EQ(slot.Password, "");
    EXPECT_EQ(core::State().CompanyRec.Name, abName);
    ExpectOpen();
}

// Here the year left over is later than the deleted one, the reverse of 2023 remaining after 2024.
// It must keep the company just the same.
TEST_F(DeletionWindowTest, AYearBeyondTheListedOnesKeepsTheCompany) {
    MakeDelta({"2030", "2031"});
    QWidget *form = OpenChoosing("2030");
    messages.answer(6);
    messages.answer(6);
    Ok(form);
    EXPECT_FALSE(Exists("2030", "ct"));
    EXPECT_TRUE(isam::VmxExists(core::State().DataPath + code + "ba"));
    EXPECT_EQ(Slot().Name, "Delta");
}

TEST_F(DeletionWindowTest, NoToEitherQuestionOrNothingChosenDeletesNothing) {
    MakeDelta({"2024"});
    QWidget *form = shell::ShowForm("cancella");
    Ok(form);
    EXPECT_EQ(messages.messages(),
              (std::vector<testsupport::Message>{{"Non è stata selezionata l'azienda", 48, "Errore"}}));
    auto *companies = Child<QComboBox>(form, "Combo1");
    companies->setCurrentIndex(companies->findText("Delta"));
    // Choosing the company may select a year by itself, so the choice is cleared to reach the
    // second refusal.
    Child<QComboBox>(form, "combo2")->setCurrentIndex(-1);
    messages.clear();
    Ok(form);
    EXPECT_EQ(messages.messages(), (std::vector<testsupport::Message>{{"Non è stato selezionato l'anno", 48, "Errore"}}));
    // The number says which question gets the no (answer 7). With 1, the first box is refused and
    // one message appears; with 2, a yes comes first and two appear.
    for (int no : {1, 2}) {
        messages.clear();
        form = OpenChoosing("2024");
        if (no == 2) messages.answer(6);
        messages.answer(7);
        Ok(form);
        EXPECT_EQ(messages.messages().size(), static_cast<std::size_t>(no));
        for (const auto &name : kDeleted) EXPECT_TRUE(Exists("2024", name.c_str())) << name;
        EXPECT_NE(shell::OpenForm("cancella"), nullptr);
    }
}

// Only "iv" is held, yet the snapshots compare the whole data folder, so removing any other
// archive before noticing the held one would show as a difference.
TEST_F(DeletionWindowTest, AnArchiveOpenAtAnotherWorkstationStopsTheDeletionWhole) {
    MakeDelta({"2024"});
    HeldElsewhere held(core::CompanyYearPath("2024", code, "iv"));
    const auto before = Snapshot(dir.path());
    QWidget *form = OpenChoosing("2024");
    messages.answer(6);
    messages.answer(6);
    Ok(form);
    held.Release();
    EXPECT_EQ(messages.messages(),
              (std::vector<testsupport::Message>{
                  first, second, {"Gli archivi sono in uso da un'altra postazione", 48, "Errore"}}));
    EXPECT_EQ(Differences(before, Snapshot(dir.path())), "");
    EXPECT_EQ(Slot().Name, "Delta");
    EXPECT_NE(shell::OpenForm("cancella"), nullptr);
}

TEST_F(DeletionWindowTest, AnArchiveThatCannotBeRemovedKeepsTheCompanyWithItsAssetsAndSlot) {
    MakeDelta({"2024"});
    std::string stuck;   // the sales VAT archive's data file, its name as on disk
    // Names are compared without regard to case, because the file on disk may be spelled in
    // another case than the path built from the code.
    for (const auto &e : std::filesystem::directory_iterator(dir.path()))
        if (QString::fromStdString(e.path().filename().string()).compare("2024" + QString::fromStdString(code) + "iv.ISD",
                                                                          Qt::CaseInsensitive) == 0)
            stuck = e.path().string();
    ASSERT_FALSE(stuck.empty());
    if (!SetImmutable(stuck, true)) GTEST_SKIP() << "the file system cannot make a file immutable";
    QWidget *form = OpenChoosing("2024");
    messages.answer(6);
    messages.answer(6);
    Ok(form);
    // The flag is lifted before the checks, so that a failing one cannot leave behind a file that
    // the clean-up is unable to remove.
    SetImmutable(stuck, false);
    // Unlike an archive in use, which stops everything, a failed removal leaves the year partly
    // deleted: "pc" is gone while "iv" remains.
    EXPECT_TRUE(Exists("2024", "iv"));
    EXPECT_FALSE(Exists("2024", "pc"));
    // The archive left over still belongs to a listed company: its assets and its slot stay.
    EXPECT_TRUE(isam::VmxExists(core::State().DataPath + code + "ba"));
    EXPECT_EQ(Slot().Name, "Delta");
    EXPECT_EQ(core::State().CompanyRec.Name, abName);
}

}  // namespace
}  // namespace maintenancetest
