#include "app/program.h"

#include "assets/forms/register.h"
#include "bank/forms/register.h"
#include "company/forms/register.h"
#include "maintenance/forms/register.h"
#include "masterdata/forms/register.h"
#include "office/forms/register.h"
#include "parties/forms/register.h"
#include "registrations/forms/register.h"
#include "reports/forms/register.h"
#include "schedule/forms/register.h"
#include "vat/forms/register.h"
#include "vatcomm/forms/register.h"
#include "withholding/forms/register.h"

#include "core/message.h"
#include "core/session.h"
#include "core/state.h"
#include "isam/refusals.h"
#include "isam/vmx.h"
#include "platform/endsignals.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QShortcutEvent>
#include <QPointer>
#include <QShortcut>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

#include <unistd.h>

namespace app {

namespace {

// An end asked by a signal waits for the outermost event loop: the windows that run loops of their own
// are closed first, and a wait of the archive library gives up (isam::VmxGiveUpWaits) so that the call
// that waits returns.
bool (*g_companyChosen)() = nullptr;
bool g_endAsked = false;
bool g_stepPosted = false;
QPointer<QWidget> g_escaped;   // the last window closed as its Esc would close it
QPointer<QWidget> g_closed;    // the last window closed as its close button would close it

// The innermost window that runs a loop of its own: a popup, else a modal window (a message box, a
// dialog, a form shown modally).
QWidget *InnerWindow() {
    if (QWidget *popup = QApplication::activePopupWidget()) return popup;
    return QApplication::activeModalWidget();
}

// Closes the window as its close button would: a dialog rejected, another window closed.
void CloseWindow(QWidget *window) {
    if (auto *dialog = qobject_cast<QDialog *>(window)) dialog->reject();
    else window->close();
}

// Presses Esc on the window, on the window alone (not through the application's shortcuts, which follow
// the focus and may be another window's): the Esc shortcut nearest to its focus (a form's own Esc), else
// what Esc does to a dialog or a popup, its close.
void PressEsc(QWidget *window) {
    const QKeySequence esc(Qt::Key_Escape);
    QWidget *focus = window->focusWidget() ? window->focusWidget() : window;
    for (QWidget *w = focus; w; w = w == window ? nullptr : w->parentWidget()) {
        for (QShortcut *shortcut : w->findChildren<QShortcut *>(Qt::FindDirectChildrenOnly)) {
            if (!shortcut->isEnabled() || !shortcut->keys().contains(esc)) continue;
            QShortcutEvent pressed(esc, 0);
            QCoreApplication::sendEvent(shortcut, &pressed);
            return;
        }
    }
    CloseWindow(window);
}

// One step of the end, posted by an event loop about to wait: the innermost window closed as its Esc
// would close it, or, when its Esc leaves it open (a window that ignores Esc, as the company choice
// does), as its close button would; one that stays open even so is the user's to close. Once only the
// outermost loop runs, the end itself.
void StepTowardsEnd() {
    g_stepPosted = false;
    if (!g_endAsked) return;
    if (QWidget *inner = InnerWindow()) {
        if (inner != g_escaped) {
            g_escaped = inner;
            PressEsc(inner);
        } else if (inner != g_closed) {
            g_closed = inner;
            CloseWindow(inner);
        }
        return;
    }
    if (QThread::currentThread()->loopLevel() > 1) return;
    g_endAsked = false;
    EndProgram(g_companyChosen && g_companyChosen());
}

// Every time an event loop is about to wait while the end is asked, and there is a step to take.
void OnLoopIdle() {
    if (!g_endAsked || g_stepPosted) return;
    QWidget *inner = InnerWindow();
    if (inner ? inner == g_closed : QThread::currentThread()->loopLevel() > 1) return;
    g_stepPosted = true;
    QTimer::singleShot(0, QCoreApplication::instance(), StepTowardsEnd);
}

}  // namespace

void RegisterProgramForms() {
    masterdata::RegisterMasterdataForms();
    company::RegisterCompanyForms();
    parties::RegisterPartyForms();
    registrations::RegisterRegistrationForms();
    office::RegisterOfficeForms();
    schedule::RegisterScheduleForms();
    bank::RegisterBankForms();
    maintenance::RegisterMaintenanceForms();
    withholding::RegisterWithholdingForms();
    vat::RegisterVatForms();
    assets::RegisterAssetForms();
    reports::RegisterReportForms();
    vatcomm::RegisterVatCommForms();
}

void EndProgram(bool companyChosen) {
    // The end shows no window, and its own writes wait for other processes only kEndWaitMs in all: a
    // page that cannot be written by then is kept beside its archive for the next start.
    core::BeginProgramEnd();
    isam::VmxGiveUpWaitsAfter(kEndWaitMs);
    // A posting that the end came in the middle of goes back whole, as after a crash; the pages would
    // otherwise join it and go back with it.
    while (isam::VmxPostingDepth() > 0) isam::VmxEndPosting(false);
    office::WritePendingPages();
    if (companyChosen) core::ShutdownArchives();
    isam::VmxCloseAll();
    // The data folder settled with no window (what it settles is logged and told at the next start), the
    // descriptors closed, and a work of this process cut short settled as a dead process's.
    maintenance::SettleAtProgramEnd(core::State().DataPath);
    std::_Exit(0);
}

void SettleDataFolderAtStart(const std::string &dataPath) {
    maintenance::RemoveLeftoversAtStart(dataPath);
    office::WriteKeptPagesAtStart(dataPath);
}

void EndProgramOnSignals(bool (*companyChosen)()) {
    g_companyChosen = companyChosen;
    platform::EndOnSignals(
        [] {
            g_endAsked = true;
            core::AskProgramEnd();
        },
        [] { isam::VmxGiveUpWaits(true); });
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, OnLoopIdle);
}

}  // namespace app
