// The dues carried into the next year kept in step with the year they came from.
//
// Once the open dues of a year were carried into the next one (its control record marked DuesCarried
// and DuesLinked), each carried due knows the due it came from: its ResidualOf holds that due's year and
// key (CarriedFromText, "2025/00000012", which no movement key can be). From then on every posting of
// the earlier year keeps the invariant the carry-over set up: the next year's carried dues are exactly
// the earlier year's open dues, with their document, party, amount, due date and payment type. A due
// paid or deleted there goes from the next year; one reopened or added open there comes in under a new
// number of the next year's counter; a changed amount or due date changes there too. All of it is written
// by the posting that wrote the earlier year's due, so it lands with it or not at all.
//
// Where the next year has touched a carried due itself (paid it, changed it, deleted it) while the
// earlier year's work would change it, that work is refused whole, in words that say what to do in which
// year. Since the carry-over gave every open due its copy, a due that was open before the posting and
// has no copy was deleted in the next year; a due that was not open has none. That holds of two years
// linked by the marks of one carry-over (below); in books carried by the release before, whose restores
// ended no link, a carried due may differ for what either year did, and the words blame neither.
//
// The two years stay linked only while both control records hold the mark of the one carry-over
// (CarriedOnMark of the earlier year, CarriedInMark of the next, drawn at random by the carry-over): a
// restore or a deletion of either year ends the link for good by giving marks that no other record holds,
// since it brings back another moment of one year than the other holds: a restore to the year it brings
// back, in its entry before its swap (FreshenCarriedMarks), so that the link ends with the swap or not at
// all; a deletion to the years beside (EndCarriedLinks). A year brought back from any backup never
// matches again. A year carried by the release before (DuesLinked "n", both marks empty) stays linked until
// such an end. A restore that cannot read the control record of a year beside it (held by another
// workstation) ends no link and keeps none: it is refused before anything is written.
//
// What a posting changes so of the next year's carried dues reaches in turn the year after, when that one
// was carried from the next, and so on. A year carried by an earlier release (DuesLinked empty) has
// carried dues that name nothing: it is left as it stands, as that release left it, and so is every
// year after it.
//
// Every outermost posting goes through this (core::Posting): under the posting lock of its year it reads
// the next year's control record (nothing more when that year is not carried), and when it is carried it
// takes the next year's posting lock too (and so on for the years carried on from it), in the one order
// of the posting locks, and watches its year's sd and sf. A next year's archive joins the posting only when a due of it is to be written.
#pragma once

#include "isam/vmx.h"

#include <cstdint>
#include <string>
#include <vector>

