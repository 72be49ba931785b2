/*
 * Shows the lines that RebuildIndexes reports, in a fixed-width font, as the work goes on, and
 * closes by itself only when no error was counted.
 */
#include "maintenance/forms/rebuildform.h"

#include "maintenance/forms/widgets.h"
#include "maintenance/rebuild.h"
#include "shell/hourglass.h"
#include "shell/twips.h"

#include <QCoreApplication>
#include <QFont>
#include <QListWidget>
#include <QPushButton>

namespace maintenance {

using shell::TwipsRect;

VALL2::VALL2() : shell::Form("VALL2") {
    resize(shell::TwipsToPixels(9000), shell::TwipsToPixels(5400));
    List1 = Named(new QListWidget(this), "List1", TwipsRect(240, 240, 8520, 4200));
    List1->setFont(QFont("Courier New"));
    auto *command1 = Named(new QPushButton("OK", this), "command1", TwipsRect(5880, 4680, 1335, 375));
    auto *command2 = Named(new QPushButton("&Annulla", this), "Command2", TwipsRect(7425, 4680, 1335, 375));
    connect(command1, &QPushButton::clicked, this, &VALL2::rebuildIndexes);
    shell::CloseButton(this, command2);
}

void VALL2::rebuildIndexes() {
    // A second run starts with an empty list, so its lines do not mix with those of the first.
    List1->clear();
    int errors = 0;
    {
        shell::Hourglass hourglass;
        errors = RebuildIndexes([this](const std::string &line) {
            List1->addItem(Q(line));
            // Paints each line as it arrives, while clicks wait, so OK cannot start a second
            // rebuild inside this one.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    }
    // With errors the window stays, so that the lines can be read.
    if (errors == 0) closeForm();
}

}  // namespace maintenance
