/*
 * Lets the user compose payment terms from groups of options, store them under a description, and
 * show or delete those already stored. The window and the record are converted both ways through
 * value tables that run parallel to the buttons: termsFromWindow() reads the controls into a
 * record, and showPaymentTerms() sets them from one. The rules that tie controls together hang on
 * clicked signals, which Qt does not send when code sets a button, so showPaymentTerms() applies
 * the needed ones itself. The list is loaded at the end of the constructor and again after a
 * deletion, while an insertion just appends its line.
 */
#include "masterdata/common.h"
#include "masterdata/forms/controls.h"
#include "masterdata/forms/tableforms.h"
#include "masterdata/paymentterms.h"
#include "platform/beep.h"
#include "shell/listcontrol.h"
#include "shell/twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace masterdata {

using shell::TwipsRect;

namespace {

// The values the options of a group store, in the order of the group.
constexpr std::int16_t kInstalments[] = {0, 1, 2, 3, 4};
constexpr std::int16_t kFirstDueMonths[] = {1, 2, 3, 4, 5};
// The position ties a value to its button: dueDay_[4], "fine mese", stores 30, and dueDay_[0],
// "data fattura", stores 0. Reordering the captions without these values would change what the
// buttons store.
constexpr std::int16_t kDueDays[] = {0, 10, 15, 20, 30};

struct Option {
    const char *name, *caption;
};

// A group of options in its titled frame; the options go into `options` top to bottom.
template <std::size_t N>
QGroupBox *MakeGroup(QWidget *parent, const char *frameName, const char *title, int left, int width,
                     const Option (&captions)[N], std::array<QRadioButton *, N> &options) {
    // N is deduced from both the captions and the array of buttons, so a group whose two lengths
    // differ does not compile.
    auto *frame = Place<QGroupBox>(parent, frameName, TwipsRect(left, 2520, width, 2040), QString::fromUtf8(title));
    for (std::size_t k = 0; k < N; ++k) {
        // Radio buttons with the same parent exclude each other in Qt, so giving each group its
        // own frame keeps the four choices independent. The rows are 330 twips apart: the fifth (k
        // = 4) starts at 300 + 4 * 330 = 1620 and ends at 1920, within the frame's 2040.
        options[k] = Place<QRadioButton>(frame, captions[k].name,
                                         TwipsRect(120, 300 + static_cast<int>(k) * 330, width - 240, 300),
                                         QString::fromUtf8(captions[k].caption));
    }
    return frame;
}

// Selects the option whose value is `value`; a value no option stores changes nothing.
template <std::size_t N>
void SelectValue(const std::array<QRadioButton *, N> &options, const std::int16_t (&values)[N], std::int16_t value) {
    // Terms at sight show the case without a match: they are stored with FirstDueMonths 0, which
    // is not among 1 to 5, so "Prima rata" keeps its earlier selection.
    for (std::size_t k = 0; k < N; ++k)
        if (values[k] == value) options[k]->setChecked(true);
}

// The value of the selected option (0 when none is selected).
template <std::size_t N>
std::int16_t SelectedValue(const std::array<QRadioButton *, N> &options, const std::int16_t (&values)[N]) {
    for (std::size_t k = 0; k < N; ++k)
        if (options[k]->isChecked()) return values[k];
    return 0;
}

}  // namespace

