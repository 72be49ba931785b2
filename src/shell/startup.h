// The program's start: the data folder, the installation archives, the parameters and the company choice.
#pragma once

#include "platform/printers.h"

#include <QString>

#include <functional>
#include <string>

namespace shell {

class MDIForm1;

// The program folder: the one named on the command line, else the per-user data folder.
QString DefaultProgramFolder();

// Installs what the windows need of the program's services: the message box, the waits that keep the
// windows painted, the release of archive reads whenever the program waits for the user, and the
// shared windows of this library.
void InstallProgramServices();

// Called once the archives of a new installation have been created in the data folder `dataPath`, before
// the registry is opened (the program gives the registry's companies the archives of their first year).
// False when what it makes could not be made whole (reported, and what it made removed): the
// installation's archives are removed too, and the start ends.
void SetNewInstallationHook(std::function<bool(const std::string &dataPath)> hook);

// Called with the data folder before any archive of it is opened (the program rolls back a restore that
// a crash cut short).
void SetDataFolderHook(std::function<void(const std::string &dataPath)> hook);

// The program-wide print settings from ParamRec, as the start-up and every save of the parameters set
// them: the printer font ("Courier New" when the printer lacks the chosen one), its size, the lines per
// page, the margin texts ("15mm": left from MarginLeftMm, top from MarginTopMm) and CurrencyMode 1.
// Returns the check of the printer font, so that the start-up can warn when neither font is there.
platform::FontCheck ApplyPrintSettings();

enum class StartupResult { Working, Fatal };

// Runs the start-up on the main window, which it shows; Fatal when the program must end (the message
// has been shown).
// `shown` runs right after the main window appears (the splash window goes then).
StartupResult RunStartup(MDIForm1 &window, const QString &programFolder, const std::function<void()> &shown = {});

}  // namespace shell
