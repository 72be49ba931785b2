// Speed of the archive library against direct SQLite statements doing the same work.
//
// For N records of the sales VAT line layout: inserts with a flush every 10 records, the same inserts
// committed once at the end, reads by primary key in a shuffled order, and a full scan by next on a
// secondary index. Prints the times and the ratio
// library / direct for each. Usage: isam [N] (default 100000).
#include "isam/vmx.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Stores the same generated records through the isam calls and through hand-written SQLite
// statements, then compares the times. MakeLine derives a record from its number alone, so both
// sides get equal data; ToRecord shapes it for the library, while RunDirect binds it column by
// column. Each side runs twice on files of its own: with frequent commits followed by reads and a
// scan, then with one commit and no reads. The field positions in kSpec, kIndexes, ToRecord and
// RunDirect must agree, so a change of layout touches them all.
const char *kSpec = "$,x5$,$,x5$,#,$,$,#,$,#,x5$,$,x13$,x8$,#,#,$,$";
// One-based numbers of the fields marked x in kSpec; the arrays of Line count from zero, so field
// 14 is f[13].
const int kIndexes[] = {2, 4, 11, 13, 14};

// Two parallel arrays over the same 18 positions: a position is read from `d` if its field is a
// number, otherwise from `f`. Positions MakeLine leaves alone stay empty or 0.
struct Line {
    std::string f[18];
    double d[18] = {};
};

// The leading space is part of the key, so writes and reads must both build it here: 12 gives "
// 12".
std::string Key(int i) { return " " + std::to_string(i); }

Line MakeLine(int i) {
    char buf[32];
    Line l;
    const int month = 1 + i % 12;
    std::snprintf(buf, sizeof buf, "%02d", month);
    l.f[0] = buf;
    // Three neighbouring records share a number, as lines of one document: 6, 7 and 8 all give
    // 00002. It starts again after 99999.
    std::snprintf(buf, sizeof buf, "%05d", i / 3 % 100000);
    l.f[1] = buf;
    std::snprintf(buf, sizeof buf, "%02d/%02d/2016", 1 + i % 28, month);
    l.f[2] = l.f[8] = buf;
    std::snprintf(buf, sizeof buf, "%05d", 51 + i % 700);
    l.f[3] = buf;
    l.d[4] = (i % 1000) * 10.25;
    l.f[5] = "22";
    l.f[6] = " 22";
    l.d[7] = l.d[4] * 0.22;
    std::snprintf(buf, sizeof buf, "%05d", 800 + i % 40);
    l.f[10] = buf;
    std::snprintf(buf, sizeof buf, "2016%02d%02d", month, 1 + i % 28);
    // Eight digits of date and the five of f[1], which must be set by now, fill the 13 characters
    // of this key: record 7 gives 2016080800002.
    l.f[12] = buf + l.f[1];
    // The same number as f[1] but without the wrap. Index 14 therefore holds runs of up to three
    // equal keys, which the scan has to step through.
    std::snprintf(buf, sizeof buf, "%08d", i / 3);
    l.f[13] = buf;
    return l;
}

isam::Record ToRecord(const Line &l) {
    isam::Record r;
    // Zero-based kinds of the fields in kSpec: # at 4, 7, 9, 14 and 15, the positions RunDirect
    // also treats as numbers.
    const char types[] = "$$$$#$$#$#$$$$##$$";
    for (int k = 0; k < 18; ++k) {
        if (types[k] == '#') r.emplace_back(l.d[k]);
        else r.emplace_back(l.f[k]);
    }
    return r;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void Die(const char *what, int status) {
    std::fprintf(stderr, "%s failed: %d\n", what, status);
    std::exit(1);
}

struct Times {
    double insert = 0, read = 0, scan = 0;
    long scanned = 0;
};

// Inserts n records, flushing every `flushEvery` records (0: one commit at the end); with `reads`, then
// reads them by key in `order` and scans them by next on index 14.
Times RunLibrary(const std::string &base, int n, int flushEvery, bool reads, const std::vector<int> &order) {
    Times t;
    if (int st = isam::VmxCreate(base, 8, 0, 0, 0, kSpec)) Die("VmxCreate", st);
    std::int32_t h = 0;
    if (int st = isam::VmxOpen(base, 0, 3, h)) Die("VmxOpen", st);
    auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= n; ++i) {
        // Building the key and the record counts in the insert time, as it does in RunDirect.
        if (int st = isam::VmxPut(h, Key(i), ToRecord(MakeLine(i)), 1)) Die("VmxPut", st);
        if (flushEvery > 0 && i % flushEvery == 0) isam::VmxFlush(h);
    }
    // Writes what the last batch left over; with flushEvery 0 this is the only flush, and its cost
    // belongs to the insert time.
    isam::VmxFlush(h);
    t.insert = Seconds(start);
    if (!reads) {
        isam::VmxClose(h);
        return t;
    }

    std::string ik, pk;
    isam::Record r;
    start = std::chrono::steady_clock::now();
    for (int i : order)
        if (int st = isam::VmxGet(h, 0, 1, Key(i), ik, pk, r)) Die("VmxGet by key", st);
    t.read = Seconds(start);

    start = std::chrono::steady_clock::now();
    // Starts before the first key of index 14. Any status other than 0 ends the loop, so main
    // compares the count with n to notice a scan cut short.
    isam::VmxBOF(h, 14);
    while (isam::VmxGet(h, 14, 2, "", ik, pk, r) == 0) ++t.scanned;
    t.scan = Seconds(start);
    isam::VmxClose(h);
    return t;
}

