// How the agenda and the notes windows write their pages: typing never waits on the disk. A change of a
// page is written once the typing pauses, and at the latest half a second after the first change not yet
// written, so that a page typed without a pause is still written twice a second and what a crash can
// lose is at most that last half second. The window writes whatever is pending at once when the page
// shown is about to change, when the page loses the focus and when the window closes; the program's quit
// writes it too.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace office {

class PagePacer : public QObject {
    Q_OBJECT
public:
    // The longest a change waits before it is written.
    static constexpr int kDelayMs = 500;

    // `write` writes the page as it stands; it runs on the window's thread, never during another write.
    PagePacer(QObject *owner, std::function<void()> write);
    ~PagePacer() override;

    // A change of the page: written within kDelayMs.
    void Changed();
    // Writes the pending change now; nothing when there is none.
    void Flush();
    bool Pending() const { return timer_.isActive(); }

    // Writes every window's pending change: the program's end, before the archives are closed.
    static void FlushAll();

private:
    QTimer timer_;
    std::function<void()> write_;
};

}  // namespace office
