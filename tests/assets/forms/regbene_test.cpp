// The registration window of a fixed asset driven with the keyboard and the mouse: the plan computed and
// edited in the grid, its typing rules, the refusals and the asset stored.
#include "assets/forms/regbene.h"
#include "forms_fixture.h"

#include "shell/datebox.h"
#include "shell/popups.h"

#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include <string>
#include <vector>

namespace {

using assets::REGBENE;
using testsupport::Message;

class RegbeneTest : public testsupport::AssetFormsTest {
protected:
    REGBENE *Open() { return AssetFormsTest::Open<REGBENE>("REGBENE"); }

    // The lathe of 1000 at 20 % bought on 15/03/2024, typed into the boxes.
    void TypeLathe(REGBENE *form, const QString &rate = "20") {
        Retype(form->text1, "Tornio CNC");
        form->text4->setFocus(Qt::TabFocusReason);
        form->text4->setDateText("15/03/2024");
        Retype(form->text6, "1000");
        Retype(form->text9, rate);
        form->Check1->setChecked(false);
    }
    // The window with the lathe typed in and its plan computed ("&Pianifica").
    REGBENE *OpenLathePlanned() {
        REGBENE *form = Open();
        if (!form) return nullptr;
        TypeLathe(form);
        QTest::mouseClick(form->command1, Qt::LeftButton);
        return form;
    }
};

TEST_F(RegbeneTest, OpensWithTheGridLaidOut) {
    REGBENE *form = Open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Registrazione bene ammortizzabile");
    EXPECT_TRUE(form->Check1->isChecked());
    EXPECT_FALSE(form->Check20->isChecked());
    EXPECT_TRUE(form->Text8->isReadOnly());
    EXPECT_EQ(form->TDBGrid1->caption(), "Piano ammortamento");
    auto *model = form->TDBGrid1->model();
    EXPECT_EQ(model->rowCount(), 1);
    const char *captions[] = {"", "Anno", "Costo", "% Ord.", "-Ri +Ac", "% Tot.", "Quota ord.", "% Ant.",
                              "Quota ant.", "Totale", "Note"};
    const int widths[] = {26, 40, 100, 58, 65, 56, 100, 54, 91, 100, 280};
    for (int c = 0; c < assets::kPlanColumnCount; ++c) {
        EXPECT_EQ(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), QString::fromUtf8(captions[c]));
        auto *view = form->TDBGrid1->viewOf(c);
        EXPECT_EQ(view->columnWidth(c), widths[c]) << c;
        EXPECT_FALSE(view->isColumnHidden(c)) << c;
        EXPECT_TRUE((c < 2 ? form->TDBGrid1->scrolling : form->TDBGrid1->frozen)->isColumnHidden(c)) << c;
        EXPECT_EQ(view->horizontalHeader()->sectionResizeMode(c), QHeaderView::Fixed);
        EXPECT_EQ(bool(model->flags(model->index(0, c)) & Qt::ItemIsEditable), c == 4 || c == 7 || c == 10) << c;
    }
    // Right after opening there is no plan to store.
    TypeLathe(form);
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Nessuna rata pianificata"});
    EXPECT_TRUE(AssetKeys().empty());
}

