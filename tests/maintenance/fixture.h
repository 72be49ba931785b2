// What the maintenance tests share: archives in a data folder with a sentinel folder beside it, the
// folder's files by name and bytes, and zip files built entry by entry.
#pragma once

#include "core/archive_table.h"
#include "isam/vmx.h"
#include "open_elsewhere.h"
#include "support.h"

#include <zip.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace maintenancetest {

// The layout of archives whose names stand for none of the program's.
const std::string kLayout = "x10$,$";

// The base name of a path: what follows its last "/".
inline std::string BaseName(const std::string &path) { return path.substr(path.find_last_of('/') + 1); }

// The place of the first single text field of a layout: where the tests keep a record's text; the number
// of fields when it has none.
inline std::size_t TextField(const isam::FieldSpec &spec) {
    for (std::size_t i = 0; i < spec.fields.size(); ++i)
        if (spec.fields[i].type == isam::FieldType::Text && spec.fields[i].arrayLength == 0) return i;
    return spec.fields.size();
}

// A record of the layout of the archive open at `h` holding `text` (a blank one when it has no text field).
inline isam::Record TextRecord(std::int32_t h, const std::string &text) {
    isam::FieldSpec spec;
    int keyLength = 0;
    isam::VmxDescribe(h, spec, keyLength);
    isam::Record r = isam::BlankRecord(spec);
    if (TextField(spec) < r.size()) r[TextField(spec)] = text;
    return r;
}

// Creates the archive `base`, of the layout of the archive its name stands for, holding the records
// key -> text.
inline void MakeArchive(const std::string &base, const std::map<std::string, std::string> &records) {
    const core::ArchiveDef *def = core::ArchiveStandingFor(BaseName(base));
    const std::string layout = def ? std::string(def->fieldSpec) : kLayout;
    ASSERT_EQ(isam::VmxCreate(base, def ? def->keyLength : 10, 0, 0, 0, layout), 0) << base;
    isam::FieldSpec spec;
    ASSERT_TRUE(isam::ParseFieldSpec(layout, spec));
    std::int32_t h = 0;
    ASSERT_EQ(isam::VmxOpen(base, 0, 0, h), 0);
    for (const auto &[k, v] : records) ASSERT_EQ(isam::VmxPut(h, k, TextRecord(h, v), isam::kPutWrite), 0);
    ASSERT_EQ(isam::VmxClose(h), 0);
}

// The records of an archive, key -> text; empty when it does not open.
inline std::map<std::string, std::string> Records(const std::string &base) {
    std::map<std::string, std::string> out;
    std::int32_t h = 0;
    if (isam::VmxOpen(base, 0, 0, h) != 0) return out;
    isam::FieldSpec spec;
    int keyLength = 0;
    isam::VmxDescribe(h, spec, keyLength);
    isam::Record r;
    std::string ik, pk;
    while (isam::VmxGet(h, 0, isam::kReadNext, "", ik, pk, r) == 0)
        out[pk] = TextField(spec) < r.size() ? std::get<std::string>(r[TextField(spec)]) : std::string();
    isam::VmxClose(h);
    return out;
}

// The files and links of a folder (not below it): name -> bytes, a link as "-> target".
inline std::map<std::string, std::string> Snapshot(const std::string &folder) {
    std::map<std::string, std::string> files;
    for (const auto &e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (e.is_symlink()) files[name] = "-> " + std::filesystem::read_symlink(e.path()).string();
        else if (e.is_regular_file()) files[name] = testsupport::ReadFile(e.path().string());
        else files[name] = "<folder>";
    }
    return files;
}

// The names whose bytes differ between two snapshots, for a readable failure; "" when they are equal.
inline std::string Differences(const std::map<std::string, std::string> &a, const std::map<std::string, std::string> &b) {
    std::string out;
    for (const auto &[name, bytes] : a)
        if (!b.count(name)) out += " -" + name;
        else if (b.at(name) != bytes) out += " ~" + name;
    for (const auto &[name, bytes] : b)
        if (!a.count(name)) out += " +" + name;
    return out;
}

// An archive held open by another workstation (tests/support/open_elsewhere.h).
using HeldElsewhere = testsupport::OpenElsewhere;

struct ZipItem {
    std::string name;
    std::string bytes;
    enum Kind { File, Link, Folder } kind = File;
};

// Writes a zip of `items`; a link entry holds its target as bytes, as zip tools store links.
inline void MakeZip(const std::string &path, const std::vector<ZipItem> &items) {
    int error = 0;
    zip_t *za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(za, nullptr);
    for (const auto &item : items) {
        zip_int64_t index;
        if (item.kind == ZipItem::Folder) {
            index = zip_dir_add(za, item.name.c_str(), ZIP_FL_ENC_RAW);
        } else {
            zip_source_t *src = zip_source_buffer(za, item.bytes.data(), item.bytes.size(), 0);
            index = zip_file_add(za, item.name.c_str(), src, ZIP_FL_ENC_RAW);
        }
        ASSERT_GE(index, 0) << item.name;
        if (item.kind == ZipItem::Link)
            zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
    ASSERT_EQ(zip_close(za), 0);
}

// The entries of a zip, name -> inflated bytes.
inline std::map<std::string, std::string> ZipEntries(const std::string &path) {
    std::map<std::string, std::string> out;
    int error = 0;
    zip_t *za = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!za) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
        std::string bytes(st.size, '\0');
        zip_file_t *f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
        if (f) {
            zip_fread(f, bytes.data(), bytes.size());
            zip_fclose(f);
        }
        out[st.name] = bytes;
    }
    zip_discard(za);
    return out;
}

inline void WriteBytes(const std::string &path, const std::string &bytes) {
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A data folder "data/" and a sentinel folder "outside/" beside it, in a temporary folder.
class MaintenanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = dir.path() + "data/";
        outside = dir.path() + "outside/";
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(outside);
        WriteBytes(outside + "2024ABiv.ISD", "sentinel");
    }
    void TearDown() override { isam::VmxCloseAll(); }

    // Company AB 2024 with its year archives, its company sets, BK.DAT and error log; AC 2024; CI.
    void MakeCompanies() {
        MakeArchive(data + "dataz", {{"AB", "Alfa"}, {"AC", "Acme"}, {"CI", "Cirro"}});
        MakeArchive(data + "civa", {{"22", "Iva 22"}});
        MakeArchive(data + "2024ABiv", {{"1", "riga uno"}, {"2", "riga due"}});
        MakeArchive(data + "2024ABpr", {{"mra", "7"}});
        MakeArchive(data + "ABba", {{"B1", "bene"}});
        MakeArchive(data + "ABnx", {{"N1", "nota"}});
        MakeArchive(data + "2024ACiv", {{"1", "altra"}});
        MakeArchive(data + "2024CIiv", {{"1", "cirro"}});
        MakeArchive(data + "CIba", {{"B1", "cirro"}});
        WriteBytes(data + "2024ABBK.DAT", "01/01/2024\r\n");
        WriteBytes(data + "2024AB--.isx", "log\r\n");
    }

    testsupport::TempDir dir;
    std::string data, outside;
};

}  // namespace maintenancetest
