// A company year AB 2016 with its chart, counters, VAT archives and dues, and helpers to fill the
// archives and read the chart back.
#pragma once

#include "core/archives.h"
#include "core/state.h"
#include "support.h"

#include <optional>
#include <string>
#include <vector>

namespace charttest {

class ChartYearFixture : public testsupport::CompanyYearFixture {
protected:
    void SetUp() override {
        CompanyYearFixture::SetUp();
        CreateArchives({"pc", "pr", "ia", "iv", "ic", "sd", "sf"});
        OpenCounters();
        OpenChartOfAccounts();
        SetCounter("conto", 50);
    }

    // A master ("m", nature "c" or "r") or an account ("cc", under `master`) as the registration
    // stores them; a customer ("c") or supplier ("f") under its party master.
    void Add(const std::string &code, const std::string &name, const std::string &kind, const std::string &nature = "",
             const std::string &master = "") {
        core::AccountRecord a;
        a.Description = name;
        a.Kind = kind;
        a.Nature = nature;
        if (kind == "m") {
            a.MasterCode = code;
            a.SortKey = code + "00000";
        } else {
            a.MasterCode = kind == "c" ? "00001" : kind == "f" ? "00002" : master;
            a.SortKey = a.MasterCode + code;
        }
        ASSERT_EQ(core::ArchivePut(core::State().hChartOfAccounts, code, a, isam::kPutAddOnly), 0) << code;
    }

    static std::optional<core::AccountRecord> Record(const std::string &code) {
        core::AccountRecord a;
        if (core::ArchiveGet(core::State().hChartOfAccounts, 0, isam::kReadKey, code, a) != 0) return std::nullopt;
        return a;
    }

    // The codes of the chart, in code order.
    static std::vector<std::string> Codes() {
        auto &s = core::State();
        std::vector<std::string> codes;
        core::AccountRecord a;
        core::ArchiveBOF(s.hChartOfAccounts, 0);
        while (core::ArchiveGet(s.hChartOfAccounts, 0, isam::kReadNext, "", a) == 0) codes.push_back(s.PrimaryKeyOut);
        return codes;
    }

    // Writes one record into a company-year archive that is not kept open.
    template <class R>
    void Put(const char *archive, const std::string &key, const R &record) {
        std::int32_t handle = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath(archive), handle), 0) << archive;
        ASSERT_EQ(core::ArchivePut(handle, key, record, isam::kPutAddOnly), 0) << archive << " " << key;
        core::ArchiveClose(handle);
    }

    std::vector<testsupport::Message> Messages() const { return messages.messages(); }
};

}  // namespace charttest
