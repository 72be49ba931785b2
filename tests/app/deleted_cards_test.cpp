// A card saved at this workstation after another deleted its record (the customer, the supplier, the
// account, the bank account, the asset): the save is refused in words that name the record, never as an
// archive error, and nothing is written.
#include "assets/asset.h"
#include "bank/bank.h"
#include "books_fixture.h"
#include "core/archives.h"
#include "core/state.h"
#include "masterdata/chart.h"
#include "other_workstation.h"
#include "parties/party.h"

#include <functional>

namespace {

using testsupport::Message;

// The one test here plays five cards in turn against the same books: each row reads a record, has
// the other workstation delete it, then saves from the copy read before. SetUp adds the bank
// account and the asset those rows need; the customer, the supplier and the account come with the
// base fixture. The helpers open an archive, use it and close it again, so the deletion and the
// save meet in the stored archives and not through a shared handle.
class DeletedCards : public salestest::BooksFixture {
protected:
    void SetUp() override {
        BooksFixture::SetUp();
        core::CreateCashArchivesIfMissing();
        core::CreateAssetAndWithholdingArchivesIfMissing();
        core::BankAccountRecord account;
        account.Description = "Banca A";
        account.AccountNumber = "000011112222";
        Put("cc", "00077", account);
        core::FixedAssetRecord asset;
        asset.Description = "Furgone";
        asset.Rate = 20;
        asset.PurchaseDate = "15/03/2024";
        asset.Amount = asset.ToDepreciate = 1000;
        asset.RowYear[0] = 2024;
        asset.RowCost[0] = 1000;
        // The single plan row agrees with the amount: 100 % of the cost of 1000 is a quota of
        // 1000, all there is to depreciate.
        asset.RowOrdinaryPct[0] = asset.RowTotalPct[0] = 100;
        asset.RowOrdinaryQuota[0] = asset.RowTotalQuota[0] = 1000;
        Put("ba", "00003", asset);
        // These two handles stay open in this process, so what was written through them is flushed
        // before the other workstation opens the same archives.
        ASSERT_EQ(core::ArchiveFlush(core::State().hChartOfAccounts), 0);
        ASSERT_EQ(core::ArchiveFlush(core::State().hProgressivi), 0);
    }

    template <class R>
    static void Put(const char *archive, const std::string &key, const R &record) {
        std::int32_t handle = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath(archive), handle), 0);
        ASSERT_EQ(core::ArchivePut(handle, key, record, isam::kPutWrite), 0);
        ASSERT_EQ(core::ArchiveFlush(handle), 0);
        core::ArchiveClose(handle);
    }

    // The other workstation deletes the record `key` of `archive`.
    static void DeleteElsewhere(const char *archive, const std::string &key) {
        testsupport::OtherWorkstation other([archive, key](const testsupport::Channel &) {
            std::int32_t handle = 0;
            ASSERT_EQ(core::ArchiveOpen(core::ArchivePath(archive), handle), 0);
            ASSERT_EQ(core::ArchiveDelete(handle, key), 0);
            ASSERT_EQ(core::ArchiveFlush(handle), 0);
            core::ArchiveClose(handle);
        });
        EXPECT_EQ(other.Told(), std::vector<std::string>{});
    }

    // Every key of the archives a card's save could write.
    static std::vector<std::vector<std::string>> Keys() {
        // Keys are enough to catch a save that stores the deleted record again: it would show as
        // one key more. All three archives are read whichever card is saved, so a write into
        // another card's archive that adds a key shows too.
        return {testsupport::StoredKeys<core::AccountRecord>("pc"), testsupport::StoredKeys<core::BankAccountRecord>("cc"),
                testsupport::StoredKeys<core::FixedAssetRecord>("ba")};
    }
};

// A card's window: `load` reads the record as the window does when it opens and answers its save, made
// from that record with one field changed.
struct Card {
    const char *what;
    const char *archive, *key;
    // Called in two steps: the outer call runs while the record still exists and keeps a copy, the
    // function it returns runs after the deletion and saves from that copy.
    std::function<std::function<void()>()> load;
    // Only the start of the expected message, the part that names the record; the test appends the
    // ending common to all rows.
    const char *text;
};

