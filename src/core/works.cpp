#include "core/works.h"

#include "core/restorenote.h"
#include "isam/workfile.h"

#include <fcntl.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <vector>

namespace core {

WorkOwner::WorkOwner(const std::string &folder, const char *prefix) {
    fd_ = isam::CreateWorkFile(folder + prefix, ".lock", lock_, id_);
    // Every user sharing the folder probes it, whatever the umask of this one.
    if (fd_ >= 0) ::fchmod(fd_, 0666);
}

WorkOwner::~WorkOwner() {
    if (fd_ < 0) return;
    ::unlink(lock_.c_str());
    ::close(fd_);
}

bool WorkOwner::Note(const std::string &text) {
    // A note of a few lines: a short write is a failure of the disk.
    return Add(text) && ::fsync(fd_) == 0 && SyncFolder(core::FolderOf(lock_));
}

bool WorkOwner::Add(const std::string &text) {
    return fd_ >= 0 && ::write(fd_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

void WorkOwner::LeaveBehind() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool WorkUnderWay(const std::string &lock) {
    int fd = -1;
    const bool held = isam::ProbeWorkFile(lock, fd) == isam::WorkFile::Held;
    if (fd >= 0) ::close(fd);
    return held;
}

bool SyncFolder(const std::string &folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool ForgetNote(const std::string &path, const std::function<bool(const std::string &path)> &unlink) {
    const bool removed = unlink ? unlink(path) : (::unlink(path.c_str()) == 0 || errno == ENOENT);
    if (removed) return true;
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return false;
}

namespace {

// The files named "<prefix><id>..." in `folder` for each prefix, by the id of the work that named them.
std::map<std::string, std::vector<std::string>> WorkFilesById(const std::string &folder,
                                                              std::initializer_list<const char *> prefixes) {
    std::map<std::string, std::vector<std::string>> byWork;
    if (DIR *d = ::opendir(folder.empty() ? "." : folder.c_str())) {
        while (dirent *de = ::readdir(d)) {
            const std::string name = de->d_name;
            for (const std::string prefix : prefixes) {
                if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
                const auto end = name.find_first_of("-.", prefix.size());
                byWork[name.substr(prefix.size(), end == std::string::npos ? end : end - prefix.size())].push_back(name);
            }
        }
        ::closedir(d);
    }
    return byWork;
}

}  // namespace

void SettleWorksLeftBehind(const std::string &folder, const char *lockPrefix, std::initializer_list<const char *> prefixes,
                           const std::function<bool(const std::string &id)> &settle) {
    for (const auto &[id, found] : WorkFilesById(folder, prefixes)) {
        const std::string lock = folder + lockPrefix + id + ".lock";
        int fd = -1;
        if (isam::ProbeWorkFile(lock, fd) == isam::WorkFile::Held) continue;
        if (settle && !settle(id)) {
            if (fd >= 0) ::close(fd);
            continue;
        }
        // Settling may have put files of the work back under its names (a rollback's entries).
        const auto names = settle ? WorkFilesById(folder, prefixes)[id] : found;
        for (const auto &name : names)
            if (folder + name != lock) ::unlink((folder + name).c_str());
        ::unlink(lock.c_str());   // a link standing there too
        if (fd >= 0) ::close(fd);
    }
}

}  // namespace core
