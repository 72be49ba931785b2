// The open, close and create procedures of the archive layer and the record copies.
#include "core/archives.h"
#include "core/writeback.h"
#include "core/message.h"
#include "core/moment.h"
#include "core/posting.h"
#include "core/state.h"
#include "isam/moment.h"
#include "support.h"
#include "child_process.h"

#include <optional>
#include <set>

namespace {

class ArchivesTest : public testsupport::CompanyYearFixture {
protected:
    void SetUp() override {
        CompanyYearFixture::SetUp();
        CreateArchives({"pr"});
        OpenCounters();
    }

    // Every primary key of an archive, in key order.
    template <class R>
    std::vector<std::string> Keys(std::int32_t handle) {
        std::vector<std::string> keys;
        R r;
        core::ArchiveBOF(handle, 0);
        while (core::ArchiveGet(handle, 0, isam::kReadNext, "", r) == 0) keys.push_back(core::State().PrimaryKeyOut);
        return keys;
    }
};

TEST_F(ArchivesTest, BudgetAndEntryDefaultsAreCreatedSilentlyWhenMissing) {
    auto &s = core::State();
    core::OpenBudgetArchive();
    core::OpenNxArchive();
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_TRUE(isam::VmxExists(dir.file("2016ABbp")));
    EXPECT_TRUE(isam::VmxExists(dir.file("ABnx")));  // the company's, for all years
    EXPECT_TRUE(Keys<core::BudgetRecord>(s.hBudget).empty());
    s.EntryDefaultsRecW.LastAccount = "00057";
    EXPECT_EQ(core::ArchivePut(s.hNx, "FV00051", s.EntryDefaultsRecW, isam::kPutWrite), 0);
    core::CloseNxArchive();
    core::CloseBudgetArchive();
    EXPECT_TRUE(messages.messages().empty());
    // A second open finds the archive and its record.
    core::OpenNxArchive();
    EXPECT_EQ(core::ArchiveGet(s.hNx, 0, isam::kReadKey, "FV00051", s.EntryDefaultsRec), 0);
    EXPECT_EQ(s.EntryDefaultsRec.LastAccount, "00057");
    core::CloseNxArchive();
}

TEST_F(ArchivesTest, OpeningBankAccountsInAYearWithoutCashArchivesCreatesBothWithTheCashAccount) {
    auto &s = core::State();
    SetCounter("mcc", 41);
    core::OpenBankAccountsArchive();
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(s.ArchiveStatus, 0);
    EXPECT_TRUE(isam::VmxExists(dir.file("2016ABcx")));
    EXPECT_EQ(Keys<core::BankAccountRecord>(s.hBankAccounts), std::vector<std::string>{"99999"});
    core::BankAccountRecord cash;
    cash.Description = "something else";
    ASSERT_EQ(core::ArchiveGet(s.hBankAccounts, 0, isam::kReadKey, "99999", cash), 0);
    core::BankAccountRecord expected;
    expected.Description = "Cassa contante";
    EXPECT_EQ(core::ToRecord(cash), core::ToRecord(expected));
    EXPECT_EQ(Counter("mcc"), 0);
    core::CloseBankAccountsArchive();
}

TEST_F(ArchivesTest, OpeningMovementsFirstCreatesTheSamePair) {
    auto &s = core::State();
    SetCounter("mcc", 9);
    core::OpenCashMovementsArchive();
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_TRUE(Keys<core::CashMovementRecord>(s.hCashMovements).empty());
    core::CloseCashMovementsArchive();
    core::OpenBankAccountsArchive();
    EXPECT_EQ(Keys<core::BankAccountRecord>(s.hBankAccounts), std::vector<std::string>{"99999"});
    EXPECT_EQ(Counter("mcc"), 0);
}

TEST_F(ArchivesTest, AMissingMovementsArchiveIsCreatedAloneAndBankAccountsAndCounterAreKept) {
    auto &s = core::State();
    ASSERT_EQ(core::ArchiveCreate(core::ArchivePath("cc"), *core::FindArchive("cc")), 0);
    std::int32_t h = 0;
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("cc"), h), 0);
    s.BankAccountRecW = core::BankAccountRecord{};
    s.BankAccountRecW.Description = "Banca di prova";
    ASSERT_EQ(core::ArchivePut(h, "00051", s.BankAccountRecW, isam::kPutAddOnly), 0);
    core::ArchiveClose(h);
    SetCounter("mcc", 17);

    core::OpenBankAccountsArchive();
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(Keys<core::BankAccountRecord>(s.hBankAccounts), std::vector<std::string>{"00051"});
    EXPECT_EQ(Counter("mcc"), 17);
    EXPECT_TRUE(isam::VmxExists(dir.file("2016ABcx")));
    core::CloseBankAccountsArchive();
}

