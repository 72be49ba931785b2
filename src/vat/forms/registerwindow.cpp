/*
 * One window class serves three VAT registers. A constant record of traits decides which controls
 * it gets, which function builds its pages and whether a printed-up-to marker is read and written.
 * The constructor lays out the controls, links the heading and page number switches and preselects
 * today's month. On OK the choices are gathered and checked, the register is built in memory and
 * its pages go to the print control. Only then may the marker be moved on.
 */
#include "vat/forms/registerwindow.h"

#include "core/moment.h"
#include "core/operation.h"
#include "core/state.h"
#include "core/text.h"
#include "platform/print.h"
#include "shell/appearance.h"
#include "shell/antep.h"
#include "shell/hourglass.h"
#include "shell/numberbox.h"
#include "shell/popups.h"
#include "shell/twips.h"
#include "vat/forms/periodoptions.h"
#include "vat/purchaseregister.h"
#include "vat/receiptsregister.h"
#include "vat/registermarker.h"
#include "vat/salesregister.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>

namespace vat {

using shell::TwipsRect;

namespace {

shell::DigitBox *Digits(QWidget *parent, const QString &name, const QRect &place, int length) {
    auto *box = Named(new shell::DigitBox(parent), name, place);
    box->setDigits(length);
    return box;
}

QCheckBox *Check(QWidget *parent, const char *caption, const QString &name, const QRect &place) {
    return Named(new QCheckBox(QString::fromUtf8(caption), parent), name, place);
}

// An empty box gives 0, since atol finds no digits. The widest box is set to 7 digits, and 9999999
// fits in 32 bits.
std::int32_t Value(const shell::DigitBox *box) { return static_cast<std::int32_t>(std::atol(box->text().toStdString().c_str())); }

}  // namespace

void PrintRegisterPages(platform::PrintControl &vs, const PrintedRegister &reg) {
    // The register arrives already split into pages, so the breaks come from here and not from the
    // print control.
    vs.SetReportBreaksPages(true);
    for (std::size_t p = 0; p < reg.pages.size(); ++p) {
        // The break comes before each page but the first: three pages make two breaks, and no
        // blank sheet follows the last.
        if (p > 0) vs.NewPage();
        for (const std::string &line : reg.pages[p]) vs.PrintLine(line);
    }
}

// The two numbers are handed to the marker's read and write, in that order. The receipts have a
// null marker, so their zeros are never used. Each window keeps a reference to its record, which
// therefore has to outlive it, as these static ones do.
const RegisterWindow::Traits RegisterWindow::kSales{"STRIV", BuildSalesVatRegister, kSalesRegisterMarker, 805, 804, true, false};
const RegisterWindow::Traits RegisterWindow::kPurchases{"STRIA", BuildPurchaseVatRegister, kPurchaseRegisterMarker, 835, 834,
                                                         false, true};
const RegisterWindow::Traits RegisterWindow::kReceipts{"STRIC", BuildReceiptsVatRegister, nullptr, 0, 0, false, true};

RegisterWindow *RegisterWindow::Sales() { return new RegisterWindow(kSales); }
RegisterWindow *RegisterWindow::Purchases() { return new RegisterWindow(kPurchases); }
RegisterWindow *RegisterWindow::Receipts() { return new RegisterWindow(kReceipts); }

RegisterWindow::RegisterWindow(const Traits &traits) : shell::Form(QString::fromUtf8(traits.name)), traits_(traits) {
    // Having a marker is what makes a register definitive. This flag decides whether Check3, the
    // progressive number and the last printed month exist, and which meaning Check1 takes.
    const bool definitive = traits.marker != nullptr;
    setFixedSize(shell::TwipsToPixels(6600), shell::TwipsToPixels(5400));
    shell::PlaceHighWhenShown(this);
    const auto &s = core::State();

    auto *months = new QButtonGroup(this);
    for (int i = 0; i < 12; ++i) {
        // mese counts from 0 but MonthNames is read from 1, so mese[0] shows MonthNames[1] and is
        // named mese1. Six months fill a column: i = 7 lands in the second column, second row, at
        // 1740, 540 twips.
        mese[i] = Named(new QRadioButton(QString::fromStdString(s.MonthNames[static_cast<std::size_t>(i + 1)]), this),
                        QStringLiteral("mese%1").arg(i + 1), TwipsRect(240 + (i / 6) * 1500, 240 + (i % 6) * 300, 1400, 280));
        months->addButton(mese[i]);
    }
    Check2 = Check(this, "Anteprima di stampa", "Check2", TwipsRect(3360, 240, 3000, 280));
    if (definitive) {
        Check3 = Check(this, "Intestazione azienda ", "Check3", TwipsRect(3360, 540, 3000, 280));
        Check1 = Check(this, "Stampa definitiva", "Check1", TwipsRect(3360, 840, 3000, 280));
        if (traits.numberWithYear)
            Check9 = Check(this, "Stampa numero fattura/anno", "Check9", TwipsRect(3360, 1140, 3000, 280));
    } else {
        Check1 = Check(this, "Intestazione azienda ", "Check1", TwipsRect(3360, 540, 3000, 280));
    }
    // heading() returns Check3 or Check1 depending on the traits, so this has to follow the
    // creation of both.
    heading()->setChecked(true);
    Check4 = Check(this, "Numerazione fogli dal n.:", "Check4", TwipsRect(240, 2200, 2700, 280));
    text10 = Digits(this, "text10", TwipsRect(3000, 2180, 1100, 300), 7);
    Check5 = Check(this, "Stampa: 2000/numero", "Check5", TwipsRect(4300, 2200, 2100, 280));
    Label4 = Named(new QLabel(QStringLiteral("Salto righe iniziali:"), this), "Label4", TwipsRect(240, 2620, 2700, 280));
    text40 = Digits(this, "text40", TwipsRect(3000, 2600, 500, 300), 2);
    if (definitive) {
        Label3 = Named(new QLabel(QStringLiteral("Numero progressivo:"), this), "Label3", TwipsRect(240, 3040, 2700, 280));
        text2 = Digits(this, "text2", TwipsRect(3000, 3020, 900, 300), 5);
        Label1 = Named(new QLabel(QStringLiteral("Ultimo mese stampato:"), this), "Label1", TwipsRect(240, 3460, 2700, 280));
        Label2 = Named(new QLabel(this), "Label2", TwipsRect(3000, 3460, 1800, 280));
    }
    command1 = Named(new QPushButton(QStringLiteral("OK"), this), "command1", TwipsRect(1200, 4300, 1800, 420));
    Command2 = Named(new QPushButton(QStringLiteral("&Annulla"), this), "Command2", TwipsRect(3600, 4300, 1800, 420));
    shell::ExcludeFromEditPopups(text40);

    // Check4 starts unticked and sends no signal for that, so its number box is switched off by
    // hand.
    shell::SwitchField(text10, false);
    // The purchase and receipts windows leave the year page numbers enabled until page numbering is
    // first cleared.
    Check5->setEnabled(traits.yearPageNumbersAtOpening);

    connect(heading(), &QCheckBox::toggled, this, &RegisterWindow::headingSwitched);
    connect(Check4, &QCheckBox::toggled, this, &RegisterWindow::pageNumbersSwitched);
    connect(command1, &QPushButton::clicked, this, &RegisterWindow::print);
    shell::CloseButton(this, Command2);

    if (definitive) {
        // The printed-up-to marker: a marker that cannot be read (reported) shows a new year's; a window
        // whose read was left closes with its operation.
        core::Operation op(core::kShowLeftText);
        const PrintedUpTo marker = ReadRegisterMarker(traits.marker, traits.markerRead);
        // An empty or non-numeric month becomes 0, which is outside 1 to 12 and leaves the label
        // blank.
        const int markerMonth = std::atoi(marker.month.c_str());
        Label2->setText(markerMonth >= 1 && markerMonth <= 12
                            ? QString::fromStdString(s.MonthNames[static_cast<std::size_t>(markerMonth)])
                            : QString());
        // Offers the number after the last one recorded: a marker at 120 shows 121.
        text2->setText(QString::number(static_cast<qint64>(marker.progressive) + 1));
    }

    mese[static_cast<std::size_t>(TodaysMonth() - 1)]->setChecked(true);
    Check5->setText(QStringLiteral("Stampa: ") + QString::fromStdString(s.AccountingYear) + QStringLiteral("/numero"));
}

// Page numbers need the heading. Unticking a ticked Check4 also runs pageNumbersSwitched(false),
// which switches off text10 and clears Check5. Switching the heading on again only enables Check4;
// it does not restore the tick.
void RegisterWindow::headingSwitched(bool on) {
    if (!on) Check4->setChecked(false);
    Check4->setEnabled(on);
}

void RegisterWindow::pageNumbersSwitched(bool on) {
    shell::SwitchField(text10, on);
    Check5->setEnabled(on);
    if (!on) Check5->setChecked(false);
}

RegisterSettings RegisterWindow::Settings() const {
    RegisterSettings r;
    for (int i = 0; i < 12; ++i)
        if (mese[static_cast<std::size_t>(i)]->isChecked()) r.month = i + 1;
    r.companyHeading = heading()->isChecked();
    r.pageNumbers = Check4->isChecked();
    r.firstPage = Value(text10);
    // Check5 can be enabled at opening while page numbering is off, so its tick counts only
    // together with Check4.
    r.yearPageNumbers = r.pageNumbers && Check5->isChecked();
    // Check9 is null except on the sales window, so the pointer is tested first.
    r.numberWithYear = Check9 && Check9->isChecked();
    r.blankLines = Value(text40);
    // The receipts window has no text2; firstProgressive then keeps the value RegisterSettings
    // gives it.
    if (text2) r.firstProgressive = Value(text2);
    return r;
}

// The operation is opened before anything is read, so that op.Left() can tell after the build
// whether reads were left. Refused settings end the run before the build.
void RegisterWindow::print() {
    core::Operation op(core::kPrintLeftText);
    const RegisterSettings settings = Settings();
    if (!AcceptRegisterSettings(settings)) return;
    PrintedRegister reg;
    {
        // The hourglass lives only in this block, so it is gone before EndReport runs.
        shell::Hourglass busy;
        // The lines, the names of their parties and the codes' notes are read at one moment of the books.
        core::ReadAtOneMoment([&] { reg = traits_.build(settings); });
        // A register whose reads were left is neither printed nor recorded as printed.
        if (op.Left()) return;
        PrintRegisterPages(shell::BeginReport(Check2->isChecked()), reg);
    }
    // The marker is written after the report has ended. The test below asks for the marker first
    // because Check1 means a definitive print only where there is one; on the receipts window it
    // is the company heading.
    shell::EndReport();
    // A register that lost lines to a read failure is not recorded as printed.
    if (traits_.marker && Check1->isChecked() && reg.sound)
        WriteRegisterMarker(traits_.marker, {reg.lastProgressive, MonthText(settings)}, traits_.markerWrite);
}

}  // namespace vat
