/*
 * Builds a fixed-size window by hand, with its controls placed in twips, and ties the period
 * options, the computation and the shown figures together. OK runs ShowVatPosition, which turns
 * the checked options into a VatPositionPeriod, has ComputeVatPosition work it out and fills the
 * value labels. A change of period runs ClearVatPositionValues, so that figures of one period do
 * not stay beside the options of another. The labels are the only store of the result.
 */
#include "vat/forms/viva.h"

#include "core/operation.h"
#include "shell/hourglass.h"
#include "shell/twips.h"
#include "shell/wholefigures.h"
#include "vat/forms/periodoptions.h"
#include "vat/lines.h"
#include "vat/vatposition.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace vat {

using shell::TwipsRect;

namespace {

QString Amount(core::Money value) { return QString::fromStdString(AmountText(value)); }

}  // namespace

VIVA::VIVA() : shell::Form(QStringLiteral("VIVA")) {
    setFixedSize(shell::TwipsToPixels(7200), shell::TwipsToPixels(5400));
    shell::PlaceHighWhenShown(this);

    const PeriodOptions period = LoosePeriodOptions(this);
    Option1 = period.Option1;
    Option2 = period.Option2;
    mese = period.mese;
    trim = period.trim;

    auto caption = [this](const char *text, const char *name, int top) {
        return Named(new QLabel(QString::fromUtf8(text), this), name, TwipsRect(1200, top, 2000, 280));
    };
    // Figures are right-aligned so that their decimals stand under each other above the rule.
    auto value = [this](const char *name, int top) {
        auto *label = Named(new shell::FigureLabel(this), name, TwipsRect(3300, top, 2000, 280));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    Label1 = caption("Saldo prec.:", "Label1", 2300);
    Label2 = caption("Iva acquisti:", "Label2", 2640);
    Label3 = caption("Iva vendite:", "Label3", 2980);
    Label4 = caption("Iva corrispettivi:", "Label4", 3320);
    Label5 = caption("Iva a credito:", "Label5", 3780);
    Label6 = value("Label6", 2300);
    Label7 = value("Label7", 2640);
    Label8 = value("Label8", 2980);
    Label9 = value("Label9", 3320);
    Label10 = value("Label10", 3780);
    Label11 = Named(new QLabel(this), "Label11", TwipsRect(5400, 3780, 1500, 280));
    Line1 = Named(new QFrame(this), "Line1", TwipsRect(1200, 3660, 4100, 40));
    Line1->setFrameShape(QFrame::HLine);

    command1 = Named(new QPushButton(QStringLiteral("OK"), this), "command1", TwipsRect(1400, 4500, 1800, 420));
    Command2 = Named(new QPushButton(QStringLiteral("&Annulla"), this), "Command2", TwipsRect(3800, 4500, 1800, 420));
    connect(command1, &QPushButton::clicked, this, &VIVA::ShowVatPosition);
    shell::CloseButton(this, Command2);

    // Any period option, clicked or set, empties the values.
    std::vector<QRadioButton *> options{Option1, Option2};
    options.insert(options.end(), mese.begin(), mese.end());
    options.insert(options.end(), trim.begin(), trim.end());
    for (QRadioButton *option : options) {
        // clicked also fires on an option that is already checked, where toggled stays silent.
        connect(option, &QRadioButton::clicked, this, &VIVA::ClearVatPositionValues);
        // toggled also fires when code sets an option, and for the option that loses its check.
        // One click can therefore empty the labels several times, which changes nothing further.
        connect(option, &QRadioButton::toggled, this, &VIVA::ClearVatPositionValues);
    }
}

void VIVA::ClearVatPositionValues() {
    // The list type is spelled out because Label11 is a plain QLabel and the others are
    // FigureLabels, so no common type could be deduced.
    for (QLabel *label : std::initializer_list<QLabel *>{Label6, Label7, Label8, Label9, Label10, Label11}) label->clear();
}

void VIVA::ShowVatPosition() {
    core::Operation op(core::kShowLeftText);
    shell::Hourglass busy;
    VatPositionPeriod period;
    period.monthly = Option1->isChecked();
    // Array positions start at 0 and months at 1: mese[2], March, gives month 3. With no option
    // checked the field keeps its initial value.
    for (int i = 0; i < 12; ++i)
        if (mese[i]->isChecked()) period.month = i + 1;
    for (int i = 0; i < 4; ++i)
        if (trim[i]->isChecked()) period.quarter = i + 1;
    const VatPosition position = ComputeVatPosition(period);
    // Figures of reads that were left are not shown: the window keeps what it showed.
    if (op.Left()) return;
    Label6->setFigure(Amount(position.previous));
    Label7->setFigure(Amount(position.purchases));
    Label8->setFigure(Amount(position.sales));
    Label9->setFigure(Amount(position.receipts));
    // A balance of 0 counts as a credit. The sign moves into the caption: -120 shows as "120,00"
    // beside "Iva a debito:".
    const bool credit = position.balance >= core::Money();
    Label10->setFigure(Amount(credit ? position.balance : -position.balance));
    Label5->setText(credit ? QStringLiteral("Iva a credito:") : QStringLiteral("Iva a debito:"));
}

}  // namespace vat
