// Another workstation that holds an archive: a child process with a connection of its own to the
// archive's data file that holds a read (a long report, a frozen share: a commit of the archive waits
// for it), the whole file in a write (a commit under way on a slow share: every read of the archive
// waits for it) or its write lock alone (its start settling the folder: reads go on, every write
// waits for it) until it is let go.
#pragma once

#include "damage.h"
#include "isam/vmx.h"

#include <poll.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

class HeldElsewhere {
public:
    enum class Hold { Read, Write, Settle };
    // `archive` as core::ArchivePath names it.
    HeldElsewhere(const std::string &archive, Hold hold) {
        if (::pipe(held_) != 0 || ::pipe(letGo_) != 0) return;
        const std::string file = ArchiveDataFile(archive);
        pid_ = ::fork();
        if (pid_ != 0) return;
        sqlite3 *db = nullptr;
        sqlite3_stmt *s = nullptr;
        char c = 0;
        const bool read = hold == Hold::Read;
        if (sqlite3_open_v2(file.c_str(), &db, read ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, nullptr) !=
                SQLITE_OK ||
            sqlite3_exec(db, read ? "BEGIN" : hold == Hold::Write ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE", nullptr,
                         nullptr, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db, "SELECT count(*) FROM records", -1, &s, nullptr) != SQLITE_OK ||
            sqlite3_step(s) != SQLITE_ROW)
            ::_exit(1);
        if (::write(held_[1], "H", 1) != 1 || ::read(letGo_[0], &c, 1) != 1) ::_exit(2);
        ::_exit(0);
    }
    ~HeldElsewhere() {
        letGo();
        for (int *ends : {held_, letGo_})
            for (int i : {0, 1})
                if (ends[i] >= 0) ::close(ends[i]);
    }
    HeldElsewhere(const HeldElsewhere &) = delete;
    HeldElsewhere &operator=(const HeldElsewhere &) = delete;

    // True once the workstation holds the archive.
    bool holding() {
        pollfd p{held_[0], POLLIN, 0};
        char c = 0;
        return pid_ > 0 && ::poll(&p, 1, 20000) == 1 && ::read(held_[0], &c, 1) == 1;
    }
    // Lets the archive go and returns once the workstation has ended.
    void letGo() {
        if (!released_ && letGo_[1] >= 0) released_ = ::write(letGo_[1], "G", 1) == 1;
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    int held_[2] = {-1, -1};
    int letGo_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool released_ = false;
};

}  // namespace testsupport
