// Every figure on the screen is whole: the windows that show amounts in grids, lists and view boxes,
// filled with the largest figure each box takes beside small ones, show the text of every figure cell,
// every list line and every figure box whole (never elided, no digit scrolled out), a grid or a list
// scrolling sideways to what it is too narrow for.
#include "../reports/reports_fixture.h"
#include "app/program.h"
#include "assets/asset.h"
#include "assets/plan.h"
#include "core/archives.h"
#include "core/records.h"
#include "core/state.h"
#include "shell/forms.h"
#include "shell/register.h"
#include "shell/wholefigures.h"
#include "vatcomm/forms/elenco.h"
#include "vatcomm/manualentry.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// The largest amount of the asset and receipt boxes, and of the bank movements.
const QString kLargest = QStringLiteral("99.999.999.999,99");

// The books of every window of the table, put in once: the sales, receipts and revenue masters of
// "Ricavi vendite" (00004) and "Altri ricavi" (00002), the bank account 00008 with its movements, two
// withholdings and the asset "Capannone", each with the largest figures its boxes take beside small ones.
class WholeFigures : public reportstest::ReportsFixture {
protected:
    void SetUp() override {
        ReportsFixture::SetUp();
        shell::RegisterShellForms();
        app::RegisterProgramForms();
        messages.setFallback(6);
        core::State().YearStartDate = "01/01/2024";
        CreateArchives({"pr", "sd", "sf"});
        OpenCounters();
        core::CreateCashArchivesIfMissing();
        core::CreateAssetAndWithholdingArchivesIfMissing();
        AddSummaryChart();
        // A master of small revenues beside the largest sum.
        AddMaster("00002", "Altri ricavi", "r");
        AddUnder("00002", "00034", "Ricavi diversi", "r");
        Sale("00000001", "01/03/2024", "00001", "00011", "00030", 819672131.14);
        Sale("00000002", "01/03/2024", "00002", "00011", "00030", 1);
        Receipt("00000003", "31/03/2024", "Incassi", "00030", 99999999999.99);
        Receipt("00000004", "31/03/2024", "Incassi", "00034", 5);
        // A master of its own whose sum is wider than the summary's list: a month outside the
        // receipts' summary.
        AddUnder("00020", "00035", "Servizi di consulenza", "r");
        Receipt("00000005", "30/04/2024", "Incassi", "00035", 82786885246.88);
        BankBooks();
        Withholdings();
        LargestAsset();
    }
    void TearDown() override {
        shell::CloseAllForms();
        QApplication::processEvents();
        ReportsFixture::TearDown();
    }

    static void Movement(const std::string &number, const std::string &dateKey, double dare, double avere) {
        core::CashMovementRecord m;
        m.Account = "00008";
        m.DateKey = dateKey;
        m.AccountDate = m.Account + dateKey;
        m.Description = "Versamento";
        m.Dare = dare;
        m.Avere = avere;
        Put("cx", number, m);
    }
    // The bank account 00008 with the largest movements between small ones, and the largest balance.
    static void BankBooks() {
        core::BankAccountRecord a;
        a.Description = "Banca A";
        a.OpeningBalance = 1;
        a.Balance = 99999999999.99;
        Put("cc", "00008", a);
        Movement("00000001", "20240105", 1, 0);
        Movement("00000002", "20240106", 99999999999.99, 0);
        Movement("00000003", "20240107", 0, 99999999999.99);
        Movement("00000004", "20240108", 1.5, 0);
    }
    // Two withholdings of the largest amounts the registration takes and a small one, of supplier 00010.
    static void Withholdings() {
        const auto put = [](const char *key, const char *dateKey, double amount) {
            core::WithholdingRecord r;
            r.DateKey = dateKey;
            r.Supplier = "00010";
            r.SupplierDate = r.Supplier + dateKey;
            r.Taxable = r.Withholding = r.NotSubject = r.Paid = amount;
            r.Rate = 20;
            Put("ra", key, r);
        };
        put("00000001", "20240110", 99999999.99);
        put("00000002", "20240111", 99999999.99);
        put("00000003", "20240112", 1);
    }
    // An asset of the largest amount, its first year registered (the italic row).
    static void LargestAsset() {
        assets::Plan plan = assets::ComputeDepreciationPlan(99999999999.99, 20, false, 2024);
        core::FixedAssetRecord r;
        r.Description = "Capannone";
        r.Rate = 20;
        r.PurchaseDate = "15/03/2024";
        r.Amount = r.ToDepreciate = 99999999999.99;
        r.AlreadyDepreciated = 1.5;
        r.LastRow = static_cast<std::int16_t>(plan.PlanLastRow());
        assets::StorePlanRows(r, plan);
        r.RowRegistered[0] = 1;
        Put("ba", "00001", r);
    }

