/*
 * Builds the receipts window and turns what it shows into a posting. Focus changes arrive in
 * fieldEntered and fieldLeft, which deal with the date and hand other fields down to RowsForm;
 * vatCodeLeft works out a row when its VAT code is left. There grossTyped_, set by typing and
 * reset by a computation, tells a fresh gross amount from a taxable amount already split. mcco
 * posts through postReceipts and empties the form only once the posting succeeded.
 */
#include "registrations/forms/receiptsform.h"

#include "core/guards.h"
#include "core/state.h"
#include "shell/datebox.h"
#include "shell/numberbox.h"
#include "shell/twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace registrations {

namespace {

using core::Money;
using shell::TwipsRect;

// Layout, in twips.
constexpr int kFormWidth = 9060;
constexpr int kFieldHeight = 300;

}  // namespace

// The rows have to be created before the check box and the buttons are placed, because
// rowsBottom() gives the height from which everything below them is measured.
ReceiptsForm::ReceiptsForm(const ReceiptsFormTraits &traits)
    : RowsForm(traits.name, traits.revision, !traits.revision) {
    addLabel("Label1", "Data reg.:", TwipsRect(120, 150, 1100, 255));
    text1 = new shell::DateBox(this);
    text1->setObjectName("text1");
    text1->setGeometry(TwipsRect(1260, 120, 1380, kFieldHeight));
    addLabel("Label2", "Descrizione :", TwipsRect(2880, 150, 1500, 255));
    text4 = new QLineEdit(QStringLiteral("Corrispettivo"), this);
    text4->setObjectName("text4");
    text4->setGeometry(TwipsRect(4440, 120, 4440, kFieldHeight));

    QList<QWidget *> tabOrder{text1, text4};
    RowsLayout rowsLayout;
    rowsLayout.accounts = true;
    rowsLayout.accountHeading = "Conto";
    rowsLayout.firstLabel = 3;
    rowsLayout.headingTop = 570;
    rowsLayout.firstRowTop = 840;
    createRows(rowsLayout, tabOrder);
    for (int i = 0; i < kRows; ++i) {
        // textEdited reports typing but not text set by the program, so the taxable amount that
        // vatCodeLeft writes back does not count as a new gross. Each lambda holds its own copy of
        // the row index.
        connect(imponibile[static_cast<std::size_t>(i)], &QLineEdit::textEdited, this,
                [this, i] { grossTyped_[static_cast<std::size_t>(i)] = true; });
    }

    const int checkTop = rowsBottom() + 120;
    Check1 = new QCheckBox(QStringLiteral("Scorporo Iva "), this);
    Check1->setObjectName("Check1");
    Check1->setChecked(true);
    Check1->setGeometry(TwipsRect(120, checkTop, 3000, kFieldHeight));
    const int buttonsTop = checkTop + 420;
    createButtons(buttonsTop, 2400, 4900);
    tabOrder << command1 << Command2 << Check1;
    chainTabOrder(tabOrder);
    resize(shell::TwipsToPixels(kFormWidth), shell::TwipsToPixels(buttonsTop + 420 + 300));

    watchFields();
}

ReceiptsDocument ReceiptsForm::document() const {
    ReceiptsDocument doc;
    doc.registrationDate = S(text1->dateText());
    doc.description = S(text4->text());
    doc.rows = rows();
    return doc;
}

void ReceiptsForm::clearAfterPosting() {
    forgetEnteredField();
    clearRows();
    grossTyped_.fill(false);
}

QWidget *ReceiptsForm::headerField(SalesField field) const {
    return field == SalesField::RegistrationDate ? text1 : nullptr;
}

PostingResult ReceiptsForm::postReceipts() {
    const PostingResult result = PostReceipts(document(), replaced());
    if (result.outcome != PostingOutcome::Posted) focusField(result.focus);
    return result;
}

void ReceiptsForm::fieldEntered(QWidget *field) {
    if (field == text1) registrationDateEntered(text1);
    else RowsForm::fieldEntered(field);
}

void ReceiptsForm::fieldLeft(QWidget *field) {
    if (field == text1) {
        // A date taken is checked against the journal already printed (a warning only).
        if (registrationDateLeft(text1)) core::CheckJournalPrinted(S(text1->dateText()));
    } else {
        RowsForm::fieldLeft(field);
    }
}

void ReceiptsForm::vatCodeLeft(int row) {
    const auto r = static_cast<std::size_t>(row);
    const VatCodeResult vat = EvaluateVatCode(S(codiva[r]->text()), imponibile[r]->value());
    const bool computed = vat.outcome == VatCodeOutcome::Computed || vat.outcome == VatCodeOutcome::ZeroRate;
    // With the box cleared, a computed row also drops its flag: 100.00 typed at 22% gets 22.00
    // VAT, and if the box is ticked afterwards the gross is 122.00, not 100.00. A code that gives
    // no computation leaves the flag alone, so a gross typed before a wrong code still counts once
    // the code is corrected.
    if (!Check1->isChecked() || !computed) {
        applyVatCode(row, vat);
        if (computed) grossTyped_[r] = false;
        return;
    }
    // The gross: the amount typed since the row was last computed, else what the row adds up to.
    const bool typed = grossTyped_[r];
    const Money gross = typed ? Money::FromDouble(imponibile[r]->value())
                              : Money::FromDouble(imponibile[r]->value()) + Money::FromDouble(importoiva[r]->value());
    grossTyped_[r] = false;
    if (vat.outcome == VatCodeOutcome::ZeroRate) {
        // The whole gross is taxable.
        applyVatCode(row, vat);
        // After a split into 100.00 and 22.00, a change to a zero-rate code puts 122.00 back into
        // the taxable cell. The gross was read before applyVatCode, so it does not depend on what
        // that call leaves in the cells. A typed gross already stands there.
        if (!typed && gross != Money()) imponibile[r]->setValue(gross.toDouble());
        return;
    }
    if (gross == Money()) {
        showVat(row, Money());
        return;
    }
    const GrossSplit split = SplitGross(gross.toDouble(), vat.rate);
    // At 22% a typed 122.00 becomes 100.00 and 22.00. Leaving the code again adds them up to
    // 122.00 and gives the same split.
    imponibile[r]->setValue(split.taxable.toDouble());
    showVat(row, split.vat);
}

void ReceiptsForm::vatAmountLeft(int row) {
    core::ClearStatusHint();
    RowsForm::vatAmountLeft(row);
}

// ---- mcco ----

mcco::mcco() : ReceiptsForm({"mcco", false}) {}

void mcco::post() {
    if (postReceipts().outcome != PostingOutcome::Posted) return;
    clearAfterPosting();
    focusField({SalesField::RegistrationDate, 0});
}

}  // namespace registrations
