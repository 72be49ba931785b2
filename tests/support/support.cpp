#include "support.h"

#include "core/message.h"
#include "core/state.h"
#include "isam/vmx.h"
#include "platform/beep.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {

TempDir::TempDir() {
    char tmpl[] = "/tmp/pivra-test-XXXXXX";
    if (!::mkdtemp(tmpl)) std::abort();
    path_ = std::string(tmpl) + "/";
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void PrintTo(const Message &m, std::ostream *os) {
    *os << "{\"" << m.text << "\", " << m.style << ", \"" << m.title << "\"}";
}

ScriptedAnswerer::ScriptedAnswerer() {
    core::SetMessageAnswerer([this](const std::string &text, int style, const std::string &title) {
        messages_.push_back({text, style, title});
        if (!answers_.empty()) {
            const int a = answers_.front();
            answers_.pop_front();
            return a;
        }
        const bool yesNo = style == 4 || style == 36 || style == 292 || style == 308;
        return yesNo ? fallback_ : 1;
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
    s.TodayDate = "12/12/2026";
}

void ProgramFixture::TearDown() {
    isam::VmxCloseAll();
    core::ResetState();
}

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace testsupport
