// A save that writes back a record its window read earlier (a card, the company data, the parameters)
// writes only what its user changed, over what stands at the moment of writing: within a posting that
// declared the record's archive (its write lock taken before anything of it is read), the record is read
// as it stands, the fields in which what the window stores differs from what it read are laid over it,
// and that is written. What another workstation stored meanwhile in the other fields stays.
//
// Fields that belong together (the record type's Groups(), core/record.h) are laid together: when the
// user changed a field of a group and another workstation changed meanwhile a field of the same group
// to a value other than the one the user's window holds for it, nothing is laid and the save is refused
// in words that name the record and what stands now in those fields (ChangedMeanwhileText). Where the
// other workstation stored just what this user typed, the save lands.
#pragma once

#include "core/archives.h"
#include "core/status.h"

#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace core {

// A record as a refusal names it: "Il cliente ROSSINI SRL", "Il conto corrente n. 00077", "I dati
// aziendali", with the agreement of the words that follow it.
struct RecordWords {
    enum Agreement { Masculine, Feminine, Plural, FemininePlural };
    std::string subject;
    Agreement agreement = Masculine;
};

// Who did what a refusal tells was done meanwhile: another workstation; another window of this desk
// (a landing of this run after the refused window read made the very change the refusal names); or
// either, where the program cannot tell (ChangedMeanwhileBy says when).
enum class MeanwhileBy { AnotherDesk, AnotherWindow, Either };
// " nel frattempo da un'altra postazione", " nel frattempo in un'altra finestra", or " nel frattempo".
std::string MeanwhileWords(MeanwhileBy by);

// "<subject> è stato <stem>o nel frattempo da un'altra postazione<detail>", the participle agreeing with
// the subject ("è stata <stem>a", "sono stati <stem>i", "sono state <stem>e"): what another workstation
// did meanwhile, for the words of a refusal that go on in their own way; "… nel frattempo in un'altra
// finestra<detail>" when another window of this desk did it, "… nel frattempo<detail>" when either may have.
std::string DoneMeanwhileText(const RecordWords &record, const char *stem, const std::string &detail = {},
                              MeanwhileBy by = MeanwhileBy::AnotherDesk);
// DoneMeanwhileText followed by ": non è stato registrato nulla".
std::string MeanwhileText(const RecordWords &record, const char *stem, const std::string &detail = {},
                          MeanwhileBy by = MeanwhileBy::AnotherDesk);
// "<subject> è stato cancellato nel frattempo da un'altra postazione: non è stato registrato nulla".
std::string DeletedMeanwhileText(const RecordWords &record, MeanwhileBy by = MeanwhileBy::AnotherDesk);
// "<subject> è stato modificato nel frattempo da un'altra postazione (<changes>): non è stato registrato
// nulla", `changes` naming the fields changed meanwhile with what they hold now ("ABI 03069, CAB 01600").
std::string ChangedMeanwhileText(const RecordWords &record, const std::string &changes,
                                 MeanwhileBy by = MeanwhileBy::AnotherDesk);
// Tells either of them (exclamation, "Attenzione").
void TellDeletedMeanwhile(const RecordWords &record, MeanwhileBy by = MeanwhileBy::AnotherDesk);
void TellChangedMeanwhile(const RecordWords &record, const std::string &changes,
                          MeanwhileBy by = MeanwhileBy::AnotherDesk);

// Who changed meanwhile the elements `changed` of the record under `key` of the archive open on `handle`,
// which stands as `standing`, since a window read it at `readAt` (LandingMark when it read; nullopt for a
// window that knows no mark). Each element is judged on its own: another window's when the landing of
// this run that last changed that very element left it as it stands and came after the read; either's
// when that landing came before the read (another workstation changed it since and put it back: the
// program cannot tell), or when no landing of this run changed it since a restore of this run replaced
// the archive after the read (the restore is this desk's work on every record of it, but a change of
// another workstation after it would look the same); another workstation's when no landing of this run
// left it as it stands. Elements judged differently (some another window's, some another
// workstation's) are told as either's: one refusal names them together, and words that named some of
// them as this desk's own would invite the user to take the others as hers too. No element: either's.
MeanwhileBy ChangedMeanwhileBy(std::int32_t handle, const std::string &key, const isam::Record &standing,
                               const std::vector<FieldElement> &changed, std::optional<ReadMark> readAt);
