// An SQLite file layer laid over another one (the library's own layer over the system's, the tests'
// counting layer over that): each file of the layer holds the file of the layer underneath right after
// itself, in one allocation, and every call that the layer does not take up itself is handed down.
#pragma once

#include <sqlite3.h>

namespace isam::detail::layer {

struct File {
    sqlite3_file base;
    sqlite3_file *under;   // placed right after this struct, in the same allocation
    int flags;             // the flags it was opened with
};

inline sqlite3_file *Under(sqlite3_file *f) { return reinterpret_cast<File *>(f)->under; }
inline int FlagsOf(sqlite3_file *f) { return reinterpret_cast<File *>(f)->flags; }

// The methods of a file that hand every call down to the file underneath (version 3).
sqlite3_io_methods HandingDown();

// Opens `name` in the layer `under` as the file `f` of a layer over it, which `methods` serve; with no
// methods the file is the layer underneath's own (nothing of it passes through the layer).
int OpenOver(sqlite3_vfs *under, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags,
             const sqlite3_io_methods *methods);

// Makes `vfs` the layer `name` over `under` whose every call is handed down; the caller then replaces
// the calls it takes up (xOpen at least, through OpenOver) and registers it.
void LayOver(sqlite3_vfs &vfs, sqlite3_vfs *under, const char *name);

// The layer underneath a layer made by LayOver.
inline sqlite3_vfs *UnderOf(sqlite3_vfs *vfs) { return static_cast<sqlite3_vfs *>(vfs->pAppData); }

}  // namespace isam::detail::layer
