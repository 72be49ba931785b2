#include "vat/registerpages.h"

#include "core/archives.h"
#include "core/message.h"
#include "core/records.h"
#include "core/status.h"
#include "core/state.h"
#include "core/text.h"
#include "platform/beep.h"
#include "vat/lines.h"

namespace vat {

bool AcceptRegisterSettings(const RegisterSettings &settings) {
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
    for (int k = 0; k < masterdata::kVatCodeRows; ++k)
        if (rows[k] && !rows[k]->Code.empty()) table[k] = *rows[k];
    return table;
}

std::string VatCodeNote(const std::string &code, int position) {
    if (code.empty()) return {};
    auto &s = core::State();
    core::VatCodeRecord record;
    const int status = core::ArchiveGet(s.hVatCodes, 1, isam::kReadKey, code, record);
    core::CheckArchiveStatus(core::kOpRead, "civa", position);
    s.ArchiveStatus = 0;
    return status == 0 ? record.Description : std::string();
}

RegisterPages::RegisterPages(const RegisterSettings &settings, const std::string &title, std::string columns1,
                             std::string columns2, RegisterPageLines &pages)
    : settings_(settings), pages_(pages), page_(settings.firstPage), columns1_(std::move(columns1)),
      columns2_(std::move(columns2)) {
    const auto &s = core::State();
    title_ = title + " Mese: " + s.MonthNames[static_cast<std::size_t>(settings.month)] + "  Anno: " +
             s.AccountingYear;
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
    if (count_ <= core::State().PrintLinesPerPage) return;
    print(Rule(kWidth), 0);
    newPage();
    head();
}

void RegisterPages::totalsPage() {
    if (count_ <= core::State().PrintLinesPerPage - 15) return;
    newPage();
    companyLines();
    print(std::string());
    count_ = settings_.blankLines + 9;
}

void RegisterPages::totalsPageAfter(int threshold) {
    if (count_ <= threshold) return;
    newPage();
    companyLines();
}

void RegisterPages::newPage() {
    pages_.emplace_back();
    for (int i = 0; i < settings_.blankLines; ++i) print(std::string());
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
    print(Rule(kWidth));
    print(title_);
    print(nameLine());
    for (std::size_t i = 1; i < company_.size(); ++i) print(company_[i]);
    print(Rule(kWidth));
}

void RegisterPages::head() {
    companyLines();
    print(columns1_);
    if (!columns2_.empty()) print(columns2_);
    count_ = settings_.blankLines + (columns2_.empty() ? 8 : 9);
}

}  // namespace vat
