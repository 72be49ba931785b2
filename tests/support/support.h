// Shared fixtures of the tests: a temporary folder, the scripted message answerer and a beep counter.
#pragma once

#include "core/archives.h"
#include "core/state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A folder of its own, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }   // ends with '/'
    std::string file(const std::string &name) const { return path_ + name; }

private:
    std::string path_;
};

struct Message {
    std::string text;
    int style;
    std::string title;
    bool operator==(const Message &o) const { return text == o.text && style == o.style && title == o.title; }
};
void PrintTo(const Message &m, std::ostream *os);

// Answers ShowMessage in place of the message box and records every message. Answers are taken from
// the queue; when it is empty, OK boxes answer 1 and yes/no boxes answer `fallback` (7, No, unless set).
class ScriptedAnswerer {
public:
    ScriptedAnswerer();
    ~ScriptedAnswerer();
    void answer(int result) { answers_.push_back(result); }
    void setFallback(int result) { fallback_ = result; }
    const std::vector<Message> &messages() const { return messages_; }
    std::vector<std::string> texts() const;
    void clear() { messages_.clear(); }

private:
    std::deque<int> answers_;
    std::vector<Message> messages_;
    int fallback_ = 7;
};

// Counts the beeps of the program.
class BeepCounter {
public:
    BeepCounter();
    ~BeepCounter();
    int count() const { return count_; }

private:
    int count_ = 0;
};

// The program state as it was, put back at the end of a test that reaches it without ProgramFixture (a
// message shown sets its text and answer there).
class StateKept {
public:
    StateKept() : saved_(core::State()) {}
    ~StateKept() { core::State() = saved_; }
    StateKept(const StateKept &) = delete;
    StateKept &operator=(const StateKept &) = delete;

private:
    core::ProgramState saved_;
};

// A clean program state on a temporary data folder, with scripted messages and counted beeps.
class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TempDir dir;
    ScriptedAnswerer messages;
    BeepCounter beeps;
};

// A company year AB 2016 on a clean program state, with helpers for its archives.
class CompanyYearFixture : public ProgramFixture {
protected:
    void SetUp() override;

    // Creates empty archives of the current company year (or company, or installation) by name.
    void CreateArchives(std::initializer_list<const char *> names);
    // Opens pr and pc into their program-wide handles, as the company choice does.
    void OpenCounters();
    void OpenChartOfAccounts();

    void SetCounter(const std::string &key, std::int32_t value, const std::string &text = "");
    std::int32_t Counter(const std::string &key);   // -1 when the counter cannot be read
    void AddAccount(const std::string &code, const std::string &name, const std::string &kind,
                    const std::string &paymentTerms = "");
};

// A record of an archive of the current company year as it is stored now, read through a handle of its
// own; nothing when the archive cannot be opened or holds no such key.
template <class R>
std::optional<R> StoredRecord(const std::string &archive, const std::string &key) {
    std::int32_t handle = 0;
    if (core::ArchiveOpen(core::ArchivePath(archive), handle) != 0) return std::nullopt;
    R record;
    const int status = core::ArchiveGet(handle, 0, isam::kReadKey, key, record);
    core::ArchiveClose(handle);
    if (status != 0) return std::nullopt;
    return record;
}

// Writes a record into an archive of the current company year that is not kept open (added, never over
// another).
template <class R>
void PutStoredRecord(const std::string &archive, const std::string &key, const R &record) {
    std::int32_t handle = 0;
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath(archive), handle), 0) << archive;
    ASSERT_EQ(core::ArchivePut(handle, key, record, isam::kPutAddOnly), 0) << archive << " " << key;
    core::ArchiveClose(handle);
}

// The primary keys of the records of an archive of the current company year, in key order; none when
// it cannot be opened.
template <class R>
std::vector<std::string> StoredKeys(const std::string &archive) {
    std::vector<std::string> keys;
    std::int32_t handle = 0;
    if (core::ArchiveOpen(core::ArchivePath(archive), handle) != 0) return keys;
    R record;
    core::ArchiveBOF(handle, 0);
    while (core::ArchiveGet(handle, 0, isam::kReadNext, "", record) == 0) keys.push_back(core::State().PrimaryKeyOut);
    core::ArchiveClose(handle);
    return keys;
}

// The whole content of a file; "" when it cannot be read.
std::string ReadFile(const std::string &path);
// Every file of a folder and of its sub-folders, by its path, with its content.
std::map<std::string, std::string> FolderFiles(const std::string &folder);
// The names of the files of a folder (not of its sub-folders) that begin with `prefix`, in name order, read
// without their content.
std::vector<std::string> FileNames(const std::string &folder, const std::string &prefix = "");

// The messages as lines "<style>|<title>|<text>", one a message.
std::string MessageLines(const std::vector<Message> &messages);

// Runs `work` in a child process under the user id `uid` (as its only group too: the tests run as root,
// to whom no access right is ever refused) and answers what `work` answered; none when this process
// cannot switch to that user id. A child that failed otherwise answers "child failed".
std::optional<std::string> AnswerAsUser(unsigned uid, const std::function<std::string()> &work);

}  // namespace testsupport
