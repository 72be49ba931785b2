// A clean program for the office windows: the print preview printing into the test folder, the font
// and colour dialogs back to their defaults afterwards, the office forms registered.
#pragma once

#include "core/state.h"
#include "office/forms/register.h"
#include "platform/print.h"
#include "shell/antep.h"
#include "shell/appearance.h"
#include "shell/forms.h"
#include "shell/popups.h"
#include "support.h"

#include <QCoreApplication>
#include <QEvent>

class OfficeWindowFixture : public testsupport::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        auto &s = core::State();
        s.PrintMarginLeft = "20mm";
        s.PrintMarginTop = "15mm";
        shell::SetWorkArea(nullptr);
        shell::InstallPrintPreview();
        platform::SetSystemPrintersEnabled(false);
        platform::SetPdfPrinterFolder([this] { return QString::fromStdString(dir.path()); });
        shell::ResetFontDialogState();
        office::RegisterOfficeForms();
    }
    void TearDown() override {
        shell::CloseAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell::SetFontDialogHook(nullptr);
        shell::SetColourDialogHook(nullptr);
        shell::UnloadPrintPreview();
        platform::SetSystemPrintersEnabled(true);
        platform::SetPdfPrinterFolder(nullptr);
        ProgramFixture::TearDown();
    }
};
