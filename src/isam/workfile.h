// Work files: files a process writes for a while under a name of its own (a new archive before it is
// placed, a backup's lock), created new and never through a name that already stands, and locked while
// they are held, so that a clean-up elsewhere tells a work under way from one a killed process left.
#pragma once

#include <string>

namespace isam {

// Creates "<prefix><id><suffix>" with an id of its own (the process number, "x", a random number in
// hexadecimal) and holds the write lock of the whole file until it is closed. The descriptor, with the
// name in `path` and the id in `id`; -1 with errno telling why.
int CreateWorkFile(const std::string &prefix, const std::string &suffix, std::string &path, std::string &id);

// Takes the write lock of the whole file at `fd` without waiting; false when another process holds it.
bool LockWholeFile(int fd);

}  // namespace isam