REGPAG::REGPAG() : shell::Form("REGPAG") {
    resize(shell::TwipsToPixels(9000), shell::TwipsToPixels(6360));

    list1_ = Place<QListWidget>(this, "List1", TwipsRect(240, 240, 4320, 2040));
    list1_->setSelectionMode(QAbstractItemView::SingleSelection);
    shell::ChooseFramedLine(list1_);

    check3_ = Place<QCheckBox>(this, "Check3", TwipsRect(4800, 240, 3960, 600),
                               QString::fromUtf8("Solo descrizione senza registrazione\n nello scadenzario"));

    // MakeGroup() fills an array, so these two buttons pass through a local one before they get
    // their own members.
    std::array<QRadioButton *, 2> type{};
    const Option typeCaptions[] = {{"tipord", "Rimessa diretta"}, {"tiporb", "Ricevuta bancaria"}};
    MakeGroup(this, "Frame1", "Tipo", 240, 2400, typeCaptions, type);
    tipord_ = type[0];
    tiporb_ = type[1];
    const Option rateCaptions[] = {
        {"rate0", "a vista"}, {"rate1", "1"}, {"rate2", "2"}, {"rate3", "3"}, {"rate4", "4"}};
    MakeGroup(this, "Frame2", "Numero rate", 2760, 1560, rateCaptions, rate_);
    const Option firstDueCaptions[] = {{"salto30", "30 gg."},
                                       {"salto60", "60 gg."},
                                       {"salto90", "90 gg."},
                                       {"salto120", "120 gg."},
                                       {"salto150", "150 gg."}};
    MakeGroup(this, "Frame3", "Prima rata", 4440, 1800, firstDueCaptions, firstDue_);
    const Option dueDayCaptions[] = {{"giornodf", "data fattura"},
                                     {"giorno10", "al 10"},
                                     {"giorno15", "al 15"},
                                     {"giorno20", "al 20"},
                                     {"giornofm", "fine mese"}};
    MakeGroup(this, "Frame4", "Giorno scadenza", 6360, 2400, dueDayCaptions, dueDay_);

    check1_ =
        Place<QCheckBox>(this, "Check1", TwipsRect(240, 4680, 2520, 300), QString::fromUtf8("Agosto a fine mese"));
    check2_ =
        Place<QCheckBox>(this, "Check2", TwipsRect(2880, 4680, 2400, 300), QString::fromUtf8("Salta mese Agosto"));
    check4_ = Place<QCheckBox>(this, "Check4", TwipsRect(5400, 4680, 3360, 300),
                               QString::fromUtf8("Agosto e Dicembre al 15 successivo"));

    Place<QLabel>(this, "Label1", TwipsRect(240, 5190, 1200, 255), QString::fromUtf8("Descrizione"));
    text1_ = Place<QLineEdit>(this, "text1", TwipsRect(1440, 5160, 4320, 315));
    text1_->setMaxLength(30);
    text1_->installEventFilter(this);

    auto *command1 =
        Place<QPushButton>(this, "command1", TwipsRect(3960, 5760, 1335, 375), QString::fromUtf8("&Inserisci"));
    auto *command2 =
        Place<QPushButton>(this, "Command2", TwipsRect(5400, 5760, 1335, 375), QString::fromUtf8("&Elimina"));
    auto *command3 =
        Place<QPushButton>(this, "Command3", TwipsRect(6840, 5760, 1335, 375), QString::fromUtf8("&Annulla"));

    // The window starts as direct remittance in one instalment, due after one month on the
    // invoice's day. A selection is needed in each group, because SelectedValue() would otherwise
    // store 0.
    tipord_->setChecked(true);
    rate_[1]->setChecked(true);
    firstDue_[0]->setChecked(true);
    dueDay_[0]->setChecked(true);

    // Only the user's choices apply the rules: showing a stored row sets the controls itself.
    connect(rate_[0], &QRadioButton::clicked, this, &REGPAG::applyAtSight);
    // Starts at 1 because "a vista" has its own rule; the other four all lift the restrictions
    // that it sets.
    for (int k = 1; k < 5; ++k) connect(rate_[k], &QRadioButton::clicked, this, &REGPAG::applyInstalments);
    connect(check3_, &QCheckBox::clicked, this, [this](bool ticked) {
        setEntryEnabled(!ticked);
        if (ticked) text1_->setFocus();
    });
    // Unticking needs no rule: the three boxes may all be empty, but a click leaves at most one
    // ticked.
    for (QCheckBox *box : {check1_, check2_, check4_})
        connect(box, &QCheckBox::clicked, this, [this, box](bool ticked) {
            if (ticked) augustTicked(box);
        });
    // A click on an entry, and the keyboard moving through the list.
    connect(list1_, &QListWidget::itemClicked, this, &REGPAG::showPaymentTerms);
    // The item is null when the list loses its current entry, as it can when it is emptied. During
    // a mouse press the change is passed over, so that one click does not read the record twice.
    connect(list1_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (item && !mousePressed_) showPaymentTerms(item);
    });
    // Mouse events of a Qt item view arrive at its viewport, so a filter on the list itself would
    // not see the presses.
    list1_->viewport()->installEventFilter(this);
    connect(command1, &QPushButton::clicked, this, &REGPAG::insertPaymentTerms);
    connect(command2, &QPushButton::clicked, this, &REGPAG::deletePaymentTerms);
    shell::CloseButton(this, command3);

    loadPaymentTermsList();
}

