// The process locales that number conversions are checked under, and a scope that sets one.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace testsupport {

// The C locale, the users' own and one more with a decimal comma (scripts/locales makes them available).
inline constexpr const char *kNumberLocales[] = {"C", "it_IT.UTF-8", "de_DE.UTF-8"};

// Sets every category of the C library's locale to `name` for its lifetime, as Qt does from the
// environment at start-up; the locale before it comes back at the end.
class ProcessLocale {
public:
    explicit ProcessLocale(const char *name) : before_(std::setlocale(LC_ALL, nullptr)) {
        ok_ = std::setlocale(LC_ALL, name) != nullptr;
        if (!ok_)
            ADD_FAILURE() << "the locale " << name << " is not available: scripts/test makes it (scripts/locales)";
    }
    ~ProcessLocale() { std::setlocale(LC_ALL, before_.c_str()); }
    ProcessLocale(const ProcessLocale &) = delete;
    ProcessLocale &operator=(const ProcessLocale &) = delete;
    bool ok() const { return ok_; }

private:
    std::string before_;
    bool ok_ = false;
};

}  // namespace testsupport
