// The posting of sales invoices: its speed against the floor of the same writes made by direct SQLite
// statements, and a long loop of workstations killed while they post.
//
//   posting [N]          N invoices of three rows with three customer dues (default 1000) through the
//                        routine the invoice window calls, then the floor: the same files and records
//                        written by SQLite statements in one durable commit per invoice. Prints ms per
//                        invoice for each and their ratio.
//   posting --kills K    K child workstations posting invoices, each killed at a random moment; after
//                        each kill the books are read as the next start reads them. Prints the kills,
//                        the half registrations found and the archives failing their integrity check.
#include "bench_support.h"
#include "core/archives.h"
#include "core/counters.h"
#include "core/message.h"
#include "core/state.h"
#include "isam/vmx.h"
#include "registrations/sales.h"
#include "shell/installation.h"

#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using benchsupport::Clock;

const char *const kCompanyYearArchives[] = {"pc", "pr", "iv", "tt", "sd", "nx"};

bool Check(bool ok, const char *what) {
    if (!ok) std::fprintf(stderr, "posting: %s failed\n", what);
    return ok;
}

// A company year AB 2024 in `folder` with a customer whose terms give three dues, two revenue
// accounts and the counters of a new year.
bool PrepareCompanyYear(const std::string &folder) {
    benchsupport::StartYear(folder);
    auto &s = core::State();
    s.TodayDate = "20/03/2024";
    if (!Check(shell::CreateInstallationArchives(folder), "the installation archives")) return false;
    for (const char *name : kCompanyYearArchives)
        if (!Check(core::ArchiveCreate(core::ArchivePath(name), *core::FindArchive(name)) == 0, name)) return false;
    if (core::ArchiveOpen(core::ArchivePath("civa"), s.hVatCodes) != 0 ||
        core::ArchiveOpen(core::ArchivePath("pr"), s.hProgressivi) != 0 ||
        core::ArchiveOpen(core::ArchivePath("pc"), s.hChartOfAccounts) != 0)
        return Check(false, "opening the year");
    const std::pair<const char *, int> counters[] = {{"iv", 100}, {"dati", 50}, {"scaclird", 0}};
    for (const auto &[key, value] : counters) {
        core::CounterRecord c;
        c.Value = value;
        core::ArchivePut(s.hProgressivi, key, c, isam::kPutWrite);
    }
    const struct {
        const char *code, *name, *kind, *terms;
    } accounts[] = {{"00052", "ROSSINI SRL", "c", "Ri.Ba. 30-60-90 gg f.m."},
                    {"00053", "RICAVI VENDITE", "cc", ""},
                    {"00054", "ROSSO VENEZIANO", "cc", ""}};
    for (const auto &a : accounts) {
        core::AccountRecord r;
        r.Description = a.name;
        r.Kind = a.kind;
        r.PaymentTerms = a.terms;
        core::ArchivePut(s.hChartOfAccounts, a.code, r, isam::kPutAddOnly);
    }
    core::ArchiveFlush(s.hProgressivi);
    core::ArchiveFlush(s.hChartOfAccounts);
    return true;
}

registrations::SalesDocument Invoice(int number) {
    registrations::SalesDocument doc;
    doc.registrationDate = "15/03/2024";
    doc.number = std::to_string(number);
    doc.documentDate = "15/03/2024";
    doc.customer = "ROSSINI SRL";
    doc.rows[0] = {"RICAVI VENDITE", "100,00", 100, "22", "22,00", 22};
    doc.rows[1] = {"RICAVI VENDITE", "50,00", 50, "10", "5,00", 5};
    doc.rows[2] = {"ROSSO VENEZIANO", "30,00", 30, "4", "1,20", 1.2};
    doc.totalText = "208,20";
    doc.total = 208.2;
    return doc;
}

registrations::PostingOptions Options() {
    registrations::PostingOptions options;
    options.kind = registrations::SalesDocumentKind::Invoice;
    options.counterLock = true;
    options.saveEntryDefaults = true;
    return options;
}

std::string TempFolder(const char *tag) {
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pivra_" + tag + "_XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    return ::mkdtemp(buf.data()) ? std::string(buf.data()) + "/" : std::string();
}

// ---------------------------------------------------------------------------------------------
// Speed

// One statement that inserts a row of `table` (schema `db`) with a value for every column but seq.
struct RowInsert {
    sqlite3_stmt *stmt = nullptr;
    std::vector<std::string> types;   // per bound column
};

