// What the benchmarks of the subsystems share: the clock, a fresh folder, the company year they fill and
// the print settings of their prints.
#pragma once

#include "core/message.h"
#include "core/state.h"
#include "platform/print.h"
#include "shell/antep.h"

#include <QtGlobal>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace benchsupport {

using Clock = std::chrono::steady_clock;

// Called before the application is made: the benchmarks draw offscreen unless a platform is named.
inline void OffscreenUnlessNamed() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

inline double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A number with leading zeros to `width` digits (7, 5 -> "00007"): document numbers, codes and keys.
inline std::string Digits(int value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return text;
}

// A figure with `decimals` decimals and a decimal point, whatever the locale (times, counts per 100).
inline std::string Fixed(double value, int decimals) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
    return std::string(text, end);
}

// An empty folder of the system's temporary folder, ending with '/'.
inline std::string FreshFolder(const char *name) {
    const std::string folder = (std::filesystem::temp_directory_path() / name).string() + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// A clean program state on the company year AB 2024 in `folder`, on 31/12/2024, with the print settings
// of the tests; every message is written to stderr and answered OK.
inline void StartYear(const std::string &folder) {
    core::ResetState();
    auto &s = core::State();
    s.DataPath = s.ProgramPath = folder;
    s.CompanyCode = "AB";
    s.AccountingYear = "2024";
    s.YearDateMask = "__/__/2024";
    s.TodayDate = "31/12/2024";
    s.CompanyRec.Name = "Azienda di prova";
    s.PrintMarginLeft = "10mm";
    s.PrintMarginTop = "10mm";
    s.PrinterFontName = "Courier New";
    s.PrinterFontSize = 10;
    s.PrintLinesPerPage = 65;
    s.ParamRec.PreviewZoom = "100";
    core::SetMessageAnswerer([](const std::string &text, int, const std::string &) {
        std::fprintf(stderr, "message: %s\n", text.c_str());
        return 1;
    });
}

// The print preview installed and only the built-in PDF printer, so that prints need no printer.
inline void PrintWithoutPrinters() {
    shell::InstallPrintPreview();
    platform::SetSystemPrintersEnabled(false);
}

}  // namespace benchsupport
