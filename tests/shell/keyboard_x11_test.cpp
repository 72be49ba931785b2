// The keyboard under a real window system: an X server of the run's own (Xvfb) with a window manager
// (openbox), the keys typed through the X server by xdotool as a person types them. The start (the company
// choice, the password, the tips) is passed with Return alone; after the start's dialogs the main window
// has the keyboard, and F10 or the Alt key alone reach its menu bar; the work area holds it, never a
// toolbar button; the windows are worked with the keys alone, and Ctrl+F6 switches them.
#include "../assets/asset_fixture.h"
#include "../office/forms/office_fixture.h"
#include "app/program.h"
#include "company/company.h"
#include "company/registry.h"
#include "core/archives.h"
#include "core/session.h"
#include "focus_mark.h"
#include "isam/vmx.h"
#include "core/message.h"
#include "leftovers.h"
#include "office/notes.h"
#include "qt_leftovers.h"
#include "schedule_fixture.h"
#include "shell/desktop.h"
#include "shell/forms.h"
#include "shell/infowindows.h"
#include "shell/mainwindow.h"
#include "shell/menu.h"
#include "shell/messagg.h"
#include "shell/installation.h"
#include "shell/register.h"
#include "shell/startup.h"
#include "support.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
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
// Types a text through the X server, character by character.
void TypeText(const QString &text) { QProcess::execute("xdotool", {"type", "--delay", "60", text}); }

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

TEST_F(KeyboardTest, TheWorkAreaHasTheKeyboardAfterTheStartAndAfterAWindowClosesAndSpacePressesNothing) {
    ASSERT_TRUE(QTest::qWaitFor([this] { return MainWindowHasTheKeyboard(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == window->workArea(); }, 3000));
    bool ended = false;
    QObject::connect(window.get(), &shell::MDIForm1::exitRequested, [&ended] { ended = true; });
    modals.clear();
    Type({"space"});
    QTest::qWait(300);
    EXPECT_FALSE(ended);
    EXPECT_TRUE(modals.isEmpty()) << modals.join(',').toStdString();
    // A window of the work area closed with Esc: the keyboard goes back to the work area.
    shell::Form *form = shell::ShowForm("TROVA");
    ASSERT_TRUE(QTest::qWaitFor([form] { return form->isAncestorOf(QApplication::focusWidget()); }, 5000));
    Type({"Escape"});
    ASSERT_TRUE(QTest::qWaitFor([] { return !shell::OpenForm("TROVA"); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == window->workArea(); }, 3000));
    Type({"space"});
    QTest::qWait(300);
    EXPECT_FALSE(ended);
    EXPECT_TRUE(modals.isEmpty()) << modals.join(',').toStdString();
    EXPECT_TRUE(messages.messages().empty());
}

// The program's own start with every window of the program, as main() runs it, on a data folder used
// before: the installation's archives and its two companies, "Azienda di prova" the company left at the
// last exit, and no choice about the tips (they show). Each modal window of the start is answered by the
// keys once it has the keyboard, and the control that has the focus as it opens is recorded with its mark.
class StartByKeys : public testsupport::ProgramFixture {
protected:
    void SetUp() override {
        if (!g_missing.empty()) GTEST_SKIP() << g_missing;
        ProgramFixture::SetUp();
        shell::RegisterShellForms();
        app::RegisterProgramForms();
        company::SetProgramEndHook([this] { ++ends; });
        ASSERT_TRUE(shell::CreateInstallationArchives(dir.path()));
        company::CreateInitialCompanyArchives(dir.path());
        ASSERT_TRUE(core::WriteOneLine(dir.file("www"), "Azienda di prova"));
        isam::VmxCloseAll();
        QObject::connect(&keys, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isActiveWindow()) return;
            if (answered.contains(modal->objectName())) {
                // The keys did not pass it: it is closed (the start's windows end the program so).
                if (sinceAnswer.elapsed() > 10000) modal->close();
                return;
            }
            const auto answer = answers.find(modal->objectName());
            if (answer == answers.end()) return;
            answered << modal->objectName();
            sinceAnswer.start();
            QWidget *focus = QApplication::focusWidget();
            opening << modal->objectName() + " " + (focus ? focus->objectName() : QString()) +
                           (testsupport::FocusMarked(focus) ? "" : " (unmarked)");
            answer->second();
        });
    }
    void TearDown() override {
        keys.stop();
        company::SetProgramEndHook(nullptr);
        shell::CloseAllForms();
        window.reset();
        if (g_missing.empty()) ProgramFixture::TearDown();
    }
    // Runs the start, the windows answered by `answers`; true when it reaches the main window.
    bool Start() {
        keys.start(100);
        window = std::make_unique<shell::MDIForm1>();
        const bool working = shell::RunStartup(*window, QString::fromStdString(dir.path())) == shell::StartupResult::Working;
        keys.stop();
        return working;
    }

    std::map<QString, std::function<void()>> answers;   // by the modal window's name
    QStringList answered, opening;
    QTimer keys;
    QElapsedTimer sinceAnswer;
    int ends = 0;
    std::unique_ptr<shell::MDIForm1> window;
};

