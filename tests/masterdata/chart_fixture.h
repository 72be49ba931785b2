// A company year AB 2016 with its chart, counters, VAT archives and dues, the chart windows and the
// lookup lists registered, and helpers to fill the archives and drive the windows.
#pragma once

#include "core/archives.h"
#include "core/state.h"
#include "masterdata/masterdata.h"
#include "shell/forms.h"
#include "shell/lookups.h"
#include "support.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace charttest {

class ChartFixture : public testsupport::CompanyYearFixture {
protected:
    void SetUp() override {
        CompanyYearFixture::SetUp();
        shell::SetWorkArea(nullptr);
        shell::RegisterLookupForms();
        masterdata::RegisterMasterdataForms();
        CreateArchives({"pc", "pr", "ia", "iv", "ic", "sd", "sf"});
        OpenCounters();
        OpenChartOfAccounts();
        SetCounter("conto", 50);
        auto &s = core::State();
        s.ParamRec.AutoComplete = 1;
        s.StatusHintSink = [this](const std::string &text) { hints.push_back(text); };
    }
    void TearDown() override {
        shell::CloseAllForms();
        QApplication::processEvents();
        core::State().StatusHintSink = nullptr;
        CompanyYearFixture::TearDown();
    }

    // A master ("m", nature "c" or "r") or an account ("cc", under `master`) as the registration
    // stores them; a customer ("c") or supplier ("f") under its party master.
    void Add(const std::string &code, const std::string &name, const std::string &kind, const std::string &nature = "",
             const std::string &master = "") {
        core::AccountRecord a;
        a.Description = name;
        a.Kind = kind;
        a.Nature = nature;
        if (kind == "m") {
            a.MasterCode = code;
            a.SortKey = code + "00000";
        } else {
            a.MasterCode = kind == "c" ? "00001" : kind == "f" ? "00002" : master;
            a.SortKey = a.MasterCode + code;
        }
        ASSERT_EQ(core::ArchivePut(core::State().hChartOfAccounts, code, a, 1), 0) << code;
    }

    static std::optional<core::AccountRecord> Record(const std::string &code) {
        core::AccountRecord a;
        if (core::ArchiveGet(core::State().hChartOfAccounts, 0, 1, code, a) != 0) return std::nullopt;
        return a;
    }

    // The codes of the chart, in code order.
    static std::vector<std::string> Codes() {
        auto &s = core::State();
        std::vector<std::string> codes;
        core::AccountRecord a;
        core::ArchiveBOF(s.hChartOfAccounts, 0);
        while (core::ArchiveGet(s.hChartOfAccounts, 0, 2, "", a) == 0) codes.push_back(s.PrimaryKeyOut);
        return codes;
    }

    // Writes one record into a company-year archive that is not kept open.
    template <class R>
    void Put(const char *archive, const std::string &key, const R &record) {
        std::int32_t handle = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath(archive), handle), 0) << archive;
        ASSERT_EQ(core::ArchivePut(handle, key, record, 1), 0) << archive << " " << key;
        core::ArchiveClose(handle);
    }

    // Opens a form as its menu entry does (no work area: a window of its own), shown and active.
    template <class T>
    T *Open(const char *name) {
        auto *form = qobject_cast<T *>(shell::ShowForm(name));
        EXPECT_NE(form, nullptr) << name;
        if (!form) return nullptr;
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        return form;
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

    std::vector<testsupport::Message> Messages() const { return messages.messages(); }

    std::vector<std::string> hints;
};

}  // namespace charttest
