// What the tests of companies and years share: an installation's registry in a temporary data folder,
// a recorder of program ends, the driving of modal windows and readers of whole archives.
#pragma once

#include "company/company.h"
#include "company/registry.h"
#include "core/archives.h"
#include "core/session.h"
#include "core/state.h"
#include "isam/vmx.h"
#include "shell/forms.h"
#include "shell/infowindows.h"
#include "shell/installation.h"
#include "support.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace companytest {

// Runs `action` on the form `name` as soon as its modal window is the active one. Another modal window
// (one the program opens on the way) is left alone: the action waits until its own window is on top.
// The watch ends when it has acted, after `turns` turns of the event loop, or once `*stop` is true.
inline void OnModal(const QString &name, std::function<void(QWidget *form)> action,
                    std::shared_ptr<const bool> stop = {}, int turns = 2000) {
    QTimer::singleShot(0, [name, action, stop, turns] {
        if (stop && *stop) return;
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == name + "_dialog") {
            modal->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(modal)) << name.toStdString();
            action(modal->findChild<QWidget *>(name));
            return;
        }
        if (turns > 0) OnModal(name, action, stop, turns - 1);
    });
}

template <class W = QWidget>
W *Child(QWidget *form, const char *name) {
    W *w = form ? form->findChild<W *>(name) : nullptr;
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Types a text key by key, letters outside ASCII included.
inline void TypeKeys(QWidget *field, const QString &text) {
    for (QChar ch : text) {
        if (ch.unicode() < 128) QTest::keyClick(field, ch.toLatin1());
        else QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Replaces the text of a field as a user would: select everything, then type.
inline void TypeInto(QWidget *field, const QString &text) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    TypeKeys(field, text);
}

// Clicks a button of the form; without such a button the window is closed, so that no test waits on it.
inline void Click(QWidget *form, const char *button) {
    if (QWidget *w = Child(form, button)) QTest::mouseClick(w, Qt::LeftButton);
    else if (form) form->window()->close();
}

// Every record of an archive in primary-key order.
template <class R>
std::map<std::string, R> ReadAll(const std::string &path) {
    std::map<std::string, R> out;
    std::int32_t h = 0;
    if (core::ArchiveOpen(path, h) != 0) return out;
    core::ArchiveBOF(h, 0);
    R rec;
    while (core::ArchiveGet(h, 0, isam::kReadNext, "", rec) == 0) out[core::State().PrimaryKeyOut] = rec;
    core::ArchiveClose(h);
    return out;
}

// The names of the files of the data folder, with their contents.
inline std::map<std::string, std::string> Snapshot(const std::string &folder) {
    std::map<std::string, std::string> files;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().string()] = testsupport::ReadFile(entry.path().string());
    return files;
}

// A clean program on a new installation's data folder: the registry is open on its shared handle, the
// tips window is switched off and every end of the program is counted instead of ending the tests.
class CompanyTest : public testsupport::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        company::RegisterCompanyForms();
        shell::RegisterInfoWindows();
        company::SetProgramEndHook([this] { ++programEnds; });
        ASSERT_TRUE(shell::CreateInstallationArchives(dir.path()));
        ASSERT_EQ(core::ArchiveOpen(dir.file("dataz"), core::State().hCompanies), 0);
        core::WriteOneLine(dir.file("sugg5y.dat"), "nn");
    }

    void TearDown() override {
        StopWatching();
        shell::CloseAllForms();
        company::SetProgramEndHook(nullptr);
        ProgramFixture::TearDown();
    }

    core::CompanyRecord Slot(const std::string &code) {
        core::CompanyRecord r;
        r.Name = "<unreadable>";
        core::ArchiveGet(core::State().hCompanies, 0, isam::kReadKey, code, r);
        return r;
    }

    void SetSlot(const std::string &code, const std::string &name, std::int16_t used, std::int16_t taken,
                 const std::string &password = "") {
        core::CompanyRecord r;
        r.Name = name;
        r.SlotUsed = used;
        r.SlotTaken = taken;
        r.Password = password;
        ASSERT_EQ(core::ArchivePut(core::State().hCompanies, code, r, isam::kPutWrite), 0);
        core::ArchiveFlush(core::State().hCompanies);
    }

    // Chooses a company year as the company choice leaves it: state, record and the three open archives.
    void OpenCompanyYear(const std::string &code, const std::string &year) {
        auto &s = core::State();
        s.CompanyCode = code;
        s.AccountingYear = year;
        s.CompanyRec = Slot(code);
        const std::string base = dir.path() + year + code;
        ASSERT_EQ(core::ArchiveOpen(base + "ct", s.hCt), 0);
        ASSERT_EQ(core::ArchiveOpen(base + "pc", s.hChartOfAccounts), 0);
        ASSERT_EQ(core::ArchiveOpen(base + "pr", s.hProgressivi), 0);
    }

    // OnModal, ended by StopWatching (and at the end of the test) when its window never came.
    void Watch(const QString &name, std::function<void(QWidget *form)> action) {
        OnModal(name, std::move(action), stop_);
    }
    void StopWatching() {
        *stop_ = true;
        stop_ = std::make_shared<bool>(false);
    }

    int programEnds = 0;

