/*
 * Builds a small window for typing one protocol number and hands that number to the routine that
 * frees it. The constructor places the controls and ties the click of command1 to
 * FreeProtocolNumber, which bounds the value, runs the change under an hourglass and empties the
 * box when the change reports success.
 */
#include "registrations/forms/protocolform.h"

#include "registrations/protocolchange.h"
#include "shell/hourglass.h"
#include "shell/numberbox.h"
#include "shell/twips.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace registrations {

using shell::TwipsRect;

VARPROT::VARPROT() : shell::Form("VARPROT") {
    resize(shell::TwipsToPixels(6300), shell::TwipsToPixels(1500));
    auto *label = new QLabel(QString::fromUtf8("Numero di protocollo da rendere libero:"), this);
    label->setObjectName("Label1");
    label->setGeometry(TwipsRect(120, 270, 3600, 255));
    text1 = new shell::NumberBox(this);
    text1->setObjectName("text1");
    text1->setDecimals(0);
    text1->setRange(0, 999999);   // a protocol past 99999 can be typed, to be refused by the change
    text1->setGeometry(TwipsRect(3840, 240, 1200, 300));
    command1 = new QPushButton(QString::fromUtf8("&Varia"), this);
    command1->setObjectName("command1");
    command1->setGeometry(TwipsRect(3000, 840, 1335, 375));
    Command2 = new QPushButton(QString::fromUtf8("&Annulla"), this);
    Command2->setObjectName("Command2");
    Command2->setGeometry(TwipsRect(4500, 840, 1335, 375));
    connect(command1, &QPushButton::clicked, this, &VARPROT::FreeProtocolNumber);
    shell::CloseButton(this, Command2);
    shell::PlaceHighWhenShown(this);
}

void VARPROT::FreeProtocolNumber() {
    // Beyond the protocols either way, a number is refused as out of range or not registered.
    const double value = std::clamp(std::trunc(text1->value()), -1e6, 1e6);
    ProtocolChangeOutcome outcome;
    {
        // The inner block ends the hourglass before the box is touched; the outcome is declared
        // outside it to outlive it.
        shell::Hourglass busy;
        // The namespace is spelled out because the plain name would find this method itself, which
        // takes no argument.
        outcome = registrations::FreeProtocolNumber(static_cast<std::int64_t>(value));
    }
    if (outcome == ProtocolChangeOutcome::Changed) text1->clear();
}

}  // namespace registrations