template <class R>
MeanwhileBy ChangedMeanwhileBy(std::int32_t handle, const std::string &key, const R &standing,
                               const std::vector<FieldElement> &changed, std::optional<ReadMark> readAt) {
    return ChangedMeanwhileBy(handle, key, ToRecord(standing), changed, readAt);
}
// Who deleted the record under `key` of the archive open on `handle` since a window read it at `readAt`:
// another window when this run's last landing under the key deleted it after the read, either when
// before it, or when a restore of this run replaced the archive since the read; else another workstation.
// Asked while `handle` is open: a closed handle names no archive, and so no landing of this run.
MeanwhileBy DeletedMeanwhileBy(std::int32_t handle, const std::string &key, std::optional<ReadMark> readAt);

// ChangedMeanwhileBy of the record as it stands, for words that choose the elements they name as they go.
using WhoChanged = std::function<MeanwhileBy(const std::vector<FieldElement> &changed)>;
template <class R>
WhoChanged WhoChangedMeanwhile(std::int32_t handle, const std::string &key, const R &standing,
                               std::optional<ReadMark> readAt) {
    return [handle, key, record = ToRecord(standing), readAt](const std::vector<FieldElement> &changed) {
        return ChangedMeanwhileBy(handle, key, record, changed, readAt);
    };
}

namespace detail {

template <class T>
void LayField(const T &loaded, const T &edited, T &current) {
    if constexpr (IsStdArray<T>::value) {
        for (std::size_t i = 0; i < edited.size(); ++i)
            if (edited[i] != loaded[i]) current[i] = edited[i];
    } else if (edited != loaded) {
        current = edited;
    }
}

// What a field of a group holds, for the words of a refusal: a text or a figure as shown; nothing for a
// flag or a table (its caption says enough).
std::optional<std::string> ShownValue(const std::string &value);
std::optional<std::string> ShownValue(double value);
template <class T>
std::optional<std::string> ShownValue(const T &) {
    return std::nullopt;
}

template <class R, class... T>
bool GroupDiffers(const R &a, const R &b, const FieldGroup<R, T...> &group) {
    return std::apply([&](const auto &...f) { return ((a.*(f.member) != b.*(f.member)) || ...); }, group.members);
}

// The letter's rule, for a text kept as lines (a Lines field): the text is one. When the user changed it,
// the user's text lands only when it holds every line changed meanwhile (from `loaded` to `current`)
// just as it stands there, so that what lands is exactly the text the window shows; never the user's
// lines laid with another's in silence, however few lines either changed. The lines met: those changed
// meanwhile to other than the user's window holds (`edited`), by their places.
template <class T>
std::vector<std::size_t> LinesMet(const T &loaded, const T &edited, const T &current) {
    std::vector<std::size_t> met;
    for (std::size_t i = 0; i < loaded.size(); ++i)
        if (current[i] != loaded[i] && current[i] != edited[i]) met.push_back(i);
    return met;
}
// Those lines as a refusal names them: "riga 5", "righe 3, 4, 5".
std::string LinesText(const std::vector<std::size_t> &lines);

// A group of fields met: the words naming its fields changed meanwhile with what they hold now, by
// caption, and the elements of the record changed meanwhile among them.
struct Met {
    std::vector<std::pair<std::string, std::string>> changes;
    std::vector<FieldElement> elements;
};

// When the user changed a field of `group`, adds to `met` each field of it that another workstation
// changed meanwhile (from `loaded` to `current`) to a value other than the one the user's window holds
// (`edited`). A field the other stored just as this user typed it meets nothing; a Lines field is judged
// by the letter's rule (LinesMet) and names the lines met.
template <class R, class... T>
void NoteGroupMet(const R &loaded, const R &edited, const R &current, const FieldGroup<R, T...> &group, Met &met) {
    if (!GroupDiffers(loaded, edited, group)) return;
    std::apply(
        [&](const auto &...f) {
            const auto note = [&](const auto &field) {
                const auto &now = current.*(field.member);
                const auto &was = loaded.*(field.member);
                if constexpr (IsStdArray<std::decay_t<decltype(now)>>::value) {
                    if (field.byLine) {
                        const std::vector<std::size_t> lines = LinesMet(was, edited.*(field.member), now);
                        if (lines.empty()) return;
                        met.changes.emplace_back(field.name, LinesText(lines));
                        for (const std::size_t line : lines) met.elements.push_back(ElementOf(field.member, line));
                        return;
                    }
                }
                if (now == was || now == edited.*(field.member)) return;
                if constexpr (IsStdArray<std::decay_t<decltype(now)>>::value) {
                    for (std::size_t i = 0; i < now.size(); ++i)
                        if (now[i] != was[i]) met.elements.push_back(ElementOf(field.member, i));
                } else {
                    met.elements.push_back(ElementOf(field.member));
                }
                for (const auto &noted : met.changes)
                    if (noted.first == field.name) return;   // a caption already named
                const auto value = field.captionOnly ? std::nullopt : ShownValue(now);
                met.changes.emplace_back(field.name, value ? std::string(field.name) + " " + *value : field.name);
            };
            (note(f), ...);
        },
        group.members);
}

std::string JoinChanges(const std::vector<std::pair<std::string, std::string>> &changes);

// The `met` of a record without groups of fields: none of its fields are ever met.
struct NoGroups {
    template <class Refused>
    void operator()(const Refused &) const {}
};

}  // namespace detail

