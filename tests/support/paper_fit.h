// Whether a printed document lies whole on its paper: written as a PDF file and read back, every word of
// every page lies within the page, and each page's text holds every character of the document's widest
// lines that it prints.
#pragma once

#include "pdf_tools.h"
#include "platform/print.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct PdfPage {
    double widthMm = 0, heightMm = 0;
    std::vector<PdfWord> words;   // xMm, yMm: the top-left corner
    std::vector<QPointF> ends;    // the bottom-right corner of each word, mm
};

// Every page of a PDF file with its words, from one run of pdftotext.
inline std::vector<PdfPage> PdfPages(const QString &file) {
    const QString out = RunTool("pdftotext", {"-bbox", file, "-"});
    static const QRegularExpression item(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    constexpr double mm = 25.4 / 72;
    std::vector<PdfPage> pages;
    for (auto it = item.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty()) {
            pages.push_back({m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm, {}, {}});
        } else if (!pages.empty()) {
            pages.back().words.push_back({m.captured(7), m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm});
            pages.back().ends.emplace_back(m.captured(5).toDouble() * mm, m.captured(6).toDouble() * mm);
        }
    }
    return pages;
}

// The text without its blanks, for comparing a printed line with the words read back.
inline QString WithoutBlanks(QString text) { return text.remove(QRegularExpression(R"(\s)")); }

inline void ExpectWholeOnPaper(const platform::PrintedDocument &document, const QString &pdf) {
    ASSERT_GT(document.pageCount(), 0);
    ASSERT_TRUE(platform::ExportPdf(document, pdf));
    const std::vector<PdfPage> pages = PdfPages(pdf);
    ASSERT_EQ(static_cast<int>(pages.size()), document.pageCount());
    const platform::DocumentText text = platform::TextOf(document);
    std::size_t widest = 0;
    for (const auto &lines : text.pages)
        for (const auto &line : lines) widest = std::max(widest, static_cast<std::size_t>(QString::fromStdString(line).trimmed().size()));
    for (int p = 0; p < document.pageCount(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const PdfPage &page = pages[p];
        // The words read back, line by line (by their top, to a tenth of a millimetre) from left to right.
        std::map<long, std::vector<std::pair<double, QString>>> rows;
        for (std::size_t w = 0; w < page.words.size(); ++w) {
            const PdfWord &word = page.words[w];
            rows[std::lround(word.yMm * 10)].emplace_back(word.xMm, word.text);
            EXPECT_TRUE(word.xMm >= 0 && word.yMm >= 0 && page.ends[w].x() <= page.widthMm &&
                        page.ends[w].y() <= page.heightMm)
                << word.text.toStdString() << " stands off the paper";
        }
        QStringList read;
        for (auto &[top, words] : rows) {
            std::sort(words.begin(), words.end());
            QString row;
            for (const auto &word : words) row += word.second;
            read << row;
        }
        for (const auto &line : text.pages[p]) {
            const QString printed = QString::fromStdString(line);
            if (static_cast<std::size_t>(printed.trimmed().size()) != widest) continue;
            EXPECT_TRUE(read.contains(WithoutBlanks(printed))) << "not whole: " << line;
        }
    }
}

// Every figure of `figures` is printed whole and apart from its neighbours in the PDF file written by
// ExpectWholeOnPaper: it is read back as a word of its own, blanks (or the line's ends) on both sides.
inline void ExpectFiguresApart(const QString &pdf, const std::vector<std::string> &figures) {
    QStringList words;
    for (const PdfPage &page : PdfPages(pdf))
        for (const PdfWord &word : page.words) words << word.text;
    for (const std::string &figure : figures)
        EXPECT_TRUE(words.contains(QString::fromStdString(figure))) << figure << " is not printed whole and apart";
}

}  // namespace testsupport
