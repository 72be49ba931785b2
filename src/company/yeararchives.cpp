// The archives of a company's first accounting year and of the next accounting year.
#include "company/company.h"
#include "company/creationnote.h"
#include "company/progress.h"
#include "company/registry.h"
#include "core/archives.h"
#include "core/message.h"
#include "core/status.h"
#include "core/text.h"
#include "platform/beep.h"

#include <cstdlib>
#include <utility>
#include <vector>

namespace company {

namespace {

// The status checks of one seeded archive: creation, open, write and close.
struct SeedChecks {
    int create;
    int open;
    int write;
    int close;
};

const core::ArchiveDef &Def(std::string_view name) { return *core::FindArchive(name); }

// What a creation did: the archives it found standing, by their names in the status messages (each is
// left as it is, and none of them is seeded), and whether every archive it made was made and every record
// it seeded written. The first failure is the creation's last step: it is reported, and nothing more is
// made or written (what was made goes, and the caller's words tell the user once).
struct Made {
    std::vector<std::string> standing;
    std::vector<std::string> created;   // the paths of the archives made now
    bool whole = true;

    // Reports the status of the archive call just made at `position`, and notes a failure; once the
    // creation has failed nothing more is reported.
    void Check(int operation, const core::ArchiveDef &def, int position) {
        if (!whole) return;
        core::CheckArchiveStatus(operation, def, position);
        whole = core::State().ArchiveStatus == 0;
    }
};

// Creates an archive of the table at `path` and reports a failure of the creation; true when the
// creation writes nothing into it: it stands already (noted in `made`), it could not be made, or the
// creation failed before it (then nothing is tried).
bool Stands(const std::string &path, std::string_view name, int position, Made &made) {
    if (!made.whole) return true;
    const core::ArchiveDef &def = Def(name);
    if (core::CreateUnlessStanding(path, def, position)) {
        made.created.push_back(path);
        return false;
    }
    if (core::State().ArchiveStatus != 0) {
        made.whole = false;
        return true;
    }
    made.standing.push_back(core::ArchiveNumberName(def.number));
    return true;
}

// Creates an archive and writes its one record under `key` with `putFlag`, each step reported; an
// archive that stands keeps its records.
template <class R>
void CreateSeeded(const std::string &path, std::string_view name, const std::string &key, const R &record,
                  const SeedChecks &checks, Made &made, int putFlag = isam::kPutWrite) {
    const core::ArchiveDef &def = Def(name);
    if (Stands(path, name, checks.create, made)) return;
    std::int32_t handle = 0;
    core::ArchiveOpen(path, handle);
    made.Check(core::kOpOpen, def, checks.open);
    if (made.whole) {
        core::ArchivePut(handle, key, record, putFlag);
        made.Check(core::kOpWrite, def, checks.write);
    }
    // The record lands as the archive closes: a commit that fails leaves it out.
    core::ArchiveClose(handle);
    made.Check(core::kOpClose, def, checks.close);
}

// One counter written into a new pr: its key, the position of its check (and a second position where the
// status is reported twice), and where its value comes from.
enum class Carry { None, Conto, Assets };
struct CounterSeed {
    std::string key;
    int position;
    int again = 0;
    std::int32_t value = 0;
    Carry carry = Carry::None;
};

void AddSeries(std::vector<CounterSeed> &out, const std::string &prefix, int from, int to, int firstPosition) {
    for (int n = from; n <= to; ++n) out.push_back({prefix + std::to_string(n), firstPosition + n - from});
}

// The 61 counters of a new company's first year, in writing order.
const std::vector<CounterSeed> &FirstYearCounters() {
    static const std::vector<CounterSeed> seeds = [] {
        // "conto" starts at 50: the first account of a new company is 00051. The status of "scaclitr" is
        // reported twice, at 726 and 727.
        std::vector<CounterSeed> c = {
            {"rr", 715},        {"mc", 716},           {"mm", 717},    {"ia", 718},       {"ic", 720},
            {"iv", 719},        {"conto", 721, 0, 50}, {"dati", 722},  {"scaclird", 725}, {"scaclitr", 726, 727},
            {"scafornrd", 728}, {"giornale", 729},     {"codpag", 731}};
        AddSeries(c, "fv", 1, 9, 733);
        AddSeries(c, "prot", 1, 7, 742);
        c.push_back({"prot8", 750});
        c.push_back({"prot9", 751});
        AddSeries(c, "co", 1, 9, 2431);
        c.push_back({"regiv1", 752});
        c.push_back({"regiv2", 752});
        AddSeries(c, "regiv", 3, 9, 753);
        AddSeries(c, "regia", 1, 9, 760);
        c.push_back({"mcc", 3200});
        c.push_back({"ba", 7689});
        c.push_back({"mra", 7690});
        return c;
    }();
    return seeds;
}

// The 71 counters of a next year, in writing order; "conto" and "ba" carry the current year's numbers.
const std::vector<CounterSeed> &NextYearCounters() {
    static const std::vector<CounterSeed> seeds = [] {
        std::vector<CounterSeed> c;
        int position = 887;
        for (const char *key : {"of", "co", "bp", "bv", "fp", "or", "bc", "rr", "mc", "mm", "ia", "iv", "ic"})
            c.push_back({key, position++});
        c.push_back({"conto", 901, 0, 0, Carry::Conto});
        position = 902;
        for (const char *key : {"dati", "xx", "yy", "scaclird", "scaclitr", "agente", "scafornrd", "giornale"})
            c.push_back({key, position++});
        c.push_back({"mp", 3200});
        c.push_back({"mcc", 3200});
        c.push_back({"ba", 9139, 0, 0, Carry::Assets});
        c.push_back({"mra", 7690});
        AddSeries(c, "fv", 1, 9, 914);
        AddSeries(c, "prot", 1, 9, 923);
        AddSeries(c, "co", 1, 9, 2441);
        AddSeries(c, "regiv", 1, 9, 932);
        AddSeries(c, "regia", 1, 9, 941);
        return c;
    }();
    return seeds;
}

// The value a carried counter takes from the current year's pr.
std::int32_t CarriedValue(Carry carry, Made &made) {
    auto &s = core::State();
    if (carry == Carry::Conto) {
        // A current year without "conto" starts the new one at 0, as a missing "ba" does; a read that
        // fails otherwise would carry a number that was never read.
        s.ProgressiviRec.Value = 0;
        const int status = core::ArchiveGet(s.hProgressivi, 0, isam::kReadKey, "conto", s.ProgressiviRec);
        core::CheckArchiveStatus(core::kOpRead, "pr", 900);
        made.whole = status == 0 || status == isam::kNotFound;
        return status == 0 ? s.ProgressiviRec.Value : 0;
    }
    s.ProgressiviRec.Value = 0;
    core::ArchiveGet(s.hProgressivi, 0, isam::kReadKey, "ba", s.ProgressiviRec);
    return s.ProgressiviRec.Value;
}

void CreateCounters(const std::string &path, const std::vector<CounterSeed> &seeds, const SeedChecks &checks,
                    Made &made) {
    auto &s = core::State();
    const core::ArchiveDef &counters = Def("pr");
    if (Stands(path, "pr", checks.create, made)) return;
    std::int32_t handle = 0;
    core::ArchiveOpen(path, handle);
    made.Check(core::kOpOpen, counters, checks.open);
    for (const CounterSeed &seed : seeds) {
        if (!made.whole) break;
        s.ProgressiviRecW = core::CounterRecord{};
        s.ProgressiviRecW.Value = seed.carry == Carry::None ? seed.value : CarriedValue(seed.carry, made);
        if (!made.whole) break;
        core::ArchivePut(handle, seed.key, s.ProgressiviRecW, isam::kPutWrite);
        made.Check(core::kOpWrite, counters, seed.position);
        if (seed.again && made.whole) core::CheckArchiveStatus(core::kOpWrite, counters, seed.again);
    }
    core::ArchiveClose(handle);
    made.Check(core::kOpClose, counters, checks.close);
}

Made CreateFirstYear(const std::string &dataPath, const std::string &code, const std::string &year) {
    auto &s = core::State();
    const auto path = [&](std::string_view name) { return core::CompanyYearPath(year, code, name, dataPath); };
    Made made;
    BusyProgress busy(14);
    s.VatBalanceRecW = core::VatBalanceRecord{};
    s.CompanyYearRecW = core::CompanyYearRecord{};

    CreateSeeded(path("ct"), "ct", "1", s.CompanyYearRecW, {658, 659, 660, 661}, made);
    busy.step();
    const struct {
        const char *name;
        int position;
    } empties[] = {{"pc", 662}, {"iv", 663}, {"ia", 664}, {"ic", 665}, {"tt", 666}};
    for (const auto &e : empties) {
        Stands(path(e.name), e.name, e.position, made);
        busy.step();
    }
    CreateSeeded(path("si"), "si", "1", s.VatBalanceRecW, {670, 671, 672, 673}, made);
    busy.step();
    Stands(path("sd"), "sd", 679, made);
    busy.step();
    Stands(path("sf"), "sf", 681, made);
    busy.step();

    // The cash account; its open, write and close (where it lands) report a failure at the position of
    // its creation: a company listed without it would be told of nothing.
    s.BankAccountRecW = core::BankAccountRecord{};
    s.BankAccountRecW.Description = "Cassa contante";
    CreateSeeded(path("cc"), "cc", "99999", s.BankAccountRecW, {678, 678, 678, 678}, made, isam::kPutAddOnly);
    busy.step();

    Stands(path("cx"), "cx", 679, made);
    busy.step();
    // The company's own archives carry no year in their name.
    Stands(core::CompanyYearPath("", code, "ba", dataPath), "ba", 2339, made);
    busy.step();
    Stands(path("ra"), "ra", 2340, made);
    busy.step();
    CreateCounters(path("pr"), FirstYearCounters(), {706, 707, 0, 769}, made);
    busy.step();
    return made;
}

// Every record of the current chart under the same code, without the amounts of fields 22 to 25.
void CopyChartOfAccounts(const std::string &path, Made &made) {
    auto &s = core::State();
    if (!made.whole) return;
    const core::ArchiveDef &chart = Def("pc");
    std::int32_t target = 0;
    core::ArchiveOpen(path, target);
    made.Check(core::kOpOpen, chart, 951);
    core::ArchiveBOF(s.hChartOfAccounts, 0);
    int status = 0;
    while (made.whole && (status = core::ArchiveGet(s.hChartOfAccounts, 0, isam::kReadNext, "", s.AccountRec)) == 0) {
        const std::string code = s.PrimaryKeyOut;
        s.AccountRecW = core::AccountRecord{};
        core::CopyFieldsIf(s.AccountRec, s.AccountRecW, [](int n) { return n <= 21 || n == 26; });
        core::ArchivePut(target, code, s.AccountRecW, isam::kPutAddOnly);
        made.Check(core::kOpWrite, chart, 952);
        core::ArchiveFlush(target);
        made.Check(core::kOpWrite, chart, 953);
    }
    // A read that fails before the end would leave the new chart short: it is reported.
    if (status != 0 && status != isam::kNotFound) made.Check(core::kOpRead, chart, 952);
    core::ArchiveClose(target);
    made.Check(core::kOpClose, chart, 954);
}

// Every bank account and the cash account, with the balances of fields 11 and 12 at 0; they land as the
// new archive closes, and a failure of that commit is reported at the position of their writes.
void CopyBankAccounts(const std::string &path, Made &made) {
    auto &s = core::State();
    if (!made.whole) return;
    const core::ArchiveDef &banks = Def("cc");
    std::int32_t target = 0;
    core::ArchiveOpen(path, target);
    made.Check(core::kOpOpen, banks, 1318);
    if (!made.whole) return;
    core::OpenBankAccountsArchive();
    int status = 0;
    while (made.whole && (status = core::ArchiveGet(s.hBankAccounts, 1, isam::kReadNext, "", s.BankAccountRec)) == 0) {
        const std::string code = s.PrimaryKeyOut;
        s.BankAccountRecW = core::BankAccountRecord{};
        core::CopyFieldsIf(s.BankAccountRec, s.BankAccountRecW, [](int n) { return n != 11 && n != 12; });
        core::ArchivePut(target, code, s.BankAccountRecW, isam::kPutAddOnly);
        made.Check(core::kOpWrite, banks, 1953);
    }
    if (status != 0 && status != isam::kNotFound) made.Check(core::kOpRead, banks, 1953);
    core::CloseBankAccountsArchive();
    core::ArchiveClose(target);
    made.Check(core::kOpClose, banks, 1953);
}

}  // namespace

void TellStandingArchives(const std::string &year, const std::string &code, const std::vector<std::string> &standing,
                          std::size_t ofAll) {
    if (standing.empty()) return;
    const std::string which = "dell'anno " + year + " con codice azienda " + code;
    if (standing.size() == ofAll) {
        core::ShowMessage("Esistevano già tutti gli archivi " + which +
                              ": sono stati lasciati come sono, senza modificarne alcun dato.",
                          core::kStyleInformation, "Attenzione");
        return;
    }
    std::string names;
    for (const std::string &name : standing) names += (names.empty() ? "" : ", ") + name;
    core::ShowMessage("Esistevano già alcuni archivi " + which + " (" + names +
                          "): sono stati lasciati come sono, senza modificarne alcun dato. Sono stati creati "
                          "soltanto gli archivi mancanti.",
                      core::kStyleInformation, "Attenzione");
}

std::vector<std::string> CreateCompanyYearArchives(const std::string &code, const std::string &year, bool *whole) {
    Made made = CreateFirstYear(core::State().DataPath, code, year);
    if (whole) *whole = made.whole;
    return std::move(made.standing);
}

std::vector<std::string> FirstYearArchives(const std::string &code, const std::string &year) {
    std::vector<std::string> bases;
    // In the order they are made; the company's own archives carry no year in their name.
    for (const char *name : {"ct", "pc", "iv", "ia", "ic", "tt", "si", "sd", "sf", "cc", "cx", "ba", "ra", "pr"})
        bases.push_back(core::CompanyYearPath(std::string_view(name) == "ba" ? "" : year, code, name, ""));
    return bases;
}

bool CreateInitialCompanyArchives(const std::string &dataPath) {
    const std::string year = CurrentCalendarYear();
    std::vector<std::string> created;
    std::vector<std::pair<const char *, std::vector<std::string>>> standing;
    for (const char *code : {"AB", "AC"}) {
        Made made = CreateFirstYear(dataPath, code, year);
        created.insert(created.end(), made.created.begin(), made.created.end());
        if (!made.whole) {
            for (const std::string &path : created) core::ArchiveKill(path);
            return false;
        }
        standing.emplace_back(code, std::move(made.standing));
    }
    for (const auto &[code, names] : standing) TellStandingArchives(year, code, names, kFirstYearArchives);
    return true;
}

std::string NextAccountingYear() {
    const std::string next = std::to_string(std::atoi(core::State().AccountingYear.c_str()) + 1);
    return next.size() > 4 ? next.substr(next.size() - 4) : next;
}

std::vector<std::string> NextYearArchives(const std::string &code, const std::string &year) {
    std::vector<std::string> bases;
    for (const char *name : {"pc", "iv", "ia", "ic", "tt", "cc", "cx", "ra", "si", "sd", "sf", "pr", "ct"})
        bases.push_back(core::CompanyYearPath(year, code, name, ""));
    return bases;
}

namespace {

// Whether the year being opened is free of a work of it cut short that its settling could not remove (its
// archives open elsewhere, or refused by the share): else nothing is made, and the words say why.
bool NoYearCutShort(const std::string &year) {
    auto &s = core::State();
    if (!YearsNoted(s.DataPath).count(year + s.CompanyCode)) return true;
    const std::string cut = "L'apertura degli archivi dell'anno " + year + " è stata interrotta";
    const std::vector<std::string> stuck = StuckLeftoversOf(s.DataPath, s.CompanyCode);
    if (stuck.empty())
        core::ShowMessage(cut + ", e gli archivi che ha creato sono in uso da un'altra postazione: il nuovo anno non è "
                                "stato aperto. Riprovare quando l'altra postazione li avrà chiusi.",
                          core::kStyleExclamation, "Attenzione");
    else
        core::ShowMessage(cut + ", e " + LeftFilesText(stuck) + ": il nuovo anno non è stato aperto. " +
                              StuckLeftoversRemedy(stuck) + ".",
                          core::kStyleExclamation, "Attenzione");
    return false;
}

}  // namespace

bool OpenNextYear() {
    auto &s = core::State();
    s.AccountKey = NextAccountingYear();
    const std::string year = s.AccountKey, code = s.CompanyCode;
    const auto path = [&](std::string_view name) { return core::CompanyYearPath(year, code, name); };

    // What a creation cut short left goes first, a year's included: it is no year.
    SettleCreationsCutShort(s.DataPath);
    // The company's slot is held while its year is made: a second workstation opening the same year waits,
    // and then finds it whole; no creation cut short is settled under it meanwhile.
    if (!LockSlot(s.hCompanies, code)) return false;
    const SlotUnlock unlock(code);
    if (!NoYearCutShort(year)) return false;

    // Only a missing archive means that the year does not exist: an archive that cannot be opened for
    // another reason may hold the year, which must never be laid over.
    std::int32_t probe = 0;
    const int status = core::ArchiveOpen(path("ct"), probe);
    if (status == 0) {
        platform::Beep();
        core::ShowMessage("Archivi già aperti", core::kStyleExclamation, "Errore");
        core::ArchiveClose(probe);
        return false;
    }
    if (status != isam::kFileNotFound) {
        core::CheckArchiveStatus(core::kOpOpen, "ct", 864);
        return false;
    }

    // Noted before anything is made: a year cut short is settled by the next start. Its control archive
    // is made last, once every other record of the year stands, so that the year is offered (its ct opens)
    // only whole. Other archives of the year may stand without its ct (left behind, restored, copied in):
    // each keeps what it holds, and the chart and bank accounts go only into archives made now.
    CreationNote note(code, NextYearArchives(code, year), year);
    const std::string notOpened = "Il nuovo anno contabile " + year + " non è stato aperto: ";
    if (!note.Written()) {
        core::ShowMessage(notOpened + CreationNote::kNotWrittenTold, core::kStyleExclamation, "Attenzione");
        return false;
    }
    Made made;
    BusyProgress busy(15);
    s.VatBalanceRecW = core::VatBalanceRecord{};
    s.CompanyYearRecW = core::CompanyYearRecord{};
    const struct {
        const char *name;
        int position;
    } empties[] = {{"pc", 662}, {"iv", 663}, {"ia", 664}, {"ic", 665},
                   {"tt", 666}, {"cc", 678}, {"cx", 679}, {"ra", 2340}};
    bool chartStands = false, banksStand = false;
    for (const auto &e : empties) {
        const bool stands = Stands(path(e.name), e.name, e.position, made);
        if (std::string_view(e.name) == "pc") chartStands = stands;
        if (std::string_view(e.name) == "cc") banksStand = stands;
        busy.step();
    }
    CreateSeeded(path("si"), "si", "1", s.VatBalanceRecW, {873, 874, 875, 876}, made);
    busy.step();
    Stands(path("sd"), "sd", 679, made);
    busy.step();
    Stands(path("sf"), "sf", 681, made);
    busy.step();
    CreateCounters(path("pr"), NextYearCounters(), {885, 886, 0, 950}, made);
    busy.step();
    if (!chartStands) CopyChartOfAccounts(path("pc"), made);
    busy.step();
    if (!banksStand) CopyBankAccounts(path("cc"), made);
    busy.step();
    CreateSeeded(path("ct"), "ct", "1", s.CompanyYearRecW, {863, 864, 865, 866}, made);
    busy.step();
    if (!made.whole) {
        core::ShowMessage(notOpened + "non è stato possibile scrivere tutti i dati dei suoi archivi, " + note.UndoTold(),
                          core::kStyleExclamation, "Attenzione");
        return false;
    }
    TellStandingArchives(year, code, made.standing, kNextYearArchives);
    return true;
}

}  // namespace company
