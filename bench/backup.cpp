// Speed of the backup and the restore of a company year: 100,000 VAT lines (iv), 50,000 dues (sd) and
// 20,000 cash movements (cx). Prints the times of the backup, of the restore, and of libzip alone
// writing the same files' bytes (read beforehand) into a zip file flushed to the disk, each warm and
// repeated (minimum and median); the goal is a backup within 1.5 times libzip alone. Also the time to
// refuse a zip of 20,000 empty entries that stand for nothing, and a zip of 2,000 sound archives under
// names of no archive of the program (goal: each under a second, nothing written).
// Usage: backup [scale] [runs] (default 1: the counts above; 3 runs).
#include "core/archive_table.h"
#include "isam/vmx.h"
#include "maintenance/backup.h"

#include <zip.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Creates the archive `base` with the layout its name stands for in the archive table, holding `count`
// records whose every field holds a value of its kind.
void Fill(const std::string &base, int count) {
    const core::ArchiveDef *def = core::ArchiveStandingFor(base.substr(base.find_last_of('/') + 1));
    const std::string spec(def->fieldSpec);
    isam::VmxCreate(base, def->keyLength, 0, 0, 0, spec);
    isam::FieldSpec fields;
    isam::ParseFieldSpec(spec, fields);
    std::int32_t h = 0;
    isam::VmxOpen(base, 0, 0, h);
    for (int i = 0; i < count; ++i) {
        isam::Record r = isam::BlankRecord(fields);
        for (std::size_t f = 0; f < fields.fields.size(); ++f) {
            if (fields.fields[f].arrayLength) continue;
            switch (fields.fields[f].type) {
            case isam::FieldType::Text: r[f] = std::string("Descrizione ").append(std::to_string((i + f) % 977)); break;
            case isam::FieldType::Double: r[f] = 1000.0 + (i + f) % 4096; break;
            default: r[f] = static_cast<std::int32_t>((i + f) % 1000); break;
            }
        }
        isam::VmxPut(h, std::to_string(i), r, isam::kPutWrite);
        if (i % 1000 == 999) isam::VmxFlush(h);
    }
    isam::VmxClose(h);
}

// libzip alone: the same files, already read whole into memory, written into a zip file on the disk and
// flushed, as the backup writes the archives' images; a floor, since the backup reads them as well.
double LibzipAlone(const std::string &data, const std::vector<std::string> &files, const std::string &zipPath) {
    std::vector<std::string> bytes;
    for (const auto &f : files) {
        FILE *in = std::fopen((data + f).c_str(), "rb");
        std::string b;
        char buf[65536];
        std::size_t n;
        while (in && (n = std::fread(buf, 1, sizeof buf, in)) > 0) b.append(buf, n);
        if (in) std::fclose(in);
        bytes.push_back(std::move(b));
    }
    const auto start = Clock::now();
    ::unlink(zipPath.c_str());
    int error = 0;
    zip_t *za = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za) return -1;
    for (std::size_t i = 0; i < files.size(); ++i)
        zip_file_add(za, files[i].c_str(), zip_source_buffer(za, bytes[i].data(), bytes[i].size(), 0), 0);
    if (zip_close(za) != 0) return -1;
    const int fd = ::open(zipPath.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    return synced ? Seconds(start) : -1;
}

// A zip of `count` empty entries, each a lock file without its archive.
bool ManyEmptyEntries(const std::string &zipPath, int count) {
    int error = 0;
    zip_t *za = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za) return false;
    for (int i = 0; i < count; ++i)
        zip_file_add(za, std::string("e").append(std::to_string(i)).append(".ISF").c_str(),
                     zip_source_buffer(za, "", 0, 0), 0);
    return zip_close(za) == 0;
}

// A zip of `count` copies of the archive `archive` under names that stand for no archive ("junk00000.ISD").
bool ManyMadeUpNames(const std::string &zipPath, const std::string &archive, int count) {
    std::ifstream in(archive, std::ios::binary);
    // The buffers are read when the zip is closed, below, while `bytes` still stands.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int error = 0;
    zip_t *za = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    bool ok = za && !bytes.empty();
    for (int i = 0; i < count && ok; ++i) {
        char name[20];
        std::snprintf(name, sizeof name, "junk%05d.ISD", i);
        ok = zip_file_add(za, name, zip_source_buffer(za, bytes.data(), bytes.size(), 0), 0) >= 0;
    }
    return za && zip_close(za) == 0 && ok;
}

