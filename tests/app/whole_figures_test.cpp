// Every figure on the screen is whole: the windows that show amounts in grids, lists and view boxes,
// filled with the largest figure each box takes beside small ones, show the text of every figure cell,
// every list line and every figure box whole (never elided, no digit scrolled out), a grid or a list
// scrolling sideways to what it is too narrow for.
#include "assets/plan.h"
#include "core/archives.h"
#include "core/records.h"
#include "core/state.h"
#include "shell/forms.h"
#include "shell/numberbox.h"
#include "shell/wholefigures.h"
#include "vatcomm/forms/elenco.h"
#include "vatcomm/manualentry.h"
#include "window_walk.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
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

class WholeFigures : public testsupport::EveryWindowFixture {
protected:
    void SetUp() override {
        EveryWindowFixture::SetUp();
        auto &s = core::State();
        s.AccountingYear = "2024";
        s.YearStartDate = "01/01/2024";
        s.YearDateMask = "__/__/2024";
        s.TodayDate = "12/12/2024";
        CreateArchives({"pr", "pc", "ia", "iv", "ic", "sd", "sf"});
        OpenCounters();
        OpenChartOfAccounts();
        core::CreateCashArchivesIfMissing();
        core::CreateAssetAndWithholdingArchivesIfMissing();
        AddAccount("00011", "Bianchi spa", "c");
        Chart("00004", "Ricavi vendite", "m", "", "r");
        Chart("00030", "Vendite merci", "cc", "00004", "r");
    }
    void TearDown() override {
        shell::CloseAllForms();
        QApplication::processEvents();
        EveryWindowFixture::TearDown();
    }

