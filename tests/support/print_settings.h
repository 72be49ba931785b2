// The print settings that the tests of printed reports start from: A4 with 10 mm margins, "Courier New"
// 10 at 65 lines per page, the preview installed at 100 % and no system printer (only the built-in
// PDF printer, which tells nobody of its files), so that pages come out the same on every machine.
#pragma once

#include "core/state.h"
#include "platform/print.h"
#include "shell/antep.h"

namespace testsupport {

inline void UseTestPrintSettings() {
    auto &s = core::State();
    s.PrintMarginLeft = "10mm";
    s.PrintMarginTop = "10mm";
    s.PrinterFontName = "Courier New";
    s.PrinterFontSize = 10;
    s.PrintLinesPerPage = 65;
    s.ParamRec.PreviewZoom = "100";
    shell::InstallPrintPreview();
    platform::SetPdfPrinterNotice(nullptr);
    platform::SetSystemPrintersEnabled(false);
}

// Undoes UseTestPrintSettings at the end of a test: the preview unloaded, the system printers and the
// built-in PDF printer's folder as the program has them.
inline void EndTestPrintSettings() {
    shell::UnloadPrintPreview();
    platform::SetSystemPrintersEnabled(true);
    platform::SetPdfPrinterFolder(nullptr);
}

}  // namespace testsupport
