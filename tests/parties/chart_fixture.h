// A company year with its chart and counters, and helpers to fill the chart and read it back.
#pragma once

#include "core/archives.h"
#include "core/state.h"
#include "support.h"

#include <optional>
#include <string>
#include <vector>

namespace partytest {

using testsupport::Message;

class ChartFixture : public testsupport::CompanyYearFixture {
protected:
    void SetUp() override {
        CompanyYearFixture::SetUp();
        core::State().AccountingYear = year;
        CreateArchives({"pc", "pr", "sd", "sf"});
        OpenCounters();
        OpenChartOfAccounts();
        SetCounter("conto", 50);
    }

    // A master ("m"), an account ("cc", under the master 00051) or a party ("c", "f", "ag") of the chart.
    static core::AccountRecord Party(const std::string &name, const std::string &kind) {
        core::AccountRecord a;
        a.Description = name;
        a.Kind = kind;
        a.MasterCode = kind == "c" ? "00001" : kind == "f" ? "00002" : "00051";
        return a;
    }
    static void Put(const std::string &code, core::AccountRecord a) {
        a.SortKey = a.Kind == "m" ? code + "00000" : a.MasterCode + code;
        ASSERT_EQ(core::ArchivePut(core::State().hChartOfAccounts, code, a, isam::kPutAddOnly), 0) << code;
    }
    static void Add(const std::string &code, const std::string &name, const std::string &kind) {
        Put(code, Party(name, kind));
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

    std::vector<Message> Messages() const { return messages.messages(); }

    std::string year = "2016";
};

}  // namespace partytest
