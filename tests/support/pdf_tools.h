// Reading PDF files back with the poppler tools: page count, page size and where each word stands.
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <vector>

namespace testsupport {

struct PdfWord {
    QString text;
    double xMm, yMm;   // top-left corner from the page's top-left corner
};

inline QString RunTool(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The page count of a PDF file; -1 when it cannot be read.
inline int PdfPageCount(const QString &file) {
    const auto match = QRegularExpression(R"(Pages:\s+(\d+))").match(RunTool("pdfinfo", {file}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The size of page 1 in points ("595 x 842").
inline QString PdfPageSize(const QString &file) {
    const auto match = QRegularExpression(R"(Page size:\s+([\d.]+ x [\d.]+))").match(RunTool("pdfinfo", {file}));
    return match.hasMatch() ? match.captured(1) : QString();
}

// The words of one page (from 1) in reading order, with their positions in millimetres.
inline std::vector<PdfWord> PdfWords(const QString &file, int page) {
    const QString out = RunTool("pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page), file, "-"});
    static const QRegularExpression word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re");
    std::vector<PdfWord> words;
    for (auto it = word.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        words.push_back({m.captured(3), m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72});
    }
    return words;
}

// The text of one page as laid out.
inline QString PdfText(const QString &file, int page) {
    return RunTool("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), file, "-"});
}

}  // namespace testsupport
