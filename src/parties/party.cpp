#include "parties/party.h"

#include "core/archives.h"
#include "core/counters.h"
#include "core/message.h"
#include "core/posting.h"
#include "core/status.h"
#include "core/text.h"
#include "core/writeback.h"
#include "masterdata/chart.h"
#include "platform/beep.h"

#include <cstdio>
#include <cstdlib>

namespace parties {

namespace {

// Positions of the reports of the numbering of a new party.
constexpr masterdata::NumberingPositions kPartyNumbering{1150, 1151, 1152, 1153};
// Positions of the reports of the copy into the following year.
constexpr int kNextYearOpen = 1154;
constexpr int kNextYearRead = 1155;
constexpr int kNextYearWrite = 1156;
constexpr int kNextYearFlush = 1157;
// Positions of the reports of a change.
constexpr int kRewrite = 1158;
constexpr int kRewriteFlush = 1159;

constexpr KindTraits kCustomer{"c", "00001"};
constexpr KindTraits kSupplier{"f", "00002"};

void RefuseCopy(const std::string &year, const std::string &reason) {
    platform::Beep();
    core::ShowMessage("La scheda non è stata copiata nell'anno " + year + ": " + reason, core::kStyleExclamation,
                      "Errore");
}

}  // namespace

bool ForEachPartyByName(PartyKind kind, const std::function<void(const core::AccountRecord &)> &visit) {
    const std::string wanted = Traits(kind).kind;
    auto &s = core::State();
    core::ArchiveBOF(s.hChartOfAccounts, 1);
    int status;
    while ((status = core::ArchiveGet(s.hChartOfAccounts, 1, isam::kReadNext, std::string(), s.AccountRec)) == 0) {
        if (s.AccountRec.Kind == wanted) visit(s.AccountRec);
    }
    s.ArchiveStatus = status;
    return status == isam::kNotFound;
}

std::optional<QUrl> MailLink(const QString &address) {
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    for (const QChar ch : trimmed) {
        if (ch.isSpace() || ch == u'?' || ch == u'&' || ch == u'#' || ch.category() == QChar::Other_Control)
            return std::nullopt;
    }
    QUrl url;
    url.setScheme("mailto");
    url.setPath(trimmed, QUrl::DecodedMode);
    if (!url.isValid()) return std::nullopt;
    return url;
}

const KindTraits &Traits(PartyKind kind) { return kind == PartyKind::Customer ? kCustomer : kSupplier; }

std::string BirthDateOf(const core::AccountRecord &record) {
    return record.BirthDate == kEmptyDateMask ? std::string() : record.BirthDate;
}

bool ReadPartyByName(const std::string &name, PartyKind kind) {
    auto &s = core::State();
    return core::ArchiveGet(s.hChartOfAccounts, 1, isam::kReadKey, name, s.AccountRec) == 0 &&
           s.AccountRec.Kind == Traits(kind).kind;
}

AddPartyResult AddParty(PartyKind kind, core::AccountRecord record, std::string &code) {
    auto &s = core::State();
    record.Description = core::TrimBlanks(record.Description);
    record.MasterCode = Traits(kind).masterCode;
    record.Kind = Traits(kind).kind;
    s.AccountRecW = std::move(record);
    switch (masterdata::AddNumberedRecord(code, kPartyNumbering)) {
    case masterdata::AddResult::DescriptionTaken: return AddPartyResult::NameTaken;
    case masterdata::AddResult::Failed: return AddPartyResult::Failed;
    case masterdata::AddResult::Added: break;
    }
    CopyPartyToNextYear(code, s.AccountRecW);
    return AddPartyResult::Added;
}

void CopyPartyToNextYear(const std::string &code, const core::AccountRecord &record) {
    auto &s = core::State();
    const int year = std::atoi(s.AccountingYear.c_str());
    if (year <= 0) return;
    char yearText[16];
    std::snprintf(yearText, sizeof yearText, "%04d", year + 1);
    const std::string chartPath = core::CompanyYearPath(yearText, s.CompanyCode, "pc");
    const std::string countersPath = core::CompanyYearPath(yearText, s.CompanyCode, "pr");

    // The following year's chart and counters are its own postings' too: the copy and the counter land
    // together, under that year's posting lock and their write locks.
    core::Posting posting(core::kWaitLeftText, {chartPath, countersPath});
    std::int32_t chart = 0;
    if (core::ArchiveOpen(chartPath, chart) != 0) {
        // A chart that does not exist: the following year has not been opened.
        if (s.ArchiveStatus != isam::kFileNotFound) core::CheckArchiveStatus(core::kOpOpen, "pc", kNextYearOpen);
        return;
    }
    bool copied = false;
    core::AccountRecord there;
    const int found = core::ArchiveGet(chart, 1, isam::kReadKey, record.Description, there);
    if (found == 0) {
        // The same party registered there already stays as it is.
        if (there.Kind != record.Kind) RefuseCopy(yearText, "la ragione sociale è già registrata");
    } else if (found != isam::kNotFound) {
        core::CheckArchiveStatus(core::kOpRead, "pc", kNextYearRead);
    } else {
        const int put = core::ArchivePut(chart, code, record, isam::kPutAddOnly);
        if (put == isam::kDuplicateKey) {
            RefuseCopy(yearText, "il codice " + code + " è già utilizzato");
        } else {
            core::CheckArchiveStatus(core::kOpWrite, "pc", kNextYearWrite);
            copied = s.ArchiveStatus == 0;
        }
    }
    core::ArchiveClose(chart);
    if (!copied) return;
    // The counter "conto" of that year is raised to the code copied.
    std::int32_t counters = 0;
    if (core::ArchiveOpen(countersPath, counters) != 0) {
        core::CheckArchiveStatus(core::kOpOpen, "pr", kNextYearOpen);
        return;
    }
    core::RaiseCounterTo(counters, "conto", std::atoi(code.c_str()));
    core::CheckArchiveStatus(core::kOpWrite, "pr", kNextYearWrite);
    if (s.ArchiveStatus == 0)
        posting.Commit("pc", kNextYearFlush,
                       core::SavedWork("La scheda n. " + code + " è stata copiata nell'anno " + std::string(yearText)));
    else posting.Abandon();
    core::ArchiveClose(counters);
}

ChangePartyResult ChangeParty(const std::string &code, const core::AccountRecord &loaded, const std::string &name,
                              const std::function<void(core::AccountRecord &)> &edit) {
    auto &s = core::State();
    // Read and written back under the chart's write lock: what another workstation writes of the
    // record meanwhile lands wholly before, and keeps what this save does not change.
    core::Posting posting(core::kWaitLeftText, {"pc"});
    if (name != loaded.Description && masterdata::DescriptionTaken(name, code)) return ChangePartyResult::NameTaken;
    core::AccountRecord edited = loaded;
    edit(edited);
    edited.Description = name;
    const bool rewritten = core::RewriteChanges(s.hChartOfAccounts, code, loaded, edited, s.AccountRecW, "pc", kRewrite,
                                                kRewrite, [](core::AccountRecord &record) {
                                                    record.Nature.clear();
                                                    return true;
                                                });
    return rewritten && posting.Commit("pc", kRewriteFlush, core::SavedWork("La scheda n. " + code + " è stata modificata"))
               ? ChangePartyResult::Changed
               : ChangePartyResult::Failed;
}

}  // namespace parties
