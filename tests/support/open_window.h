// Opening a window in the tests as its menu entry does: no work area, so a window of its own, shown
// and active before the test types into it.
#pragma once

#include "shell/forms.h"

#include <QString>
#include <QTest>
#include <gtest/gtest.h>

namespace testsupport {

template <class Window>
Window *OpenAsTheMenuDoes(const char *name) {
    auto *form = qobject_cast<Window *>(shell::ShowForm(QString::fromUtf8(name)));
    EXPECT_NE(form, nullptr) << name;
    if (!form) return nullptr;
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form));
    return form;
}

}  // namespace testsupport
