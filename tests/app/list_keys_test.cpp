// Every list whose action acts on a line (revision, cancellation, change, deletion) reaches the record of
// the line it was chosen on, whatever the figures of the line: each list is filled with a line at the
// largest figure its boxes take between lines of small ones, and the action is taken on each line in
// turn. A figure wider than its column pushes the rest of its line; the line is still shown whole.
#include "app/program.h"
#include "core/archives.h"
#include "core/records.h"
#include "core/state.h"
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
        c.books();
        auto *form = testsupport::OpenAsTheMenuDoes<shell::Form>(c.form);
        ASSERT_NE(form, nullptr);
        auto *list = Child<QListWidget>(form, "List1");
        c.fill(form);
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

}  // namespace
