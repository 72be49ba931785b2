#include "shell/desktop.h"

#include "shell/appearance.h"

#include <QApplication>
#include <QColor>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace shell {

namespace {

constexpr const char *kDialogFamily = "MS Sans Serif";

}  // namespace

QIcon ProgramIcon() {
    static const QIcon icon = ToolbarIcon("PV", QColor(32, 74, 135));
    return icon;
}

QFont DialogFont() {
    QFont font(QString::fromLatin1(kDialogFamily));
    font.setPointSizeF(8.25);
    return font;
}

void InstallDesktopLook() {
    // Qt's dialogs, edit menus and calendar names speak Italian whatever the system's language; the
    // program's own numbers and dates keep their formats, which it writes itself.
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    QLocale::setDefault(italian);
    auto *translator = new QTranslator(qApp);
    if (translator->load(italian, "qt", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;

    // The windows were laid out for a sans font of narrow widths: the metric twin of the usual one
    // where the platform has it, before the wider sans of the system.
    QFont::insertSubstitutions(QString::fromLatin1(kDialogFamily),
                               {"Liberation Sans", "Arimo", "Arial", "Helvetica", "Nimbus Sans"});
    QApplication::setFont(DialogFont());

    QApplication::setWindowIcon(ProgramIcon());
    QGuiApplication::setDesktopFileName("pivra");
}

}  // namespace shell
