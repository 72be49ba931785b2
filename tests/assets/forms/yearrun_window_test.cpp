// The windows of the yearly depreciation run and of its undo, driven as the user drives them.
#include "assets/forms/yearrunwindow.h"
#include "forms_fixture.h"

#include "core/message.h"
#include "keyed_answers.h"

#include <QListWidget>
#include <QPushButton>

namespace {

using assets::AMMBENE;
using assets::ANNAMM;
using testsupport::Message;

// Runs the yearly depreciation and its undo through the windows AMMBENE and ANNAMM and checks the
// registered flag in the store. In both, Command3 lists the year's quotas and Command2 asks for
// confirmation and then changes the flag; the run asks once, the undo twice. A completed operation
// closes its window, while a No leaves window and flag as they were. Answers are queued before the
// click that asks for them, and the two texts here are compared word for word with the recorded
// questions.
const char *const kRunQuestion =
    "Viene effettuato l'ammortamento dei beni per l'anno indicato. Confermare l'operazione?";
const char *const kUndoQuestion =
    "Viene effettuato l'annullamento dell'ammortamento registrato dei beni per l'anno indicato. Confermare "
    "l'operazione?";

class YearRunWindowTest : public testsupport::AssetFormsTest {
protected:
    void SetUp() override {
        AssetFormsTest::SetUp();
        PutAsset("00001", "Tornio CNC", OneRow(2000, false), 2000);
        // The last argument marks Fresa as disposed, so the run must neither list its 700 nor
        // register it. This leaves the lathe as the one asset that changes.
        PutAsset("00002", "Fresa", OneRow(700, false), 700, 1);
    }

    static assets::Plan OneRow(double quota, bool registered) {
        assets::Plan plan;
        // A new Plan already has its first row, so it is filled in place without adding one. Cost
        // and quota are equal: the asset is used up in the single year 2024.
        plan.rows[0].year = "2024";
        plan.rows[0].cost = quota;
        plan.rows[0].totalQuota = quota;
        plan.rows[0].registered = registered;
        return plan;
    }

    static std::vector<QString> Lines(QListWidget *list) {
        std::vector<QString> lines;
        for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text());
        return lines;
    }

    static const QString kLatheLine;
};

// Built to the list's layout of 31 columns for the name and 14 for the amount. As a static QString
// it is defined outside the class.
const QString YearRunWindowTest::kLatheLine = QString("Tornio CNC").leftJustified(31) + QString("2.000,00").rightJustified(14);

TEST_F(YearRunWindowTest, TheRunListsMarksAndCloses) {
    AMMBENE *form = Open<AMMBENE>("AMMBENE");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Ammortamento beni ammortizzabili");
    EXPECT_EQ(form->text1->text(), "2024");
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    EXPECT_EQ(Lines(form->List1), std::vector<QString>{kLatheLine});

    messages.answer(core::kResultNo);
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{kRunQuestion, core::kStyleYesNoDefaultNo, ""}}));
    // A No must leave the row unregistered and the window open, ready for the second attempt
    // below.
    EXPECT_EQ(StoredAsset("00001")->RowRegistered[0], 0);
    EXPECT_EQ(shell::OpenForm("AMMBENE"), form);

    messages.answer(core::kResultYes);
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    EXPECT_EQ(StoredAsset("00001")->RowRegistered[0], 1);
    EXPECT_EQ(StoredAsset("00002")->RowRegistered[0], 0);
    // The messages were not cleared, so these are the refused question and the accepted one; the
    // run adds no closing message.
    EXPECT_EQ(messages.messages().size(), 2u);
    EXPECT_EQ(shell::OpenForm("AMMBENE"), nullptr);
}

