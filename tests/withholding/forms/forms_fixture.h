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
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

namespace testsupport {

using Lines = std::vector<std::string>;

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

    // Clicks a report's "OK" and returns the lines of every document printed, in order.
    static std::vector<Lines> PrintAll(QPushButton *ok) {
        std::vector<Lines> documents;
        auto &vs = shell::PrintPreviewControl();
        auto connection = QObject::connect(&vs, &platform::PrintControl::documentEnded, [&] {
            Lines all;
            for (const auto &page : vs.Text().pages) all.insert(all.end(), page.begin(), page.end());
            documents.push_back(all);
        });
        QTest::mouseClick(ok, Qt::LeftButton);
        QObject::disconnect(connection);
        return documents;
    }
};

}  // namespace testsupport
