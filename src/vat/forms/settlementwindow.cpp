/*
 * Builds the option window of the periodic VAT settlement and turns its controls into a
 * SettlementSettings. The constructor places the period options loose or in frames, then the other
 * choices, and links the switches so that ventilation and pro-rata are never both ticked. It
 * selects no month or quarter; selectTodaysPeriod does that and has to run after it. The free
 * functions make, show and read single groups of controls, and the constructor uses several of
 * them itself.
 */
#include "vat/forms/settlementwindow.h"

#include "vat/forms/periodoptions.h"

#include "core/state.h"
#include "shell/appearance.h"
#include "shell/numberbox.h"
#include "shell/popups.h"
#include "shell/twips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>

namespace vat {

using shell::TwipsRect;

// The lower bound is always 0, so no field made here takes a negative number. The caller sets
// decimals and maximum: two decimals up to 99 for the interest rate, whole numbers up to 100 for
// the pro-rata.
shell::NumberBox *NumberField(QWidget *parent, const QString &name, const QRect &place, int decimals,
                              double maximum) {
    auto *box = Named(new shell::NumberBox(parent), name, place);
    box->setDecimals(decimals);
    box->setRange(0, maximum);
    box->setValue(0);
    return box;
}

QLineEdit *TextField(QWidget *parent, const QString &name, const QRect &place, int length) {
    auto *field = Named(new QLineEdit(parent), name, place);
    field->setMaxLength(length);
    return field;
}

// Pro-rata and ventilation exclude each other. Switching pro-rata on unticks ventilation, and
// where that box's toggled signal is connected, as in SettlementWindow, this also hides the
// ventilation fields. Switching it off puts the percentage back to 0 and makes ventilation
// available again, but does not restore an earlier tick.
void SwitchProRata(QCheckBox *ventilation, shell::NumberBox *percent, bool on) {
    shell::SwitchField(percent, on);
    if (on) {
        ventilation->setEnabled(false);
        ventilation->setChecked(false);
    } else {
        percent->setValue(0);
        ventilation->setEnabled(true);
    }
}

void CommitOnLeaving(shell::NumberBox *box) {
    // editingFinished comes on Enter or when the focus leaves, so the typed text is taken over
    // then and not at each key. The box is also the context object, so the connection ends with it
    // and the captured pointer is not used afterwards.
    QObject::connect(box, &QLineEdit::editingFinished, box, [box] {
        box->takeOverText();
        // Puts the cursor at the start, so a long number shows its leading digits.
        box->setCursorPosition(0);
    });
}

SettlementWindow::SettlementWindow(const QString &name, PeriodLayout layout) : shell::Form(name) {
    setFixedSize(shell::TwipsToPixels(9600), shell::TwipsToPixels(7800));
    shell::PlaceHighWhenShown(this);

    // The period options: on the window itself, or each group in its frame (placed in the frame's
    // own coordinates).
    const bool framed = layout == PeriodLayout::Framed;
    // In the loose layout the parents stay the window and the three origins stay 0, 0, so the
    // shift made by inside() changes nothing.
    QWidget *kindsParent = this, *monthsParent = this, *quartersParent = this;
    QPoint kindsAt, monthsAt, quartersAt;
    if (framed) {
        Frame1 = Named(new QGroupBox(QStringLiteral("Iva"), this), "Frame1", TwipsRect(120, 60, 1900, 1100));
        Frame2 = Named(new QGroupBox(QStringLiteral("Mese"), this), "Frame2", TwipsRect(2100, 60, 3200, 2080));
        Frame3 = Named(new QGroupBox(QStringLiteral("Trimestre"), this), "Frame3", TwipsRect(5350, 60, 1150, 1460));
        kindsParent = Frame1;
        monthsParent = Frame2;
        quartersParent = Frame3;
        // The origins are read after Named has placed the frames; read earlier, they would not
        // match and the buttons would be shifted.
        kindsAt = Frame1->pos();
        monthsAt = Frame2->pos();
        quartersAt = Frame3->pos();
    }
    // Turns window coordinates into those of a frame, so one set of numbers serves both layouts.
    // The first month at 2200, 300 twips, in a frame at 2100, 60, lands about 100, 240 twips
    // inside it.
    auto inside = [](const QRect &place, QPoint origin) { return place.translated(-origin); };

    // Each choice needs its own button group. In the loose layout all radio buttons share one
    // parent, and Qt would otherwise let only one of them be ticked, so choosing a month would
    // clear the kind and the quarter.
    auto *kinds = new QButtonGroup(this);
    Option1 = Named(new QRadioButton(QStringLiteral("Mensile"), kindsParent), "Option1",
                    inside(TwipsRect(240, 400, 1600, 300), kindsAt));
    Option2 = Named(new QRadioButton(QStringLiteral("Trimestrale"), kindsParent), "Option2",
                    inside(TwipsRect(240, 760, 1600, 300), kindsAt));
    kinds->addButton(Option1);
    kinds->addButton(Option2);

    auto *monthGroup = new QButtonGroup(this);
    for (int i = 0; i < 12; ++i) {
        // kMonthNames counts from 0 like mese; only the object names count from 1.
        mese[i] = Named(new QRadioButton(QString::fromUtf8(kMonthNames[i]), monthsParent),
                        QStringLiteral("mese%1").arg(i + 1),
                        inside(TwipsRect(2200 + (i / 6) * 1500, 300 + (i % 6) * 300, 1400, 280), monthsAt));
        monthGroup->addButton(mese[i]);
    }
    auto *quarterGroup = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        trim[i] = Named(new QRadioButton(QString::fromUtf8(framed ? " %1°" : "%1°").arg(i + 1), quartersParent),
                        QStringLiteral("trim%1").arg(i + 1),
                        inside(TwipsRect(5450, 300 + i * 300, 900, 280), quartersAt));
        quarterGroup->addButton(trim[i]);
    }

