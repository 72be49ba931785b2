/*
 * Prints the lines of one account between two dates, closed by their total. The constructor builds
 * the window, ties leaving the account box to checkAccount and ties the OK button to
 * printAccountCard. Both find the typed name among the "cc" entries of the chart, so the print
 * reads the account anew and does not rest on the earlier check. A read that was left ends either
 * method quietly, without the beep of a refusal.
 */
#include "reports/forms/cardform.h"

#include "core/operation.h"
#include "core/state.h"
#include "platform/beep.h"
#include "platform/print.h"
#include "reports/forms/controls.h"
#include "reports/reports.h"
#include "shell/antep.h"
#include "shell/datebox.h"
#include "shell/fields.h"
#include "shell/hourglass.h"
#include "shell/reportpages.h"
#include "shell/twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace reports {

using shell::Place;
using shell::TwipsRect;

STASCHE::STASCHE() : shell::Form("STASCHE") {
    resize(shell::TwipsToPixels(6600), shell::TwipsToPixels(2900));
    Place<QLabel>(this, "Label7", TwipsRect(240, 240, 1200, 300), QString::fromUtf8("Conto"));
    text1 = Place<QLineEdit>(this, "text1", TwipsRect(1500, 240, 4400, 300));
    text1->setMaxLength(30);
    Place<QLabel>(this, "Label1", TwipsRect(240, 720, 1200, 300), QString::fromUtf8("Dalla data:"));
    text2 = Place<shell::DateBox>(this, "text2", TwipsRect(1500, 720, 1400, 300));
    Place<QLabel>(this, "Label2", TwipsRect(3240, 720, 1200, 300), QString::fromUtf8("Alla data:"));
    text3 = Place<shell::DateBox>(this, "text3", TwipsRect(4500, 720, 1400, 300));
    Check1 = Place<QCheckBox>(this, "Check1", TwipsRect(240, 1200, 3000, 300), QString::fromUtf8("Anteprima di stampa"));
    command1 = Place<QPushButton>(this, "command1", TwipsRect(3480, 1920, 1335, 375), QString::fromUtf8("OK"));
    Command2 = Place<QPushButton>(this, "Command2", TwipsRect(4920, 1920, 1335, 375), QString::fromUtf8("&Annulla"));
    // With accounting year 2024 and today at 15/03/2024 the boxes start as 01/01/2024 and
    // 15/03/2024.
    SetYearRange(text2, text3);
    lookup_ = shell::AttachNameField(text1, "ricerca5", {"cc"});
    connect(lookup_, &shell::LookupField::fieldLeft, this, &STASCHE::checkAccount);
    connect(command1, &QPushButton::clicked, this, &STASCHE::printAccountCard);
    shell::CloseButton(this, Command2);
    shell::PlaceHighWhenShown(this);
}

bool STASCHE::refuseAccount() {
    platform::Beep();
    text1->setFocus();
    return false;
}

void STASCHE::checkAccount() {
    if (text1->text().isEmpty()) return;
    core::Operation op(core::kLoadLeftText);
    // The lookup has to run before Left() is asked: a read that was left also finds no account,
    // and that is no reason to refuse the name.
    if (!FindChartAccount(S(text1->text()), {"cc"}) && !op.Left()) refuseAccount();
}

void STASCHE::printAccountCard() {
    // A click straight from an account refused as the box was left: the beep of leaving it is all.
    if (lookup_->backToRefused()) return;
    if (text1->text().isEmpty()) return;
    core::Operation op(core::kPrintLeftText);
    const std::optional<ChartAccount> account = FindChartAccount(S(text1->text()), {"cc"});
    if (op.Left()) return;   // not read: no refusal of the account
    if (!account) return void(refuseAccount());
    // Both are filled by CheckedRange when it succeeds, as yyyymmdd keys.
    std::string from, to;
    if (!CheckedRange(text2, text3, from, to)) return;
    {
        // The report is begun after the last early return of this block, so a begun report reaches
        // EndReport. The closing brace destroys the pages and the hourglass before that call.
        shell::Hourglass busy;
        const std::vector<CardLine> lines = CollectCardLines(account->code, from, to);
        if (op.Left()) return;
        platform::PrintControl &vs = shell::BeginReport(Check1->isChecked());
        const QString title = Q(CardTitle(core::State().TodayDate, account->description));
        shell::ReportPages pages(vs, kCardRuleWidth, [title](int) { return title; }, Q(CardColumns()));
        for (const CardLine &line : lines) pages.line(Q(CardPrintLine(line)));
        pages.print(QString(), false);
        pages.print(Q(CardTotalLine(CardTotal(lines))), false);
    }
    shell::EndReport();
    text1->setFocus();
}

}  // namespace reports
