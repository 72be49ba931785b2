/*
 * One window serves both the yearly run and its undo; direction_ is handed to the shared run and
 * list functions and decides which confirmation is asked. Both actions first pass through
 * readFilter(), which turns the boxes into a YearRunFilter or stops them. listQuotas() then only
 * fills the list, while registerRun() asks for confirmation, runs with progress and closes the
 * window. Listing first is not required.
 */
#include "assets/forms/yearrunwindow.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "core/message.h"
#include "core/operation.h"
#include "core/state.h"
#include "platform/beep.h"
#include "shell/hourglass.h"
#include "shell/mainwindow.h"
#include "shell/numberbox.h"
#include "shell/twips.h"

namespace assets {

using shell::Place;
using shell::TwipsRect;

YearRunWindow::YearRunWindow(const QString &name, RunDirection direction)
    : shell::Form(name), direction_(direction) {
    resize(shell::TwipsToPixels(6600), shell::TwipsToPixels(5400));
    Place<QLabel>(this, "Label1", TwipsRect(240, 240, 1200, 285), "Anno");
    auto *year = Place<shell::DigitBox>(this, "text1", TwipsRect(1560, 240, 800, 285));
    year->setDigits(4);
    text1 = year;
    // The accounting year is only the starting value; readFilter() checks whatever stands in the
    // box when a button is pressed.
    text1->setText(QString::fromStdString(core::State().AccountingYear));
    Place<QLabel>(this, "Label2", TwipsRect(240, 600, 1200, 285), "Categoria");
    text2 = Place<QLineEdit>(this, "text2", TwipsRect(1560, 600, 3600, 285));
    text2->setMaxLength(30);
    Place<QLabel>(this, "Label3", TwipsRect(240, 960, 1200, 285), "Classe");
    text3 = Place<QLineEdit>(this, "text3", TwipsRect(1560, 960, 3600, 285));
    text3->setMaxLength(30);
    List1 = Place<QListWidget>(this, "List1", TwipsRect(240, 1440, 6120, 3240));
    List1->setFont(QFont("Courier New"));
    Command2 = Place<QPushButton>(this, "Command2", TwipsRect(1920, 4860, 1335, 375), "&Registra");
    Command3 = Place<QPushButton>(this, "Command3", TwipsRect(3480, 4860, 1335, 375), "&Visualizza");
    command1 = Place<QPushButton>(this, "command1", TwipsRect(5025, 4860, 1335, 375), "&Annulla");
    connect(Command2, &QPushButton::clicked, this, &YearRunWindow::registerRun);
    connect(Command3, &QPushButton::clicked, this, &YearRunWindow::listQuotas);
    shell::CloseButton(this, command1);
    shell::PlaceHighWhenShown(this);
}

// CheckRunYear() also fills filter.year. An empty year stops silently, one out of range beeps and
// takes the focus back. After false the filter is incomplete and must not be used. Category and
// class are passed on as typed, even when empty.
bool YearRunWindow::readFilter(YearRunFilter &filter) {
    switch (CheckRunYear(text1->text().toStdString(), filter.year)) {
    case RunYear::kEmpty:
        return false;
    case RunYear::kOutOfRange:
        platform::Beep();
        text1->setFocus();
        return false;
    case RunYear::kValid:
        break;
    }
    filter.category = text2->text().toStdString();
    filter.assetClass = text3->text().toStdString();
    return true;
}

// The undo needs two confirmations; a no to the first skips the second.
bool YearRunWindow::confirmed() {
    if (direction_ == RunDirection::kRegister)
        return core::ShowMessage(
                   "Viene effettuato l'ammortamento dei beni per l'anno indicato. Confermare l'operazione?",
                   core::kStyleYesNoDefaultNo, "") == core::kResultYes;
    return core::ShowMessage("Viene effettuato l'annullamento dell'ammortamento registrato dei beni per l'anno "
                             "indicato. Confermare l'operazione?",
                             core::kStyleYesNoDefaultNo, "Attenzione") == core::kResultYes &&
           core::ShowMessage("Riconfermare l'operazione?", core::kStyleYesNoDefaultNo, "Attenzione") ==
               core::kResultYes;
}

void YearRunWindow::registerRun() {
    YearRunFilter filter;
    if (!readFilter(filter) || !confirmed()) return;
    {
        // The inner block ends the hourglass before closeForm() is called.
        shell::Hourglass hourglass;
        shell::MDIForm1 *main = shell::MainWindow();
        RunYearDepreciation(filter, direction_, [main](int done, int total) {
            if (main) main->showProgress(done, total);
            // Lets the progress be painted during the run. User input is held back, so a click
            // cannot start a second run inside this one.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        if (main) main->hideProgress();
    }
    closeForm();
}

void YearRunWindow::listQuotas() {
    // Cleared before the year check, so that quotas of an earlier filter never stand beside a
    // refused year.
    List1->clear();
    YearRunFilter filter;
    if (!readFilter(filter)) return;
    core::Operation op(core::kShowLeftText);
    shell::Hourglass hourglass;
    const std::vector<std::string> lines = YearQuotaLines(filter, direction_);
    // Asked only after the lines have been read, because leaving the operation during the read
    // makes them unusable.
    if (op.Left()) return;   // the list stays empty
    for (const auto &line : lines) List1->addItem(QString::fromStdString(line));
}

}  // namespace assets