    Check1 = Named(new QCheckBox(QStringLiteral("Definitiva"), this), "Check1", TwipsRect(6600, 240, 2600, 280));
    Check4 = Named(new QCheckBox(QStringLiteral("Intestaz. azienda"), this), "Check4", TwipsRect(6600, 560, 2600, 280));
    Check4->setChecked(true);
    Check3 = Named(new QCheckBox(QStringLiteral("Antepr. di stampa"), this), "Check3", TwipsRect(6600, 880, 2600, 280));

    Check2 = Named(new QCheckBox(QStringLiteral("Ventilazione Iva"), this), "Check2", TwipsRect(240, 2220, 2200, 280));
    // The helper makes the widgets and keeps them together in ventilationFields_. The members
    // assigned below point to the same widgets, so either way reaches the same control.
    ventilationFields_ = MakeVentilationFields(this, "Label2", "Label3", 2200);
    Label2 = ventilationFields_.amountLabel;
    text3 = ventilationFields_.amount;
    Label3 = ventilationFields_.codesLabel;
    text4 = ventilationFields_.codes[0];
    text5 = ventilationFields_.codes[1];
    text6 = ventilationFields_.codes[2];
    text7 = ventilationFields_.codes[3];
    Text8 = ventilationFields_.codes[4];

    Label1 = Named(new QLabel(QStringLiteral("Note:"), this), "Label1", TwipsRect(240, 3300, 1000, 280));
    text1 = TextField(this, "text1", TwipsRect(240, 3600, 9000, 300), 80);
    text2 = TextField(this, "text2", TwipsRect(240, 3960, 9000, 300), 80);

    Check5 = Named(new QCheckBox(QStringLiteral("Interessi versamento trimestrale:"), this), "Check5",
                   TwipsRect(240, 4500, 3400, 280));
    text600 = NumberField(this, "text600", TwipsRect(3700, 4480, 900, 300), 2, 99);
    Check6 = Named(new QCheckBox(QStringLiteral("Totali arrotondati ad un Euro"), this), "Check6",
                   TwipsRect(240, 4860, 3400, 280));
    Label4 = Named(new QLabel(QStringLiteral("Salto righe iniziali:"), this), "Label4", TwipsRect(5000, 4860, 2000, 280));
    text40 = NumberField(this, "text40", TwipsRect(7100, 4840, 600, 300), 0, 99);
    Check20 = Named(new QCheckBox(QStringLiteral("Stampa anche descrizione codici"), this), "Check20",
                    TwipsRect(240, 5220, 3400, 280));
    Check7 = Named(new QCheckBox(QStringLiteral("Pro-rata:  %"), this), "Check7", TwipsRect(240, 5580, 1600, 280));
    text900 = NumberField(this, "text900", TwipsRect(1900, 5560, 700, 300), 0, 100);
    // Check7 starts unticked and sends no signal for it, so the percentage is switched off by
    // hand.
    shell::SwitchField(text900, false);

