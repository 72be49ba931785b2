/*
 * Builds a dialog with two text filters and three switches, and prints the asset list when OK is
 * pressed. The handler copies the boxes into a filter, opens a report and lets ListAssets hand
 * over the records through a callback, which prints each one and adds its figures to running
 * totals. The totals are printed after the last record, and the report is ended once the page
 * object is gone.
 */
#include "assets/forms/elenbene.h"

#include "assets/assetlist.h"
#include "core/operation.h"
#include "core/state.h"
#include "shell/antep.h"
#include "shell/hourglass.h"
#include "shell/popups.h"
#include "shell/reportpages.h"
#include "shell/twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace assets {

namespace {
using shell::Place;
using shell::TwipsRect;

QString Q(const std::string &text) { return QString::fromStdString(text); }
}  // namespace

ELENBENE::ELENBENE() : shell::Form(QStringLiteral("ELENBENE")) {
    resize(shell::TwipsToPixels(6600), shell::TwipsToPixels(3600));
    shell::PlaceHighWhenShown(this);
    Place<QLabel>(this, "Label2", TwipsRect(240, 120, 3855, 255), QStringLiteral("Categoria"));
    text2 = Place<QLineEdit>(this, "text2", TwipsRect(240, 375, 3855, 300));
    text2->setMaxLength(30);
    Place<QLabel>(this, "Label3", TwipsRect(240, 780, 3855, 255), QStringLiteral("Classe"));
    text3 = Place<QLineEdit>(this, "text3", TwipsRect(240, 1035, 3855, 300));
    text3->setMaxLength(30);
    Check2 = Place<QCheckBox>(this, "Check2", TwipsRect(240, 1500, 3000, 300), QStringLiteral("Anche beni dimessi"));
    Check4 = Place<QCheckBox>(this, "Check4", TwipsRect(240, 1860, 3000, 300), QStringLiteral("Stampa note"));
    Check1 = Place<QCheckBox>(this, "Check1", TwipsRect(240, 2220, 3000, 300), QStringLiteral("Anteprima di stampa"));
    command1 = Place<QPushButton>(this, "command1", TwipsRect(3480, 2880, 1335, 375), QStringLiteral("OK"));
    Command2 = Place<QPushButton>(this, "Command2", TwipsRect(4920, 2880, 1335, 375), QStringLiteral("&Annulla"));
    shell::AttachEditPopups(this);
    connect(command1, &QPushButton::clicked, this, &ELENBENE::printAssetList);
    shell::CloseButton(this, Command2);
}

void ELENBENE::printAssetList() {
    AssetListFilter filter;
    filter.category = text2->text().toStdString();
    filter.assetClass = text3->text().toStdString();
    filter.disposedToo = Check2->isChecked();
    const bool notes = Check4->isChecked();
    // Printed as it is read: a list of reads that were left is neither shown nor printed (EndReport).
    core::Operation op(core::kPrintLeftText);
    {
        // The block destroys the page object and the hourglass before EndReport runs, while the
        // operation, declared outside it, is still alive during that call.
        shell::Hourglass busy;
        platform::PrintControl &vs = shell::BeginReport(Check1->isChecked());
        const QString title = Q(AssetListTitle());
        shell::ReportPages pages(vs, kAssetListRuleWidth, [title](int) { return title; }, Q(AssetListColumns()));
        AssetFigures totals;
        ListAssets(filter, [&](const core::FixedAssetRecord &r) {
            const AssetFigures f = FiguresOf(r);
            totals.total += f.total;
            totals.registered += f.registered;
            totals.residual += f.residual;
            // Only the value 1 in Disposed marks the line as a disposed asset.
            pages.print(Q(AssetListLine(r.Description, f, r.Disposed == 1)));
            const QString note = Q(r.Notes).trimmed();
            // Trimming only decides whether there is a note at all: one of blanks prints nothing,
            // any other is printed untrimmed behind two spaces.
            if (notes && !note.isEmpty()) pages.print(QStringLiteral("  ") + Q(r.Notes));
            // Called once per asset and after its note, so it does not come between an asset's
            // line and the note below it.
            pages.test();
        });
        pages.print(Q(AssetListUnderline()));
        pages.print(Q(AssetListTotals(totals)));
    }
    shell::EndReport();
}

}  // namespace assets
