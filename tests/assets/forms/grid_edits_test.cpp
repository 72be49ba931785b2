// A cell still being typed in a plan grid counts for every button of its window, as if Enter had closed
// it. The button is clicked with the mouse as a window system delivers the click: its press takes the
// focus from the cell's editor and its release follows before the event loop runs again.
#include "assets/forms/pianobene.h"
#include "assets/forms/varbene.h"
#include "forms_fixture.h"

#include <QPushButton>

#include <functional>
#include <optional>
#include <ostream>

namespace {

using assets::PIANOBENE;
using assets::VARBENE;

enum class Window { Registration, Change, ManualPlan };

using Stored = std::function<std::optional<core::FixedAssetRecord>(const char *key)>;

struct Case {
    const char *what;
    Window window;
    int row, column;
    const char *typed;
    const char *button;
    // What the window stored or shows afterwards.
    std::function<void(const Stored &, assets::PlanGrid *)> check;
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.what; }

std::vector<QString> Column(assets::PlanGrid *grid, int column) {
    std::vector<QString> texts;
    for (int r = 0; r < grid->model()->rowCount(); ++r) texts.push_back(grid->model()->cellText(r, column));
    return texts;
}

class GridEditsTest : public testsupport::AssetFormsTest, public ::testing::WithParamInterface<Case> {
protected:
    // The window with its plan shown.
    shell::Form *OpenWindow(Window window) {
        if (window == Window::Registration) return OpenPlanned("Tornio", "1500", "20");   // 1.500,00 at 20 %
        PutAsset("00005", "Furgone", assets::ComputeDepreciationPlan(1000, 20, false, 2024));
        QLineEdit *chooser = nullptr;
        shell::Form *form = nullptr;
        if (window == Window::Change) {
            auto *change = Open<VARBENE>("VARBENE");
            form = change;
            if (change) chooser = change->text17;
        } else {
            auto *manual = Open<PIANOBENE>("PIANOBENE");
            form = manual;
            if (manual) chooser = manual->text17;
        }
        if (chooser) Retype(chooser, "Furgone");
        return form;
    }
};

TEST_P(GridEditsTest, TheButtonTakesTheCellStillBeingTyped) {
    const Case &c = GetParam();
    shell::Form *form = OpenWindow(c.window);
    ASSERT_TRUE(form);
    auto *grid = form->findChild<assets::PlanGrid *>("TDBGrid1");
    ASSERT_TRUE(grid);
    TypeIntoOpenCell(grid, c.row, c.column, QString::fromUtf8(c.typed));
    auto *button = form->findChild<QPushButton *>(QString::fromUtf8(c.button));
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();   // nothing typed arrives late
    c.check([this](const char *key) { return StoredAsset(key); }, grid);
    EXPECT_TRUE(messages.messages().empty());
}

const Case kCases[] = {
    {"REGBENE, \"% Ant.\", Registra", Window::Registration, 0, assets::kColAnticipatedPct, "5", "Command2",
     [](const Stored &stored, assets::PlanGrid *) {
         const auto r = stored("00042");
         ASSERT_TRUE(r);
         EXPECT_EQ(r->RowAnticipatedPct[0], 5);
         EXPECT_EQ(r->RowTotalQuota[0], 375);
     }},
    {"REGBENE, \"Note\", Registra", Window::Registration, 1, assets::kColNote, "revisione", "Command2",
     [](const Stored &stored, assets::PlanGrid *) {
         const auto r = stored("00042");
         ASSERT_TRUE(r);
         EXPECT_EQ(r->RowNote[1], "revisione");
     }},
    // Every run of the plan replaces it whole: the cell typed goes into the plan that is replaced.
    {"REGBENE, \"% Ant.\", Pianifica", Window::Registration, 0, assets::kColAnticipatedPct, "5", "command1",
     [](const Stored &, assets::PlanGrid *grid) {
         EXPECT_EQ(Column(grid, assets::kColTotalPct),
                   (std::vector<QString>{"20,00", "20,00", "20,00", "20,00", "20,00"}));
         EXPECT_EQ(Column(grid, assets::kColTotalQuota),
                   (std::vector<QString>{"300,00", "300,00", "300,00", "300,00", "300,00"}));
     }},
    {"VARBENE, \"-Ri +Ac\", Registra", Window::Change, 0, assets::kColAdjustPct, "10", "Command2",
     [](const Stored &stored, assets::PlanGrid *) {
         const auto r = stored("00005");
         ASSERT_TRUE(r);
         EXPECT_EQ(r->RowAdjustPct[0], 10);
     }},
    {"PIANOBENE, \"% Ord.\", Registra", Window::ManualPlan, 1, assets::kColOrdinaryPct, "12", "Command2",
     [](const Stored &stored, assets::PlanGrid *) {
         const auto r = stored("00005");
         ASSERT_TRUE(r);
         EXPECT_EQ(r->RowOrdinaryPct[1], 12);
         EXPECT_EQ(r->ManualPlan, 1);
     }},
    // The row is added after the cell has reworked its own row.
    {"PIANOBENE, \"Costo\", Inserisci riga", Window::ManualPlan, 4, assets::kColCost, "2000", "command1",
     [](const Stored &, assets::PlanGrid *grid) {
         ASSERT_EQ(grid->model()->rowCount(), 6);
         EXPECT_EQ(grid->model()->cellText(4, assets::kColCost), "2.000,00");
         EXPECT_EQ(grid->model()->cellText(5, assets::kColCost), "2.000,00");
     }},
};

INSTANTIATE_TEST_SUITE_P(PlanGrids, GridEditsTest, ::testing::ValuesIn(kCases));

}  // namespace
