#include "schedule/forms/register.h"

#include "schedule/forms/dueentrywindow.h"

namespace schedule {

void RegisterScheduleForms() {
    shell::RegisterForms({
        {"REGSCA", "Registrazione scadenzario", [] { return new DueEntryWindow(QStringLiteral("REGSCA"), false); }},
        {"REGSCA2", "Registrazione scadenzario", [] { return new DueEntryWindow(QStringLiteral("REGSCA2"), true); }},
    });
}

}  // namespace schedule
