// The files that the communication writes whole: the communication file and the work files.
// Each is written under a temporary name in its own folder and put in place by a rename, so a reader
// never meets half a file and a failed write leaves an earlier file as it was.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vatcomm {

// A screen text as the communication's files hold it: one byte per character in Windows-1252, and a
// line break turned into a blank, so that a value never breaks a record or a line in two.
std::string OneLineCp1252(const std::string &utf8);

// The temporary name under which `path` is written.
std::string TemporaryPathOf(const std::string &path);

// Writes `bytes` to `path` (created or replaced) and makes them durable; false with the platform's
// description of the failure in `error`. A file that could not be written whole is removed.
bool WriteWholeFile(const std::string &path, const std::string &bytes, std::string &error);

// Renames `from` over `to`; false with the failure's description in `error`.
bool RenameOver(const std::string &from, const std::string &to, std::string &error);

// For tests: called before each piece of at most 1,900 bytes is written, with the file's path and the
// bytes written so far; returning false makes the write fail as a full disk does.
void SetFileWriteHook(std::function<bool(const std::string &path, std::size_t written)> hook);

}  // namespace vatcomm
