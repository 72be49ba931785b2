/*
 * Gathers the choices of the annual settlement and hands them to PrintAnnualVatSettlement at each
 * press of OK. The constructor builds the controls, connects the switches and then sets the
 * starting state, while Settings copies the controls into a plain structure. Ventilation and
 * pro-rata exclude each other through SwitchProRata, which acts on the ventilation box.
 */
#include "vat/forms/liqiva1.h"

#include "core/state.h"
#include "shell/appearance.h"
#include "shell/numberbox.h"
#include "shell/popups.h"
#include "shell/twips.h"
#include "vat/forms/settlementprint.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vat {

using shell::TwipsRect;

LIQIVA1::LIQIVA1() : shell::Form(QStringLiteral("LIQIVA1")) {
    setFixedSize(shell::TwipsToPixels(8400), shell::TwipsToPixels(5900));
    auto check = [this](const char *caption, const char *name, const QRect &place) {
        return Named(new QCheckBox(QString::fromUtf8(caption), this), name, place);
    };

    Label1 = Named(new QLabel(this), "Label1", TwipsRect(240, 180, 7800, 300));
    Check3 = check("Intestazione azienda", "Check3", TwipsRect(240, 660, 3600, 280));
    Check3->setChecked(true);
    Check1 = check("Anteprima di stampa", "Check1", TwipsRect(240, 980, 3600, 280));
    Check6 = check("Totali arrotondati ad un Euro", "Check6", TwipsRect(4200, 660, 3800, 280));
    Check20 = check("Stampa anche descrizione codici", "Check20", TwipsRect(4200, 980, 3800, 280));

    Check2 = check("Ventilazione iva ", "Check2", TwipsRect(240, 1500, 2200, 280));
    // The group owns no second set of controls: the members assigned below point to the same
    // widgets, so showing or hiding the group acts on them too.
    ventilationFields_ = MakeVentilationFields(this, "Label3", "Label4", 1480);
    Label3 = ventilationFields_.amountLabel;
    text3 = ventilationFields_.amount;
    Label4 = ventilationFields_.codesLabel;
    text4 = ventilationFields_.codes[0];
    text5 = ventilationFields_.codes[1];
    text6 = ventilationFields_.codes[2];
    text7 = ventilationFields_.codes[3];
    Text8 = ventilationFields_.codes[4];

    Check7 = check("Pro-rata:  %", "Check7", TwipsRect(240, 2760, 1600, 280));
    text900 = NumberField(this, "text900", TwipsRect(1900, 2740, 700, 300), 0, 100);
    // Off until Check7 is ticked, matching the unticked box the window opens with.
    shell::SwitchField(text900, false);

    command1 = Named(new QPushButton(QStringLiteral("OK"), this), "command1", TwipsRect(1800, 4800, 1800, 420));
    Command2 = Named(new QPushButton(QStringLiteral("&Annulla"), this), "Command2", TwipsRect(4600, 4800, 1800, 420));

    // The percentage has no edit popup.
    shell::ExcludeFromEditPopups(text900);
    shell::TypeCommaOnKeypadDecimal(this);

    connect(Check2, &QCheckBox::toggled, this, &LIQIVA1::ventilationSwitched);
    // Ticking pro-rata also unticks Check2; if that was on, its own toggled signal runs
    // ventilationSwitched and hides the ventilation fields, so that connection has to stay in
    // place.
    connect(Check7, &QCheckBox::toggled, this, [this](bool on) { SwitchProRata(Check2, text900, on); });
    connect(command1, &QPushButton::clicked, this, [this] { PrintAnnualVatSettlement(Settings()); });
    shell::CloseButton(this, Command2);

    const auto &s = core::State();
    Label1->setText(QString::fromUtf8("Dati riepilogativi iva ") + QString::fromStdString(s.AccountingYear));
    if (s.CurrencyMode == 1) {
        text3->setDecimals(2);
        text3->setRange(0, 999999.99);
    }
    // Check2 starts unticked and has emitted no signal yet, so the fields are hidden by a direct
    // call.
    ventilationSwitched(false);
}

void LIQIVA1::ventilationSwitched(bool on) { ShowVentilationFields(ventilationFields_, on); }

// Reads the controls afresh at each call, so a second run from the open window sees the latest
// choices. Hidden ventilation fields keep their contents, and the amount and codes are copied even
// with Check2 unticked; the ventilation flag is what tells whether they count. For example, 5000
// typed before unticking still arrives in receiptsAmount, with ventilation false.
AnnualSettlementSettings LIQIVA1::Settings() const {
    AnnualSettlementSettings s;
    s.companyHeading = Check3->isChecked();
    s.preview = Check1->isChecked();
    s.roundToEuro = Check6->isChecked();
    s.codeDescriptions = Check20->isChecked();
    s.ventilation = Check2->isChecked();
    s.receiptsAmount = text3->value();
    s.excludedCodes = ExcludedCodes(ventilationFields_);
    s.proRata = Check7->isChecked();
    s.proRataPercent = text900->value();
    return s;
}

}  // namespace vat