TEST_F(ArchivesTest, AssetsAndWithholdingAreCreatedAsAPairWithTheirCounters) {
    auto &s = core::State();
    SetCounter("mra", 5);
    SetCounter("ba", 6);
    core::OpenAssetsArchive();
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_TRUE(isam::VmxExists(dir.file("ABba")));
    EXPECT_TRUE(isam::VmxExists(dir.file("2016ABra")));
    EXPECT_EQ(Counter("mra"), 0);
    EXPECT_EQ(Counter("ba"), 0);
    core::CloseAssetsArchive();

    // A new year of the same company lacks only ra: the assets and their counter stay.
    s.AccountingYear = "2017";
    core::ArchiveClose(s.hProgressivi);
    CreateArchives({"pr"});
    OpenCounters();
    SetCounter("mra", 3);
    SetCounter("ba", 12);
    core::OpenWithholdingArchive();
    EXPECT_TRUE(isam::VmxExists(dir.file("2017ABra")));
    EXPECT_EQ(Counter("mra"), 0);
    EXPECT_EQ(Counter("ba"), 12);
    core::CloseWithholdingArchive();
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(ArchivesTest, AMissingArchiveThatIsNotCreatedOnDemandIsReported) {
    core::OpenSalesVatArchive();
    EXPECT_EQ(core::State().ArchiveStatus, 13);
    ASSERT_EQ(messages.messages().size(), 2u);
    EXPECT_EQ(messages.messages()[0].text, "ERRORE DOS");
    EXPECT_EQ(messages.messages()[1].text,
              "Errore:  13\rOperazione: apertura file\rArchivio: iva vendite\rPosizione:  25");
    EXPECT_NE(testsupport::ReadFile(dir.file("2016AB--.isx")).find("Archivio: iva vendite Posizione:  25"),
              std::string::npos);
}

TEST_F(ArchivesTest, AFailedCloseOfAnUnknownHandleIsOnlyLogged) {
    core::State().hSalesVat = 987654;
    core::CloseSalesVatArchive();
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_NE(testsupport::ReadFile(dir.file("2016AB--.isx"))
                  .find("Operazione: chiusura file Archivio: iva vendite Posizione:  44"),
              std::string::npos);
}

TEST_F(ArchivesTest, AFailedReadLeavesTheBufferAndEmptiesTheKeyOuts) {
    auto &s = core::State();
    SetCounter("iv", 7);
    ASSERT_EQ(core::ArchiveGet(s.hProgressivi, 0, isam::kReadKey, "iv", s.ProgressiviRec), 0);
    EXPECT_EQ(s.PrimaryKeyOut, "iv");
    EXPECT_EQ(core::ArchiveGet(s.hProgressivi, 0, isam::kReadKey, "nothing", s.ProgressiviRec), 1);
    EXPECT_EQ(s.ProgressiviRec.Value, 7);
    EXPECT_EQ(s.PrimaryKeyOut, "");
    EXPECT_EQ(s.IndexKeyOut, "");
}

// ---------------------------------------------------------------------------------------------
// Record copies

// Gives every field of a record a value of its own, different for each seed.
template <class R>
R Filled(int seed) {
    R r;
    R unused;
    core::ForEachFieldPair(unused, r, [&](int n, const auto &, auto &field) {
        using T = std::remove_cvref_t<decltype(field)>;
        auto value = [&](auto *tag, int k) {
            using E = std::remove_pointer_t<decltype(tag)>;
            if constexpr (std::is_same_v<E, std::string>) return "v" + std::to_string(seed * 1000 + n * 10 + k);
            else return static_cast<E>(seed * 100 + n + k);
        };
        if constexpr (core::detail::IsStdArray<T>::value) {
            for (std::size_t k = 0; k < field.size(); ++k)
                field[k] = value(static_cast<typename T::value_type *>(nullptr), static_cast<int>(k));
        } else {
            field = value(static_cast<T *>(nullptr), 0);
        }
    });
    return r;
}

// The numbers of the fields (and for arrays "n[k]") in which two records agree.
template <class R>
std::set<std::string> Agreeing(const R &a, R b) {
    std::set<std::string> out;
    core::ForEachFieldPair(a, b, [&](int n, const auto &x, auto &y) {
        using T = std::remove_cvref_t<decltype(x)>;
        if constexpr (core::detail::IsStdArray<T>::value) {
            for (std::size_t k = 0; k < x.size(); ++k)
                if (x[k] == y[k]) out.insert(std::to_string(n) + "[" + std::to_string(k) + "]");
        } else if (x == y) {
            out.insert(std::to_string(n));
        }
    });
    return out;
}

template <class R>
std::set<std::string> FieldsCopiedBy(void (*copy)(), R core::ProgramState::*read, R core::ProgramState::*write) {
    auto &s = core::State();
    s.*read = Filled<R>(1);
    s.*write = Filled<R>(2);
    copy();
    return Agreeing(s.*read, s.*write);
}

std::set<std::string> Numbers(int from, int to, std::set<std::string> more = {}) {
    for (int n = from; n <= to; ++n) more.insert(std::to_string(n));
    return more;
}

template <class R>
std::set<std::string> AllFields() {
    const R r = Filled<R>(1);
    return Agreeing(r, r);
}

TEST_F(ArchivesTest, EachCopyProcedureCopiesExactlyItsFields) {
    using S = core::ProgramState;
    EXPECT_EQ(FieldsCopiedBy(core::CopyAccountRecord, &S::AccountRec, &S::AccountRecW), Numbers(1, 19, {"26"}));
    // A counter and a due whole: nothing of an earlier write through the buffer stays in a rewrite.
    EXPECT_EQ(FieldsCopiedBy(core::CopyProgressiviRecord, &S::ProgressiviRec, &S::ProgressiviRecW),
              AllFields<core::CounterRecord>());
    EXPECT_EQ(FieldsCopiedBy(core::CopyCustomerScheduleRecord, &S::CustomerDueRec, &S::CustomerDueRecW),
              AllFields<core::CustomerDueDate>());
    EXPECT_EQ(FieldsCopiedBy(core::CopySupplierScheduleRecord, &S::SupplierDueRec, &S::SupplierDueRecW),
              AllFields<core::SupplierDueDate>());
    EXPECT_EQ(FieldsCopiedBy(core::CopyBankAccountRecord, &S::BankAccountRec, &S::BankAccountRecW),
              AllFields<core::BankAccountRecord>());
    EXPECT_EQ(FieldsCopiedBy(core::CopyAssetRecord, &S::AssetRec, &S::AssetRecW), AllFields<core::FixedAssetRecord>());

    // The parameters: everything but element 0 of each array, the spare numbers (field 59) and the
    // spare texts 66 to 74, which every store writes as zeros and empty texts.
    std::set<std::string> param = AllFields<core::ParamRecord>();
    for (auto it = param.begin(); it != param.end();) {
        const bool spare = it->starts_with("59[") || (*it >= "66" && *it <= "74" && it->size() == 2);
        it = it->ends_with("[0]") || spare ? param.erase(it) : std::next(it);
    }
    EXPECT_EQ(FieldsCopiedBy(core::CopyParamRecord, &S::ParamRec, &S::ParamRecW), param);
}

// What a landing of this run changed is known element by element: a posting taken back notes nothing, a
// write outside postings forgets what was noted, a put of what stands changes nothing and notes nothing,
// a key is one whatever its trailing blanks, and another process (or a child's view of this run) knows
// none of it.
TEST_F(ArchivesTest, WhatALandingOfThisRunChangedIsKnownElementByElementAndByNoOtherProcess) {
    CreateArchives({"cc"});
    std::int32_t handle = 0;
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("cc"), handle), 0);
    const auto account = [](double balance, const char *abi = "03069") {
        core::BankAccountRecord record;
        record.Description = "Banca Popolare";
        record.Abi = abi;
        record.Balance = balance;
        return core::ToRecord(record);
    };
    const auto put = [&](double balance, bool land, const char *abi = "03069") {
        core::Posting posting;
        core::BankAccountRecord record;
        EXPECT_TRUE(core::FromRecord(account(balance, abi), record));
        EXPECT_EQ(core::ArchivePut(handle, "00001", record, isam::kPutWrite), 0);
        if (land) EXPECT_TRUE(posting.Commit("cc", 1));
        else posting.Abandon();
    };
    const core::FieldElement balance = core::ElementOf(&core::BankAccountRecord::Balance);
    const core::FieldElement abi = core::ElementOf(&core::BankAccountRecord::Abi);
    const auto changed = [&](const isam::Record &standing, core::FieldElement element,
                             const std::string &key = "00001") -> std::string {
        const auto last = core::ChangedHereAt(handle, key, standing, element);
        if (!last) return "none";
        return std::to_string(last->landing) + (last->standsSo ? " stands" : " changed since");
    };
    core::BankAccountRecord first;
    ASSERT_TRUE(core::FromRecord(account(10), first));
    EXPECT_EQ(core::ArchivePutAtOnce(handle, "00001", first, isam::kPutWrite), 0);
    EXPECT_EQ(changed(account(10), balance), "none");
    const core::ReadMark start = core::LandingMark();
    put(20, false);
    EXPECT_EQ(changed(account(20), balance), "none");
    EXPECT_EQ(core::LandingMark(), start);
    put(10, true);   // as it stands: nothing changed, nothing landed
    EXPECT_EQ(core::LandingMark(), start);
    EXPECT_EQ(changed(account(10), balance), "none");
    put(30, true);
    const std::string landed = std::to_string(start + 1);
    EXPECT_EQ(changed(account(30), balance), landed + " stands");
    EXPECT_EQ(changed(account(30), balance, "00001  "), landed + " stands");
    EXPECT_EQ(changed(account(31), balance), landed + " changed since");
    EXPECT_EQ(changed(account(30), abi), "none");   // written as it stood
    EXPECT_FALSE(core::DeletedHereAt(handle, "00001"));

    // Another process, which knows nothing of this run's changes, changes the ABI: this run's next
    // landing, which rewrites the record as it stands, changes the balance alone.
    const auto elsewhere = [&](const char *abi) {
        testsupport::ChildProcess child([&, abi](const testsupport::Channel &channel) {
            isam::VmxCloseAll();
            std::int32_t own = 0;
            bool ok = core::ArchiveOpen(core::ArchivePath("cc"), own) == 0 &&
                      !core::ChangedHereAt(own, "00001", account(30), core::ElementOf(&core::BankAccountRecord::Balance));
            if (ok && abi) {
                core::Posting posting;
                core::BankAccountRecord record;
                ok = core::FromRecord(account(30, abi), record) &&
                     core::ArchivePut(own, "00001", record, isam::kPutWrite) == 0 && posting.Commit("cc", 1);
            }
            core::ArchiveClose(own);
            channel.Send(ok ? 'y' : 'n');
        });
        EXPECT_EQ(child.Receive(), 'y');
        EXPECT_EQ(child.WaitExit(), 0);
    };
    elsewhere(nullptr);
    EXPECT_EQ(changed(account(30), balance), landed + " stands");
    core::ArchiveClose(handle);
    elsewhere("02008");
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("cc"), handle), 0);
    put(40, true, "02008");
    const std::string second = std::to_string(start + 2);
    EXPECT_EQ(changed(account(40, "02008"), balance), second + " stands");
    EXPECT_EQ(changed(account(40, "02008"), abi), "none");

    // Deleted in a landed posting; written again, then deleted, outside postings (no window's work):
    // nothing of it is this run's.
    {
        core::Posting posting;
        EXPECT_EQ(core::ArchiveDelete(handle, "00001"), 0);
        EXPECT_TRUE(posting.Commit("cc", 1));
    }
    EXPECT_EQ(core::DeletedHereAt(handle, "00001"), std::optional<core::ReadMark>(start + 3));
    EXPECT_EQ(changed(account(40, "02008"), balance), "none");
    EXPECT_EQ(core::ArchivePutAtOnce(handle, "00001", first, isam::kPutWrite), 0);
    EXPECT_FALSE(core::DeletedHereAt(handle, "00001"));
    // Added in a landed posting: every element it gave a value is this run's, an empty one is not.
    EXPECT_EQ(core::ArchiveDeleteAtOnce(handle, "00001"), 0);
    put(50, true);
    EXPECT_EQ(changed(account(50), abi), std::to_string(start + 4) + " stands");
    EXPECT_EQ(changed(account(50), core::ElementOf(&core::BankAccountRecord::Cab)), "none");
    // A zero landed with its sign (a zero amount negated) reads back without it: it stands as landed.
    put(-0.0, true);
    core::BankAccountRecord read;
    ASSERT_EQ(core::ArchiveGet(handle, 0, isam::kReadKey, "00001", read), 0);
    EXPECT_EQ(changed(core::ToRecord(read), balance), std::to_string(core::LandingMark()) + " stands");
    core::ArchiveClose(handle);
}

