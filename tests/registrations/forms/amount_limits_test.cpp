// The amount boxes of the sales and purchase entry windows hold the digits of their window: the largest
// amount is taken and shown whole, a digit more is refused with the range whether typed or pasted, and a
// document whose total passes the largest total is refused with its message and writes nothing.
#include "field_fit.h"
#include "purchase_fixture.h"
#include "core/text.h"

#include <QClipboard>

#include <utility>

namespace {

using registrations::RowsForm;
using salestest::Message;

struct Window {
    const char *name;
    bool purchase;
    QString largest;      // the largest row amount, typed
    QString shown;        //   as the box shows it once left
    const char *maximum;  // the largest total, as the refusal names it
    const char *past;     // the total of the largest taxable amount at 22%, past the largest
};

void PrintTo(const Window &w, std::ostream *os) { *os << w.name; }

class AmountLimits : public salestest::PurchaseFixture, public ::testing::WithParamInterface<Window> {
protected:
    // What a posting would have written: lines, row copies, dues and counter values.
    std::vector<std::int32_t> Counters() { return {Counter("iv"), Counter("dati"), Counter("prot1")}; }
    void ExpectNothingWrittenSince(const std::vector<std::int32_t> &counters) {
        EXPECT_TRUE(Lines().empty());
        EXPECT_TRUE(PurchaseLines().empty());
        EXPECT_TRUE(Dues().empty());
        EXPECT_TRUE(SupplierDues().empty());
        EXPECT_TRUE(Rows().empty());
        EXPECT_EQ(Counters(), counters);
        EXPECT_EQ(core::CounterLocksHeld(), 0);
    }
};

TEST_P(AmountLimits, TheLargestAmountIsTakenWholeAndADigitMoreIsRefused) {
    const Window &w = GetParam();
    auto *form = testsupport::OpenAsTheMenuDoes<RowsForm>(w.name);
    ASSERT_NE(form, nullptr);
    const QString integer = w.largest.section(',', 0, 0);
    shell::NumberBox *box = form->imponibile[0];
    Enter(box);
    Retype(w.largest);
    EXPECT_EQ(box->text().toStdString(), w.largest.toStdString());

    // A digit more is kept as typed, before the comma as after it (a key refused there would leave a
    // text that reads another number), and judged whole when the box is left; pasted, the whole paste is
    // refused and said so: with the range for a number past it.
    Retype(integer);
    Type("9");
    EXPECT_EQ(box->text().toStdString(), (integer + "9").toStdString());
    Type(",999");
    EXPECT_EQ(box->text().toStdString(), (integer + "9,999").toStdString());
    const Message pastRange{core::RangeMessage(box->minimum(), box->maximum(), box->decimals()), 48, "Errore"};
    const Message noNumber{"Il numero inserito non è valido", 48, "Errore"};
    const std::pair<QString, Message> pastes[] = {
        {integer + "9", pastRange}, {"1" + integer, pastRange}, {w.largest + "9", noNumber}, {integer + "9,99", pastRange}};
    for (const auto &[paste, refusal] : pastes) {
        box->clear();
        QApplication::clipboard()->setText(paste);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text().toStdString(), "") << paste.toStdString();
        EXPECT_EQ(Messages(), std::vector<Message>{refusal});
        messages.clear();
    }
    QApplication::clipboard()->setText(w.largest);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text().toStdString(), w.largest.toStdString());
    Tab();
    EXPECT_EQ(box->text().toStdString(), w.shown.toStdString());
    EXPECT_TRUE(testsupport::ShowsWhole(box, box->text()));

    // Each amount box of every row shows its largest and its smallest value whole.
    for (auto *cells : {&form->imponibile, &form->importoiva})
        for (shell::NumberBox *cell : *cells)
            for (const double value : {cell->maximum(), cell->minimum()}) {
                cell->setValue(value);
                EXPECT_TRUE(testsupport::ShowsWhole(cell, cell->text())) << cell->objectName().toStdString() << " " << cell->text().toStdString();
            }
    // The total box shows the largest total whole.
    auto *total = form->findChild<shell::NumberBox *>("text6");
    ASSERT_NE(total, nullptr);
    total->setValue(total->maximum());
    EXPECT_EQ(total->text().toStdString(), w.maximum);
    EXPECT_TRUE(testsupport::ShowsWhole(total, total->text()));
    EXPECT_TRUE(Messages().empty());
}