    template <class R>
    static void Put(const char *archive, const std::string &key, const R &record) {
        std::int32_t h = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath(archive), h), 0) << archive;
        EXPECT_EQ(core::ArchivePut(h, key, record, isam::kPutWrite), 0) << archive << " " << key;
        core::ArchiveClose(h);
    }
    static void Chart(const std::string &code, const std::string &name, const std::string &kind,
                      const std::string &master, const std::string &nature) {
        core::AccountRecord a;
        a.Description = name;
        a.Kind = kind;
        a.MasterCode = master;
        a.Nature = nature;
        a.SortKey = master.empty() ? code + "00000" : master + code;
        ASSERT_EQ(core::ArchivePut(core::State().hChartOfAccounts, code, a, isam::kPutWrite), 0);
    }
    // A sales VAT line of 01/03/2024 on "Vendite merci", and a receipts line of 31/03/2024.
    static void Sale(const std::string &number, const std::string &document, double taxable) {
        core::SalesVatLine r;
        r.Month = "03";
        r.DocumentNumber = document;
        r.DocumentDate = "01/03/2024";
        r.CustomerCode = "00011";
        r.TaxableAmount = taxable;
        r.RegistrationDate = "01/03/2024";
        r.RevenueAccount = "00030";
        r.DateDocumentKey = "20240301" + document;
        r.RegistrationNumber = number;
        Put("iv", number + document, r);
    }
    static void Receipt(const std::string &number, double taxable) {
        core::ReceiptsVatLine r;
        r.Month = "03";
        r.RegistrationDateKey = "20240331";
        r.Description = "Incassi";
        r.TaxableAmount = taxable;
        r.RevenueAccount = "00030";
        r.RegistrationNumber = number;
        Put("ic", number, r);
    }
    static void Movement(const std::string &number, const std::string &account, const std::string &dateKey,
                         double dare, double avere) {
        core::CashMovementRecord m;
        m.Account = account;
        m.DateKey = dateKey;
        m.AccountDate = account + dateKey;
        m.Description = "Versamento";
        m.Dare = dare;
        m.Avere = avere;
        Put("cx", number, m);
    }
    // The bank account 00008 with the largest movement between small ones, and a cash movement.
    static void BankBooks() {
        core::BankAccountRecord a;
        a.Description = "Banca A";
        Put("cc", "00008", a);
        Movement("00000001", "00008", "20240105", 1, 0);
        Movement("00000002", "00008", "20240106", 99999999999.99, 0);
        Movement("00000003", "00008", "20240107", 0, 99999999999.99);
        Movement("00000004", "00008", "20240108", 1.5, 0);
    }
    // Two withholdings of the largest amounts the registration takes and a small one, of supplier 00011.
    static void Withholdings() {
        const auto put = [](const char *key, const char *dateKey, double amount) {
            core::WithholdingRecord r;
            r.DateKey = dateKey;
            r.Supplier = "00011";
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
        const assets::Plan plan = [] {
            auto p = assets::ComputeDepreciationPlan(99999999999.99, 20, false, 2024);
            p.rows[0].registered = true;
            return p;
        }();
        core::FixedAssetRecord r;
        r.Description = "Capannone";
        r.Rate = 20;
        r.PurchaseDate = "15/03/2024";
        r.Amount = 99999999999.99;
        r.AlreadyDepreciated = 1.5;
        r.ToDepreciate = 99999999999.99;
        r.LastRow = static_cast<std::int16_t>(plan.PlanLastRow());
        for (std::size_t i = 0; i < plan.rows.size(); ++i) {
            const auto &row = plan.rows[i];
            r.RowYear[i] = static_cast<std::int16_t>(std::stoi(row.year));
            r.RowCost[i] = row.cost;
            r.RowOrdinaryPct[i] = row.ordinaryPct;
            r.RowTotalPct[i] = row.totalPct;
            r.RowOrdinaryQuota[i] = row.ordinaryQuota;
            r.RowTotalQuota[i] = row.totalQuota;
            r.RowRegistered[i] = row.registered ? 1 : 0;
        }
        Put("ba", "00001", r);
    }

    template <class W>
    static W *Child(QWidget *form, const char *name) {
        W *child = form->findChild<W *>(QString::fromUtf8(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    static void Leave(QWidget *next) {
        next->setFocus();
        QApplication::processEvents();
    }
    static void TypeDate(QLineEdit *box, const char *digits) {
        box->setFocus();
        QApplication::processEvents();
        box->setCursorPosition(0);
        QTest::keyClicks(box, QString::fromUtf8(digits));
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
        // What is wider than the view is reached by its horizontal scroll bar.
        if (widest > view->viewport()->width()) {
            EXPECT_NE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff) << view->objectName().toStdString();
            EXPECT_GT(view->horizontalScrollBar()->maximum(), 0) << view->objectName().toStdString();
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
        std::function<void()> books;                 // what the window shows, put in before it opens
        std::function<void(QWidget *)> fill;         // the user's steps that fill it
        std::vector<QString> shown;                  // figures that must be among the texts checked
    } cases[] = {
        {"VISMOVCC", BankBooks,
         [](QWidget *form) {
             auto *account = Child<QComboBox>(form, "Combo1");
             account->setFocus();
             QTest::keyClicks(account->lineEdit(), QStringLiteral("Banca A"));
             QTest::keyClick(account->lineEdit(), Qt::Key_Return);
             QApplication::processEvents();
         },
         {kLargest, QStringLiteral("100.000.000.000,99"), QStringLiteral("1,00")}},
        {"VISMOVCA", BankBooks,
         [](QWidget *form) {
             TypeDate(Child<QLineEdit>(form, "text1"), "0101");
             TypeDate(Child<QLineEdit>(form, "text2"), "3112");
             Leave(Child<QLineEdit>(form, "text1"));
         },
         {kLargest, QStringLiteral("100.000.000.000,99")}},
        {"ANNMOVCA", BankBooks,
         [](QWidget *form) {
             TypeDate(Child<QLineEdit>(form, "text1"), "0101");
             Leave(Child<QWidget>(form, "List1"));
         },
         {}},
        {"VISRA", Withholdings,
         [](QWidget *form) {
             TypeDate(Child<QLineEdit>(form, "text1"), "0101");
             TypeDate(Child<QLineEdit>(form, "text2"), "3112");
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
             QApplication::processEvents();
         },
         {QStringLiteral("99.999.999,99"), QStringLiteral("200.000.000,98")}},
        {"ANNRA", Withholdings,
         [](QWidget *form) {
             TypeDate(Child<QLineEdit>(form, "text1"), "0101");
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
             QApplication::processEvents();
         },
         {QStringLiteral("99.999.999,99")}},
        {"VISREG",
         [] {
             Sale("00000001", "00001", 819672131.14);
             Sale("00000002", "00002", 1);
         },
         [](QWidget *form) { QTest::mouseClick(Child<QRadioButton>(form, "Option2"), Qt::LeftButton); }, {}},
        {"RIEP1",
         [] {
             // A master of small revenues listed before the largest sum.
             Chart("00002", "Altri ricavi", "m", "", "r");
             Chart("00031", "Ricavi diversi", "cc", "00002", "r");
             Sale("00000001", "00001", 819672131.14);
             Receipt("00000002", 99999999999.99);
             core::ReceiptsVatLine small;
             small.Month = "03";
             small.RegistrationDateKey = "20240331";
             small.TaxableAmount = 5;
             small.RevenueAccount = "00031";
             small.RegistrationNumber = "00000003";
             Put("ic", "00000003", small);
         },
         [](QWidget *) {}, {QStringLiteral("100.819.672.132,13"), QStringLiteral("5,00")}},   // VISREG's sale of 1,00 too
        {"VISBENE", LargestAsset,
         [](QWidget *form) {
             auto *choice = Child<QLineEdit>(form, "text17");
             choice->setFocus();
             QTest::keyClicks(choice, QStringLiteral("Capannone"));
             QTest::keyClick(choice, Qt::Key_Return);
             QApplication::processEvents();
         },
         {kLargest, QStringLiteral("1,50")}},
        {"ELENCO", [] {},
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
        c.books();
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
