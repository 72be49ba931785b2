// Every record written on its own, outside a posting, is in its archive for the other workstations as
// soon as the routine that writes it returns, and the routine leaves the archive free for their writes:
// also when the archive stays open (an agenda or a notebook window), when the write was refused, or when
// the record had gone meanwhile.
#include "company/settings.h"
#include "core/archives.h"
#include "core/state.h"
#include "damage.h"
#include "elsewhere.h"
#include "masterdata/chart.h"
#include "office/agenda.h"
#include "office/notes.h"
#include "schedule/reminder.h"
#include "support.h"
#include "vat/settlement.h"

#include <cctype>
#include <functional>
#include <optional>

namespace {

struct SingleWrite;

// A company year AB 2016 with its counters and chart open, as the company choice leaves them.
struct EachSingleWrite : testsupport::CompanyYearFixture, ::testing::WithParamInterface<SingleWrite> {
    void SetUp() override {
        CompanyYearFixture::SetUp();
        core::State().UserName = "amministratore";
        CreateArchives({"pr", "pc"});
        OpenCounters();
        OpenChartOfAccounts();
    }
    void TearDown() override {
        notes.reset();
        office::CloseAgendaArchive();
        CompanyYearFixture::TearDown();
    }
    using CompanyYearFixture::CreateArchives;
    using CompanyYearFixture::SetCounter;

    std::optional<office::NotesPages> notes;   // a notebook window's pages, open while the test looks
};

struct SingleWrite {
    const char *what;
    std::function<void(EachSingleWrite &)> write;
    const char *archive;
    std::string key;
    bool stored;   // whether the record is there afterwards
};

void PrintTo(const SingleWrite &c, std::ostream *os) { *os << c.what; }

const std::int32_t kDay = office::DayNumber(2026, 12, 12);   // its page key is 00046368amministratore

const SingleWrite kSingleWrites[] = {
    {"an agenda page typed, the agenda still open",
     [](EachSingleWrite &t) {
         t.CreateArchives({"gg"});
         office::OpenAgendaArchive();
         office::WriteDayPage(kDay, "Dentista", "<p>Dentista</p>");
     },
     "gg", "00046368amministratore", true},
    {"a notebook page typed, the notebook still open",
     [](EachSingleWrite &t) {
         t.CreateArchives({"nn"});
         t.notes.emplace();
         t.notes->Open();
         t.notes->Write("1307", "<p>Scadenze</p>");
     },
     "nn", "1307", true},
    {"the movement counter started by the cash archives' creation",
     [](EachSingleWrite &) { core::OpenBankAccountsArchive(); }, "pr", "mcc", true},
    {"a protocol correction refused by the storage",
     [](EachSingleWrite &t) {
         t.SetCounter("prot1", 7);
         testsupport::RefuseWrite(core::ArchivePath("pr"), "prot1");
         company::CorrectLastProtocolNumber(7, 9);
     },
     "pr", "prot1", true},
    {"the deletion of a chart record deleted meanwhile",
     [](EachSingleWrite &) { masterdata::DeleteChartRecord("00123"); }, "pc", "00123", false},
    {"a settlement balance changed by hand",
     [](EachSingleWrite &t) {
         t.CreateArchives({"si"});
         std::int32_t h = 0;
         ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("si"), h), 0);
         ASSERT_EQ(core::ArchivePut(h, "1", core::VatBalanceRecord{}, isam::kPutWrite), 0);
         core::ArchiveClose(h);
         vat::StoreBalanceElement(3, 120, 1, 2);
     },
     "si", "1", true},
    {"the reminder texts",
     [](EachSingleWrite &t) {
         t.CreateArchives({"param"});
         schedule::ReminderTexts texts;
         texts.lines[0] = "Gentile cliente,";
         schedule::SaveReminderTexts({}, texts);
     },
     "param", "1", true},
};

TEST_P(EachSingleWrite, LandsWhenItsRoutineReturnsAndHoldsNoLock) {
    const SingleWrite &c = GetParam();
    c.write(*this);
    const testsupport::SeenElsewhere seen =
        testsupport::LookFromElsewhere(core::ArchivePath(c.archive), c.key, core::FindArchive(c.archive)->keyLength);
    EXPECT_TRUE(seen.writable) << "another workstation cannot write " << c.archive;
    EXPECT_EQ(seen.stored, c.stored);
}

INSTANTIATE_TEST_SUITE_P(Program, EachSingleWrite, ::testing::ValuesIn(kSingleWrites),
                         [](const ::testing::TestParamInfo<SingleWrite> &info) {
                             std::string name;
                             for (const char *p = info.param.what; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

}  // namespace
