/*
 * Turns the VAT lines of one register into list text and later decides which revision window a
 * listed line leads to. FillRegistrationList picks the archive, index and date key of the
 * register, and Fill reads the records and hands on each ReviewLine text together with a
 * ReviewKey. The ReviewLine overloads gather their values in LinePieces, which Assemble lays out
 * in columns. ChooseRevision works from the key alone and reads purchase or sales registrations
 * again, so it depends on what is stored at that time.
 */
#include "reports/reviewlist.h"

#include "core/archives.h"
#include "core/dates.h"
#include "core/state.h"
#include "core/text.h"
#include "registrations/revision.h"

#include <cctype>

namespace reports {

namespace {

using core::LeftField;
using core::RightField;

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// An amount through its format; 0 gives "".
std::string Amount(double value, const char *mask) {
    return value == 0 ? std::string() : core::FormatNumber(value, mask);
}

// A number through "#####": digits without their leading zeros, "" for 0 or none; a text that is not a
// number stays as it is.
std::string PlainNumber(const std::string &text) {
    // Works on the text, so a long number cannot overflow: "00000123" gives "123", "00000000"
    // gives "" and "12/A" stays. ChooseRevision relies on the empty result to recognise a line
    // without a registration number.
    const std::string t = core::TrimBlanks(text);
    if (t.empty()) return {};
    // The cast is needed because isdigit is undefined for negative values, which accented
    // characters can have where char is signed.
    for (char c : t)
        if (!std::isdigit(static_cast<unsigned char>(c))) return t;
    const auto first = t.find_first_not_of('0');
    return first == std::string::npos ? std::string() : t.substr(first);
}

// The name of a party of the chart, "" when its code is not there.
std::string PartyName(const std::string &code) {
    core::AccountRecord account;
    // Any failed read gives an empty name, not only a missing code. The chart is read again for
    // each line with a party.
    if (core::ArchiveGet(core::State().hChartOfAccounts, 0, isam::kReadKey, code, account) != 0) return {};
    return account.Description;
}

// The values of one line before they are cut or filled to their columns. A piece left empty, or an
// amount left at 0, prints as blanks.
struct LinePieces {
    std::string registrationDate, number, documentDate, description;
    double taxable = 0, vat = 0, outside = 0;
    std::string vatCode, registrationNumber;
};

// The fixed parts take 107 characters, so a taxable width of 11 gives 118 and a width of 10 gives
// 117, before any "&" is doubled.
std::string Assemble(const LinePieces &p, std::size_t taxableWidth) {
    std::string line = LeftField(p.registrationDate, 10) + RightField(p.number, 8) + " " +
                       LeftField(p.documentDate.empty() ? Blanks(10) : p.documentDate, 10) + Blanks(3) +
                       LeftField(p.description, 30) + " " + RightField(Amount(p.taxable, "######0.00"), taxableWidth) +
                       Blanks(4) + LeftField(p.vatCode, 3) + RightField(Amount(p.vat, "######0.00"), 11) + " " +
                       RightField(Amount(p.outside, "#####0.00"), 11) + Blanks(6) + LeftField(p.registrationNumber, 8);
    // Doubling comes after the columns are laid out. Done earlier, the second "&" of a name such
    // as "A & B" would use up one of its 30 columns. The held text is therefore one character
    // longer for each "&".
    std::string held;
    held.reserve(line.size() + 4);
    for (char c : line) {
        held += c;
        if (c == '&') held += '&';
    }
    return held;
}

// The pieces of a purchase or sales line, by its number (protocol or document number) and party.
template <class Line>
LinePieces DocumentPieces(const Line &line, const std::string &number, const std::string &party) {
    LinePieces p;
    p.registrationDate = line.RegistrationDate;
    p.number = PlainNumber(number);
    p.documentDate = line.DocumentDate;
    // The reason text stands in only when the line has no party code. A code missing from the
    // chart leaves the description blank.
    p.description = party.empty() ? line.Reason : PartyName(party);
    p.taxable = line.TaxableAmount;
    p.vatCode = line.VatCode;
    p.vat = line.VatAmount;
    p.outside = line.OutsideVatAmount;
    p.registrationNumber = line.RegistrationNumber;
    return p;
}

using AddLine = std::function<void(const std::string &, const ReviewKey &)>;

template <class Line>
void Fill(ReviewRegister book, void (*open)(), void (*close)(), const std::int32_t &handle, int index,
          const std::string &fromKey, bool dateFilter, std::string (*dateKey)(const Line &), const AddLine &add) {
    // The handle comes by reference, so the reads below use the value it has after open() has run.
    auto &s = core::State();
    open();
    if (s.ArchiveStatus != 0) return;
    const auto list = [&](const Line &line) {
        // The flag for an amount outside VAT is stored here because ChooseRevision tests it before
        // it looks at the register.
        add(ReviewLine(line), ReviewKey{book, line.RegistrationNumber, line.OutsideVatAmount != 0});
    };
    Line line;
    // The record found by key is listed here, because the loop goes on with the one after it.
    // Without the filter the key is empty.
    if (core::ArchiveGet(handle, index, isam::kReadKey, dateFilter ? fromKey : std::string(), line) == 0) list(line);
    // Finding nothing under the exact key is normal, so its status is cleared. The loop tests what
    // ArchiveGet returns, not this field.
    s.ArchiveStatus = 0;
    // The date is tested on each further line, so one before `fromKey` is left out wherever the
    // keyed read left the position.
    while (core::ArchiveGet(handle, index, isam::kReadNext, std::string(), line) == 0)
        if (!dateFilter || dateKey(line) >= fromKey) list(line);
    close();
}

// The choice for purchases and sales: the registration's lines read again by its number.
template <class Line>
RevisionChoice ChooseDocumentWindow(RevisionChoice choice, void (*open)(), void (*close)(), const std::int32_t &handle,
                                    int index, std::string Line::*numberField) {
    open();
    // The lines are held in memory, so the register is closed again before the form is chosen from
    // them.
    const auto lines = registrations::RegistrationLines<Line>(handle, index, choice.number, numberField);
    close();
    choice.form = registrations::DocumentRevisionForm(lines);
    choice.kind = choice.form.empty() ? RevisionChoice::NoWindow : RevisionChoice::Window;
    return choice;
}

}  // namespace

// `revisionWindow` changes only the purchase heading. "Descrizione" starts after 32 characters,
// like the description in Assemble: 10 + 8 + 1 + 10 + 3.
std::string ReviewHeading(ReviewRegister book, bool revisionWindow) {
    switch (book) {
    case ReviewRegister::Purchases:
        return revisionWindow
                   ? "Data reg.    Prot. Data fatt.   Descrizione                     Imponibile Cod.iva      "
                     "Iva   altri importi"
                   : "Data reg.    Prot. Data fatt.   Descrizione                    Imponibile Cod.iva      "
                     "Iva   altri importi";
    case ReviewRegister::Sales:
        return "Data reg.   N.fatt.Data fatt.   Descrizione                    Imponibile Cod.iva      Iva   altri "
               "importi";
    case ReviewRegister::Receipts:
        return "Data reg.                       Descrizione                    Imponibile Cod.iva      Iva   altri "
               "importi";
    }
    return {};
}

std::string ReviewLine(const core::PurchaseVatLine &line) {
    return Assemble(DocumentPieces(line, line.ProtocolNumber, line.SupplierCode), 11);
}

std::string ReviewLine(const core::SalesVatLine &line) {
    return Assemble(DocumentPieces(line, line.DocumentNumber, line.CustomerCode), 10);
}

// A receipts line has no number, document date or party here, so those columns stay blank and the
// chart is not read. Its date is stored only as a key and must be converted for display.
std::string ReviewLine(const core::ReceiptsVatLine &line) {
    LinePieces p;
    p.registrationDate = core::DigitsToDate(core::KeyToMaskDigits(line.RegistrationDateKey));
    p.description = line.Description;
    p.taxable = line.TaxableAmount;
    p.vatCode = line.VatCode;
    p.vat = line.VatAmount;
    p.outside = line.OutsideVatAmount;
    p.registrationNumber = line.RegistrationNumber;
    return Assemble(p, 10);
}

// Index and date key belong together: the index must run in date order and the function must give
// the yyyymmdd part that `fromKey` is compared with. For purchases and sales that is the first
// eight characters of a longer key; for receipts the key is the date itself.
void FillRegistrationList(ReviewRegister book, const std::string &fromKey, bool dateFilter, const AddLine &add) {
    auto &s = core::State();
    switch (book) {
    case ReviewRegister::Purchases:
        Fill<core::PurchaseVatLine>(
            book, core::OpenPurchaseVatArchive, core::ClosePurchaseVatArchive, s.hPurchaseVat, 14, fromKey, dateFilter,
            [](const core::PurchaseVatLine &l) { return l.DateProtocolKey.substr(0, 8); }, add);
        break;
    case ReviewRegister::Sales:
        Fill<core::SalesVatLine>(
            book, core::OpenSalesVatArchive, core::CloseSalesVatArchive, s.hSalesVat, 13, fromKey, dateFilter,
            [](const core::SalesVatLine &l) { return l.DateDocumentKey.substr(0, 8); }, add);
        break;
    case ReviewRegister::Receipts:
        Fill<core::ReceiptsVatLine>(
            book, core::OpenCorrispettiviVatArchive, core::CloseCorrispettiviVatArchive, s.hCorrispettiviVat, 2,
            fromKey, dateFilter, [](const core::ReceiptsVatLine &l) { return l.RegistrationDateKey; }, add);
        break;
    }
}

// The order of the tests matters. A number reading as 0 ends with the default Beep, and an amount
// outside VAT wins over the register, so a receipts line with one opens "mcyy2" and not "mcco2".
RevisionChoice ChooseRevision(const ReviewKey &key) {
    RevisionChoice choice;
    choice.number = key.registrationNumber;
    if (PlainNumber(key.registrationNumber).empty()) return choice;
    if (key.outsideVat) {
        choice.kind = RevisionChoice::Window;
        choice.form = "mcyy2";
        choice.accountKey = key.book == ReviewRegister::Purchases ? "1" : key.book == ReviewRegister::Sales ? "2" : "3";
        return choice;
    }
    auto &s = core::State();
    switch (key.book) {
    case ReviewRegister::Purchases:
        // Index 15 finds the lines by registration number, unlike the date index 14 that fills the
        // list; for sales the pair is 14 and 13.
        return ChooseDocumentWindow<core::PurchaseVatLine>(choice, core::OpenPurchaseVatArchive,
                                                           core::ClosePurchaseVatArchive, s.hPurchaseVat, 15,
                                                           &core::PurchaseVatLine::RegistrationNumber);
    case ReviewRegister::Sales:
        return ChooseDocumentWindow<core::SalesVatLine>(choice, core::OpenSalesVatArchive, core::CloseSalesVatArchive,
                                                        s.hSalesVat, 14, &core::SalesVatLine::RegistrationNumber);
    // Nothing is read again here, so the window is chosen even if the registration has gone since
    // the list was filled.
    case ReviewRegister::Receipts:
        choice.kind = RevisionChoice::Window;
        choice.form = "mcco2";
        return choice;
    }
    return choice;
}

}  // namespace reports
