/*
 * Gives the bank windows their account list and the behaviour of their date boxes. An account box
 * keeps the list it shows and looks its entry up from the text at each call, so typing and
 * choosing count alike. A date behaviour filters the focus events of its box, with two flags that
 * tell a move between controls from the window losing and regaining the focus.
 */
#include "bank/forms/controls.h"

#include "core/dates.h"
#include "core/operation.h"
#include "core/state.h"
#include "shell/fields.h"

#include <QCompleter>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

#include <utility>

namespace bank {

QFont ListFont() { return QFont("Courier New", 10); }

AccountBox::AccountBox(QWidget *parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setFont(ListFont());
    completer()->setCompletionMode(QCompleter::InlineCompletion);
    completer()->setCaseSensitivity(Qt::CaseInsensitive);
}

void AccountBox::setAccounts(AccountList accounts) {
    accounts_ = std::move(accounts);
    clear();
    for (const AccountEntry &entry : accounts_) addItem(Q(entry.description));
    // Adding the first item to an empty combo box selects it; without this and the next line the
    // box would name an account nobody chose.
    setCurrentIndex(-1);
    clearEditText();
}

void ShowReadAccounts(AccountBox *box, bool withCash) {
    core::Operation shown(core::kShowLeftText);
    AccountList accounts = LoadAccountList(withCash);
    if (!shown.Left()) box->setAccounts(std::move(accounts));
}

// The pointer leads into `accounts_`, so it must not be used after the next setAccounts().
const AccountEntry *AccountBox::entry() const { return FindEntry(accounts_, S(currentText())); }

std::optional<std::string> AccountBox::account() const {
    if (const AccountEntry *e = entry()) return e->key;
    return std::nullopt;
}

DateBehaviour::DateBehaviour(shell::DateBox *box, bool yearMaskOnEntry, std::function<bool(shell::DateBox *)> left)
    : QObject(box), box_(box), yearMaskOnEntry_(yearMaskOnEntry), left_(std::move(left)) {
    box->installEventFilter(this);
}

bool DateBehaviour::OnlyMask(const shell::DateBox *box) {
    const QString typed = box->dateText();
    return typed == Q(core::State().YearDateMask) || typed == shell::DateBox::kEmptyDate;
}

bool DateBehaviour::Valid(shell::DateBox *box) {
    std::string date = S(box->dateText());
    return core::ValidateDate(date);
}

bool DateBehaviour::eventFilter(QObject *watched, QEvent *event) {
    const auto type = event->type();
    if (watched == box_) refused_.seen(watched, event);
    if (watched != box_ || (type != QEvent::FocusIn && type != QEvent::FocusOut)) return false;
    // Only moves between the controls of the window count; the first focus of the box, which may come
    // with the activation of its window, enters too.
    const auto *focus = static_cast<QFocusEvent *>(event);
    const bool move = shell::IsFocusMove(focus, box_);
    // The focus gone out of the window (its frame pressed, its window minimised or maximised) and come
    // back neither leaves the box nor enters it again.
    if (type == QEvent::FocusOut && entered_ && shell::LeavesItsForm(focus, box_)) outside_ = true;
    else if (type == QEvent::FocusIn && std::exchange(outside_, false)) return false;
    if (type == QEvent::FocusIn ? (move || !entered_) : move) {
        if (type == QEvent::FocusIn) {
            entered_ = true;
            // A counted entry overwrites what the box holds. If the mere return of the focus to
            // the window counted, a date already typed would be lost.
            if (yearMaskOnEntry_) box_->setDateText(Q(core::State().YearDateMask));
        } else {
            // The default is filled in before `left_` runs, so that the callback reads a whole
            // date and not the mask.
            if (OnlyMask(box_)) box_->setDateText(maskDefault_ ? maskDefault_() : Q(core::State().TodayDate));
            refused_.clear();
            if (left_ && !left_(box_)) {
                refused_.refused(box_, focus);
                // Set from the event loop because the focus change is still in progress here.
                QTimer::singleShot(0, box_, [box = box_] { box->setFocus(); });
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace bank
