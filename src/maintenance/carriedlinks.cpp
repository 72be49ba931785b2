#include "maintenance/carriedlinks.h"

#include "company/creationnote.h"
#include "core/archives.h"
#include "core/carried.h"
#include "core/dates.h"
#include "core/message.h"
#include "core/state.h"
#include "isam/refusals.h"
#include "maintenance/operations.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <tuple>

namespace maintenance {

namespace {

// Where a failure to end a link is reported: the control record's write.
constexpr int kControlWrite = 1085;
// The most differences told one by one.
constexpr std::size_t kDifferencesTold = 20;

// The years of `t` that the restore brings back; none under a code where a creation of a company's
// archives is under way or was cut short (the restore refuses it): those are no books, and nothing of them
// is opened.
std::set<std::string> YearsOf(const TouchedCompany &t) {
    if (company::CodesNoted(core::State().DataPath).count(t.code)) return {};
    std::set<std::string> years = t.replacedYears;
    years.insert(t.addedYears.begin(), t.addedYears.end());
    return years;
}

std::string Subject(const CarriedPair &pair) {
    return "Le scadenze riportate dal " + pair.earlier + " nel " + pair.next;
}
// The same within a sentence.
std::string InnerSubject(const CarriedPair &pair) {
    std::string subject = Subject(pair);
    subject[0] = 'l';
    return subject;
}

// What the end of the pair's link leaves: "... non seguono più le registrazioni del 2025." and what
// differs between the two years, or that they agree.
std::string EndedText(const CarriedPair &pair) {
    std::string text = pair.name.empty() ? "Codice azienda " + pair.code + ": " : pair.name + ": ";
    text += InnerSubject(pair) + " non seguono più le registrazioni del " + pair.earlier + ".";
    const std::vector<std::string> lines = core::CarriedDifferences(pair.code, pair.earlier);
    if (lines.empty())
        return text + "\nLe scadenze aperte del " + pair.earlier + " e quelle riportate nel " + pair.next +
               " coincidono.";
    text += "\nDifferenze tra il " + pair.earlier + " e il " + pair.next + ":";
    for (std::size_t i = 0; i < lines.size() && i < kDifferencesTold; ++i) text += "\n- " + lines[i];
    if (lines.size() > kDifferencesTold)
        text += "\n- e altre " + std::to_string(lines.size() - kDifferencesTold) + " differenze";
    return text;
}

}  // namespace

bool CarriedPair::operator<(const CarriedPair &other) const {
    return std::tie(code, earlier, next) < std::tie(other.code, other.earlier, other.next);
}

namespace {

// The pairs of `year` with the year before and the year after it.
std::array<CarriedPair, 2> PairsBeside(const std::string &code, const std::string &name, const std::string &year) {
    return {CarriedPair{code, name, core::YearFrom(year, -1), year},
            CarriedPair{code, name, year, core::YearFrom(year, 1)}};
}

// Whether `status`, of a control record that stands, tells it damaged: neither held elsewhere, nor its wait
// left, nor deleted meanwhile.
bool Damaged(int status) {
    return status != isam::kInUse && status != isam::kTurnGivenUp && status != isam::kFileNotFound;
}

// The pairs whose link holds now between a year of `years` of the company `code` and the year before
// or after it; false when a control record they are read from could not be read (`unread` names it, and
// nothing further is read): whether its link holds is not known. A damaged control record of a year of
// `years` is no refusal, since the restore puts the backup's in its place with fresh marks: the next year
// read as carried from it with links names its pair, as one that holds, and so does the year before whose
// carried-on mark tells that it carried its dues on into it with links.
bool LinkedPairs(const std::string &code, const std::string &name, const std::set<std::string> &years,
                 CarriedPairs &pairs, UnreadLink &unread) {
    pairs.clear();
    for (const std::string &year : years) {
        for (const CarriedPair &pair : PairsBeside(code, name, year)) {
            const core::CarriedLink link = core::ReadCarriedLink(code, pair.next);
            if (link.status != 0 && years.count(link.unread) && Damaged(link.status)) {
                // The earlier year is read only once the next one was read as carried from it with links;
                // the next one damaged, the earlier year's own mark tells.
                bool carriedOn = link.unread == pair.earlier;
                if (!carriedOn) {
                    if (const int status = core::ReadCarriedOn(code, pair.earlier, carriedOn); status != 0) {
                        unread = {pair, pair.earlier, status};
                        return false;
                    }
                }
                if (carriedOn) pairs.insert(pair);
                continue;
            }
            if (link.status != 0) {
                unread = {pair, link.unread, link.status};
                return false;   // read no further: a wait was left, or the restore is refused anyway
            }
            if (link.holds) pairs.insert(pair);
        }
    }
    return true;
}

}  // namespace

bool ReadRestoreLinks(std::vector<TouchedCompany> &touched, UnreadLink &unread) {
    for (TouchedCompany &t : touched)
        if (!LinkedPairs(t.code, t.name, YearsOf(t), t.linked, unread)) return false;
    return true;
}

void TellUnreadLink(const UnreadLink &unread) {
    const CarriedPair &pair = unread.pair;
    const std::string archives = "archivi del " + unread.year + " " +
                                 (pair.name.empty() ? "con il codice azienda " + pair.code
                                                    : "di " + pair.name + " (codice " + pair.code + ")");
    // Why the restore cannot go on: whether the pair's link holds is not known.
    const std::string unknown = ", e non si può sapere se " + InnerSubject(pair) +
                                " seguono ancora le registrazioni del " + pair.earlier +
                                ": il ripristino non è stato effettuato.";
    std::string text;
    if (unread.status == isam::kTurnGivenUp) {
        if (isam::VmxWaitsGivenUp()) return;   // left for the program's end, which tells nothing
        text = "Il ripristino non è stato effettuato: l'attesa che un'altra postazione liberi gli " + archives +
               " è stata interrotta.";
    } else if (unread.status == isam::kFileNotFound) {
        text = "Gli " + archives +
               " sono stati cancellati nel frattempo da un'altra postazione: il ripristino non è stato effettuato; "
               "ripetere l'operazione.";
    } else if (unread.status == isam::kInUse) {
        text = "Gli " + archives +
               " sono in uso da un'altra postazione (un ripristino o una ricostruzione degli archivi in corso)" +
               unknown + " Ripeterlo quando l'altra postazione avrà terminato.";
    } else {
        text = "Gli " + archives + " non possono essere letti (errore " + std::to_string(unread.status) + ")" + unknown;
    }
    core::ShowMessage(text, core::kStyleExclamation, "Attenzione");
}

std::string RestoreCarriedText(const TouchedCompany &t) {
    const std::set<std::string> years = YearsOf(t);
    std::string text;
    for (const CarriedPair &pair : t.linked) {
        text += "\n" + Subject(pair) +
                (years.count(pair.next) ? " saranno quelle del backup"
                                        : " restano come sono nel " + pair.next) +
                " e non seguiranno più le registrazioni del " + pair.earlier + ".";
    }
    return text;
}

std::vector<std::string> YearsBeforeRestored(const std::vector<TouchedCompany> &touched) {
    std::vector<std::string> counters;
    for (const TouchedCompany &t : touched)
        for (const std::string &year : YearsOf(t))
            counters.push_back(core::CompanyYearPath(core::YearFrom(year, -1), t.code, "pr"));
    return counters;
}

namespace {

// A line of a links note: a pair whose link held, "<code> <earlier> <next> <name>" parted by tabs.
std::vector<std::string> NoteFields(const std::string &line) {
    std::vector<std::string> fields;
    std::istringstream parts(line);
    for (std::string field; std::getline(parts, field, '\t');) fields.push_back(field);
    return fields;
}

// A company's name as a field of the note: no tab, no line break.
std::string NoteField(std::string text) {
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return text;
}

}  // namespace

std::string RestoreLinksNote(const std::vector<TouchedCompany> &touched) {
    std::string note;
    for (const TouchedCompany &t : touched)
        for (const CarriedPair &pair : t.linked)
            note += pair.code + "\t" + pair.earlier + "\t" + pair.next + "\t" + NoteField(pair.name) + "\n";
    return note;
}

void TellEndedLinks(const std::string &note) {
    std::istringstream in(note);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> fields = NoteFields(line);
        if (fields.size() < 3) continue;
        const CarriedPair pair{fields[0], fields.size() > 3 ? fields[3] : std::string(), fields[1], fields[2]};
        if (!core::CarriedLinkHolds(pair.code, pair.next))
            core::ShowMessage(EndedText(pair), core::kStyleInformation, "Attenzione");
    }
}

std::string DeletionCarriedText(const std::string &code, const std::string &year) {
    std::string text;
    for (const CarriedPair &pair : PairsBeside(code, {}, year)) {
        if (!core::CarriedLinkHolds(code, pair.next)) continue;
        text += "\n" + Subject(pair) +
                (pair.next == year ? " saranno cancellate con l'anno " + year + "; le scadenze del " + pair.earlier +
                                         " restano come sono."
                                   : " restano come sono nel " + pair.next + ".");
    }
    return text;
}

void EndLinksAtDeletion(const std::string &code, const std::string &year) {
    core::EndCarriedLinks(code, core::YearFrom(year, -1), false, true, kControlWrite);
    core::EndCarriedLinks(code, core::YearFrom(year, 1), true, false, kControlWrite);
}

}  // namespace maintenance
