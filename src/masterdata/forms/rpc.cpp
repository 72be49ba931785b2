/*
 * Registers a new master or a new account in the chart, depending on which of two options is
 * chosen. The choice switches the same area of the window between the class of a master and the
 * list of masters that an account can belong to. registerAccount() checks the entry, passes it to
 * AddMaster() or AddAccount(), and leaves the window open for the next one. The list is read once,
 * in the constructor, and is then kept up to date by appending each master added.
 */
#include "core/text.h"
#include "masterdata/chart.h"
#include "masterdata/common.h"
#include "masterdata/forms/chartforms.h"
#include "masterdata/forms/controls.h"
#include "shell/listcontrol.h"
#include "shell/twips.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace masterdata {

using shell::TwipsRect;

RPC::RPC() : shell::Form("RPC") {
    resize(shell::TwipsToPixels(6600), shell::TwipsToPixels(4560));

    option1_ = Place<QRadioButton>(this, "Option1", TwipsRect(240, 240, 2880, 300),
                                   QString::fromUtf8("Mastro (riepilogo conti)"));
    option2_ = Place<QRadioButton>(this, "Option2", TwipsRect(3360, 240, 1440, 300), QString::fromUtf8("Conto"));

    Place<QLabel>(this, "Label1", TwipsRect(240, 720, 1200, 255), QString::fromUtf8("Descrizione:"));
    text1_ = DescriptionField(this, "text1", TwipsRect(1440, 690, 4920, 315));

    label2_ = Place<QLabel>(this, "Label2", TwipsRect(240, 1200, 4000, 255),
                            QString::fromUtf8("Mastro (conto di riepilogo) associato"));
    list1_ = Place<QListWidget>(this, "List1", TwipsRect(240, 1500, 6120, 2200));
    list1_->setSelectionMode(QAbstractItemView::SingleSelection);
    shell::ChooseFramedLine(list1_);

    // The class of a new master, over its frame picture.
    auto *frame = Place<QFrame>(this, "Picture1", TwipsRect(240, 1200, 3000, 1000));
    frame->setFrameShape(QFrame::StyledPanel);
    picture1_ = frame;
    option5_ = Place<QRadioButton>(picture1_, "Option5", TwipsRect(240, 180, 2400, 300), QString::fromUtf8("Costi"));
    option6_ = Place<QRadioButton>(picture1_, "Option6", TwipsRect(240, 540, 2400, 300), QString::fromUtf8("Ricavi"));
    // What is registered and the class of a master are two choices.
    shell::OneChoice(this, {option1_, option2_});
    classes_ = shell::OneChoice(this, {option5_, option6_});

    auto *command1 =
        Place<QPushButton>(this, "command1", TwipsRect(3480, 3900, 1335, 375), QString::fromUtf8("&Registra"));
    auto *command3 =
        Place<QPushButton>(this, "Command3", TwipsRect(5025, 3900, 1335, 375), QString::fromUtf8("&Annulla"));

    // Set before the signals are connected, so showAccountOptions() does not run here; the frame
    // of the class is therefore hidden by hand further down.
    option2_->setChecked(true);
    // A switch toggles both buttons, one off and one on; testing the state makes each switch run
    // just the method of the option now chosen.
    connect(option1_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) showMasterOptions();
    });
    connect(option2_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) showAccountOptions();
    });
    connect(command1, &QPushButton::clicked, this, &RPC::registerAccount);
    shell::CloseButton(this, command3);

    picture1_->hide();
    ShowDescriptions(list1_, "pc", MasterDescriptions);
}

void RPC::showMasterOptions() {
    picture1_->show();
    // Gives a new master a class from the start: "Costi" is preselected on each switch, whatever
    // was chosen before.
    option5_->setChecked(true);
    label2_->hide();
    list1_->hide();
    text1_->clear();
}

void RPC::showAccountOptions() {
    picture1_->hide();
    shell::ClearChoice(classes_);
    label2_->show();
    list1_->show();
    text1_->clear();
}

void RPC::registerAccount() {
    const char *const noMaster = "Non è stato associato nessun mastro";
    // The trimmed text is used for the checks, the record and the list alike, so a description of
    // blanks alone counts as empty.
    const std::string description = core::TrimBlanks(text1_->text().toStdString());
    if (description.empty()) return Refuse("Non è stata inserita nessuna descrizione");
    if (DescriptionTaken(description)) return Refuse("Descrizione già registrata");
    const bool master = option1_->isChecked();
    const QList<QListWidgetItem *> chosen = list1_->selectedItems();
    // A master needs no selection: the list is hidden then, and a line still selected in it is
    // ignored.
    if (!master && chosen.isEmpty()) return Refuse(noMaster);

    std::string code;
    // The selected line is read just for an account, where the check above has made sure that
    // there is one. The class is stored as "r" for revenues and "c" for costs.
    const ChartAdd added = master ? AddMaster(description, option6_->isChecked() ? "r" : "c", code)
                                  : AddAccount(description, chosen.first()->text().toStdString(), code);
    // The description can still be refused here although it was checked above, because the add
    // reports a taken one itself.
    switch (added) {
    case ChartAdd::DescriptionTaken: return Refuse("Descrizione già registrata");
    case ChartAdd::NotAMaster: return Refuse(noMaster);
    case ChartAdd::Failed: return;  // reported; the entry stays for another try
    case ChartAdd::Added: break;
    }
    // Makes the new master available at once to the accounts entered next; it goes to the end of
    // the list.
    if (master) list1_->addItem(QString::fromStdString(description));
    text1_->clear();
    text1_->setFocus();
}

}  // namespace masterdata
