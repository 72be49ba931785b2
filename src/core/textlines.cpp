#include "core/textlines.h"

namespace core {

namespace {

using Traits = std::istream::traits_type;

// The end of a line whose first end byte `c` was just read; a CR takes the LF after it.
LineReader::End TakeEnd(std::streambuf &buffer, Traits::int_type c) {
    if (c == '\n') return LineReader::End::Lf;
    if (buffer.sgetc() != '\n') return LineReader::End::Cr;
    buffer.sbumpc();
    return LineReader::End::CrLf;
}

bool IsEnd(Traits::int_type c) { return c == '\r' || c == '\n'; }

}  // namespace

LineReader::LineReader(std::istream &in, std::size_t longest) : in_(in), longest_(longest) {}

bool LineReader::Next(Line &line) {
    line = Line{};
    std::streambuf *buffer = in_.rdbuf();
    if (!buffer || !in_.good()) return false;
    Traits::int_type c = buffer->sbumpc();
    if (skipRest_) {
        skipRest_ = false;
        while (!Traits::eq_int_type(c, Traits::eof()) && !IsEnd(c)) c = buffer->sbumpc();
        if (IsEnd(c)) {
            TakeEnd(*buffer, c);
            c = buffer->sbumpc();
        }
    }
    for (;; c = buffer->sbumpc()) {
        if (Traits::eq_int_type(c, Traits::eof())) {
            in_.setstate(std::ios::eofbit);
            return !line.text.empty();
        }
        if (IsEnd(c)) {
            line.end = TakeEnd(*buffer, c);
            return true;
        }
        if (line.text.size() == longest_) {
            line.tooLong = true;
            skipRest_ = true;  // the byte just read belongs to the rest
            return true;
        }
        line.text += Traits::to_char_type(c);
    }
}

}  // namespace core
