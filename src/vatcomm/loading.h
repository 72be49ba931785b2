// What the communication takes from the books: the VAT codes offered on its parameter tab, and the
// loading of the invoice and note lists from the VAT registers and the chart of accounts.
#pragma once

#include "vatcomm/operationlist.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace core {
class Money;
}

namespace vatcomm {

// The codes of the VAT-code table that are not empty, in the order of its row keys "0", "01" ... "24",
// each as stored. Every read is reported (operation "lettura dati", archive "codici iva", position
// 1264); a row whose read fails adds nothing.
std::vector<std::string> VatCodeEntries();

// The codes chosen on the VAT-parameter tab; an empty text means no code.
struct VatParameters {
    std::array<std::string, 12> exclude;  // Combo1A(1) to Combo1A(12): lines with these codes are left out
    std::string notShown1, notShown2;     // ComboX1, ComboX2: "IVA non esposta"
    std::string reverse1, reverse2;       // ComboY1, ComboY2: "Reverse charge" (purchases)
};

// True when a code to exclude is also chosen to mark operations (exact comparison).
bool ExclusionsConflict(const VatParameters &parameters);

// True when a party's VAT number is the current company's own, exactly as stored: the document is then a
// self-invoice ("Autofattura"). An empty VAT number is nobody's, so a company without one has none.
bool IsCompanyVatNumber(const std::string &vatNumber);

// The four loaders: the list each fills and the register it reads.
enum class LoadKind { IssuedInvoices, ReceivedInvoices, IssuedNotes, ReceivedNotes };
Quadro QuadroOf(LoadKind kind);

// The text of a document's total in a loaded row: invoices the whole euros towards minus infinity,
// notes minus the whole euros of the absolute value (never "-0"). A total past the range of amounts is
// OutOfRangeAmountText, whatever its sign: no figure, and the communication file refuses it.
std::string InvoiceAmountText(core::Money total);
std::string NoteAmountText(core::Money total);
// The mark of a total past the range in a list's amount cell: the mark of the reports, as wide as the
// largest whole figure.
std::string OutOfRangeAmountText();

// Where the time of one load went (the benchmark asks for it).
struct LoadTimes {
    std::chrono::steady_clock::duration registerReads{}, chartReads{}, filling{};
};

// What the window does around the filling: repaint the emptied list, show the busy pointer until the
// list is complete (busy(true) ... busy(false)).
struct LoadHooks {
    std::function<void()> repaint;
    std::function<void(bool)> busy;
    // Called every kProgressLines register lines read, so that the window shows the load going on and
    // stays painted.
    std::function<void()> progress;
};
inline constexpr int kProgressLines = 256;

// "Carica dati" of one list: asks before replacing rows, refuses conflicting parameters, then replaces
// the rows of `list` with one row per document of the accounting year in the register (sales `iv` for
// FE and NE, purchases `ia` for FR and NR), and shows the warnings of the marks. Amounts are summed
// exactly. Lines whose number is empty or not a number, and lines of an excluded code, are passed over;
// a document whose party is not in the chart of accounts, or lacks the identifiers its list needs,
// gives no row. False when the user declined or the parameters conflict (the list is untouched), or
// when a wait for another workstation was left in the reads (the list shows its rows as before).
bool LoadFromRegister(LoadKind kind, OperationList &list, const VatParameters &parameters, const LoadHooks &hooks = {},
                      LoadTimes *times = nullptr);

}  // namespace vatcomm