TEST_F(RegbeneTest, PlansEditsAndStores) {
    REGBENE *form = Open();
    ASSERT_TRUE(form);
    TypeLathe(form);
    EXPECT_EQ(form->Text8->text(), "1.000,00");
    QTest::mouseClick(form->command1, Qt::LeftButton);
    auto *grid = form->TDBGrid1;
    EXPECT_EQ(ColumnTexts(grid, assets::kColYear), (std::vector<QString>{"2024", "2025", "2026", "2027", "2028"}));
    EXPECT_EQ(ColumnTexts(grid, assets::kColTotalQuota),
              (std::vector<QString>{"200,00", "200,00", "200,00", "200,00", "200,00"}));

    TypeInCell(grid, 0, assets::kColAdjustPct, "10");
    EXPECT_EQ(ColumnTexts(grid, assets::kColTotalQuota),
              (std::vector<QString>{"300,00", "200,00", "200,00", "200,00", "100,00"}));
    EXPECT_TRUE(messages.messages().empty());
    // The current cell comes back after the rework.
    EXPECT_EQ(grid->frozen->selectionModel()->currentIndex(), grid->model()->index(0, assets::kColAdjustPct));
    TypeInCell(grid, 1, assets::kColNote, "revisione");
    EXPECT_EQ(grid->model()->cellText(1, assets::kColNote), "revisione");

    QTest::mouseClick(form->Command2, Qt::LeftButton);
    EXPECT_TRUE(messages.messages().empty());
    const auto r = StoredAsset("00042");
    ASSERT_TRUE(r);
    EXPECT_EQ(Counter("ba"), 42);
    EXPECT_EQ(r->Description, "Tornio CNC");
    EXPECT_EQ(r->LastRow, 4);
    EXPECT_EQ(r->RowTotalQuota[0], 300);
    EXPECT_EQ(r->RowAdjustPct[0], 10);
    EXPECT_EQ(r->RowNote[1], "revisione");
    // A stored asset empties the form for the next one; the check boxes keep their state.
    EXPECT_EQ(form->text1->text(), "");
    EXPECT_EQ(form->text6->text(), "");
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_FALSE(form->Check1->isChecked());
    EXPECT_EQ(Focused(), form->text1);
}

// Alt+P and Alt+R leave the focus in the amount box: the amount typed there counts all the same, with
// the amount to depreciate computed as leaving the box computes it, so no asset is stored with an
// amount to depreciate that its amount no longer gives.
TEST_F(RegbeneTest, AnAmountTypedRightBeforeAltPOrAltRCounts) {
    REGBENE *form = Open();
    ASSERT_TRUE(form);
    TypeLathe(form);
    form->text6->setFocus(Qt::TabFocusReason);
    form->text6->selectAll();
    QTest::keyClicks(form->text6, "2000");
    QTest::keyClick(form, Qt::Key_P, Qt::AltModifier);
    QTest::qWait(300);  // the button's animated click
    EXPECT_EQ(form->Text8->text(), "2.000,00");
    EXPECT_EQ(ColumnTexts(form->TDBGrid1, assets::kColTotalQuota),
              (std::vector<QString>{"400,00", "400,00", "400,00", "400,00", "400,00"}));

    form->text6->setFocus(Qt::TabFocusReason);
    form->text6->selectAll();
    QTest::keyClicks(form->text6, "1000");
    QTest::keyClick(form, Qt::Key_R, Qt::AltModifier);
    QTest::qWait(300);
    // The plan of 2000 no longer matches the amount to depreciate: nothing is stored.
    EXPECT_EQ(form->Text8->text(), "1.000,00");
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Il totale delle quote annuali non è uguale all'importo da ammortizzare"});
    EXPECT_TRUE(AssetKeys().empty());
}

// Alt+R leaves the focus in the cell being typed: its edit is reworked and stored all the same.
TEST_F(RegbeneTest, AltRStoresTheCellStillBeingTyped) {
    REGBENE *form = OpenLathePlanned();
    ASSERT_TRUE(form);
    auto *grid = form->TDBGrid1;
    TypeIntoOpenCell(grid, 0, assets::kColAdjustPct, "10");
    QTest::keyClick(form, Qt::Key_R, Qt::AltModifier);
    QTest::qWait(300);  // the button's animated click
    EXPECT_TRUE(messages.messages().empty());
    const auto r = StoredAsset("00042");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->RowAdjustPct[0], 10);
    EXPECT_EQ(r->RowTotalQuota[0], 300);
    EXPECT_EQ(r->RowTotalQuota[4], 100);
}

