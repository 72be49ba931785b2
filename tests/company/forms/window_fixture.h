// What the window tests of companies and years share besides the rules tests' fixture: an installation's
// archives, a recorder of program ends and the driving of modal windows.
#pragma once

#include "../fixture.h"
#include "company/forms/register.h"
#include "shell/register.h"
#include "shell/forms.h"
#include "shell/infowindows.h"
#include "shell/installation.h"
#include "isam/faults.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <functional>
#include <memory>

namespace companytest {

// Runs `action` on the form `name` as soon as its modal window is the active one. Another modal window
// (one the program opens on the way) is left alone: the action waits until its own window is on top.
// The watch ends when it has acted, after `turns` turns of the event loop, or once `watcher` is destroyed.
inline void OnModal(const QString &name, std::function<void(QWidget *form)> action, QObject *watcher,
                    int turns = 2000) {
    QTimer::singleShot(0, watcher, [name, action, watcher, turns] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == name + "_dialog") {
            modal->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(modal)) << name.toStdString();
            action(modal->findChild<QWidget *>(name));
            return;
        }
        if (turns > 0) OnModal(name, action, watcher, turns - 1);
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

// A clean program on a new installation's data folder: the registry is open on its shared handle, the
// tips window is switched off and every end of the program is counted instead of ending the tests.
class CompanyTest : public CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        company::RegisterCompanyForms();
        shell::RegisterShellForms();
        company::SetProgramEndHook([this] { ++programEnds; });
        ASSERT_TRUE(shell::CreateInstallationArchives(dir.path()));
        ASSERT_EQ(core::ArchiveOpen(dir.file("dataz"), core::State().hCompanies), 0);
        core::WriteOneLine(dir.file("sugg5y.dat"), "nn");
    }

    void TearDown() override {
        StopWatching();
        shell::CloseAllForms();
        company::SetProgramEndHook(nullptr);
        CompanyFixture::TearDown();
    }

    // OnModal, ended by StopWatching (and at the end of the test) when its window never came.
    void Watch(const QString &name, std::function<void(QWidget *form)> action) {
        OnModal(name, std::move(action), watcher_.get());
    }
    void StopWatching() { watcher_ = std::make_unique<QObject>(); }

    int programEnds = 0;

private:
    std::unique_ptr<QObject> watcher_ = std::make_unique<QObject>();  // the watches die with it
};

// What a creation tells that met a full disk as it made the archive `archive` (its name in the messages)
// at `position`: the failure once, where it was met, then `words`, its own last words.
inline std::vector<testsupport::Message> FullDiskAtCreation(const std::string &archive, int position,
                                                            const testsupport::Message &words) {
    return {{"DISCO PIENO", 16, "Errore"},
            {"Errore:  11\rOperazione: creazione archivi\rArchivio: " + archive + "\rPosizione:  " +
                 std::to_string(position),
             48, "Errore durante operazione sugli archivi"},
            words};
}

// The moments of a creation at which a test makes the disk fail, `first` to `last`, each in turn; the
// range that ends the road is open and expects the moment at which the creation is let through whole.
constexpr int kUntilWhole = 999;
struct Moments {
    int first, last;
    bool placing = false;   // the moments are the writes and syncs of the archives' files as they are placed
};
// Makes the disk fail at each moment of `moments` in turn (EIO at odd moments, a full disk at even ones)
// while `act` runs, and hands `check` the error and whether the work was let through whole (the failing
// moment never came), until one is; the range that ends the road expects that one.
inline void AtEachMoment(const Moments &moments, const std::function<void()> &act,
                         const std::function<void(int error, bool whole)> &check) {
    isam::faults::Install();
    const auto failAt = moments.placing ? isam::faults::FailPlacingAt : isam::faults::FailAt;
    bool whole = false;
    for (int moment = moments.first; !whole && moment <= moments.last; ++moment) {
        SCOPED_TRACE(moment);
        const int error = moment % 2 ? EIO : ENOSPC;
        failAt(moment, error);
        act();
        whole = !isam::faults::Failed();
        failAt(0, 0);
        check(error, whole);
        if (::testing::Test::HasFatalFailure()) return;
    }
    if (moments.last == kUntilWhole) {
        EXPECT_TRUE(whole);
    }
}
inline std::string MomentsName(const ::testing::TestParamInfo<Moments> &info) {
    return std::string(info.param.placing ? "Placing" : "") + "Moments" + std::to_string(info.param.first) + "To" +
           (info.param.last == kUntilWhole ? std::string("Whole") : std::to_string(info.param.last));
}

}  // namespace companytest
