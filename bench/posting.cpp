// The posting of sales invoices: its speed against the floors of the same writes made by direct SQLite
// statements, and a long loop of workstations killed while they post.
//
//   posting [N] [--runs R]   N invoices of three rows with three customer dues (default 1000) through the
//                            routine the invoice window calls, then the design floor (the same records in
//                            the same five files by SQLite statements, one durable commit over them per
//                            invoice) and the physical floor (the same records in one durable commit of
//                            one file). R runs (default 3) in alternating order, each on a fresh company
//                            year; prints ms per invoice (minimum and median) and the ratios.
//   posting N --only P       one run of one part (routine, design or physical), for counting its system
//                            calls (strace -c -f).
//   posting --kills K        K child workstations posting invoices, each killed at a random moment; after
//                            each kill the books are read as the next start reads them. Prints the kills,
//                            the half registrations found and the archives failing their integrity check.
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

#include <algorithm>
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

// Where the floors write each archive's records: a schema and a table of one connection.
struct Place {
    std::string schema, table;
    std::string Qualified() const { return schema + "." + table; }
};

// One statement that inserts a row of a table with a value for every column but seq.
struct RowInsert {
    sqlite3_stmt *stmt = nullptr;
    std::vector<std::string> types;   // per bound column
};

RowInsert PrepareInsert(sqlite3 *conn, const Place &place) {
    RowInsert ins;
    std::string cols, params;
    sqlite3_stmt *info = nullptr;
    sqlite3_prepare_v2(conn, ("PRAGMA " + place.schema + ".table_info(" + place.table + ")").c_str(), -1, &info,
                       nullptr);
    while (sqlite3_step(info) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char *>(sqlite3_column_text(info, 1));
        if (name == "seq") continue;
        cols += (cols.empty() ? "" : ",") + name;
        params += std::string(params.empty() ? "" : ",") + "?";
        ins.types.push_back(reinterpret_cast<const char *>(sqlite3_column_text(info, 2)));
    }
    sqlite3_finalize(info);
    const std::string sql = "INSERT INTO " + place.Qualified() + "(" + cols + ") VALUES(" + params + ")";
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

bool Exec(sqlite3 *conn, const std::string &sql) {
    if (sqlite3_exec(conn, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    std::fprintf(stderr, "posting: %s: %s\n", sql.c_str(), sqlite3_errmsg(conn));
    return false;
}

// The archives' files are named in lower case; nx belongs to the company, the others to its year.
std::string ArchiveFile(const std::string &folder, const char *name) {
    return (std::string(name) == "nx" ? folder + "ab" : folder + "2024ab") + name + ".ISD";
}

const char *const kWritten[] = {"pr", "iv", "tt", "sd", "nx"};

// The design floor's connection: pr's file as the main database and the other four attached, as the
// postings' connection has them, so that a commit over them goes through SQLite's super-journal.
sqlite3 *DesignConnection(const std::string &folder, std::map<std::string, Place> &places) {
    sqlite3 *conn = nullptr;
    if (sqlite3_open_v2(ArchiveFile(folder, "pr").c_str(), &conn, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "posting: %s\n", sqlite3_errmsg(conn));
    places["pr"] = {"main", "records"};
    for (const char *name : {"iv", "tt", "sd", "nx"}) {
        Exec(conn, "ATTACH '" + ArchiveFile(folder, name) + "' AS " + name);
        places[name] = {name, "records"};
    }
    return conn;
}

// The physical floor's connection: one file holding the five archives' tables, indexes and records, so
// that a commit is one journal and one file.
sqlite3 *PhysicalConnection(const std::string &folder, std::map<std::string, Place> &places) {
    sqlite3 *conn = nullptr;
    sqlite3_open_v2((folder + "one.db").c_str(), &conn, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Exec(conn, "PRAGMA journal_mode=DELETE");
    for (const char *name : kWritten) {
        const std::string n = name;
        Exec(conn, "ATTACH '" + ArchiveFile(folder, name) + "' AS source");
        sqlite3_stmt *s = nullptr;
        std::vector<std::string> schema;
        sqlite3_prepare_v2(conn, "SELECT sql FROM source.sqlite_master WHERE tbl_name='records' AND sql IS NOT NULL "
                                 "ORDER BY type DESC", -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) schema.push_back(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        for (std::string sql : schema) {
            auto replace = [&sql](const std::string &from, const std::string &to) {
                if (auto at = sql.find(from); at != std::string::npos) sql.replace(at, from.size(), to);
            };
            replace("TABLE records(", "TABLE main." + n + "_records(");
            replace("INDEX i", "INDEX main." + n + "_i");
            replace(" ON records(", " ON " + n + "_records(");
            Exec(conn, sql);
        }
        Exec(conn, "INSERT INTO main." + n + "_records SELECT * FROM source.records");
        Exec(conn, "DETACH source");
        places[name] = {"main", n + "_records"};
    }
    return conn;
}

// A floor: per invoice one durable transaction that advances ten counters and inserts three lines,
// three row copies, three dues and the entry defaults.
double Floor(sqlite3 *conn, const std::map<std::string, Place> &places, int invoices) {
    RowInsert iv = PrepareInsert(conn, places.at("iv")), tt = PrepareInsert(conn, places.at("tt")),
              sd = PrepareInsert(conn, places.at("sd"));
    sqlite3_stmt *counter = nullptr, *defaults = nullptr;
    sqlite3_prepare_v2(conn, ("UPDATE " + places.at("pr").Qualified() + " SET f1=f1+1 WHERE kpk=?1").c_str(), -1,
                       &counter, nullptr);
    sqlite3_prepare_v2(conn,
                       ("INSERT INTO " + places.at("nx").Qualified() +
                        "(pk,f1,f2,kpk) VALUES(?1,'00053','22',?1) ON CONFLICT(kpk) DO UPDATE SET f1=excluded.f1, "
                        "f2=excluded.f2")
                           .c_str(),
                       -1, &defaults, nullptr);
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
    const double seconds = benchsupport::Seconds(start);
    for (sqlite3_stmt *s : {iv.stmt, tt.stmt, sd.stmt, counter, defaults}) sqlite3_finalize(s);
    sqlite3_close(conn);
    return seconds;
}

// What is measured: the posting routine, the design floor (the same records by direct SQLite in the
// same five files, one commit over them per invoice) and the physical floor (the same records in one
// durable commit of one file).
enum class Part { Routine, Design, Physical };
const char *const kPartNames[] = {"routine", "design", "physical"};

// One run of a part on a company year of its own; seconds, or a negative value when it failed.
double Run(Part part, int invoices) {
    const std::string folder = TempFolder(kPartNames[static_cast<int>(part)]);
    if (folder.empty() || !PrepareCompanyYear(folder)) return -1;
    double seconds = -1;
    if (part == Part::Routine) {
        int posted = 0;
        const auto start = Clock::now();
        for (int n = 1; n <= invoices; ++n) {
            auto doc = Invoice(n);
            if (registrations::PostSalesDocument(doc, Options()).outcome == registrations::PostingOutcome::Posted)
                ++posted;
        }
        seconds = benchsupport::Seconds(start);
        if (posted != invoices) {
            std::fprintf(stderr, "posting: %d of %d invoices posted\n", posted, invoices);
            seconds = -1;
        }
        isam::VmxCloseAll();
    } else {
        isam::VmxCloseAll();
        std::map<std::string, Place> places;
        sqlite3 *conn = part == Part::Design ? DesignConnection(folder, places) : PhysicalConnection(folder, places);
        seconds = Floor(conn, places, invoices);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return seconds;
}

int Speed(int invoices, int runs, const std::string &only) {
    if (!only.empty()) {
        // One part alone, once (for counting its system calls).
        for (int p = 0; p < 3; ++p)
            if (only == kPartNames[p]) {
                const double s = Run(static_cast<Part>(p), invoices);
                std::printf("%s: %.2f ms per invoice\n", kPartNames[p], 1000 * s / invoices);
                return s < 0;
            }
        std::fprintf(stderr, "posting: --only routine, design or physical\n");
        return 2;
    }
    std::vector<double> times[3];
    for (int r = 0; r < runs; ++r) {
        // The order alternates, so that neither the routine nor a floor always runs on a warmer disk.
        const Part forward[] = {Part::Routine, Part::Design, Part::Physical};
        const Part backward[] = {Part::Physical, Part::Design, Part::Routine};
        for (Part part : r % 2 == 0 ? forward : backward) {
            const double s = Run(part, invoices);
            if (s < 0) return 1;
            times[static_cast<int>(part)].push_back(s);
        }
    }
    double minimum[3], median[3];
    for (int p = 0; p < 3; ++p) {
        auto &t = times[p];
        std::sort(t.begin(), t.end());
        minimum[p] = 1000 * t.front() / invoices;
        median[p] = 1000 * t[t.size() / 2] / invoices;
    }
    std::printf("invoices of three rows and three dues: %d, runs: %d (order alternating)\n", invoices, runs);
    std::printf("%-58s %9s %9s\n", "ms per invoice", "minimum", "median");
    const char *labels[] = {"posting routine",
                            "design floor (direct SQLite, same five files, one commit)",
                            "physical floor (direct SQLite, one file, one commit)"};
    for (int p = 0; p < 3; ++p) std::printf("%-58s %9.2f %9.2f\n", labels[p], minimum[p], median[p]);
    std::printf("routine / design floor:   %.2f (minimum)  %.2f (median)\n", minimum[0] / minimum[1],
                median[0] / median[1]);
    std::printf("routine / physical floor: %.2f (minimum)  %.2f (median)\n", minimum[0] / minimum[2],
                median[0] / median[2]);
    return 0;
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
        int progress[2];
        if (::pipe(progress) != 0) return 1;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(progress[0]);
            core::SetMessageAnswerer([](const std::string &, int, const std::string &) { return 1; });
            if (!OpenYear()) ::_exit(1);
            for (int n = 1 + k * 100000;; ++n) {
                auto doc = Invoice(n);
                registrations::PostSalesDocument(doc, Options());
                if (n == 1 + k * 100000) (void)!::write(progress[1], "p", 1);
            }
        }
        ::close(progress[1]);
        // The moment is chosen by the child's pace: within about two postings of its first one, however
        // slow the disk is today.
        const auto started = Clock::now();
        char c = 0;
        const bool posted = ::read(progress[0], &c, 1) == 1;
        ::close(progress[0]);
        const auto first = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started).count();
        if (posted) std::this_thread::sleep_for(std::chrono::microseconds(random() % (2 * first + 1)));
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
    int invoices = 1000, runs = 3;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--only" && i + 1 < argc) only = argv[++i];
        else invoices = std::max(1, std::atoi(argv[i]));
    }
    return Speed(invoices, runs, only);
}
