/*
 * Registers a new entry of the chart of accounts: a master (Kind "m") with its own nature, or an
 * account (Kind "cc") placed under an existing master. The two radio buttons at the top swap the
 * lower half of the window between the nature of a master and the list of masters. registerAccount
 * checks the entry, fills a record and hands it to AddNumberedRecord through the shared
 * AccountRecW. The window stays open after a save, cleared for the next entry.
 */
#include "core/archives.h"
#include "core/text.h"
#include "core/message.h"
#include "core/status.h"
#include "masterdata/chart.h"
#include "masterdata/forms.h"
#include "platform/beep.h"
#include "shell/twips.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace masterdata {

using shell::TwipsRect;

RPC::RPC() : shell::Form("RPC", QString::fromUtf8("Registrazione piano dei conti")) {
    resize(shell::TwipsToPixels(6600), shell::TwipsToPixels(4560));

    option1_ = new QRadioButton(QString::fromUtf8("Mastro (riepilogo conti)"), this);
    option1_->setObjectName("Option1");
    option1_->setGeometry(TwipsRect(240, 240, 2880, 300));
    option2_ = new QRadioButton(QString::fromUtf8("Conto"), this);
    option2_->setObjectName("Option2");
    option2_->setGeometry(TwipsRect(3360, 240, 1440, 300));

    auto *label1 = new QLabel(QString::fromUtf8("Descrizione:"), this);
    label1->setObjectName("Label1");
    label1->setGeometry(TwipsRect(240, 720, 1200, 255));
    text1_ = new QLineEdit(this);
    text1_->setObjectName("text1");
    text1_->setMaxLength(30);
    text1_->setFont(QFont("Courier New", 10));
    text1_->setGeometry(TwipsRect(1440, 690, 4920, 315));

    label2_ = new QLabel(QString::fromUtf8("Mastro (conto di riepilogo) associato"), this);
    label2_->setObjectName("Label2");
    label2_->setGeometry(TwipsRect(240, 1200, 4000, 255));
    list1_ = new QListWidget(this);
    list1_->setObjectName("List1");
    list1_->setSelectionMode(QAbstractItemView::SingleSelection);
    list1_->setGeometry(TwipsRect(240, 1500, 6120, 2200));

    // The class of a new master, over its frame picture.
    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    picture1_ = frame;
    picture1_->setObjectName("Picture1");
    // The frame covers part of the area of label2_ and list1_, so only one of the two groups may
    // be visible at a time.
    picture1_->setGeometry(TwipsRect(240, 1200, 3000, 1000));
    // The frame as parent makes these two buttons an exclusive group of their own, apart from
    // option1_ and option2_.
    option5_ = new QRadioButton(QString::fromUtf8("Costi"), picture1_);
    option5_->setObjectName("Option5");
    option5_->setGeometry(TwipsRect(240, 180, 2400, 300));
    option6_ = new QRadioButton(QString::fromUtf8("Ricavi"), picture1_);
    option6_->setObjectName("Option6");
    option6_->setGeometry(TwipsRect(240, 540, 2400, 300));

    auto *command1 = new QPushButton(QString::fromUtf8("&Registra"), this);
    command1->setObjectName("command1");
    command1->setGeometry(TwipsRect(3480, 3900, 1335, 375));
    auto *command3 = new QPushButton(QString::fromUtf8("&Annulla"), this);
    command3->setObjectName("Command3");
    command3->setGeometry(TwipsRect(5025, 3900, 1335, 375));

    // Checked before the signals are connected, so showAccountOptions does not run here; the frame
    // is hidden by hand further down.
    option2_->setChecked(true);
    // A switch toggles both buttons, one off and one on; acting only on the one going on changes
    // the view once.
    connect(option1_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) showMasterOptions();
    });
    connect(option2_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) showAccountOptions();
    });
    connect(command1, &QPushButton::clicked, this, &RPC::registerAccount);
    connect(command3, &QPushButton::clicked, this, &shell::Form::closeForm);

    picture1_->hide();
    for (const std::string &name : MasterDescriptions()) list1_->addItem(QString::fromStdString(name));
}

void RPC::showMasterOptions() {
    picture1_->show();
    // A master needs a nature, so one is preselected each time its options appear.
    option5_->setChecked(true);
    label2_->hide();
    list1_->hide();
    text1_->clear();
}

void RPC::showAccountOptions() {
    picture1_->hide();
    for (QRadioButton *option : {option5_, option6_}) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for the moment of clearing.
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
    }
    label2_->show();
    list1_->show();
    text1_->clear();
}

void RPC::refuse(const char *text) {
    platform::Beep();
    core::ShowMessage(text, core::kStyleExclamation, "Errore");
}

void RPC::registerAccount() {
    auto &s = core::State();
    // Trimmed before the checks, so a description of blanks alone counts as empty.
    const std::string description = core::TrimBlanks(text1_->text().toStdString());
    if (description.empty()) return refuse("Non è stata inserita nessuna descrizione");
    if (DescriptionTaken(description)) return refuse("Descrizione già registrata");
    const bool master = option1_->isChecked();
    const QList<QListWidgetItem *> chosen = list1_->selectedItems();
    if (!master && chosen.isEmpty()) return refuse("Non è stato associato nessun mastro");

    core::AccountRecord record;
    record.Description = description;
    if (master) {
        record.Kind = "m";
        record.Nature = option6_->isChecked() ? "r" : "c";
    } else {
        // The master is read before a code is drawn: without it nothing is written.
        core::ArchiveGet(s.hChartOfAccounts, 1, isam::kReadKey, chosen.first()->text().toStdString(), s.AccountRec);
        core::CheckArchiveStatus(core::kOpRead, "pc", 192);
        if (s.ArchiveStatus != 0) return;
        if (s.AccountRec.Kind != "m") return refuse("Non è stato associato nessun mastro");
        record.Kind = "cc";
        // PrimaryKeyOut is the code of the master just read, so it is taken before
        // AddNumberedRecord can touch the archive again. The account also inherits the nature:
        // under a master with "r" it gets "r".
        record.MasterCode = s.PrimaryKeyOut;
        record.Nature = s.AccountRec.Nature;
    }
    s.AccountRecW = record;
    std::string code;
    // The description can still turn out to be taken here, although the check above passed; the
    // entry is then refused in the same words.
    switch (AddNumberedRecord(code)) {
    case AddResult::DescriptionTaken: return refuse("Descrizione già registrata");
    case AddResult::Failed: return;   // reported; the entry stays for another try
    case AddResult::Added: break;
    }
    // Only masters are listed, so a new one can be chosen for an account without reopening the
    // window.
    if (master) list1_->addItem(QString::fromStdString(description));
    text1_->clear();
    text1_->setFocus();
}

}  // namespace masterdata
