#include "qt_leftovers.h"

#include "leftovers.h"
#include "shell/forms.h"

#include <gtest/gtest.h>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

// Qt's hooks for tools that follow every QObject (QtCore exports them; qhooks_p.h declares them).
extern quintptr qtHookData[];

namespace testsupport {

namespace {

// ---------------------------------------------------------------------------------------------------
// Every QObject made since the probes were added, so that the timers among them can be found.

enum HookIndex { kHookDataVersion = 0, kHookDataSize = 1, kAddQObject = 3, kRemoveQObject = 4 };
using ObjectHook = void (*)(QObject *);

std::mutex g_objectsMutex;
std::unordered_set<QObject *> g_objects;
ObjectHook g_nextAdd = nullptr, g_nextRemove = nullptr;

void ObjectMade(QObject *object) {
    {
        const std::lock_guard<std::mutex> lock(g_objectsMutex);
        g_objects.insert(object);
    }
    if (g_nextAdd) g_nextAdd(object);
}

void ObjectGone(QObject *object) {
    {
        const std::lock_guard<std::mutex> lock(g_objectsMutex);
        g_objects.erase(object);
    }
    if (g_nextRemove) g_nextRemove(object);
}

void FollowObjects() {
    if (qtHookData[kHookDataVersion] < 1 || qtHookData[kHookDataSize] <= kRemoveQObject) return;
    g_nextAdd = reinterpret_cast<ObjectHook>(qtHookData[kAddQObject]);
    g_nextRemove = reinterpret_cast<ObjectHook>(qtHookData[kRemoveQObject]);
    qtHookData[kAddQObject] = reinterpret_cast<quintptr>(&ObjectMade);
    qtHookData[kRemoveQObject] = reinterpret_cast<quintptr>(&ObjectGone);
}

std::string Named(const QObject *object) {
    std::string name = object->metaObject()->className();
    if (!object->objectName().isEmpty()) name += " \"" + object->objectName().toStdString() + "\"";
    return name;
}

// ---------------------------------------------------------------------------------------------------
// Timers

bool IsPendingSingleShot(const QObject *object) {
    return std::strcmp(object->metaObject()->className(), "QSingleShotTimer") == 0;
}

// A QTimer::singleShot with a context object keeps its timer after the context went, and fires nothing:
// only one without a context, or whose context still stands, is left behind. Qt does not tell the
// context; it is read where the timer keeps it (a QPointer), found once by a timer made for that purpose.
// Without that place every single shot not yet fired counts.
class SingleShotContexts {
public:
    void Learn() {
        auto context = std::make_unique<QObject>();
        std::vector<QObject *> before = SingleShots();
        QTimer::singleShot(3600000, context.get(), [] {});
        QObject *timer = nullptr;
        for (QObject *made : SingleShots())
            if (std::find(before.begin(), before.end(), made) == before.end()) timer = made;
        if (!timer) return;
        const auto *bytes = reinterpret_cast<const unsigned char *>(timer);
        for (std::size_t at = sizeof(QObject) + sizeof(void *); at < sizeof(QObject) + 8 * sizeof(void *);
             at += sizeof(void *)) {
            if (Word(bytes + at) != reinterpret_cast<quintptr>(context.get())) continue;
            pointerAt_ = at - sizeof(void *);
            const bool standing = Standing(timer);
            context.reset();
            if (!standing || Standing(timer)) pointerAt_ = 0;
            break;
        }
        delete timer;
    }
    // The single shot fires into the next test: it has no context, or its context still stands.
    bool Fires(const QObject *timer) const {
        if (pointerAt_ == 0) return true;
        return Word(reinterpret_cast<const unsigned char *>(timer) + pointerAt_) == 0 || Standing(timer);
    }

private:
    static std::vector<QObject *> SingleShots() {
        std::vector<QObject *> found;
        const std::lock_guard<std::mutex> lock(g_objectsMutex);
        for (QObject *object : g_objects)
            if (IsPendingSingleShot(object)) found.push_back(object);
        return found;
    }
    static quintptr Word(const unsigned char *at) {
        quintptr word;
        std::memcpy(&word, at, sizeof word);
        return word;
    }
    // The QPointer's shared data: its strong count is 0 once the object went.
    bool Standing(const QObject *timer) const {
        const quintptr data = Word(reinterpret_cast<const unsigned char *>(timer) + pointerAt_);
        if (data == 0) return false;
        int counts[2];
        std::memcpy(counts, reinterpret_cast<const void *>(data), sizeof counts);
        return counts[1] != 0;
    }