// What a window refused for a change made meanwhile shows next, so that its next save lands what it
// shows: the record as it stands (`standing`) with every field, and every element of an array, that
// the user changed (`edited` against `loaded`) laid over it. The window reads `standing` as loaded then.
template <class R>
R TakenUp(const R &loaded, const R &edited, R standing) {
    std::apply(
        [&](const auto &...f) { (detail::LayField(loaded.*(f.member), edited.*(f.member), standing.*(f.member)), ...); },
        R::Fields());
    return standing;
}

// What a window whose save was refused for a change made meanwhile takes up: the record as it stands,
// which it reads as loaded from then on (`loaded`, at the mark `readAt` taken then), and what it shows:
// that with what the user changed laid over it (TakenUp), so that its next save lands what it shows.
template <class R>
struct TakeUp {
    R loaded;
    R shown;
    ReadMark readAt = LandingMark();
};

// What a save refused for a group of fields changed meanwhile names: the words naming those fields and
// what they hold now ("ABI 03069, CAB 01600"), and the elements of the record changed meanwhile among
// them (for ChangedMeanwhileBy).
struct Refused {
    std::string changes;
    std::vector<FieldElement> elements;
};

// Lays over `current` every field (an array field element by element) in which `edited` differs from
// `loaded`. When a group of fields that the user changed holds a field changed meanwhile (`current`
// differs from `loaded` there) to other than what `edited` holds, nothing is laid: answers what names
// those fields. Nothing when laid.
template <class R>
std::optional<Refused> LayChanges(const R &loaded, const R &edited, R &current) {
    if constexpr (HasFieldGroups<R>) {
        detail::Met met;
        std::apply([&](const auto &...g) { (detail::NoteGroupMet(loaded, edited, current, g, met), ...); },
                   R::Groups());
        if (!met.changes.empty()) return Refused{detail::JoinChanges(met.changes), std::move(met.elements)};
    }
    current = TakenUp(loaded, edited, std::move(current));
    return std::nullopt;
}

