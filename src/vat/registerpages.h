// The pages of a VAT register: the register breaks them itself by its line count. Every page begins
// with the blank lines asked for and a head (rule, title, the company's name with the page number,
// address, city, VAT number, rule, one or two column headings); a page is full when the count passes
// the lines per page after a group of lines, and it is then closed by the rule.
#pragma once

#include "core/records.h"
#include "masterdata/vatcodes.h"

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

// The description of a line's VAT code for the note column; empty for an empty code. A code that
// cannot be read is reported at `position` and gives an empty note.
std::string VatCodeNote(const std::string &code, int position);

class RegisterPages {
public:
    // `title` is the title up to the month (blanks and the register's name); an empty `columns2` gives
    // a head of one column heading. The first page's head is laid out at once.
    RegisterPages(const RegisterSettings &settings, const std::string &title, std::string columns1,
                  std::string columns2, RegisterPageLines &pages);

    static constexpr int kWidth = 97;

    // A line; `counts` lines are added to the count.
    void print(const std::string &text, int counts = 1);
    int count() const { return count_; }

    // Ends the page with the rule and begins the next when the group of lines just printed filled it.
    void testBreak();
    // Begins a page for the closing totals when fewer than 15 lines are left: its head has the
    // company lines and an empty line in place of the column headings.
    void totalsPage();
    // Begins a page for the closing totals when the count passes `threshold`: its head has the company
    // lines only, and the count goes on.
    void totalsPageAfter(int threshold);

private:
    void newPage();
    std::string nameLine() const;
    void companyLines();
    void head();

    const RegisterSettings &settings_;
    RegisterPageLines &pages_;
    std::int32_t page_;
    int count_ = 0;
    std::string title_, columns1_, columns2_;
    std::array<std::string, 4> company_;
};

}  // namespace vat