// Return alone passes the start: in the company choice Return goes from the company to the year, from the
// year to OK and presses it; the tips open on their OK, which Return presses. With a password, it is typed
// and Return goes on to OK and presses it. The main window then has the keyboard and the company is open.
TEST_F(StartByKeys, AStartIsPassedWithReturnAlone) {
    for (const bool password : {false, true}) {
        SCOPED_TRACE(password ? "with a password" : "without a password");
        if (password) {
            std::int32_t registry = 0;
            ASSERT_EQ(core::ArchiveOpen(dir.file("dataz"), registry), 0);
            core::CompanyRecord company;
            ASSERT_EQ(core::ArchiveGet(registry, 0, isam::kReadKey, "AB", company), 0);
            company.Password = *company::ScramblePassword("abc");
            ASSERT_EQ(core::ArchivePutAtOnce(registry, "AB", company, isam::kPutWrite), 0);
            core::ArchiveClose(registry);
        }
        answered.clear();
        opening.clear();
        answers = {{"SCELTA_dialog", [] { Type({"Return", "Return", "Return"}); }},
                   {"PASS_dialog",
                    [] {
                        TypeText("abc");
                        Type({"Return", "Return"});
                    }},
                   {"INFO5_dialog", [] { Type({"Return"}); }}};
        ASSERT_TRUE(Start());
        EXPECT_EQ(answered.join(", ").toStdString(),
                  password ? "SCELTA_dialog, PASS_dialog, INFO5_dialog" : "SCELTA_dialog, INFO5_dialog");
        EXPECT_EQ(opening.join(", ").toStdString(),
                  std::string("SCELTA_dialog Combo1, ") + (password ? "PASS_dialog text1, " : "") +
                      "INFO5_dialog command1");
        EXPECT_EQ(ends, 0);
        EXPECT_EQ(core::State().CompanyCode, "AB");
        EXPECT_TRUE(QTest::qWaitFor(
            [this] { return QApplication::activeWindow() == window.get() && ActiveXWindow() == window->winId(); }, 5000));
        EXPECT_TRUE(messages.messages().empty()) << messages.texts().front();
        shell::CloseAllForms();
        window.reset();
        isam::VmxCloseAll();
        core::ResetState();
    }
}

// A fixture of the program's data with every window registered and the main window shown, holding the
// keyboard; the windows open in its work area as from the menu.
template <class Base>
class InTheMainWindow : public Base {
protected:
    void SetUp() override {
        if (!g_missing.empty()) GTEST_SKIP() << g_missing;
        Base::SetUp();
        shell::RegisterShellForms();
        app::RegisterProgramForms();
        window = std::make_unique<shell::MDIForm1>();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return QApplication::activeWindow() == window.get() && ActiveXWindow() == window->winId(); }, 5000));
    }
    void TearDown() override {
        shell::CloseAllForms();
        window.reset();
        if (g_missing.empty()) Base::TearDown();
    }
    // Waits until `control` has the keyboard.
    static bool Holds(const QWidget *control) {
        return QTest::qWaitFor([control] { return QApplication::focusWidget() == control; }, 5000);
    }

    std::unique_ptr<shell::MDIForm1> window;
};

