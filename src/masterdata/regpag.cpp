/*
 * Shows the stored payment terms in a list and turns the window's options into a new row, or a
 * chosen row back into options. Value tables run parallel to the radio groups, so one pair of
 * helpers translates both ways between a selected option and the number stored. Only the user's
 * clicks trigger the rules that disable or clear controls; code that sets controls must apply
 * those rules itself. Reading, adding and deleting rows go through the payment terms functions,
 * and the list is filled from their descriptions.
 */
#include "core/message.h"
#include "masterdata/paymentterms.h"
#include "masterdata/tableforms.h"
#include "platform/beep.h"
#include "shell/fields.h"
#include "shell/twips.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace masterdata {

using shell::TwipsRect;

namespace {

// The values the options of a group store, in the order of the group.
constexpr std::int16_t kInstalments[] = {0, 1, 2, 3, 4};
// In step with the "Prima rata" captions: "30 gg." stores 1 and "150 gg." stores 5.
constexpr std::int16_t kFirstDueMonths[] = {1, 2, 3, 4, 5};
// In step with the "Giorno scadenza" captions: 0 is "data fattura" and 30 is "fine mese".
// Reordering either the captions or these values alone would change what a choice stores.
constexpr std::int16_t kDueDays[] = {0, 10, 15, 20, 30};

struct Option {
    const char *name, *caption;
};

// A group of options in its titled frame; the options go into `options` top to bottom.
template <std::size_t N>
QGroupBox *MakeGroup(QWidget *parent, const char *frameName, const char *title, int left, int width,
                     const Option (&captions)[N], std::array<QRadioButton *, N> &options) {
    // Qt makes radio buttons exclusive among those with the same parent, so a frame for each group
    // lets the four groups hold one choice each. The frame belongs to the window and the options
    // to the frame, which is why callers may ignore the returned pointer.
    auto *frame = new QGroupBox(QString::fromUtf8(title), parent);
    frame->setObjectName(frameName);
    frame->setGeometry(TwipsRect(left, 2520, width, 2040));
    for (std::size_t k = 0; k < N; ++k) {
        options[k] = new QRadioButton(QString::fromUtf8(captions[k].caption), frame);
        options[k]->setObjectName(captions[k].name);
        // Rows are 330 twips apart: the fifth option starts at 300 + 4 * 330 = 1620 and ends at
        // 1920, inside the frame's 2040.
        options[k]->setGeometry(TwipsRect(120, 300 + static_cast<int>(k) * 330, width - 240, 300));
    }
    return frame;
}

// Selects the option whose value is `value`; a value no option stores changes nothing.
template <std::size_t N>
void SelectValue(const std::array<QRadioButton *, N> &options, const std::int16_t (&values)[N], std::int16_t value) {
    // Checking the matching option unchecks its neighbours in the frame. Without a match the
    // earlier choice stays, as when a row at sight brings 0 for the first due.
    for (std::size_t k = 0; k < N; ++k)
        if (values[k] == value) options[k]->setChecked(true);
}

// The value of the selected option (0 when none is selected).
template <std::size_t N>
std::int16_t SelectedValue(const std::array<QRadioButton *, N> &options, const std::int16_t (&values)[N]) {
    for (std::size_t k = 0; k < N; ++k)
        if (options[k]->isChecked()) return values[k];
    // 0 is also a real value in the instalments and due day tables, so the result alone does not
    // tell "none selected" from the first option there.
    return 0;
}

}  // namespace

