/*
 * Collects four heading lines and a few numeric settings in a window and prints a run of numbered
 * sheets from them. The constructor lays out the controls and ties OK to PrintNumberedSheets,
 * which copies the fields into one NumberedSheets value, has it checked and then sends the
 * composed pages to the print control. The values live in the controls alone, so every OK reads
 * them afresh.
 */
#include "company/forms/numeraz.h"

#include "company/forms/common.h"
#include "company/settings.h"
#include "core/state.h"
#include "platform/print.h"
#include "shell/antep.h"
#include "shell/hourglass.h"
#include "shell/numberspin.h"
#include "shell/twips.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace company {

using shell::TwipsRect;

namespace {

QLineEdit *Field(QWidget *parent, const QString &name, int maxLength, const QRect &geometry) {
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setMaxLength(maxLength);
    field->setGeometry(geometry);
    return field;
}

// A numeric field left empty counts as 0.
long Number(const QLineEdit *field) { return static_cast<long>(shell::WholeNumberIn(field)); }

}  // namespace

NUMERAZ::NUMERAZ() : shell::Form("NUMERAZ") {
    resize(shell::TwipsToPixels(7560), shell::TwipsToPixels(4740));
    const char *lines[] = {"1° riga", "2° riga", "3° riga", "4° riga"};
    for (int i = 1; i <= 4; ++i) {
        // Rows lie 390 twips apart from 240 down: the third starts at 240 + 2 * 390 = 1020. Its
        // caption sits 30 lower, to line up with the text in the field.
        const int top = 240 + (i - 1) * 390;
        AddCaption(this, QString("Label%1").arg(i), lines[i - 1], TwipsRect(240, top + 30, 960, 255));
        text_[i] = Field(this, QString("text%1").arg(i), 40, TwipsRect(1260, top, 5040, 315));
    }
    // Each target is the address of a member pointer, through which the loop below stores the
    // field it creates.
    const struct {
        const char *label, *caption, *field;
        int digits;
        QLineEdit **target;
    } numbers[] = {
        {"Label5", "Numero iniziale:", "text10", 7, &text10_},
        {"Label6", "Numero finale:", "text11", 7, &text11_},
        {"Label7", "Stampa numerazione alla colonna numero:", "text20", 3, &text20_},
        {"Label8", "Salto righe prima della stampa della 1° riga:", "text21", 2, &text21_},
    };
    int top = 1920;
    for (const auto &n : numbers) {
        AddCaption(this, n.label, n.caption, TwipsRect(240, top + 30, 4560, 255));
        *n.target = AddDigitsField(this, n.field, n.digits, TwipsRect(4860, top, 1200, 315), true);
        top += 390;
    }
    // The year is read once, while the window is built; a later change of it does not reach the
    // caption of an open window.
    check1_ = new QCheckBox(QString::fromStdString("Stampa: " + core::State().AccountingYear + "/numero"), this);
    check1_->setObjectName("Check1");
    check1_->setGeometry(TwipsRect(240, 3540, 4560, 255));

    auto *command1 = AddButton(this, "command1", "OK", TwipsRect(4440, 4080, 1335, 375));
    auto *command2 = AddButton(this, "Command2", "&Annulla", TwipsRect(5985, 4080, 1335, 375));
    connect(command1, &QPushButton::clicked, this, &NUMERAZ::PrintNumberedSheets);
    shell::CloseButton(this, command2);
}

void NUMERAZ::PrintNumberedSheets() {
    NumberedSheets sheets;
    // The sheet lines count from 0 and text_ from 1; text_[0] stays null and must not be read.
    for (int i = 0; i < 4; ++i) sheets.lines[i] = text_[i + 1]->text();
    sheets.first = Number(text10_);
    sheets.last = Number(text11_);
    sheets.column = Number(text20_);
    sheets.skip = Number(text21_);
    sheets.withYear = check1_->isChecked();
    // Checked before the report begins, so refused values start no printing and what was typed
    // stays in the window.
    if (!CheckNumberedSheets(sheets)) return;

    shell::Hourglass hourglass;
    platform::PrintControl &vs = shell::BeginReport(false);
    bool first = true;
    for (const QStringList &page : NumberedSheetPages(sheets)) {
        // A new page is asked for between sheets only: three sheets make two calls, and none comes
        // before the first.
        if (!first) vs.NewPage();
        first = false;
        for (const QString &line : page) vs.PrintLine(line);
    }
    shell::EndReport();
}

}  // namespace company
