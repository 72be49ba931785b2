// What the postings of the registrations and their windows speak of: the rows of a document as the
// form shows them, the field a refusal puts the focus on, the outcome of a posting, and the texts of
// the checks. Every posting (sales documents, purchase invoices, receipts, amounts outside VAT)
// includes this header and nothing of another posting.
#pragma once

#include <string>
#include <vector>

namespace registrations {

// What a revision window loaded and its "&Registra" replaces (registrations/revision.h).
struct Revised;

// The counter that numbers every registration and every VAT line of the registers.
inline constexpr const char *kRegistrationCounter = "iv";

// The rows of the sales forms, and of the purchase invoice form.
constexpr int kRows = 9;
constexpr int kPurchaseInvoiceRows = 14;

// One row as the form shows it: the texts of its cells and the values of its amount boxes.
struct DocumentRow {
    std::string account;      // controp: an account's description ("" on forms without accounts)
    std::string taxableText;  // imponibile, as shown
    double taxable = 0;       //   and its value
    std::string vatCode;      // codiva, as typed
    std::string vatText;      // importoiva, as shown
    double vat = 0;           //   and its value
};

// The rows of a document, as many as its form has.
using DocumentRows = std::vector<DocumentRow>;

// A control of the form, for the focus after a posting.
enum class SalesField {
    None,  // the focus stays where it is
    RegistrationDate,
    Number,
    DocumentDate,
    Customer,
    Supplier,
    Protocol,
    Total,
    SalesNumber,          // the self-invoice's sales invoice number
    SelfInvoiceCustomer,  // the self-invoice's customer
    Account,
    Taxable,
    VatCode,
};
struct FieldFocus {
    SalesField field = SalesField::None;
    int row = 0;
};

enum class PostingOutcome {
    Posted,   // everything is written
    Refused,  // a check failed, with its message; nothing written, no counter taken
    Failed,   // an archive failure, reported; what this posting had written is taken back
};

struct PostingResult {
    PostingOutcome outcome = PostingOutcome::Refused;
    FieldFocus focus;
    std::string registrationNumber;  // "00000000" of a posted document
    std::string documentNumber;      // "00000" as stored (sales documents)
    std::string protocol;            // "00000" as stored (purchase documents)
};

// The messages of the checks (style 48) and their titles.
inline constexpr const char *kErrorTitle = "Errore";
inline constexpr const char *kImbalanceTitle = "SBILANCIO";
inline constexpr const char *kDateOrderText = "La data di registrazione è precedente alla data del documento";
inline constexpr const char *kNoCustomerText = "NON E' STATO INSERITO IL CLIENTE";
inline constexpr const char *kNoSupplierText = "NON E' STATO INSERITO IL FORNITORE";
inline constexpr const char *kNoProtocolText = "NON E' STATO INSERITO IL NUMERO DI PROTOCOLLO";
inline constexpr const char *kProtocolRegisteredText = "Protocollo già registrato";
inline constexpr const char *kNoAccountText = "NON E' STATO INSERITO IL CONTO";
inline constexpr const char *kNoReasonText = "NON E' STATA INSERITA LA CAUSALE";
inline constexpr const char *kNoNumberText = "NON E' STATO INSERITO IL NUMERO DEL DOCUMENTO";
inline constexpr const char *kAlreadyRegisteredText = "Fattura già registrata";
inline constexpr const char *kNoTaxableText = "Non è stato inserito nessun imponibile";
inline constexpr const char *kNoTotalText = "NON E' STATO INSERITO L'IMPORTO DELLA FATTURA";
inline constexpr const char *kNegativeTotalText = "Il totale del documento non può essere negativo";
// Followed by the largest total the document takes, "9.999.999,99".
inline constexpr const char *kTotalTooLargeText = "Il totale del documento supera l'importo massimo di ";
inline constexpr const char *kAccountWithoutTaxableText = "E' STATO INSERITO IL CONTO MA NON L'IMPONIBILE";
inline constexpr const char *kTaxableWithoutAccountText = "E' STATO INSERITO L'IMPONIBILE MA NON IL CONTO ";
inline constexpr const char *kTaxableWithoutVatCodeText = "E' STATO INSERITO L'IMPONIBILE MA NON IL CODICE IVA";
inline constexpr const char *kVatWithoutAccountText = "E' STATO INSERITO UN IMPORTO IVA MA NON IL CONTO";
inline constexpr const char *kVatWithoutVatCodeText = "E' STATO INSERITO UN IMPORTO IVA MA NON IL CODICE IVA";
inline constexpr const char *kNoSalesNumberText = "NON E' STATO INSERITO IL NUMERO DELLA FATTURA";
inline constexpr const char *kNoVatCodeText = "NON E' STATO INSERITO IL CODICE IVA";
inline constexpr const char *kVatCodeWithoutTaxableText = "NON E' STATO INSERITO L'IMPONIBILE";

}  // namespace registrations
