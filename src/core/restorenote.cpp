#include "core/restorenote.h"

#include <dirent.h>

#include <cstring>

namespace core {

bool RestoreUnsettled(const std::string &folder) {
    DIR *d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d) return false;
    const std::size_t prefix = std::strlen(kRestoreNotePrefix), suffix = std::strlen(kRestoreNoteSuffix);
    bool found = false;
    while (!found) {
        const dirent *e = ::readdir(d);
        if (!e) break;
        const std::size_t length = std::strlen(e->d_name);
        found = length > prefix + suffix && std::strncmp(e->d_name, kRestoreNotePrefix, prefix) == 0 &&
                std::strcmp(e->d_name + length - suffix, kRestoreNoteSuffix) == 0;
    }
    ::closedir(d);
    return found;
}

std::string FolderOf(const std::string &path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

}  // namespace core