// Who changed meanwhile what a window read, judged for the very fields a refusal names: a landing of this
// run since the window read that changed the field to what stands is another window's; one before it
// (what stands was put back to it by someone) is either's; a field no landing of this run left as it
// stands is another workstation's, though this run rewrote the record since; fields judged differently are
// either's. A restore of this run since the read is either's for every field of the archives it replaced;
// before the read it tells nothing. A window that knows no mark cannot tell a landing since from one before.
TEST_F(ArchivesTest, AWindowNamesAnotherWindowOnlyForTheFieldsALandingOfThisRunChangedSinceItRead) {
    CreateArchives({"cc"});
    std::int32_t handle = 0;
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("cc"), handle), 0);
    core::BankAccountRecord account;
    account.Description = "Banca Popolare";
    account.Abi = "03069";
    const auto land = [&](double balance, bool deleted = false) {
        core::Posting posting;
        account.Balance = balance;
        EXPECT_EQ(deleted ? core::ArchiveDelete(handle, "00001") : core::ArchivePut(handle, "00001", account, isam::kPutWrite), 0);
        EXPECT_TRUE(posting.Commit("cc", 1));
    };
    using F = core::BankAccountRecord;
    const auto by = [&](std::vector<core::FieldElement> fields, std::optional<core::ReadMark> readAt,
                        double balance, const char *abi = "03069") {
        core::BankAccountRecord standing = account;
        standing.Balance = balance;
        standing.Abi = abi;
        return core::ChangedMeanwhileBy(handle, "00001", standing, fields, readAt);
    };
    const std::vector<core::FieldElement> balance{core::ElementOf(&F::Balance)}, abi{core::ElementOf(&F::Abi)},
        both{core::ElementOf(&F::Balance), core::ElementOf(&F::Abi)};
    using By = core::MeanwhileBy;
    land(10);
    const core::ReadMark afterFirst = core::LandingMark();
    EXPECT_EQ(by(balance, afterFirst, 10), By::Either);
    EXPECT_EQ(by(balance, afterFirst, 11), By::AnotherDesk);
    {
        core::Posting taken;
        account.Balance = 15;
        EXPECT_EQ(core::ArchivePut(handle, "00001", account, isam::kPutWrite), 0);
        taken.Abandon();
    }
    EXPECT_EQ(core::LandingMark(), afterFirst);
    land(20);
    EXPECT_EQ(by(balance, afterFirst, 20), By::AnotherWindow);
    EXPECT_EQ(by(balance, core::LandingMark(), 20), By::Either);
    EXPECT_EQ(by(balance, std::nullopt, 20), By::Either);
    EXPECT_EQ(by(balance, afterFirst, 10), By::AnotherDesk);
    // Another workstation changed the ABI before this run's landing, which left it as it stood.
    EXPECT_EQ(by(abi, afterFirst, 20, "02008"), By::AnotherDesk);
    EXPECT_EQ(by(both, afterFirst, 20, "02008"), By::Either);
    EXPECT_EQ(by({}, afterFirst, 20), By::Either);
    const core::ReadMark beforeDeletion = core::LandingMark();
    land(0, true);
    EXPECT_EQ(core::DeletedMeanwhileBy(handle, "00001", beforeDeletion), By::AnotherWindow);
    EXPECT_EQ(core::DeletedMeanwhileBy(handle, "00001", core::LandingMark()), By::Either);
    EXPECT_EQ(core::DeletedMeanwhileBy(handle, "00002", beforeDeletion), By::AnotherDesk);
    land(30);

    // A restore of this run replaces the archive: what this run landed there before is forgotten.
    const core::ReadMark beforeRestore = core::LandingMark();
    core::NoteRestoredHere({core::State().DataPath + "2016abcc"});
    const core::ReadMark afterRestore = core::LandingMark();
    EXPECT_GT(afterRestore, beforeRestore);
    EXPECT_EQ(by(balance, beforeRestore, 30), By::Either);
    EXPECT_EQ(by(abi, beforeRestore, 30, "02008"), By::Either);
    EXPECT_EQ(core::DeletedMeanwhileBy(handle, "00002", beforeRestore), By::Either);
    EXPECT_EQ(by(balance, afterRestore, 25), By::AnotherDesk);
    EXPECT_EQ(core::DeletedMeanwhileBy(handle, "00002", afterRestore), By::AnotherDesk);
    land(40);
    EXPECT_EQ(by(balance, afterRestore, 40), By::AnotherWindow);
    EXPECT_EQ(by(both, afterRestore, 40, "02008"), By::Either);
    EXPECT_EQ(by(abi, afterRestore, 40, "02008"), By::AnotherDesk);
    const std::string archive = core::ArchivePath("cc");
    EXPECT_TRUE(core::LandedInto([&](const std::string &path) { return path == archive; }, beforeRestore));
    EXPECT_FALSE(core::LandedInto([&](const std::string &path) { return path == archive; }, core::LandingMark()));
    core::ArchiveClose(handle);

    EXPECT_EQ(core::ChangedMeanwhileText({"Il conto corrente n. 00001"}, "ABI 03069", By::Either),
              "Il conto corrente n. 00001 è stato modificato nel frattempo (ABI 03069): non è stato registrato nulla");
}

}  // namespace

