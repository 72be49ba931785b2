// The company year of the VAT tests, with the printing set up, for driving the VAT windows.
#pragma once

#include "open_window.h"
#include "print_settings.h"
#include "vat_fixture.h"

#include "platform/print.h"
#include "shell/antep.h"
#include "shell/forms.h"
#include "shell/register.h"
#include "vat/forms/register.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QTest>

namespace testsupport {

template <class Base>
class VatWindowFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        auto &s = core::State();
        s.CurrencyMode = 1;
        testsupport::UseTestPrintSettings();
        shell::SetWorkArea(nullptr);
        shell::RegisterShellForms();
        vat::RegisterVatForms();
    }
    void TearDown() override {
        shell::CloseAllForms();
        testsupport::EndTestPrintSettings();
        QApplication::processEvents();
        Base::TearDown();
    }

    // Opens the window `name` as the menu does and waits until it is active.
    template <class F>
    F *OpenWindow(const char *name) {
        return testsupport::OpenAsTheMenuDoes<F>(name);
    }

    static bool Grey(QLineEdit *field) { return field->palette().color(QPalette::Base) == QColor(224, 224, 224); }
};

class SettlementWindowFixture : public VatWindowFixture<VatFixture> {};

}  // namespace testsupport
