// The company year of the chart with the chart windows and the lookup lists registered, and helpers to
// drive the windows.
#pragma once

#include "open_window.h"
#include "../chart_fixture.h"
#include "masterdata/forms/register.h"
#include "shell/register.h"
#include "shell/forms.h"
#include "shell/lookups.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace charttest {

class ChartFixture : public ChartYearFixture {
protected:
    void SetUp() override {
        ChartYearFixture::SetUp();
        shell::SetWorkArea(nullptr);
        shell::RegisterShellForms();
        masterdata::RegisterMasterdataForms();
        auto &s = core::State();
        s.ParamRec.AutoComplete = 1;
        s.StatusHintSink = [this](const std::string &text) { hints.push_back(text); };
    }
    void TearDown() override {
        shell::CloseAllForms();
        QApplication::processEvents();
        core::State().StatusHintSink = nullptr;
        ChartYearFixture::TearDown();
    }

    // Opens a form as its menu entry does (no work area: a window of its own), shown and active.
    template <class T>
    T *Open(const char *name) {
        return testsupport::OpenAsTheMenuDoes<T>(name);
    }

    template <class T = QLineEdit>
    static T *Child(QWidget *form, const char *name) {
        T *child = form->findChild<T *>(name);
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    static void Click(QWidget *form, const char *button) {
        QTest::mouseClick(Child<QPushButton>(form, button), Qt::LeftButton);
    }

    // Runs `act` on the modal window that `trigger` shows; returns the modal window's objectName ("" when
    // none showed: then `act` never runs).
    static QString WithModal(const std::function<void(QWidget *modal)> &act, const std::function<void()> &trigger) {
        QString seen;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal) return;
            seen = modal->objectName();
            act(modal);
        });
        timer.start(0);
        trigger();
        return seen;
    }

    std::vector<std::string> hints;
};

}  // namespace charttest
