// The carry-over window opened from its menu key: what it shows, "OK" carrying the open dues and
// closing without a word, "&Annulla" leaving everything as it was.
#include "schedule/forms/carryoverwindow.h"
#include "schedule_window_fixture.h"

#include "core/archives.h"
#include "core/state.h"
#include "shell/menu.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

using schedule::CarryOverWindow;

// Each test starts with one customer due in the 2023 archives and none in the current year, 2024.
// The window is driven from a timer while the menu call is still running. The results are then
// read from the current year's dues, the "scaclird" counter and the flag in the "ct" record.
class CarryOverWindowTest : public testsupport::ScheduleWindowFixture {
protected:
    void SetUp() override {
        ScheduleWindowFixture::SetUp();
        auto &s = core::State();
        CreateArchives({"ct"});
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("ct"), s.hCt), 0);
        // Added under key "1" with its fields at their defaults, so Flag() reads "" until the dues
        // are carried.
        ASSERT_EQ(core::ArchivePut(s.hCt, "1", core::CompanyYearRecord{}, isam::kPutAddOnly), 0);
        // Of these 2023 archives only "sd" gets a record below; "ct" and "sf" stay empty.
        for (const char *name : {"ct", "sd", "sf"})
            ASSERT_EQ(core::ArchiveCreate(core::CompanyYearPath("2023", "AB", name), *core::FindArchive(name)), 0);
        std::int32_t handle = 0;
        ASSERT_EQ(core::ArchiveOpen(core::CompanyYearPath("2023", "AB", "sd"), handle), 0);
        ASSERT_EQ(core::ArchivePut(handle, "00000001", CustomerDueOf("00021", "20231130", kRossiCode, 100, "20231231"),
                                   isam::kPutAddOnly),
                  0);
        core::ArchiveClose(handle);
    }

    // Opens the window by its menu key and runs `action` on it once it is the active modal window.
    void OpenAndThen(std::function<void(CarryOverWindow *)> action) {
        bool acted = false;
        QObject watching;  // the watch ends with the call, the window shown or not
        // Queues itself again every 10 ms until the window is visible, so `action` never clicks on
        // a form that is not yet shown.
        std::function<void()> watch = [&] {
            auto *form = qobject_cast<CarryOverWindow *>(shell::OpenForm("TRAPA"));
            if (!form || !form->isVisible()) {
                QTimer::singleShot(10, &watching, watch);
                return;
            }
            acted = true;
            action(form);
        };
        // Queued before the menu key because the window is modal: the dispatch returns only after
        // it closes, so `action` has to close it.
        QTimer::singleShot(0, &watching, watch);
        shell::DispatchMenuKey("sv2");
        EXPECT_TRUE(acted);
        EXPECT_EQ(shell::OpenForm("TRAPA"), nullptr);  // closed
    }
    std::string Flag() {
        core::CompanyYearRecord control;
        core::ArchiveGet(core::State().hCt, 0, isam::kReadKey, "1", control);
        return control.DuesCarried;
    }
};

TEST_F(CarryOverWindowTest, ShowsTheYearsAndOkCarriesTheDuesAndClosesWithoutAMessage) {
    OpenAndThen([](CarryOverWindow *form) {
        EXPECT_EQ(form->windowTitle(), "Trasferimento scadenzari");
        EXPECT_EQ(form->Label1->text(), "ATTENZIONE");
        EXPECT_EQ(form->Label2->text(), "L'operazione può essere effettuata una sola volta");
        EXPECT_EQ(form->Label3->text(), "Trasferimento scadenzari dall'anno");
        EXPECT_EQ(form->Label4->text(), "2023");
        EXPECT_EQ(form->Label5->text(), "all'anno");
        EXPECT_EQ(form->Label6->text(), "2024");
        QTest::mouseClick(form->command1, Qt::LeftButton);
    });
    EXPECT_TRUE(messages.messages().empty());
    // Stops the test here when the due is absent, since the next line dereferences it. The 2023
    // due "00021" is expected under the same key, "00000001".
    ASSERT_TRUE(CustomerDue("00000001"));
    EXPECT_EQ(CustomerDue("00000001")->DocumentNumber, "00021");
    EXPECT_EQ(Flag(), "n");
}

TEST_F(CarryOverWindowTest, CancelWritesNothing) {
    OpenAndThen([](CarryOverWindow *form) { QTest::mouseClick(form->Command2, Qt::LeftButton); });
    EXPECT_TRUE(messages.messages().empty());
    // The dues, their counter and the flag must each still hold their starting value.
    EXPECT_EQ(CustomerDueCount(), 0);
    EXPECT_EQ(Counter("scaclird"), 0);
    EXPECT_EQ(Flag(), "");
}

}  // namespace