private:
    std::shared_ptr<bool> stop_ = std::make_shared<bool>(false);
};

// The field layout and key length of an archive compared with the expected ones.
inline ::testing::AssertionResult HasLayout(const std::string &path, int keyLength, const std::string &spec) {
    std::int32_t h = 0;
    if (isam::VmxOpen(path, 0, 3, h) != 0) return ::testing::AssertionFailure() << path << " does not open";
    isam::FieldSpec actual, expected;
    int actualKey = 0;
    const bool described = isam::VmxDescribe(h, actual, actualKey);
    isam::VmxClose(h);
    if (!described || !isam::ParseFieldSpec(spec, expected))
        return ::testing::AssertionFailure() << path << ": no layout";
    if (actualKey != keyLength) return ::testing::AssertionFailure() << path << ": key length " << actualKey;
    if (actual.fields.size() != expected.fields.size())
        return ::testing::AssertionFailure() << path << ": " << actual.fields.size() << " fields";
    for (std::size_t i = 0; i < actual.fields.size(); ++i) {
        const auto &a = actual.fields[i];
        const auto &e = expected.fields[i];
        if (a.type != e.type || a.arrayLength != e.arrayLength || a.indexLength != e.indexLength)
            return ::testing::AssertionFailure() << path << ": field " << i + 1 << " differs";
    }
    if (actual.derived.size() != expected.derived.size())
        return ::testing::AssertionFailure() << path << ": derived indexes differ";
    for (std::size_t i = 0; i < actual.derived.size(); ++i)
        if (actual.derived[i].number != expected.derived[i].number ||
            actual.derived[i].fields != expected.derived[i].fields)
            return ::testing::AssertionFailure() << path << ": derived index differs";
    return ::testing::AssertionSuccess();
}

// The company-year archives with their key lengths and field layouts. The chart of accounts
// carries the program's index of kind and name besides the fields.
struct Layout {
    const char *name;
    int keyLength;
    const char *spec;
};
inline const std::vector<Layout> &YearLayouts() {
    static const std::vector<Layout> layouts = {
        {"ct", 1, "$,$,$,$,$,$"},
        {"pc", 5, "x30$,$,$,$,$,$,x16$,$,$,$,x2$,$,x10$,$,$,$,$,$,$,#,#,#,#,#,#,$;58=11+1"},
        {"iv", 8, "$,x5$,$,x5$,#,$,$,#,$,#,x5$,$,x13$,x8$,#,#,$,$"},
        {"ia", 8, "$,x5$,$,$,x5$,#,$,$,#,$,#,x5$,$,x13$,x8$,#,#,$,$"},
        {"ic", 8, "$,x8$,$,#,$,$,#,#,x5$,x8$,#,#,$,$"},
        {"tt", 8, "x8$,$,$,$,$"},
        {"si", 1, "#############"},
        {"sd", 8, "$,$,x5$,#,x8$,$,x13$,$,$,$,$,#,#"},
        {"sf", 8, "$,$,x5$,#,x8$,$,x13$,$,$,$"},
        {"cc", 5, "x30$,$,$,$,$,$,$,$,$,$,#,#,#,#,#,$,$"},
        {"cx", 8, "x5$,x8$,x13$,$,#,#,$,#,#,$,$"},
        {"ra", 8, "x8$,x5$,x13$,#,#,#,#,#,$,#,$,$,$,#,#,#,#"},
        {"pr", 10, "&,$"},
    };
    return layouts;
}
inline constexpr const char *kAssetSpec =
    "X30$,$,$,#,$,$,#,#,#,%,$,%,%,%,$,$,A61%,A61#,A61#,A61#,A61#,A61#,A61#,A61#,A61#,A61$,A61%,$,$,$,#,#,#";

}  // namespace companytest
