#include "shell/waitwindow.h"

#include "core/message.h"
#include "isam/vmx.h"
#include "shell/forms.h"
#include "shell/twips.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace shell {

const char *const kAwaitingArchiveText = "In attesa che un'altra postazione liberi l'archivio…";

ATTESA &ATTESA::Instance() {
    static ATTESA *window = new ATTESA;   // lives as long as the application; never deleted after it
    return *window;
}

ATTESA::ATTESA() {
    setObjectName("ATTESA");
    setWindowTitle(QString::fromUtf8(core::kProgramTitle));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(TwipsToPixels(5400), TwipsToPixels(1500));
    label1_ = new QLabel(this);
    label1_->setObjectName("Label1");
    label1_->setWordWrap(true);
    label1_->setGeometry(TwipsRect(240, 180, 4920, 600));
    auto *command1 = new QPushButton(QStringLiteral("&Annulla"), this);
    command1->setObjectName("Command1");
    command1->setGeometry(TwipsRect(3825, 900, 1335, 375));
    connect(command1, &QPushButton::clicked, this, &ATTESA::reject);
    PressFocusedButtonOnEnter(this);
    over_.setInterval(kOverAfterMs / 2);
    connect(&over_, &QTimer::timeout, this, [this] {
        if (lastTurn_.elapsed() > kOverAfterMs) Over();
    });
}

// "Annulla", Esc, the close: the wait is given up at its next turn.
void ATTESA::reject() {
    givenUp_ = true;
    Over();
}

void ATTESA::Over() {
    over_.stop();
    hide();
}

bool ATTESA::Turn(std::string_view awaited) {
    // A turn long after the last one begins another wait.
    if (!lastTurn_.isValid() || lastTurn_.elapsed() > kOverAfterMs) {
        waited_.start();
        givenUp_ = false;
    }
    lastTurn_.start();
    // The end shows no window; its waits are bounded by the archive library.
    if (core::ProgramEnding()) return true;
    const bool showing = !givenUp_ && !isVisible() && waited_.elapsed() >= kShownAfterMs;
    if (showing || isVisible())
        label1_->setText(QString::fromUtf8(awaited.data(), static_cast<qsizetype>(awaited.size())));
    if (showing) {
        show();
        raise();
        activateWindow();
        over_.start();
    }
    // While the window shows it alone takes the input (it is modal); before, none is taken.
    QApplication::processEvents(isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    return !givenUp_;
}

bool WaitTurn(std::string_view awaited) { return ATTESA::Instance().Turn(awaited); }

void ShowArchiveWaits() { isam::VmxSetWaitCallback([] { return WaitTurn(kAwaitingArchiveText); }); }

ArchiveWaitsBounded::ArchiveWaitsBounded(int milliseconds) : before_(isam::VmxWaitCallback()) {
    QElapsedTimer since;
    since.start();
    isam::VmxSetWaitCallback([since, milliseconds, before = before_] {
        if (since.elapsed() >= milliseconds) return false;
        return !before || before();
    });
}

ArchiveWaitsBounded::~ArchiveWaitsBounded() { isam::VmxSetWaitCallback(before_); }

}  // namespace shell