using PaymentByKeys = InTheMainWindow<testsupport::ScheduleFixture>;

// A due of the payment window ticked with Tab, the arrows and Space, then registered with Alt+R.
TEST_F(PaymentByKeys, ADueIsTickedAndPaidWithTheKeysAlone) {
    AddSampleDues();
    CreateArchives({"cx"});
    SetCounter("mcc", 0);
    PutBankAccount("99999", "Cassa contante");
    core::State().TodayDate = "15/03/2024";
    shell::Form *form = shell::ShowForm("REGPF");
    auto *party = form->findChild<QLineEdit *>("text1");
    auto *dues = form->findChild<QListWidget *>("List1");
    ASSERT_TRUE(Holds(party));
    TypeText(kRossi);
    Type({"Tab"});
    ASSERT_TRUE(Holds(dues));
    ASSERT_EQ(dues->count(), 1);
    Type({"Down", "space", "Tab"});
    ASSERT_TRUE(Holds(form->findChild<QWidget *>("text2")));
    EXPECT_EQ(dues->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(party->text(), kRossi);
    Type({"alt+r"});
    EXPECT_TRUE(QTest::qWaitFor([this] { return CustomerDue("00000001")->PaymentDate == "20240315"; }, 5000));
    EXPECT_EQ(Counter("mcc"), 1);
    EXPECT_TRUE(messages.messages().empty()) << messages.texts().front();
}

// The same payment of part of the due, "&Registra" reached by Tab and pressed by Return; the question of
// the difference (NO preselected) answered by Left and Return on the program's own box: SI, and the entry
// of the difference opens.
TEST_F(PaymentByKeys, ReturnPressesTheFocusedButtonAndAnswersTheFocusedChoice) {
    AddSampleDues();
    CreateArchives({"cx"});
    SetCounter("mcc", 0);
    PutBankAccount("99999", "Cassa contante");
    core::State().TodayDate = "15/03/2024";
    shell::InstallMessageBox();
    shell::Form *form = shell::ShowForm("REGPF");
    auto *party = form->findChild<QLineEdit *>("text1");
    auto *registra = form->findChild<QWidget *>("command1");
    ASSERT_TRUE(Holds(party));
    TypeText(kRossi);
    Type({"Tab"});
    ASSERT_TRUE(Holds(form->findChild<QListWidget *>("List1")));
    Type({"Down", "space", "Tab", "Tab"});
    ASSERT_TRUE(Holds(form->findChild<QWidget *>("text4")));
    TypeText("1000");
    for (int i = 0; i < 6 && QApplication::focusWidget() != registra; ++i) {
        Type({"Tab"});
        QTest::qWait(150);
    }
    ASSERT_TRUE(Holds(registra));
    // The box, then the entry of the difference, answered by the keys as each one holds the keyboard.
    QStringList seen;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isActiveWindow() || seen.contains(modal->objectName())) return;
        seen << modal->objectName();
        if (modal->objectName() == "MESSAGG") Type({"Left", "Return"});
        else Type({"Escape"});
    });
    answer.start(100);
    Type({"Return"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2 && !QApplication::activeModalWidget(); }, 10000))
        << seen.join(',').toStdString();
    answer.stop();
    EXPECT_EQ(seen, (QStringList{"MESSAGG", "REGSCA2_dialog"}));
    EXPECT_EQ(CustomerDue("00000001")->PaymentDate, "20240315");
    core::SetMessageAnswerer(nullptr);
}

using InvoiceByKeys = InTheMainWindow<testsupport::ScheduleFixture>;

