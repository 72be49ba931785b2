// Desktop services: the calculator, opening files and links with the desktop's programs.
#pragma once

#include <QString>

namespace platform {

// Starts the first of the usual desktop calculators found on the PATH; false when there is none.
bool StartCalculator();

// Opens a file or a link (mailto:, http:) with the desktop's program for it; false when none opens it.
bool OpenWithDesktop(const QString &fileOrUrl);

}  // namespace platform
