/*
 * Lists the dues of customers or suppliers from a start date, and changes the amount and due date
 * of the chosen one or deletes it. Leaving the start date fills List1, choosing a line copies its
 * values into the boxes, and the buttons pass the line's fields on to the schedule functions.
 * After a change the list is read again, and chooseAgain restores the choice and the typing if the
 * due was altered meanwhile. While the window itself works on the list, filling_ silences
 * lineChosen; listed_ tells whether the lines still belong to the date shown.
 */
#include "schedule/forms/schedulechangewindow.h"

#include "core/dates.h"
#include "core/money.h"
#include "core/message.h"
#include "core/state.h"
#include "platform/beep.h"
#include "schedule/forms/windowparts.h"
#include "schedule/schedulelist.h"
#include "shell/forms.h"
#include "shell/datebox.h"
#include "shell/fieldwatch.h"
#include "shell/hourglass.h"
#include "shell/listcontrol.h"
#include "shell/numberbox.h"
#include "shell/twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <type_traits>

namespace schedule {

namespace {

using shell::TwipsRect;

using shell::Place;

}  // namespace

ScheduleChangeWindow::ScheduleChangeWindow()
    : shell::Form(QStringLiteral("VARSCA")),
      fields_(new shell::FieldWatch(
          this, [this](QWidget *field) { entered(field); }, [this](QWidget *field) { left(field); })) {
    setFixedSize(shell::TwipsToPixels(13200), shell::TwipsToPixels(8400));

    Label1 = Place<QLabel>(this, "Label1", TwipsRect(240, 360, 1500, 300), QStringLiteral("Dalla scadenza:"));
    text1 = Place<shell::DateBox>(this, "text1", TwipsRect(1800, 330, 1500, 300));
    auto *groups = new QGroupBox(this);
    groups->setGeometry(TwipsRect(4200, 60, 2400, 780));
    Option1 = AddOption(groups, "Option1", "Clienti", 120, 2000);
    Option3 = AddOption(groups, "Option3", "Fornitori", 420, 2000);
    Option1->setChecked(true);

    Label2 = Place<QLabel>(
        this, "Label2", TwipsRect(240, 960, 12700, 255),
        QStringLiteral(" N. fatt.         Data fatt.   Cliente                              Importo  Scadenza   Data pag."));
    List1 = Place<QListWidget>(this, "List1", TwipsRect(240, 1260, 12700, 5400));
    shell::ShowLinesWhole(List1);
    shell::ChooseFramedLine(List1);

    Label3 = Place<QLabel>(this, "Label3", TwipsRect(240, 6860, 900, 300), QStringLiteral("Importo:"));
    text2 = Place<shell::NumberBox>(this, "text2", TwipsRect(1200, 6830, 2100, 300));
    text2->setDecimals(2);
    Label4 = Place<QLabel>(this, "Label4", TwipsRect(3600, 6860, 1000, 300), QStringLiteral("Scadenza:"));
    text3 = Place<shell::DateBox>(this, "text3", TwipsRect(4650, 6830, 1500, 300));

    command1 = Place<QPushButton>(this, "command1", TwipsRect(6600, 6780, 1700, 420), QStringLiteral("&Varia"));
    Command2 = Place<QPushButton>(this, "Command2", TwipsRect(8500, 6780, 1700, 420), QStringLiteral("&Elimina"));
    Command3 = Place<QPushButton>(this, "Command3", TwipsRect(10400, 6780, 1700, 420), QStringLiteral("&Annulla"));

    for (QWidget *widget : std::initializer_list<QWidget *>{Label2, List1, text1, text2, text3})
        widget->setFont(FixedPitchFont());
    for (QWidget *field : std::initializer_list<QWidget *>{text1, text2, text3}) fields_->watch(field);
    listed_ = shell::LoadedValue(text1);

    // The clicked signal is not emitted by setChecked, so the default choice above triggers
    // nothing. It does come when the option already checked is clicked again, which empties the
    // list too.
    connect(Option1, &QRadioButton::clicked, this, &ScheduleChangeWindow::partyKindChosen);
    connect(Option3, &QRadioButton::clicked, this, &ScheduleChangeWindow::partyKindChosen);
    connect(List1, &QListWidget::currentRowChanged, this, &ScheduleChangeWindow::lineChosen);
    // A click on the line that is already current changes no row; this second connection makes it
    // put the line's own values back into the boxes.
    connect(List1, &QListWidget::itemClicked, this, &ScheduleChangeWindow::lineChosen);
    connect(command1, &QPushButton::clicked, this, &ScheduleChangeWindow::UpdateScheduleEntry);
    connect(Command2, &QPushButton::clicked, this, &ScheduleChangeWindow::DeleteScheduleEntry);
    shell::CloseButton(this, Command3);
    shell::TypeCommaOnKeypadDecimal(this);
}

void ScheduleChangeWindow::showEvent(QShowEvent *event) {
    shell::Form::showEvent(event);
    if (placed_) return;
    placed_ = true;
    // Reached at the first show only, so a window the user has moved is not put back when it is
    // shown again.
    PlaceScheduleWindow(this, 8);
}

bool ScheduleChangeWindow::queryClose() {
    fields_->stop();
    return true;
}

void ScheduleChangeWindow::partyKindChosen() {
    Label2->setText(
        Option3->isChecked()
            ? QStringLiteral(" N. fatt.         Data fatt. Fornitore                            Importo  Scadenza   Data pag.")
            : QStringLiteral(" N. fatt.         Data fatt. Cliente                              Importo  Scadenza   Data pag."));
    // The lines belong to the other side now. With the list empty listShown is false, so the next
    // visit to the start date reads the dues anew.
    ClearScheduleChange();
    listed_.forget();
}

void ScheduleChangeWindow::ClearScheduleChange() {
    // Clearing the list can change the current row, and that signal would run lineChosen in the
    // middle of the work.
    filling_ = true;
    List1->clear();
    filling_ = false;
    clearChosenDue();
}

void ScheduleChangeWindow::clearChosenDue() {
    text2->clear();
    text3->setDateText(QString());
}

// Each line carries its ChangeLineFields as key, which selectedDue reads back later. The
// schedule:: in front of the inner call is needed: without it the name would find this method
// instead of the function that reads the dues. Returns false when the list could not be read, and
// the boxes then keep their content.
bool ScheduleChangeWindow::ListDuesForChange() {
    shell::Hourglass hourglass;
    filling_ = true;
    const bool listed = shell::ShowReadLines(List1, [this] {
        std::vector<shell::ReadLine> lines;
        for (const ChangeLine &line :
             schedule::ListDuesForChange(Option1->isChecked(), text1->dateText().toStdString()))
            lines.push_back({QString::fromStdString(line.text), QVariant::fromValue(line.fields)});
        return lines;
    });
    filling_ = false;
    if (listed) clearChosenDue();
    return listed;
}

// The list shows the dues from the date in "Dalla scadenza:": while it does, the date is entered and left
// as it stands, and the due chosen and the amount and date typed stay; another date lists anew.
bool ScheduleChangeWindow::listShown() const { return List1->count() > 0 && !listed_.changed(); }

// Entering the start date with no valid list on show empties the window and offers the year mask
// to type over; the other fields need nothing on entry.
void ScheduleChangeWindow::entered(QWidget *field) {
    if (field != text1 || listShown()) return;
    ClearScheduleChange();
    text1->setDateText(QString::fromStdString(core::State().YearDateMask));
}

void ScheduleChangeWindow::left(QWidget *field) {
    if (field == text1) {
        if (listShown()) return;
        bool valid = false;
        LeaveStartDate(text1, valid);
        if (!valid) text1->setFocus(Qt::OtherFocusReason);
        // The read stands first in the condition, so the list is filled even when the date was
        // refused. The date counts as loaded only if it was valid and the read succeeded.
        if (ListDuesForChange() && valid) listed_.loaded();
    } else if (field == text2) {
        text2->takeOverText();
    } else if (field == text3) {
        std::string date = text3->dateText().toStdString();
        if (!core::ValidateDate(date)) text3->setFocus(Qt::OtherFocusReason);
    }
}

// Gives nothing both when no line is selected and when the selected line carries no due; the
// callers treat the two alike.
std::optional<ChangeLineFields> ScheduleChangeWindow::selectedDue() const {
    const QList<QListWidgetItem *> selected = List1->selectedItems();
    if (selected.isEmpty()) return std::nullopt;
    const QVariant key = shell::LineKey(selected.first());
    if (!key.canConvert<ChangeLineFields>()) return std::nullopt;
    return key.value<ChangeLineFields>();
}

void ScheduleChangeWindow::lineChosen() {
    if (filling_) return;
    const std::optional<ChangeLineFields> due = selectedDue();
    // Without a due the boxes stay as they are, so typed values are not lost.
    if (!due) return;
    text3->setDateText(QString::fromStdString(due->dueDate));
    text2->setText(QString::fromStdString(due->amount));
}

void ScheduleChangeWindow::UpdateScheduleEntry() {
    // A click straight from a refused date: leaving it has told the user already.
    if (fields_->backToRefused()) return;
    const std::optional<ChangeLineFields> due = selectedDue();
    if (!due) {
        platform::Beep();
        return;
    }
    // Amount and date are taken before the call because ListDuesForChange empties both boxes, and
    // chooseAgain needs what was typed.
    const double amount = text2->value();
    const QString date = text3->dateText();
    const ChangeOutcome outcome = schedule::UpdateScheduleEntry(Option1->isChecked(), *due, amount, date.toStdString());
    if (outcome.refused) {
        // A refusal leaves list and boxes untouched, so the user can correct the value in place.
        // The cast gives the two box types a common pointer type.
        fields_->enter(outcome.focus == ChangeField::Amount ? static_cast<QWidget *>(text2) : text3);
        return;
    }
    // Rebuilt after the change, and after a change that failed too: the list shows the archive as it is
    // (a list that could not be read again keeps what it showed).
    if (!ListDuesForChange()) return;
    if (outcome.meanwhile)
        chooseAgain(*due, amount, date);
    else
        nextChange();
}

// Finds the due by its key, as its row may differ in the list just read. The amounts are compared
// as Money, so that a difference in floating-point representation does not pass for typing. If the
// due is no longer listed, the boxes simply get back what was in them.
void ScheduleChangeWindow::chooseAgain(const ChangeLineFields &due, double amount, const QString &date) {
    std::optional<ChangeLineFields> now;
    filling_ = true;
    for (int row = 0; row < List1->count(); ++row) {
        const QVariant key = shell::LineKey(List1->item(row));
        if (key.canConvert<ChangeLineFields>() && key.value<ChangeLineFields>().key == due.key) {
            List1->setCurrentRow(row);
            now = key.value<ChangeLineFields>();
            break;
        }
    }
    filling_ = false;
    // A box left as the line gave it shows the due as it now stands: the change lays only what was typed.
    if (now && core::Money::FromDouble(amount) == core::Money::FromDouble(due.listed.amount))
        text2->setText(QString::fromStdString(now->amount));
    else
        text2->setValue(amount);
    // With a listed date of 10/05 that now stands at 20/05, an untouched box shows 20/05, while a
    // typed 15/05 stays.
    text3->setDateText(now && date == QString::fromStdString(due.dueDate) ? QString::fromStdString(now->dueDate) : date);
}

void ScheduleChangeWindow::DeleteScheduleEntry() {
    const std::optional<ChangeLineFields> due = selectedDue();
    if (!due) {
        platform::Beep();
        return;
    }
    // Asked only once a due is known to be chosen; every answer but Yes leaves the due and the
    // window as they are.
    if (core::ShowMessage("Confermare l'operazione?", core::kStyleYesNoDefaultNo, "") != core::kResultYes) return;
    // Kept only for a refusal: reading the list again empties the boxes, and chooseAgain puts the
    // typing back.
    const double amount = text2->value();
    const QString date = text3->dateText();
    bool meanwhile = false;
    if (!schedule::DeleteScheduleEntry(Option1->isChecked(), *due, &meanwhile)) {
        // Refused for what was done to the due meanwhile: the list is read again and the due chosen again
        // as it stands, so that the next "Elimina" deletes what the window shows.
        if (meanwhile && ListDuesForChange()) chooseAgain(*due, amount, date);
        return;
    }
    filling_ = true;
    List1->setUpdatesEnabled(false);
    // Deleting the item takes it out of the list, so the remaining lines keep their place without
    // another read. Qt may then make a neighbouring line current; selection and current row are
    // cleared so that a second "Elimina" does not fall on a due the user never chose. Updates stay
    // off meanwhile, so the steps between are not painted.
    delete List1->selectedItems().first();
    List1->clearSelection();
    List1->setCurrentRow(-1);
    List1->setUpdatesEnabled(true);
    filling_ = false;
    clearChosenDue();
    nextChange();
}

void ScheduleChangeWindow::nextChange() {
    // The boxes were emptied by the window, not by the user: they are left unchecked.
    fields_->forget();
    // The focus goes back to the list, ready for the next due to be chosen.
    List1->setFocus(Qt::OtherFocusReason);
}

}  // namespace schedule
