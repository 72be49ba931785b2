/*
 * Decides which font family the reports can print in, by looking it up in Qt's font database and
 * trying "Courier New" when the chosen one is missing.
 */
#include "platform/printers.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace platform {

bool PrinterHasFont(const QString &family) {
    if (family.isEmpty()) return false;
    if (QFontDatabase::families().contains(family, Qt::CaseSensitive)) return true;
    if (family == "Courier New") {
        // The system substitutes a metric-compatible fixed-pitch family.
        QFont font(family);
        // QFontInfo describes the font that was really matched, so a substitute shows up under its
        // own name.
        const QFontInfo info(font);
        return info.fixedPitch() && (info.family() == "Liberation Mono" || info.family() == "Cousine" ||
                                     info.family() == "Courier New");
    }
    return false;
}

FontCheck CheckPrinterFont(const QString &chosen) {
    if (PrinterHasFont(chosen)) return FontCheck::Chosen;
    if (PrinterHasFont("Courier New")) return FontCheck::CourierOnly;
    return FontCheck::Neither;
}

}  // namespace platform
