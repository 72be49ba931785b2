// Every list whose action acts on a line (revision, cancellation, change, deletion) reaches the record of
// the line it was chosen on, whatever the figures of the line: each list is filled with a line at the
// largest figure its boxes take between lines of small ones, and the action is taken on each line in
// turn. A figure wider than its column pushes the rest of its line; the line is still shown whole. By
// keys, a list acts only on the line the user chose: End and Home choose the last and the first line from
// any start, and after a deletion nothing is chosen until the user chooses again.
#include "app/program.h"
#include "core/archives.h"
#include "core/records.h"
#include "core/state.h"
#include "masterdata/paymentterms.h"
#include "open_window.h"
#include "registrations/revision.h"
#include "schedule_fixture.h"
#include "shell/datebox.h"
#include "shell/forms.h"
#include "shell/register.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

template <class W>
W *Child(shell::Form *form, const char *name) {
    auto *w = form ? form->findChild<W *>(name) : nullptr;
    EXPECT_TRUE(w) << name;
    return w;
}

void Click(QWidget *button) {
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

// The keys of the records of an archive of the company year.
template <class R>
std::set<std::string> Keys(const char *archive) {
    const std::vector<std::string> keys = testsupport::StoredKeys<R>(archive);
    return {keys.begin(), keys.end()};
}

using testsupport::PutStoredRecord;

// A list, the date typed into its window's date box and the box left: the list is filled.
void FillFrom(shell::Form *form, const char *dateBox) {
    auto *box = Child<shell::DateBox>(form, dateBox);
    if (!box) return;
    box->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    box->setCursorPosition(0);
    QTest::keyClicks(box, "01012024");
    QTest::keyClick(box, Qt::Key_Tab);
    QApplication::processEvents();
}

// The line `row` shown whole: not elided, and the list scrolls as far as its end.
void ExpectShownWhole(QListWidget *list, int row) {
    QListWidgetItem *item = list->item(row);
    const int width = list->fontMetrics().horizontalAdvance(item->text());
    EXPECT_GE(list->visualItemRect(item).width(), width) << item->text().toStdString();
    EXPECT_GE(list->horizontalScrollBar()->maximum() + list->viewport()->width(), width)
        << item->text().toStdString();
}

void ClickLine(QListWidget *list, int row) {
    QListWidgetItem *item = list->item(row);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    ASSERT_TRUE(item->isSelected());
}

class ListKeysTest : public testsupport::ScheduleFixture {
protected:
    void SetUp() override {
        ScheduleFixture::SetUp();
        shell::RegisterShellForms();
        app::RegisterProgramForms();
        auto &s = core::State();
        s.TodayDate = "20/12/2024";
        CreateArchives({"ia", "iv", "ic"});
        core::CreateCashArchivesIfMissing();
        core::CreateAssetAndWithholdingArchivesIfMissing();
        // The review list's revision windows, as it opens them.
        registrations::SetRevisionWindowOpener([this](const QString &name) {
            const auto &state = core::State();
            opened_.push_back(name.toStdString() + " " + state.LookupText1 +
                              (name == "mcyy2" ? " " + state.AccountKey : std::string()));
        });
    }

    // VAT lines of the three registers, one registration each.
    static void Purchase(const std::string &number, double taxable, double vat, double outside = 0) {
        core::PurchaseVatLine l;
        l.ProtocolNumber = number.substr(3);
        l.RegistrationDate = "15/03/2024";
        l.DocumentDate = "10/03/2024";
        l.SupplierCode = outside == 0 ? kBianchiCode : "";
        l.Reason = outside == 0 ? "" : "Rimborso spese";
        l.TaxableAmount = taxable;
        l.VatCode = taxable == 0 ? "" : "22";
        l.VatAmount = vat;
        l.OutsideVatAmount = outside;
        l.DateProtocolKey = "20240315" + l.ProtocolNumber;
        l.RegistrationNumber = number;
        PutStoredRecord("ia", number, l);
    }
    static void Sale(const std::string &number, double taxable, double vat, double outside = 0) {
        core::SalesVatLine l;
        l.DocumentNumber = number.substr(3);
        l.RegistrationDate = "15/03/2024";
        l.DocumentDate = "15/03/2024";
        l.CustomerCode = outside == 0 ? kRossiCode : "";
        l.Reason = outside == 0 ? "" : "Bollo";
        l.TaxableAmount = taxable;
        l.VatCode = taxable == 0 ? "" : "22";
        l.VatAmount = vat;
        l.OutsideVatAmount = outside;
        l.DateDocumentKey = "20240315" + l.DocumentNumber;
        l.RegistrationNumber = number;
        PutStoredRecord("iv", number, l);
    }
    static void Receipt(const std::string &number, double taxable, double vat, double outside = 0) {
        core::ReceiptsVatLine l;
        l.RegistrationDateKey = "20240315";
        l.Description = "Incasso";
        l.TaxableAmount = taxable;
        l.VatCode = taxable == 0 ? "" : "22";
        l.VatAmount = vat;
        l.OutsideVatAmount = outside;
        l.RegistrationNumber = number;
        PutStoredRecord("ic", number, l);
    }
    static void Movement(const std::string &number, const std::string &dateKey, double dare, double avere) {
        core::CashMovementRecord m;
        m.Account = kBankCode;
        m.DateKey = dateKey;
        m.AccountDate = kBankCode + dateKey;
        m.Description = "Versamento contanti sportello sede Moden";
        m.Dare = dare;
        m.Avere = avere;
        PutStoredRecord("cx", number, m);
    }
    static void Withholding(const std::string &key, const std::string &dateKey, double taxable, double withheld) {
        core::WithholdingRecord r;
        r.DateKey = dateKey;
        r.Supplier = kBianchiCode;
        r.SupplierDate = kBianchiCode + dateKey;
        r.Taxable = taxable;
        r.Rate = 20;
        r.Withholding = withheld;
        r.Paid = taxable - withheld;
        PutStoredRecord("ra", key, r);
    }

    std::vector<std::string> opened_;
};

// The window of a list case opened as its menu does, its books put first, and its list filled.
template <class Case>
shell::Form *OpenFilled(const Case &c) {
    c.books();
    auto *form = testsupport::OpenAsTheMenuDoes<shell::Form>(c.form);
    if (form) c.fill(form);
    return form;
}

// A list of a window: the books it lists, how it is filled, the action on the selected line, the
// records the action may reach, and what acting on each line reaches, from the top line down.
struct ListCase {
    const char *what;
    const char *form;
    std::function<void()> books;
    std::function<void(shell::Form *)> fill;
    std::function<void(shell::Form *)> act;
    std::function<std::set<std::string>()> records;
    std::vector<std::string> reached;
};

TEST_F(ListKeysTest, EveryActionReachesTheRecordOfItsLineAtTheLargestFiguresBesideSmallOnes) {
    const auto review = [](QRadioButton *(*option)(shell::Form *)) {
        return [option](shell::Form *f) {
            Click(option(f));
            FillFrom(f, "text1");
        };
    };
    const auto vary = [](shell::Form *f) { Click(Child<QPushButton>(f, "command1")); };
    const auto none = [] { return std::set<std::string>(); };
    const std::vector<ListCase> cases = {
        {"review list, purchases", "ANN",
         [] {
             Purchase("00000001", 1, 0.22);
             Purchase("00000002", 819672131.14, 180327868.85);
             Purchase("00000003", -9999999999.99, -2199999999.99);
             Purchase("00000004", 0, 0, 99999999999.99);
             Purchase("00000005", 1, 0.22);
         },
         review([](shell::Form *f) { return Child<QRadioButton>(f, "Option1"); }), vary, none,
         {"MCFA2 00000001", "MCFA2 00000002", "MCCA2 00000003", "mcyy2 00000004 1", "MCFA2 00000005"}},
        {"review list, sales", "ANN",
         [] {
             Sale("00000011", 1, 0.22);
             Sale("00000012", 819672131.14, 180327868.85);
             Sale("00000013", -9999999999.99, -2199999999.99);
             Sale("00000014", 0, 0, 99999999999.99);
             Sale("00000015", 1, 0.22);
         },
         review([](shell::Form *f) { return Child<QRadioButton>(f, "Option2"); }), vary, none,
         {"mcfv2 00000011", "mcfv2 00000012", "mccv2 00000013", "mcyy2 00000014 2", "mcfv2 00000015"}},
        {"review list, receipts", "ANN",
         [] {
             Receipt("00000021", 1, 0.22);
             Receipt("00000022", 81967213114.75, 18032786885.24);
             Receipt("00000023", 0, 0, 99999999999.99);
             Receipt("00000024", 1, 0.22);
         },
         review([](shell::Form *f) { return Child<QRadioButton>(f, "Option3"); }), vary, none,
         {"mcco2 00000021", "mcco2 00000022", "mcyy2 00000023 3", "mcco2 00000024"}},
        {"movement cancellation", "ANNMOVCA",
         [] {
             Movement("00000001", "20240105", 1, 0);
             Movement("00000002", "20240106", 99999999999.99, 0);
             Movement("00000003", "20240107", 0, 99999999999.99);
             Movement("00000004", "20240108", 0, 1);
         },
         [](shell::Form *f) { FillFrom(f, "text1"); },
         [this](shell::Form *f) {
             messages.answer(6);
             Click(Child<QPushButton>(f, "command1"));
         },
         [] { return Keys<core::CashMovementRecord>("cx"); }, {"00000001", "00000002", "00000003", "00000004"}},
        {"schedule change, deletion", "VARSCA",
         [this] {
             PutCustomerDue("00000001", CustomerDueOf("00001", "20240102", kRossiCode, 1, "20240301"));
             PutCustomerDue("00000002", CustomerDueOf("99999", "20240102", kRossiCode, 999999999.99, "20240302"));
             PutCustomerDue("00000003", CustomerDueOf("00003", "20240102", kRossiCode, -999999999.99, "20240303"));
             PutCustomerDue("00000004", CustomerDueOf("00004", "20240102", kRossiCode, 1.5, "20240304"));
         },
         [](shell::Form *f) { FillFrom(f, "text1"); },
         [this](shell::Form *f) {
             // The boxes show the chosen due's figure and date.
             opened_.push_back(Child<QLineEdit>(f, "text2")->text().toStdString() + " " +
                               Child<shell::DateBox>(f, "text3")->dateText().toStdString());
             messages.answer(6);
             Click(Child<QPushButton>(f, "Command2"));
         },
         [] { return Keys<core::CustomerDueDate>("sd"); },
         {"1,00 01/03/2024 00000001", "999.999.999,99 02/03/2024 00000002", "-999.999.999,99 03/03/2024 00000003",
          "1,50 04/03/2024 00000004"}},
        {"withholding cancellation", "ANNRA",
         [] {
             Withholding("00000001", "20240105", 5, 1);
             Withholding("00000002", "20240106", 99999999.99, 99999999.99);
             Withholding("00000003", "20240107", -99999999.99, -99999999.99);
             Withholding("00000004", "20240108", 5, 1);
         },
         [](shell::Form *f) { FillFrom(f, "text1"); },
         [this](shell::Form *f) {
             messages.answer(6);
             Click(Child<QPushButton>(f, "command1"));
         },
         [] { return Keys<core::WithholdingRecord>("ra"); }, {"00000001", "00000002", "00000003", "00000004"}},
    };

    for (const ListCase &c : cases) {
        SCOPED_TRACE(c.what);
        shell::Form *form = OpenFilled(c);
        ASSERT_NE(form, nullptr);
        auto *list = Child<QListWidget>(form, "List1");
        ASSERT_EQ(list->count(), static_cast<int>(c.reached.size()));
        for (int row = 0; row < list->count(); ++row) ExpectShownWhole(list, row);
        // From the last line up: a line that goes leaves the lines above it where they were.
        for (int row = list->count() - 1; row >= 0; --row) {
            SCOPED_TRACE(row);
            opened_.clear();
            const std::set<std::string> before = c.records();
            ClickLine(list, row);
            c.act(form);
            std::string reached;
            for (const std::string &o : opened_) reached += o + " ";
            for (const std::string &key : before)
                if (!c.records().count(key)) reached += key + " ";
            EXPECT_EQ(reached, c.reached[static_cast<std::size_t>(row)] + " ");
            if (list->count() > row) list->clearSelection();
        }
        EXPECT_EQ(beeps.count(), 0);
        form->closeForm();
        QApplication::processEvents();
        messages.clear();
    }
}

// The line chosen: the line framed, when it is the one line selected; -1 for none.
int Chosen(const QListWidget *list) {
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.size() == 1 && selected.first() == list->currentItem() ? list->currentRow() : -1;
}

// A stop of `list`'s window next to it in the Tab order, before it (`back` false) or after it.
QWidget *StopBeside(QWidget *list, bool after) {
    QWidget *w = after ? list->nextInFocusChain() : list->previousInFocusChain();
    while (w != list && (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled() || w->focusProxy()))
        w = after ? w->nextInFocusChain() : w->previousInFocusChain();
    return w;
}

// The list entered by Tab from the control before it, or by Shift+Tab from the one after it where the one
// before is a box whose leaving fills the list.
void TabInto(QWidget *list) {
    QWidget *before = StopBeside(list, false);
    const bool box = qobject_cast<QLineEdit *>(before) != nullptr;
    QWidget *from = box ? StopBeside(list, true) : before;
    from->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QTest::keyClick(from, box ? Qt::Key_Backtab : Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), list) << from->objectName().toStdString();
}