    command1 = Named(new QPushButton(QStringLiteral("OK"), this), "command1", TwipsRect(2400, 6800, 1800, 420));
    Command2 = Named(new QPushButton(QStringLiteral("&Annulla"), this), "Command2", TwipsRect(5000, 6800, 1800, 420));

    // The whole numbers have no edit popup.
    for (QWidget *field : std::initializer_list<QWidget *>{text40, text900}) shell::ExcludeFromEditPopups(field);

    connect(Check2, &QCheckBox::toggled, this, &SettlementWindow::ventilationSwitched);
    // Goes through a lambda because SwitchProRata is a free function that also needs the other two
    // controls.
    connect(Check7, &QCheckBox::toggled, this, [this](bool on) { SwitchProRata(Check2, text900, on); });
    CommitOnLeaving(text600);
    shell::CloseButton(this, Command2);

    // Check2 is unticked from the start and has sent no signal, so the fields are hidden by a
    // direct call.
    ventilationSwitched(false);
}

// Takes the month from characters 4 and 5 of the date text: "15/03/2024" gives "03", so 3. A text
// shorter than five characters, or a month outside 1 to 12, gives 1. The result is thus always 1
// to 12, and callers index their arrays with it minus 1 without a further check.
int TodaysMonth() {
    const std::string &today = core::State().TodayDate;
    const int month = today.size() >= 5 ? std::atoi(today.substr(3, 2).c_str()) : 1;
    return month < 1 || month > 12 ? 1 : month;
}

// The caller names the two labels, while the amount and code fields have fixed names. `top` is in
// twips, and everything else is placed relative to it. The parent owns the widgets; the returned
// struct only points to them.
VentilationFields MakeVentilationFields(QWidget *parent, const char *amountLabelName, const char *codesLabelName,
                                        int top) {
    VentilationFields f;
    f.amountLabel = Named(new QLabel(QStringLiteral("Importo corrispettivi:"), parent), amountLabelName,
                          TwipsRect(2600, top + 20, 2000, 280));
    f.amount = NumberField(parent, "text3", TwipsRect(4700, top, 1800, 300), 0, 999999999);
    f.amount->setWholeEuros(true);
    f.codesLabel = Named(new QLabel(QString::fromUtf8("Codici iva delle registrazioni da non inserire nel calcolo "
                                                      "dell'ammontare degli acquisti:"),
                                    parent),
                         codesLabelName, TwipsRect(240, top + 360, 7600, 280));
    const char *names[5] = {"text4", "text5", "text6", "text7", "Text8"};
    for (int i = 0; i < 5; ++i) {
        // Codes are at most two characters and stand 600 twips apart, so the fifth starts at 240 +
        // 2400 = 2640.
        f.codes[i] = TextField(parent, names[i], TwipsRect(240 + 600 * i, top + 680, 500, 300), 2);
        shell::ExcludeFromEditPopups(f.codes[i]);
    }
    CommitOnLeaving(f.amount);
    return f;
}

// Changes visibility only. Amount and codes keep their contents while hidden, so whoever reads
// them has to look at the ventilation choice as well.
void ShowVentilationFields(const VentilationFields &fields, bool on) {
    fields.amountLabel->setVisible(on);
    fields.amount->setVisible(on);
    fields.codesLabel->setVisible(on);
    for (QLineEdit *code : fields.codes) code->setVisible(on);
}

