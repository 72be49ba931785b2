// The registers' company year with the communication's windows registered, for driving the screen.
#pragma once

#include "registers_fixture.h"

#include "shell/forms.h"
#include "shell/menu.h"
#include "shell/register.h"
#include "vatcomm/forms/elenco.h"
#include "vatcomm/forms/register.h"

#include <QApplication>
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
};

}  // namespace testsupport
