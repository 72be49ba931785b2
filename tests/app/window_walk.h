// Every window of the program, opened in turn: a company year with every window registered, and the walk.
#pragma once

#include "app/program.h"
#include "shell/forms.h"
#include "shell/register.h"
#include "support.h"

#include <QApplication>

#include <functional>

namespace testsupport {

class EveryWindowFixture : public CompanyYearFixture {
protected:
    void SetUp() override {
        CompanyYearFixture::SetUp();
        shell::RegisterShellForms();
        app::RegisterProgramForms();
        messages.setFallback(6);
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

}  // namespace testsupport
