/*
 * Proposes the year that NextAccountingYear answers; OK hands over to OpenNextYear and then closes
 * the window, while Command2 only closes it.
 */
#include "company/forms/apanno.h"

#include "company/company.h"
#include "company/forms/common.h"
#include "core/state.h"
#include "shell/twips.h"

#include <QPushButton>

namespace company {

using shell::TwipsRect;

APANNO::APANNO() : shell::Form("APANNO") {
    resize(shell::TwipsToPixels(4680), shell::TwipsToPixels(1620));
    auto &s = core::State();
    // The year is put in the shared state first, because the caption below reads it back from
    // there.
    s.AccountKey = NextAccountingYear();
    AddCaption(this, "Label1", QString::fromStdString("Nuovo anno contabile " + s.AccountKey),
               TwipsRect(240, 300, 4200, 255));
    auto *command1 = AddButton(this, "command1", "OK", TwipsRect(1560, 900, 1335, 375));
    auto *command2 = AddButton(this, "Command2", "&Annulla", TwipsRect(3105, 900, 1335, 375));
    connect(command1, &QPushButton::clicked, this, &APANNO::openNewYear);
    shell::CloseButton(this, command2);
}

void APANNO::openNewYear() {
    OpenNextYear();
    closeForm();
}

}  // namespace company
