// Speed of the print control: records a document of N pages of 65 lines in "Courier New" 10, as a
// register prints them, then writes it as a PDF file. Prints the time of each step and the pages per
// second. Usage: print [N] [file.pdf] (default 5000 pages, a temporary file).
#include "platform/print.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::string Line(int page, int line) {
    // 80 characters: a line of a sales VAT register.
    char buf[96];
    std::snprintf(buf, sizeof buf, "%02d/%02d/2016 %6d %-6d CLIENTE DI PROVA %05d SRL %10s %3s %8s %10s",
                  1 + page % 28, 1 + page / 420 % 12, (page * 65 + line) % 1000000, (page * 3 + line) % 1000000,
                  (page * 7 + line) % 100000, "1.234,56", "22", "271,60", "1.506,16");
    return buf;
}

}  // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int pages = argc > 1 ? std::atoi(argv[1]) : 5000;
    QTemporaryDir dir;
    const QString file = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath("print.pdf");

    platform::PrintControl control;
    control.SetPreviewMode(true);
    control.SetLeftMargin("15mm");
    control.SetTopMargin("10mm");
    control.SetOrientation(0);

    auto start = std::chrono::steady_clock::now();
    control.StartDocument();
    control.SetFontName("Courier New");
    control.SetFontSize(10);
    for (int p = 0; p < pages; ++p) {
        if (p > 0) control.NewPage();
        for (int l = 0; l < 65; ++l) control.PrintLine(Line(p, l));
    }
    control.EndDocument();
    const double record = Seconds(start);

    start = std::chrono::steady_clock::now();
    const bool written = control.ExportPdf(file);
    const double pdf = Seconds(start);

    std::printf("pages recorded: %d (%d lines)\n", control.PageCount(), control.PageCount() * 65);
    std::printf("record:     %8.3f s  %10.0f pages/s  %6.3f s per 1000 pages\n", record, pages / record,
                record * 1000 / pages);
    std::printf("export PDF: %8.3f s  %10.0f pages/s  %s, %.1f MB\n", pdf, pages / pdf,
                written ? "written" : "FAILED", QFileInfo(file).size() / 1e6);
    return written && control.PageCount() == pages ? 0 : 1;
}