// Gives nothing both when the archive does not open and when the key is not found; the handle is
// closed before returning, so the caller holds a plain copy.
template <class R>
std::optional<R> ReadRecord(const char *archive, const std::string &key) {
    std::int32_t handle = 0;
    if (core::ArchiveOpen(core::ArchivePath(archive), handle) != 0) return std::nullopt;
    R record;
    const bool found = core::ArchiveGet(handle, 0, isam::kReadKey, key, record) == 0;
    core::ArchiveClose(handle);
    return found ? std::optional<R>(record) : std::nullopt;
}

// Customers and suppliers share archive pc and this one save, so only the code tells the two rows
// apart. The expectation inside runs when the save is called, not when the record is loaded.
std::function<void()> PartySave(const std::string &code) {
    const core::AccountRecord loaded = ReadRecord<core::AccountRecord>("pc", code).value_or(core::AccountRecord{});
    return [code, loaded] {
        EXPECT_EQ(parties::ChangeParty(code, loaded, loaded.Description,
                                       [](core::AccountRecord &r) { r.Phone = "011 555"; }),
                  parties::ChangePartyResult::Failed);
    };
}

TEST_F(DeletedCards, ASaveOfARecordDeletedMeanwhileIsToldInWordsThatNameItAndWritesNothing) {
    const char *const tail = " è stato cancellato nel frattempo da un'altra postazione: non è stato registrato nulla";
    const Card cards[] = {
        {"a customer's card", "pc", "00052", [] { return PartySave("00052"); }, "Il cliente ROSSINI SRL"},
        {"a supplier's card", "pc", "00055", [] { return PartySave("00055"); }, "Il fornitore ROSSETTI FORNITURE"},
        {"an account's name", "pc", "00054",
         [] {
             return std::function<void()>([] {
                 // The rename takes just the code and the new name, so this row has no earlier
                 // copy to load.
                 EXPECT_EQ(masterdata::RenameMasterOrAccount("00054", "ROSSO VENEZIA"), masterdata::RenameResult::Failed);
             });
         },
         "Il conto n. 00054"},
        {"a bank account's card", "cc", "00077",
         [] {
             const auto loaded = ReadRecord<core::BankAccountRecord>("cc", "00077").value_or(core::BankAccountRecord{});
             return std::function<void()>([loaded] {
                 // The save receives both the record as read and the boxes as edited, here
                 // different only in the phone.
                 core::BankAccountRecord boxes = loaded;
                 boxes.Phone = "011 555";
                 EXPECT_EQ(bank::UpdateBankAccount("00077", loaded, boxes), bank::Outcome::Failed);
             });
         },
         "Il conto corrente n. 00077"},
        {"an asset's card", "ba", "00003",
         [] {
             const auto loaded = ReadRecord<core::FixedAssetRecord>("ba", "00003").value_or(core::FixedAssetRecord{});
             return std::function<void()>([loaded] {
                 // The entry is rebuilt from the loaded record and only its notes change; the plan
                 // is passed as it was.
                 assets::AssetEntry entry = assets::EntryOf(loaded);
                 entry.notes = "reparto C";
                 EXPECT_FALSE(assets::ChangeAsset("00003", loaded, entry, assets::PlanOf(loaded)).stored);
             });
         },
         "Il bene Furgone"},
    };
    for (const Card &card : cards) {
        SCOPED_TRACE(card.what);
        const std::function<void()> save = card.load();
        DeleteElsewhere(card.archive, card.key);
        // Taken after the deletion, so the missing key is already part of the comparison, and rows
        // need not put back what earlier ones deleted.
        const auto before = Keys();
        const int beepsBefore = beeps.count();
        save();
        // Exactly one message is expected: for the account, "Il conto n. 00054" followed by the
        // common ending.
        EXPECT_EQ(messages.messages(), (std::vector<Message>{{std::string(card.text) + tail, 48, "Attenzione"}}));
        EXPECT_EQ(beeps.count(), beepsBefore);
        EXPECT_EQ(Keys(), before);
        // Messages are emptied for the next row, while beeps keep adding up and are compared with
        // the count taken before each save.
        messages.clear();
    }
}

}  // namespace
