// A clean program for the office windows: the print preview printing into the test folder, the font
// and colour dialogs back to their defaults afterwards, the office forms registered.
#pragma once

#include "../notes_archives.h"
#include "print_settings.h"
#include "core/archives.h"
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
#include <QTextDocument>

// On a clean program, or on another fixture of a clean program (a company year with its chart).
template <class Base = testsupport::ProgramFixture>
class OfficeWindowFixtureOn : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        auto &s = core::State();
        s.PrintMarginLeft = "20mm";
        s.PrintMarginTop = "15mm";
        shell::SetWorkArea(nullptr);
        shell::InstallPrintPreview();
        platform::SetPdfPrinterNotice(nullptr);   // the built-in PDF printer tells nobody
        platform::SetSystemPrintersEnabled(false);
        platform::SetPdfPrinterFolder([this] { return QString::fromStdString(this->dir.path()); });
        shell::ResetFontDialogState();
        office::RegisterOfficeForms();
    }
    void TearDown() override {
        shell::CloseAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell::SetFontDialogHook(nullptr);
        shell::SetColourDialogHook(nullptr);
        testsupport::EndTestPrintSettings();
        Base::TearDown();
    }
};
using OfficeWindowFixture = OfficeWindowFixtureOn<>;

// The pages' user as the start-up sets it, and the program's today: 12/12/2026.
inline void UsePagesOnTwelfthDecember() {
    auto &s = core::State();
    s.UserName = "amministratore";
    s.TodayDate = "12/12/2026";
}

// The agenda's and the notes' archives as the installation supplies them (empty, the notes parameters
// blank), for the user amministratore on 12/12/2026.
class PagesFixture : public OfficeWindowFixture {
protected:
    void SetUp() override {
        OfficeWindowFixture::SetUp();
        UsePagesOnTwelfthDecember();
        core::State().ParamRec.MdiPicture = 1;
        for (const char *name : {"gg", "nn", "parnot"})
            ASSERT_EQ(core::ArchiveCreate(core::ArchivePath(name), *core::FindArchive(name)), 0) << name;
        PutNotesParameters(core::NotesParamRecord{});
    }
};

// A notebook or notecard page's plain text as stored now; nothing when it has no record.
inline std::optional<QString> StoredNotesText(const std::string &key) {
    const auto record = testsupport::StoredRecord<core::NoteRecord>("nn", key);
    if (!record) return std::nullopt;
    QTextDocument doc;
    doc.setHtml(QString::fromStdString(record->PageRtf));
    return doc.toPlainText();
}