    // Types an account's text into the account box and confirms it with Enter.
    static void ChooseAccount(QWidget *form) {
        auto *account = Child<QComboBox>(form, "Combo1");
        account->setFocus();
        QTest::keyClicks(account->lineEdit(), QStringLiteral("Banca A"));
        QTest::keyClick(account->lineEdit(), Qt::Key_Return);
        QApplication::processEvents();
    }
    template <class W>
    static W *Child(QWidget *form, const char *name) {
        W *child = form->findChild<W *>(QString::fromUtf8(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Types a date into a masked box over its mask, then leaves it with Tab.
    static void TypeDate(QWidget *form, const char *box, const char *digits) {
        auto *field = Child<QLineEdit>(form, box);
        field->setFocus();
        QApplication::processEvents();
        field->setCursorPosition(0);
        QTest::keyClicks(field, QString::fromUtf8(digits));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
    }
};

// The room for text that a cell of `view` keeps on either side, as the style draws it.
int TextMargin(const QAbstractItemView *view) {
    return view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
}

// Every figure cell (aligned right) of the grids and every line of the lists of `form` shows its text
// whole within its cell, and the view scrolls sideways as far as its last column or widest line; every
// figure box shows its figure whole. Returns the texts checked.
std::set<QString> ExpectWhole(QWidget *form) {
    std::set<QString> checked;
    for (QAbstractItemView *view : form->findChildren<QAbstractItemView *>()) {
        // A combo box's or completer's list is a popup window of its own, not one of the form's lists.
        if (qobject_cast<QHeaderView *>(view) || !view->model() || view->window() != form) continue;
        view->doItemsLayout();
        view->horizontalScrollBar()->setValue(0);
        const auto *table = qobject_cast<QTableView *>(view);
        const auto *tree = qobject_cast<QTreeView *>(view);
        const bool lines = qobject_cast<QListView *>(view) != nullptr;
        const QAbstractItemModel *model = view->model();
        int widest = 0;
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
                if ((table && table->isColumnHidden(column)) || (tree && tree->isColumnHidden(column))) continue;
                const QModelIndex cell = model->index(row, column, view->rootIndex());
                const QString text = cell.data(Qt::DisplayRole).toString();
                const QVariant alignment = cell.data(Qt::TextAlignmentRole);
                const int align = alignment.metaType() == QMetaType::fromType<Qt::Alignment>()
                                      ? int(alignment.value<Qt::Alignment>())
                                      : alignment.toInt();
                if (text.isEmpty() || (!lines && !(align & Qt::AlignRight))) continue;
                const QVariant font = cell.data(Qt::FontRole);
                const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : view->font());
                const QRect rect = view->visualRect(cell);
                const int room = rect.width() - 2 * TextMargin(view);
                EXPECT_TRUE(metrics.elidedText(text, Qt::ElideRight, room) == text)
                    << view->objectName().toStdString() << " row " << row << " column " << column << ": \""
                    << text.toStdString() << "\" in " << room << " pixels";
                widest = std::max(widest, rect.right() + 1);
                checked.insert(text);
            }
        }
        // What is wider than the view is reached by its horizontal scroll bar, to its last character.
        if (widest > view->viewport()->width()) {
            EXPECT_NE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff) << view->objectName().toStdString();
            EXPECT_GT(view->horizontalScrollBar()->maximum(), 0) << view->objectName().toStdString();
            // A list scrolls by pixels: as far as its widest line.
            if (lines) {
                EXPECT_GE(view->horizontalScrollBar()->maximum(), widest - view->viewport()->width())
                    << view->objectName().toStdString();
            }
        }
    }
    for (shell::FigureLabel *box : form->findChildren<shell::FigureLabel *>()) {
        const int room = box->contentsRect().width() - 2 * box->margin();
        EXPECT_LE(QFontMetricsF(box->font()).horizontalAdvance(box->text()), room)
            << box->objectName().toStdString() << ": \"" << box->text().toStdString() << "\"";
        checked.insert(box->text());
    }
    return checked;
}