void Exec(sqlite3 *db, const std::string &sql) {
    char *err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", err ? err : "?");
        std::exit(1);
    }
}

Times RunDirect(const std::string &path, int n, int flushEvery, bool reads, const std::vector<int> &order) {
    Times t;
    sqlite3 *db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_busy_timeout(db, 30000);
    std::string schema = "PRAGMA journal_mode=DELETE; CREATE TABLE records(pk TEXT NOT NULL";
    for (int k = 1; k <= 18; ++k) schema += ", f" + std::to_string(k) + (k == 5 || k == 8 || k == 10 || k == 15 || k == 16 ? " REAL" : " TEXT");
    // The k columns hold the normalised copies of the indexed fields, beside the values as given
    // in the f columns.
    for (int k : kIndexes) schema += ", k" + std::to_string(k) + " TEXT NOT NULL";
    schema += ", kpk TEXT NOT NULL, seq INTEGER PRIMARY KEY); CREATE UNIQUE INDEX i0 ON records(kpk);";
    // With seq as second column, equal keys have a fixed order and the scan below can follow the
    // index without sorting.
    for (int k : kIndexes) schema += "CREATE INDEX i" + std::to_string(k) + " ON records(k" + std::to_string(k) + ", seq);";
    Exec(db, schema);

    std::string insert = "INSERT INTO records(pk";
    for (int k = 1; k <= 18; ++k) insert += ",f" + std::to_string(k);
    for (int k : kIndexes) insert += ",k" + std::to_string(k);
    insert += ",kpk) VALUES(?";
    // One mark for pk is already there; these 24 stand for the 18 fields, the 5 index keys and
    // kpk.
    for (int k = 0; k < 18 + 5 + 1; ++k) insert += ",?";
    insert += ") ON CONFLICT(kpk) DO NOTHING";
    sqlite3_stmt *ins = nullptr;
    sqlite3_prepare_v2(db, insert.c_str(), -1, &ins, nullptr);
    auto start = std::chrono::steady_clock::now();
    // Without an open transaction SQLite would commit each insert by itself.
    Exec(db, "BEGIN IMMEDIATE");
    for (int i = 1; i <= n; ++i) {
        const Line l = MakeLine(i);
        const std::string key = Key(i);
        int c = 1;
        sqlite3_bind_text(ins, c++, key.c_str(), -1, SQLITE_TRANSIENT);
        for (int k = 0; k < 18; ++k, ++c) {
            if (k == 4 || k == 7 || k == 9 || k == 14 || k == 15) sqlite3_bind_double(ins, c, l.d[k]);
            else sqlite3_bind_text(ins, c, l.f[k].c_str(), -1, SQLITE_TRANSIENT);
        }
        for (int k : kIndexes) {
            // The widths 13, 8 and 5 are those kSpec gives these fields. The text dies before the
            // statement runs, so SQLITE_TRANSIENT makes SQLite keep its own copy.
            const std::string nk = isam::NormaliseKey(l.f[k - 1], k == 13 ? 13 : k == 14 ? 8 : 5);
            sqlite3_bind_text(ins, c++, nk.c_str(), -1, SQLITE_TRANSIENT);
        }
        const std::string nk = isam::NormaliseKey(key, 8);
        sqlite3_bind_text(ins, c, nk.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(ins);
        // A statement must be reset before new values can be bound to it for the next record.
        sqlite3_reset(ins);
        if (flushEvery > 0 && i % flushEvery == 0) {
            Exec(db, "COMMIT");
            Exec(db, "BEGIN IMMEDIATE");
        }
    }
    // Closes the last batch, which is empty when n is a multiple of flushEvery.
    Exec(db, "COMMIT");
    t.insert = Seconds(start);
    sqlite3_finalize(ins);
    if (!reads) {
        sqlite3_close(db);
        return t;
    }

    std::string cols = "pk";
    for (int k = 1; k <= 18; ++k) cols += ",f" + std::to_string(k);
    // Column 0 is pk, hence k + 1. The text pointers are not null, because the insert binds a
    // string, even an empty one, to each text column.
    auto readRow = [](sqlite3_stmt *s, Line &l) {
        for (int k = 0; k < 18; ++k) {
            if (k == 4 || k == 7 || k == 9 || k == 14 || k == 15) l.d[k] = sqlite3_column_double(s, k + 1);
            else l.f[k] = reinterpret_cast<const char *>(sqlite3_column_text(s, k + 1));
        }
    };
    sqlite3_stmt *get = nullptr;
    sqlite3_prepare_v2(db, ("SELECT " + cols + " FROM records WHERE kpk=?").c_str(), -1, &get, nullptr);
    Line l;
    start = std::chrono::steady_clock::now();
    for (int i : order) {
        const std::string nk = isam::NormaliseKey(Key(i), 8);
        sqlite3_bind_text(get, 1, nk.c_str(), -1, SQLITE_TRANSIENT);
        // Every key in `order` was inserted, so a missing row means the comparison is worthless
        // and the run stops.
        if (sqlite3_step(get) != SQLITE_ROW) Die("direct read", 1);
        readRow(get, l);
        sqlite3_reset(get);
    }
    t.read = Seconds(start);
    sqlite3_finalize(get);

    sqlite3_stmt *scan = nullptr;
    sqlite3_prepare_v2(db, ("SELECT " + cols + " FROM records ORDER BY k14, seq").c_str(), -1, &scan, nullptr);
    start = std::chrono::steady_clock::now();
    while (sqlite3_step(scan) == SQLITE_ROW) {
        readRow(scan, l);
        ++t.scanned;
    }
    t.scan = Seconds(start);
    sqlite3_finalize(scan);
    sqlite3_close(db);
    return t;
}

}  // namespace