// By keys alone: "12.34.5" typed in a cell over 10,00 and Return is refused and the cell opens again with
// it as typed; Alt+R then refuses it again and stores nothing (never the 10,00 typed over); mended, Return
// takes it and Alt+R stores it.
TEST_F(RegbeneTest, ACellRefusedByReturnOpensAgainAsTypedAndTheFigureTypedOverIsNeverStored) {
    REGBENE *form = OpenLathePlanned();
    ASSERT_TRUE(form);
    auto *grid = form->TDBGrid1;
    TypeInCell(grid, 0, assets::kColAdjustPct, "10");
    const assets::Plan before = grid->plan();
    messages.clear();
    TypeIntoOpenCell(grid, 0, assets::kColAdjustPct, "12.34.5");
    QTest::keyClick(Focused(), Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    const Message invalid{"Il numero inserito non è valido", 48, "Errore"};
    EXPECT_EQ(messages.messages(), std::vector<Message>{invalid});
    EXPECT_EQ(grid->plan(), before);
    auto *editor = qobject_cast<QLineEdit *>(Focused());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "12.34.5");
    QTest::keyClick(form, Qt::Key_R, Qt::AltModifier);
    QTest::qWait(300);   // the button's animated click
    QApplication::processEvents();
    EXPECT_EQ(messages.messages(), (std::vector<Message>{invalid, invalid}));
    EXPECT_TRUE(AssetKeys().empty());
    editor = qobject_cast<QLineEdit *>(Focused());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "12.34.5");
    messages.clear();
    editor->selectAll();
    QTest::keyClicks(editor, "12,5");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    QTest::keyClick(form, Qt::Key_R, Qt::AltModifier);
    QTest::qWait(300);
    EXPECT_TRUE(messages.messages().empty());
    const auto r = StoredAsset("00042");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->RowAdjustPct[0], 12.5);
}

TEST_F(RegbeneTest, QuotasOverTheAmountAreReported) {
    REGBENE *form = Open();
    ASSERT_TRUE(form);
    TypeLathe(form);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    TypeInCell(form->TDBGrid1, 4, assets::kColAnticipatedPct, "10");
    EXPECT_EQ(messages.messages(), (std::vector<Message>{
                                       {"Il totale delle quote annuali è maggiore all'importo da ammortizzare", 48,
                                        "Attenzione"}}));
    EXPECT_EQ(form->TDBGrid1->model()->cellText(4, assets::kColTotalQuota), "300,00");
    messages.clear();
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    EXPECT_EQ(messages.messages(),
              (std::vector<Message>{
                  {"Il totale delle quote annuali non è uguale all'importo da ammortizzare", 48, "Attenzione"}}));
    EXPECT_TRUE(AssetKeys().empty());
}

TEST_F(RegbeneTest, TheCellsTakeOnlyWhatTheRulesAllow) {
    REGBENE *form = Open();
    ASSERT_TRUE(form);
    TypeLathe(form);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    auto *grid = form->TDBGrid1;
    struct Case {
        int column;
        const char *keys;
        const char *editor;   // what the editor holds after the keys
        int beeps;
    };
    const Case cases[] = {
        {assets::kColAnticipatedPct, "100", "100", 0},   // judged whole when the cell closes
        {assets::kColAdjustPct, "1234", "1234", 0},
        {assets::kColAnticipatedPct, "99,99", "99,99", 0},
        {assets::kColAdjustPct, "-5", "-5", 0},
        {assets::kColAdjustPct, "5-", "5", 1},
        {assets::kColAdjustPct, "1,5,", "1,5", 1},
        {assets::kColAnticipatedPct, "-1a", "-1", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        const int before = beeps.count();
        assets::PlanView *view = grid->viewOf(c.column);
        view->setFocus(Qt::OtherFocusReason);
        view->setCurrentIndex(grid->model()->index(2, c.column));
        const QString keys = QString::fromUtf8(c.keys);
        QTest::keyClick(view, keys.at(0).toLatin1());
        for (int i = 1; i < keys.size(); ++i) QTest::keyClick(Focused(), keys.at(i).toLatin1());
        auto *editor = qobject_cast<QLineEdit *>(Focused());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->text(), QString::fromUtf8(c.editor));
        EXPECT_EQ(beeps.count() - before, c.beeps);
        QTest::keyClick(editor, Qt::Key_Escape);
        QApplication::processEvents();
    }
    // The numeric keypad's decimal key types the comma, once.
    assets::PlanView *view = grid->viewOf(assets::kColAnticipatedPct);
    view->setFocus(Qt::OtherFocusReason);
    view->setCurrentIndex(grid->model()->index(2, assets::kColAnticipatedPct));
    QTest::keyClick(view, '5');
    QTest::keyClick(Focused(), Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClick(Focused(), Qt::Key_Period, Qt::KeypadModifier);
    auto *editor = qobject_cast<QLineEdit *>(Focused());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), "5,");
}

