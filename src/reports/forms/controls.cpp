/*
 * Supplies the report windows with their list font, starting dates and date check. CheckedRange
 * validates both boxes in turn, then converts and compares them.
 */
#include "reports/forms/controls.h"

#include "core/dates.h"
#include "core/message.h"
#include "core/state.h"
#include "platform/beep.h"
#include "shell/datebox.h"

namespace reports {

namespace {

bool ValidBoxDate(shell::DateBox *box) {
    std::string date = S(box->dateText());
    if (core::ValidateDate(date)) return true;
    box->setFocus();
    return false;
}

}  // namespace

QFont ListFont() { return QFont("Courier New", 10); }

void SetYearRange(shell::DateBox *first, shell::DateBox *last) {
    const auto &s = core::State();
    first->setDateText(Q("01/01/" + s.AccountingYear));
    last->setDateText(Q(s.TodayDate));
}

// The keys are written once both dates are valid, so a refusal for their order leaves them filled
// too.
bool CheckedRange(shell::DateBox *first, shell::DateBox *last, std::string &fromKey, std::string &toKey) {
    if (!ValidBoxDate(first) || !ValidBoxDate(last)) return false;
    fromKey = core::DateToKey(S(first->dateText()));
    toKey = core::DateToKey(S(last->dateText()));
    // Keys of the form yyyymmdd sort as text in date order: "20240315" follows "20240101". Equal
    // dates pass, giving a range of one day.
    if (toKey >= fromKey) return true;
    platform::Beep();
    core::ShowMessage("La data finale è minore della data iniziale", 48, "Errore");
    last->setFocus();
    return false;
}

}  // namespace reports
