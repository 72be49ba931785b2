/*
 * Starts programs and opens files or links outside the application. Opening and starting each look
 * first for a hook held in a Seam and go to the desktop or the process only without one.
 * StartCalculator goes straight to the process, past both hooks.
 */
#include "platform/desktop.h"

#include "platform/seams.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <utility>

namespace platform {

bool StartCalculator() {
    for (const char *program : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(program);
        if (!path.isEmpty()) return QProcess::startDetached(path, {});
    }
    return false;
}

namespace {

// A static inside a function is built on first use, so a hook can be set before this file's own
// globals would exist.
Seam<DesktopOpenHook> &OpenHook() {
    static Seam<DesktopOpenHook> hook("platform::SetDesktopOpenHook");
    return hook;
}

Seam<ProgramStartHook> &StartHook() {
    static Seam<ProgramStartHook> hook("platform::SetProgramStartHook");
    return hook;
}

}  // namespace

bool OpenWithDesktop(const QString &fileOrUrl) {
    if (OpenHook()) return OpenHook()(fileOrUrl);
    // An existing file is taken as a path, so a # or % in its name is not read as part of a link.
    const QUrl url = QFileInfo::exists(fileOrUrl) ? QUrl::fromLocalFile(fileOrUrl) : QUrl(fileOrUrl);
    return QDesktopServices::openUrl(url);
}

void SetDesktopOpenHook(DesktopOpenHook hook) { OpenHook() = std::move(hook); }

void SetProgramStartHook(ProgramStartHook hook) { StartHook() = std::move(hook); }

bool StartDetachedProgram(const QString &program, const QStringList &arguments) {
    // A name with a slash is used as a path and not searched for.
    const QString path = program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
    const QFileInfo file(path);
    // A directory can carry the executable bit too, hence the test for a plain file.
    if (path.isEmpty() || !file.isFile() || !file.isExecutable()) return false;
    return QProcess::startDetached(file.absoluteFilePath(), arguments);
}

bool StartProgram(const QString &program, const QStringList &arguments) {
    if (StartHook()) return StartHook()(program, arguments);
    return StartDetachedProgram(program, arguments);
}

}  // namespace platform