// A number pasted into a cell is read as a number box reads it: "10.5" is 10,50; a text that reads as no
// number is refused with its message as it is pasted, the cell keeping what it held.
TEST_F(RegbeneTest, ACellReadsAPastedNumberAsANumberBoxDoes) {
    REGBENE *form = OpenLathePlanned();
    ASSERT_TRUE(form);
    auto *grid = form->TDBGrid1;
    const auto paste = [&](const QString &text) {
        TypeIntoOpenCell(grid, 0, assets::kColAdjustPct, "1");
        auto *editor = qobject_cast<QLineEdit *>(Focused());
        ASSERT_TRUE(editor);
        editor->selectAll();
        QApplication::clipboard()->setText(text);
        shell::PopupItemSelected("popc");   // "Incolla" of the edit popup
    };
    const auto close = [](Qt::Key key) {
        QTest::keyClick(Focused(), key);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
    };
    for (const char *text : {"1.2.3", "1.2,5", "1,2,3"}) {   // within the cell's five characters
        SCOPED_TRACE(text);
        const int before = beeps.count();
        paste(text);
        EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Il numero inserito non è valido", 48, "Errore"}}));
        EXPECT_EQ(beeps.count(), before + 1);
        EXPECT_EQ(qobject_cast<QLineEdit *>(Focused())->text(), "1");
        close(Qt::Key_Escape);
        messages.clear();
    }
    paste("10.5");
    close(Qt::Key_Return);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(grid->model()->cellText(0, assets::kColAdjustPct), "10,50");
}

TEST_F(RegbeneTest, RefusalsLeaveThePlan) {
    REGBENE *form = Open();
    ASSERT_TRUE(form);
    TypeLathe(form);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    const assets::Plan planned = form->TDBGrid1->plan();

    // The rate box holding 1: its own message, and no new plan.
    form->text9->setText("1");
    form->Check1->setChecked(true);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_EQ(messages.messages(),
              (std::vector<Message>{{"La percentuale non può essere minore del 2%", 48, ""}}));
    EXPECT_EQ(form->TDBGrid1->plan(), planned);
    // Rate 0 only beeps.
    messages.clear();
    form->text9->setText("0");
    const int before = beeps.count();
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(beeps.count(), before + 1);
    EXPECT_EQ(form->TDBGrid1->plan(), planned);

    // A grid edit while the box holds 101 is taken back with a beep.
    form->text9->setText("101");
    const int beforeEdit = beeps.count();
    TypeInCell(form->TDBGrid1, 0, assets::kColAdjustPct, "10");
    EXPECT_EQ(beeps.count(), beforeEdit + 1);
    EXPECT_EQ(form->TDBGrid1->plan(), planned);
    EXPECT_EQ(form->TDBGrid1->model()->cellText(0, assets::kColAdjustPct), "0,00");
    EXPECT_TRUE(AssetKeys().empty());
}

TEST_F(RegbeneTest, BoxChecks) {
    PutAsset("00007", "Tornio CNC", assets::ComputeDepreciationPlan(1000, 20, false, 2024));
    REGBENE *form = Open();
    ASSERT_TRUE(form);
    Retype(form->text1, " Tornio CNC ");
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Bene ammortizzabile già presente", 48, ""}}));
    EXPECT_EQ(Focused(), form->text1);

    messages.clear();
    Retype(form->text1, "Pressa");
    Retype(form->text6, "1000");
    Retype(form->text7, "-100");
    EXPECT_EQ(form->text7->value(), 0);
    EXPECT_EQ(form->Text8->value(), 1000);
    Retype(form->text9, "101");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"La percentuale non può essere maggiore del 100%"});
    EXPECT_EQ(Focused(), form->text9);

    // The date box shows the year's mask when entered, and today's date when left so.
    form->text9->setText("20");
    form->text4->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(form->text4->dateText(), "__/__/2024");
    QTest::keyClick(Focused(), Qt::Key_Tab);
    EXPECT_EQ(form->text4->dateText(), "15/03/2024");
}