// A sales invoice typed with Return alone between its boxes: the date goes on to the number, whose Return
// only beeps (Tab goes on from it), the document date to the customer, the account to the taxable amount,
// which takes "1000" on Return and goes on to the VAT code, the invoice total following it.
TEST_F(InvoiceByKeys, ReturnWalksTheSalesInvoiceAndTheTotalFollowsTheAmount) {
    CreateArchives({"ia", "iv", "ic"});
    core::State().TodayDate = "15/03/2024";
    shell::Form *form = shell::ShowForm("mcfv");
    const auto box = [form](const char *name) { return form->findChild<QLineEdit *>(name); };
    ASSERT_TRUE(Holds(box("text1")));
    TypeText("1503");
    Type({"Return"});
    ASSERT_TRUE(Holds(box("text2")));
    TypeText("7");
    const int beepsBefore = beeps.count();
    Type({"Return"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return beeps.count() == beepsBefore + 1; }, 3000));
    EXPECT_TRUE(Holds(box("text2")));
    Type({"Tab"});
    ASSERT_TRUE(Holds(box("text3")));
    Type({"Return"});
    ASSERT_TRUE(Holds(box("text5")));
    TypeText(kRossi);
    Type({"Return"});
    ASSERT_TRUE(Holds(box("controp_0")));
    Type({"Return"});
    ASSERT_TRUE(Holds(box("imponibile_0")));
    TypeText("1000");
    Type({"Return"});
    EXPECT_TRUE(Holds(box("codiva_0")));
    EXPECT_EQ(box("imponibile_0")->text(), "1.000,00");
    EXPECT_EQ(box("text6")->text(), "1.000,00");
    EXPECT_EQ(box("text1")->text(), "15/03/2024");
    EXPECT_EQ(box("text2")->text(), "7");
    EXPECT_EQ(box("text3")->text(), "15/03/2024");
    EXPECT_EQ(beeps.count(), beepsBefore + 1);
    EXPECT_TRUE(messages.messages().empty()) << messages.texts().front();
}

using CancellationByKeys = InTheMainWindow<testsupport::ScheduleFixture>;

// The movement cancellation from its menu entry, a modal window under the window manager: a date typed in
// "Dalla data" and Return fill the list from that date and leave the box for it, nothing chosen; End then
// chooses the last line and Home the first; "&Elimina" is not pressed, so no question comes and nothing is
// deleted.
TEST_F(CancellationByKeys, ReturnInTheDateFillsTheListAndDeletesNothing) {
    PutDeposit("00000001", "20240105");
    PutDeposit("00000002", "20240107");
    core::State().TodayDate = "20/12/2024";
    messages.setFallback(core::kResultYes);   // a question asked by mistake would delete
    bool typed = false;
    QStringList lines;
    QString focus;
    std::vector<int> chosen;   // before any key, after End, after Home
    QTimer::singleShot(0, [&] {
        shell::Form *form = shell::OpenForm("ANNMOVCA");
        ASSERT_NE(form, nullptr);
        auto *date = form->findChild<QLineEdit *>("text1");
        auto *list = form->findChild<QListWidget *>("List1");
        if (QTest::qWaitFor([&] { return ActiveXWindow() == form->window()->winId(); }, 5000) && Holds(date)) {
            typed = true;
            TypeText("01012024");
            Type({"Return"});
            EXPECT_TRUE(QTest::qWaitFor([list] { return list->count() > 0; }, 5000));
            for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text().left(10);
            focus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            const auto choice = [list] {
                const QList<QListWidgetItem *> items = list->selectedItems();
                return items.size() == 1 && items.first() == list->currentItem() ? list->currentRow() : -1;
            };
            chosen.push_back(choice());
            for (const char *key : {"End", "Home"}) {
                const int before = choice();
                Type({key});
                EXPECT_TRUE(QTest::qWaitFor([&] { return choice() != before; }, 3000)) << key;
                chosen.push_back(choice());
            }
        }
        form->closeForm();
    });
    shell::DispatchMenuKey("o11");
    ASSERT_TRUE(typed);
    EXPECT_EQ(lines, (QStringList{"05/01/2024", "07/01/2024"}));
    EXPECT_EQ(focus, "List1");
    EXPECT_EQ(chosen, (std::vector<int>{-1, 1, 0}));
    EXPECT_TRUE(messages.messages().empty()) << messages.texts().front();
    EXPECT_EQ(testsupport::StoredKeys<core::CashMovementRecord>("cx"), (std::vector<std::string>{"00000001", "00000002"}));
}

