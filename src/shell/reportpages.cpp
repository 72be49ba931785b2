/*
 * Writes a list through the print control with deferred page changes: test() merely sets a flag,
 * and the next print() acts on it through breakPage() and head(), which resets it.
 */
#include "shell/reportpages.h"

#include "core/state.h"

namespace shell {

ReportPages::ReportPages(platform::PrintControl &vs, int ruleWidth, std::function<QString(int)> heading,
                         QString columns)
    : vs_(vs), rule_(ruleWidth, QChar(0x00AF)), heading_(std::move(heading)), columns_(std::move(columns)),
      perPage_(core::State().PrintLinesPerPage) {
    vs_.SetReportBreaksPages(true);
    head();
}

void ReportPages::line(const QString &text) {
    print(text);
    test();
}

void ReportPages::print(const QString &text, bool counts) {
    if (full_) breakPage();
    vs_.PrintLine(text);
    if (counts) ++lines_;
}

void ReportPages::test() {
    // With 60 lines per page, the 56th counted body line brings the counter from 60 to 61 and
    // fills the page.
    if (lines_ > perPage_) full_ = true;
}

void ReportPages::breakPage() {
    vs_.PrintLine(rule_);
    vs_.NewPage();
    // Raised before head(), which passes it to the heading.
    ++page_;
    head();
}

void ReportPages::close() { vs_.PrintLine(rule_); }

void ReportPages::head() {
    vs_.PrintLine(rule_);
    vs_.PrintLine(heading_(page_));
    vs_.PrintLine(QString::fromStdString(core::State().CompanyRec.Name));
    vs_.PrintLine(rule_);
    vs_.PrintLine(columns_);
    lines_ = kHeadLines;
    full_ = false;
}

}  // namespace shell
