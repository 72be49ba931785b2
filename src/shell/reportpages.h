// The pages of a list printed through the print control: each page begins with its head (rule, heading
// line, company name, rule, column heading) and ends with the rule. Where a page breaks is the
// caller's rule; this class counts the lines and draws the heads and rules.
#pragma once

#include "platform/print.h"

#include <QString>
#include <functional>

namespace shell {

class ReportPages {
public:
    // `heading(page)` is the second line of each page's head, with the page number.
    ReportPages(platform::PrintControl &vs, int ruleWidth, std::function<QString(int page)> heading,
                QString columns);

    // Lines printed on the current page, its head included, and the lines a page may hold.
    int lines() const { return lines_; }
    int perPage() const { return perPage_; }
    // The lines of a head.
    static constexpr int kHeadLines = 5;

    // Closes the page with the rule and starts the next one with its head.
    void breakPage();
    void print(const QString &text);
    // The closing rule of the last page.
    void close();

private:
    void head();

    platform::PrintControl &vs_;
    const QString rule_;
    const std::function<QString(int)> heading_;
    const QString columns_;
    const int perPage_;
    int page_ = 1;
    int lines_ = 0;
};

}  // namespace shell
