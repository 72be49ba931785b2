// The pages of a VAT register: the register breaks them itself by its line count. Every page begins
// with the blank lines asked for and a head (rule, title, the company's name with the page number,
// address, city, VAT number, rule, one or two column headings); a page is full when the count passes
// the lines per page after a group of lines, and it is then closed by the rule. The registers that
// group their VAT lines by registration (sales, purchases) share `RegistrationGroups`, and every
// register walks its month's lines with `ScanMonthLines`.
#pragma once

#include "core/archives.h"
#include "core/money.h"
#include "core/records.h"
#include "core/state.h"
#include "core/status.h"
#include "masterdata/vatcodes.h"
#include "vat/settlementparts.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vat {

// The choices of a register window.
struct RegisterSettings {
    int month = 1;                   // 1 to 12
    bool companyHeading = true;      // "Intestazione azienda "
    bool pageNumbers = false;        // "Numerazione fogli dal n.:"
    std::int32_t firstPage = 0;      // the number beside it
    bool yearPageNumbers = false;    // "Stampa: <year>/numero"
    bool numberWithYear = false;     // "Stampa numero fattura/anno"
    int blankLines = 0;              // "Salto righe iniziali:"
    std::int32_t firstProgressive = 1;   // "Numero progressivo:"
};

// The length of the rules around the sums of the registers' totals by rate.
inline constexpr std::size_t kTotalsRule = 50;

// The refusal of a run that would number its pages from zero (style 48, title "Errore").
inline constexpr const char *kFirstPageZero = "Il numero di pagina iniziale non può essere zero";

// Whether the settings may be printed; when not, the refusal has been shown.
bool AcceptRegisterSettings(const RegisterSettings &settings);

using RegisterPageLines = std::vector<std::vector<std::string>>;

// A printed register: its pages, line by line, and what a definitive print stores.
struct PrintedRegister {
    RegisterPageLines pages;
    std::int32_t lastProgressive = 0;   // the progressive number of the month's last document
    bool sound = true;                  // false when the lines could not all be read (reported)
};

// The VAT code table of a register, each row's read reported at `positionOf(row)`: a row that
// cannot be read or has no code is left empty and never matches a line.
using RegisterCodeTable = std::array<core::VatCodeRecord, masterdata::kVatCodeRows>;
RegisterCodeTable ReadRegisterCodeTable(const std::function<int(int row)> &positionOf);

// The name of a registration's line: the description of the account `code` (customer or supplier), or
// `reason` when the line has no account. An account that cannot be read gives an empty name, unreported.
std::string RegistrationName(const std::string &code, const std::string &reason);

// The month's totals of each row of a register's code table, exact to the cent as the settlement's (a
// total past the range of amounts is out of range, printed as the mark).
struct CodeTotals : settlement::RowSums {
    // Adds a line's stored amounts to every row whose code is the line's, case aside; a line without a
    // code adds to none.
    void add(const RegisterCodeTable &table, const std::string &code, double taxableAmount, double vatAmount) {
        settlement::AddLine(table, *this, code, taxableAmount, vatAmount);
    }
};

// The description of a line's VAT code for the note column; empty for an empty code. A code that
// cannot be read is reported at `position` and gives an empty note.
std::string VatCodeNote(const std::string &code, int position);

// The month of the settings as the VAT lines hold it, "01".."12".
std::string MonthText(const RegisterSettings &settings);

// Walks the month's lines of a VAT archive in the order of `index`, handing each to `take`. The archive
// is opened by `open` (which reports its failure) and closed by `close`; a read that fails otherwise
// than at the end is reported as a read of `archive` at `scanPosition`. False when the lines could not
// all be read: the register then holds the lines read so far.
template <class Line, class Take>
bool ScanMonthLines(void (*open)(), void (*close)(), const std::int32_t &handle, int index, const char *archive,
                    int scanPosition, const std::string &monthText, Take take) {
    auto &s = core::State();
    open();
    if (s.ArchiveStatus != 0) {
        s.ArchiveStatus = 0;   // reported by the open; the register prints as a month without lines
        return false;
    }
    core::ArchiveBOF(handle, index);
    Line line;
    int status;
    while ((status = core::ArchiveGet(handle, index, isam::kReadNext, std::string(), line)) == 0)
        if (line.Month == monthText) take(line);
    bool sound = true;
    if (status != isam::kNotFound) {
        s.ArchiveStatus = status;
        core::CheckArchiveStatus(core::kOpRead, archive, scanPosition);
        sound = false;
    }
    close();
    return sound;
}

class RegisterPages {
public:
    // `title` is the title up to the month (blanks and the register's name); an empty `columns2` gives
    // a head of one column heading; `width` is the length of the rules. The first page's head is laid
    // out at once.
    RegisterPages(const RegisterSettings &settings, const std::string &title, std::string columns1,
                  std::string columns2, RegisterPageLines &pages, std::size_t width);

    std::size_t width() const { return width_; }

    // A line; `counts` lines are added to the count.
    void print(const std::string &text, int counts = 1);
    int count() const { return count_; }

    // Ends the page with the rule and begins the next when the group of lines just printed filled it.
    void testBreak();
    // The end of the listing, not counted: the rule, "Totale:" with the month's amounts outside VAT
    // ending under the rule's end, and the short rule under it.
    void closing(core::Money outsideTotal);
    // Begins a page for the closing totals: its head has the company lines only, and the count goes on.
    void totalsPage();

private:
    void newPage();
    std::string nameLine() const;
    void companyLines();
    void head();

    const RegisterSettings &settings_;
    RegisterPageLines &pages_;
    std::size_t width_;
    std::int32_t page_;
    int count_ = 0;
    std::string title_, columns1_, columns2_;
    std::array<std::string, 4> company_;
};

// The listing of a register whose registrations may have several VAT lines, told apart by a document
// or protocol number: a separator before each registration, its first line (number, dates) and second
// line (name and amounts), a continuation line for each further VAT line of the same number, and a
// line outside VAT always a registration of its own, closed by a separator. Each registration takes
// the next progressive number; a jump in the numbers is shown as "<gapLabel> <previous>- <this>".
class RegistrationGroups {
public:
    RegistrationGroups(RegisterPages &pages, std::int32_t firstProgressive, std::string gapLabel);

    // The number the next registration takes.
    std::int32_t next() const { return progressive_ + 1; }
    // The number of the last registration printed; the one before the first when none was.
    std::int32_t last() const { return progressive_; }

    // One VAT line numbered `number`: `first` is its first line (built with next()), `name` the
    // customer's or supplier's, `amounts` the rest of the second line from the taxable column on.
    void add(const std::string &number, bool outsideVat, const std::string &first, const std::string &name,
             const std::string &amounts);

private:
    RegisterPages &pages_;
    std::int32_t progressive_;
    std::string gapLabel_;
    std::string separator_;
    std::string previous_ = "0";
};

}  // namespace vat
