// A save that writes back a record its window read earlier (a card, the company data, the parameters)
// writes only what its user changed, over what stands at the moment of writing: within a posting that
// declared the record's archive (its write lock taken before anything of it is read), the record is read
// as it stands, the fields in which what the window stores differs from what it read are laid over it,
// and that is written. What another workstation stored meanwhile in the other fields stays.
#pragma once

#include "core/archives.h"
#include "core/status.h"

#include <functional>
#include <string>
#include <tuple>
#include <type_traits>

namespace core {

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

}  // namespace detail

// Lays over `current` every field (an array field element by element) in which `edited` differs from
// `loaded`.
template <class R>
void LayChanges(const R &loaded, const R &edited, R &current) {
    std::apply(
        [&](const auto &...f) { (detail::LayField(loaded.*(f.member), edited.*(f.member), current.*(f.member)), ...); },
        R::Fields());
}

// Within the posting under way: reads the record `key` of `handle` as it stands into `written`, lays over
// it what `edited` changed against `loaded`, lets `finish(written)` set what the save stores whatever was
// changed (or refuse the save, answering false: nothing is written; `finish(written, standing)` sees the
// record as it stood before the laying too), and rewrites it. False when refused, or when the read or the
// write failed, reported for `archive` at `readPosition` or `writePosition`. A record gone meanwhile is
// left to `gone()` (which tells it in its own words), else reported as the rewrite that cannot be made.
template <class R, class Finish, class Gone>
bool RewriteChanges(std::int32_t handle, const std::string &key, const R &loaded, const R &edited, R &written,
                    const char *archive, int readPosition, int writePosition, Finish finish, Gone gone) {
    auto &s = State();
    if (ArchiveGet(handle, 0, isam::kReadKey, key, written) != 0) {
        if (s.ArchiveStatus == isam::kNotFound) gone();
        else CheckArchiveStatus(kOpRead, archive, readPosition);
        return false;
    }
    if constexpr (std::is_invocable_v<Finish, R &, const R &>) {
        const R standing = written;
        LayChanges(loaded, edited, written);
        if (!finish(written, standing)) return false;
    } else {
        LayChanges(loaded, edited, written);
        if (!finish(written)) return false;
    }
    ArchivePut(handle, key, written, isam::kPutRewrite);
    CheckArchiveStatus(kOpWrite, archive, writePosition);
    return s.ArchiveStatus == 0;
}
template <class R, class Finish>
bool RewriteChanges(std::int32_t handle, const std::string &key, const R &loaded, const R &edited, R &written,
                    const char *archive, int readPosition, int writePosition, Finish finish) {
    return RewriteChanges(handle, key, loaded, edited, written, archive, readPosition, writePosition, finish,
                          [&] { CheckArchiveStatus(kOpWrite, archive, writePosition); });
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
// did not change stays. True when the record was stored.
bool SaveParamChanges(const ParamRecord &loaded, const ParamRecord &edited, const ParamSavePositions &at,
                      const std::function<void(ParamRecord &)> &finish, const std::string &savedWords);

}  // namespace core
