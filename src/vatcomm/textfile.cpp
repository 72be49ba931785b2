/*
 * Writes byte strings to disk as whole files and renames them into place, returning any failure as
 * text. WriteWholeFile truncates its target on opening, so a caller with an earlier file to keep
 * writes to the name from TemporaryPathOf and calls RenameOver only after success.
 * SetFileWriteHook and WriteWholeFile share one static hook.
 */
#include "vatcomm/textfile.h"

#include "core/encoding.h"
#include "platform/seams.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

namespace vatcomm {

namespace {

platform::Seam<std::function<bool(const std::string &, std::size_t)>> &WriteHook() {
    static platform::Seam<std::function<bool(const std::string &, std::size_t)>> hook("vatcomm::SetFileWriteHook");
    return hook;
}

std::string Description(int error) { return std::generic_category().message(error); }

}  // namespace

void SetFileWriteHook(std::function<bool(const std::string &path, std::size_t written)> hook) {
    WriteHook() = std::move(hook);
}

std::string OneLineCp1252(const std::string &utf8) {
    std::string bytes = core::Utf8ToCp1252(utf8);
    // CR and LF are replaced one for one, so the length is kept and a CR LF pair gives two blanks.
    for (char &c : bytes)
        if (c == '\r' || c == '\n') c = ' ';
    return bytes;
}

std::string TemporaryPathOf(const std::string &path) { return path + ".tmp"; }

bool WriteWholeFile(const std::string &path, const std::string &bytes, std::string &error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Description(errno);
        return false;
    }
    // With 4,000 bytes and full writes, the hook sees 0, 1900 and 3800, and the last piece has 200
    // bytes.
    constexpr std::size_t kPiece = 1900;
    std::size_t written = 0;
    int failure = 0;
    while (written < bytes.size() && failure == 0) {
        if (WriteHook() && !WriteHook()(path, written)) {
            failure = ENOSPC;
            break;
        }
        const std::size_t piece = std::min(kPiece, bytes.size() - written);
        const ssize_t n = ::write(fd, bytes.data() + written, piece);
        if (n < 0) {
            // After an interruption `written` and `failure` are unchanged, so the same piece is
            // tried again, hook included.
            if (errno != EINTR) failure = errno;
        } else {
            written += static_cast<std::size_t>(n);
        }
    }
    if (failure == 0 && ::fsync(fd) != 0) failure = errno;
    // Closed after a failure too, but the first error is the one kept.
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure != 0) {
        std::remove(path.c_str());
        error = Description(failure);
        return false;
    }
    return true;
}

bool RenameOver(const std::string &from, const std::string &to, std::string &error) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    error = Description(errno);
    return false;
}

}  // namespace vatcomm
