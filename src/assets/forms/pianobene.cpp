#include "assets/forms/pianobene.h"

#include "assets/asset.h"
#include "assets/forms/assetwindow.h"
#include "assets/forms/plangrid.h"
#include "assets/manualplan.h"
#include "core/message.h"
#include "platform/beep.h"
#include "shell/fields.h"
#include "shell/fieldwatch.h"
#include "shell/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace assets {

using shell::Place;
using shell::TwipsRect;

PIANOBENE::PIANOBENE() : shell::Form("PIANOBENE") {
    resize(shell::TwipsToPixels(11400), shell::TwipsToPixels(6600));
    Place<QLabel>(this, "Label_text17", TwipsRect(240, 120, 3855, 255), "Bene ammortizzabile");
    text17 = Place<QLineEdit>(this, "text17", TwipsRect(240, 390, 3855, 300));
    text17->setMaxLength(30);
    asset_ = shell::LoadedValue(text17);
    // Leaving the choice with another asset loads it; so do Enter and a choice from the list.
    shell::LoadOnChoice(shell::AttachLookup(text17, QStringLiteral("ricercab")), this, [this] { loadManualPlan(); });
    Label1 = Place<QLabel>(this, "Label1", TwipsRect(4400, 390, 6700, 300),
                           "La responsabilità dei calcoli è completamente demandata all'utente");
    TDBGrid1 = new PlanGrid(this);
    TDBGrid1->setGeometry(TwipsRect(240, 840, 10920, 4920));
    TDBGrid1->model()->setProtectRegisteredRows(true);
    TDBGrid1->model()->setManualEntry(true);
    TDBGrid1->setLimitedColumns({kColOrdinaryPct, kColAdjustPct, kColAnticipatedPct});
    command1 = Place<QPushButton>(this, "command1", TwipsRect(240, 6000, 1600, 375), "&Inserisci riga");
    Command4 = Place<QPushButton>(this, "Command4", TwipsRect(2000, 6000, 1600, 375), "&Elimina riga");
    Command2 = Place<QPushButton>(this, "Command2", TwipsRect(8040, 6000, 1400, 375), "&Registra");
    Command3 = Place<QPushButton>(this, "Command3", TwipsRect(9600, 6000, 1400, 375), "&Annulla");
    // The plan grid grows with the window, the buttons stay under it.
    shell::GrowWithForm(this, TDBGrid1, {command1, Command4, Command2, Command3});
    connect(TDBGrid1, &PlanGrid::cellEdited, this, &PIANOBENE::recalculateManualRow);
    // A click straight from an asset refused as its box is left: the beep of leaving it is all.
    const auto unlessRefused = [this](void (PIANOBENE::*act)()) {
        return [this, act] {
            if (!fields_->backToRefused()) (this->*act)();
        };
    };
    connect(command1, &QPushButton::clicked, this, unlessRefused(&PIANOBENE::insertPlanRow));
    connect(Command4, &QPushButton::clicked, this, unlessRefused(&PIANOBENE::deletePlanRow));
    connect(Command2, &QPushButton::clicked, this, unlessRefused(&PIANOBENE::saveManualPlan));
    shell::CloseButton(this, Command3);
    fields_ = new shell::FieldWatch(
        this, [](QWidget *) {}, [this](QWidget *field) { if (field == text17) loadManualPlan(); });
    fields_->watch(text17);
    text17->setFocus(Qt::OtherFocusReason);
}

void PIANOBENE::clearPlan() {
    plan_ = Plan{};
    loaded_.reset();
    asset_.forget();
    TDBGrid1->setPlan(plan_);
}

// The grid holds the plan of the asset the box names: the same name keeps the rows as typed, another one
// empties the grid and shows its own plan.
void PIANOBENE::loadManualPlan() {
    if (!asset_.changed()) return;
    clearPlan();
    const auto loaded = ReadAssetToChange(text17);
    if (!loaded) return;
    plan_ = PlanOf(loaded->record);
    loaded_ = loaded;
    TDBGrid1->setPlan(plan_);
    asset_.loaded();
}

void PIANOBENE::recalculateManualRow(int row, int column, const QString &text) {
    if (column != kColNote && !TDBGrid1->readCell(column, text)) return TDBGrid1->reopenRefused(row, column, text);
    if (!SetManualCell(plan_, row, column, text.toStdString())) return;
    TDBGrid1->setPlan(plan_);
}

void PIANOBENE::insertPlanRow() {
    if (!loaded_ || !InsertPlanRow(plan_)) {
        platform::Beep();
        return;
    }
    TDBGrid1->setPlan(plan_);
    TDBGrid1->setFocus(Qt::OtherFocusReason);
}

void PIANOBENE::deletePlanRow() {
    if (!loaded_ || !DeletePlanRow(plan_)) {
        platform::Beep();
        return;
    }
    TDBGrid1->setPlan(plan_);
    TDBGrid1->setFocus(Qt::OtherFocusReason);
}

void PIANOBENE::saveManualPlan() {
    if (text17->text().isEmpty() || !loaded_ || text17->text().toStdString() != loaded_->record.Description) return;
    // Refused for a change made meanwhile: the grid keeps what was typed and shows what stands elsewhere,
    // so that the next save lands what it shows.
    std::optional<TakenUpAsset> takenUp;
    if (!SaveManualPlan(*loaded_, plan_, &takenUp)) {
        if (!takenUp) return;
        loaded_ = takenUp->loaded;
        plan_ = PlanOf(takenUp->shown);
        TDBGrid1->setPlan(plan_);
        return;
    }
    fields_->forget();
    text17->clear();
    clearPlan();
    text17->setFocus(Qt::OtherFocusReason);
}

}  // namespace assets
