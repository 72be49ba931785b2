/*
 * Finds a master or account by the description typed and shows its nature and, for an account, the
 * master it belongs to. Leaving the search field, choosing from the lookup and pressing OK all run
 * the same routine, which does its reads first and touches the labels only afterwards. Those reads
 * share the record buffer of the core state, so the first record is copied before the second read.
 */
#include "core/operation.h"
#include "core/state.h"
#include "masterdata/chart.h"
#include "masterdata/forms/chartforms.h"
#include "masterdata/forms/controls.h"
#include "platform/beep.h"
#include "shell/fields.h"
#include "shell/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace masterdata {

using shell::TwipsRect;

vispc::vispc() : shell::Form("vispc") {
    resize(shell::TwipsToPixels(6600), shell::TwipsToPixels(2400));
    Place<QLabel>(this, "Label2", TwipsRect(240, 270, 1200, 255), QString::fromUtf8("Mastro/Conto"));
    text7_ = DescriptionField(this, "text7", TwipsRect(1440, 240, 4920, 315));

    label1_ = Place<QLabel>(this, "Label1", TwipsRect(1440, 720, 4920, 255));
    label3_ = Place<QLabel>(this, "Label3", TwipsRect(1440, 1080, 4920, 255));

    auto *command1 = Place<QPushButton>(this, "command1", TwipsRect(3480, 1680, 1335, 375), QString::fromUtf8("OK"));
    auto *command2 =
        Place<QPushButton>(this, "Command2", TwipsRect(5025, 1680, 1335, 375), QString::fromUtf8("&Annulla"));

    shell::LookupField *lookup = shell::AttachNameField(text7_, "ricerca9", {"m", "cc"});
    connect(lookup, &shell::LookupField::fieldLeft, this, &vispc::showRecord);
    shell::LoadOnChoice(lookup, this, [this] { showRecord(); });
    connect(command1, &QPushButton::clicked, this, &vispc::showRecord);
    shell::CloseButton(this, command2);
}

void vispc::showRecord() {
    auto &s = core::State();
    const std::string text = text7_->text().toStdString();
    if (text.empty()) return;
    core::Operation shown(core::kShowLeftText);
    const bool found = ReadByDescription(text) && IsMasterOrAccount(s.AccountRec);
    // A copy, because reading the master below replaces the shared buffer; the kind and nature
    // must still be those of the record searched for.
    const core::AccountRecord record = s.AccountRec;
    // The master of an account, read before anything is shown.
    const bool master = found && record.Kind != "m" && ReadByCode(record.MasterCode);
    // What was not read is not shown: the window keeps what it showed.
    if (shown.Left()) return;
    // Tested after the failed-read exit, so the beep means only that no master or account has this
    // description.
    if (!found) {
        platform::Beep();
        text7_->setFocus();
        return;
    }
    // Both lines describe the record shown: a line that does not apply to it is emptied.
    const std::string &nature = record.Nature;
    label1_->setText(nature == "c"   ? QString::fromUtf8("Costi")
                     : nature == "r" ? QString::fromUtf8("Ricavi")
                                     : QString());
    if (master) label3_->setText("Mastro: " + QString::fromStdString(s.AccountRec.Description));
    else label3_->clear();
}

}  // namespace masterdata