// Builds the controls, sets a starting choice (direct remittance, one instalment, 30 days, invoice
// date), then connects the signals and fills the list.
REGPAG::REGPAG() : shell::Form("REGPAG", QString::fromUtf8("Registrazione condizioni pagamento")) {
    resize(shell::TwipsToPixels(9000), shell::TwipsToPixels(6360));

    list1_ = new QListWidget(this);
    list1_->setObjectName("List1");
    list1_->setSelectionMode(QAbstractItemView::SingleSelection);
    list1_->setGeometry(TwipsRect(240, 240, 4320, 2040));

    check3_ = new QCheckBox(QString::fromUtf8("Solo descrizione senza registrazione\n nello scadenzario"), this);
    check3_->setObjectName("Check3");
    check3_->setGeometry(TwipsRect(4800, 240, 3960, 600));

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

    check1_ = new QCheckBox(QString::fromUtf8("Agosto a fine mese"), this);
    check1_->setObjectName("Check1");
    check1_->setGeometry(TwipsRect(240, 4680, 2520, 300));
    check2_ = new QCheckBox(QString::fromUtf8("Salta mese Agosto"), this);
    check2_->setObjectName("Check2");
    check2_->setGeometry(TwipsRect(2880, 4680, 2400, 300));
    check4_ = new QCheckBox(QString::fromUtf8("Agosto e Dicembre al 15 successivo"), this);
    check4_->setObjectName("Check4");
    check4_->setGeometry(TwipsRect(5400, 4680, 3360, 300));

    auto *label = new QLabel(QString::fromUtf8("Descrizione"), this);
    label->setObjectName("Label1");
    label->setGeometry(TwipsRect(240, 5190, 1200, 255));
    text1_ = new QLineEdit(this);
    text1_->setObjectName("text1");
    text1_->setMaxLength(30);
    text1_->setGeometry(TwipsRect(1440, 5160, 4320, 315));
    text1_->installEventFilter(this);

    auto *command1 = new QPushButton(QString::fromUtf8("&Inserisci"), this);
    command1->setObjectName("command1");
    command1->setGeometry(TwipsRect(3960, 5760, 1335, 375));
    auto *command2 = new QPushButton(QString::fromUtf8("&Elimina"), this);
    command2->setObjectName("Command2");
    command2->setGeometry(TwipsRect(5400, 5760, 1335, 375));
    auto *command3 = new QPushButton(QString::fromUtf8("&Annulla"), this);
    command3->setObjectName("Command3");
    command3->setGeometry(TwipsRect(6840, 5760, 1335, 375));

    tipord_->setChecked(true);
    rate_[1]->setChecked(true);
    firstDue_[0]->setChecked(true);
    dueDay_[0]->setChecked(true);

    // Only the user's choices apply the rules: showing a stored row sets the controls itself.
    connect(rate_[0], &QRadioButton::clicked, this, &REGPAG::applyAtSight);
    // With at least one instalment the first due and the due day matter again, so these four
    // options undo the disabling done by "a vista".
    for (int k = 1; k < 5; ++k) connect(rate_[k], &QRadioButton::clicked, this, &REGPAG::applyInstalments);
    connect(check3_, &QCheckBox::clicked, this, [this](bool ticked) {
        setEntryEnabled(!ticked);
        if (ticked) text1_->setFocus();
    });
    for (QCheckBox *box : {check1_, check2_, check4_})
        connect(box, &QCheckBox::clicked, this, [this, box](bool ticked) {
            if (ticked) augustTicked(box);
        });
    // A click on an entry, and the keyboard moving through the list.
    connect(list1_, &QListWidget::itemClicked, this, &REGPAG::showPaymentTerms);
    // The current item is null when the list loses its current entry. During a mouse press this
    // handler stays silent, otherwise one click would read the row twice.
    connect(list1_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (item && !mousePressed_) showPaymentTerms(item);
    });
    // Mouse events of a Qt list arrive at its viewport, so a filter on the list itself would not
    // see the presses.
    list1_->viewport()->installEventFilter(this);
    connect(command1, &QPushButton::clicked, this, &REGPAG::insertPaymentTerms);
    connect(command2, &QPushButton::clicked, this, &REGPAG::deletePaymentTerms);
    connect(command3, &QPushButton::clicked, this, &shell::Form::closeForm);

    loadPaymentTermsList();
}

void REGPAG::loadPaymentTermsList() {
    list1_->clear();
    for (const std::string &description : PaymentTermsDescriptions())
        list1_->addItem(QString::fromStdString(description));
}

bool REGPAG::eventFilter(QObject *watched, QEvent *event) {
    // A press on the list changes its current entry before the click: the click shows the entry.
    if (watched == list1_->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) mousePressed_ = true;
        else if (event->type() == QEvent::MouseButtonRelease) mousePressed_ = false;
    }
    // Selecting is put off until the event loop runs again, because the mouse press that gives the
    // focus would otherwise place the cursor afterwards and drop the selection. With the field as
    // context, the call lapses if the field is destroyed first.
    if (watched == text1_ && event->type() == QEvent::FocusIn &&
        shell::IsFocusMove(static_cast<QFocusEvent *>(event)))
        QTimer::singleShot(0, text1_, [field = text1_] { field->selectAll(); });
    return shell::Form::eventFilter(watched, event);
}

void REGPAG::refuse(const char *text) {
    platform::Beep();
    core::ShowMessage(text, core::kStyleExclamation, "Errore");
}

core::PaymentTermsRecord REGPAG::termsFromWindow(const std::string &description) const {
    core::PaymentTermsRecord terms;
    terms.Description = description;
    if (check3_->isChecked()) return terms;   // a description only: no type, no dues
    // An empty type marks a row with a description only; showPaymentTerms relies on that to tick
    // Check3 again.
    terms.PaymentType = tiporb_->isChecked() ? "rb" : "rd";
    // With "a vista" and "60 gg." both selected, this gives 0 and the first due becomes 0 instead
    // of 2.
    terms.Instalments = SelectedValue(rate_, kInstalments);
    // At sight the first due is the document date, whatever "Prima rata" still shows.
    terms.FirstDueMonths = terms.Instalments == 0 ? 0 : SelectedValue(firstDue_, kFirstDueMonths);
    terms.DueDayRule = SelectedValue(dueDay_, kDueDays);
    // One field holds two boxes: 2 for the 15th of the following month, 1 for the end of August, 0
    // for neither. 2 wins if both are ticked.
    terms.AugustDecemberRule = check4_->isChecked() ? 2 : check1_->isChecked() ? 1 : 0;
    terms.SkipAugust = check2_->isChecked() ? 1 : 0;
    return terms;
}

