// The document that the modal print preview shows, for tests of the buttons that print into it.
#pragma once

#include "platform/print.h"
#include "shell/antep.h"

#include <QApplication>
#include <QTimer>

#include <functional>
#include <optional>

namespace testsupport {

// Runs `print`; when it shows the preview modally, takes the preview's document and closes it. Nothing
// when no preview showed.
inline std::optional<platform::PrintedDocument> PreviewedDocument(const std::function<void()> &print) {
    std::optional<platform::PrintedDocument> shown;
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (auto *antep = modal->findChild<shell::ANTEP *>()) shown = antep->VSPrinter()->Document();
        modal->close();
    });
    print();
    QApplication::processEvents();  // a timer not used by a preview fires here, finding no window
    return shown;
}

}  // namespace testsupport
