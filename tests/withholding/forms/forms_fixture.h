// The company year of the withholding tests with the withholding windows registered and the print
// preview installed (printing to its own PDF printer, never to a real one).
#pragma once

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
        s.PrintMarginLeft = "10mm";
        s.PrintMarginTop = "10mm";
        s.PrinterFontName = "Courier New";
        s.PrinterFontSize = 10;
        s.ParamRec.PreviewZoom = "100";
        shell::SetWorkArea(nullptr);
        shell::RegisterShellForms();
        withholding::RegisterWithholdingForms();
        shell::InstallPrintPreview();
        platform::SetSystemPrintersEnabled(false);
    }
    void TearDown() override {
        shell::CloseAllForms();
        shell::UnloadPrintPreview();
        platform::SetSystemPrintersEnabled(true);
        platform::SetPdfPrinterFolder(nullptr);
        QApplication::processEvents();
        WithholdingFixture::TearDown();
    }

    // Opens the window by its name, as the menu does, and waits until it is active.
    template <class Window>
    Window *Open(const char *name) {
        auto *form = qobject_cast<Window *>(shell::ShowForm(QString::fromUtf8(name)));
        EXPECT_NE(form, nullptr);
        if (!form) return nullptr;
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        return form;
    }
};

}  // namespace testsupport
