/*
 * Fills an operation list from the sales or purchase VAT register. LoadFromRegister asks before
 * replacing rows, refuses conflicting codes, keeps a copy of the list and lets Run read the
 * register line by line. Run adds up neighbouring lines with the same number and, when the number
 * changes or the register ends, writes one row if the totals and the party qualify. Register lines
 * and parties pass through the shared record buffers of core::State. Warnings are only noted
 * during the run and shown once the list is redrawn.
 */
#include "vatcomm/loading.h"

#include "core/archives.h"
#include "core/message.h"
#include "core/money.h"
#include "core/operation.h"
#include "core/state.h"
#include "core/status.h"
#include "core/text.h"
#include "masterdata/vatcodes.h"

#include <cstdlib>
#include <optional>

namespace vatcomm {

namespace {

constexpr int kVatCodesReadPosition = 1264;

const char *const kReplaceQuestion = "I dati caricati sostituiranno quelli già presenti. Confermare l'operazione ?";
const char *const kConflictMessage =
    "Nella scheda parametri iva sono stati inseriti dei codici da escludere che corrispondono a quelli che "
    "invece devono essere inclusi. Verificare i codici selezionati. I dati non saranno caricati.";
const char *const kNonZeroVatWarning =
    "Risulta una fatture marcata con iva non esposta, ma l'importo dell'iva non è zero.";
const char *const kDoubleMarkWarning =
    "Risulta una fatture marcata sia come reverse charge, sia come autofattura. Non è ammesso.";
const char *const kWarningTitle = "Attenziane";

bool IsSales(LoadKind kind) { return kind == LoadKind::IssuedInvoices || kind == LoadKind::IssuedNotes; }
bool IsNotes(LoadKind kind) { return kind == LoadKind::IssuedNotes || kind == LoadKind::ReceivedNotes; }

// The value of a document or protocol number: digits, blanks around them allowed; none for an empty
// number or one that is not a number.
std::optional<std::int32_t> NumberValue(const std::string &text) {
    const std::string digits = core::TrimBlanks(text);
    // Nine digits is the most that surely fits: 999999999 is below the 32-bit limit of 2147483647.
    // Leading zeros do not count in the value, so "0012" and "12" are the same document.
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    return static_cast<std::int32_t>(std::strtol(digits.c_str(), nullptr, 10));
}

// One register line as the loader needs it, from either register's read buffer.
struct Line {
    std::string number, invoiceNumber, party, vatCode, date;
    core::Money taxable, vat;
};

Line SalesLine(const core::SalesVatLine &r) {
    return {r.DocumentNumber,
            "",
            r.CustomerCode,
            r.VatCode,
            r.RegistrationDate,
            core::Money::FromDouble(r.TaxableAmount),
            core::Money::FromDouble(r.VatAmount)};
}

// Purchases are gathered by protocol number; the supplier's own invoice number is only carried
// along for its cell.
Line PurchaseLine(const core::PurchaseVatLine &r) {
    return {r.ProtocolNumber,
            r.SupplierInvoiceNumber,
            r.SupplierCode,
            r.VatCode,
            r.RegistrationDate,
            core::Money::FromDouble(r.TaxableAmount),
            core::Money::FromDouble(r.VatAmount)};
}

bool EndsWith(const std::string &text, const std::string &tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The cells of one list, found by their headers once per load.
struct Cells {
    int vatNumber, taxCode, date, number, taxable, vat, notShown, reverse, selfInvoice, protocol, invoiceNumber;
    // Run builds this once, so the list's columns must be set up before it. CloseDocument takes a
    // 0 in taxCode or reverse to mean that the list has no such column.
    explicit Cells(const OperationList &list)
        : vatNumber(list.CellOf("P.IVA")),
          taxCode(list.CellOf("C.F.")),
          date(list.CellOf("Data reg.")),
          number(list.quadro() == Quadro::NE ? list.CellOf("N. nota") : list.CellOf("N. fattura")),
          taxable(list.CellOf("Imponibile")),
          vat(list.CellOf("Imposta")),
          notShown(list.CellOf("IVA non esposta")),
          reverse(list.CellOf("Reverse charge")),
          selfInvoice(list.CellOf("Autofattura")),
          protocol(list.CellOf("Protocollo")),
          invoiceNumber(list.CellOf("N. fattura")) {}
};

// One run of a loader: the document being gathered and the warnings met.
class Run {
public:
    // parameters and hooks are kept as references and must live as long as the run.
    Run(LoadKind kind, OperationList &list, const VatParameters &parameters, const LoadHooks &hooks,
        LoadTimes *times)
        : kind_(kind), list_(list), parameters_(parameters), hooks_(hooks), times_(times), cells_(list) {
        for (const std::string &code : parameters.exclude)
            if (!code.empty()) excluded_.push_back(core::UpperCase(code));
    }

    // A document is gathered only from lines that follow one another: if another number came
    // between two lines of document 12, it would give two rows.
    void Fill() {
        auto &s = core::State();
        const bool sales = IsSales(kind_);
        if (sales) core::OpenSalesVatArchive();
        else core::OpenPurchaseVatArchive();
        const std::int32_t handle = sales ? s.hSalesVat : s.hPurchaseVat;
        for (int read = 1;; ++read) {
            if (read % kProgressLines == 0 && hooks_.progress) hooks_.progress();
            const auto start = Now();
            const int status = sales ? core::ArchiveGet(handle, 2, isam::kReadNext, "", s.SalesVatRec)
                                     : core::ArchiveGet(handle, 2, isam::kReadNext, "", s.PurchaseVatRec);
            if (times_) times_->registerReads += Now() - start;
            // A status other than 0 ends the reading, whether at the end of the register or on a
            // failure. LoadFromRegister finds out afterwards, through op.Left(), whether the rows
            // may stay.
            if (status != 0) break;
            Take(sales ? SalesLine(s.SalesVatRec) : PurchaseLine(s.PurchaseVatRec));
        }
        if (sales) core::CloseSalesVatArchive();
        else core::ClosePurchaseVatArchive();
        // The last document has no following line to close it.
        if (current_) CloseDocument();
    }

    bool nonZeroVat() const { return nonZeroVat_; }
    bool doubleMark() const { return doubleMark_; }

private:
    static std::chrono::steady_clock::time_point Now() { return std::chrono::steady_clock::now(); }

    bool Excluded(const std::string &code) const {
        if (excluded_.empty()) return false;
        const std::string text = core::UpperCase(code);
        for (const std::string &excluded : excluded_)
            if (text == excluded) return true;
        return false;
    }

    // Adds one line to the document being gathered. A line of another year, with an excluded code
    // or without a usable number is passed over and does not close the document: 12 with 100, 12
    // excluded, 12 with 50 gives one row of 150.
    void Take(const Line &line) {
        if (!EndsWith(line.date, core::State().AccountingYear)) return;
        if (Excluded(line.vatCode)) return;
        const std::optional<std::int32_t> number = NumberValue(line.number);
        if (!number) return;
        if (current_ && *current_ != *number) CloseDocument();
        if (!current_ || *current_ != *number) {
            current_ = number;
            taxable_ = vat_ = core::Money();
        }
        taxable_ += line.taxable;
        vat_ += line.vat;
        // The row takes its party, date, VAT code and invoice number from the last line kept,
        // while the amounts are sums over the kept lines.
        last_ = line;
    }

    // A total past the range whose sign was lost (sums past the range on both sides met) is no invoice's
    // nor note's for sure: it goes to both lists, marked, where the communication file refuses it.
    static bool SignUnknown(core::Money total) { return total.outOfRange() && total.units() == 0; }

    // Turns the gathered totals into a row, or drops them if the sign or the party does not fit
    // the list.
    void CloseDocument() {
        const core::Money zero;
        const bool notes = IsNotes(kind_);
        // One total with the right sign is enough. Taxable -100 with VAT -22 is left out of an
        // invoice list and taken into a note list; two zero totals give no row in either.
        const bool written = SignUnknown(taxable_) || SignUnknown(vat_) ||
                             (notes ? (taxable_ < zero || vat_ < zero) : (taxable_ > zero || vat_ > zero));
        // Cleared before the early returns, so that a dropped document is finished too. last_
        // stays, as the row is filled from it.
        current_.reset();
        if (!written) return;

        auto &s = core::State();
        const auto start = Now();
        const int status = core::ArchiveGet(s.hChartOfAccounts, 0, isam::kReadKey, last_.party, s.AccountRec);
        if (times_) times_->chartReads += Now() - start;
        if (status != 0) return;  // a party missing from the chart gives no row
        const auto fillStart = Now();
        // A reference into the shared buffer, not a copy: another read into AccountRec before the
        // row is complete would change the party under it.
        const core::AccountRecord &party = s.AccountRec;
        const bool hasVatNumber = !core::TrimBlanks(party.VatNumber).empty();
        const bool taxCodeSuffices = kind_ == LoadKind::IssuedInvoices || kind_ == LoadKind::IssuedNotes;
        // A party needs a VAT number; only for issued invoices and notes will a tax code do
        // instead.
        if (!hasVatNumber && !(taxCodeSuffices && !core::TrimBlanks(party.TaxCode).empty())) return;

        ListRow &row = list_.AppendRow(ItemTextOfName(party.Description));
        row.tag = s.PrimaryKeyOut;
        row.SetCell(cells_.vatNumber, party.VatNumber);
        // The tax code is written only in place of a missing VAT number, so a party with both
        // shows just the VAT number.
        if (cells_.taxCode && !hasVatNumber) row.SetCell(cells_.taxCode, party.TaxCode);
        row.SetCell(cells_.date, last_.date);
        // NumberValue cannot be empty here, since Take keeps only lines whose number it could
        // read. The text loses blanks and leading zeros: "0012" is shown as "12".
        const std::string numberText = std::to_string(*NumberValue(last_.number));
        if (IsSales(kind_)) {
            row.SetCell(cells_.number, numberText);
        } else {
            row.SetCell(cells_.protocol, numberText);
            row.SetCell(cells_.invoiceNumber, last_.invoiceNumber);
        }
        row.SetCell(cells_.taxable, notes ? NoteAmountText(taxable_) : InvoiceAmountText(taxable_), kAlignRight);
        row.SetCell(cells_.vat, notes ? NoteAmountText(vat_) : InvoiceAmountText(vat_), kAlignRight);
        if (!notes) {
            // The code of the last kept line decides the marks for the whole document, even when
            // its lines carry different codes.
            const std::string &code = last_.vatCode;
            const bool notShown = Marks(code, parameters_.notShown1, parameters_.notShown2);
            row.SetCell(cells_.notShown, notShown ? "X" : "", kAlignCentred);
            // The row stays in the list; only the flag is set, so many such rows still lead to a
            // single warning at the end.
            if (notShown && vat_ != zero) nonZeroVat_ = true;
            const bool reverse =
                kind_ == LoadKind::ReceivedInvoices && Marks(code, parameters_.reverse1, parameters_.reverse2);
            if (cells_.reverse) row.SetCell(cells_.reverse, reverse ? "X" : "", kAlignCentred);
            // An invoice whose party has the company's own VAT number is marked as a self-invoice.
            const bool selfInvoice = IsCompanyVatNumber(party.VatNumber);
            row.SetCell(cells_.selfInvoice, selfInvoice ? "X" : "", kAlignCentred);
            if (selfInvoice && reverse) doubleMark_ = true;
        }
        if (times_) times_->filling += Now() - fillStart;
    }

    // A code marks a row when it is one of the two chosen codes; an empty choice marks nothing.
    static bool Marks(const std::string &code, const std::string &first, const std::string &second) {
        return (!first.empty() && code == first) || (!second.empty() && code == second);
    }

    LoadKind kind_;
    OperationList &list_;
    const VatParameters &parameters_;
    const LoadHooks &hooks_;
    LoadTimes *times_;
    Cells cells_;
    std::vector<std::string> excluded_;  // in upper case: the exclusion ignores case
    // Empty when no document is being gathered; the totals below then hold nothing of use until
    // Take starts the next one.
    std::optional<std::int32_t> current_;
    core::Money taxable_, vat_;
    Line last_;
    bool nonZeroVat_ = false;
    bool doubleMark_ = false;
};

}  // namespace

// Reads the VAT code table row by row and returns the codes in row order, without rows that could
// not be read or have no code.
std::vector<std::string> VatCodeEntries() {
    auto &s = core::State();
    std::vector<std::string> codes;
    for (int row = 0; row < masterdata::kVatCodeRows; ++row) {
        // Read into a local record, so that a failed read leaves VatCodeRec in the state as it
        // was. After the loop it holds the last row read with success.
        core::VatCodeRecord rec;
        const int status = core::ArchiveGet(s.hVatCodes, 0, isam::kReadKey, masterdata::VatCodeRowKey(row), rec);
        core::CheckArchiveStatus(core::kOpRead, "civa", kVatCodesReadPosition);
        if (status != 0) continue;
        s.VatCodeRec = rec;
        if (!rec.Code.empty()) codes.push_back(rec.Code);
    }
    return codes;
}

bool IsCompanyVatNumber(const std::string &vatNumber) {
    const std::string &company = core::State().CompanyRec.VatNumber;
    // Without the test for empty, a company with no VAT number on record would match each party
    // that has none.
    return !company.empty() && vatNumber == company;
}

bool ExclusionsConflict(const VatParameters &p) {
    for (const std::string &code : p.exclude) {
        // An unused exclusion must be skipped, or it would equal an unused choice among the other
        // four and report a conflict.
        if (code.empty()) continue;
        if (code == p.notShown1 || code == p.notShown2 || code == p.reverse1 || code == p.reverse2) return true;
    }
    return false;
}

Quadro QuadroOf(LoadKind kind) {
    switch (kind) {
    case LoadKind::IssuedInvoices: return Quadro::FE;
    case LoadKind::ReceivedInvoices: return Quadro::FR;
    case LoadKind::IssuedNotes: return Quadro::NE;
    case LoadKind::ReceivedNotes: return Quadro::NR;
    }
    return Quadro::FE;
}

std::string OutOfRangeAmountText() { return core::OutOfRangeMark("###############"); }

// Whole units for an invoice, with 10000 money units to one: 150.99 is 1509900 units and gives
// "150".
std::string InvoiceAmountText(core::Money total) {
    if (total.outOfRange()) return OutOfRangeAmountText();
    return std::to_string(total.floorToUnit().units() / 10000);
}

// Drops the fraction from the size of the amount and then puts the minus in front: -150.99 is
// -1509900 units, gives 150 and is written "-150". Rounding down would have made it -151.
std::string NoteAmountText(core::Money total) {
    if (total.outOfRange()) return OutOfRangeAmountText();
    const std::int64_t whole = (total.units() < 0 ? -total.units() : total.units()) / 10000;
    return std::to_string(-whole);  // -0 is written "0"
}

// Returns true when the register was read through, even if no document qualified; false when the
// user declines, the codes conflict or the operation was left.
bool LoadFromRegister(LoadKind kind, OperationList &list, const VatParameters &parameters, const LoadHooks &hooks,
                      LoadTimes *times) {
    // Must exist before the first archive read, as op.Left() is asked about those reads further
    // down.
    core::Operation op(core::kLoadDataLeftText);
    if (list.RowCount() > 0 && core::ShowMessage(kReplaceQuestion, core::kStyleYesNoDefaultNo, "") != core::kResultYes)
        return false;
    // Checked before the list is touched, so a refusal leaves the present rows in place.
    if (ExclusionsConflict(parameters)) {
        core::ShowMessage(kConflictMessage, core::kStyleExclamation, "");
        return false;
    }
    if (list.columns().empty()) list.SetUpListColumns();
    // Taken before Clear, as the rows can be put back only from this copy.
    const OperationList kept = list;
    list.Clear();
    if (hooks.repaint) hooks.repaint();
    if (hooks.busy) hooks.busy(true);
    // Holds back the list's redrawing while rows are appended. The repaint above comes first,
    // while the emptied list can still be shown.
    list.SuspendRedraw();
    Run run(kind, list, parameters, hooks, times);
    run.Fill();
    // Rows of reads that were left are not shown: the list's rows go back as they were.
    const bool left = op.Left();
    // Before ResumeRedraw, so that the views go from the emptied list straight to the old rows.
    if (left) list.RestoreRows(kept);
    const auto start = std::chrono::steady_clock::now();
    list.ResumeRedraw();
    if (times) times->filling += std::chrono::steady_clock::now() - start;
    if (hooks.busy) hooks.busy(false);
    if (left) return false;
    // The messages wait until the busy state is off and the new rows are shown.
    if (run.nonZeroVat()) core::ShowMessage(kNonZeroVatWarning, core::kStyleExclamation, kWarningTitle);
    if (run.doubleMark()) core::ShowMessage(kDoubleMarkWarning, core::kStyleExclamation, kWarningTitle);
    return true;
}

}  // namespace vatcomm
