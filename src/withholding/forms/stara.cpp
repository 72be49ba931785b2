/*
 * Prints the summary of the withholdings for the accounts found when the window opens. The
 * constructor reads them into the combo box, and printing takes them back from there, turns them
 * into pages of text lines and sends these to the printer or the preview. The window closes itself
 * once the report has ended.
 */
#include "withholding/forms/stara.h"

#include "core/operation.h"
#include "platform/print.h"
#include "shell/antep.h"
#include "shell/hourglass.h"
#include "shell/twips.h"
#include "withholding/summary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace withholding {

using shell::TwipsRect;

STARA::STARA() : shell::Form(QStringLiteral("STARA")) {
    setFixedSize(shell::TwipsToPixels(6000), shell::TwipsToPixels(2400));
    shell::PlaceHighWhenShown(this);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName("Combo1");
    Combo1->setGeometry(TwipsRect(240, 240, 5500, 300));
    Check1 = new QCheckBox(QStringLiteral("Anteprima di stampa"), this);
    Check1->setObjectName("Check1");
    Check1->setGeometry(TwipsRect(240, 840, 2800, 300));
    command1 = new QPushButton(QStringLiteral("OK"), this);
    command1->setObjectName("command1");
    command1->setGeometry(TwipsRect(2000, 1600, 1700, 420));
    Command2 = new QPushButton(QStringLiteral("&Annulla"), this);
    Command2->setObjectName("Command2");
    Command2->setGeometry(TwipsRect(4000, 1600, 1700, 420));
    connect(command1, &QPushButton::clicked, this, &STARA::printWithholdingSummary);
    shell::CloseButton(this, Command2);

    core::Operation op(core::kShowLeftText);
    shell::Hourglass busy;
    const std::vector<std::string> accounts = SummaryAccounts();
    if (op.Left()) return;   // the window closes with its operation
    for (const std::string &entry : accounts) Combo1->addItem(QString::fromStdString(entry));
}

void STARA::printWithholdingSummary() {
    core::Operation op(core::kPrintLeftText);
    {
        // The inner block takes the hourglass away before the report is ended and the window
        // closed.
        shell::Hourglass busy;
        std::vector<std::string> entries;
        // Every entry of the box is taken, whichever one is selected.
        for (int i = 0; i < Combo1->count(); ++i) entries.push_back(Combo1->itemText(i).toStdString());
        const auto pages = SummaryPages(entries);
        // Tested before BeginReport, so an abandoned reading starts no report and the window stays
        // open.
        if (op.Left()) return;
        platform::PrintControl &vs = shell::BeginReport(Check1->isChecked());
        bool first = true;
        for (const auto &page : pages) {
            // The page break comes before each page but the first: three pages make two breaks,
            // and no blank page follows the last.
            if (!first) vs.NewPage();
            first = false;
            for (const std::string &line : page) vs.PrintLine(line);
        }
    }
    shell::EndReport();
    closeForm();
}

}  // namespace withholding