TEST_P(AmountLimits, ATotalPastTheLargestIsRefusedWithNothingWritten) {
    const Window &w = GetParam();
    const auto before = Counters();
    auto *form = testsupport::OpenAsTheMenuDoes<RowsForm>(w.name);
    ASSERT_NE(form, nullptr);
    ASSERT_NO_FATAL_FAILURE(TypeEntryHeader(form, w.purchase));
    // The largest taxable amount at 22%: its VAT takes the total past the largest.
    const char *account = w.purchase ? "ACQUISTO MERCI" : "RICAVI VENDITE";
    if (form->controp[0]) {
        Enter(form->controp[0]);
        Retype(account);
        Tab();
    } else {
        Enter(form->imponibile[0]);
    }
    Retype(w.largest);
    Tab();
    Retype("22");
    Tab();
    ASSERT_TRUE(Messages().empty());
    // The total box shows that total whole before the refusal.
    auto *total = form->findChild<shell::NumberBox *>("text6");
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->text().toStdString(), w.past);
    EXPECT_TRUE(testsupport::ShowsWhole(total, total->text()));
    Click(form->command1);
    EXPECT_EQ(Messages(), (std::vector<Message>{
                              {std::string("Il totale del documento supera l'importo massimo di ") + w.maximum, 48, "Errore"}}));
    EXPECT_TRUE(form->isVisible());
    ExpectNothingWrittenSince(before);
}

// A figure typed far past its box key by key (a key held down) is kept whole as typed, shown in a smaller
// font, and judged whole when the box is left: refused with the range, the text and the focus kept; typed
// over, the figure is taken and shown in the box's own font again.
class LongTypedAmount : public salestest::PurchaseFixture {};

TEST_F(LongTypedAmount, IsKeptWholeAndJudgedWhenTheBoxIsLeft) {
    auto *form = testsupport::OpenAsTheMenuDoes<RowsForm>("mcfv");
    ASSERT_NE(form, nullptr);
    shell::NumberBox *box = form->imponibile[0];
    const QFont own = box->font();
    Enter(box);
    const QString typed = QStringLiteral("1234567890").repeated(200);
    Type(typed);
    EXPECT_EQ(box->text(), typed);
    EXPECT_FALSE(box->holdsItsText());
    EXPECT_NE(box->font(), own);
    EXPECT_TRUE(Messages().empty());

    Tab();
    EXPECT_EQ(Messages(),
              (std::vector<Message>{{core::RangeMessage(box->minimum(), box->maximum(), box->decimals()), 48, "Errore"}}));
    EXPECT_EQ(Focused(), box);
    EXPECT_EQ(box->text(), typed);
    EXPECT_FALSE(box->holdsItsText());

    messages.clear();
    Retype("1234,5");
    Tab();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(box->text().toStdString(), "1.234,50");
    EXPECT_TRUE(box->holdsItsText());
    EXPECT_EQ(box->font(), own);
    EXPECT_TRUE(testsupport::ShowsWhole(box, box->text()));
}

INSTANTIATE_TEST_SUITE_P(
    EntryWindows, AmountLimits,
    ::testing::Values(
        Window{"mcfv", false, "99999999999,99", "99.999.999.999,99", "999.999.999,99", "121.999.999.999,99"},
        Window{"mcfvw", false, "99999999999,99", "99.999.999.999,99", "999.999.999,99", "121.999.999.999,99"},
        Window{"mccv", false, "99999999999,99", "99.999.999.999,99", "999.999.999,99", "121.999.999.999,99"},
        Window{"MCFA", true, "9999999,99", "9.999.999,99", "9.999.999,99", "12.199.999,99"},
        Window{"MCFAW", true, "999999,99", "999.999,99", "999.999,99", "1.219.999,99"},
        Window{"MCCA", true, "9999999,99", "9.999.999,99", "9.999.999,99", "12.199.999,99"},
        Window{"MCREVERSE", true, "9999999,99", "9.999.999,99", "9.999.999,99", "12.199.999,99"},
        Window{"MCINTRA", true, "9999999,99", "9.999.999,99", "9.999.999,99", "12.199.999,99"}),
    [](const ::testing::TestParamInfo<Window> &info) { return std::string(info.param.name); });

}  // namespace