void REGPAG::loadPaymentTermsList() {
    ShowDescriptions(list1_, "cpag", PaymentTermsDescriptions);
}

bool REGPAG::eventFilter(QObject *watched, QEvent *event) {
    // A press on the list changes its current entry before the click: the click shows the entry.
    if (watched == list1_->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) mousePressed_ = true;
        else if (event->type() == QEvent::MouseButtonRelease) mousePressed_ = false;
    }
    if (watched == text1_) SelectOnEntry(text1_, event);
    // The filter just observes: whether an event goes on to the control is left to the base class.
    return shell::Form::eventFilter(watched, event);
}

// Builds the record that InsertPaymentTerms() gets. With "Solo descrizione" ticked it returns
// early, and the empty type is what showPaymentTerms() later recognizes such terms by.
core::PaymentTermsRecord REGPAG::termsFromWindow(const std::string &description) const {
    core::PaymentTermsRecord terms;
    terms.Description = description;
    if (check3_->isChecked()) return terms;  // a description only: no type, no dues
    terms.PaymentType = tiporb_->isChecked() ? "rb" : "rd";
    terms.Instalments = SelectedValue(rate_, kInstalments);
    // At sight the first due is the document date, whatever "Prima rata" still shows.
    terms.FirstDueMonths = terms.Instalments == 0 ? 0 : SelectedValue(firstDue_, kFirstDueMonths);
    terms.DueDayRule = SelectedValue(dueDay_, kDueDays);
    // One field holds two of the boxes: 2 for "Agosto e Dicembre al 15 successivo", 1 for "Agosto
    // a fine mese", 0 for neither. The skipping of August has a field of its own.
    // showPaymentTerms() reads the same numbers back, so the two must change together.
    terms.AugustDecemberRule = check4_->isChecked() ? 2 : check1_->isChecked() ? 1 : 0;
    terms.SkipAugust = check2_->isChecked() ? 1 : 0;
    return terms;
}

void REGPAG::insertPaymentTerms() {
    const std::string description = text1_->text().toStdString();
    if (description.empty()) {
        Refuse("Non è stata inserita la descrizione");
        text1_->setFocus();
        return;
    }
    // Nothing in the window changes until the result is known: both refusals return with the
    // description and the options as the user left them.
    switch (InsertPaymentTerms(termsFromWindow(description))) {
    case TermsInsert::DescriptionTaken:
        Refuse("Descrizione già registrata");
        text1_->setFocus();
        return;
    case TermsInsert::Failed:
        // Reported; the entry stays for another try and the list shows only what is stored.
        text1_->setFocus();
        return;
    case TermsInsert::Stored: break;
    }
    // Appended without reading the archive again. The options also stay as they are, so similar
    // terms can be entered by typing just another description.
    list1_->addItem(text1_->text());
    text1_->clear();
    text1_->setFocus();
}

