// Reading a text file line by line within a bound: however large a file or one of its lines, no more
// than `longest` bytes of a line are held at once, so a wrong file can take neither the memory nor,
// when the reader stops at the first line that is too long, the time of the program.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace core {

class LineReader {
public:
    // How a line ended: CR LF, a lone CR, a lone LF, or the end of the input without a line end.
    enum class End { CrLf, Cr, Lf, None };
    struct Line {
        std::string text;      // without its end; at most `longest` bytes
        bool tooLong = false;  // the line went on past `longest` bytes (text holds the first ones)
        End end = End::None;
    };

    LineReader(std::istream &in, std::size_t longest);

    // The next line; false at the end of the input. A line that is too long is returned as soon as its
    // first `longest` bytes are read; its rest is passed over by the next call.
    bool Next(Line &line);
    // The input reported a failure other than its end.
    bool failed() const { return in_.bad(); }

private:
    std::istream &in_;
    std::size_t longest_;
    bool skipRest_ = false;
};

}  // namespace core
