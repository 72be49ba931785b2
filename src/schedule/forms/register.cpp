/*
 * Ties each window of the payment schedule to the code it is opened by, its caption and a function
 * that builds it. Registering builds no window: each function creates a new one whenever it is
 * called.
 */
#include "schedule/forms/register.h"

#include "schedule/forms/carryoverwindow.h"
#include "schedule/forms/dueentrywindow.h"
#include "schedule/forms/paymentwindow.h"
#include "schedule/forms/reminderwindow.h"
#include "schedule/forms/schedulechangewindow.h"
#include "schedule/forms/scheduleprintwindow.h"
#include "schedule/forms/scheduleviewwindow.h"

namespace schedule {

void RegisterScheduleForms() {
    // REGSCA and REGSCA2 share one class and one caption; the code passed on and the flag are what
    // tell the two windows apart.
    shell::RegisterForms({
        {"REGSCA", "Registrazione scadenzario", [] { return new DueEntryWindow(QStringLiteral("REGSCA"), false); }},
        {"REGSCA2", "Registrazione scadenzario", [] { return new DueEntryWindow(QStringLiteral("REGSCA2"), true); }},
        {"REGPF", "Registrazione pagamenti", [] { return new PaymentWindow; }},
        {"VISSCA", "Scadenzario", [] { return new ScheduleViewWindow; }},
        {"VARSCA", "Variazione scadenzario", [] { return new ScheduleChangeWindow; }},
        {"STSCAD", "Stampa scadenzario", [] { return new SchedulePrintWindow; }},
        {"TRAPA", "Trasferimento scadenzari", [] { return new CarryOverWindow; }},
        {"SOLL", "Stampa lettera di sollecito pagamenti", [] { return new ReminderWindow; }},
    });
}

}  // namespace schedule
