// Typing on an agenda page and on a notebook page as a fast typist does: N characters (default 100), one
// every 50 ms (20 keys a second). For each window it prints how many times its archive was committed
// while the page was typed and until half a second after the last key (each commit is one round of
// synchronous writes of the archive's file; the count is read from the file's own change counter, so
// the program needs no hook), and how late the window took its keys: the longest and the median delay
// of a key after the moment it was due. The goal is at most 10 commits per 100 characters and no key
// kept waiting by the disk.
//
//   pagetyping [N]
//
// Run under `strace -f -c -e trace=fdatasync,fsync` to see the synchronous writes themselves.
#include "../tests/support/commits.h"
#include "bench_support.h"
#include "core/archives.h"
#include "core/state.h"
#include "office/forms/register.h"
#include "shell/forms.h"
#include "shell/installation.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using benchsupport::Clock;
using benchsupport::Fixed;

constexpr auto kKeyGap = std::chrono::milliseconds(50);

// Runs the event loop until `when`: the window's timers fire meanwhile, as between two real keys.
void WaitUntil(Clock::time_point when) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now()).count();
    if (left <= 0) return;
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(left), &loop, &QEventLoop::quit);
    loop.exec();
}

void Key(QTextEdit *page, char c) {
    const int key = Qt::Key_A + (c - 'a');
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(c)));
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(QChar(c)));
    QCoreApplication::sendEvent(page, &press);
    QCoreApplication::sendEvent(page, &release);
}

void TypeInto(const char *form, const char *pageName, const char *archive, int characters) {
    shell::Form *window = shell::ShowForm(form);
    auto *page = window ? window->findChild<QTextEdit *>(pageName) : nullptr;
    if (!page) {
        std::fprintf(stderr, "%s: no page\n", form);
        std::exit(1);
    }
    QApplication::processEvents();
    const std::string file = core::ArchivePath(archive) + ".ISD";
    const std::uint32_t before = testsupport::CommitCount(file);
    std::vector<double> late;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < characters; ++i) {
        const Clock::time_point due = start + i * kKeyGap;
        WaitUntil(due);
        late.push_back(std::chrono::duration<double, std::milli>(Clock::now() - due).count());
        Key(page, static_cast<char>('a' + i % 26));
    }
    WaitUntil(Clock::now() + std::chrono::milliseconds(600));
    const std::uint32_t commits = testsupport::CommitCount(file) - before;
    const bool whole = page->toPlainText().size() == characters;
    shell::CloseAllForms();
    QApplication::processEvents();
    std::sort(late.begin(), late.end());
    std::printf("%-7s %s characters at 20 keys a second: %s commits (%s per 100 characters); a key late by "
                "%s ms at most, %s ms at the median%s\n",
                form, std::to_string(characters).c_str(), std::to_string(commits).c_str(),
                Fixed(100.0 * commits / characters, 1).c_str(), Fixed(late.back(), 1).c_str(),
                Fixed(late[late.size() / 2], 1).c_str(), whole ? "" : " (characters missing)");
}

}  // namespace

int main(int argc, char *argv[]) {
    benchsupport::OffscreenUnlessNamed();
    QApplication app(argc, argv);
    int characters = 100;
    if (argc > 1) std::from_chars(argv[1], argv[1] + std::char_traits<char>::length(argv[1]), characters);
    characters = std::max(1, characters);

    const std::string folder = benchsupport::FreshFolder("pivra-bench-pagetyping");
    benchsupport::StartYear(folder);
    core::State().UserName = "amministratore";
    if (!shell::CreateInstallationArchives(folder)) {
        std::fprintf(stderr, "the installation archives could not be created\n");
        return 1;
    }
    office::RegisterOfficeForms();
    TypeInto("AGENDA", "RichTextBox1", "gg", characters);
    TypeInto("NOTES", "RichTextBox2", "nn", characters);
    return 0;
}