RowInsert PrepareInsert(sqlite3 *conn, const std::string &schema) {
    RowInsert ins;
    std::string cols, params;
    sqlite3_stmt *info = nullptr;
    sqlite3_prepare_v2(conn, ("PRAGMA " + schema + ".table_info(records)").c_str(), -1, &info, nullptr);
    while (sqlite3_step(info) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char *>(sqlite3_column_text(info, 1));
        if (name == "seq") continue;
        cols += (cols.empty() ? "" : ",") + name;
        params += std::string(params.empty() ? "" : ",") + "?";
        ins.types.push_back(reinterpret_cast<const char *>(sqlite3_column_text(info, 2)));
    }
    sqlite3_finalize(info);
    const std::string sql = "INSERT INTO " + schema + ".records(" + cols + ") VALUES(" + params + ")";
    sqlite3_prepare_v2(conn, sql.c_str(), -1, &ins.stmt, nullptr);
    return ins;
}

void InsertRow(RowInsert &ins, const std::string &key) {
    for (std::size_t i = 0; i < ins.types.size(); ++i) {
        const int col = static_cast<int>(i + 1);
        if (ins.types[i] == "REAL") sqlite3_bind_double(ins.stmt, col, 100.5);
        else if (ins.types[i] == "INTEGER") sqlite3_bind_int(ins.stmt, col, 1);
        else sqlite3_bind_text(ins.stmt, col, key.c_str(), -1, SQLITE_TRANSIENT);
    }
    sqlite3_step(ins.stmt);
    sqlite3_reset(ins.stmt);
}

