// The keyboard under a real window system: an X server of the run's own (Xvfb) with a window manager
// (openbox), the keys typed through the X server by xdotool as a person types them. After the start's
// dialogs the main window has the keyboard, and F10 or the Alt key alone reach its menu bar.
#include "shell/desktop.h"
#include "shell/forms.h"
#include "shell/infowindows.h"
#include "shell/mainwindow.h"
#include "shell/register.h"
#include "shell/startup.h"
#include "support.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What keeps the tests from running: a tool that is not installed, or a desktop that did not start.
std::string g_missing;

bool OnPath(const char *tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The X server and its window manager, for the whole run.
class Desktop {
public:
    // Starts both and sets DISPLAY; false with the reason in g_missing.
    bool start() {
        for (const char *tool : {"Xvfb", "openbox", "xdotool", "xprop"})
            if (!OnPath(tool)) {
                g_missing = std::string(tool) + " is not installed (scripts/setup installs it)";
                return false;
            }
        int fds[2];
        if (pipe(fds) != 0) return fail("no pipe");
        server_ = fork();
        if (server_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                   static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The server writes its display number once it accepts clients.
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return fail("Xvfb did not start");
        display_ = ":" + number;
        setenv("DISPLAY", display_.c_str(), 1);
        manager_ = fork();
        if (manager_ == 0) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            execlp("openbox", "openbox", static_cast<char *>(nullptr));
            _exit(127);
        }
        // The window manager announces itself on the root window.
        for (int i = 0; i < 200; ++i) {
            if (std::system("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'") == 0) return true;
            usleep(50'000);
        }
        return fail("openbox did not start");
    }
    ~Desktop() {
        for (pid_t pid : {manager_, server_})
            if (pid > 0) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
    }

private:
    bool fail(const char *why) {
        g_missing = why;
        return false;
    }
    pid_t server_ = -1, manager_ = -1;
    std::string display_;
};

// Types keys through the X server into the window that has the keyboard.
void Type(const QStringList &keys) { QProcess::execute("xdotool", QStringList{"key", "--delay", "60"} + keys); }

// The X window that the window manager holds active; 0 when none.
WId ActiveXWindow() {
    QProcess xdotool;
    xdotool.start("xdotool", {"getactivewindow"});
    xdotool.waitForFinished();
    return xdotool.exitCode() == 0 ? xdotool.readAllStandardOutput().trimmed().toULongLong() : 0;
}

class KeyboardTest : public testsupport::ProgramFixture {
protected:
    void SetUp() override {
        if (!g_missing.empty()) GTEST_SKIP() << g_missing;
        ProgramFixture::SetUp();
        shell::RegisterShellForms();
        // Each modal window is closed with Esc as soon as it has the keyboard, as a person closes it.
        QObject::connect(&closer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isActiveWindow() || modal == lastClosed) return;
            lastClosed = modal;
            modals << modal->objectName();
            Type({"Escape"});
        });
        closer.start(50);
        // The program's own start: the splash window, then the main window and the company choice.
        shell::Splash splash;
        splash.show();
        QApplication::processEvents();
        window = std::make_unique<shell::MDIForm1>();
        ASSERT_EQ(shell::RunStartup(*window, QString::fromStdString(dir.file("program/")), [&splash] { splash.close(); }),
                  shell::StartupResult::Working);
    }
    void TearDown() override {
        closer.stop();
        shell::CloseAllForms();
        window.reset();
        if (g_missing.empty()) ProgramFixture::TearDown();
    }
    bool MainWindowHasTheKeyboard() const {
        return QApplication::activeWindow() == window.get() && ActiveXWindow() == window->winId();
    }
    QString SelectedMenu() const {
        const QAction *menu = window->menuBar()->activeAction();
        return menu ? menu->text() : QString();
    }

    std::unique_ptr<shell::MDIForm1> window;
    QTimer closer;
    QPointer<QWidget> lastClosed;
    QStringList modals;
};

TEST_F(KeyboardTest, AfterTheStartTheMainWindowHasTheKeyboard) {
    EXPECT_EQ(modals, QStringList{"SCELTA_dialog"});
    EXPECT_TRUE(QTest::qWaitFor([this] { return MainWindowHasTheKeyboard(); }, 5000));
}

TEST_F(KeyboardTest, F10SelectsTheFirstMenuAndEnterChoosesItsFirstEntry) {
    ASSERT_TRUE(QTest::qWaitFor([this] { return MainWindowHasTheKeyboard(); }, 5000));
    modals.clear();
    Type({"F10"});
    EXPECT_TRUE(QTest::qWaitFor([this] { return SelectedMenu() == "Azienda"; }, 3000)) << SelectedMenu().toStdString();
    // "Scelta azienda": the company choice, which the closer shuts again.
    Type({"Down", "Return"});
    EXPECT_TRUE(QTest::qWaitFor([this] { return modals == QStringList{"SCELTA_dialog"}; }, 5000))
        << modals.join(',').toStdString();
    // With the choice closed the keyboard is the main window's again.
    EXPECT_TRUE(QTest::qWaitFor([this] { return MainWindowHasTheKeyboard(); }, 5000));
}

TEST_F(KeyboardTest, AltAloneSelectsTheBarAndTheArrowsWalkIt) {
    ASSERT_TRUE(QTest::qWaitFor([this] { return MainWindowHasTheKeyboard(); }, 5000));
    Type({"Alt_L"});
    EXPECT_TRUE(QTest::qWaitFor([this] { return SelectedMenu() == "Azienda"; }, 3000)) << SelectedMenu().toStdString();
    Type({"Right"});
    EXPECT_TRUE(QTest::qWaitFor([this] { return SelectedMenu() == "Registrazioni"; }, 3000))
        << SelectedMenu().toStdString();
    // Esc leaves the bar.
    Type({"Escape"});
    EXPECT_TRUE(QTest::qWaitFor([this] { return SelectedMenu().isEmpty(); }, 3000)) << SelectedMenu().toStdString();
    // The entries are walked and chosen by the keyboard too: "Fattura vendita", the first of "Registrazioni".
    Type({"Alt_L", "Right", "Down", "Return"});
    EXPECT_TRUE(QTest::qWaitFor([] { return shell::OpenForm("mcfv") != nullptr; }, 5000));
}

}  // namespace

int main(int argc, char **argv) {
    Desktop desktop;
    if (desktop.start()) qputenv("QT_QPA_PLATFORM", "xcb");
    else qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    shell::InstallDesktopLook();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