    std::size_t pointerAt_ = 0;  // where the context's QPointer begins in the timer; 0 when not found
};

SingleShotContexts g_singleShots;

// The timers made since the probes were added that still run, and the single shots not yet fired that
// would fire, of this thread; with `husks`, the single shots whose context went too.
std::vector<QObject *> LiveTimers(bool husks = false) {
    std::vector<QObject *> live;
    const std::lock_guard<std::mutex> lock(g_objectsMutex);
    for (QObject *object : g_objects) {
        if (object->thread() != QThread::currentThread()) continue;
        const auto *timer = qobject_cast<const QTimer *>(object);
        if ((timer && timer->isActive()) || (IsPendingSingleShot(object) && (husks || g_singleShots.Fires(object))))
            live.push_back(object);
    }
    return live;
}

std::string DescribeTimer(QObject *object) {
    if (const auto *timer = qobject_cast<const QTimer *>(object)) {
        std::string line = "timer still running: " + Named(timer) + (timer->isSingleShot() ? " once in " : " every ") +
                           std::to_string(timer->interval()) + " ms";
        if (const QObject *owner = timer->parent()) line += ", of " + Named(owner);
        return line + " (stop it, or make it a member of the test or fixture)";
    }
    int interval = -1;
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance()) {
        const auto timers = dispatcher->registeredTimers(object);
        if (!timers.isEmpty()) interval = timers.front().interval;
    }
    return "QTimer::singleShot of " + std::to_string(interval) +
           " ms not fired yet (give it a context object that goes with the test, or wait for it)";
}

// Takes the QTimer::singleShot(0, functor) calls not yet made (posted to this thread's QThread object),
// and counts them: they are never made.
class PendingCalls : public QObject {
public:
    int dropped = 0;
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::MetaCall) return false;
        ++dropped;
        return true;
    }
};

int DropPendingCalls() {
    PendingCalls calls;
    QThread *thread = QThread::currentThread();
    thread->installEventFilter(&calls);
    QCoreApplication::sendPostedEvents(thread, QEvent::MetaCall);
    thread->removeEventFilter(&calls);
    return calls.dropped;
}

// ---------------------------------------------------------------------------------------------------
// Windows

std::vector<QWidget *> ShownWindows() {
    std::vector<QWidget *> shown;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible()) shown.push_back(window);
    return shown;
}

std::string DescribeWindow(const QWidget *window) {
    std::string line = "window still shown: " + Named(window);
    if (!window->windowTitle().isEmpty()) line += " (\"" + window->windowTitle().toStdString() + "\")";
    if (window == QApplication::activeModalWidget()) line += ", modal";
    return line + " (close it, or make it a member of the test or fixture)";
}

// ---------------------------------------------------------------------------------------------------
// A modal window that nothing closes.

class ModalWatch : public QObject {
public:
    ModalWatch() {
        connect(&tick_, &QTimer::timeout, this, [this] { look(); });
        tick_.start(1000);
    }

private:
    void look() {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal != watched_) {
            watched_ = modal;
            since_.start();
            return;
        }
        if (!modal || since_.elapsed() < kModalLimitMs) return;
        ADD_FAILURE() << "The modal window " << Named(modal) << " waited " << kModalLimitMs / 1000
                      << " s and nothing of the test closed it (its closer never came, or did not close it); "
                         "it has been closed so that the binary goes on";
        if (auto *dialog = qobject_cast<QDialog *>(modal)) dialog->reject();
        else modal->close();
        watched_ = nullptr;
    }

    QTimer tick_;
    QPointer<QWidget> watched_;
    QElapsedTimer since_;
};

}  // namespace

void AddQtLeftoverProbes() {
    // Made before the objects are followed, so never taken for a timer a test left.
    new ModalWatch;
    FollowObjects();
    g_singleShots.Learn();
    AddLeftoverProbe({[] {
                          std::vector<std::string> left;
                          for (const QWidget *window : ShownWindows()) left.push_back(DescribeWindow(window));
                          for (QObject *timer : LiveTimers()) left.push_back(DescribeTimer(timer));
                          if (const int calls = DropPendingCalls())
                              left.push_back(std::to_string(calls) +
                                             " QTimer::singleShot(0, …) without a context object not made yet "
                                             "(they have been dropped)");
                          if (QApplication::overrideCursor())
                              left.push_back(
                                  "override cursor still set (QApplication::setOverrideCursor without "
                                  "its restoreOverrideCursor)");
                          return left;
                      },
                      [] {
                          shell::CloseAllForms();
                          for (QWidget *window : ShownWindows()) {
                              window->close();
                              window->hide();
                          }
                          QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                          for (QObject *timer : LiveTimers(true)) {
                              if (auto *running = qobject_cast<QTimer *>(timer)) running->stop();
                              else delete timer;
                          }
                          while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
                          QThreadPool::globalInstance()->waitForDone(10000);
                      }});
}

}  // namespace testsupport
