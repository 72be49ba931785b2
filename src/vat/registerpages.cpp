/*
 * Lays out a VAT register as pages of text lines and gives the look-ups its lines need.
 * RegisterPages appends to the last page and keeps a running count; testBreak compares that count
 * with the lines per page and starts a new page between groups. RegistrationGroups sits on top: it
 * writes one VAT line at a time, numbers the registrations and calls testBreak itself. The
 * look-ups share ArchiveStatus with the caller, so they restore or clear it before they return.
 */
#include "vat/registerpages.h"

#include "core/archives.h"
#include "core/message.h"
#include "core/records.h"
#include "core/status.h"
#include "core/state.h"
#include "core/text.h"
#include "platform/beep.h"
#include "vat/lines.h"

#include <cstdlib>

namespace vat {

std::string MonthText(const RegisterSettings &settings) {
    // Month 3 becomes "03", the form ScanMonthLines compares with each line's month.
    return core::FormatNumber(static_cast<double>(settings.month), "00");
}

bool AcceptRegisterSettings(const RegisterSettings &settings) {
    // A first page of zero is refused only when pages are numbered; otherwise the number is never
    // printed.
    if (settings.pageNumbers && settings.firstPage == 0) {
        platform::Beep();
        core::ShowMessage(kFirstPageZero, 48, "Errore");
        return false;
    }
    return true;
}

RegisterCodeTable ReadRegisterCodeTable(const std::function<int(int row)> &positionOf) {
    RegisterCodeTable table;
    const masterdata::VatCodeRows rows = masterdata::ReadVatCodeTable(positionOf);
    // A row keeps its index, so the totals of row k belong to the code in row k.
    for (int k = 0; k < masterdata::kVatCodeRows; ++k)
        if (rows[k] && !rows[k]->Code.empty()) table[k] = *rows[k];
    return table;
}

std::string RegistrationName(const std::string &code, const std::string &reason) {
    if (code.empty()) return reason;
    auto &s = core::State();
    // The caller's status is put back after the read, so a missing account does not look like a
    // failure of the caller's own work.
    const int kept = s.ArchiveStatus;
    core::AccountRecord account;
    const int status = core::ArchiveGet(s.hChartOfAccounts, 0, isam::kReadKey, code, account);
    s.ArchiveStatus = kept;
    return status == 0 ? account.Description : std::string();
}

std::string VatCodeNote(const std::string &code, int position) {
    if (code.empty()) return {};
    auto &s = core::State();
    core::VatCodeRecord record;
    const int status = core::ArchiveGet(s.hVatCodes, 1, isam::kReadKey, code, record);
    core::CheckArchiveStatus(core::kOpRead, "civa", position);
    // The failure has been reported by now; clearing it keeps later checks from taking it for
    // their own.
    s.ArchiveStatus = 0;
    return status == 0 ? record.Description : std::string();
}

// The settings and the page list are held by reference, so both must outlive this object.
RegisterPages::RegisterPages(const RegisterSettings &settings, const std::string &title, std::string columns1,
                             std::string columns2, RegisterPageLines &pages, std::size_t width)
    : settings_(settings), pages_(pages), width_(width), page_(settings.firstPage), columns1_(std::move(columns1)),
      columns2_(std::move(columns2)) {
    const auto &s = core::State();
    title_ = title + " Mese: " + s.MonthNames[static_cast<std::size_t>(settings.month)] + "  Anno: " +
             s.AccountingYear;
    // Without the heading the four texts stay empty but are still printed, so the head keeps its
    // height.
    if (settings.companyHeading)
        company_ = {s.CompanyRec.Name, s.CompanyRec.Address, s.CompanyRec.City, "P.IVA " + s.CompanyRec.VatNumber};
    pages_.emplace_back();
    for (int i = 0; i < settings_.blankLines; ++i) print(std::string());
    head();
}

void RegisterPages::print(const std::string &text, int counts) {
    pages_.back().push_back(text);
    count_ += counts;
}

void RegisterPages::testBreak() {
    // With 60 lines per page a count of 60 goes on and 61 breaks. The closing rule is not counted,
    // and head() sets the count afresh.
    if (count_ <= core::State().PrintLinesPerPage) return;
    print(Rule(width_), 0);
    newPage();
    head();
}

void RegisterPages::closing(core::Money outsideTotal) {
    print(Rule(width_), 0);
    // "Totale: " takes 8 columns and the amount 10, hence 18: at width 101 the line is 83 + 8 +
    // 10, ending with the rule.
    print(Blanks(width_ - 18) + "Totale: " + AmountColumn(core::FormatNumber(outsideTotal, "######0.00"), 10), 0);
    print(Blanks(width_ - 17) + Rule(17), 0);
}

void RegisterPages::totalsPage() {
    newPage();
    companyLines();
}

void RegisterPages::newPage() {
    pages_.emplace_back();
    for (int i = 0; i < settings_.blankLines; ++i) print(std::string());
    // The first page carries firstPage itself; the number moves only from the second page on.
    if (settings_.pageNumbers) ++page_;
}

std::string RegisterPages::nameLine() const {
    const std::string &name = company_[0];
    if (!settings_.pageNumbers) return name;
    if (settings_.yearPageNumbers)
        return core::PadRight(name, 84) + core::State().AccountingYear + "/" +
               core::FormatNumber(static_cast<double>(page_), "###");
    return core::PadRight(name, 88) + core::NumberText(static_cast<std::int64_t>(page_));
}

void RegisterPages::companyLines() {
    print(Rule(width_));
    print(title_);
    print(nameLine());
    for (std::size_t i = 1; i < company_.size(); ++i) print(company_[i]);
    print(Rule(width_));
}

void RegisterPages::head() {
    companyLines();
    print(columns1_);
    if (!columns2_.empty()) print(columns2_);
    // Set, not added to, so each page starts afresh: companyLines prints 7 lines and the column
    // headings 1 or 2. With 2 blank lines and two headings the count starts at 11.
    count_ = settings_.blankLines + (columns2_.empty() ? 8 : 9);
}

// Starts one below the first number, because add() counts up before it prints.
RegistrationGroups::RegistrationGroups(RegisterPages &pages, std::int32_t firstProgressive, std::string gapLabel)
    : pages_(pages), progressive_(firstProgressive - 1), gapLabel_(std::move(gapLabel)), separator_(pages.width(), '-') {}

void RegistrationGroups::add(const std::string &number, bool outsideVat, const std::string &first,
                             const std::string &name, const std::string &amounts) {
    ++progressive_;
    const bool sameRegistration = previous_ == number;
    // previous_ starts as "0", not empty, so a first registration with another number also gets a
    // separator under the head.
    if (!previous_.empty() && !sameRegistration) pages_.print(separator_);
    if (outsideVat) {
        pages_.print(first);
        pages_.print(Blanks(6) + TextColumn(name, 30) + " " + amounts);
        pages_.print(separator_);
    } else if (!sameRegistration) {
        pages_.print(first);
        pages_.print(Blanks(6) + TextColumn(name, 30) + " " + amounts);
    } else {
        // 6 blanks, 30 columns of name and 1 blank make 37, so the amounts stay in their columns.
        pages_.print(Blanks(37) + amounts);
        --progressive_;   // a further VAT line of the registration keeps its number
    }
    const long value = std::atol(number.c_str());
    const long previousValue = std::atol(previous_.c_str());
    // After 12, a 13 is silent and a 15 is shown as a jump; so is a step back. A number that reads
    // as 0 on either side is not compared. The message does not stop the listing.
    if (value != 0 && previousValue > 0 && !sameRegistration && previousValue + 1 != value)
        core::ShowMessage(gapLabel_ + core::NumberText(static_cast<std::int64_t>(previousValue)) + "-" +
                              core::NumberText(static_cast<std::int64_t>(value)),
                          64, "Pivra");
    previous_ = number;
    // Tested after each VAT line, so a page may end between two lines of one registration.
    pages_.testBreak();
}

}  // namespace vat