using WindowsByKeys = InTheMainWindow<testsupport::ScheduleFixture>;

// With two windows open Ctrl+F6 brings the one behind to the front with the keyboard, and Ctrl+Shift+F6
// goes back; what was typed in each stays.
TEST_F(WindowsByKeys, CtrlF6BringsTheWindowBehindToTheFront) {
    AddSampleDues();
    shell::Form *payment = shell::ShowForm("REGPF");
    auto *party = payment->findChild<QLineEdit *>("text1");
    ASSERT_TRUE(Holds(party));
    TypeText("Zz");
    ASSERT_TRUE(QTest::qWaitFor([party] { return party->text() == "Zz"; }, 5000));
    shell::Form *search = shell::ShowForm("TROVA");
    auto *pattern = search->findChild<QLineEdit *>("text1");
    ASSERT_TRUE(Holds(pattern));
    const auto front = [this] {
        const QMdiSubWindow *active = window->workArea()->activeSubWindow();
        return active ? active->widget()->objectName() : QString();
    };
    Type({"ctrl+F6"});
    EXPECT_TRUE(Holds(party)) << front().toStdString();
    EXPECT_EQ(front(), "REGPF");
    EXPECT_EQ(party->text(), "Zz");
    Type({"ctrl+F6"});
    EXPECT_TRUE(Holds(pattern)) << front().toStdString();
    EXPECT_EQ(front(), "TROVA");
    Type({"ctrl+shift+F6"});
    EXPECT_TRUE(Holds(party)) << front().toStdString();
    Type({"ctrl+shift+F6"});
    EXPECT_TRUE(Holds(pattern)) << front().toStdString();
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(beeps.count(), 0);
}

using NotebookByKeys = InTheMainWindow<PagesFixture>;

// What is typed as the notebook opens lands on its page 1; Ctrl+PgDn turns to page 2, which takes the typing.
TEST_F(NotebookByKeys, PageTwoIsReachedAndWrittenWithTheKeys) {
    shell::ShowForm("NOTES");
    TypeText("uno");
    Type({"ctrl+Next"});
    TypeText("due");
    Type({"Escape"});
    ASSERT_TRUE(QTest::qWaitFor([] { return !shell::OpenForm("NOTES"); }, 5000));
    EXPECT_EQ(StoredNotesText(office::NotebookPageKey(0, 1)), QString("uno"));
    EXPECT_EQ(StoredNotesText(office::NotebookPageKey(0, 2)), QString("due"));
    EXPECT_TRUE(messages.messages().empty());
}

// The font of a page by keys: the menu key opens the page's menu, "Font" the font dialog, whose Tab goes on
// to "Dimensione"; Return there presses OK, as in the system's own dialog, and the text selected takes
// the size typed.
TEST_F(NotebookByKeys, ReturnInTheSizeOfTheFontDialogPressesOk) {
    shell::ShowForm("NOTES");
    TypeText("uno");
    auto *page = qobject_cast<QTextEdit *>(QApplication::focusWidget());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->toPlainText() == "uno"; }, 5000));
    Type({"ctrl+a"});
    bool typed = false, okByReturn = false;
    QTimer act;
    QObject::connect(&act, &QTimer::timeout, [&] {
        QPointer<QWidget> dialog = QApplication::activeModalWidget();
        if (typed || !dialog || dialog->objectName() != "CommonDialog1" || !dialog->isActiveWindow()) return;
        typed = true;
        auto *size = dialog->findChild<QComboBox *>("fontSize");
        Type({"Tab"});
        if (QTest::qWaitFor([size] { return size->hasFocus(); }, 3000)) {
            Type({"ctrl+a"});
            TypeText("20");
            Type({"Return"});
            okByReturn = QTest::qWaitFor([dialog] { return !dialog || !dialog->isVisible(); }, 3000);
        }
        if (dialog && dialog->isVisible()) Type({"Escape"});
    });
    act.start(100);
    Type({"Menu"});
    QMenu *menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&menu] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }, 5000));
    for (int i = 0; i < 10 && (!menu->activeAction() || menu->activeAction()->text() != "Font"); ++i) {
        Type({"Down"});
        QTest::qWait(100);
    }
    ASSERT_TRUE(menu->activeAction() && menu->activeAction()->text() == "Font");
    Type({"Return"});
    EXPECT_TRUE(QTest::qWaitFor([&typed] { return typed && !QApplication::activeModalWidget(); }, 10000));
    act.stop();
    EXPECT_TRUE(okByReturn);
    QTextCursor chosen = page->textCursor();
    chosen.setPosition(1);
    EXPECT_EQ(chosen.charFormat().fontPointSize(), 20);
}