void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QApplication::processEvents();
}

// A button pressed by its access key: clicked where the focus stands, which stays there.
void Press(shell::Form *form, const char *button) {
    Child<QPushButton>(form, button)->click();
    QApplication::processEvents();
}

// A list of a window, by keys: its books, how it is filled, its button "&Elimina" (none for a
// list that deletes nothing), what its lines stand for from the top down and what stands stored.
struct KeysCase {
    const char *what;
    const char *form;
    std::function<void()> books;
    std::function<void(shell::Form *)> fill;
    const char *deletes = nullptr;
    std::vector<std::string> lines = {};
    std::function<std::set<std::string>()> stored = {};
};

// Each list entered by Tab frames and chooses nothing; End then chooses its last line, Home its first,
// and End again the last. A list that deletes: the second line chosen by keys and deleted by its access key
// goes, and nothing is chosen or framed after it, so that a second "Elimina" deletes nothing; entered by Tab
// again, End chooses the last line, which "Elimina" then deletes.
TEST_F(ListKeysTest, EndAndHomeChooseTheLastAndTheFirstLineFromTabAndAfterADeletion) {
    messages.setFallback(6);
    const auto fromJanuary = [](shell::Form *f) { FillFrom(f, "text1"); };
    const auto review = [](const char *option, bool dated) {
        return [option, dated](shell::Form *f) {
            Click(Child<QRadioButton>(f, option));
            if (dated) FillFrom(f, "text1");
        };
    };
    // Four records under the keys 00000001 to 00000004, the i-th (from 0) put by `put`.
    const std::vector<std::string> keys = {"00000001", "00000002", "00000003", "00000004"};
    const auto four = [&keys](std::function<void(const std::string &, int)> put) {
        return [&keys, put] {
            for (int i = 0; i < 4; ++i) put(keys[static_cast<std::size_t>(i)], i);
        };
    };
    const std::vector<KeysCase> cases = {
        {"movement cancellation", "ANNMOVCA",
         four([](const std::string &key, int i) { Movement(key, "2024010" + std::to_string(5 + i), 100 * (i + 1), 0); }),
         fromJanuary, "command1", keys, [] { return Keys<core::CashMovementRecord>("cx"); }},
        {"withholding cancellation", "ANNRA",
         four([](const std::string &key, int i) {
             Withholding(key, "2024010" + std::to_string(5 + i), 1000 * (i + 1), 200 * (i + 1));
         }),
         fromJanuary, "command1", keys, [] { return Keys<core::WithholdingRecord>("ra"); }},
        {"schedule change", "VARSCA",
         four([this](const std::string &key, int i) {
             const std::string number = "0000" + std::to_string(i + 1), due = "2024030" + std::to_string(i + 1);
             PutCustomerDue(key, CustomerDueOf(number.c_str(), "20240102", kRossiCode, 100 * (i + 1), due.c_str()));
         }),
         fromJanuary, "Command2", keys, [] { return Keys<core::CustomerDueDate>("sd"); }},
        {"payment terms", "REGPAG",
         [this] {
             CreateArchives({"cpag"});
             const char *descriptions[] = {"A 30 gg", "B 60 gg", "C 90 gg", "D 120 gg"};
             for (int i = 0; i < 4; ++i) {
                 core::PaymentTermsRecord terms;
                 terms.Description = descriptions[i];
                 PutStoredRecord("cpag", "000" + std::to_string(i + 1), terms);
             }
         },
         [](shell::Form *) {}, "Command2", {"A 30 gg", "B 60 gg", "C 90 gg", "D 120 gg"},
         [] {
             std::set<std::string> descriptions;
             for (const std::string &name : masterdata::PaymentTermsDescriptions().names) descriptions.insert(name);
             return descriptions;
         }},
        {"party search", "TROVA", [this] {
             AddAccount("00076", "ROSSETTI LUCA", "c");
             AddAccount("00077", "ROSSO ANNA", "c");
         },
         [](shell::Form *f) {
             auto *pattern = Child<QLineEdit>(f, "text1");
             pattern->setFocus(Qt::MouseFocusReason);
             QTest::keyClicks(pattern, "*ROSS*");
             QTest::keyClick(pattern, Qt::Key_Tab);
         }},
        {"review list", "ANN", [] { for (const char *n : {"00000001", "00000002", "00000003"}) Purchase(n, 100, 22); },
         review("Option1", true)},
        {"registrations view", "VISREG",
         [] { for (const char *n : {"00000011", "00000012", "00000013"}) Sale(n, 100, 22); },
         review("Option2", false)},
        {"masters of a new account", "RPC",
         [this] {
             AddAccount("00010", "Costi generali", "m");
             AddAccount("00011", "Ricavi vendite", "m");
             AddAccount("00012", "Spese bancarie", "m");
         },
         [](shell::Form *) {}},
    };

    for (const KeysCase &c : cases) {
        SCOPED_TRACE(c.what);
        shell::Form *form = OpenFilled(c);
        ASSERT_NE(form, nullptr);
        auto *list = Child<QListWidget>(form, "List1");
        const int count = list->count();
        ASSERT_GE(count, 3);
        // Where a date fills the list, the Tab that leaves it goes on into the list.
        if (QApplication::focusWidget() != list) TabInto(list);
        EXPECT_EQ(Chosen(list), -1);
        EXPECT_EQ(list->currentRow(), -1);
        Key(Qt::Key_End);
        EXPECT_EQ(Chosen(list), count - 1);
        Key(Qt::Key_Home);
        EXPECT_EQ(Chosen(list), 0);
        Key(Qt::Key_End);
        EXPECT_EQ(Chosen(list), count - 1);

        if (c.deletes) {
            const auto gone = [&c](const std::set<std::string> &before) {
                std::string keys;
                for (const std::string &key : before)
                    if (!c.stored().count(key)) keys += key + " ";
                return keys;
            };
            Key(Qt::Key_Home);
            Key(Qt::Key_Down);
            ASSERT_EQ(Chosen(list), 1);
            std::set<std::string> before = c.stored();
            Press(form, c.deletes);
            EXPECT_EQ(gone(before), c.lines[1] + " ");
            EXPECT_EQ(list->count(), count - 1);
            EXPECT_TRUE(list->selectedItems().isEmpty());
            EXPECT_EQ(list->currentRow(), -1);
            // Nothing chosen: the second "Elimina" deletes nothing.
            before = c.stored();
            QWidget *focus = QApplication::focusWidget();
            Press(form, c.deletes);
            EXPECT_EQ(gone(before), "");
            focus->setFocus();
            TabInto(list);
            EXPECT_EQ(Chosen(list), -1);
            Key(Qt::Key_End);
            EXPECT_EQ(Chosen(list), count - 2);
            Press(form, c.deletes);
            EXPECT_EQ(gone(before), c.lines.back() + " ");
            EXPECT_EQ(list->count(), count - 2);
            EXPECT_EQ(list->currentRow(), -1);
        }
        form->closeForm();
        QApplication::processEvents();
        messages.clear();
    }
}

