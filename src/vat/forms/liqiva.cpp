/*
 * Ties the interest controls of the periodic settlement to the period kind: choosing monthly
 * clears and disables them, and choosing quarterly makes the interest box available again, whose
 * tick then opens the rate.
 */
#include "vat/forms/liqiva.h"

#include "core/state.h"
#include "shell/appearance.h"
#include "shell/numberbox.h"
#include "vat/forms/periodoptions.h"
#include "vat/forms/settlementprint.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace vat {

LIQIVA::LIQIVA() : SettlementWindow(QStringLiteral("LIQIVA"), PeriodLayout::Loose) {
    connect(Option1, &QRadioButton::toggled, this, &LIQIVA::monthlyChosen);
    connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
        if (on) Check5->setEnabled(true);
    });
    connect(Check5, &QCheckBox::toggled, this, &LIQIVA::interestSwitched);
    connect(command1, &QPushButton::clicked, this, [this] { PrintVatSettlement(Settings()); });

    selectTodaysPeriod();
    if (core::State().CurrencyMode == 1) {
        text3->setDecimals(2);
        text3->setRange(0, 999999.99);
    }
    Option1->setChecked(true);
}

void LIQIVA::monthlyChosen(bool on) {
    if (!on) return;
    Check5->setEnabled(false);
    text600->setValue(0);
    shell::SwitchField(text600, false);
    Check5->setChecked(false);
    // Called directly because setChecked(false) emits no toggled signal when the box is already
    // unticked; the rate field is then still switched off and zeroed.
    interestSwitched(false);
}

void LIQIVA::interestSwitched(bool on) {
    shell::SwitchField(text600, on);
    if (!on) text600->setValue(0);
}

}  // namespace vat
