/*
 * Builds the window that registers a new asset on top of AssetWindow, adding the Check20 tick, a
 * duplicate check on the description and the saving. The overrides entered and left act on the
 * field they are given; saveAsset joins the base window's entry and plan with the tick and hands
 * them to RegisterAsset, whose outcome decides where the focus goes.
 */
#include "assets/forms/regbene.h"

#include "assets/forms/plangrid.h"
#include "core/message.h"
#include "core/state.h"
#include "platform/beep.h"
#include "shell/datebox.h"
#include "shell/fieldwatch.h"
#include "shell/numberbox.h"
#include "shell/twips.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace assets {

REGBENE::REGBENE() : AssetWindow(QStringLiteral("REGBENE"), 0) {
    Text8->setReadOnly(true);
    QPalette palette = Text8->palette();
    palette.setColor(QPalette::Base, QColor(0xE0, 0xE0, 0xE0));   // computed from the two amounts
    Text8->setPalette(palette);
    Text8->setFocusPolicy(Qt::NoFocus);

    Check20 = new QCheckBox(QStringLiteral("Già ammortizzato al 100%"), this);
    Check20->setObjectName(QStringLiteral("Check20"));
    Check20->setGeometry(shell::TwipsRect(8280, 2160, 2655, 300));

    const QList<QWidget *> order{text1,    text2,    text3,    text4,    text5,    text6,   text7,
                                 text9,    text10,   TDBGrid1, Check1,   command1, Command2, Command3,
                                 Check20};
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    watchFields();
}

void REGBENE::entered(QWidget *field) {
    if (field == text4) text4->setDateText(QString::fromStdString(core::State().YearDateMask));
}

void REGBENE::left(QWidget *field) {
    // The description is dealt with here alone; the other fields go on to the base class's rules.
    if (field == text1) {
        checkAssetDescription();
        return;
    }
    AssetWindow::left(field);
}

bool REGBENE::checkAssetDescription() {
    // An empty description passes, so the user can leave the field without typing anything.
    if (text1->text().isEmpty()) return true;
    if (!AssetKeyByDescription(text1->text().toStdString())) return true;
    platform::Beep();
    core::ShowMessage(kDuplicateOnRegistration, core::kStyleExclamation, "");
    text1->setFocus(Qt::OtherFocusReason);
    return false;
}

void REGBENE::saveAsset() {
    AssetEntry e = entry();
    // entry() comes from the base window, so this window's own tick has to be added before
    // registering.
    e.fullyDepreciated = Check20->isChecked();
    const SaveOutcome outcome = RegisterAsset(e, plan_);
    // Only a stored asset empties the window; after a refusal the entry stays for correction.
    if (outcome.stored) {
        clearEntry();
        text1->setFocus(Qt::OtherFocusReason);
    } else if (outcome.focus == SaveField::Description) {
        text1->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace assets
