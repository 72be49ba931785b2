#include "core/writeback.h"

#include "core/message.h"
#include "core/text.h"

namespace core {

namespace {

const char *Was(RecordWords::Agreement agreement, const char *masculine, const char *feminine, const char *plural) {
    switch (agreement) {
    case RecordWords::Feminine: return feminine;
    case RecordWords::Plural: return plural;
    case RecordWords::Masculine: break;
    }
    return masculine;
}

}  // namespace

std::string DeletedMeanwhileText(const RecordWords &record) {
    return record.subject + " " +
           Was(record.agreement, "è stato cancellato", "è stata cancellata", "sono stati cancellati") +
           " nel frattempo da un'altra postazione: non è stato registrato nulla";
}

std::string ChangedMeanwhileText(const RecordWords &record, const std::string &changes) {
    return record.subject + " " +
           Was(record.agreement, "è stato modificato", "è stata modificata", "sono stati modificati") +
           " nel frattempo da un'altra postazione (" + changes + "): non è stato registrato nulla";
}

void TellDeletedMeanwhile(const RecordWords &record) {
    ShowMessage(DeletedMeanwhileText(record), kStyleExclamation, "Attenzione");
}

void TellChangedMeanwhile(const RecordWords &record, const std::string &changes) {
    ShowMessage(ChangedMeanwhileText(record, changes), kStyleExclamation, "Attenzione");
}

namespace detail {

std::optional<std::string> ShownValue(const std::string &value) {
    const std::string shown = TrimBlanks(value);
    return shown.empty() ? std::string("vuoto") : shown;
}

std::optional<std::string> ShownValue(double value) { return FormatNumber(value, "###,###,##0.00"); }

std::string JoinChanges(const std::vector<std::pair<std::string, std::string>> &changes) {
    std::string joined;
    for (const auto &change : changes) joined += (joined.empty() ? "" : ", ") + change.second;
    return joined;
}

}  // namespace detail

}  // namespace core
