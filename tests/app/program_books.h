// The books of the sales fixture driven through the program's own windows: what the fixture wrote
// through the handles it keeps open lands first, and every window of the program is registered, so that
// a test opens them as their menu entries do.
#pragma once

#include "app/program.h"
#include "books_fixture.h"
#include "shell/forms.h"
#include "shell/register.h"

#include <QCoreApplication>
#include <QEvent>

namespace apptest {

// Lands the fixture's writes and registers every window (in a test's SetUp, after its own records).
inline void LandBooksAndRegisterWindows() {
    auto &s = core::State();
    for (const std::int32_t handle : {s.hChartOfAccounts, s.hProgressivi, s.hVatCodes})
        ASSERT_EQ(core::ArchiveFlush(handle), 0);
    shell::SetWorkArea(nullptr);
    shell::RegisterShellForms();
    app::RegisterProgramForms();
}

// Closes every window the test left open, and deletes it (in a test's TearDown).
inline void CloseProgramWindows() {
    shell::CloseAllForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace apptest