// The run's question answered on the real box by the keyboard: NO is preselected; the focus moved to SI
// (Left, Right, Tab), Return or the keypad's Enter run the depreciation; Return alone does nothing.
TEST_F(YearRunWindowTest, TheQuestionAnswersTheButtonTheKeysFocused) {
    using namespace testsupport;
    const KeyedCase cases[] = {{"Return", {kReturn}, false},
                          {"Left Return", {kLeft, kReturn}, true},
                          {"Right keypad Enter", {kRight, kKeypadEnter}, true},
                          {"Tab Return", {kTabKey, kReturn}, true}};
    for (const KeyedCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A Yes in the previous round registered the row, so the asset is stored again
        // unregistered and the flag checked below belongs to this round.
        PutAsset("00001", "Tornio CNC", OneRow(2000, false), 2000);
        messages.clear();
        AMMBENE *form = Open<AMMBENE>("AMMBENE");
        ASSERT_TRUE(form);
        KeyedAnswers keyed;
        // The keys are queued first because the box is modal and the click does not return until
        // it has been answered.
        keyed.answer(c.keys);
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        EXPECT_EQ(messages.messages(), (std::vector<Message>{{kRunQuestion, core::kStyleYesNoDefaultNo, ""}}));
        EXPECT_EQ(keyed.pressedOn(), std::vector<std::string>{c.yes ? "SI" : "NO"});
        EXPECT_EQ(StoredAsset("00001")->RowRegistered[0], c.yes ? 1 : 0);
        EXPECT_EQ(shell::OpenForm("AMMBENE") == nullptr, c.yes);
        // The rounds answered NO leave the window open. It is closed here so that the next round
        // begins with a new one.
        shell::CloseAllForms();
        QApplication::processEvents();
    }
}

TEST_F(YearRunWindowTest, AYearOutsideTheRangeBeepsAndAnEmptyYearDoesNothing) {
    AMMBENE *form = Open<AMMBENE>("AMMBENE");
    ASSERT_TRUE(form);
    // Fills the list with the 2024 line first, so the count of 0 below shows that a refused year
    // also empties it.
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    for (const char *year : {"1939", "2101"}) {
        form->text1->setText(year);
        // The focus starts on another control, so its presence in the year box afterwards is the
        // work of the refusal.
        form->command1->setFocus();
        // Counted afresh for each year, because the click on Command3 that ends a round may beep
        // too.
        const int before = beeps.count();
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        EXPECT_EQ(beeps.count(), before + 1) << year;
        EXPECT_EQ(Focused(), form->text1) << year;
        QTest::mouseClick(form->Command3, Qt::LeftButton);
        EXPECT_EQ(form->List1->count(), 0) << year;
    }
    form->text1->clear();
    const int before = beeps.count();
    // An empty year stops the run silently: no beep, no question and no change to the flag.
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    EXPECT_EQ(beeps.count(), before);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(StoredAsset("00001")->RowRegistered[0], 0);
}

TEST_F(YearRunWindowTest, TheUndoAsksTwiceClearsTheFlagAndCloses) {
    // Replaces the unregistered lathe of SetUp, since the undo needs a registered row to work on.
    PutAsset("00001", "Tornio CNC", OneRow(2000, true), 2000);
    ANNAMM *form = Open<ANNAMM>("ANNAMM");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Annullamento ammortamento beni ammortizzabili");

    // Yes to the first question and No to the second: the second alone is enough to stop the undo,
    // and the window stays open for the next try.
    messages.answer(core::kResultYes);
    messages.answer(core::kResultNo);
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    EXPECT_EQ(StoredAsset("00001")->RowRegistered[0], 1);

    messages.clear();
    messages.answer(core::kResultYes);
    messages.answer(core::kResultYes);
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    EXPECT_EQ(messages.messages(),
              (std::vector<Message>{{kUndoQuestion, core::kStyleYesNoDefaultNo, "Attenzione"},
                                    {"Riconfermare l'operazione?", core::kStyleYesNoDefaultNo, "Attenzione"}}));
    EXPECT_EQ(StoredAsset("00001")->RowRegistered[0], 0);
    EXPECT_EQ(shell::OpenForm("ANNAMM"), nullptr);

    // The undo closed the first window, so the old pointer is replaced by a newly opened one.
    form = Open<ANNAMM>("ANNAMM");
    ASSERT_TRUE(form);
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    // The undo lists registered quotas, and after the flag was cleared 2024 has none left.
    EXPECT_EQ(form->List1->count(), 0);
}

}  // namespace