// A read of one moment whose moment a wait of this process ended (VmxReleaseCursors stands back as a wait
// for the user does) is done again; one that told the user something meanwhile is not, nor one within a
// posting, where no moment is begun.
TEST_F(ArchivesTest, AReadOfOneMomentIsDoneAgainOnlyWhenItsMomentWasEndedAndItToldNothing) {
    auto &s = core::State();
    const auto counter = [&] {
        core::CounterRecord r;
        core::ArchiveGet(s.hProgressivi, 0, isam::kReadKey, "iv", r);
    };
    const struct {
        const char *name;
        bool standBack, tell, posting;
        int runs;
    } cases[] = {
        {"stood", false, false, false, 1},
        {"ended by a wait", true, false, false, 2},
        {"ended by a wait, a message told", true, true, false, 1},
        {"within a posting", true, false, true, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<core::Posting> posting;
        if (c.posting) posting.emplace();
        int runs = 0;
        core::ReadAtOneMoment([&] {
            ++runs;
            EXPECT_EQ(isam::VmxMomentUnderWay(), !c.posting);
            counter();
            if (runs > 1) return;
            if (c.standBack) isam::VmxReleaseCursors();
            if (c.tell) core::ShowMessage("Avviso", 48, "");
        });
        EXPECT_EQ(runs, c.runs);
        EXPECT_FALSE(isam::VmxMomentUnderWay());
        if (posting) posting->Abandon();
    }
    EXPECT_EQ(messages.messages().size(), 1u);
}
