// The company year of the withholding tests with the withholding windows registered and the print
// preview installed (printing to its own PDF printer, never to a real one).
#pragma once

#include "open_window.h"
#include "print_settings.h"
#include "withholding/forms/register.h"
#include "withholding_fixture.h"

#include "core/state.h"
#include "platform/print.h"
#include "shell/antep.h"
#include "shell/forms.h"
#include "shell/register.h"

#include <QApplication>
#include <QTest>

namespace testsupport {

class WithholdingFormsTest : public WithholdingFixture {
protected:
    void SetUp() override {
        WithholdingFixture::SetUp();
        auto &s = core::State();
        s.TodayDate = "15/03/2024";
        s.CompanyRec.Name = "Alfa Srl";
        testsupport::UseTestPrintSettings();
        shell::SetWorkArea(nullptr);
        shell::RegisterShellForms();
        withholding::RegisterWithholdingForms();
    }
    void TearDown() override {
        shell::CloseAllForms();
        testsupport::EndTestPrintSettings();
        QApplication::processEvents();
        WithholdingFixture::TearDown();
    }

    // Opens the window by its name, as the menu does, and waits until it is active.
    template <class Window>
    Window *Open(const char *name) {
        return testsupport::OpenAsTheMenuDoes<Window>(name);
    }
};

}  // namespace testsupport
