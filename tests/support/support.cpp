#include "support.h"

#include "core/archives.h"
#include "core/message.h"
#include "core/state.h"
#include "isam/vmx.h"
#include "platform/beep.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {

namespace {

// The tests of the rules run under the environment's locale, as the program does once Qt has set it: a
// conversion that followed the locale fails here too (scripts/test runs the suite under it_IT.UTF-8).
[[maybe_unused]] const bool kEnvironmentLocale = std::setlocale(LC_ALL, "") != nullptr;

}  // namespace

TempDir::TempDir() {
    // A writable array, because mkdtemp puts the folder's real name over the X's.
    char tmpl[] = "/tmp/pivra-test-XXXXXX";
    if (!::mkdtemp(tmpl)) std::abort();
    path_ = std::string(tmpl) + "/";
}

TempDir::~TempDir() {
    // With an error code remove_all reports a failed removal without throwing; an exception
    // leaving a destructor would end the whole test run.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// GoogleTest finds this by argument lookup when a comparison of messages fails, so it must stay in
// the namespace of Message.
void PrintTo(const Message &m, std::ostream *os) {
    *os << "{\"" << m.text << "\", " << m.style << ", \"" << m.title << "\"}";
}

ScriptedAnswerer::ScriptedAnswerer() {
    core::SetMessageAnswerer([this](const std::string &text, int style, const std::string &title) {
        messages_.push_back({text, style, title});
        // A queued answer goes to the next box whatever its style: an OK box shown before the
        // expected question uses up the answer meant for that question.
        if (!answers_.empty()) {
            const int a = answers_.front();
            answers_.pop_front();
            return a;
        }
        return core::IsYesNoStyle(style) ? fallback_ : core::kResultOk;
    });
}

ScriptedAnswerer::~ScriptedAnswerer() { core::SetMessageAnswerer(nullptr); }

std::vector<std::string> ScriptedAnswerer::texts() const {
    std::vector<std::string> out;
    for (const auto &m : messages_) out.push_back(m.text);
    return out;
}

BeepCounter::BeepCounter() {
    platform::SetBeepHandler([this] { ++count_; });
}

BeepCounter::~BeepCounter() { platform::SetBeepHandler(nullptr); }

void ProgramFixture::SetUp() {
    core::ResetState();
    auto &s = core::State();
    s.DataPath = dir.path();
    s.ProgramPath = dir.path();
    // A fixed day, so that results do not depend on when the tests run.
    s.TodayDate = "12/12/2026";
}

void ProgramFixture::TearDown() {
    // Comes before the reset, which discards the handles kept in the state.
    isam::VmxCloseAll();
    core::ResetState();
}

void CompanyYearFixture::SetUp() {
    ProgramFixture::SetUp();
    auto &s = core::State();
    s.CompanyCode = "AB";
    s.AccountingYear = "2016";
}

// The names must be known to FindArchive, whose result is dereferenced unchecked.
void CompanyYearFixture::CreateArchives(std::initializer_list<const char *> names) {
    for (const char *name : names)
        ASSERT_EQ(core::ArchiveCreate(core::ArchivePath(name), *core::FindArchive(name)), 0) << name;
}

void CompanyYearFixture::OpenCounters() {
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("pr"), core::State().hProgressivi), 0);
}

void CompanyYearFixture::OpenChartOfAccounts() {
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("pc"), core::State().hChartOfAccounts), 0);
}

void CompanyYearFixture::SetCounter(const std::string &key, std::int32_t value, const std::string &text) {
    core::CounterRecord r;
    r.Value = value;
    r.Text = text;
    // Overwrites, unlike AddAccount, so a counter can be set again: the schedule fixture takes
    // scaclird from 0 to 3.
    ASSERT_EQ(core::ArchivePut(core::State().hProgressivi, key, r, isam::kPutWrite), 0);
    core::ArchiveFlush(core::State().hProgressivi);
}

std::int32_t CompanyYearFixture::Counter(const std::string &key) {
    core::CounterRecord r;
    r.Value = -1;
    core::ArchiveGet(core::State().hProgressivi, 0, isam::kReadKey, key, r);
    return r.Value;
}

void CompanyYearFixture::AddAccount(const std::string &code, const std::string &name, const std::string &kind,
                                    const std::string &paymentTerms) {
    core::AccountRecord a;
    a.Description = name;
    a.Kind = kind;
    a.PaymentTerms = paymentTerms;
    ASSERT_EQ(core::ArchivePut(core::State().hChartOfAccounts, code, a, isam::kPutAddOnly), 0);
}

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The keys are whole paths beginning with `folder` as given, so maps of two different folders do
// not compare equal even when their files do.
std::map<std::string, std::string> FolderFiles(const std::string &folder) {
    std::map<std::string, std::string> files;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().string()] = ReadFile(entry.path().string());
    return files;
}

std::vector<std::string> FileNames(const std::string &folder, const std::string &prefix) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.rfind(prefix, 0) == 0) names.push_back(std::move(name));
    }
    // The directory iterator gives the names in no particular order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string MessageLines(const std::vector<Message> &messages) {
    std::string lines;
    for (const Message &m : messages) lines += std::to_string(m.style) + "|" + m.title + "|" + m.text + "\n";
    return lines;
}

std::optional<std::string> AnswerAsUser(unsigned uid, const std::function<std::string()> &work) {
    int answer[2];
    if (::pipe(answer) != 0) return "child failed";
    // Output still buffered at the fork would be copied into the child and could be written twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return "child failed";
    if (child == 0) {
        ::close(answer[0]);
        // The groups go before the user id: once root is given up, changing them is refused. Exit
        // code 2 is kept for this failure and becomes nullopt below.
        if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0) ::_exit(2);
        const std::string out = work();
        (void)!::write(answer[1], out.data(), out.size());
        ::_exit(0);
    }
    ::close(answer[1]);
    std::string seen;
    char buffer[512];
    // Reads to the end before waiting for the child. An answer larger than the pipe holds would
    // otherwise block the child in its write while this process waits for it to exit.
    for (ssize_t n; (n = ::read(answer[0], buffer, sizeof buffer)) > 0;) seen.append(buffer, static_cast<std::size_t>(n));
    ::close(answer[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2) return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
    return seen;
}

}  // namespace testsupport
