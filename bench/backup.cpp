// Speed of the backup and the restore of a company year: 100,000 VAT lines (iv), 50,000 dues (sd) and
// 20,000 cash movements (cx). Prints the time of the backup, of the restore, and of libzip alone
// deflating the same bytes in memory; the goal is a backup within 1.5 times libzip alone.
// Usage: backup [scale] (default 1: the counts above).
#include "isam/vmx.h"
#include "maintenance/backup.h"

#include <zip.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

void Fill(const std::string &base, int count, const char *spec) {
    isam::VmxCreate(base, 12, 0, 0, 0, spec);
    isam::FieldSpec fields;
    isam::ParseFieldSpec(spec, fields);
    std::int32_t h = 0;
    isam::VmxOpen(base, 0, 0, h);
    for (int i = 0; i < count; ++i) {
        isam::Record r = isam::BlankRecord(fields);
        r[0] = std::to_string(i);
        r[1] = "Descrizione della riga " + std::to_string(i % 977);
        r[2] = 1000.0 + i % 4096;
        r[3] = "2024-" + std::to_string(1 + i % 12);
        isam::VmxPut(h, std::to_string(i), r, isam::kPutWrite);
        if (i % 1000 == 999) isam::VmxFlush(h);
    }
    isam::VmxClose(h);
}

// libzip alone: the same files deflated into a zip held in memory.
double LibzipAlone(const std::string &data, const std::vector<std::string> &files) {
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
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(memory);
    zip_t *za = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
    for (std::size_t i = 0; i < files.size(); ++i)
        zip_file_add(za, files[i].c_str(), zip_source_buffer(za, bytes[i].data(), bytes[i].size(), 0), 0);
    zip_close(za);
    const double t = Seconds(start);
    zip_source_free(memory);
    return t;
}

}  // namespace

int main(int argc, char **argv) {
    const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
    const std::string root = std::filesystem::temp_directory_path() / ("pivra-bench-backup-" + std::to_string(::getpid()));
    const std::string data = root + "/data/";
    std::filesystem::create_directories(data);
    const char *spec = "x12$,x30$,#,x8$,$,$,#,#";
    Fill(data + "2024ABiv", static_cast<int>(100000 * scale), spec);
    Fill(data + "2024ABsd", static_cast<int>(50000 * scale), spec);
    Fill(data + "2024ABcx", static_cast<int>(20000 * scale), spec);
    Fill(data + "dataz", 2, spec);
    isam::VmxCloseAll();
    const auto files = maintenance::CompanyYearBackupFiles(data, "2024", "AB");
    const std::string zip = root + "/b.zip";

    auto start = Clock::now();
    const bool written = maintenance::WriteBackup(zip, data, files, true, {});
    const double backup = Seconds(start);
    start = Clock::now();
    const auto restored = maintenance::RestoreBackup(zip, data, false, {}, {});
    const double restore = Seconds(start);
    const double alone = LibzipAlone(data, files);
    std::printf("backup   %8.3f s%s\n", backup, written ? "" : " (failed)");
    std::printf("restore  %8.3f s%s\n", restore, restored.code == 0 ? "" : " (failed)");
    std::printf("libzip   %8.3f s (same bytes, in memory)\n", alone);
    std::printf("backup / libzip %.2f (goal: at most 1.50)\n", backup / alone);
    isam::VmxCloseAll();
    std::filesystem::remove_all(root);
    return written && restored.code == 0 ? 0 : 1;
}
