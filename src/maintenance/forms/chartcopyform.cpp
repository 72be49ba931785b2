/*
 * Lets the user choose another company, one of its years and which parts of the chart to copy
 * there from the current company. Choosing a company fills the year list, which loads that
 * company's record, so the current one is read back right after. OK hands the choices to
 * CopyChartToCompany, and the outcome decides whether the window closes or stays for another try.
 */
#include "maintenance/forms/chartcopyform.h"

#include "core/message.h"
#include "core/operation.h"
#include "maintenance/chartcopy.h"
#include "maintenance/forms/widgets.h"
#include "maintenance/operations.h"
#include "platform/beep.h"
#include "shell/hourglass.h"
#include "shell/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QPushButton>

namespace maintenance {

using shell::TwipsRect;

COPIAPC::COPIAPC() : shell::Form("COPIAPC") {
    resize(shell::TwipsToPixels(6600), shell::TwipsToPixels(3900));
    Caption(this, "Label3", "Copia archivi dall'azienda corrente", TwipsRect(240, 180, 6000, 255));
    Caption(this, "Label1", "All'azienda", TwipsRect(240, 660, 1300, 255));
    Combo1 = Named(new QComboBox(this), "Combo1", TwipsRect(1560, 620, 4800, 315));
    Caption(this, "Label2", "Anno di lavoro", TwipsRect(240, 1080, 1300, 255));
    combo2 = Named(new QComboBox(this), "combo2", TwipsRect(1560, 1040, 1200, 315));
    Check4 = Named(new QCheckBox("Piano dei conti", this), "Check4", TwipsRect(240, 1560, 3000, 315));
    Check1 = Named(new QCheckBox("Clienti", this), "Check1", TwipsRect(600, 1920, 2640, 315));
    Check2 = Named(new QCheckBox("Fornitori", this), "Check2", TwipsRect(600, 2280, 2640, 315));
    auto *command1 = Named(new QPushButton("OK", this), "command1", TwipsRect(3480, 3000, 1335, 375));
    auto *command2 = Named(new QPushButton("&Annulla", this), "Command2", TwipsRect(5025, 3000, 1335, 375));
    for (QCheckBox *box : {Check4, Check1, Check2}) box->setChecked(true);

    // Filled before the signal is connected, so filling the list does not call chooseCompany.
    ListOtherCompanies(Combo1);
    connect(Combo1, &QComboBox::currentTextChanged, this, &COPIAPC::chooseCompany);
    // Unticking Check4 only greys the other two: they keep their ticks, and isChecked still
    // reports them as true to the copy.
    connect(Check4, &QCheckBox::toggled, this, [this](bool ticked) {
        Check1->setEnabled(ticked);
        Check2->setEnabled(ticked);
    });
    connect(command1, &QPushButton::clicked, this, &COPIAPC::copyArchivesToCompany);
    shell::CloseButton(this, command2);
}

bool COPIAPC::queryClose() {
    ReadCurrentCompany();
    return true;
}

void COPIAPC::chooseCompany() {
    if (Combo1->currentText().isEmpty()) return;
    ListCompanyYears(combo2, Combo1->currentText());
    // A company without the calendar year gives -1 here, and the year is left for the user to
    // pick.
    combo2->setCurrentIndex(combo2->findText(QString::number(QDate::currentDate().year())));
    ReadCurrentCompany();
}

void COPIAPC::copyArchivesToCompany() {
    // Stands when either box shows no listed entry: the copy is not called and the user is told
    // the archives are not present.
    ChartCopyOutcome outcome = ChartCopyOutcome::NotPresent;
    if (ShowsListedEntry(Combo1) && ShowsListedEntry(combo2)) {
        shell::Hourglass hourglass;
        outcome = CopyChartToCompany(Combo1->currentText().toStdString(), combo2->currentText().toStdString(),
                                     {Check4->isChecked(), Check1->isChecked(), Check2->isChecked()});
    }
    // A copy whose reads were left is not done: the window stays as it is.
    if (core::OperationLeft()) return;
    // NotPresent and Failed keep the window open. NotAllowed closes it after its message, as a
    // finished copy does.
    switch (outcome) {
    case ChartCopyOutcome::NotPresent:
        platform::Beep();
        core::ShowMessage("Archivi non presenti", core::kStyleExclamation, "Errore");
        return;
    case ChartCopyOutcome::NotAllowed:
        platform::Beep();
        core::ShowMessage("Operazione non effettuabile", core::kStyleExclamation, "Errore");
        break;
    case ChartCopyOutcome::Failed:   // reported where it happened; the window stays for another try
        return;
    case ChartCopyOutcome::Copied:
    case ChartCopyOutcome::NothingChosen:
        break;
    }
    closeForm();
}

}  // namespace maintenance
