// Desktop services: the calculator, opening files and links with the desktop's programs.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// Starts the first of the usual desktop calculators found on the PATH; false when there is none.
bool StartCalculator();

// Opens a file or a link (mailto:, http:) with the desktop's program for it; false when none opens it.
bool OpenWithDesktop(const QString &fileOrUrl);

// What OpenWithDesktop runs in place of the desktop's program; tests replace it (nullptr restores it).
using DesktopOpenHook = std::function<bool(const QString &fileOrUrl)>;
void SetDesktopOpenHook(DesktopOpenHook hook);

// Starts a program with an argument list, never through a shell, and does not wait for it. `program` is a
// path or a name looked up on the PATH. False when it is not found, is no program or does not start.
bool StartProgram(const QString &program, const QStringList &arguments);

// What StartProgram runs in place of the real start; tests replace it (nullptr restores the real start).
using ProgramStartHook = std::function<bool(const QString &program, const QStringList &arguments)>;
void SetProgramStartHook(ProgramStartHook hook);

// The real start of StartProgram, for a hook that watches and then starts.
bool StartDetachedProgram(const QString &program, const QStringList &arguments);

}  // namespace platform