int main(int argc, char **argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    // mkdtemp writes the final name over the X's, so this must be an array of its own and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/pivra-bench-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::string dir = tmpl;
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i + 1;
    // The fixed seed gives both sides, and repeated runs with the same library, one order in which
    // each key from 1 to n comes once.
    std::shuffle(order.begin(), order.end(), std::mt19937(42));

    const Times lib = RunLibrary(dir + "/2016abiv", n, 10, true, order);
    const Times direct = RunDirect(dir + "/direct.db", n, 10, true, order);
    const Times libOnce = RunLibrary(dir + "/2016abia", n, 0, false, order);
    const Times directOnce = RunDirect(dir + "/once.db", n, 0, false, order);

    std::printf("archive library against direct SQLite, %d records of the sales VAT line layout\n", n);
    std::printf("%-40s %10s %10s %7s\n", "work", "library s", "direct s", "ratio");
    auto row = [](const char *what, double a, double b) {
        // A direct time of 0 prints the ratio 0.00 instead of dividing by it.
        std::printf("%-40s %10.3f %10.3f %7.2f\n", what, a, b, b > 0 ? a / b : 0.0);
    };
    row("inserts, flush every 10 records", lib.insert, direct.insert);
    row("inserts, one commit at the end", libOnce.insert, directOnce.insert);
    row("reads by primary key (shuffled)", lib.read, direct.read);
    row("full scan by next on index 14", lib.scan, direct.scan);
    // Scan times can be compared only if both sides went through all n records.
    if (lib.scanned != n || direct.scanned != n)
        std::printf("scanned %ld and %ld records, expected %d\n", lib.scanned, direct.scanned, n);
    std::system(("rm -rf '" + dir + "'").c_str());
    return 0;
}
