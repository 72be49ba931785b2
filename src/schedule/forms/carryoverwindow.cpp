/*
 * Lays out the dialog that confirms the carry-over of open dues and starts it. Both years are read
 * once, when the window is built. OK runs carryOver, which calls CarryOverOpenDues and then closes
 * the window whatever came of it; the other button is handed to the shell's close handling.
 */
#include "schedule/forms/carryoverwindow.h"

#include "schedule/carryover.h"
#include "schedule/forms/windowparts.h"

#include "core/state.h"
#include "shell/twips.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>

namespace schedule {

namespace {

using shell::TwipsRect;

QLabel *AddLabel(QWidget *parent, const char *name, const QString &caption, int left, int top, int width) {
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setGeometry(TwipsRect(left, top, width, 300));
    return label;
}

}  // namespace

CarryOverWindow::CarryOverWindow() : shell::Form(QStringLiteral("TRAPA")) {
    setFixedSize(shell::TwipsToPixels(5400), shell::TwipsToPixels(2700));
    Label1 = AddLabel(this, "Label1", QStringLiteral("ATTENZIONE"), 240, 240, 4900);
    Label1->setAlignment(Qt::AlignCenter);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label2 = AddLabel(this, "Label2", QStringLiteral("L'operazione può essere effettuata una sola volta"), 240, 600,
                      4900);
    Label2->setAlignment(Qt::AlignCenter);
    Label3 = AddLabel(this, "Label3", QStringLiteral("Trasferimento scadenzari dall'anno"), 240, 1080, 2700);
    Label4 = AddLabel(this, "Label4", QString::fromStdString(PreviousYear()), 2960, 1080, 600);
    Label5 = AddLabel(this, "Label5", QStringLiteral("all'anno"), 3600, 1080, 800);
    Label6 = AddLabel(this, "Label6", QString::fromStdString(core::State().AccountingYear), 4440, 1080, 700);

    command1 = new QPushButton(QStringLiteral("OK"), this);
    command1->setObjectName("command1");
    command1->setGeometry(TwipsRect(1080, 1740, 1400, 420));
    Command2 = new QPushButton(QStringLiteral("&Annulla"), this);
    Command2->setObjectName("Command2");
    Command2->setGeometry(TwipsRect(2920, 1740, 1400, 420));
    connect(command1, &QPushButton::clicked, this, &CarryOverWindow::carryOver);
    shell::CloseButton(this, Command2);
}

// Placed at the first show only: a later show event leaves the window where the user has moved it.
void CarryOverWindow::showEvent(QShowEvent *event) {
    shell::Form::showEvent(event);
    if (placed_) return;
    placed_ = true;
    PlaceScheduleWindow(this, 2);  // centred both ways
}

// Both buttons go off first, so that neither can be clicked while the carry-over runs; they stay
// off because the window closes next. The returned bool is dropped, since CarryOverOpenDues tells
// its refusals and failures itself.
void CarryOverWindow::carryOver() {
    command1->setEnabled(false);
    Command2->setEnabled(false);
    CarryOverOpenDues();
    closeForm();
}

}  // namespace schedule
