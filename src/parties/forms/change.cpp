#include "parties/forms/change.h"

#include "core/message.h"
#include "core/operation.h"
#include "core/state.h"
#include "core/text.h"
#include "platform/beep.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace parties {

namespace {

void Refuse(const char *text) {
    platform::Beep();
    core::ShowMessage(text, core::kStyleExclamation, "Errore");
}

}  // namespace

ChangeWindow::ChangeWindow(const QString &name, PartyKind kind) : PartyEntryForm(name, kind) {
    text17_ = AddPartyField(this, kind, "Label17", "text17", 4170, [this] { loadPartyForChange(); }, EnterLoads::No);
    party_ = shell::LoadedValue(text17_);
    shell::LeadInto(text17_, fields_->text1);
    connect(command1_, &QPushButton::clicked, this, &ChangeWindow::updateParty);

    // The party handed over by the search window is loaded when the field is left.
    auto &s = core::State();
    text17_->setText(QString::fromStdString(s.SelectedPartyName));
    s.SelectedPartyName.clear();
    fields_->combo1->fill();
    fields_->tabs()->setCurrentIndex(0);
    text17_->setFocus();
}

void ChangeWindow::loadPartyForChange() {
    auto &s = core::State();
    core::ClearStatusHint();
    if (!party_.changed()) return;
    const std::string name = text17_->text().toStdString();
    if (name.empty()) return;
    core::Operation loaded(core::kLoadLeftText);
    const bool found = ReadPartyByName(name, kind_);
    // A party not read is not loaded, nor refused: the window keeps what it showed and what was typed.
    if (loaded.Left()) return;
    if (!found) {
        // The party loaded before, if any, stays loaded.
        platform::Beep();
        text17_->setFocus(Qt::OtherFocusReason);
        return;
    }
    loadedCode_ = s.PrimaryKeyOut;
    loaded_ = s.AccountRec;
    readAt_ = core::LandingMark();
    fields_->show(s.AccountRec);
    party_.loaded();
}

void ChangeWindow::updateParty() {
    const std::string name = core::TrimBlanks(fields_->text1->text().toStdString());
    if (name.empty()) return Refuse("Non è stata inserita la ragione sociale");
    if (loadedCode_.empty()) {
        // No party loaded: nothing can be rewritten.
        platform::Beep();
        text17_->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!fields_->birthDateAccepted()) return;
    std::optional<core::TakeUp<core::AccountRecord>> takeUp;
    switch (ChangeParty(loadedCode_, loaded_, name, [this](core::AccountRecord &r) { fields_->store(r); }, readAt_,
                        &takeUp)) {
    case ChangePartyResult::NameTaken:
        Refuse("Descrizione già registrata");
        fields_->tabs()->setCurrentIndex(0);
        fields_->text1->setFocus(Qt::OtherFocusReason);
        return;
    case ChangePartyResult::Failed:
        // Reported; the window keeps what was typed. Refused for a change made meanwhile, it shows what
        // stands where the user changed nothing, so that the next save lands what it shows.
        if (takeUp) {
            loaded_ = takeUp->loaded;
            readAt_ = takeUp->readAt;
            fields_->show(takeUp->shown);
        }
        return;
    case ChangePartyResult::Changed: break;
    }

    loadedCode_.clear();
    loaded_ = core::AccountRecord{};
    party_.forget();
    fields_->clear();
    fields_->tabs()->setCurrentIndex(0);
    text17_->clear();
    text17_->setFocus(Qt::OtherFocusReason);
}

}  // namespace parties
