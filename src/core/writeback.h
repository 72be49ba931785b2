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
// (this run of the program landed what stands after the refused window read it); or either, where the
// program cannot tell: what stands is what this run landed before the window read, so another
// workstation changed it since and something put it back to those very values.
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

// Who changed meanwhile what a window read at `readAt` (LandingMark when it read): given the landing of
// this run that left the record as it stands now (WrittenHereAt, DeletedHereAt; nothing when no landing
// of this run did), another window when that landing came after the read, either when before it, and
// another workstation when what stands is no landing of this run. A window that knows no mark (nullopt)
// cannot tell a landing since from one before.
MeanwhileBy MeanwhileByLanding(std::optional<ReadMark> landing, std::optional<ReadMark> readAt);
// Who wrote last the record under `key` of the archive open on `handle`, which stands as `standing`,
// since the window read it at `readAt`; who deleted it, when it is missing.
template <class R>
MeanwhileBy WrittenMeanwhileBy(std::int32_t handle, const std::string &key, const R &standing,
                               std::optional<ReadMark> readAt) {
    return MeanwhileByLanding(WrittenHereAt(handle, key, standing), readAt);
}
MeanwhileBy DeletedMeanwhileBy(std::int32_t handle, const std::string &key, std::optional<ReadMark> readAt);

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

// The lines of a text (a Lines field) that another workstation changed meanwhile to other than the
// user's window holds: "riga 5", "righe 3, 4, 5"; empty when none. The text is one: the user's changed
// text lands only when it holds every line changed meanwhile as it stands, so that what lands is exactly
// what the window shows, never the user's lines laid with another workstation's in silence.
template <class T>
std::string LinesMet(const T &loaded, const T &edited, const T &current) {
    std::string numbers;
    int count = 0;
    for (std::size_t i = 0; i < loaded.size(); ++i)
        if (current[i] != loaded[i] && current[i] != edited[i])
            numbers += (count++ ? ", " : "") + std::to_string(i);
    return count == 0 ? std::string() : (count == 1 ? "riga " : "righe ") + numbers;
}

// When the user changed a field of `group`, adds to `changes` each field of it that another workstation
// changed meanwhile (from `loaded` to `current`) to a value other than the one the user's window holds
// (`edited`). A field the other stored just as this user typed it meets nothing; a Lines field names the
// lines met (LinesMet).
template <class R, class... T>
void NoteGroupMet(const R &loaded, const R &edited, const R &current, const FieldGroup<R, T...> &group,
                  std::vector<std::pair<std::string, std::string>> &changes) {
    if (!GroupDiffers(loaded, edited, group)) return;
    std::apply(
        [&](const auto &...f) {
            const auto note = [&](const auto &field) {
                const auto &now = current.*(field.member);
                if constexpr (IsStdArray<std::decay_t<decltype(now)>>::value) {
                    if (field.byLine) {
                        const std::string lines = LinesMet(loaded.*(field.member), edited.*(field.member), now);
                        if (!lines.empty()) changes.emplace_back(field.name, lines);
                        return;
                    }
                }
                if (now == loaded.*(field.member) || now == edited.*(field.member)) return;
                for (const auto &noted : changes)
                    if (noted.first == field.name) return;   // a caption already named
                const auto value = field.captionOnly ? std::nullopt : ShownValue(now);
                changes.emplace_back(field.name, value ? std::string(field.name) + " " + *value : field.name);
            };
            (note(f), ...);
        },
        group.members);
}

std::string JoinChanges(const std::vector<std::pair<std::string, std::string>> &changes);

// The `met` of a record without groups of fields: none of its fields are ever met.
struct NoGroups {
    void operator()(const std::string &) const {}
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

// Lays over `current` every field (an array field element by element) in which `edited` differs from
// `loaded`. When a group of fields that the user changed holds a field changed meanwhile (`current`
// differs from `loaded` there) to other than what `edited` holds, nothing is laid: answers the words
// naming those fields and what they hold now. Nothing when laid.
template <class R>
std::optional<std::string> LayChanges(const R &loaded, const R &edited, R &current) {
    if constexpr (HasFieldGroups<R>) {
        std::vector<std::pair<std::string, std::string>> changes;
        std::apply([&](const auto &...g) { (detail::NoteGroupMet(loaded, edited, current, g, changes), ...); },
                   R::Groups());
        if (!changes.empty()) return detail::JoinChanges(changes);
    }
    current = TakenUp(loaded, edited, std::move(current));
    return std::nullopt;
}

// Within the posting under way: reads the record `key` of `handle` as it stands into `written`, lays over
// it what `edited` changed against `loaded`, lets `finish(written)` set what the save stores whatever was
// changed (or refuse the save, answering false: nothing is written; `finish(written, standing)` sees the
// record as it stood before the laying too), and rewrites it. False when refused, or when the read or the
// write failed, reported for `archive` at `readPosition` or `writePosition`. A record gone meanwhile is
// left to `gone()`, a group of fields changed meanwhile to `met(changes)` (each tells it in its own words);
// a record without groups of fields has no `met`.
template <class R, class Finish, class Gone, class Met = detail::NoGroups>
bool RewriteChanges(std::int32_t handle, const std::string &key, const R &loaded, const R &edited, R &written,
                    const char *archive, int readPosition, int writePosition, Finish finish, Gone gone, Met met = {}) {
    static_assert(!HasFieldGroups<R> || !std::is_same_v<Met, detail::NoGroups>,
                  "a record with groups of fields names itself in the words of a refusal");
    auto &s = State();
    if (ArchiveGet(handle, 0, isam::kReadKey, key, written) != 0) {
        if (s.ArchiveStatus == isam::kNotFound) gone();
        else CheckArchiveStatus(kOpRead, archive, readPosition);
        return false;
    }
    const R standing = written;
    if (const auto changes = LayChanges(loaded, edited, written)) {
        met(*changes);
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
// TellChangedMeanwhile).
template <class R, class Finish>
bool RewriteChanges(std::int32_t handle, const std::string &key, const RecordWords &record, const R &loaded,
                    const R &edited, R &written, const char *archive, int readPosition, int writePosition,
                    Finish finish, std::optional<ReadMark> readAt) {
    return RewriteChanges(
        handle, key, loaded, edited, written, archive, readPosition, writePosition, finish,
        [&] {
            State().ArchiveStatus = 0;
            TellDeletedMeanwhile(record, DeletedMeanwhileBy(handle, key, readAt));
        },
        // Refused before anything is laid: `written` holds the record as it stands.
        [&](const std::string &changes) {
            TellChangedMeanwhile(record, changes, WrittenMeanwhileBy(handle, key, written, readAt));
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
// being the record as it stands (ParamRec holds it too) and `by` who changed it since the window read
// it at `readAt` (WrittenMeanwhileBy). The fields are judged as CopyParamRecord copies them, and the
// letter's elements past its lines as they stand: what no window writes is no change made meanwhile.
// True when the record was stored.
bool SaveParamChanges(
    const ParamRecord &loaded, const ParamRecord &edited, std::optional<ReadMark> readAt, const ParamSavePositions &at,
    const std::function<void(ParamRecord &)> &finish, const std::string &savedWords,
    const std::function<void(const ParamRecord &standing, const std::string &changes, MeanwhileBy by)> &met);

}  // namespace core
