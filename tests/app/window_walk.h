// Every window of the program, opened in turn: a company year with every window registered, and the walk.
#pragma once

#include "app/program.h"
#include "company/company.h"
#include "shell/forms.h"
#include "shell/register.h"
#include "support.h"

#include <QApplication>
#include <QTimer>

#include <functional>

namespace testsupport {

class EveryWindowFixture : public CompanyYearFixture {
protected:
    void SetUp() override {
        CompanyYearFixture::SetUp();
        shell::RegisterShellForms();
        app::RegisterProgramForms();
        messages.setFallback(6);
        // A window whose closing ends the program (the password's) ends nothing here: the walk goes on.
        company::SetProgramEndHook([] {});
    }
    void TearDown() override {
        company::SetProgramEndHook({});
        CompanyYearFixture::TearDown();
    }
};

// Opens every registered window in turn, hands each that opened to `check`, and closes it; returns how
// many opened.
inline int ForEachWindow(const std::function<void(shell::Form *)> &check) {
    int opened = 0;
    for (const QString &name : shell::RegisteredForms()) {
        shell::Form *form = shell::ShowForm(name);
        QApplication::processEvents();
        if (!form || shell::OpenForm(name) != form) continue;
        ++opened;
        check(form);
        shell::CloseAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return opened;
}

// Shows every registered window modally in turn, as a window opened from another or from a menu entry
// that waits for it, hands each to `check` once it shows, and closes it.
inline void ForEachWindowShownModally(const std::function<void(shell::Form *)> &check) {
    for (const QString &name : shell::RegisteredForms()) {
        QTimer::singleShot(0, [&check, name] {
            QApplication::processEvents();   // the dialog active
            if (shell::Form *form = shell::OpenForm(name)) {
                check(form);
                form->closeForm();
            }
        });
        shell::ShowFormModal(name);
        shell::CloseAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace testsupport