// "Variazione scadenze" by keys: a due chosen in the list, its amount and date typed, Alt+V. The change
// lands, both boxes are emptied and the focus is in the list, where the next change starts: nothing is
// chosen, and Tab and Shift+Tab move on without a word (the emptied date, never entered, is not judged). The same after Alt+E typed in the emptied date's
// box.
TEST_F(ListKeysTest, AfterVariaAndEliminaByKeysTheFocusIsInTheListAndTheEmptiedBoxesAreLeftFreely) {
    messages.setFallback(6);
    PutCustomerDue("00000001", CustomerDueOf("00001", "20240102", kRossiCode, 100, "20240301"));
    PutCustomerDue("00000002", CustomerDueOf("00002", "20240102", kRossiCode, 200, "20240302"));
    PutCustomerDue("00000003", CustomerDueOf("00003", "20240102", kRossiCode, 300, "20240303"));
    auto *form = testsupport::OpenAsTheMenuDoes<shell::Form>("VARSCA");
    ASSERT_NE(form, nullptr);
    auto *list = Child<QListWidget>(form, "List1");
    auto *amount = Child<QLineEdit>(form, "text2");
    auto *date = Child<shell::DateBox>(form, "text3");
    FillFrom(form, "text1");
    ASSERT_EQ(list->count(), 3);
    const auto typeDue = [&](const char *figure, const char *digits) {
        TabInto(list);
        Key(Qt::Key_Down);
        ASSERT_EQ(Chosen(list), 0);
        Key(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), amount);
        amount->selectAll();
        QTest::keyClicks(amount, figure);
        Key(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), date);
        date->setCursorPosition(0);
        QTest::keyClicks(date, digits);
    };
    const auto nextChangeStartsInTheList = [&] {
        EXPECT_EQ(QApplication::focusWidget(), list);
        EXPECT_TRUE(list->selectedItems().isEmpty());
        EXPECT_EQ(amount->text(), "");
        Key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), amount);
        Key(Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), list);
        EXPECT_EQ(messages.messages(), std::vector<testsupport::Message>{});
        EXPECT_EQ(beeps.count(), 0);
    };

    typeDue("150", "20032024");
    Press(form, "command1");
    const auto changed = CustomerDue("00000001");
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->Amount, 150);
    EXPECT_EQ(changed->DueDate, "20240320");
    nextChangeStartsInTheList();

    typeDue("1", "01012024");   // the first line, 02/03, is now 00000002
    Press(form, "Command2");
    EXPECT_FALSE(CustomerDue("00000002"));
    EXPECT_EQ(list->count(), 2);
    messages.clear();
    nextChangeStartsInTheList();
    form->closeForm();
    QApplication::processEvents();
}

}  // namespace
