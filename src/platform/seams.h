// The program-wide pieces that stand between one action and the next outside the program state
// (core/state.h): the seams that replace a service (the message answerer, a file dialog, the beep, the
// printer dialog …), and what the windows register or remember meanwhile (the registered forms, the wait
// under way). Each one registers itself by name as it is made, so that everything of the kind can be
// brought back at once to what it held at a moment chosen before: a test run remembers them all at its
// start and brings back after each test what the test left changed (tests/support/leftovers.h).
#pragma once

#include <functional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace platform {

class ProgramWide {
public:
    // A seam that a test replaces must be put back by that test; what the program registers as its windows
    // are set up, or remembers between two actions, is simply brought back.
    enum class Kind { Seam, Kept };

    ProgramWide(std::string name, Kind kind);
    virtual ~ProgramWide();
    ProgramWide(const ProgramWide &) = delete;
    ProgramWide &operator=(const ProgramWide &) = delete;

    // How it is named where it is replaced ("core::SetMessageAnswerer").
    const std::string &name() const { return name_; }
    Kind kind() const { return kind_; }
    // Takes what it holds now as what Restore brings back (at first, what it held when made).
    virtual void Remember() = 0;
    // It holds something else than what was remembered.
    virtual bool Changed() const = 0;
    virtual void Restore() = 0;

private:
    std::string name_;
    Kind kind_;
};

// Every piece made so far and not destroyed, in the order made.
const std::vector<ProgramWide *> &ProgramWidePieces();
// Remember() of every piece.
void RememberProgramWide();

// A value held in place of the program's own, and the one Restore brings back.
template <class T>
class Held : public ProgramWide {
public:
    Held(std::string name, Kind kind, T value) : ProgramWide(std::move(name), kind), value_(value), kept_(value) {}

    Held &operator=(T value) {
        value_ = std::move(value);
        return *this;
    }
    operator const T &() const { return value_; }
    const T &get() const { return value_; }

    void Remember() override { kept_ = value_; }
    void Restore() override { value_ = kept_; }

protected:
    T value_;
    T kept_;
};

// A replaceable function, held as the std::function type F: empty until replaced, called as the function.
// It has changed when it became empty or not, or holds a function of another type than the one remembered.
template <class F>
class Seam final : public Held<F> {
public:
    explicit Seam(std::string name, ProgramWide::Kind kind = ProgramWide::Kind::Seam)
        : Held<F>(std::move(name), kind, F()) {}
    using Held<F>::operator=;

    explicit operator bool() const { return static_cast<bool>(this->value_); }
    template <class... Args>
    decltype(auto) operator()(Args &&...args) const {
        return this->value_(std::forward<Args>(args)...);
    }

    bool Changed() const override { return Identity(this->value_) != Identity(this->kept_); }

private:
    static std::type_index Identity(const F &function) {
        return function ? std::type_index(function.target_type()) : std::type_index(typeid(void));
    }
};

// A value a seam sets in place of the program's own (whether the system's printers are used …).
template <class T>
class SeamValue final : public Held<T> {
public:
    SeamValue(std::string name, T value, ProgramWide::Kind kind = ProgramWide::Kind::Seam)
        : Held<T>(std::move(name), kind, std::move(value)) {}
    using Held<T>::operator=;

    bool Changed() const override { return !(this->value_ == this->kept_); }
};

// What the program remembers from one action to the next that no seam sets (the wait under way, the file
// the PDF printer wrote last): `forget` brings it back to how the program starts. It is always taken as
// changed, and forgetting is cheap.
class Remembered final : public ProgramWide {
public:
    Remembered(std::string name, std::function<void()> forget)
        : ProgramWide(std::move(name), Kind::Kept), forget_(std::move(forget)) {}

    void Remember() override {}
    bool Changed() const override { return true; }
    void Restore() override { forget_(); }

private:
    std::function<void()> forget_;
};

}  // namespace platform
