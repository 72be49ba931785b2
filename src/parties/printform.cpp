/*
 * Builds the window in which the user ticks the columns of the customer or supplier list and
 * starts its printing. Each click on a box recomputes the line's width, which is kept in a label.
 * The OK button reads that label to learn whether anything is ticked, then hands the ticked
 * indexes, the kind and the preview choice to PrintPartyList.
 */
#include "core/message.h"
#include "parties/forms.h"
#include "parties/partylist.h"
#include "platform/beep.h"
#include "shell/twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace parties {

using shell::TwipsRect;

PrintWindow::PrintWindow(PartyKind kind)
    : shell::Form(kind == PartyKind::Customer ? "sps" : "spsforn",
                  QString::fromUtf8(kind == PartyKind::Customer ? "Stampa parametrica clienti"
                                                                : "Stampa parametrica fornitori")),
      kind_(kind) {
    resize(shell::TwipsToPixels(6360), shell::TwipsToPixels(3960));
    struct Box {
        int index;
        const char *caption;
    };
    // In the order of the columns on the line.
    const Box boxes[] = {{0, "Ragione sociale"}, {1, "2° rigo ragione sociale"}, {2, "Indirizzo"},
                         {3, "CAP"},             {4, "Città"},                   {5, "Provincia"},
                         {6, "Partita iva"},     {7, "Codice fiscale"},          {8, "Telefono"},
                         {9, "Fax"},             {13, "Email"},                  {10, "Condizioni pagamento"}};
    // Two columns of six boxes: i = 7, the tax code, stands in the right column at 3240 and in its
    // second row at 240 + 1 × 360 = 600 twips.
    for (int i = 0; i < 12; ++i) {
        auto *box = new QCheckBox(QString::fromUtf8(boxes[i].caption), this);
        box->setObjectName(QString("Check2_%1").arg(boxes[i].index));
        box->setGeometry(TwipsRect(i < 6 ? 240 : 3240, 240 + (i % 6) * 360, 2880, 300));
        connect(box, &QCheckBox::clicked, this, &PrintWindow::updateColumnWidth);
        // Stored by box index, not by position, so that the index can go straight to ColumnWidth.
        // The entries 11 and 12 get no box, which is why the loops below test for null.
        check2_[boxes[i].index] = box;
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
    connect(command2, &QPushButton::clicked, this, &shell::Form::closeForm);
}

// Sums the widths of the ticked boxes: the name and the postal code give 31 + 6 = 37.
void PrintWindow::updateColumnWidth() {
    int width = 0;
    for (int index = 0; index < static_cast<int>(check2_.size()); ++index)
        if (check2_[index] && check2_[index]->isChecked()) width += ColumnWidth(index);
    label13_->setText(QString::number(width));
}

void PrintWindow::printPartyList() {
    // The label is empty until a box is first clicked, and empty text converts to 0, so an
    // untouched window is refused as well.
    if (label13_->text().toInt() == 0) {
        platform::Beep();
        core::ShowMessage("Non è stato selezionato nessun dato da stampare", core::kStyleExclamation,
                          core::kProgramTitle);
        return;
    }
    std::vector<int> ticked;
    // The indexes come out ascending, with 13 after 10; ListParties puts the columns into their
    // order on the line.
    for (int index = 0; index < static_cast<int>(check2_.size()); ++index)
        if (check2_[index] && check2_[index]->isChecked()) ticked.push_back(index);
    PrintPartyList(kind_, ticked, check1_->isChecked());
}

}  // namespace parties