// A click straight from a purchase date or a rate refused as it is left: told once, and neither the
// plan nor the asset is made with it.
TEST_F(RegbeneTest, AClickFromARefusedDateOrRateTellsItOnceAndStoresNothing) {
    REGBENE *form = Open();
    ASSERT_TRUE(form);
    TypeLathe(form);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    ASSERT_EQ(form->TDBGrid1->model()->rowCount(), 5);
    const struct {
        shell::NumberBox *rate;
        const char *typed;
        const char *told;
        QWidget *button;
    } cases[] = {
        {nullptr, "31022024", "La data inserita non è valida", form->Command2},
        {nullptr, "31022024", "La data inserita non è valida", form->command1},
        {form->text9, "1", "La percentuale non può essere minore del 2%", form->Command2},
        {form->text9, "1", "La percentuale non può essere minore del 2%", form->command1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + c.button->objectName().toStdString());
        messages.clear();
        QLineEdit *box = c.rate ? static_cast<QLineEdit *>(c.rate) : form->text4;
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        if (c.rate) QTest::keyClicks(box, c.typed);
        else form->text4->setDateText(QString::fromUtf8(c.typed).insert(4, '/').insert(2, '/'));
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(messages.texts(), std::vector<std::string>{c.told});
        EXPECT_EQ(Focused(), box);
        EXPECT_FALSE(StoredAsset("00042"));
        EXPECT_EQ(form->TDBGrid1->model()->rowCount(), 5);
        if (c.rate) form->text9->setText("20");
        else form->text4->setDateText("15/03/2024");
    }
}

}  // namespace

namespace {

class RegbeneGridTest : public testsupport::AssetFormsTest {
protected:
    // The building of 100000 at 2 %: a plan of 50 rows, more than the grid shows.
    assets::REGBENE *OpenWithLongPlan() { return OpenPlanned("Capannone", "100000", "2"); }
};

TEST_F(RegbeneGridTest, TheScrollPositionComesBackAfterTheRework) {
    auto *form = OpenWithLongPlan();
    ASSERT_TRUE(form);
    auto *grid = form->TDBGrid1;
    ASSERT_EQ(grid->model()->rowCount(), 50);
    grid->scrolling->scrollTo(grid->model()->index(40, assets::kColAdjustPct));
    const int vertical = grid->scrolling->verticalScrollBar()->value();
    ASSERT_GT(vertical, 0);
    TypeInCell(grid, 40, assets::kColAdjustPct, "1");
    EXPECT_EQ(grid->model()->cellText(40, assets::kColTotalPct), "3,00");
    EXPECT_EQ(grid->scrolling->verticalScrollBar()->value(), vertical);
    EXPECT_EQ(grid->frozen->verticalScrollBar()->value(), vertical);
    EXPECT_EQ(grid->frozen->selectionModel()->currentIndex(), grid->model()->index(40, assets::kColAdjustPct));
}

// The warnings Qt prints while a test runs.
std::vector<std::string> gWarnings;
void CatchWarnings(QtMsgType type, const QMessageLogContext &, const QString &text) {
    if (type != QtDebugMsg && type != QtInfoMsg) gWarnings.push_back(text.toStdString());
}

// Each pane has its own editors: an edit in either pane, closed by Enter, by leaving it or by "&Registra",
// makes Qt complain of none.
TEST_F(RegbeneGridTest, EditsInBothPanesRaiseNoWarningOfTheViews) {
    auto *form = OpenWithLongPlan();
    ASSERT_TRUE(form);
    auto *grid = form->TDBGrid1;
    ASSERT_EQ(grid->model()->rowCount(), 50);
    gWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(CatchWarnings);
    TypeInCell(grid, 0, assets::kColAdjustPct, "1");
    // A cell of the frozen pane made current, then the keys typed in the other pane.
    grid->frozen->setFocus(Qt::OtherFocusReason);
    QTest::mouseClick(grid->frozen->viewport(), Qt::LeftButton, {},
                      grid->frozen->visualRect(grid->model()->index(1, assets::kColYear)).center());
    TypeInCell(grid, 1, assets::kColNote, "revisione");
    TypeIntoOpenCell(grid, 2, assets::kColAnticipatedPct, "5");
    QTest::mouseClick(grid->frozen->viewport(), Qt::LeftButton, {},
                      grid->frozen->visualRect(grid->model()->index(3, assets::kColYear)).center());
    QCoreApplication::sendPostedEvents();
    TypeIntoOpenCell(grid, 4, assets::kColNote, "fine");
    QTest::mouseClick(grid->frozen->viewport(), Qt::LeftButton, {},
                      grid->frozen->visualRect(grid->model()->index(5, assets::kColYear)).center());
    QCoreApplication::sendPostedEvents();
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    qInstallMessageHandler(previous);

    EXPECT_EQ(gWarnings, std::vector<std::string>{});
    EXPECT_TRUE(messages.messages().empty());
    const auto r = StoredAsset("00042");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->RowAdjustPct[0], 1);
    EXPECT_EQ(r->RowNote[1], "revisione");
    EXPECT_EQ(r->RowAnticipatedPct[2], 5);
    EXPECT_EQ(r->RowNote[4], "fine");
}