// Within the posting under way: reads the record `key` of `handle` as it stands into `written`, lays over
// it what `edited` changed against `loaded`, lets `finish(written)` set what the save stores whatever was
// changed (or refuse the save, answering false: nothing is written; `finish(written, standing)` sees the
// record as it stood before the laying too), and rewrites it. False when refused, or when the read or the
// write failed, reported for `archive` at `readPosition` or `writePosition`. A record gone meanwhile is
// left to `gone()`, a group of fields changed meanwhile to `met(refused)` (each tells it in its own
// words; `written` holds the record as it stands then); a record without groups of fields has no `met`.
template <class R, class Finish, class Gone, class OnMet = detail::NoGroups>
bool RewriteChanges(std::int32_t handle, const std::string &key, const R &loaded, const R &edited, R &written,
                    const char *archive, int readPosition, int writePosition, Finish finish, Gone gone, OnMet met = {}) {
    static_assert(!HasFieldGroups<R> || !std::is_same_v<OnMet, detail::NoGroups>,
                  "a record with groups of fields names itself in the words of a refusal");
    auto &s = State();
    if (ArchiveGet(handle, 0, isam::kReadKey, key, written) != 0) {
        if (s.ArchiveStatus == isam::kNotFound) gone();
        else CheckArchiveStatus(kOpRead, archive, readPosition);
        return false;
    }
    const R standing = written;
    if (const auto refused = LayChanges(loaded, edited, written)) {
        met(*refused);
        return false;
    }
    if constexpr (std::is_invocable_v<Finish, R &, const R &>) {
        if (!finish(written, standing)) return false;
    } else {
        if (!finish(written)) return false;
    }
    ArchivePut(handle, key, written, isam::kPutRewrite);
    CheckArchiveStatus(kOpWrite, archive, writePosition);
    return s.ArchiveStatus == 0;
}
// The same, a record deleted meanwhile and a group of fields changed meanwhile refusing the save in words
// naming `record` and who did it since the window read `loaded` at `readAt` (TellDeletedMeanwhile,
// TellChangedMeanwhile with ChangedMeanwhileBy of the fields named). Refused for a group met, `*takeUp`
// (when given) gets what the window takes up.
template <class R, class Finish>
bool RewriteChanges(std::int32_t handle, const std::string &key, const RecordWords &record, const R &loaded,
                    const R &edited, R &written, const char *archive, int readPosition, int writePosition,
                    Finish finish, std::optional<ReadMark> readAt, std::optional<TakeUp<R>> *takeUp = nullptr) {
    return RewriteChanges(
        handle, key, loaded, edited, written, archive, readPosition, writePosition, finish,
        [&] {
            State().ArchiveStatus = 0;
            TellDeletedMeanwhile(record, DeletedMeanwhileBy(handle, key, readAt));
        },
        [&](const Refused &refused) {
            if (takeUp) *takeUp = TakeUp<R>{written, TakenUp(loaded, edited, written)};
            TellChangedMeanwhile(record, refused.changes,
                                 ChangedMeanwhileBy(handle, key, written, refused.elements, readAt));
        });
}

// Where a save of the parameter record reports its read as it stands, its write and its read back.
struct ParamSavePositions {
    int read = 0;
    int write = 0;
    int readBack = 0;
};

// The one save of every window that shows part of the parameter record (the parameters, the reminder
// letter's texts), filled from the record as the window read it or as the program holds it (ParamRec):
// `edited` is `loaded` with what the window shows set into it. In a posting of its own that declares
// param (its write lock taken before anything is read), the record is read as it stands into ParamRec,
// copied into ParamRecW (CopyParamRecord: what is never copied is written empty or zero), and only the
// fields in which `edited` differs from `loaded` are laid over it; `finish` sets what the save stores
// whatever was changed (defaults, cleared spares). The record is written (one missing is written new,
// as `edited`), committed in `savedWords`, and read back into ParamRec. A record that cannot be read
// (reported) is not written over. What another workstation stored meanwhile in the fields the window
// did not change stays. Fields that belong together (ParamRecord::Groups) are laid together: when the
// user changed a field of a group that another workstation changed meanwhile to other than the window
// holds, nothing is written and `met(standing, changes, by)` tells it in the window's words, `standing`
// being the record as it stands (ParamRec holds it too) and `by` who changed the fields named since the
// window read it at `readAt` (ChangedMeanwhileBy). The fields are judged as CopyParamRecord copies them, and the
// letter's elements past its lines as they stand: what no window writes is no change made meanwhile.
// True when the record was stored.
bool SaveParamChanges(
    const ParamRecord &loaded, const ParamRecord &edited, std::optional<ReadMark> readAt, const ParamSavePositions &at,
    const std::function<void(ParamRecord &)> &finish, const std::string &savedWords,
    const std::function<void(const ParamRecord &standing, const std::string &changes, MeanwhileBy by)> &met);

}  // namespace core
