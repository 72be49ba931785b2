// A company year with its counters and the bank archives (the cash account among them), and helpers to
// write and read accounts, movements and dues directly.
#pragma once

#include "core/archives.h"
#include "core/state.h"
#include "support.h"

#include <optional>
#include <string>
#include <vector>

namespace banktest {

using testsupport::Message;

// Gives a test a 2024 company year on disk and direct access to its archives, so that data can be
// seeded and results checked without going through the windows. A read or write opens the archive
// by name, does its work and closes it again, so no handle stays open between calls. The typed
// helpers for accounts ("cc") and movements ("cx") rest on the generic ones. The year in
// core::State() is shared with the code under test, and SetUp must have run before a helper is
// used.
class BankFixture : public testsupport::CompanyYearFixture {
protected:
    void SetUp() override {
        CompanyYearFixture::SetUp();
        auto &s = core::State();
        s.AccountingYear = "2024";
        s.YearDateMask = "__/__/2024";
        s.TodayDate = "12/12/2024";
        CreateArchives({"pr", "sd", "sf"});
        OpenCounters();
        core::CreateCashArchivesIfMissing();
        // With the counter at 7 the next account registered gets the key 00008, which the tests
        // rely on.
        SetCounter("conto", 7);
        SetCounter("mcc", 0);
    }

    template <class R>
    static void Put(const char *archive, const std::string &key, const R &record) {
        std::int32_t h = 0;
        // A failed open ends only this helper, not the calling test, which goes on without the
        // record.
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath(archive), h), 0) << archive;
        // A key already there is rewritten whole. EXPECT rather than ASSERT, so that the archive
        // is still closed after a failed write.
        EXPECT_EQ(core::ArchivePut(h, key, record, isam::kPutWrite), 0) << archive << " " << key;
        core::ArchiveClose(h);
    }
    template <class R>
    static std::optional<R> Get(const char *archive, const std::string &key) {
        std::int32_t h = 0;
        // An archive that does not open and a key that is not found both give nullopt.
        if (core::ArchiveOpen(core::ArchivePath(archive), h) != 0) return std::nullopt;
        R record;
        const bool found = core::ArchiveGet(h, 0, isam::kReadKey, key, record) == 0;
        core::ArchiveClose(h);
        if (!found) return std::nullopt;
        return record;
    }
    // The primary keys of an archive in key order.
    template <class R>
    static std::vector<std::string> Keys(const char *archive) {
        std::vector<std::string> keys;
        std::int32_t h = 0;
        if (core::ArchiveOpen(core::ArchivePath(archive), h) != 0) return keys;
        R record;
        // Steps from the start of the primary index until a read returns non-zero. The key comes
        // back in the shared state, so it is copied before the next read overwrites it.
        core::ArchiveBOF(h, 0);
        while (core::ArchiveGet(h, 0, isam::kReadNext, "", record) == 0) keys.push_back(core::State().PrimaryKeyOut);
        core::ArchiveClose(h);
        return keys;
    }

    static void PutAccount(const std::string &key, const std::string &description, double balance = 0) {
        core::BankAccountRecord a;
        a.Description = description;
        a.Balance = balance;
        Put("cc", key, a);
    }
    static void PutMovement(const std::string &number, const std::string &account, const std::string &dateKey,
                            double dare, double avere, double origin = 0, const std::string &description = "Mov") {
        core::CashMovementRecord m;
        m.Account = account;
        m.DateKey = dateKey;
        // Account and date joined, such as "0000820240105", which sorts by account and then by
        // date. The Balance stored in the account is not touched here.
        m.AccountDate = account + dateKey;
        m.Description = description;
        m.Dare = dare;
        m.Avere = avere;
        m.FromPayment = origin;
        Put("cx", number, m);
    }
    static std::optional<core::BankAccountRecord> Account(const std::string &key) {
        return Get<core::BankAccountRecord>("cc", key);
    }
    static double Balance(const std::string &key) {
        const auto a = Account(key);
        // A missing account gives an unlikely figure instead of 0, so it can't pass for an empty
        // balance.
        return a ? a->Balance : -999999;
    }
    static std::optional<core::CashMovementRecord> Movement(const std::string &number) {
        return Get<core::CashMovementRecord>("cx", number);
    }
    static std::vector<std::string> MovementKeys() { return Keys<core::CashMovementRecord>("cx"); }
    static std::vector<std::string> AccountKeys() { return Keys<core::BankAccountRecord>("cc"); }

    std::vector<Message> Messages() const { return messages.messages(); }
    std::vector<std::string> Texts() const { return messages.texts(); }
};

}  // namespace banktest
