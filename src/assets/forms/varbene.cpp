/*
 * Lets the user pick a stored asset by description, change its data and plan, and write the result
 * back. loadAssetForChange() keeps the key, the record as read and its read mark; showAsset()
 * fills the boxes and plan_ from a record; saveAsset() hands all of this to ChangeAsset() together
 * with the entry. An empty loadedAssetKey_ means that no asset is loaded, so a save does nothing
 * until a load has succeeded.
 */
#include "assets/forms/varbene.h"

#include "assets/forms/plangrid.h"
#include "core/message.h"
#include "platform/beep.h"
#include "shell/datebox.h"
#include "shell/fields.h"
#include "shell/fieldwatch.h"
#include "shell/numberbox.h"
#include "shell/twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace assets {

namespace {
constexpr int kChooserRoom = 600;   // the chooser stands above the boxes
}

VARBENE::VARBENE() : AssetWindow(QStringLiteral("VARBENE"), kChooserRoom) {
    auto *label = new QLabel(QStringLiteral("Bene ammortizzabile"), this);
    label->setObjectName(QStringLiteral("Label_text17"));
    label->setGeometry(shell::TwipsRect(240, 90, 4000, 255));
    text17 = new QLineEdit(this);
    text17->setObjectName(QStringLiteral("text17"));
    text17->setGeometry(shell::TwipsRect(240, 360, 3855, 300));
    text17->setMaxLength(30);
    // Leaving the choice loads the asset; so do Enter and a choice from the list.
    shell::LoadOnChoice(shell::AttachLookup(text17, QStringLiteral("ricercab")), this, [this] { loadAssetForChange(); });
    TDBGrid1->model()->setProtectRegisteredRows(true);

    const QList<QWidget *> order{text17, text1, text2,    text3,    text4,    text5,    text6,
                                 text7,  Text8, text9,    text10,   TDBGrid1, Check1,   command1,
                                 Command2, Command3};
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    watchFields();
    text17->setFocus(Qt::OtherFocusReason);
}

void VARBENE::left(QWidget *field) {
    if (field == text17) {
        loadAssetForChange();
        return;
    }
    AssetWindow::left(field);
}

// When nothing is read, the card and the loaded members stay as they were. Key, record and read
// mark are replaced together because saveAsset() passes them on as one set.
void VARBENE::loadAssetForChange() {
    const auto loaded = ReadAssetToChange(text17);
    if (!loaded) return;
    loadedAssetKey_ = loaded->key;
    loaded_ = loaded->record;
    readAt_ = loaded->readAt;
    showAsset(loaded->record);
    text17->clear();
}

void VARBENE::showAsset(const core::FixedAssetRecord &record) {
    showEntry(EntryOf(record));
    TDBGrid1->setCaption(record.ManualPlan == 1 ? QStringLiteral("Piano ammortamento (registrato manualmente)")
                                                : QStringLiteral("Piano ammortamento"));
    plan_ = PlanOf(record);
    bool registered = false;
    // One registered row is enough to disable command1. A plan without any enables it again, as
    // the asset shown before may have left it disabled.
    for (const auto &row : plan_.rows) registered = registered || row.registered;
    command1->setEnabled(!registered);
    TDBGrid1->setPlan(plan_);
}

bool VARBENE::planConfirmed() {
    return core::ShowMessage("Ricalcolare il piano di ammortamento?", core::kStyleYesNoDefaultNo, "") ==
           core::kResultYes;
}

void VARBENE::saveAsset() {
    if (loadedAssetKey_.empty()) return;   // nothing loaded
    std::optional<TakenUpAsset> takenUp;
    const SaveOutcome outcome = ChangeAsset(loadedAssetKey_, loaded_, entry(), plan_, readAt_, &takenUp);
    if (takenUp) {
        // Refused for a change made meanwhile: the card shows what stands where the user changed nothing,
        // so that the next save lands what it shows.
        loaded_ = takenUp->loaded.record;
        readAt_ = takenUp->loaded.readAt;
        // The key stays, since it is still the same asset. loaded_ now holds the standing record
        // while the boxes show `shown`, so the difference between them is still the user's own
        // change.
        showAsset(takenUp->shown);
    } else if (outcome.stored) {
        // Without a key, a second press of the save button returns at once.
        loadedAssetKey_.clear();
        clearEntry();
        TDBGrid1->setCaption(QStringLiteral("Piano ammortamento"));
        command1->setEnabled(true);
        text17->clear();
        text17->setFocus(Qt::OtherFocusReason);
    } else if (outcome.focus == SaveField::Description) {
        text1->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace assets
