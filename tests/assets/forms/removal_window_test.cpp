// The disposal and the deletion windows of a fixed asset, driven as the user drives them.
#include "assets/forms/removalforms.h"
#include "forms_fixture.h"

#include "core/message.h"
#include "core/status.h"
#include "shell/datebox.h"
#include "shell/forms.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <fstream>
#include <string>
#include <iterator>

namespace {

using assets::ANNBENE;
using assets::DIMISBENE;
using testsupport::Message;

const char *const kDisposalQuestion =
    "Il bene ammortizzabile sarà dismesso definitivamente e non potrà essere annullata l'operazione. Confermare?";
const char *const kDeletionQuestion =
    "Il bene ammortizzabile sarà cancellato definitivamente e non potrà essere recuperato. Confermare "
    "l'operazione?";

// Every test starts from one stored asset, 00007 "Tornio CNC", bought on 15/03/2015. The date
// checks below are built around that day.
class RemovalWindowTest : public testsupport::AssetFormsTest {
protected:
    void SetUp() override {
        AssetFormsTest::SetUp();
        PutAsset("00007", "Tornio CNC", assets::ComputeDepreciationPlan(1000, 20, false, 2015));
        // The purchase date is set by reading the stored record back, changing that one field and
        // rewriting it under the same key, so what PutAsset stored in the other fields is kept. A
        // failed ASSERT here is fatal in SetUp, and the test body then does not run.
        std::int32_t handle = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("ba"), handle), 0);
        core::FixedAssetRecord r;
        ASSERT_EQ(core::ArchiveGet(handle, 0, isam::kReadKey, "00007", r), 0);
        r.PurchaseDate = "15/03/2015";
        ASSERT_EQ(core::ArchivePut(handle, "00007", r, isam::kPutRewrite), 0);
        core::ArchiveClose(handle);
    }

    // Types digits only, from position 0, and the box supplies the slashes: "15032015" ends up
    // stored as 15/03/2015. All eight digits are needed because the year is already filled in and
    // has to be typed over. Focus stays in the box, so the next click is what leaves it.
    static void TypeDate(DIMISBENE *form, const QString &digits) {
        form->text4->setFocus(Qt::TabFocusReason);
        form->text4->setCursorPosition(0);
        QTest::keyClicks(form->text4, digits);
    }
};

TEST_F(RemovalWindowTest, TheDisposalChecksTheDateAsksAndWritesTheFlagTheDateAndTheNote) {
    DIMISBENE *form = Open<DIMISBENE>("DIMISBENE");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Dismissione bene ammortizzabile");
    Retype(form->text17, "Tornio CNC");
    EXPECT_EQ(Focused(), form->text4);
    EXPECT_EQ(form->text4->dateText(), "__/__/2024");

    // 14/03/2015 is one day before the purchase. The single expected message shows that the
    // refusal comes instead of the question, not before it.
    TypeDate(form, "14032015");
    Retype(form->text10, "venduto");
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"La data inserita è precedente alla data di acquisto.",
                                                          core::kStyleExclamation, ""}}));
    EXPECT_EQ(StoredAsset("00007")->Disposed, 0);

    // The purchase day itself is accepted, which fixes the boundary: only an earlier date is
    // refused. The list is cleared because the comparisons cover its whole content.
    messages.clear();
    TypeDate(form, "15032015");
    // The answer must be set before the click, since the question is put and answered while the
    // click is handled.
    messages.answer(core::kResultNo);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{kDisposalQuestion, core::kStyleYesNoDefaultNo, ""}}));
    EXPECT_EQ(StoredAsset("00007")->Disposed, 0);
    // After a No the window keeps its entries, so the next click can go through without retyping.
    EXPECT_EQ(form->text17->text(), "Tornio CNC");

    messages.answer(core::kResultYes);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    const auto r = StoredAsset("00007");
    EXPECT_EQ(r->Disposed, 1);
    EXPECT_EQ(r->DisposalDate, "15/03/2015");
    EXPECT_EQ(r->DisposalNote, "venduto");
    EXPECT_EQ(form->text17->text(), "");
    EXPECT_EQ(form->text10->text(), "");
    EXPECT_EQ(Focused(), form->text17);

    // The date is well after the purchase, so the refusal can only come from the flag written by
    // the first disposal.
    messages.clear();
    Retype(form->text17, "Tornio CNC");
    TypeDate(form, "20062024");
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"   Il bene ammortizzabile risulta già dismesso",
                                                          core::kStyleExclamation, ""}}));
}

