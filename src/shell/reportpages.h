// The pages of a list printed through the print control: each page begins with its head (rule, heading
// line, company name, rule, column heading) and ends with the rule.
//
// The list breaks its pages itself, by its line counter, and tells the print control so: the control
// never starts a page of its own within the list, whatever the lines per page, the font and the margins.
// After the head the counter is 5 (the head's lines); each body line that counts adds 1, and when the
// counter exceeds PrintLinesPerPage after a tested line the page is full: the next line printed closes
// it with the rule and begins the next page with its head. A page that is full when the list ends is
// closed by close() alone, so no page holds a head without a body.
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

    // The line counter of the current page (its head counts 5) and the lines per page.
    int lines() const { return lines_; }
    int perPage() const { return perPage_; }
    // The lines of a head.
    static constexpr int kHeadLines = 5;

    // A body line that counts, then the test of the counter: what most lists print.
    void line(const QString &text);
    // A body line without the test: one that counts (a group's opening line, whose test follows after
    // the group's next line), or with `counts` false one that does not.
    void print(const QString &text, bool counts = true);
    // The test of the counter, after a line that counts.
    void test();
    // Closes the page with the rule and begins the next one with its head.
    void breakPage();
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
    bool full_ = false;   // the counter exceeded the lines per page: the next line begins a new page
};

}  // namespace shell
