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

// A control record that the links of a pair of years are read from, which stands but could not be read:
// the pair, the year whose control record it is, and the library's status (isam::kInUse: another
// workstation holds that year's archives whole, a restore or a rebuild of them under way there;
// isam::kTurnGivenUp: the wait for them was left; isam::kFileNotFound: they stood when the read began and
// were gone once its wait ended, deleted there meanwhile; any other: a failure of the archive). 0: none.
struct UnreadLink {
    CarriedPair pair;
    std::string year;
    int status = 0;
};

// A restore ends the link of every pair of a year it brings back: it never ends one it cannot name, nor
// keeps one whose marks it could not compare. Reads the pairs of the years each company of `touched`
// brings back (TouchedCompany::linked); false when a control record could not be read (`unread`), but for
// a damaged one of a year it brings back, which the restore replaces: the pair of the next year read as
// carried from it with links is named, the other is not known.
bool ReadRestoreLinks(std::vector<TouchedCompany> &touched, UnreadLink &unread);
// Tells why a restore was refused for the control record `unread` (nothing, for a wait left because the
// program is ending): another workstation holds the year's archives or deleted them meanwhile, the wait for
// them was left, or they cannot be read.
void TellUnreadLink(const UnreadLink &unread);

// The sentences of the restore's confirmation about the pairs of the years the restore of `t` brings
// back, as read (ReadRestoreLinks; each beginning with a line break); "" when it has none.
std::string RestoreCarriedText(const TouchedCompany &t);

// A restore ends the links of the years it brings back by fresh marks in their control records, written
// into its entries before its swap (RestoreBackup), so that a restore refused, failed, stopped or taken
// back at the next start ends none, and one made ends them with its swap. Its links note, written into the
// note of its swap, names the pairs whose link held before it; the swap's last rename makes that note the
// note of the restore made, which stands until the restore's words told them, so that a start that
// finishes the swap, or finds it made by a restore cut short before or while its words showed, tells them
// as the restore itself would, once.
//
// The years before the years `touched` brings back, whose posting locks are taken while it is checked:
// their counters' paths.
std::vector<std::string> YearsBeforeRestored(const std::vector<TouchedCompany> &touched);
// The links note of the restore of the companies' years `touched`: the pairs whose link held between a
// year it brings back and another, as read (ReadRestoreLinks).
std::string RestoreLinksNote(const std::vector<TouchedCompany> &touched);
// Tells of every pair a links note names whose link no longer holds, with what differs.
void TellEndedLinks(const std::string &note);

// The sentences of the deletion's confirmation of the year `year` of the company `code` about its pairs
// (each beginning with a line break); "" when it has none.
std::string DeletionCarriedText(const std::string &code, const std::string &year);
// The deletion of the year `year` of `code`, its archives held: ends the links of the years beside it.
void EndLinksAtDeletion(const std::string &code, const std::string &year);

}  // namespace maintenance