// "Registra" clicked while a cell is still being typed: the press closes the editor and the plan is
// reworked before the button is released; the focus stays on the button, so the click registers the
// asset with the value typed.
TEST_F(RegbeneGridTest, AClickOnRegistraWhileACellIsTypedRegistersIt) {
    auto *form = OpenWithLongPlan();
    ASSERT_TRUE(form);
    TypeIntoOpenCell(form->TDBGrid1, 0, assets::kColAdjustPct, "1");
    QTest::mousePress(form->Command2, Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    QTest::mouseRelease(form->Command2, Qt::LeftButton);
    const auto r = StoredAsset("00042");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->RowAdjustPct[0], 1);
}

// The rows of the frozen pane stand level with those of the other pane at every scroll position, the last
// one included, and with a row of another height.
TEST_F(RegbeneGridTest, ThePanesRowsStayLevelWhereverTheGridIsScrolled) {
    auto *form = OpenWithLongPlan();
    ASSERT_TRUE(form);
    auto *grid = form->TDBGrid1;
    ASSERT_EQ(grid->model()->rowCount(), 50);
    auto rowTop = [grid](assets::PlanView *view, int row, int column) {
        return view->viewport()->mapTo(grid, view->visualRect(grid->model()->index(row, column)).topLeft()).y();
    };
    auto checkLevel = [&](const char *when) {
        QScrollBar *bar = grid->scrolling->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0) << when;
        for (const int value : {0, 1, bar->maximum() / 3, bar->maximum() / 2, bar->maximum() - 1, bar->maximum()}) {
            bar->setValue(value);
            QCoreApplication::processEvents();
            EXPECT_EQ(grid->frozen->verticalScrollBar()->value(), value) << when;
            for (int row = 0; row < grid->model()->rowCount(); ++row)
                EXPECT_EQ(rowTop(grid->frozen, row, assets::kColYear), rowTop(grid->scrolling, row, assets::kColCost))
                    << when << ", scrolled to " << value << ", row " << row;
        }
        EXPECT_EQ(grid->frozen->viewport()->mapTo(grid, QPoint(0, grid->frozen->viewport()->height())).y(),
                  grid->scrolling->viewport()->mapTo(grid, QPoint(0, grid->scrolling->viewport()->height())).y())
            << when;
    };
    checkLevel("as opened");
    grid->scrolling->setRowHeight(7, grid->scrolling->rowHeight(7) * 2);
    checkLevel("a row twice as high");
    form->window()->resize(form->window()->size() + QSize(0, 90));
    QCoreApplication::processEvents();
    checkLevel("a taller window");
}

