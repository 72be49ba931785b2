// How the agenda and the notes windows write their pages: typing never waits on the disk. A change of a
// page is written once the typing pauses, and at the latest half a second after the first change not yet
// written, so that a page typed without a pause is still written twice a second and what a crash can
// lose is at most that last half second. The window writes whatever is pending at once when the page
// shown is about to change, when the page loses the focus and when the window closes; the program's end
// writes it too.
//
// A page stays pending until a write of it succeeds: a write that fails (a full disk, a storage that
// refuses) leaves it pending, and the next change, the next flush, the window's close and the program's
// end try it again. The window keeps what such a page held until then, whatever page it shows meanwhile.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QTextEdit;

namespace office {

// What a page whose archive could not be opened says (its open was reported): nothing typed on it could
// be stored, so it takes no typing.
inline constexpr const char *kPageArchiveClosedText =
    "L'archivio delle pagine non è aperto: la pagina non può essere scritta";
// Makes the page read-only, saying kPageArchiveClosedText where its text would be.
void RefuseTyping(QTextEdit *page);

class PagePacer : public QObject {
    Q_OBJECT
public:
    // The longest a change waits before it is written.
    static constexpr int kDelayMs = 500;

    // `write` writes the pending pages as they stand and answers whether every one of them is now in the
    // archive; `tell` asks it to tell the user of a failure even when it told of one before. It runs on
    // the window's thread, never during another write.
    using Write = std::function<bool(bool tell)>;
    PagePacer(QObject *owner, Write write);
    ~PagePacer() override;

    // A change of the page: written within kDelayMs.
    void Changed();
    // Writes what is pending now; true when nothing is left pending (also when nothing was).
    bool Flush();
    // The last write before the window closes or the program ends: as Flush, and a failure is told.
    bool Finish();
    // A change waits for its write, or the last write failed.
    bool Pending() const { return timer_.isActive() || unwritten_; }

    // Writes every window's pending pages, a failure told: the program's end, before the archives are
    // closed. True when nothing is left pending.
    static bool FinishAll();

private:
    bool WriteNow(bool tell);

    QTimer timer_;
    Write write_;
    bool unwritten_ = false;   // the last write failed
    bool writing_ = false;     // a write is under way (its failure's message box may be open)
};

}  // namespace office
