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

// A restore ends the links of the years it brings back by fresh marks in their control records, written
// into its entries before its swap (RestoreBackup), so that a restore refused, failed, stopped or taken
// back at the next start ends none, and one made ends them with its swap. Its links note, written beside
// the note of its swap, names the pairs whose link held before it, so that a start that finishes the swap,
// or finds it made by a restore killed before its words, tells them as the restore itself would.
//
// The years before the years `touched` brings back, whose posting locks are taken while it is checked:
// their counters' paths.
std::vector<std::string> YearsBeforeRestored(const std::vector<TouchedCompany> &touched);
// The links note of the restore of the companies' years `touched`: the pairs whose link holds now between
// a year it brings back and another.
std::string RestoreLinksNote(const std::vector<TouchedCompany> &touched);
// Tells of every pair a links note names whose link no longer holds, with what differs.
void TellEndedLinks(const std::string &note);

// The sentences of the deletion's confirmation of the year `year` of the company `code` about its pairs
// (each beginning with a line break); "" when it has none.
std::string DeletionCarriedText(const std::string &code, const std::string &year);
// The deletion of the year `year` of `code`, its archives held: ends the links of the years beside it.
void EndLinksAtDeletion(const std::string &code, const std::string &year);

}  // namespace maintenance
