// The registers' company year with the communication's windows registered, for driving the screen.
#pragma once

#include "registers_fixture.h"

#include "shell/forms.h"
#include "shell/menu.h"
#include "shell/register.h"
#include "vatcomm/forms/elenco.h"
#include "vatcomm/forms/register.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace testsupport {

class ElencoFixture : public RegistersFixture {
protected:
    void SetUp() override {
        RegistersFixture::SetUp();
        shell::SetWorkArea(nullptr);
        shell::RegisterShellForms();
        vatcomm::RegisterVatCommForms();
    }
    void TearDown() override {
        shell::CloseAllForms();
        QApplication::processEvents();
        RegistersFixture::TearDown();
    }

    // Opens the screen as the menu does.
    vatcomm::ELENCO *Open() {
        shell::DispatchMenuKey("e12");
        auto *form = qobject_cast<vatcomm::ELENCO *>(shell::OpenForm("ELENCO"));
        EXPECT_NE(form, nullptr);
        return form;
    }

    // Shows the screen on a tab and waits until it is active.
    static void ShowOn(vatcomm::ELENCO *form, int tab) {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        form->TabPro1->setCurrentIndex(tab);
    }

    // Types into a field from its start and leaves it with Tab.
    static void TypeAndLeave(QLineEdit *field, const QString &text) {
        field->setFocus();
        field->selectAll();
        if (text.isEmpty()) QTest::keyClick(field, Qt::Key_Delete);
        else QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
    }
};

}  // namespace testsupport
