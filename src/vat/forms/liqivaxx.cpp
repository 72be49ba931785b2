#include "vat/forms/liqivaxx.h"

#include "shell/numberbox.h"
#include "vat/forms/settlementprint.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace vat {

LIQIVAXX::LIQIVAXX() : SettlementWindow(QStringLiteral("LIQIVAXX"), PeriodLayout::Framed) {
    for (QRadioButton *kind : {Option1, Option2})
        connect(kind, &QRadioButton::toggled, this, [this](bool on) {
            if (on) periodChosen();
        });
    connect(command1, &QPushButton::clicked, this, [this] {
        PrintVatSettlement(Settings());
        closeForm();
    });
    // Receipts amounts always take two decimals and at most six digits before the comma.
    text3->setDecimals(2);
    text3->setRange(0, 999999.99);
    shell::TypeCommaOnKeypadDecimal(this);
    // The receipts amount, the skipped lines and the pro-rata percentage open empty (their value is 0).
    for (shell::NumberBox *empty : {text3, text40, text900}) empty->clear();

    Option1->setChecked(true);
    selectTodaysPeriod();
}

// The period switch: a monthly settlement chooses a month and takes no interest (the interest box
// keeps its tick, disabled, and the rate goes to 0); a quarterly one chooses a quarter and may take
// interest at the rate typed.
void LIQIVAXX::periodChosen() {
    const bool monthly = Option1->isChecked();
    Frame3->setEnabled(!monthly);
    Frame2->setEnabled(monthly);
    Check5->setEnabled(!monthly);
    if (monthly) text600->setValue(0);
    text600->setEnabled(!monthly);
}

}  // namespace vat
