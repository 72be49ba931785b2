// The reports fixture with the report windows registered, and helpers to drive them.
#pragma once

#include "open_window.h"
#include "../reports_fixture.h"
#include "print_settings.h"
#include "platform/print.h"
#include "reports/forms/register.h"
#include "shell/antep.h"
#include "shell/datebox.h"
#include "shell/forms.h"
#include "shell/register.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

namespace reportstest {

using Lines = std::vector<std::string>;

// Each test starts from the base fixture's data, with the shell and report windows registered by
// name and test print settings in force, so a window can be opened, typed into and its printed
// pages read back through Pages. TearDown closes the windows and runs pending events while the
// print settings and the archives of the base fixture still stand, then undoes both in the reverse
// order of SetUp.
class ReportForms : public ReportsFixture {
protected:
    void SetUp() override {
        ReportsFixture::SetUp();
        shell::SetWorkArea(nullptr);
        shell::RegisterShellForms();
        reports::RegisterReportForms();
        core::State().CompanyRec.Name = "Azienda di prova";
        testsupport::UseTestPrintSettings();
    }
    void TearDown() override {
        shell::CloseAllForms();
        QApplication::processEvents();
        testsupport::EndTestPrintSettings();
        ReportsFixture::TearDown();
    }
    template <class T>
    T *Open(const char *name) {
        return testsupport::OpenAsTheMenuDoes<T>(name);
    }
    static void Type(QWidget *box, const QString &text) {
        box->setFocus();
        QApplication::processEvents();
        // Only a QLineEdit has its text selected and so replaced; another kind of widget gets the
        // keys on top of what it holds.
        if (auto *edit = qobject_cast<QLineEdit *>(box)) edit->selectAll();
        QTest::keyClicks(box, text);
    }
    static void TypeDate(shell::DateBox *box, const char *digits) {
        box->setFocus();
        QApplication::processEvents();
        // Nothing is selected here: the digits overwrite from the first place, so "0103" sets day
        // and month and leaves the year the box held.
        box->setCursorPosition(0);
        QTest::keyClicks(box, digits);
    }
    static std::vector<Lines> Pages() { return shell::PrintPreviewControl().Text().pages; }
    static std::string Rule(int width) {
        std::string rule;
        // The character takes two bytes in UTF-8, so a rule of width 3 is a string of 6 bytes.
        for (int i = 0; i < width; ++i) rule += "\u00AF";
        return rule;
    }
};

}  // namespace reportstest