TEST_F(RemovalWindowTest, AnUnknownAssetBeepsAndKeepsTheFocus) {
    ANNBENE *form = Open<ANNBENE>("ANNBENE");
    ASSERT_TRUE(form);
    const int before = beeps.count();
    // "Tornio" is only the beginning of the stored name, so a partial name does not count as a
    // match.
    Retype(form->text17, "Tornio");
    EXPECT_EQ(beeps.count(), before + 1);
    EXPECT_EQ(Focused(), form->text17);
}

TEST_F(RemovalWindowTest, TheDeletionAsksRemovesTheAssetAndLogsIt) {
    ANNBENE *form = Open<ANNBENE>("ANNBENE");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Annullamento bene ammortizzabile");
    form->text17->setText("Tornio CNC");
    messages.answer(core::kResultNo);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_TRUE(StoredAsset("00007"));

    messages.answer(core::kResultYes);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    // The list is not cleared between the two clicks, so it holds one question for the No and one
    // for the Yes.
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{kDeletionQuestion, core::kStyleYesNoDefaultNo, ""},
                                                         {kDeletionQuestion, core::kStyleYesNoDefaultNo, ""}}));
    EXPECT_FALSE(StoredAsset("00007"));
    EXPECT_EQ(form->text17->text(), "");
    std::ifstream in(core::ErrorLogPath(), std::ios::binary);
    std::string log{std::istreambuf_iterator<char>(in), {}};
    // The log is read as raw bytes, so carriage returns are dropped to let the "\n" in the
    // searches match either line ending.
    std::erase(log, '\r');
    const auto at = log.find("Cancellato dai beni ammortizzabili Tornio CNC\n---------------");
    EXPECT_NE(at, std::string::npos) << log;
    // Searching backwards from position 0 can match only at the very start, so this gives 0 when
    // the log opens with the dashed line and npos otherwise.
    EXPECT_EQ(log.rfind("---------------\n", 0), 0u) << log;
}

// A click straight from an asset or a date refused as it is left: told once, nothing asked or written.
TEST_F(RemovalWindowTest, AClickFromARefusedFieldTellsItOnceAndAsksNothing) {
    ANNBENE *deletion = Open<ANNBENE>("ANNBENE");
    ASSERT_TRUE(deletion);
    deletion->text17->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(deletion->text17, "Tornio");
    // Counted after typing, while the focus is still in the field, so the one extra beep covers
    // both leaving the field and pressing the button.
    int before = beeps.count();
    QTest::mouseClick(deletion->command1, Qt::LeftButton);
    EXPECT_EQ(beeps.count(), before + 1);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(Focused(), deletion->text17);
    EXPECT_TRUE(StoredAsset("00007"));
    shell::CloseAllForms();
    QApplication::processEvents();

    DIMISBENE *disposal = Open<DIMISBENE>("DIMISBENE");
    ASSERT_TRUE(disposal);
    Retype(disposal->text17, "Tornio CNC");
    // 31 February does not exist, so the date is refused as invalid rather than compared with the
    // purchase date.
    TypeDate(disposal, "31022015");
    QTest::mouseClick(disposal->command1, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"La data inserita non è valida"}));
    EXPECT_EQ(Focused(), disposal->text4);
    EXPECT_EQ(StoredAsset("00007")->Disposed, 0);
}

}  // namespace
