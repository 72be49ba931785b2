/*
 * Shows the open dues of one group on screen from a start date. Listing is set off by leaving the
 * date box, not by choosing a group: left() settles the date with LeaveStartDate, takes the group
 * from the options and fills List1. Choosing a group changes the heading and clears both the list
 * and the date, so the dues of one group do not stay under the heading of another. Entering the
 * date box puts the year mask back in it.
 */
#include "schedule/forms/scheduleviewwindow.h"

#include "core/state.h"
#include "schedule/forms/windowparts.h"
#include "schedule/schedulelist.h"
#include "shell/datebox.h"
#include "shell/fieldwatch.h"
#include "shell/hourglass.h"
#include "shell/listcontrol.h"
#include "shell/twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

namespace schedule {

namespace {

using shell::TwipsRect;


}  // namespace

ScheduleViewWindow::ScheduleViewWindow()
    : shell::Form(QStringLiteral("VISSCA")),
      fields_(new shell::FieldWatch(
          this, [this](QWidget *field) { entered(field); }, [this](QWidget *field) { left(field); })) {
    setFixedSize(shell::TwipsToPixels(12600), shell::TwipsToPixels(7200));

    Label1 = new QLabel(QStringLiteral("Dalla scadenza:"), this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(TwipsRect(240, 360, 1500, 300));
    text1 = new shell::DateBox(this);
    text1->setObjectName("text1");
    text1->setGeometry(TwipsRect(1800, 330, 1500, 300));
    text1->setFont(FixedPitchFont());

    auto *groups = new QGroupBox(this);
    groups->setGeometry(TwipsRect(4200, 60, 3600, 1080));
    Option1 = AddOption(groups, "Option1", "Clienti rimesse dirette", 120, 3200);
    Option2 = AddOption(groups, "Option2", "Clienti ricevute bancarie", 420, 3200);
    Option3 = AddOption(groups, "Option3", "Fornitori", 720, 3200);
    Option1->setChecked(true);

    Label2 = new QLabel(QStringLiteral(" N. fatt.         Data fatt.   Cliente                              Importo  Scadenza  "),
                        this);
    Label2->setObjectName("Label2");
    Label2->setFont(FixedPitchFont());
    Label2->setGeometry(TwipsRect(240, 1260, 12100, 255));
    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    List1->setFont(FixedPitchFont());
    List1->setGeometry(TwipsRect(240, 1560, 12100, 5400));

    for (QRadioButton *option : {Option1, Option2, Option3})
        connect(option, &QRadioButton::clicked, this, &ScheduleViewWindow::groupChosen);
    fields_->watch(text1);
}

void ScheduleViewWindow::showEvent(QShowEvent *event) {
    shell::Form::showEvent(event);
    // The window is placed at its first show only, so a later one leaves it where the user put it.
    if (placed_) return;
    placed_ = true;
    PlaceScheduleWindow(this, 8);
}

bool ScheduleViewWindow::queryClose() {
    fields_->stop();
    return true;
}

void ScheduleViewWindow::groupChosen() {
    Label2->setText(Option3->isChecked()
                        ? QStringLiteral("N. fatt.         Data fatt. Fornitore                            Importo  Scadenza  ")
                        : QStringLiteral("N. fatt.         Data fatt. Cliente                              Importo  Scadenza  "));
    // The list stays empty until the date box is entered and left again.
    ClearScheduleView();
}

void ScheduleViewWindow::ClearScheduleView() {
    List1->clear();
    text1->setDateText(QString());
}

void ScheduleViewWindow::entered(QWidget *field) {
    if (field == text1) text1->setDateText(QString::fromStdString(core::State().YearDateMask));
}

void ScheduleViewWindow::left(QWidget *field) {
    if (field != text1) return;
    bool valid = false;
    // An untouched mask comes back as today's date, so leaving the box at once lists the dues from
    // today.
    const QString startDate = LeaveStartDate(text1, valid);
    if (!valid) text1->setFocus(Qt::OtherFocusReason);
    // The three options exclude each other and one is checked from the start, so with the first
    // two unchecked the group is suppliers.
    const ViewGroup group = Option1->isChecked()   ? ViewGroup::CustomerDirect
                            : Option2->isChecked() ? ViewGroup::CustomerBankReceipt
                                                   : ViewGroup::Suppliers;
    shell::Hourglass hourglass;
    // startDate is captured by reference, so the function has to be called before left() returns;
    // the hourglass lasts as long.
    shell::ShowReadLines(List1, [group, &startDate] { return shell::ReadLinesOf(ListOpenDues(group, startDate.toStdString())); });
}

}  // namespace schedule
