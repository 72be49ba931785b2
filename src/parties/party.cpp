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
// Positions of the reports of a change.
constexpr int kRewrite = 1158;
constexpr int kRewriteFlush = 1159;

constexpr KindTraits kCustomer{"c", "00001", {"Il cliente non è stato registrato", "Il cliente"}};
constexpr KindTraits kSupplier{"f", "00002", {"Il fornitore non è stato registrato", "Il fornitore"}};

void RefuseCopy(const std::string &year, const std::string &reason) {
    platform::Beep();
    core::ShowMessage("La scheda non è stata copiata nell'anno " + year + ": " + reason, core::kStyleExclamation,
                      "Errore");
}

// The following year written with four digits, "" when the year in use has no number.
std::string NextYearText() {
    const int year = std::atoi(core::State().AccountingYear.c_str());
    if (year <= 0) return {};
    char text[16];
    std::snprintf(text, sizeof text, "%04d", year + 1);
    return text;
}

// An archive of the company in the following year.
std::string NextYearPath(const std::string &yearText, const char *name) {
    return core::CompanyYearPath(yearText, core::State().CompanyCode, name);
}

// Raises the counter "conto" of the following year to `code`, so that the next code drawn there does not
// collide; false, reported, when it cannot be.
bool RaiseNextYearCounter(const std::string &yearText, const std::string &code) {
    std::int32_t counters = 0;
    if (core::ArchiveOpen(NextYearPath(yearText, "pr"), counters) != 0) {
        core::CheckArchiveStatus(core::kOpOpen, "pr", kNextYearOpen);
        return false;
    }
    core::RaiseCounterTo(counters, "conto", std::atoi(code.c_str()));
    core::CheckArchiveStatus(core::kOpWrite, "pr", kNextYearWrite);
    const int raised = core::State().ArchiveStatus;
    core::ArchiveClose(counters);
    return raised == 0;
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
    // The party, its code and its copy into the following year land as one save; the following year's
    // chart and counters are that year's postings' too, declared.
    std::vector<std::string> writes{"pc"};
    if (const std::string next = NextYearText(); !next.empty())
        for (const char *name : {"pc", "pr"}) writes.push_back(NextYearPath(next, name));
    switch (masterdata::AddNumberedRecord(code, Traits(kind).words, kPartyNumbering, writes,
                                          [&s](const std::string &drawn) { CopyPartyToNextYear(drawn, s.AccountRecW); })) {
    case masterdata::AddResult::DescriptionTaken: return AddPartyResult::NameTaken;
    case masterdata::AddResult::Failed: return AddPartyResult::Failed;
    case masterdata::AddResult::Added: break;
    }
    return AddPartyResult::Added;
}

void CopyPartyToNextYear(const std::string &code, const core::AccountRecord &record) {
    auto &s = core::State();
    const std::string yearText = NextYearText();
    if (yearText.empty()) return;
    std::int32_t chart = 0;
    if (core::ArchiveOpen(NextYearPath(yearText, "pc"), chart) != 0) {
        // A chart that does not exist: the following year has not been opened.
        if (s.ArchiveStatus != isam::kFileNotFound) core::CheckArchiveStatus(core::kOpOpen, "pc", kNextYearOpen);
        return;
    }
    core::AccountRecord there;
    const int found = core::ArchiveGet(chart, 1, isam::kReadKey, record.Description, there);
    if (found == 0) {
        // The same party registered there already stays as it is.
        if (there.Kind != record.Kind) RefuseCopy(yearText, "la ragione sociale è già registrata");
    } else if (found != isam::kNotFound) {
        core::CheckArchiveStatus(core::kOpRead, "pc", kNextYearRead);
    } else if (RaiseNextYearCounter(yearText, code)) {
        // The counter "conto" of that year is raised to the code first: a counter that cannot be raised
        // leaves the party out of that year, and one raised to a code that turns out taken there is only
        // ahead of its codes.
        const int put = core::ArchivePut(chart, code, record, isam::kPutAddOnly);
        if (put == isam::kDuplicateKey) RefuseCopy(yearText, "il codice " + code + " è già utilizzato");
        else core::CheckArchiveStatus(core::kOpWrite, "pc", kNextYearWrite);
    }
    core::ArchiveClose(chart);
}

ChangePartyResult ChangeParty(const std::string &code, const core::AccountRecord &loaded, const std::string &name,
                              const std::function<void(core::AccountRecord &)> &edit,
                              std::optional<core::ReadMark> readAt,
                              std::optional<core::TakeUp<core::AccountRecord>> *takeUp) {
    auto &s = core::State();
    // Read and written back under the chart's write lock: what another workstation writes of the
    // record meanwhile lands wholly before, and keeps what this save does not change.
    core::Posting posting(core::kWaitLeftText, {"pc"});
    if (name != loaded.Description && masterdata::DescriptionTaken(name, code)) return ChangePartyResult::NameTaken;
    core::AccountRecord edited = loaded;
    edit(edited);
    edited.Description = name;
    const PartyKind kind = loaded.Kind == kSupplier.kind ? PartyKind::Supplier : PartyKind::Customer;
    const core::RecordWords words{std::string(Traits(kind).words.subject) + " " + loaded.Description};
    const bool rewritten = core::RewriteChanges(s.hChartOfAccounts, code, words, loaded, edited, s.AccountRecW, "pc",
                                                kRewrite, kRewrite, [](core::AccountRecord &record) {
                                                    record.Nature.clear();
                                                    return true;
                                                }, readAt, takeUp);
    return rewritten && posting.Commit("pc", kRewriteFlush, core::SavedWork("La scheda n. " + code + " è stata modificata"))
               ? ChangePartyResult::Changed
               : ChangePartyResult::Failed;
}

}  // namespace parties
