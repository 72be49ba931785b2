// The company year of the VAT tests, with the printing set up, for driving the VAT windows.
#pragma once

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
        s.PrintMarginLeft = "10mm";
        s.PrintMarginTop = "10mm";
        s.PrinterFontName = "Courier New";
        s.PrinterFontSize = 10;
        s.ParamRec.PreviewZoom = "100";
        shell::SetWorkArea(nullptr);
        shell::RegisterShellForms();
        vat::RegisterVatForms();
        shell::InstallPrintPreview();
        platform::SetSystemPrintersEnabled(false);
    }
    void TearDown() override {
        shell::CloseAllForms();
        shell::UnloadPrintPreview();
        platform::SetSystemPrintersEnabled(true);
        platform::SetPdfPrinterFolder(nullptr);
        QApplication::processEvents();
        Base::TearDown();
    }

    // Opens the window `name` as the menu does and waits until it is active.
    template <class F>
    F *OpenWindow(const char *name) {
        auto *form = qobject_cast<F *>(shell::ShowForm(name));
        EXPECT_NE(form, nullptr);
        if (!form) return nullptr;
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        return form;
    }

    static bool Grey(QLineEdit *field) { return field->palette().color(QPalette::Base) == QColor(224, 224, 224); }
};

class SettlementWindowFixture : public VatWindowFixture<VatFixture> {};

}  // namespace testsupport
