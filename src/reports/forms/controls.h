// What the report windows share: text conversions, the list font and the checked date range.
#pragma once

#include <QFont>
#include <QString>
#include <string>

namespace shell {
class DateBox;
}

namespace reports {

inline QString Q(const std::string &text) { return QString::fromStdString(text); }
inline std::string S(const QString &text) { return text.toStdString(); }

// The fixed-pitch font of the lists.
QFont ListFont();

// Sets a masked date box to "01/01/" and the accounting year, another to today's date.
void SetYearRange(shell::DateBox *first, shell::DateBox *last);

// The two boxes' dates checked, then their order: an invalid date gets the validator's message and the
// focus; a last date before the first gets "La data finale è minore della data iniziale" and the focus
// goes to `last`. On success `fromKey` and `toKey` hold the dates as yyyymmdd.
bool CheckedRange(shell::DateBox *first, shell::DateBox *last, std::string &fromKey, std::string &toKey);

}  // namespace reports
