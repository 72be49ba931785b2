// The copy of the current company year's chart of accounts into a year of another company: its masters
// and accounts, and as chosen its customers and suppliers, added where the target lacks their codes, and
// the target's account counter "conto" set to the current one's.
#pragma once

#include <string>

namespace maintenance {

struct ChartCopyChoice {
    bool chart = true;       // masters and accounts; without them nothing is copied
    bool customers = true;
    bool suppliers = true;
};

enum class ChartCopyOutcome {
    Copied,         // the entries and the counter landed together
    NothingChosen,  // the chart was not chosen: nothing was written
    NotPresent,     // no such company year (the company is unknown, the current one, or lacks the year's ct)
    NotAllowed,     // the target's "conto" is above 50: its chart has entries of its own
    Failed,         // an archive failure, reported: nothing of the copy is in the target
};

// The largest "conto" of a target that still receives a copy.
constexpr int kMaxTargetAccountCounter = 50;

// Copies into the year `year` of the company named `companyName`. The current company is never a
// target. Every entry copied and the counter land in one posting, or none of them; the target's "conto"
// is read within it, under the target year's posting lock, so that a record registered there meanwhile
// refuses the copy (NotAllowed). CompanyRec is not touched.
ChartCopyOutcome CopyChartToCompany(const std::string &companyName, const std::string &year,
                                    const ChartCopyChoice &choice);

}  // namespace maintenance
