// Test entry for tests that create windows: one QApplication (offscreen in CI) for the whole run, dressed
// as the program dresses its own, and the check that every test leaves nothing behind.
#include "leftovers.h"
#include "qt_leftovers.h"
#include "shell/application.h"
#include "shell/desktop.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    shell::Application app(argc, argv);
    shell::InstallDesktopLook();   // the language, font and icon that the user sees
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::AddQtLeftoverProbes();
    testsupport::InstallLeftoverCheck();
    return RUN_ALL_TESTS();
}