// Every window of a plan opens with its grid showing ten rows and the columns up to "Totale" whole, and
// the grid grows with the window while the controls under it keep their distance to its bottom.
TEST_F(RegbeneGridTest, ThePlanGridGrowsWithItsWindowAndShowsItsColumnsWhole) {
    for (const char *name : {"REGBENE", "VARBENE", "VISBENE", "PIANOBENE"}) {
        SCOPED_TRACE(name);
        auto *form = Open<shell::Form>(name);
        ASSERT_TRUE(form);
        auto *grid = form->findChild<assets::PlanGrid *>("TDBGrid1");
        ASSERT_TRUE(grid);
        QTableView *right = grid->scrolling;
        EXPECT_LE(right->columnViewportPosition(assets::kColTotalQuota) + right->columnWidth(assets::kColTotalQuota),
                  right->viewport()->width());
        EXPECT_GE(right->viewport()->height(), 10 * right->verticalHeader()->defaultSectionSize());

        std::vector<std::pair<QWidget *, int>> below;   // the controls under the grid, by their distance to the bottom
        for (QWidget *control : form->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (control->isVisible() && control->y() > grid->geometry().bottom())
                below.emplace_back(control, form->height() - control->y());
        EXPECT_FALSE(below.empty());
        const QSize before = grid->size();
        form->window()->resize(form->window()->size() + QSize(300, 200));
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->size(), before + QSize(300, 200));
        for (const auto &[control, fromBottom] : below)
            EXPECT_EQ(form->height() - control->y(), fromBottom) << control->objectName().toStdString();
        shell::CloseAllForms();
        QCoreApplication::processEvents();
    }
}

}  // namespace

namespace {

// The plan's cells read what is typed or pasted by the rule of the number boxes: a point before one or two
// digits is the decimal point; no digit is refused for the value it makes, the text being judged whole when
// the cell closes; a text past the column's range (a percentage of these columns stays below 100, "-Ri
// +Ac" reduces down to -100), typed or pasted, is refused whole with the range in the message, the plan
// unchanged; a paste is never cut to the cell's length.
TEST_F(RegbeneTest, PlanCellsReadTypedAndPastedNumbersByTheRuleOfTheBoxes) {
    REGBENE *form = OpenLathePlanned();
    ASSERT_TRUE(form);
    auto *grid = form->TDBGrid1;
    const char *const noNumber = "Il numero inserito non è valido";
    const char *const pastAdjust = "Il valore deve essere compreso tra -100,00 e 99,99";
    const char *const pastPercentage = "Il valore deve essere compreso tra 0,00 e 99,99";
    const struct {
        int column;
        const char *text;
        bool paste;
        const char *shown;               // nullptr: refused, the plan unchanged
        const char *refusal = nullptr;   // its message
    } cases[] = {
        {assets::kColAnticipatedPct, "0.5", false, "0,50"},
        {assets::kColAdjustPct, "10.5", false, "10,50"},
        {assets::kColAdjustPct, "1.234,50", true, nullptr, pastAdjust},
        {assets::kColAdjustPct, "150", true, nullptr, pastAdjust},
        {assets::kColAdjustPct, "150", false, nullptr, pastAdjust},
        {assets::kColAdjustPct, "1234", false, nullptr, pastAdjust},
        {assets::kColAdjustPct, "-150", false, nullptr, pastAdjust},
        {assets::kColAnticipatedPct, "1.000", false, nullptr, pastPercentage},
        {assets::kColAnticipatedPct, "100", false, nullptr, pastPercentage},
        {assets::kColAnticipatedPct, "-5", false, nullptr, pastPercentage},
        {assets::kColAnticipatedPct, "-5", true, nullptr, pastPercentage},
        {assets::kColAdjustPct, "1,2,3", true, nullptr, noNumber},
        {assets::kColAnticipatedPct, "12.34.5", false, nullptr, noNumber},
        {assets::kColAdjustPct, "15", false, "15,00"},
        {assets::kColAdjustPct, "-12,34", false, "-12,34"},   // every value of the range, whatever its length
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.paste ? " pasted" : " typed"));
        messages.clear();
        const assets::Plan before = grid->plan();
        if (c.paste) {   // F2, Ctrl+A, Ctrl+V
            assets::PlanView *view = grid->viewOf(c.column);
            view->setFocus(Qt::OtherFocusReason);
            view->setCurrentIndex(grid->model()->index(1, c.column));
            QTest::keyClick(view, Qt::Key_F2);
            QTest::keyClick(Focused(), Qt::Key_A, Qt::ControlModifier);
            QApplication::clipboard()->setText(QString::fromUtf8(c.text));
            QTest::keyClick(Focused(), Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(Focused(), Qt::Key_Return);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents();
        } else {
            TypeIntoOpenCell(grid, 1, c.column, QString::fromUtf8(c.text));
            auto *editor = qobject_cast<QLineEdit *>(Focused());
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->text(), QString::fromUtf8(c.text));   // every key kept as typed
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents();
        }
        if (c.shown) {
            EXPECT_EQ(messages.messages(), std::vector<Message>{});
            EXPECT_EQ(grid->model()->cellText(1, c.column), c.shown);
        } else {
            EXPECT_EQ(messages.messages(), (std::vector<Message>{{c.refusal, 48, "Errore"}}));
            EXPECT_EQ(grid->plan(), before);
            if (!c.paste) {   // typed, the cell opens again with its text as typed; Esc drops it
                auto *editor = qobject_cast<QLineEdit *>(Focused());
                ASSERT_NE(editor, nullptr);
                EXPECT_EQ(editor->text(), QString::fromUtf8(c.text));
                QTest::keyClick(editor, Qt::Key_Escape);
                EXPECT_EQ(grid->plan(), before);
            }
        }
    }
}