using AssetViewByKeys = InTheMainWindow<testsupport::AssetFixture>;

// Once the card is loaded Tab and Shift+Tab go from its plan to the asset's choice and back.
TEST_F(AssetViewByKeys, TheNameFieldIsReachedAgainFromThePlan) {
    PutAsset("00001", "Furgone", assets::ComputeDepreciationPlan(1000, 20, false, 2024));
    shell::Form *form = shell::ShowForm("VISBENE");
    auto *name = form->findChild<QLineEdit *>("text17");
    ASSERT_TRUE(Holds(name));
    TypeText("Furgone");
    Type({"Tab"});
    ASSERT_TRUE(QTest::qWaitFor([form, name] {
        const QWidget *focus = QApplication::focusWidget();
        return focus && focus != name && form->isAncestorOf(focus);
    }, 5000));
    EXPECT_EQ(form->findChild<QLabel *>("Label101")->text(), "Furgone");
    const QWidget *plan = QApplication::focusWidget();
    Type({"Down", "Tab"});
    EXPECT_TRUE(Holds(name));
    Type({"shift+Tab"});
    EXPECT_TRUE(Holds(plan));
    Type({"shift+Tab"});
    EXPECT_TRUE(Holds(name));
}

// Return loads the card and keeps the keyboard in the emptied choice: the next description typed at once
// loads the next card, none of it lost in the plan.
TEST_F(AssetViewByKeys, DescriptionsTypedOneAfterAnotherWithReturnEachLoadTheirCard) {
    PutAsset("00001", "Furgone", assets::ComputeDepreciationPlan(1000, 20, false, 2024), 1000);
    PutAsset("00002", "Tornio", assets::ComputeDepreciationPlan(2000, 20, false, 2024), 2000);
    shell::Form *form = shell::ShowForm("VISBENE");
    auto *name = form->findChild<QLineEdit *>("text17");
    auto *shown = form->findChild<QLabel *>("Label101");
    ASSERT_TRUE(Holds(name));
    for (const char *description : {"Furgone", "Tornio"}) {
        SCOPED_TRACE(description);
        TypeText(description);
        Type({"Return"});
        EXPECT_TRUE(QTest::qWaitFor([shown, description] { return shown->text() == description; }, 5000))
            << shown->text().toStdString();
        EXPECT_TRUE(Holds(name));
        EXPECT_EQ(name->text(), "");
    }
    EXPECT_EQ(form->findChild<QLabel *>("Label106")->text(), "2.000,00");
    EXPECT_EQ(beeps.count(), 0);
}

using BankAccountByKeys = InTheMainWindow<testsupport::CompanyYearFixture>;

// The bank account window takes its first keys in the description.
TEST_F(BankAccountByKeys, TheFirstKeysLandInTheDescription) {
    shell::ShowForm("REGCC");
    TypeText("Banca Etica");
    auto *description = shell::OpenForm("REGCC")->findChild<QLineEdit *>("text1");
    EXPECT_TRUE(QTest::qWaitFor([description] { return description->text() == "Banca Etica"; }, 5000))
        << description->text().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), description);
}

}  // namespace

int main(int argc, char **argv) {
    Desktop desktop;
    if (desktop.start()) qputenv("QT_QPA_PLATFORM", "xcb");
    else qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    shell::InstallDesktopLook();
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::AddQtLeftoverProbes();
    testsupport::InstallLeftoverCheck();
    return RUN_ALL_TESTS();
}
