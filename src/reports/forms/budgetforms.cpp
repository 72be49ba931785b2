#include "reports/forms/budgetforms.h"

#include "core/operation.h"
#include "core/posting.h"
#include "platform/beep.h"
#include "reports/forms/controls.h"
#include "reports/reports.h"
#include "shell/fields.h"
#include "shell/numberbox.h"
#include "shell/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace reports {

using shell::Place;
using shell::TwipsRect;

namespace {

const char *const kMonthLabels[12] = {"Gennaio:", "Febbraio:", "Marzo:",     "Aprile:",  "Maggio:",   "Giugno:",
                                      "Luglio:",  "Agosto:",   "Settembre:", "Ottobre:", "Novembre:", "Dicembre:"};
constexpr double kLargestAmount = 99999999.99;   // eight integer digits

}  // namespace

REGBP::REGBP() : shell::Form("REGBP") {
    resize(shell::TwipsToPixels(6600), shell::TwipsToPixels(4800));
    Place<QLabel>(this, "Label1", TwipsRect(240, 240, 1200, 300), QString::fromUtf8("Descrizione"));
    text5 = Place<QLineEdit>(this, "text5", TwipsRect(1500, 240, 4400, 300));
    text5->setMaxLength(30);
    account_ = shell::LoadedValue(text5);
    for (int m = 0; m < 12; ++m) {
        const int left = m < 6 ? 240 : 3360;
        const int top = 840 + (m % 6) * 420;
        Place<QLabel>(this, QString("Label2_%1").arg(m + 1), TwipsRect(left, top, 1200, 300),
                      QString::fromUtf8(kMonthLabels[m]));
        text1[m] = Place<shell::NumberBox>(this, QString("text1_%1").arg(m + 1), TwipsRect(left + 1260, top, 1560, 300));
        text1[m]->setDecimals(2);
        text1[m]->setRange(-kLargestAmount, kLargestAmount);
        text1[m]->setValue(0);
        connect(text1[m], &QLineEdit::editingFinished, this, [box = text1[m]] {
            box->takeOverText();
            box->deselect();
        });
    }
    command1 = Place<QPushButton>(this, "command1", TwipsRect(3480, 3600, 1335, 375), QString::fromUtf8("&Registra"));
    Command2 = Place<QPushButton>(this, "Command2", TwipsRect(4920, 3600, 1335, 375), QString::fromUtf8("&Annulla"));
    lookup_ = shell::AttachNameField(text5, "ricerca9", {"m", "cc"});
    connect(lookup_, &shell::LookupField::fieldLeft, this, &REGBP::loadBudget);
    shell::LoadOnChoice(lookup_, this, [this] { loadBudget(); });
    connect(command1, &QPushButton::clicked, this, &REGBP::saveBudget);
    shell::CloseButton(this, Command2);
    shell::PlaceHighWhenShown(this);
}

void REGBP::clearMonths() {
    for (shell::NumberBox *box : text1) box->setValue(0);
    account_.forget();
}

void REGBP::refuseAccount() {
    platform::Beep();
    text5->setFocus();
}

// The months shown are those of the master or account the box names: the same name keeps them as typed,
// another one empties them and shows its own.
// Months whose reads were left are not shown: the months stay empty and the name is loaded again when
// the box is left again or the budget is to be stored.
void REGBP::loadBudget() {
    if (!account_.changed()) return;
    core::Operation op(core::kLoadLeftText);
    clearMonths();
    if (text5->text().isEmpty()) return;
    const std::optional<ChartAccount> account = FindChartAccount(S(text5->text()), {"m", "cc"});
    if (op.Left()) return;
    if (!account) return refuseAccount();
    const BudgetMonths months = LoadBudget(account->code);
    if (op.Left()) return;
    for (std::size_t m = 0; m < months.size(); ++m) text1[m]->setValue(months[m]);
    loaded_ = months;
    account_.loaded();
}

// The account is read again: a budget is stored only under the code of a master or account that the
// box names at this moment.
void REGBP::saveBudget() {
    // A click straight from a name refused as the box was left: the beep of leaving it is all.
    if (lookup_->backToRefused()) return;
    if (text5->text().isEmpty()) return;
    // Alt+R leaves the focus in the account box: a name typed there over another is taken first, its
    // stored months shown, as leaving the box shows them.
    if (focusWidget() == text5) loadBudget();
    // Months shown for no load of the name (that load was left) are not stored over the name's own:
    // those are shown first.
    if (account_.changed()) return loadBudget();
    core::Operation op(core::kRegistrationRefusedText);
    const std::optional<ChartAccount> account = FindChartAccount(S(text5->text()), {"m", "cc"});
    if (op.Left()) return;
    if (!account) return refuseAccount();
    BudgetMonths months{};
    for (std::size_t m = 0; m < months.size(); ++m) months[m] = text1[m]->value();
    // A budget not stored stays as typed.
    if (!SaveBudget(account->code, loaded_, months)) return;
    text5->clear();
    clearMonths();
    text5->setFocus();
}

}  // namespace reports