// Keeps the five positions: a blank field gives an empty string in its place and is not dropped.
std::array<std::string, 5> ExcludedCodes(const VentilationFields &fields) {
    std::array<std::string, 5> codes;
    for (int i = 0; i < 5; ++i) codes[i] = fields.codes[i]->text().toStdString();
    return codes;
}

// Makes the same three groups as the window's constructor, directly on the given parent and at
// other places, and also selects "Mensile" and today's month and quarter. The parent owns the
// buttons and the groups, so the pointers returned are valid only as long as it lives.
PeriodOptions LoosePeriodOptions(QWidget *parent) {
    PeriodOptions p;
    auto *kinds = new QButtonGroup(parent);
    p.Option1 = Named(new QRadioButton(QStringLiteral("Mensile"), parent), "Option1", TwipsRect(240, 240, 1600, 300));
    p.Option2 = Named(new QRadioButton(QStringLiteral("Trimestrale"), parent), "Option2", TwipsRect(240, 600, 1600, 300));
    kinds->addButton(p.Option1);
    kinds->addButton(p.Option2);
    auto *monthGroup = new QButtonGroup(parent);
    for (int i = 0; i < 12; ++i) {
        p.mese[i] = Named(new QRadioButton(QString::fromUtf8(kMonthNames[i]), parent),
                          QStringLiteral("mese%1").arg(i + 1),
                          TwipsRect(2000 + (i / 6) * 1500, 240 + (i % 6) * 300, 1400, 280));
        monthGroup->addButton(p.mese[i]);
    }
    auto *quarterGroup = new QButtonGroup(parent);
    for (int i = 0; i < 4; ++i) {
        p.trim[i] = Named(new QRadioButton(QString::fromUtf8("%1°").arg(i + 1), parent),
                          QStringLiteral("trim%1").arg(i + 1), TwipsRect(5200, 240 + i * 300, 900, 280));
        quarterGroup->addButton(p.trim[i]);
    }
    p.Option1->setChecked(true);
    const int month = TodaysMonth();
    p.mese[month - 1]->setChecked(true);
    // Whole-number division gives the quarter: May is (5 - 1) / 3 = 1, so trim[1], the second
    // quarter.
    p.trim[(month - 1) / 3]->setChecked(true);
    return p;
}

// Ticks the month and its quarter together, so both are ready whichever kind is chosen. It leaves
// "Mensile" and "Trimestrale" alone.
void SettlementWindow::selectTodaysPeriod() {
    const int month = TodaysMonth();
    mese[month - 1]->setChecked(true);
    trim[(month - 1) / 3]->setChecked(true);
}

void SettlementWindow::ventilationSwitched(bool on) { ShowVentilationFields(ventilationFields_, on); }

SettlementSettings SettlementWindow::Settings() const {
    SettlementSettings s;
    // Anything but a ticked "Mensile" reads as quarterly, even when neither button is ticked.
    s.monthly = Option1->isChecked();
    // Month and quarter are both read whatever the kind, so the reader has to pick by `monthly`.
    // If no button of a group is ticked, the field keeps its initial value.
    for (int i = 0; i < 12; ++i)
        if (mese[i]->isChecked()) s.month = i + 1;
    for (int i = 0; i < 4; ++i)
        if (trim[i]->isChecked()) s.quarter = i + 1;
    s.definitive = Check1->isChecked();
    s.companyHeading = Check4->isChecked();
    s.preview = Check3->isChecked();
    s.ventilation = Check2->isChecked();
    // Passed on even when ventilation is off and the field hidden; it counts only together with
    // `ventilation`.
    s.receiptsAmount = text3->value();
    s.excludedCodes = ExcludedCodes(ventilationFields_);
    s.interest = Check5->isChecked();
    // The rate is likewise read whether or not interest is ticked.
    s.interestRate = text600->value();
    s.roundToEuro = Check6->isChecked();
    s.codeDescriptions = Check20->isChecked();
    s.proRata = Check7->isChecked();
    // This is 0 while pro-rata is off, since SwitchProRata resets the box.
    s.proRataPercent = text900->value();
    s.note1 = text1->text().toStdString();
    s.note2 = text2->text().toStdString();
    return s;
}

}  // namespace vat
