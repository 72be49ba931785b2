/*
 * Lets the user pick a customer or supplier by name, edit the stored record and write it back
 * under the same code. The name in text17_ drives the load, which remembers the party's code and
 * name in the window; registering works from that remembered code, not from what text17_ shows at
 * the time. It checks the input, reads the record afresh, lays the edited fields over it, then
 * rewrites and flushes. Archive results arrive in the shared core::State(), so each status is
 * looked at before the next step.
 */
#include "core/archives.h"
#include "core/text.h"
#include "core/message.h"
#include "core/status.h"
#include "masterdata/chart.h"
#include "parties/forms.h"
#include "platform/beep.h"
#include "shell/fields.h"
#include "shell/twips.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace parties {

using shell::TwipsRect;

namespace {

// Positions reported with a failed status: kRewrite serves both the second read and the rewrite
// itself, kRewriteFlush the flush that follows.
constexpr int kRewrite = 1158;
constexpr int kRewriteFlush = 1159;

// Leaves the focus where it is; a caller that wants the user back in a certain field sets it after
// the message.
void Refuse(const char *text) {
    platform::Beep();
    core::ShowMessage(text, core::kStyleExclamation, "Errore");
}

}  // namespace

ChangeWindow::ChangeWindow(PartyKind kind)
    : shell::Form(kind == PartyKind::Customer ? "VARCLI" : "varforn",
                  QString::fromUtf8(kind == PartyKind::Customer ? "Variazione scheda cliente"
                                                                : "Variazione scheda fornitore")),
      kind_(kind) {
    resize(shell::TwipsToPixels(10800), shell::TwipsToPixels(4680));
    fields_ = new PartyFields(kind, this, TwipsRect(120, 120, 10560, 3840));
    ColourTabs(fields_->tabs(), false);

    const KindTraits &traits = Traits(kind);
    auto *label17 = new QLabel(QString::fromUtf8(traits.caption), this);
    label17->setObjectName("Label17");
    label17->setGeometry(TwipsRect(120, 4200, 1080, 255));
    text17_ = new QLineEdit(this);
    text17_->setObjectName("text17");
    text17_->setMaxLength(30);
    text17_->setFont(QFont("Courier New", 10));
    text17_->setGeometry(TwipsRect(1200, 4170, 3960, 315));

    auto *command1 = new QPushButton(QString::fromUtf8("&Registra"), this);
    command1->setObjectName("command1");
    command1->setGeometry(TwipsRect(7680, 4140, 1335, 375));
    auto *command2 = new QPushButton(QString::fromUtf8("&Annulla"), this);
    command2->setObjectName("Command2");
    command2->setGeometry(TwipsRect(9225, 4140, 1335, 375));

    QWidget::setTabOrder(text17_, fields_->text1);
    QWidget::setTabOrder(fields_->combo1, command1);
    QWidget::setTabOrder(command1, command2);
    if (fields_->text203) QWidget::setTabOrder(fields_->text203, command1);

    shell::LookupField *lookup =
        shell::AttachNameField(text17_, QString::fromUtf8(traits.lookupList), {QString::fromUtf8(traits.kind)});
    connect(lookup, &shell::LookupField::fieldLeft, this, &ChangeWindow::loadPartyForChange);
    connect(lookup, &shell::LookupField::lookupClosed, this, &ChangeWindow::loadPartyForChange);
    connect(command1, &QPushButton::clicked, this, &ChangeWindow::updateParty);
    connect(command2, &QPushButton::clicked, this, &shell::Form::closeForm);

    // The party handed over by the search window is loaded when the field is left.
    auto &s = core::State();
    text17_->setText(QString::fromStdString(s.SelectedPartyName));
    // Emptied once taken, so that a window opened later does not pick up the same name again.
    s.SelectedPartyName.clear();
    fields_->combo1->fill();
    fields_->tabs()->setCurrentIndex(0);
    text17_->setFocus();
}

void ChangeWindow::loadPartyForChange() {
    auto &s = core::State();
    core::ClearStatusHint();
    const std::string name = text17_->text().toStdString();
    // An empty box is no error: it is the state after each registration, and leaving it then must
    // not beep.
    if (name.empty()) return;
    if (!ReadPartyByName(name, kind_)) {
        // The party loaded before, if any, stays loaded.
        platform::Beep();
        text17_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Copied out of the shared state because later archive reads may overwrite it; updateParty()
    // needs the code as its key and the name to tell whether it was changed.
    loadedCode_ = s.PrimaryKeyOut;
    loadedName_ = s.AccountRec.Description;
    fields_->show(s.AccountRec);
}

void ChangeWindow::updateParty() {
    auto &s = core::State();
    const std::string name = core::TrimBlanks(fields_->text1->text().toStdString());
    if (name.empty()) return Refuse("Non è stata inserita la ragione sociale");
    if (loadedCode_.empty()) {
        // No party loaded: nothing can be rewritten.
        platform::Beep();
        text17_->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!fields_->birthDateAccepted()) return;
    // The party itself does not count: its name may be rewritten in other letter case.
    if (name != loadedName_ && masterdata::DescriptionTaken(name, loadedCode_)) {
        Refuse("Descrizione già registrata");
        fields_->tabs()->setCurrentIndex(0);
        fields_->text1->setFocus(Qt::OtherFocusReason);
        return;
    }

    // Read again just before the rewrite: every field the window does not show keeps its stored value.
    if (core::ArchiveGet(s.hChartOfAccounts, 0, isam::kReadKey, loadedCode_, s.AccountRec) != 0) {
        // A party deleted meanwhile is reported as the rewrite that cannot be made.
        core::CheckArchiveStatus(s.ArchiveStatus == isam::kNotFound ? core::kOpWrite : core::kOpRead, "pc",
                                 kRewrite);
        return;
    }
    // The edits go into a second record, so AccountRec still holds the party as it was read.
    s.AccountRecW = s.AccountRec;
    fields_->store(s.AccountRecW);
    // Must follow store(), which puts the name in as typed; the trimmed name is the one that was
    // checked for duplicates.
    s.AccountRecW.Description = name;
    s.AccountRecW.Nature.clear();
    core::ArchivePut(s.hChartOfAccounts, loadedCode_, s.AccountRecW, isam::kPutRewrite);
    core::CheckArchiveStatus(core::kOpWrite, "pc", kRewrite);
    if (s.ArchiveStatus != 0) return;   // the window keeps what was typed
    core::ArchiveFlush(s.hChartOfAccounts);
    core::CheckArchiveStatus(core::kOpWrite, "pc", kRewriteFlush);
    // When the flush fails the party stays loaded with its fields, so "&Registra" can be pressed
    // again.
    if (s.ArchiveStatus != 0) return;

    // Without a loaded code a further "&Registra" stops before the archive, even if a name is
    // typed into the emptied fields.
    loadedCode_.clear();
    loadedName_.clear();
    fields_->clear();
    fields_->tabs()->setCurrentIndex(0);
    text17_->clear();
    text17_->setFocus(Qt::OtherFocusReason);
}

}  // namespace parties