void REGPAG::deletePaymentTerms() {
    const QList<QListWidgetItem *> chosen = list1_->selectedItems();
    if (chosen.isEmpty()) return Refuse("Non è stato selezionato nessun pagamento");
    // Copied before the list is loaded again, since the chosen item may not outlive the reload and
    // the description is still needed for the message about its users.
    const std::string description = chosen.first()->text().toStdString();
    // The terms at sight are a fixed entry that cannot be deleted from here; the user just hears
    // the beep.
    if (description == kAtSightTerms) {
        platform::Beep();
        return;
    }
    const bool deleted = DeletePaymentTerms(description);
    // Done whether or not the deletion succeeded, so the list shows what the archive holds now.
    loadPaymentTermsList();
    text1_->clear();
    // Deleted at once, as ever; the parties that still name the terms are told, for their documents
    // will be refused until they have terms again.
    if (!deleted) return;
    const std::string users = TermsStillUsedText(description, PaymentTermsUsers(description));
    if (!users.empty()) core::ShowMessage(users, core::kStyleExclamation, "Attenzione");
}

void REGPAG::showPaymentTerms(QListWidgetItem *item) {
    // An entry can become current without being selected; the window then keeps what it shows. The
    // same happens below when the record cannot be read.
    if (!item || !item->isSelected()) return;
    const auto terms = ReadPaymentTerms(item->text().toStdString());
    if (!terms) return;
    text1_->setText(QString::fromStdString(terms->Description));
    const bool descriptionOnly = terms->PaymentType.empty();
    check3_->setChecked(descriptionOnly);
    // Enables or disables all the groups at once, so it has to come before applyAtSight() at the
    // end, which disables some of them again.
    setEntryEnabled(!descriptionOnly);
    if (terms->PaymentType == "rd") tipord_->setChecked(true);
    else if (terms->PaymentType == "rb") tiporb_->setChecked(true);
    SelectValue(rate_, kInstalments, terms->Instalments);
    SelectValue(firstDue_, kFirstDueMonths, terms->FirstDueMonths);
    SelectValue(dueDay_, kDueDays, terms->DueDayRule);
    check1_->setChecked(terms->AugustDecemberRule == 1);
    check2_->setChecked(terms->SkipAugust == 1);
    check4_->setChecked(terms->AugustDecemberRule == 2);
    if (rate_[0]->isChecked()) applyAtSight();
}

// Terms at sight have no first due to choose and fall on the invoice's day. The day is set back to
// "data fattura" before the others are disabled, so that no disabled day stays selected; "Prima
// rata" keeps its selection, which termsFromWindow() ignores.
void REGPAG::applyAtSight() {
    for (QRadioButton *option : firstDue_) option->setEnabled(false);
    dueDay_[0]->setChecked(true);
    for (int k = 1; k < 5; ++k) dueDay_[k]->setEnabled(false);
}

// Lifts what applyAtSight() disabled but does not restore the day selected before it: that stays
// on "data fattura" until the user picks another.
void REGPAG::applyInstalments() {
    for (QRadioButton *option : firstDue_) option->setEnabled(true);
    for (int k = 1; k < 5; ++k) dueDay_[k]->setEnabled(true);
}

void REGPAG::setEntryEnabled(bool enabled) {
    for (QRadioButton *option : {tipord_, tiporb_}) option->setEnabled(enabled);
    for (const auto *group : {&rate_, &firstDue_, &dueDay_})
        for (QRadioButton *option : *group) option->setEnabled(enabled);
    for (QCheckBox *box : {check1_, check2_, check4_}) box->setEnabled(enabled);
}

// Makes the three boxes exclusive while still letting the user clear them all, which radio buttons
// would not allow. Clearing the others by code sends no clicked signal, so this does not call
// itself.
void REGPAG::augustTicked(QCheckBox *ticked) {
    for (QCheckBox *box : {check1_, check2_, check4_})
        if (box != ticked) box->setChecked(false);
}

}  // namespace masterdata
