/*
 * Lists the stored withholdings from a chosen date on and deletes the selected one after a
 * confirmation. Leaving the date box drives the loading: the date is completed, checked against
 * the year and, if accepted, turned into the key from which the records are read. Each line of the
 * list carries its record's key, and that key is what the deletion works with. The constructor
 * only proposes a date, so the list stays empty until the box has been left once with a date that
 * passes.
 */
#include "withholding/forms/annra.h"

#include "core/dates.h"
#include "core/message.h"
#include "core/operation.h"
#include "core/state.h"
#include "shell/datebox.h"
#include "shell/fieldwatch.h"
#include "shell/hourglass.h"
#include "shell/listcontrol.h"
#include "shell/twips.h"
#include "withholding/withholding.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace withholding {

namespace {

using shell::TwipsRect;

QString Q(const std::string &text) { return QString::fromStdString(text); }

QFont FixedPitch() {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

}  // namespace

ANNRA::ANNRA()
    : shell::Form(QStringLiteral("ANNRA")),
      fields_(new shell::FieldWatch(this, [](QWidget *) {}, [this](QWidget *field) { left(field); })) {
    setFixedSize(shell::TwipsToPixels(8400), shell::TwipsToPixels(5400));

    auto *label1 = new QLabel(QStringLiteral("Dalla data:"), this);
    label1->setObjectName("Label1");
    label1->setGeometry(TwipsRect(240, 240, 1200, 300));
    text1 = new shell::DateBox(this);
    text1->setObjectName("text1");
    text1->setGeometry(TwipsRect(1500, 240, 1500, 300));

    Label2 = new QLabel(QStringLiteral(" Data       Fornitore                          Ritenuta "), this);
    Label2->setObjectName("Label2");
    Label2->setFont(FixedPitch());
    Label2->setGeometry(TwipsRect(240, 720, 7900, 300));
    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    List1->setFont(FixedPitch());
    List1->setGeometry(TwipsRect(240, 1020, 7900, 3500));
    shell::ShowLinesWhole(List1);
    shell::ChooseFramedLine(List1);

    command1 = new QPushButton(QStringLiteral("&Elimina"), this);
    command1->setObjectName("command1");
    command1->setGeometry(TwipsRect(4400, 4700, 1700, 420));
    Command2 = new QPushButton(QStringLiteral("&Annulla"), this);
    Command2->setObjectName("Command2");
    Command2->setGeometry(TwipsRect(6400, 4700, 1700, 420));
    connect(command1, &QPushButton::clicked, this, &ANNRA::deleteSelectedWithholding);
    shell::CloseButton(this, Command2);

    // Starting from the first day of the year, a user who leaves the box unchanged gets the
    // withholdings from the start of the year on.
    text1->setDateText(Q(core::State().YearStartDate));
    fields_->watch(text1);
}

bool ANNRA::queryClose() {
    // Ends the watch on the date box; the close itself is not held back, whatever the box
    // contains.
    fields_->stop();
    return true;
}

void ANNRA::left(QWidget *field) {
    if (field != text1) return;
    const QString date = text1->dateText();
    // The year's mask, an empty text and the empty date all count as no date and become today's,
    // so the check below runs on the completed text.
    if (date == Q(core::State().YearDateMask) || date.isEmpty() || date == shell::DateBox::kEmptyDate)
        text1->setDateText(Q(core::State().TodayDate));
    std::string checked = text1->dateText().toStdString();
    if (!core::ValidateDateInYear(checked)) {
        // A refused date takes the focus back and loads nothing, so the lines of the last accepted
        // date stay in the list.
        text1->setFocus(Qt::OtherFocusReason);
        return;
    }
    loadWithholdingsFromDate();
}

void ANNRA::loadWithholdingsFromDate() {
    core::Operation op(core::kShowLeftText);
    shell::Hourglass hourglass;
    const std::vector<StoredWithholding> items =
        WithholdingsBetween(core::DateToKey(text1->dateText().toStdString()), std::string());
    // Withholdings whose reads were left are not shown: the list keeps what it showed.
    if (op.Left()) return;
    List1->clear();
    // Repainting is off while the lines are added, so a long list is drawn once and not line by
    // line.
    List1->setUpdatesEnabled(false);
    for (const StoredWithholding &item : items)
        shell::AddKeyedLine(List1, Q(CancellationLine(item)), Q(item.key));
    List1->setUpdatesEnabled(true);
}

void ANNRA::deleteSelectedWithholding() {
    QListWidgetItem *selected = List1->currentItem();
    // In Qt the current item need not be selected, so both are tested: without a highlighted line
    // nothing is asked or deleted.
    if (!selected || !selected->isSelected()) return;
    if (core::ShowMessage("Cancellare la registrazione selezionata?", core::kStyleYesNoDefaultNo, "Attenzione") !=
        core::kResultYes)
        return;
    const DeleteOutcome outcome = DeleteWithholding(shell::LineKey(selected).toString().toStdString());
    if (outcome == DeleteOutcome::Missing) return;   // the line stays, the focus does not move
    // takeItem only detaches the line and hands its ownership to the caller, hence the delete. The
    // other lines keep their keys, so no reload is needed.
    if (outcome == DeleteOutcome::Deleted) delete List1->takeItem(List1->row(selected));
    Command2->setFocus(Qt::OtherFocusReason);
}

}  // namespace withholding
