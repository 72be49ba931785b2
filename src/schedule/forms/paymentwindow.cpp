/*
 * Registers the payment of one or more open dues of a customer or supplier. Leaving the party
 * field loads the party's dues into a check list, and each tick recomputes the total, the amount
 * and the description, which the user may then overtype. registerPayment gathers the fields, has
 * them checked, offers to keep an unpaid remainder as a new due and passes it all to
 * RegisterPayment. If the dues have changed meanwhile, reloadKeepingTyped lists them afresh,
 * restores the ticks and typing that still hold, and marks typed values to be confirmed at the
 * next attempt. List rows and dues_.lines must stay in the same order, since a row number is the
 * index of its due.
 */
#include "schedule/forms/paymentwindow.h"

#include "schedule/forms/windowparts.h"

#include "core/message.h"
#include "core/operation.h"
#include "core/state.h"
#include "core/text.h"
#include "platform/beep.h"
#include "registrations/rows.h"
#include "schedule/dueentry.h"
#include "shell/listcontrol.h"
#include "shell/forms.h"
#include "shell/datebox.h"
#include "shell/fields.h"
#include "shell/fieldwatch.h"
#include "shell/numberbox.h"
#include "shell/twips.h"
#include "shell/wholefigures.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <utility>

namespace schedule {

namespace {

using shell::TwipsRect;

QString Q(const std::string &text) { return QString::fromStdString(text); }
std::string S(const QString &text) { return text.toStdString(); }

using shell::Place;

// The label type is a parameter so that the total can be a shell::FigureLabel while the captions
// stay plain labels.
template <class Label = QLabel>
Label *AddLabel(QWidget *parent, const char *name, const char *caption, const QRect &place) {
    auto *label = Place<Label>(parent, name, place);
    label->setText(QString::fromUtf8(caption));
    return label;
}

}  // namespace

// The field watch has nothing to do on entry here; the checks run when a field is left. The party,
// way of payment and cash state are set up before their signals are connected, so the handlers do
// not run on a half-built window.
PaymentWindow::PaymentWindow()
    : shell::Form(QStringLiteral("REGPF")),
      fields_(new shell::FieldWatch(
          this, [](QWidget *) {}, [this](QWidget *field) { left(field); })) {
    setFixedSize(shell::TwipsToPixels(8400), shell::TwipsToPixels(7800));
    const QFont fixed = FixedPitchFont();

    auto *parties = new QGroupBox(this);
    parties->setGeometry(TwipsRect(240, 120, 2600, 900));
    Option1 = AddOption(parties, "Option1", "Clienti ", 180, 2300);
    Option3 = AddOption(parties, "Option3", "Fornitori", 520, 2300);
    Option1->setChecked(true);

    Label9 = AddLabel(this, "Label9", "Cliente", TwipsRect(3000, 240, 1200, 300));
    text1 = Place<QLineEdit>(this, "text1", TwipsRect(4200, 200, 3900, 330));
    text1->setMaxLength(30);
    party_ = shell::LoadedValue(text1);

    Label2 = AddLabel(this, "Label2", kOpenDuesHeading, TwipsRect(240, 1140, 7900, 300));
    Label2->setFont(fixed);
    List1 = Place<QListWidget>(this, "List1", TwipsRect(240, 1440, 7900, 2700));
    List1->setFont(fixed);
    shell::AlignHeadingOverCheckList(Label2, List1);
    Label4 = AddLabel(this, "Label4", "Totale", TwipsRect(4200, 4200, 900, 300));
    Label5 = AddLabel<shell::FigureLabel>(this, "Label5", "", TwipsRect(5200, 4200, 2000, 300));
    Label5->setFont(fixed);

    Label3 = AddLabel(this, "Label3", "Data pagamento:", TwipsRect(240, 4620, 2400, 300));
    text2 = Place<shell::DateBox>(this, "text2", TwipsRect(2700, 4580, 1500, 330));
    text2->setDateText(Q(core::State().TodayDate));
    Label6 = AddLabel(this, "Label6", "Totale importi selezionati:", TwipsRect(240, 5040, 2400, 300));
    text70 = Place<shell::NumberBox>(this, "text70", TwipsRect(2700, 5000, 2000, 330));
    text70->setDecimals(2);
    // Holds the sum of the ticked dues and is written by the code alone. reloadKeepingTyped
    // compares the amount paid with it to tell a typed amount from one that followed the ticks.
    // Click focus keeps it out of the Tab order but lets its text be selected.
    text70->setReadOnly(true);
    text70->setFocusPolicy(Qt::ClickFocus);
    text70->setStyleSheet(QStringLiteral("background-color: #d3d3d3;"));
    Label8 = AddLabel(this, "Label8", "Importo pagato:", TwipsRect(240, 5460, 2400, 300));
    text4 = Place<shell::NumberBox>(this, "text4", TwipsRect(2700, 5420, 2000, 330));
    text4->setDecimals(2);
    Label11 = AddLabel(this, "Label11", "Descrizione", TwipsRect(240, 5880, 2400, 300));
    text5 = Place<QLineEdit>(this, "text5", TwipsRect(2700, 5840, 5400, 330));
    text5->setMaxLength(40);

    auto *ways = new QGroupBox(this);
    ways->setGeometry(TwipsRect(240, 6300, 2600, 900));
    Option5 = AddOption(ways, "Option5", "Contanti", 180, 2300);
    Option6 = AddOption(ways, "Option6", "Conto corrente", 520, 2300);
    Option5->setChecked(true);
    Label12 = AddLabel(this, "Label12", "Conto corrente", TwipsRect(3000, 6340, 1500, 300));
    combo4 = Place<QComboBox>(this, "combo4", TwipsRect(4500, 6300, 3600, 330));
    combo4->setEditable(true);
    // A typed text helps to find an account but is not added to the list; chosenAccount decides
    // whether it names one.
    combo4->setInsertPolicy(QComboBox::NoInsert);
    combo4->setFont(fixed);
    combo4->completer()->setCompletionMode(QCompleter::InlineCompletion);
    combo4->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    // The bank accounts in description order; the cash is paid through "Contanti" only.
    accounts_ = bank::LoadAccountList(false);
    for (const bank::AccountEntry &entry : accounts_) combo4->addItem(Q(entry.description));
    // Called by hand since no signal is connected yet. Filling an empty combo box makes Qt select
    // its first item, so without this call an account would show while cash is chosen.
    bankChosen();

    command1 = Place<QPushButton>(this, "command1", TwipsRect(2200, 7260, 1700, 420));
    command1->setText(QStringLiteral("&Registra"));
    Command2 = Place<QPushButton>(this, "Command2", TwipsRect(4400, 7260, 1700, 420));
    Command2->setText(QStringLiteral("&Annulla"));
    connect(command1, &QPushButton::clicked, this, &PaymentWindow::registerPayment);
    shell::CloseButton(this, Command2);

    // The list is a stop of its own after the party: the arrows walk its lines and Space ticks one.
    const QList<QWidget *> order{text1, List1, text2, text4, text5, combo4, command1, Command2,
                                 Option1, Option3, Option5, Option6};
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    lookup_ = shell::AttachLookup(text1, QStringLiteral("ricerca2"));
    completion_ = shell::AttachNameCompletion(text1, {QString::fromUtf8(kCustomerKind)});
    // Leaving the party field with another name loads its dues; so do Enter and a choice from the list.
    shell::LoadOnChoice(lookup_, this, [this] { left(text1); });
    // Bound to clicked, not toggled, so that it runs once per choice and not for the button that
    // goes off. A click on the kind already chosen empties the form as well.
    connect(Option1, &QRadioButton::clicked, this, [this] { partyKindChosen(true); });
    connect(Option3, &QRadioButton::clicked, this, [this] { partyKindChosen(false); });
    connect(Option5, &QRadioButton::toggled, this, &PaymentWindow::bankChosen);
    // Qt sends itemChanged for any change to an item, not only the user's ticks, so code that
    // fills or re-ticks the list has to block the list's signals.
    connect(List1, &QListWidget::itemChanged, this, &PaymentWindow::tickChanged);

    for (QWidget *field : QList<QWidget *>{text1, text2, text4, text5, text70}) fields_->watch(field);
    shell::TypeCommaOnKeypadDecimal(this);
}

void PaymentWindow::showEvent(QShowEvent *event) {
    shell::Form::showEvent(event);
    if (placed_) return;
    placed_ = true;
    PlaceScheduleWindow(this, 8);
}

bool PaymentWindow::queryClose() {
    fields_->stop();
    return true;
}

// The dues go before the name, since they belong to a party of the other kind. The payment date,
// the way of payment and the account are left as they were.
void PaymentWindow::partyKindChosen(bool customers) {
    clearPaymentForm();
    Label9->setText(customers ? QStringLiteral("Cliente") : QStringLiteral("Fornitore"));
    text1->clear();
    lookup_->setListName(customers ? QStringLiteral("ricerca2") : QStringLiteral("ricerca3"));
    completion_->setKinds({QString::fromUtf8(customers ? kCustomerKind : kSupplierKind)});
}

// With cash the account is cleared as well as disabled, so that a choice made earlier does not
// come back when the bank is chosen again.
void PaymentWindow::bankChosen() {
    const bool bank = Option6->isChecked();
    if (!bank) {
        combo4->setCurrentIndex(-1);
        combo4->clearEditText();
    }
    combo4->setEnabled(bank);
    Label12->setEnabled(bank);
}

void PaymentWindow::left(QWidget *field) {
    if (field == text1) {
        // The list shows the dues of the name in the party field: the same name keeps them as ticked,
        // another one empties the window and lists its own.
        if (!party_.changed()) return;
        // An emptied name is no error: its dues go, with no lookup and no beep.
        if (text1->text().isEmpty()) return clearPaymentForm();
        // False means that the chart has no such name of the chosen kind. A read whose wait was
        // left gives true, so the user is not held in the field by it.
        if (!loadDues()) text1->setFocus(Qt::OtherFocusReason);
    } else if (field == text2) {
        // Starts as false, so the focus goes back to the date unless LeaveStartDate marks it
        // valid.
        bool valid = false;
        LeaveStartDate(text2, valid);
        if (!valid) text2->setFocus(Qt::OtherFocusReason);
    } else if (field == text4) {
        text4->takeOverText();
    }
}

// Reads the chart and the dues into locals first and changes the window only afterwards, in one
// go. Returns false only when the name is not found; after a wait that was left the list is empty
// but the result is true.
bool PaymentWindow::loadDues() {
    core::Operation shown(core::kShowLeftText);
    const bool customers = Option1->isChecked();
    const std::string kind = customers ? kCustomerKind : kSupplierKind;
    const auto code = registrations::ChartCodeOf(S(text1->text()), kind);
    OpenDueList dues;
    if (code) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        dues = LoadOpenDues(customers, *code);
        QApplication::restoreOverrideCursor();
    }
    // The list belonged to the name as it was: it goes, and dues not read are not shown in its place.
    clearPaymentForm();
    // Asked before the missing code: a wait that was left can also leave no code, and would
    // otherwise be beeped at as an unknown name.
    if (shown.Left()) return true;
    if (!code) {
        platform::Beep();
        return false;
    }
    dues_ = std::move(dues);
    // Must follow clearPaymentForm, which makes party_ forget its name. From here on, leaving the
    // field with the same name keeps the list and its ticks.
    party_.loaded();
    // The items join the list before their flags and check state are set, so each would otherwise
    // call tickChanged, which rewrites the amount and the description.
    const QSignalBlocker quiet(List1);
    for (const OpenDueLine &due : dues_.lines) {
        auto *item = new QListWidgetItem(Q(due.line), List1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    Label5->setFigure(Q(core::FormatNumber(dues_.total, "###,###,##0.00")));
    return true;
}

void PaymentWindow::tickChanged(QListWidgetItem *item) {
    const int row = List1->row(item);
    if (row < 0 || row >= static_cast<int>(dues_.lines.size())) return;
    // The description follows the line ticked last; unticking any line empties it.
    const std::string &key = dues_.lines[row].key;
    // Removed before it is added, so a key stands at most once and a renewed tick moves it to the
    // end: ticking A and B, then unticking and ticking A, gives B, A.
    std::erase(tickOrder_, key);
    if (item->checkState() == Qt::Checked) {
        tickOrder_.push_back(key);
        text5->setText(Q(PaymentDescription(Option1->isChecked(), dues_.lines[row], S(text1->text()))));
    } else {
        text5->clear();
    }
    // Read back from the box rather than taken from PaymentDescription, because the box cuts a
    // text to its 40 characters; later comparisons are made with what the box holds.
    tickedDescription_ = text5->text();
    // The amount and the description are the ticking's again: nothing kept over a refusal is left to ask.
    keptAmount_.reset();
    keptDescription_.reset();
    // Summed anew from all ticked rows, in core::Money rather than double. Dues of 100.00 and
    // 50.00 put 150.00 into both boxes, over any amount typed before.
    core::Money total;
    for (const OpenDueLine &due : tickedDues()) total += due.amount;
    text70->setValue(total.toDouble());
    text4->setValue(total.toDouble());
}

// Runs when a check or the registration finds the dues changed. All that is to survive is copied
// first, since loadDues empties the form. Example: dues of 100.00 and 50.00 are ticked, and the
// second is gone after the reload. An untouched 150.00 becomes 100.00; a typed 120.00 is put back
// and, as it differs from the new total, kept in keptAmount_ for keptTypingAccepted to ask about.
void PaymentWindow::reloadKeepingTyped() {
    const std::vector<OpenDueLine> ticked = tickedDues();
    const core::Money amount = core::Money::FromDouble(text4->value());
    const QString description = text5->text();
    // An amount equal to the ticked total followed the ticks; so did the description the last tick gave.
    const bool amountFollowed = amount == core::Money::FromDouble(text70->value());
    const bool descriptionFollowed = description == tickedDescription_;
    // Kept over an earlier refusal and not answered for yet: still to be asked about.
    const bool amountWasKept = keptAmount_ == amount;
    const bool descriptionWasKept = keptDescription_ == description;
    const std::vector<std::string> order = tickOrder_;
    // The result is not needed: if nothing could be listed, no due stands, and typed values are
    // still put back below.
    loadDues();
    // Ticked again without the ticking's own effects, which would take the amount and the description.
    core::Money total;
    std::vector<OpenDueLine> standing;
    {
        const QSignalBlocker quiet(List1);
        for (int row = 0; row < List1->count() && row < static_cast<int>(dues_.lines.size()); ++row) {
            const OpenDueLine &due = dues_.lines[row];
            // Key and listed value must both match. A due still there under its key but listed
            // differently comes back unticked, so that the user ticks it knowingly.
            const bool stands = std::any_of(ticked.begin(), ticked.end(), [&](const OpenDueLine &was) {
                return was.key == due.key && was.listed == due.listed;
            });
            if (!stands) continue;
            List1->item(row)->setCheckState(Qt::Checked);
            total += due.amount;
            standing.push_back(due);
        }
    }
    const OpenDueLine *lastTicked = nullptr;
    // Rebuilds the tick order emptied by the reload, leaving out dues that no longer stand.
    // lastTicked points into standing, so nothing may be added to that vector after this loop.
    for (const std::string &key : order) {
        const auto due = std::find_if(standing.begin(), standing.end(),
                                      [&](const OpenDueLine &line) { return line.key == key; });
        if (due == standing.end()) continue;
        tickOrder_.push_back(key);
        lastTicked = &*due;
    }
    const bool fewer = standing.size() < ticked.size();
    // With no due left standing the total stays empty, as the reload left it, and so does an
    // amount that followed the ticks.
    if (!standing.empty()) text70->setValue(total.toDouble());

    if (!amountFollowed) {
        text4->setValue(amount.toDouble());
        if ((fewer || amountWasKept) && amount != total) keptAmount_ = amount;
    } else if (!standing.empty()) {
        text4->setValue(total.toDouble());
    }
    if (!descriptionFollowed) {
        text5->setText(description);
        if ((fewer || descriptionWasKept) && !description.isEmpty()) keptDescription_ = description;
    } else if (!description.isEmpty() && lastTicked) {
        // The description of the last ticked due that stands: the one the ticking would have left.
        text5->setText(Q(PaymentDescription(Option1->isChecked(), *lastTicked, S(text1->text()))));
    }
    // After a typed description the remembered one is empty, so that another reload again takes
    // the text for typed and keeps it.
    tickedDescription_ = descriptionFollowed ? text5->text() : QString();
}

// Asks before a payment goes on with values typed for an earlier set of dues. A value is asked
// about only while it is still the one kept: typing another answers the question, and an amount
// equal to the new ticked total needs none. Yes drops both marks. No keeps them, so an unchanged
// value is asked about again, and puts the focus in the amount box first when both are in
// question.
bool PaymentWindow::keptTypingAccepted(core::Money tickedTotal, bool anyTicked) {
    const core::Money amount = core::Money::FromDouble(text4->value());
    const bool askAmount = keptAmount_ && *keptAmount_ == amount && amount != tickedTotal;
    const bool askDescription = keptDescription_ && *keptDescription_ == text5->text();
    if (!askAmount && !askDescription) return true;
    const std::string question = KeptTypingQuestion(askAmount ? std::optional(amount) : std::nullopt,
                                                    askDescription, tickedTotal, anyTicked);
    if (core::ShowMessage(question, core::kStyleYesNoDefaultNo, "") == core::kResultYes) {
        keptAmount_.reset();
        keptDescription_.reset();
        return true;
    }
    // Back in the box asked about with its text selected: what is typed now replaces it.
    QLineEdit *box = askAmount ? static_cast<QLineEdit *>(text4) : text5;
    box->setFocus(Qt::OtherFocusReason);
    shell::SelectWhole(box);
    return false;
}

// Gives the dues in list order, not in the order of ticking, which tickOrder_ holds.
std::vector<OpenDueLine> PaymentWindow::tickedDues() const {
    std::vector<OpenDueLine> ticked;
    for (int row = 0; row < List1->count() && row < static_cast<int>(dues_.lines.size()); ++row)
        if (List1->item(row)->checkState() == Qt::Checked) ticked.push_back(dues_.lines[row]);
    return ticked;
}

// Empties all that depends on the listed dues but not the party name: loadDues calls this while
// the name still stands, and callers that want it gone clear text1 themselves.
void PaymentWindow::clearPaymentForm() {
    {
        const QSignalBlocker quiet(List1);
        List1->clear();
    }
    dues_ = OpenDueList{};
    tickOrder_.clear();
    tickedDescription_.clear();
    keptAmount_.reset();
    keptDescription_.reset();
    party_.forget();
    text5->clear();
    Label5->clear();
    text70->clear();
    text4->clear();
}

// Looks up the text shown, not the current index: in an editable box the text being typed can
// differ from the item last selected.
std::optional<std::string> PaymentWindow::chosenAccount() const {
    // Only a listed account: a text that names none is no account.
    if (const bank::AccountEntry *entry = bank::FindEntry(accounts_, S(combo4->currentText()))) return entry->key;
    return std::nullopt;
}

// Each step may end the registration with the form left in place: field checks, kept typing, then
// the write. Only a stored payment empties the name and the dues; the date, way of payment and
// account stay for the next one.
void PaymentWindow::registerPayment() {
    // A click straight from a refused name or date: leaving it has told the user already.
    if (fields_->backToRefused()) return;
    // Alt+R typed in the party field over another name: the name is taken first, as leaving the field
    // takes it, and its dues are listed to be ticked.
    if (focusWidget() == text1 && party_.changed() && !text1->text().isEmpty()) return left(text1);
    Payment payment;
    payment.customers = Option1->isChecked();
    payment.ticked = tickedDues();
    payment.date = S(text2->dateText());
    payment.amount = text4->value();
    payment.description = S(text5->text());
    payment.bank = Option6->isChecked();
    payment.account = chosenAccount();
    // Comes before the questions, so the user is not asked about a payment that is refused anyway.
    if (!accepted(CheckPayment(payment))) return;
    core::Money tickedTotal;
    for (const OpenDueLine &due : payment.ticked) tickedTotal += due.amount;
    if (!keptTypingAccepted(tickedTotal, !payment.ticked.empty())) return;
    // The residual is offered before anything is written, and written with the payment, linked to it.
    const core::Money residual = ResidualOf(tickedTotal, payment.amount);
    // Answering No, or closing the dialog without taking a due, leaves payment.residual empty, and
    // RegisterPayment is called all the same.
    if (residual > core::Money() &&
        core::ShowMessage(ResidualQuestion(residual), core::kStyleYesNoDefaultNo, "") == core::kResultYes)
        payment.residual = takeResidualDue(residual, payment.ticked);
    if (!accepted(RegisterPayment(payment))) return;
    text1->clear();
    clearPaymentForm();
}

// Turns an outcome into go on or stop, for the check and for the registration alike, and does what
// the window owes to a refusal: the focus to the date, or the list read afresh.
bool PaymentWindow::accepted(PaymentOutcome outcome) {
    switch (outcome) {
        case PaymentOutcome::Accepted:
        case PaymentOutcome::Stored: return true;
        case PaymentOutcome::BadDate: text2->setFocus(Qt::OtherFocusReason); return false;
        case PaymentOutcome::DuesChanged:
            reloadKeepingTyped();
            return false;
        case PaymentOutcome::Refused:
        case PaymentOutcome::Failed: return false;
    }
    return false;
}

// The residual dialog and this window exchange values through the program state. SetResidualValues
// must come first, because the dialog fills its fields from the state while it is being built.
std::optional<core::OpenDue> PaymentWindow::takeResidualDue(core::Money residual,
                                                             const std::vector<OpenDueLine> &ticked) {
    SetResidualValues(Option1->isChecked(), S(text1->text()), residual, ticked);
    auto &s = core::State();
    // Emptied beforehand so that a cancelled dialog gives no due, not one left from an earlier
    // payment.
    s.ResidualDueTaken.reset();
    shell::ShowFormModal(QStringLiteral("REGSCA2"));
    // Takes the due and empties the state in one step, so it cannot be used for a second payment.
    return std::exchange(s.ResidualDueTaken, std::nullopt);
}

}  // namespace schedule
