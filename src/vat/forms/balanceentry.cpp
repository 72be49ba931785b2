/*
 * Lets the user overwrite one element of the stored VAT balances by hand. Both windows build their
 * amount box through AmountField and end in StoreBalanceElement, whose result decides whether the
 * window closes. The credit always goes to the same element, while the period balance derives its
 * element from the options chosen and asks for confirmation first.
 */
#include "vat/forms/balanceentry.h"

#include "core/message.h"
#include "core/state.h"
#include "shell/fields.h"
#include "shell/numberbox.h"
#include "vat/forms/periodoptions.h"
#include "shell/twips.h"
#include "vat/settlement.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace vat {

using shell::TwipsRect;

namespace {

// Positions of the reports of the two stores.
constexpr int kCreditRead = 449;
constexpr int kCreditWrite = 448;
constexpr int kBalanceRead = 994;
constexpr int kBalanceWrite = 1000;

constexpr int kPreviousYearCreditElement = 13;

// In currency mode 1 the box takes two decimals and its limit follows from integerDigits: 6 gives
// 10^6 - 0.01 = 999999.99, and 8 gives 99999999.99. In the other modes integerDigits plays no part
// and the limit is fixed. Without negatives the range starts at 0.
shell::NumberBox *AmountField(QWidget *parent, const QRect &place, int integerDigits, bool negatives) {
    auto *box = Named(new shell::NumberBox(parent), "text1", place);
    if (core::State().CurrencyMode == 1) {
        box->setDecimals(2);
        const double maximum = std::pow(10.0, integerDigits) - 0.01;
        box->setRange(negatives ? -maximum : 0, maximum);
    } else {
        box->setRange(negatives ? -99999999999.99 : 0, 99999999999.99);
    }
    return box;
}

}  // namespace

REGCRED::REGCRED() : shell::Form(QStringLiteral("REGCRED")) {
    setFixedSize(shell::TwipsToPixels(4500), shell::TwipsToPixels(1900));
    shell::PlaceHighWhenShown(this);
    Label1 = Named(new QLabel(QStringLiteral("Importo:"), this), "Label1", TwipsRect(240, 300, 1000, 300));
    text1 = AmountField(this, TwipsRect(1300, 280, 2000, 320), 6, false);
    command1 = Named(new QPushButton(QStringLiteral("OK"), this), "command1", TwipsRect(480, 1000, 1500, 420));
    Command2 = Named(new QPushButton(QStringLiteral("&Annulla"), this), "Command2", TwipsRect(2400, 1000, 1500, 420));
    connect(command1, &QPushButton::clicked, this, &REGCRED::SavePreviousYearCredit);
    shell::CloseButton(this, Command2);
}

// The credit lives in element 13, just past the twelve that the months can take, so storing it
// leaves every period balance alone.
void REGCRED::SavePreviousYearCredit() {
    if (StoreBalanceElement(kPreviousYearCreditElement, text1->value(), kCreditRead, kCreditWrite)) closeForm();
}

varsi::varsi() : shell::Form(QStringLiteral("varsi")) {
    setFixedSize(shell::TwipsToPixels(6600), shell::TwipsToPixels(3600));
    const PeriodOptions period = LoosePeriodOptions(this);
    Option1 = period.Option1;
    Option2 = period.Option2;
    mese = period.mese;
    trim = period.trim;
    Label3 = Named(new QLabel(QStringLiteral("Nuovo saldo:"), this), "Label3", TwipsRect(240, 2200, 1300, 300));
    text1 = AmountField(this, TwipsRect(1600, 2180, 2200, 320), 8, true);
    command1 = Named(new QPushButton(QStringLiteral("OK"), this), "command1", TwipsRect(1200, 2900, 1500, 420));
    Command2 = Named(new QPushButton(QStringLiteral("&Annulla"), this), "Command2", TwipsRect(3600, 2900, 1500, 420));
    connect(text1, &QLineEdit::editingFinished, text1, [this] { text1->takeOverText(); });
    connect(command1, &QPushButton::clicked, this, &varsi::ChangeSettlementBalance);
    shell::CloseButton(this, Command2);
}

void varsi::ChangeSettlementBalance() {
    // Any answer other than 6 stores nothing and keeps the window open.
    if (core::ShowMessage("Variare il saldo iva con il valore inserito?", 292, "Attenzione") != 6) {
        // Back in the box asked about with its text selected: what is typed now replaces it.
        text1->setFocus(Qt::OtherFocusReason);
        shell::SelectWhole(text1);
        return;
    }
    // Months map to elements 1 to 12 and quarters to 1 to 4, so the two share the low elements:
    // March and the third quarter both write element 3. Only the group picked by Option1 is looked
    // at, because the other group keeps an option on as well. Element 1 stands if no option of the
    // group is on.
    int element = 1;
    if (Option1->isChecked()) {
        for (int i = 0; i < 12; ++i)
            if (mese[i]->isChecked()) element = i + 1;
    } else {
        for (int i = 0; i < 4; ++i)
            if (trim[i]->isChecked()) element = i + 1;
    }
    if (StoreBalanceElement(element, text1->value(), kBalanceRead, kBalanceWrite)) closeForm();
}

}  // namespace vat