TEST_F(WholeFigures, EveryGridListAndViewBoxShowsItsFiguresWhole) {
    const struct Case {
        const char *window;
        std::function<void(QWidget *)> fill;   // the user's steps that fill it
        std::vector<QString> shown;            // figures that must be among the texts checked
    } cases[] = {
        {"VISCC", ChooseAccount, {QStringLiteral("100.000.000.000,99")}},
        {"VISMOVCC", ChooseAccount,
         {kLargest, QStringLiteral("100.000.000.000,99"), QStringLiteral("1,00")}},
        {"VISMOVCA",
         [](QWidget *form) {
             TypeDate(form, "text1", "0101");
             TypeDate(form, "text2", "3112");
         },
         {kLargest, QStringLiteral("100.000.000.000,99")}},
        {"ANNMOVCA", [](QWidget *form) { TypeDate(form, "text1", "0101"); }, {kLargest}},
        {"VISRA",
         [](QWidget *form) {
             TypeDate(form, "text1", "0101");
             TypeDate(form, "text2", "3112");
         },
         {QStringLiteral("99.999.999,99"), QStringLiteral("200.000.000,98")}},
        {"ANNRA", [](QWidget *form) { TypeDate(form, "text1", "0101"); }, {QStringLiteral("99.999.999,99")}},
        {"VISREG", [](QWidget *form) { QTest::mouseClick(Child<QRadioButton>(form, "Option2"), Qt::LeftButton); },
         {QStringLiteral("819672131,14")}},
        {"RIEPCORR",
         [](QWidget *form) {
             TypeDate(form, "text1", "0103");
             TypeDate(form, "text2", "3103");
             QTest::mouseClick(Child<QPushButton>(form, "command1"), Qt::LeftButton);
         },
         {QStringLiteral("100.000.000.004,99")}},
        {"RIEP1", [](QWidget *) {},
         {QStringLiteral("183.606.557.384,01"), QStringLiteral("82.786.885.246,88"), QStringLiteral("5,00")}},
        {"VISBENE",
         [](QWidget *form) {
             auto *choice = Child<QLineEdit>(form, "text17");
             choice->setFocus();
             QTest::keyClicks(choice, QStringLiteral("Capannone"));
             QTest::keyClick(choice, Qt::Key_Return);
             QApplication::processEvents();
         },
         {kLargest, QStringLiteral("1,50")}},
        {"ELENCO",
         [](QWidget *form) {
             auto &lists = static_cast<vatcomm::ELENCO *>(form)->lists();
             for (const auto quadro : {vatcomm::Quadro::FE, vatcomm::Quadro::NE}) {
                 vatcomm::ManualDocument largest;
                 largest.name = "ROSSI MARIO";
                 largest.date = "01/03/2024";
                 largest.number = "1";
                 largest.taxable = 999999999;
                 largest.vat = 999999999;
                 vatcomm::AppendManualDocument(lists[quadro], largest);
                 largest.taxable = largest.vat = 1;
                 vatcomm::AppendManualDocument(lists[quadro], largest);
             }
         },
         {QStringLiteral("999999999"), QStringLiteral("-999999999")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        QWidget *form = shell::ShowForm(QString::fromUtf8(c.window));
        ASSERT_NE(form, nullptr);
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        c.fill(form);
        QApplication::processEvents();
        const std::set<QString> checked = ExpectWhole(form);
        EXPECT_FALSE(checked.empty());
        for (const QString &figure : c.shown) {
            const bool found = std::any_of(checked.begin(), checked.end(),
                                           [&](const QString &text) { return text.contains(figure); });
            EXPECT_TRUE(found) << figure.toStdString();
        }
        shell::CloseAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
