// Record types and their one codec to and from the archive library's records.
//
// A record type is a plain struct whose members are its fields in archive order. It lists them once, in
// a static `Fields()` returning a tuple of Field entries made with F("Name", &Type::Name); the codec, the
// type part of its field layout and the field names all come from that list.
//
// Member types: std::string ("$"), double ("#"), std::int16_t ("%"), std::int32_t ("&"), and
// std::array<T, N> of those ("A" N before the type).
#pragma once

#include "isam/vmx.h"

#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace core {

template <class R, class T>
struct Field {
    const char *name;
    T R::*member;
    bool captionOnly = false;   // in a group, named by a refusal without what it holds (Choice)
    bool byLine = false;        // in a group, an array of lines of one text (Lines)
};

template <class R, class T>
constexpr Field<R, T> F(const char *name, T R::*member) {
    return {name, member};
}

// A field of a group (below) that holds a choice as a number: a refusal names it by its caption alone.
template <class R, class T>
constexpr Field<R, T> Choice(const char *name, T R::*member) {
    return {name, member, true};
}

// A field of a group that holds the lines of a text, element i its line i: the text is one, judged by the
// letter's rule (detail::LinesMet in core/writeback.h), and a refusal names the lines met ("righe 3, 4, 5").
template <class R, class T>
constexpr Field<R, T> Lines(const char *name, T R::*member) {
    return {name, member, false, true};
}

namespace detail {

template <class T>
struct IsStdArray : std::false_type {};
template <class T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

template <class T>
char TypeChar() {
    if constexpr (std::is_same_v<T, std::string>) return '$';
    else if constexpr (std::is_same_v<T, double>) return '#';
    else if constexpr (std::is_same_v<T, std::int16_t>) return '%';
    else if constexpr (std::is_same_v<T, std::int32_t>) return '&';
    else static_assert(sizeof(T) == 0, "unsupported field type");
}

template <class T>
std::string FieldTypeSpec() {
    if constexpr (IsStdArray<T>::value) {
        return "A" + std::to_string(std::tuple_size_v<T>) + TypeChar<typename T::value_type>();
    } else {
        return std::string(1, TypeChar<T>());
    }
}

template <class T>
isam::FieldValue ToValue(const T &v) {
    if constexpr (IsStdArray<T>::value) {
        using E = typename T::value_type;
        if constexpr (std::is_same_v<E, std::string> || std::is_same_v<E, double>) {
            return std::vector<E>(v.begin(), v.end());
        } else {
            return std::vector<std::int32_t>(v.begin(), v.end());
        }
    } else if constexpr (std::is_same_v<T, std::int16_t>) {
        return static_cast<std::int32_t>(v);
    } else {
        return v;
    }
}

template <class T>
bool FromValue(const isam::FieldValue &value, T &out) {
    if constexpr (IsStdArray<T>::value) {
        using E = typename T::value_type;
        using V = std::conditional_t<std::is_same_v<E, std::string> || std::is_same_v<E, double>, E,
                                     std::int32_t>;
        const auto *vec = std::get_if<std::vector<V>>(&value);
        if (!vec || vec->size() != out.size()) return false;
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<E>((*vec)[i]);
        return true;
    } else if constexpr (std::is_same_v<T, std::int16_t>) {
        const auto *v = std::get_if<std::int32_t>(&value);
        if (!v) return false;
        out = static_cast<std::int16_t>(*v);
        return true;
    } else {
        const auto *v = std::get_if<T>(&value);
        if (!v) return false;
        out = *v;
        return true;
    }
}

}  // namespace detail

// The field types of a record type as a field layout without index prefixes, e.g. "$,$,#".
template <class R>
std::string TypeSpecOf() {
    std::string spec;
    std::apply([&](const auto &...f) { ((spec += (spec.empty() ? "" : ",") +
                                         detail::FieldTypeSpec<std::remove_cvref_t<decltype(R().*(f.member))>>()),
                                        ...); },
               R::Fields());
    return spec;
}

// The place (from 0) in R::Fields() of the field `member`.
template <class R, class T>
std::size_t FieldPlaceOf(T R::*member) {
    std::size_t place = 0, found = 0;
    const auto at = [&](const auto &f) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(f.member)>, T R::*>)
            if (f.member == member) found = place;
        ++place;
    };
    std::apply([&](const auto &...f) { (at(f), ...); }, R::Fields());
    return found;
}

template <class R>
std::vector<std::string> FieldNamesOf() {
    std::vector<std::string> names;
    std::apply([&](const auto &...f) { (names.emplace_back(f.name), ...); }, R::Fields());
    return names;
}

template <class R>
isam::Record ToRecord(const R &r) {
    isam::Record out;
    std::apply([&](const auto &...f) { (out.push_back(detail::ToValue(r.*(f.member))), ...); }, R::Fields());
    return out;
}

// Fields that belong together (an amount and the plan computed from it, a bank and its account number, a
// VAT code's row): a record type may list them beside its Fields(), in a static `Groups()` returning a
// tuple of groups made with G(F("caption", &Type::Member), ...). A caption is the field's name as the
// user knows it ("ABI", "importo"); members that share a caption (the arrays of a plan) are named once.
// A save that writes back only what its user changed lays a group whole or not at all
// (core/writeback.h).
template <class R, class... T>
struct FieldGroup {
    std::tuple<Field<R, T>...> members;
};

template <class R, class... T>
constexpr FieldGroup<R, T...> G(Field<R, T>... members) {
    return {std::make_tuple(members...)};
}

template <class R>
concept HasFieldGroups = requires { R::Groups(); };

// Fills `r` from an archive record; false (and `r` unchanged) when the shapes differ.
template <class R>
bool FromRecord(const isam::Record &rec, R &r) {
    if (rec.size() != std::tuple_size_v<decltype(R::Fields())>) return false;
    R tmp = r;
    std::size_t i = 0;
    bool ok = true;
    std::apply([&](const auto &...f) { ((ok = ok && detail::FromValue(rec[i++], tmp.*(f.member))), ...); },
               R::Fields());
    if (ok) r = std::move(tmp);
    return ok;
}

}  // namespace core

namespace core {

// Calls visit(number, fromMember, toMember) for every field of R, numbered from 1.
template <class R, class Visit>
void ForEachFieldPair(const R &from, R &to, Visit visit) {
    int number = 0;
    std::apply([&](const auto &...f) { (visit(++number, from.*(f.member), to.*(f.member)), ...); }, R::Fields());
}

// Copies the fields whose number `keep` accepts; the others keep the value `to` holds.
template <class R, class Keep>
void CopyFieldsIf(const R &from, R &to, Keep keep) {
    ForEachFieldPair(from, to, [&](int number, const auto &a, auto &b) {
        if (keep(number)) b = a;
    });
}

}  // namespace core