void REGPAG::insertPaymentTerms() {
    const std::string description = text1_->text().toStdString();
    if (description.empty()) {
        refuse("Non è stata inserita la descrizione");
        text1_->setFocus();
        return;
    }
    // Only a stored row leaves the switch; the other results return with the typed text and
    // options untouched, so that the user can correct and retry.
    switch (InsertPaymentTerms(termsFromWindow(description))) {
    case TermsInsert::DescriptionTaken:
        refuse("Descrizione già registrata");
        text1_->setFocus();
        return;
    case TermsInsert::Failed:
        // Reported; the entry stays for another try and the list shows only what is stored.
        text1_->setFocus();
        return;
    case TermsInsert::Stored: break;
    }
    // The new entry goes to the end of the list and takes its place in index order at the next
    // reload.
    list1_->addItem(text1_->text());
    text1_->clear();
    text1_->setFocus();
}

void REGPAG::deletePaymentTerms() {
    const QList<QListWidgetItem *> chosen = list1_->selectedItems();
    if (chosen.isEmpty()) return refuse("Non è stato selezionato nessun pagamento");
    // The text is copied because reloading the list destroys its items.
    const std::string description = chosen.first()->text().toStdString();
    if (description == kAtSightTerms) {
        platform::Beep();
        return;
    }
    DeletePaymentTerms(description);
    // Reloaded whatever the result, so an entry whose row was already gone from the archive
    // disappears too.
    loadPaymentTermsList();
    text1_->clear();
}

void REGPAG::showPaymentTerms(QListWidgetItem *item) {
    // An entry can be current without being selected, for instance when the list merely receives
    // the focus; showing it then would overwrite what the user is entering.
    if (!item || !item->isSelected()) return;
    const auto terms = ReadPaymentTerms(item->text().toStdString());
    // A row that cannot be read leaves the window as it was.
    if (!terms) return;
    text1_->setText(QString::fromStdString(terms->Description));
    const bool descriptionOnly = terms->PaymentType.empty();
    check3_->setChecked(descriptionOnly);
    // Has to come before applyAtSight below: enabling reopens every option, including those that
    // terms at sight keep disabled.
    setEntryEnabled(!descriptionOnly);
    if (terms->PaymentType == "rd") tipord_->setChecked(true);
    else if (terms->PaymentType == "rb") tiporb_->setChecked(true);
    SelectValue(rate_, kInstalments, terms->Instalments);
    SelectValue(firstDue_, kFirstDueMonths, terms->FirstDueMonths);
    SelectValue(dueDay_, kDueDays, terms->DueDayRule);
    check1_->setChecked(terms->AugustDecemberRule == 1);
    check2_->setChecked(terms->SkipAugust == 1);
    check4_->setChecked(terms->AugustDecemberRule == 2);
    // Setting the option from code emits no click, so the at sight rule is applied here by hand.
    // It also selects "data fattura", whatever due day the row holds.
    if (rate_[0]->isChecked()) applyAtSight();
}

// Leaves "data fattura" as the only due day open. The first due keeps its selection, merely
// disabled, since termsFromWindow stores 0 for it.
void REGPAG::applyAtSight() {
    for (QRadioButton *option : firstDue_) option->setEnabled(false);
    dueDay_[0]->setChecked(true);
    for (int k = 1; k < 5; ++k) dueDay_[k]->setEnabled(false);
}

// Only enables: the due day stays on "data fattura" until the user picks another.
void REGPAG::applyInstalments() {
    for (QRadioButton *option : firstDue_) option->setEnabled(true);
    for (int k = 1; k < 5; ++k) dueDay_[k]->setEnabled(true);
}

// Choices are kept while disabled, and termsFromWindow ignores them as long as Check3 is ticked.
void REGPAG::setEntryEnabled(bool enabled) {
    for (QRadioButton *option : {tipord_, tiporb_}) option->setEnabled(enabled);
    for (const auto *group : {&rate_, &firstDue_, &dueDay_})
        for (QRadioButton *option : *group) option->setEnabled(enabled);
    for (QCheckBox *box : {check1_, check2_, check4_}) box->setEnabled(enabled);
}

// Keeps at most one of the three boxes ticked after a click. Clearing the others emits no click,
// so this does not call itself again.
void REGPAG::augustTicked(QCheckBox *ticked) {
    for (QCheckBox *box : {check1_, check2_, check4_})
        if (box != ticked) box->setChecked(false);
}

}  // namespace masterdata
