// ATTESA: the window of a wait for another workstation. Every wait of the program for another process
// (a posting waiting for another workstation's posting, a record lock, an archive another process keeps
// busy) turns through WaitTurn; once a wait has lasted about a second this one small window says what is
// awaited, with "Annulla", and while it shows only it takes the keyboard and the mouse. "Annulla" (or
// Esc) gives the wait up; so does the program's end, through the archive library (isam::VmxGiveUpWaits).
// The window goes as soon as the wait is over. The program's end shows no window: its waits are short
// and shown by nothing.
#pragma once

#include "platform/seams.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <string_view>

class QLabel;

namespace shell {

// What a wait of the archive library awaits, as the window says it.
extern const char *const kAwaitingArchiveText;

class ATTESA : public QDialog {
    Q_OBJECT
public:
    // How long a wait goes unshown, and how long without a turn ends it (milliseconds).
    static constexpr int kShownAfterMs = 1000;
    static constexpr int kOverAfterMs = 200;

    // The one window of every wait.
    static ATTESA &Instance();

    // One turn of a wait (see WaitTurn).
    bool Turn(std::string_view awaited);

protected:
    void reject() override;

private:
    ATTESA();
    void Over();

    QLabel *label1_;
    QElapsedTimer waited_;      // since the wait began
    QElapsedTimer lastTurn_;    // since its last turn
    QTimer over_;               // hides the window once the turns stop
    bool givenUp_ = false;
    // The wait under way, and whether it was given up, forgotten with the rest of the program-wide state:
    // the next turn begins another wait.
    platform::Remembered waitForgotten_{"shell::ATTESA", [this] {
                                            Over();
                                            givenUp_ = false;
                                            waited_.invalidate();
                                            lastTurn_.invalidate();
                                        }};
};

// One turn of a wait for another workstation: the windows stay painted, and once the wait lasts about a
// second ATTESA says `awaited`. False when the wait is to be given up: "Annulla" pressed, or the window
// closed by the program's end.
bool WaitTurn(std::string_view awaited);

// The archive library's waits for another workstation turn through WaitTurn, saying
// kAwaitingArchiveText (the program's services install it).
void ShowArchiveWaits();

// While it lives, every wait of the archive library gives up (as when the user leaves it) once
// `milliseconds` have passed since it was made, however long each turn takes, and is shown meanwhile as
// before; then the waits are as they were. For a wait the user did not ask for: the start's.
class ArchiveWaitsBounded {
public:
    explicit ArchiveWaitsBounded(int milliseconds);
    ~ArchiveWaitsBounded();
    ArchiveWaitsBounded(const ArchiveWaitsBounded &) = delete;
    ArchiveWaitsBounded &operator=(const ArchiveWaitsBounded &) = delete;

private:
    std::function<bool()> before_;   // the waits as they were
};

}  // namespace shell
