// Works that leave files of their own in a folder while they run (a backup, a restore, the creation of a
// company's archives): each names them by an id of its own and holds a lock file with that id while it
// runs, so that a clean-up anywhere, by any user sharing the folder, tells the files of a work under way
// from those a work cut short left behind.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

namespace core {

// A work under way in this process: its id, and its lock file "<prefix><id>.lock" in `folder`, held
// while it runs and readable by every user. The lock file goes when the object goes.
class WorkOwner {
public:
    WorkOwner(const std::string &folder, const char *prefix);
    ~WorkOwner();
    WorkOwner(const WorkOwner &) = delete;
    WorkOwner &operator=(const WorkOwner &) = delete;

    bool Held() const { return fd_ >= 0; }
    const std::string &Id() const { return id_; }
    // Keeps `text` in the lock file, on the disk under its name (the file and its folder synced), so that
    // a clean-up of the work cut short knows what it did; false when it could not.
    bool Note(const std::string &text);
    // Adds `text` to the lock file without waiting for the disk: what a clean-up may do without, since a
    // line lost with the system leaves the work's clean-up on its safe side.
    bool Add(const std::string &text);
    // Lets the lock file go without removing it, as the work's process ending would: a clean-up then
    // settles the work as one cut short.
    void LeaveBehind();

private:
    int fd_ = -1;
    std::string id_, lock_;
};

// Whether the work whose lock file is `lock` is under way, here or at another workstation, of whatever
// user: its lock is held (probed with read access only).
bool WorkUnderWay(const std::string &lock);

// Whether the names of `folder` are on the disk (the folder synced).
bool SyncFolder(const std::string &folder);

// Removes the note at `path` once what it tells was told, or, where it cannot be removed, empties it on
// the disk, since an empty note tells nothing: whoever reads it next never tells it again. `unlink` removes
// it (the work's own removal, where it has one). True when it was removed or stood no more.
bool ForgetNote(const std::string &path, const std::function<bool(const std::string &path)> &unlink = {});

// Settles what works cut short left in `folder`: the files named "<prefix><id>..." for each prefix, by
// the id of the work that named them. A work under way, here or at another workstation, of whatever
// user, holds its lock "<lockPrefix><id>.lock" and is left alone (the lock is probed with read access
// only); for every other id `settle` is called first (false keeps everything of that work for a later
// start), then its files and its lock are removed.
void SettleWorksLeftBehind(const std::string &folder, const char *lockPrefix, std::initializer_list<const char *> prefixes,
                           const std::function<bool(const std::string &id)> &settle);

}  // namespace core