// Seconds with three decimals, whatever the C library's locale.
std::string Fixed(double seconds) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 3).ptr);
}

struct Figures {
    std::vector<double> runs;
    void Add(double s) { runs.push_back(s); }
    double Min() const { return *std::min_element(runs.begin(), runs.end()); }
    double Median() const {
        auto sorted = runs;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

}  // namespace

int main(int argc, char **argv) {
    const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string root = std::filesystem::temp_directory_path() / ("pivra-bench-backup-" + std::to_string(::getpid()));
    const std::string data = root + "/data/";
    std::filesystem::create_directories(data);
    Fill(data + "2024ABiv", static_cast<int>(100000 * scale));
    Fill(data + "2024ABsd", static_cast<int>(50000 * scale));
    Fill(data + "2024ABcx", static_cast<int>(20000 * scale));
    Fill(data + "dataz", 2);
    isam::VmxCloseAll();
    const auto files = maintenance::CompanyYearBackupFiles(data, "2024", "AB");
    const std::string zip = root + "/b.zip", alone = root + "/alone.zip";

    // A first pass of each, not counted, so that every timed run reads the files from a warm cache.
    bool ok = maintenance::WriteBackup(zip, data, files, true, {}) && LibzipAlone(data, files, alone) >= 0;
    Figures backup, restore, libzip;
    for (int r = 0; r < runs && ok; ++r) {
        // The order alternates, so that neither always runs right after the other's writes.
        for (int step = 0; step < 2 && ok; ++step) {
            if ((step == 0) == (r % 2 == 0)) {
                auto start = Clock::now();
                ok = maintenance::WriteBackup(zip, data, files, true, {});
                backup.Add(Seconds(start));
            } else {
                const double s = LibzipAlone(data, files, alone);
                ok = s >= 0;
                libzip.Add(s);
            }
        }
        if (!ok) break;
        auto start = Clock::now();
        const int code = maintenance::RestoreBackup(zip, data, false, {}, {}).code;
        if (code != 0) std::fputs(("restore refused: " + std::to_string(code) + "\n").c_str(), stderr);
        ok = code == 0;
        restore.Add(Seconds(start));
        isam::VmxCloseAll();
    }
    const std::string many = root + "/many.zip";
    Figures refused;
    ok = ok && ManyEmptyEntries(many, 20000);
    for (int r = 0; r < runs && ok; ++r) {
        auto start = Clock::now();
        ok = maintenance::RestoreBackup(many, data, false, {}, {}).code == maintenance::kNameNotAllowed;
        refused.Add(Seconds(start));
    }
    const std::string madeUp = root + "/madeup.zip";
    Figures refusedNames;
    ok = ok && ManyMadeUpNames(madeUp, data + "dataz.ISD", 2000);
    for (int r = 0; r < runs && ok; ++r) {
        auto start = Clock::now();
        ok = maintenance::RestoreBackup(madeUp, data, false, {}, {}).code == maintenance::kNameNotAllowed;
        refusedNames.Add(Seconds(start));
    }
    if (!ok) {
        std::fprintf(stderr, "backup: a backup, a restore or libzip failed\n");
        std::filesystem::remove_all(root);
        return 1;
    }
    std::printf("%d runs, warm, backup and libzip in alternating order (seconds)\n", runs);
    std::printf("%-48s %9s %9s\n", "", "minimum", "median");
    std::printf("%-48s %9.3f %9.3f\n", "backup", backup.Min(), backup.Median());
    std::printf("%-48s %9.3f %9.3f\n", "restore", restore.Min(), restore.Median());
    std::printf("%-48s %9.3f %9.3f\n", "libzip alone (same bytes, zip file flushed)", libzip.Min(), libzip.Median());
    std::printf("backup / libzip %.2f (minimum)  %.2f (median) (goal: at most 1.50)\n", backup.Min() / libzip.Min(),
                backup.Median() / libzip.Median());
    std::fputs(("zip of 20,000 empty entries refused: " + Fixed(refused.Min()) + " (minimum)  " +
                Fixed(refused.Median()) + " (median) (goal: under 1.000)\n").c_str(),
               stdout);
    std::fputs(("zip of 2,000 archives under made-up names refused: " + Fixed(refusedNames.Min()) + " (minimum)  " +
                Fixed(refusedNames.Median()) + " (median) (goal: under 1.000)\n").c_str(),
               stdout);
    isam::VmxCloseAll();
    std::filesystem::remove_all(root);
    return 0;
}
