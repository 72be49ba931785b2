// The printers and the printer font of the program's reports.
#pragma once

#include <QString>

namespace platform {

enum class FontCheck { Chosen, CourierOnly, Neither };

// Whether the reports can print in the chosen font, or only in "Courier New" (which counts as present
// when the system resolves it to its metric twin), or in neither.
FontCheck CheckPrinterFont(const QString &chosen);

// Whether a font family is available to the printer; "Courier New" also through its metric twin.
bool PrinterHasFont(const QString &family);

}  // namespace platform
