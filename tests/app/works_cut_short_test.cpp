// Works of a company's archives cut short at another workstation at every moment in turn: "Nuova azienda"
// switched off at each step of its creation, "Duplica archivi" killed at each synchronous write of it, and
// both killed at each write while this workstation, working since before, restores a client's backup under
// the code of the work. Each is settled whole or not at all by the next start.
#include "moved_books.h"

namespace {

using namespace movedbooks;

// "Nuova azienda" at another workstation switched off at each step of its creation: as it begins, after
// each of the fourteen archives, and while it tells the code it passed over (its name written). The next
// start leaves no company listed with part of its archives: one cut short before its name was written is
// not listed and nothing of it stands, its code free for the next new company; one whose name was
// written is listed with every archive whole. The books standing under AD are never touched.
class NewCompanyCutShort : public InRanges<MovedBooks> {};

TEST_P(NewCompanyCutShort, ANewCompanyCutShortAtAnyStepIsWholeOrNotAtAllAfterTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(Install(two));
    // Books of 2025 no company lists, under AD: a new company of 2026 passes over them to AE, and says so.
    ASSERT_TRUE(company::CreateCompanyYearArchives("AD", "2025").empty());
    const auto unlisted = FilesOf(two, "AD");
    isam::VmxCloseAll();
    const std::string passedOver = "Con il codice azienda AD esistono archivi di un'azienda che non è nell'elenco "
                                   "aziende: sono stati lasciati come sono, e la nuova azienda ha il codice AE.";
    for (int step = GetParam().first; step <= GetParam().last; ++step) {
        SCOPED_TRACE(step);
        const std::string folder = dir.path() + "step" + std::to_string(step) + "/";
        std::filesystem::copy(two, folder);
        ASSERT_NO_FATAL_FAILURE(NuovaAziendaThereSwitchedOff(folder, step));
        ASSERT_NO_FATAL_FAILURE(NextStart(folder));
        EXPECT_TRUE(FilesOf(folder, "AD") == unlisted);
        if (step == kTelling) {
            EXPECT_EQ(Listed("AE"), "Nuova Srl");
            ExpectNewCompany(folder, "AE", kYear);
            continue;
        }
        EXPECT_EQ(Listed("AE"), "");
        EXPECT_EQ(FilesOf(folder, "AE"), (std::map<std::string, std::string>{}));
        // The code is free for the next new company, which receives every archive.
        core::CompanyRecord again;
        again.Name = "Nuova Srl";
        EXPECT_EQ(company::CreateCompany(again, kYear), company::DataChange::Saved);
        EXPECT_EQ(messages.texts(), std::vector<std::string>{passedOver});
        EXPECT_EQ(Listed("AE"), "Nuova Srl");
        ExpectNewCompany(folder, "AE", kYear);
        isam::VmxCloseAll();
    }
}
// As it begins, after each archive, and while it tells the code it passed over.
INSTANTIATE_TEST_SUITE_P(Moments, NewCompanyCutShort,
                         ::testing::Values(Moments{0, 7},
                                           Moments{8, static_cast<int>(company::kFirstYearArchives) + 1}),
                         StepsName);

// The duplication of Azienda di prova (its invoices, customer, VAT lines and fixed asset) at another
// workstation, the process killed at each synchronous write of it in turn, until one is let through
// whole. After the next start the copy is either listed with every archive as the original's, or
// nothing of it stands; then "Nuova azienda" of that year asks nothing about books left by a backup,
// and the new company holds none of the other company's records.
class DuplicationCutShort : public InRanges<MovedBooks> {};

TEST_P(DuplicationCutShort, ADuplicationCutShortAtAnyStepIsWholeOrNotAtAllAndNeverGoesToANewCompany) {
    ASSERT_NO_FATAL_FAILURE(Install(two));
    ASSERT_NO_FATAL_FAILURE(KeepBooks());
    ASSERT_NO_FATAL_FAILURE(MovementAndAsset("Furgone", 18000));
    // What the copy receives: the year's archives and the fixed assets, not the entry defaults.
    auto original = Books(two, "AB", kYear);
    original.erase("nx");
    isam::VmxCloseAll();
    TryEachMoment([&](int step, bool &whole) {
        SCOPED_TRACE(step);
        const std::string folder = dir.path() + "dup" + std::to_string(step) + "/";
        std::filesystem::copy(two, folder);
        {
            testsupport::ChildProcess there([&](const testsupport::Channel &) {
                isam::VmxCloseAll();
                isam::faults::Install();
                if (!Open(folder)) ::_exit(3);
                isam::faults::KillAt(step);
                std::string code, passedOver;
                ::_exit(maintenance::DuplicateCompany("COPIA Azienda di prova", code, passedOver) ==
                                maintenance::DuplicateOutcome::Duplicated
                            ? 0
                            : 5);
            });
            const int exit = there.WaitExit();
            ASSERT_TRUE(exit == 0 || exit == -1) << exit;
            whole = exit == 0;
        }
        ASSERT_NO_FATAL_FAILURE(NextStart(folder));
        if (Listed("AD") == "COPIA Azienda di prova") {
            auto copy = Books(folder, "AD", kYear);
            EXPECT_TRUE(copy.at("nx").empty());
            copy.erase("nx");
            EXPECT_TRUE(copy == original);
        } else {
            EXPECT_FALSE(whole);
            EXPECT_EQ(Listed("AD"), "");
            EXPECT_TRUE(FilesOf(folder, "AD").empty());
            core::CompanyRecord nuova;
            nuova.Name = "Nuova Srl";
            EXPECT_EQ(company::CreateCompany(nuova, kYear), company::DataChange::Saved);
            EXPECT_TRUE(messages.messages().empty()) << messages.messages()[0].text;
            EXPECT_EQ(Listed("AD"), "Nuova Srl");
            ExpectNewCompany(folder, "AD", kYear);
        }
        isam::VmxCloseAll();
        std::filesystem::remove_all(folder);
    });
}
INSTANTIATE_TEST_SUITE_P(Moments, DuplicationCutShort, ::testing::ValuesIn(Ranges(1, 21, 10)), StepsName);

// "Nuova azienda" and "Duplica archivi" at another workstation, its process killed at each synchronous
// write in turn until one is let through whole; this workstation, working since before, then restores a
// client's backup whose code and year are those of the work cut short (Ferramenta Rossi Srl, AD): it is
// refused in words, since the next start may remove what stands under the code. Another workstation
// that does not look restores it all the same. The next start removes what the work made and nothing of
// what was restored: every file under AD is the restored one, the client's books whole.
class OneNameRestoredMeanwhile : public InRanges<OneName> {};

TEST_P(OneNameRestoredMeanwhile, AWorkCutShortAtAnyWriteKeepsARestoreOfItsCodeOutAndTheNextStartRemovesOnlyWhatItMade) {
    const std::string client = FerramentaBackups({kYear}).at(kYear);
    messages.clear();
    const auto clientBooks = Books(one, "AD", kYear);
    ASSERT_NO_FATAL_FAILURE(FreshFolder("tagli"));
    const std::string fresh = two;
    const Road road = GetParam().road;
    SCOPED_TRACE(RoadName(road));
    TryEachMoment([&](int step, bool &whole) {
        SCOPED_TRACE(step);
        const std::string folder =
            dir.path() + "taglio" + std::to_string(static_cast<int>(road)) + "-" + std::to_string(step) + "/";
        std::filesystem::copy(fresh, folder);
        ASSERT_TRUE(Open(folder));   // this workstation, working since before
        {
            testsupport::ChildProcess there([&](const testsupport::Channel &) {
                isam::VmxCloseAll();
                isam::faults::Install();
                if (!Open(folder)) ::_exit(3);
                isam::faults::KillAt(step);
                bool done = false;
                if (road == Road::NuovaAzienda) {
                    core::CompanyRecord data;
                    data.Name = "Nuova Srl";
                    done = company::CreateCompany(data, kYear) == company::DataChange::Saved;
                } else {
                    std::string code, passedOver;
                    done = maintenance::DuplicateCompany("Nuova Srl", code, passedOver) ==
                           maintenance::DuplicateOutcome::Duplicated;
                }
                ::_exit(done ? 0 : 5);
            });
            const int exit = there.WaitExit();
            ASSERT_TRUE(exit == 0 || exit == -1) << exit;
            whole = exit == 0;
        }
        if (whole) {
            EXPECT_EQ(Listed("AD"), "Nuova Srl");
            isam::VmxCloseAll();
            std::filesystem::remove_all(folder);
            return;
        }
        ASSERT_EQ(WorkFiles(folder).size(), 1u);   // the note of the work cut short
        Restore(client, {core::kResultYes});
        ASSERT_EQ(messages.texts().size(), 2u) << messages.texts().back();
        EXPECT_EQ(messages.messages()[1], (Message{CutShortText("AD"), 48, "Attenzione"}));
        ASSERT_EQ(maintenance::RestoreBackup(client, folder, false, {}, {}).code, maintenance::kRestored);
        const auto restored = FilesOf(folder, "AD");
        ASSERT_NO_FATAL_FAILURE(NextStart(folder));
        EXPECT_TRUE(FilesOf(folder, "AD") == restored);
        EXPECT_TRUE(Books(folder, "AD", kYear) == clientBooks);
        isam::VmxCloseAll();
        std::filesystem::remove_all(folder);
    });
}
INSTANTIATE_TEST_SUITE_P(Moments, OneNameRestoredMeanwhile,
                         ::testing::ValuesIn(Ranges(1, 111, 11, Road::NuovaAzienda) + Ranges(1, 21, 10, Road::Duplica)),
                         RangeName);

}  // namespace
