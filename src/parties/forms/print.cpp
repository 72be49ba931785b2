/*
 * Lets the user tick the columns of a customer or supplier list, then prints it or shows it in the
 * preview. The constructor builds the boxes from ColumnBoxes and files each in check2_ under its
 * own index. A click on a box refreshes the total width in Label13, and OK reads that label to
 * tell whether there is anything to print. The ticked indexes then go to PrintList, which fills
 * the report between BeginReport and EndReport.
 */
#include "parties/forms/print.h"

#include "core/message.h"
#include "core/operation.h"
#include "core/state.h"
#include "masterdata/report.h"
#include "parties/partylist.h"
#include "platform/beep.h"
#include "platform/print.h"
#include "shell/antep.h"
#include "shell/hourglass.h"
#include "shell/numberbox.h"
#include "shell/reportpages.h"
#include "shell/twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace parties {

using shell::TwipsRect;

namespace {

// The captions of the boxes of Check2, by index.
const char *BoxCaption(int index) {
    // Indexed by box number, not by place in the window: the nulls at 11 and 12 keep "Email" at
    // 13. The index is not checked, so it must lie between 0 and 13.
    static const char *const captions[] = {"Ragione sociale",
                                           "2° rigo ragione sociale",
                                           "Indirizzo",
                                           "CAP",
                                           "Città",
                                           "Provincia",
                                           "Partita iva",
                                           "Codice fiscale",
                                           "Telefono",
                                           "Fax",
                                           "Condizioni pagamento",
                                           nullptr,
                                           nullptr,
                                           "Email"};
    return captions[index];
}

// Prints the list through the print control of the print preview; with `preview` the preview shows at
// the end, else the document goes to the printer.
void PrintList(PartyKind kind, const std::vector<int> &ticked, bool preview) {
    core::Operation print(core::kPrintLeftText);
    {
        // The block ends the hourglass and the page writer before EndReport runs, while `print`
        // outside it lasts until the function returns.
        shell::Hourglass busy;
        platform::PrintControl &vs = shell::BeginReport(preview);
        const PartyList list = ListParties(kind, ticked);
        const int pageWidth = ListPageWidth(list.width);
        shell::ReportPages pages(
            vs, pageWidth,
            [kind, pageWidth](int page) { return QString::fromStdString(ListPageHeading(kind, pageWidth, page)); },
            QString::fromStdString(list.columnHeading));
        for (const std::string &line : list.lines) pages.line(QString::fromStdString(line));
        // A list cut short still prints the lines it holds, with this notice after the last one.
        if (!list.complete) pages.line(QString::fromUtf8(masterdata::kIncompletePrint));
        pages.close();
    }
    shell::EndReport();
}

}  // namespace

PrintWindow::PrintWindow(const QString &name, PartyKind kind) : shell::Form(name), kind_(kind) {
    resize(shell::TwipsToPixels(6360), shell::TwipsToPixels(3960));
    // Two columns of six boxes, in the order of the columns on the line.
    int place = 0;
    for (const int index : ColumnBoxes()) {
        auto *box = new QCheckBox(QString::fromUtf8(BoxCaption(index)), this);
        box->setObjectName(QString("Check2_%1").arg(index));
        // `place` counts the boxes laid out: place 7 goes to the right column at 3240, second row,
        // 240 + 1 * 360 = 600 twips down.
        box->setGeometry(TwipsRect(place < 6 ? 240 : 3240, 240 + (place % 6) * 360, 2880, 300));
        // `clicked` does not fire on setChecked: code that ticks a box itself must call
        // updateColumnWidth, or OK goes by an old width.
        connect(box, &QCheckBox::clicked, this, &PrintWindow::updateColumnWidth);
        check2_[index] = box;
        ++place;
    }
    check1_ = new QCheckBox(QString::fromUtf8("Anteprima di stampa"), this);
    check1_->setObjectName("Check1");
    check1_->setGeometry(TwipsRect(240, 2520, 2880, 300));
    auto *label12 = new QLabel(QString::fromUtf8("Larghezza riga:"), this);
    label12->setObjectName("Label12");
    label12->setGeometry(TwipsRect(3240, 2550, 1560, 255));
    label13_ = new QLabel(this);
    label13_->setObjectName("Label13");
    label13_->setGeometry(TwipsRect(4800, 2550, 840, 255));

    auto *command1 = new QPushButton(QString::fromUtf8("OK"), this);
    command1->setObjectName("command1");
    command1->setGeometry(TwipsRect(3240, 3240, 1335, 375));
    auto *command2 = new QPushButton(QString::fromUtf8("&Annulla"), this);
    command2->setObjectName("Command2");
    command2->setGeometry(TwipsRect(4785, 3240, 1335, 375));
    connect(command1, &QPushButton::clicked, this, &PrintWindow::printPartyList);
    shell::CloseButton(this, command2);
}

void PrintWindow::updateColumnWidth() {
    int width = 0;
    // Summed afresh on each click, so the total cannot drift; the null test skips indexes without
    // a box.
    for (int index = 0; index < static_cast<int>(check2_.size()); ++index)
        if (check2_[index] && check2_[index]->isChecked()) width += ColumnWidth(index);
    label13_->setText(QString::number(width));
}

void PrintWindow::printPartyList() {
    // The label is the test for an empty choice: a text that yields no value counts as 0, like no
    // box ticked.
    if (shell::NumberBox::ValueOf(label13_->text(), 0).value_or(0) == 0) {
        platform::Beep();
        core::ShowMessage("Non è stato selezionato nessun dato da stampare", core::kStyleExclamation,
                          core::kProgramTitle);
        return;
    }
    std::vector<int> ticked;
    // Collected in ascending box index, whatever the order of the clicks.
    for (int index = 0; index < static_cast<int>(check2_.size()); ++index)
        if (check2_[index] && check2_[index]->isChecked()) ticked.push_back(index);
    PrintList(kind_, ticked, check1_->isChecked());
}

}  // namespace parties
