// What the tests of companies and years share: a company registry in a temporary data folder, readers
// of whole archives and of the data folder, and the layouts of a company year's archives.
#pragma once

#include "company/company.h"
#include "company/registry.h"
#include "core/archives.h"
#include "core/session.h"
#include "core/state.h"
#include "isam/vmx.h"
#include "support.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace companytest {

// Every record of an archive in primary-key order.
template <class R>
std::map<std::string, R> ReadAll(const std::string &path) {
    std::map<std::string, R> out;
    std::int32_t h = 0;
    if (core::ArchiveOpen(path, h) != 0) return out;
    core::ArchiveBOF(h, 0);
    R rec;
    while (core::ArchiveGet(h, 0, isam::kReadNext, "", rec) == 0) out[core::State().PrimaryKeyOut] = rec;
    core::ArchiveClose(h);
    return out;
}

// The names of the files of the data folder, with their contents.
inline std::map<std::string, std::string> Snapshot(const std::string &folder) { return testsupport::FolderFiles(folder); }

// A clean program on a temporary data folder, with helpers for the registry's slots and a company year.
class CompanyFixture : public testsupport::ProgramFixture {
protected:
    core::CompanyRecord Slot(const std::string &code) {
        core::CompanyRecord r;
        r.Name = "<unreadable>";
        core::ArchiveGet(core::State().hCompanies, 0, isam::kReadKey, code, r);
        return r;
    }

    void SetSlot(const std::string &code, const std::string &name, std::int16_t used, std::int16_t taken,
                 const std::string &password = "") {
        core::CompanyRecord r;
        r.Name = name;
        r.SlotUsed = used;
        r.SlotTaken = taken;
        r.Password = password;
        ASSERT_EQ(core::ArchivePut(core::State().hCompanies, code, r, isam::kPutWrite), 0);
        core::ArchiveFlush(core::State().hCompanies);
    }

    // Chooses a company year as the company choice leaves it: state, record and the three open archives.
    void OpenCompanyYear(const std::string &code, const std::string &year) {
        auto &s = core::State();
        s.CompanyCode = code;
        s.AccountingYear = year;
        s.CompanyRec = Slot(code);
        const std::string base = dir.path() + year + code;
        ASSERT_EQ(core::ArchiveOpen(base + "ct", s.hCt), 0);
        ASSERT_EQ(core::ArchiveOpen(base + "pc", s.hChartOfAccounts), 0);
        ASSERT_EQ(core::ArchiveOpen(base + "pr", s.hProgressivi), 0);
    }
};

// The registry as a new installation has it, open on its shared handle.
class RegistryTest : public CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        company::RecreateRegistry();
        ASSERT_EQ(core::ArchiveOpen(dir.file("dataz"), core::State().hCompanies), 0);
    }
};

// The field layout and key length of an archive compared with the expected ones.
inline ::testing::AssertionResult HasLayout(const std::string &path, int keyLength, const std::string &spec) {
    std::int32_t h = 0;
    if (isam::VmxOpen(path, 0, 3, h) != 0) return ::testing::AssertionFailure() << path << " does not open";
    isam::FieldSpec actual, expected;
    int actualKey = 0;
    const bool described = isam::VmxDescribe(h, actual, actualKey);
    isam::VmxClose(h);
    if (!described || !isam::ParseFieldSpec(spec, expected))
        return ::testing::AssertionFailure() << path << ": no layout";
    if (actualKey != keyLength) return ::testing::AssertionFailure() << path << ": key length " << actualKey;
    if (actual.fields.size() != expected.fields.size())
        return ::testing::AssertionFailure() << path << ": " << actual.fields.size() << " fields";
    for (std::size_t i = 0; i < actual.fields.size(); ++i) {
        const auto &a = actual.fields[i];
        const auto &e = expected.fields[i];
        if (a.type != e.type || a.arrayLength != e.arrayLength || a.indexLength != e.indexLength)
            return ::testing::AssertionFailure() << path << ": field " << i + 1 << " differs";
    }
    if (actual.derived.size() != expected.derived.size())
        return ::testing::AssertionFailure() << path << ": derived indexes differ";
    for (std::size_t i = 0; i < actual.derived.size(); ++i)
        if (actual.derived[i].number != expected.derived[i].number ||
            actual.derived[i].fields != expected.derived[i].fields)
            return ::testing::AssertionFailure() << path << ": derived index differs";
    return ::testing::AssertionSuccess();
}

// The company-year archives with their key lengths and field layouts. The chart of accounts
// carries the program's index of kind and name besides the fields.
struct Layout {
    const char *name;
    int keyLength;
    const char *spec;
};
inline const std::vector<Layout> &YearLayouts() {
    static const std::vector<Layout> layouts = {
        {"ct", 1, "$,$,$,$,$,$"},
        {"pc", 5, "x30$,$,$,$,$,$,x16$,$,$,$,x2$,$,x10$,$,$,$,$,$,$,#,#,#,#,#,#,$;58=11+1"},
        {"iv", 8, "$,x5$,$,x5$,#,$,$,#,$,#,x5$,$,x13$,x8$,#,#,$,$"},
        {"ia", 8, "$,x5$,$,$,x5$,#,$,$,#,$,#,x5$,$,x13$,x8$,#,#,$,$"},
        {"ic", 8, "$,x8$,$,#,$,$,#,#,x5$,x8$,#,#,$,$"},
        {"tt", 8, "x8$,$,$,$,$"},
        {"si", 1, "#############"},
        {"sd", 8, "$,$,x5$,#,x8$,$,x13$,$,$,$,$,#,#"},
        {"sf", 8, "$,$,x5$,#,x8$,$,x13$,$,$,$"},
        {"cc", 5, "x30$,$,$,$,$,$,$,$,$,$,#,#,#,#,#,$,$"},
        {"cx", 8, "x5$,x8$,x13$,$,#,#,$,#,#,$,$"},
        {"ra", 8, "x8$,x5$,x13$,#,#,#,#,#,$,#,$,$,$,#,#,#,#"},
        {"pr", 10, "&,$"},
    };
    return layouts;
}
inline constexpr const char *kAssetSpec =
    "X30$,$,$,#,$,$,#,#,#,%,$,%,%,%,$,$,A61%,A61#,A61#,A61#,A61#,A61#,A61#,A61#,A61#,A61$,A61%,$,$,$,#,#,#";

}  // namespace companytest
