// The links of the dues carried between two years of a company (core/carried.h) at a restore or a
// deletion of one of them. A restore brings back one year as it stood at another moment than the other
// year, which may have paid, changed or deleted its carried dues since, and nothing stored tells the next
// year's own work from what the restore took back: the link is ended, the carried dues stay as each year
// holds them, and the words tell what differs between the two years. A deletion ends it as well.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace maintenance {

struct TouchedCompany;

// Two years of a company whose dues were carried from `earlier` into `next`.
struct CarriedPair {
    std::string code, name;   // the company's code and, where it is listed, its name
    std::string earlier, next;

    bool operator<(const CarriedPair &other) const;
};
using CarriedPairs = std::set<CarriedPair>;

// The pairs whose link holds now between a year of `years` of the company `code` and the year before
// or after it.
CarriedPairs LinkedPairs(const std::string &code, const std::string &name, const std::set<std::string> &years);

// The sentences of the restore's confirmation about the pairs of the years the restore of `t` brings
// back (each beginning with a line break); "" when it has none.
std::string RestoreCarriedText(const TouchedCompany &t);

// The restore of the companies' years `touched`, before its swap, under the posting locks of the
// years it replaces and of the years before them: ends the links of every year after or before one it
// brings back that it does not bring back itself. The pairs whose link held.
CarriedPairs EndLinksBeforeRestore(const std::vector<TouchedCompany> &touched);
// The years before the ones `touched` brings back, whose posting locks the ending takes: their counters' paths.
std::vector<std::string> YearsBeforeRestored(const std::vector<TouchedCompany> &touched);
// After the restore (`done` when it was made): ends the links of the years it brought back, which may hold
// between two of them, and tells of every pair whose link it ended, with what differs.
void EndLinksAfterRestore(const std::vector<TouchedCompany> &touched, CarriedPairs ended, bool done);

// The sentences of the deletion's confirmation of the year `year` of the company `code` about its pairs
// (each beginning with a line break); "" when it has none.
std::string DeletionCarriedText(const std::string &code, const std::string &year);
// The deletion of the year `year` of `code`, its archives held: ends the links of the years beside it.
void EndLinksAtDeletion(const std::string &code, const std::string &year);

}  // namespace maintenance