// "Registra" clicked or pressed by its key while a cell that says no number is typed: the cell is refused
// with the message and nothing is stored.
TEST_F(RegbeneTest, RegistraAfterARefusedCellStoresNothing) {
    REGBENE *form = OpenLathePlanned();
    ASSERT_TRUE(form);
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Alt+R" : "click");
        messages.clear();
        TypeIntoOpenCell(form->TDBGrid1, 0, assets::kColAdjustPct, "1.2.3");
        if (byKey) {
            QTest::keyClick(Focused(), Qt::Key_R, Qt::AltModifier);
            QTest::qWait(300);   // the button's animated click
        } else {
            QTest::mousePress(form->Command2, Qt::LeftButton);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents();
            QTest::mouseRelease(form->Command2, Qt::LeftButton);
        }
        QApplication::processEvents();
        EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Il numero inserito non è valido", 48, "Errore"}}));
        EXPECT_TRUE(AssetKeys().empty());
        // The cell open again with its text as typed, for correction; Esc drops it.
        auto *editor = qobject_cast<QLineEdit *>(Focused());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), "1.2.3");
        QTest::keyClick(editor, Qt::Key_Escape);
    }
}

// A cell being typed as its window is left for another stays open and unjudged, telling nothing; "&Registra"
// then refuses it with the range, and nothing is stored.
TEST_F(RegbeneTest, ACellLeftForAnotherWindowIsJudgedByRegistra) {
    REGBENE *form = OpenLathePlanned();
    ASSERT_TRUE(form);
    const assets::Plan before = form->TDBGrid1->plan();
    messages.clear();
    TypeIntoOpenCell(form->TDBGrid1, 0, assets::kColAdjustPct, "150");
    auto *editor = qobject_cast<QLineEdit *>(Focused());
    ASSERT_NE(editor, nullptr);
    testsupport::AwayAndBack(form->window());
    QApplication::processEvents();
    EXPECT_EQ(Focused(), editor);
    EXPECT_EQ(editor->text(), "150");
    EXPECT_TRUE(messages.messages().empty());
    QTest::keyClick(Focused(), Qt::Key_R, Qt::AltModifier);
    QTest::qWait(300);   // the button's animated click
    QApplication::processEvents();
    EXPECT_EQ(messages.messages(),
              (std::vector<Message>{{"Il valore deve essere compreso tra -100,00 e 99,99", 48, "Errore"}}));
    EXPECT_EQ(form->TDBGrid1->plan(), before);
    EXPECT_TRUE(AssetKeys().empty());
}

}  // namespace
