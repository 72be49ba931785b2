// The controls the bank windows share: placing a control, the account box, and the date boxes with
// the behaviours of entering and leaving them.
#pragma once

#include "bank/bank.h"
#include "shell/forms.h"
#include "shell/datebox.h"
#include "shell/fieldwatch.h"

#include <QComboBox>
#include <QObject>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace bank {

inline QString Q(const std::string &text) { return QString::fromStdString(text); }
inline std::string S(const QString &text) { return text.toStdString(); }

using shell::Place;

// The fixed-pitch font of the lists and account boxes.
QFont ListFont();

// An account box: an editable combo box whose typed text is completed inline from its entries. Its
// account is the entry whose text the box shows, compared without regard to case; any other text
// names no account.
class AccountBox : public QComboBox {
    Q_OBJECT
public:
    explicit AccountBox(QWidget *parent = nullptr);
    void setAccounts(AccountList accounts);
    const AccountList &accounts() const { return accounts_; }
    // The chosen entry, or nullptr.
    const AccountEntry *entry() const;
    std::optional<std::string> account() const;

private:
    AccountList accounts_;
};

// Shows in `box` the accounts read from the archive (with the cash when `withCash`); accounts whose read
// was left are not shown: the box keeps what it listed (core::kShowLeftText).
void ShowReadAccounts(AccountBox *box, bool withCash);

// The behaviours of a date box, on moves of the focus between the controls of its window:
// entering it shows "__/__/" and the accounting year when `yearMaskOnEntry`; leaving it with only
// the mask gives today's date, then `left` runs (false gives the focus back to the box).
class DateBehaviour : public QObject {
    Q_OBJECT
public:
    DateBehaviour(shell::DateBox *box, bool yearMaskOnEntry, std::function<bool(shell::DateBox *)> left = {});
    // What replaces a box left with only the mask, in place of today's date.
    void setMaskDefault(std::function<QString()> text) { maskDefault_ = std::move(text); }
    // Whether a box shows only the mask (empty, or the accounting year alone).
    static bool OnlyMask(const shell::DateBox *box);
    // The box's date checked (the message shown when it is not valid).
    static bool Valid(shell::DateBox *box);
    // A button's action run by a click that left the box while `left` refused it: the focus goes back
    // to the box and true is returned, so the action does nothing more.
    bool backToRefused() { return refused_.backTo(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    shell::DateBox *box_;
    bool yearMaskOnEntry_;
    std::function<bool(shell::DateBox *)> left_;
    std::function<QString()> maskDefault_;
    shell::RefusedLeave refused_;
    bool entered_ = false;
    bool outside_ = false;  // the focus went out of the window from the box entered
};

}  // namespace bank