namespace core {

class PostingTurns;

// What a carried due keeps in ResidualOf: the year and key of the due it came from.
std::string CarriedFromText(const std::string &year, const std::string &key);
// Whether a ResidualOf names the due a carried due came from (never a payment's movement).
bool IsCarriedFrom(const std::string &residualOf);
// The mark the carry-over sets in the year's control record beside DuesCarried: its carried dues name
// the dues they came from.
extern const char *const kDuesLinkedMark;
// A new mark of one carry-over, which no other carry-over draws.
std::string NewCarriedMark();
// Whether the dues of the year before `year` of the company `code` were carried into `year` with links
// that still hold: `year` marked DuesCarried and DuesLinked, the two years' marks the same.
bool CarriedLinkHolds(const std::string &code, const std::string &year);
// The same read so that a control record that cannot be read is told from a year without link: `status` 0,
// or the status of the control archive of `unread` (`year` or the year before), which stands but could not
// be read (another workstation holds its year's archives whole: isam::kInUse; the wait for them was left:
// isam::kTurnGivenUp; a failure of the archive), or isam::kFileNotFound for the control archive of `year`
// that stood when the read began and was gone once its open had waited (another workstation deleted the
// year meanwhile), and then whether the link holds is not known. `marked`:
// the link holds by the marks of one carry-over, not by the empty marks of books carried by the release
// before, whose carried dues may differ from the dues they came from for what either year did before.
struct CarriedLink {
    int status = 0;
    std::string unread;
    bool holds = false;
    bool marked = false;
};
CarriedLink ReadCarriedLink(const std::string &code, const std::string &year);
// Whether the company year `year` of `code` carried its dues on into the next year with links (a carried-on
// mark in its control record), read from it alone: 0, or the library's status of a control record that
// stands and cannot be read. A year without a control archive or record carried nothing on.
int ReadCarriedOn(const std::string &code, const std::string &year, bool &carriedOn);
// Ends for good the links of the company year `year` of `code`: the link of the dues carried into it
// (`in`, where it has one) and of its dues carried on into the next year (`on`), by fresh marks in its
// control record; the carried dues stay as they are. Nothing when the year has no control record, nor
// when it has no such link (its control record is left as it is). The archive's status (reported as a
// write of ct at `position`).
int EndCarriedLinks(const std::string &code, const std::string &year, bool in, bool on, int position);
// Gives the control record of the company-year archive at `path` (a control archive not yet in its place:
// a restore's entry) fresh marks, so that it is linked with no year beside it: a fresh CarriedInMark when
// it was carried with links, a fresh CarriedOnMark when it has one or when the control archive at
// `nextPath` (the next year's) was carried from it by the release before (DuesLinked, both marks empty);
// a record with no link is left as it is. Its commit is made and no connection of this process stays on
// it. The library's status (0 also when the archive holds no control record). Where whether the next year
// was carried from it must be read, a control archive at `nextPath` that stands but cannot be read (held
// whole by another workstation, its wait left, damaged) leaves it unknown: nothing is written, and its
// status is both returned and set in `nextUnread` (0 otherwise).
int FreshenCarriedMarks(const std::string &path, const std::string &nextPath, int &nextUnread);
// What differs between the open dues of the year `earlier` of `code` and the dues carried from them into
// the next year, one line each, naming the document and the party ("la scadenza di 244,00 del 15/02/2026
// della fattura 5 del 10/12/2025 del cliente Ferramenta Rossi Srl è aperta nel 2025 e non è riportata nel
// 2026"; "… è riportata nel 2026 come 200,00 del 28/02/2026"; "… è riportata nel 2026 ma è pagata nel
// 2025", "… ma non esiste più nel 2025"); customers first. A copy the next year paid differs in nothing. A
// schedule of either year that cannot be read is told in a line of its own ("lo scadenzario clienti del
// 2026 non può essere letto: …"), and that side is not compared.
std::vector<std::string> CarriedDifferences(const std::string &code, const std::string &earlier);
// Why the carried due of the year in use that named `carriedFrom` is gone, when the year it came from
// took it out, its link holding: its due there was paid (", riportata dal 2026, è stata pagata nel 2026
// il 20/01/2026 con il movimento 00000001") or deleted (", riportata dal 2026, è stata cancellata nel
// 2026"); "" otherwise (no carried due, or its due stands open there).
std::string CarriedGoneText(bool customers, const std::string &carriedFrom);

// One posting's keeping of the next year's carried dues.
class CarriedDuesStep {
public:
    CarriedDuesStep() = default;
    CarriedDuesStep(const CarriedDuesStep &) = delete;
    CarriedDuesStep &operator=(const CarriedDuesStep &) = delete;
    ~CarriedDuesStep();

    // Before the posting begins, under its year's posting lock: whether the next year is carried with
    // links, and the year after it from that one, and so on; the posting lock of each is taken through
    // `turns`. False when such a wait was left, or when a next year's control record stands but cannot
    // be read (another workstation holds it, a failure of its archive): then the posting is refused
    // whole, and Told says that the refusal was told here, in `refusedText`'s words with the cause.
    bool Begin(PostingTurns &turns, const char *refusedText);
    bool Told() const { return told_; }
    // Once the posting began: watches the year's sd and sf.
    void Watch();
    // Before the posting commits: brings the next year's carried dues in step with what the posting
    // wrote in the year's dues. False when it cannot: a carried due touched in the next year (told in
    // `refusedText`'s words with the cause and what to do), or an archive failure (reported).
    bool Keep(const char *refusedText);

private:
    void Close();
    std::vector<std::string> years_;   // the year in use, then each year carried from the one before
    std::int32_t customers_ = 0, suppliers_ = 0;   // the year's sd and sf, watched
    std::vector<std::int32_t> opened_;             // every handle opened here
    bool told_ = false;
};

}  // namespace core
