// The company year of the sales fixture with the purchase side: suppliers, cost accounts, the
// protocol counter, the purchase register and the supplier schedule; and helpers to drive the purchase
// windows (MCFA, MCFAW, MCCA).
#pragma once

#include "registrations/forms/purchaseform.h"
#include "sales_fixture.h"

namespace salestest {

class PurchaseFixture : public SalesFixture {
protected:
    void SetUp() override {
        SalesFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(AddPurchaseBooks());
        SetCounter("giornale", 0);  // neither the journal nor the purchase register printed yet
        SetCounter("regia1", 0);
    }

    registrations::MCFA *OpenPurchaseForm() { return Open<registrations::MCFA>("MCFA"); }

    // Types the header with the keyboard, field after field with Tab: the registration date (day and
    // month), the protocol (over the proposal), the invoice number and date, the supplier; the focus
    // ends in row 0.
    static void TypePurchaseHeader(registrations::PurchaseDocumentForm *form, const QString &dayMonth, const QString &protocol,
                                   const QString &number, const QString &dateDayMonth, const QString &supplier) {
        Enter(form->text1);
        Type(dayMonth);
        Tab();
        Retype(protocol);
        Tab();
        Type(number);
        Tab();
        Type(dateDayMonth);
        Tab();
        Type(supplier);
        Tab();
    }

    // Types row `i`: account (on forms that have it), Tab, taxable amount, Tab, VAT code, Tab.
    static void TypePurchaseRow(registrations::PurchaseDocumentForm *form, int i, const TypedRow &row) {
        if (form->controp[i]) {
            Enter(form->controp[i]);
            Retype(row.account);
            Tab();
        } else {
            // Leaving another row's taxable amount leads to that row's VAT code first.
            Enter(form->imponibile[i]);
            if (Focused() != form->imponibile[i]) Enter(form->imponibile[i]);
        }
        Retype(row.taxable);
        Tab();
        Retype(row.vatCode);
        Tab();
    }

    // Types the header of an entry window registered on 15/03, number 12: of a sales window for ROSSINI
    // SRL; of a purchase window for BIANCHI SPA, invoice "A/12" of 10/03, with the self-invoice's number 7
    // and customer ROSSI MARIO where the window has them.
    static void TypeEntryHeader(registrations::RowsForm *form, bool purchase) {
        if (!purchase) {
            TypeHeader(static_cast<registrations::SalesDocumentForm *>(form), "1503", "12", "ROSSINI SRL");
            return;
        }
        auto *doc = static_cast<registrations::PurchaseDocumentForm *>(form);
        TypePurchaseHeader(doc, "1503", "12", "A/12", "1003", "BIANCHI SPA");
        if (doc->Text2x) {
            Enter(doc->Text2x);
            Type("7");
            Tab();
            Type("ROSSI MARIO");
            Tab();
        }
    }

    // A document of customer ROSSINI SRL (a sales one of `salesKind`) or of supplier BIANCHI SPA (a
    // purchase one of `purchaseKind`), who both have payment terms, so that it has dues, posted as its
    // entry window posts it; its registration number.
    std::string PostPartyDocument(bool purchase, registrations::SalesDocumentKind salesKind,
                                  registrations::PurchaseDocumentKind purchaseKind) {
        using registrations::PurchaseDocumentKind;
        if (!purchase) {
            const bool accounts = salesKind != registrations::SalesDocumentKind::InvoiceWithoutAccount;
            return PostEntry(Invoice("ROSSINI SRL", accounts ? "RICAVI VENDITE" : ""), salesKind);
        }
        auto doc = PurchaseInvoice();
        doc.supplier = "BIANCHI SPA";
        if (purchaseKind != PurchaseDocumentKind::Invoice) doc.rows.resize(registrations::kRows);
        if (purchaseKind == PurchaseDocumentKind::InvoiceWithoutAccount)
            for (auto &row : doc.rows) row.account.clear();
        doc.totalText = "421,00";
        const auto result = registrations::PostPurchaseDocument(doc, purchaseKind);
        EXPECT_EQ(result.outcome, registrations::PostingOutcome::Posted);
        return result.registrationNumber;
    }

    // The invoice "A/12" of 10/03/2024, protocol 12, VERDI SRL, registered on 15/03/2024: rows 0, 3
    // and 7 (421,00 in all).
    registrations::MCFA *TypePurchaseInvoice() {
        registrations::MCFA *form = OpenPurchaseForm();
        if (!form) return nullptr;
        TypePurchaseHeader(form, "1503", "12", "A/12", "1003", "VERDI SRL");
        TypePurchaseRow(form, 0, {"ACQUISTO MERCI", "100,00", "22"});
        TypePurchaseRow(form, 3, {"SPESE TELEFONICHE", "200,00", "22"});
        TypePurchaseRow(form, 7, {"CANONI", "50,00", "10"});
        return form;
    }
};

}  // namespace salestest
