// Disposing of a fixed asset and deleting one: the checks, what is written, and the error log's lines.
#include "asset_fixture.h"

#include <fstream>
#include <iterator>

#include "assets/removal.h"
#include "core/message.h"
#include "core/record.h"
#include "core/status.h"

namespace {

using testsupport::Message;

// The tests start from one stored asset, key 00007, bought on 15/03/2015, with five yearly rows of
// which the second is registered. They look it up by description, then dispose of it or delete it,
// and read the record and the log back.
class RemovalTest : public testsupport::AssetFixture {
protected:
    void SetUp() override {
        // The override replaces the base set-up, so it has to be called explicitly, before
        // anything is stored.
        AssetFixture::SetUp();
        auto plan = assets::ComputeDepreciationPlan(1000, 20, false, 2015);
        plan.rows[1].registered = true;
        PutAsset("00007", "Tornio CNC", plan);
        // PutAsset is given no purchase date or notes, so the stored record is read back,
        // completed and rewritten under the same key.
        std::int32_t handle = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("ba"), handle), 0);
        core::FixedAssetRecord r;
        ASSERT_EQ(core::ArchiveGet(handle, 0, isam::kReadKey, "00007", r), 0);
        r.PurchaseDate = "15/03/2015";
        r.Notes = "reparto B";
        ASSERT_EQ(core::ArchivePut(handle, "00007", r, isam::kPutRewrite), 0);
        core::ArchiveClose(handle);
    }

    static std::string FileText(const std::string &path) {
        // A file that cannot be opened reads as an empty text, so a log not yet created compares
        // equal to "".
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(RemovalTest, ADisposalDateBeforeThePurchaseIsRefusedAndThePurchaseDayPasses) {
    EXPECT_FALSE(assets::CheckDisposal("Tornio CNC", "14/03/2015"));
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"La data inserita è precedente alla data di acquisto.",
                                                          core::kStyleExclamation, ""}}));
    messages.clear();
    EXPECT_EQ(assets::CheckDisposal("Tornio CNC", "15/03/2015"), "00007");
    // The description has to match whole: the beginning of one finds nothing, and no message is
    // shown.
    EXPECT_EQ(assets::CheckDisposal("Tornio", "15/03/2015"), std::nullopt);
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(RemovalTest, TheDisposalChangesOnlyTheFlagTheDateAndTheNote) {
    const auto before = StoredAsset("00007");
    ASSERT_TRUE(assets::DisposeAsset("00007", "20/06/2024", "venduto"));
    auto after = StoredAsset("00007");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->Disposed, 1);
    EXPECT_EQ(after->DisposalDate, "20/06/2024");
    EXPECT_EQ(after->DisposalNote, "venduto");
    // With the three fields put back, the whole records must be equal, so the plan and the notes
    // are covered too.
    after->Disposed = before->Disposed;
    after->DisposalDate = before->DisposalDate;
    after->DisposalNote = before->DisposalNote;
    EXPECT_TRUE(core::ToRecord(*after) == core::ToRecord(*before));

    const Message disposed{"   Il bene ammortizzabile risulta già dismesso", core::kStyleExclamation, ""};
    EXPECT_FALSE(assets::CheckDisposal("Tornio CNC", "21/06/2024"));
    // DisposeAsset checks the flag itself and does not rely on CheckDisposal having been called,
    // hence the same message twice. The first disposal date stays.
    EXPECT_FALSE(assets::DisposeAsset("00007", "21/06/2024", "altro"));
    EXPECT_EQ(messages.messages(), (std::vector<Message>{disposed, disposed}));
    EXPECT_EQ(StoredAsset("00007")->DisposalDate, "20/06/2024");
}

TEST_F(RemovalTest, TheDeletionRemovesTheRecordAndLogsIt) {
    // A partial description deletes nothing and leaves the log empty, so the lines found below
    // come from the real deletion.
    EXPECT_FALSE(assets::DeleteAsset("Tornio"));
    EXPECT_EQ(FileText(core::ErrorLogPath()), "");
    ASSERT_TRUE(assets::DeleteAsset("Tornio CNC"));
    EXPECT_FALSE(StoredAsset("00007"));
    const std::string log = FileText(core::ErrorLogPath());
    EXPECT_NE(log.find("---------------"), std::string::npos);
    EXPECT_NE(log.find("Cancellato dai beni ammortizzabili Tornio CNC"), std::string::npos);
    EXPECT_TRUE(messages.messages().empty());
}

}  // namespace
