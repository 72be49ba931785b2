// Work files: files a process writes for a while under a name of its own (a new archive before it is
// placed, a backup's lock), created new and never through a name that already stands, and locked while
// they are held, so that a clean-up elsewhere tells a work under way from one a killed process left.
#pragma once

#include <string>

namespace isam {

// Creates "<prefix><id><suffix>" with an id of its own (the process number, "x", a random number in
// hexadecimal) and holds the write lock of the whole file (LockWholeFile) until it is closed. The
// descriptor, with the name in `path` and the id in `id`; -1 with errno telling why.
int CreateWorkFile(const std::string &prefix, const std::string &suffix, std::string &path, std::string &id);

// Takes the write lock of the whole file at `fd` without waiting; false when another process, or
// another open of the file in this one, holds a lock of it. The lock belongs to the open file: it lasts
// until `fd` is closed, whatever other descriptor of the file is closed meanwhile.
bool LockWholeFile(int fd);

enum class WorkFile {
    Held,         // a work under way holds it (here or at another workstation, of whatever user)
    LeftBehind,   // no process holds it: its work was cut short
    Gone,         // no file at that name
};

// Probes the work file at `path` with read access only, so that a work of any user sharing the folder
// is told apart alike. LeftBehind comes with `fd` holding a read lock of the file, which keeps its work
// from being taken up while a clean-up removes what it left (-1 for a link standing at the name); the
// caller closes it once done. A file this process cannot read is taken as held.
WorkFile ProbeWorkFile(const std::string &path, int &fd);

}  // namespace isam