// The floor: per invoice one transaction over the same archives' files that advances ten counters and
// inserts three lines, three row copies, three dues and the entry defaults, committed durably.
double Floor(const std::string &folder, int invoices) {
    // The archives' files are named in lower case; nx belongs to the company, the others to its year.
    const std::string base = folder + "2024ab";
    sqlite3 *conn = nullptr;
    if (sqlite3_open_v2((base + "pr.ISD").c_str(), &conn, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "posting: %s\n", sqlite3_errmsg(conn));
    for (const char *name : {"iv", "tt", "sd", "nx"}) {
        const std::string file = (std::string(name) == "nx" ? folder + "ab" : base) + name + ".ISD";
        if (sqlite3_exec(conn, ("ATTACH '" + file + "' AS " + name).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "posting: attach %s: %s\n", name, sqlite3_errmsg(conn));
    }
    RowInsert iv = PrepareInsert(conn, "iv"), tt = PrepareInsert(conn, "tt"), sd = PrepareInsert(conn, "sd");
    sqlite3_stmt *counter = nullptr, *defaults = nullptr;
    sqlite3_prepare_v2(conn, "UPDATE main.records SET f1=f1+1 WHERE kpk=?1", -1, &counter, nullptr);
    sqlite3_prepare_v2(conn, "INSERT INTO nx.records(pk,f1,f2,kpk) VALUES(?1,'00053','22',?1) "
                             "ON CONFLICT(kpk) DO UPDATE SET f1=excluded.f1, f2=excluded.f2", -1, &defaults, nullptr);
    const auto start = Clock::now();
    int key = 1000000;
    for (int n = 0; n < invoices; ++n) {
        sqlite3_exec(conn, "BEGIN", nullptr, nullptr, nullptr);
        for (const char *c : {"iv", "iv", "iv", "iv", "dati", "dati", "dati", "scaclird", "scaclird", "scaclird"}) {
            sqlite3_bind_text(counter, 1, c, -1, SQLITE_STATIC);
            sqlite3_step(counter);
            sqlite3_reset(counter);
        }
        for (int i = 0; i < 3; ++i) {
            InsertRow(iv, std::to_string(++key));
            InsertRow(tt, std::to_string(++key));
            InsertRow(sd, std::to_string(++key));
        }
        sqlite3_bind_text(defaults, 1, "FV00052", -1, SQLITE_STATIC);
        sqlite3_step(defaults);
        sqlite3_reset(defaults);
        if (sqlite3_exec(conn, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "posting: the floor's commit failed: %s\n", sqlite3_errmsg(conn));
            break;
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (sqlite3_stmt *s : {iv.stmt, tt.stmt, sd.stmt, counter, defaults}) sqlite3_finalize(s);
    sqlite3_close(conn);
    return seconds;
}

int Speed(int invoices) {
    const std::string program = TempFolder("posting"), floor = TempFolder("floor");
    if (program.empty() || floor.empty() || !PrepareCompanyYear(floor)) return 1;
    isam::VmxCloseAll();
    if (!PrepareCompanyYear(program)) return 1;
    int posted = 0;
    const auto start = Clock::now();
    for (int n = 1; n <= invoices; ++n) {
        auto doc = Invoice(n);
        if (registrations::PostSalesDocument(doc, Options()).outcome == registrations::PostingOutcome::Posted) ++posted;
    }
    const double program_s = std::chrono::duration<double>(Clock::now() - start).count();
    isam::VmxCloseAll();
    const double floor_s = Floor(floor, invoices);
    std::printf("invoices of three rows and three dues: %d (%d posted)\n", invoices, posted);
    std::printf("posting routine: %8.3f s  %6.2f ms per invoice\n", program_s, 1000 * program_s / invoices);
    std::printf("direct SQLite:   %8.3f s  %6.2f ms per invoice (one durable commit each)\n", floor_s,
                1000 * floor_s / invoices);
    std::printf("ratio: %.2f\n", program_s / floor_s);
    std::error_code ec;
    std::filesystem::remove_all(program, ec);
    std::filesystem::remove_all(floor, ec);
    return posted == invoices ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// Kills

struct Findings {
    int registrations = 0;
    int half = 0;   // registrations missing lines, rows or dues, and rows or dues of none
    int duplicates = 0;
    int integrityFailures = 0;
};

template <class R>
std::vector<R> ReadAll(const char *archive) {
    std::vector<R> out;
    std::int32_t h = 0;
    if (core::ArchiveOpen(core::ArchivePath(archive), h) != 0) return out;
    R record;
    core::ArchiveBOF(h, 0);
    while (core::ArchiveGet(h, 0, isam::kReadNext, "", record) == 0) out.push_back(record);
    core::ArchiveClose(h);
    return out;
}

Findings Inspect(const std::string &folder) {
    Findings f;
    std::map<std::string, int> lines, rows;
    std::map<std::string, std::set<std::string>> documents;   // registration -> document numbers
    std::map<std::string, int> dues;
    for (const auto &l : ReadAll<core::SalesVatLine>("iv")) {
        ++lines[l.RegistrationNumber];
        documents[l.RegistrationNumber].insert(l.DocumentNumber);
    }
    for (const auto &r : ReadAll<core::RegistrationRow>("tt")) ++rows[r.RegistrationNumber];
    for (const auto &d : ReadAll<core::CustomerDueDate>("sd")) ++dues[d.DocumentNumber];
    std::set<std::string> seenDocuments;
    for (const auto &[number, count] : lines) {
        ++f.registrations;
        const std::string document = *documents[number].begin();
        if (documents[number].size() != 1 || !seenDocuments.insert(document).second) ++f.duplicates;
        if (count != 3 || rows[number] != 3 || dues[document] != 3) ++f.half;
    }
    for (const auto &[number, count] : rows)
        if (!lines.count(number)) ++f.half;
    for (const auto &[document, count] : dues)
        if (!seenDocuments.count(document)) ++f.half;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".ISD") continue;
        sqlite3 *db = nullptr;
        sqlite3_open_v2(entry.path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt *s = nullptr;
        bool ok = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
                  sqlite3_step(s) == SQLITE_ROW &&
                  std::string(reinterpret_cast<const char *>(sqlite3_column_text(s, 0))) == "ok";
        sqlite3_finalize(s);
        sqlite3_close(db);
        if (!ok) ++f.integrityFailures;
    }
    return f;
}

bool OpenYear() {
    auto &s = core::State();
    return core::ArchiveOpen(core::ArchivePath("civa"), s.hVatCodes) == 0 &&
           core::ArchiveOpen(core::ArchivePath("pr"), s.hProgressivi) == 0 &&
           core::ArchiveOpen(core::ArchivePath("pc"), s.hChartOfAccounts) == 0;
}

int Kills(int kills) {
    const std::string folder = TempFolder("kills");
    if (folder.empty() || !PrepareCompanyYear(folder)) return 1;
    isam::VmxCloseAll();
    std::mt19937 random(static_cast<unsigned>(::getpid()));
    Findings last;
    int halfFound = 0, duplicatesFound = 0, integrityFailures = 0;
    for (int k = 0; k < kills; ++k) {
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            core::SetMessageAnswerer([](const std::string &, int, const std::string &) { return 1; });
            if (!OpenYear()) ::_exit(1);
            for (int n = 1 + k * 100000;; ++n) {
                auto doc = Invoice(n);
                registrations::PostSalesDocument(doc, Options());
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(5000 + random() % 60000));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        auto &s = core::State();
        OpenYear();
        last = Inspect(folder);
        isam::VmxCloseAll();
        s.hVatCodes = s.hProgressivi = s.hChartOfAccounts = 0;
        halfFound += last.half;
        duplicatesFound += last.duplicates;
        integrityFailures += last.integrityFailures;
    }
    std::printf("kills: %d\nregistrations in the books: %d\n", kills, last.registrations);
    std::printf("half registrations found (summed over the kills): %d\n", halfFound);
    std::printf("duplicate registrations found (summed over the kills): %d\n", duplicatesFound);
    std::printf("archives failing the integrity check (summed over the kills): %d\n", integrityFailures);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return halfFound + duplicatesFound + integrityFailures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc >= 2 && std::string(argv[1]) == "--kills") return Kills(argc >= 3 ? std::atoi(argv[2]) : 200);
    return Speed(argc >= 2 ? std::atoi(argv[1]) : 1000);
}
