// The registration window of a withholding, driven with the keyboard and the mouse: the computation on
// leaving the source fields, the supplier and date checks, the save and what it leaves in the window.
#include "withholding/forms/regra.h"
#include "forms_fixture.h"
#include "withholding/forms/stara2.h"

#include "core/archives.h"
#include "core/counters.h"
#include "core/state.h"
#include "shell/datebox.h"
#include "shell/forms.h"
#include "shell/numberbox.h"
#include "shell/register.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <functional>
#include <utility>

namespace {

using testsupport::Lines;
using withholding::REGRA;

class RegraTest : public testsupport::WithholdingFormsTest {
protected:
    REGRA *Open() { return WithholdingFormsTest::Open<REGRA>("REGRA"); }

    static QWidget *Focused() { return QApplication::focusWidget(); }
    static void Enter(QWidget *field) { field->setFocus(Qt::TabFocusReason); }
    static void Tab() { QTest::keyClick(Focused(), Qt::Key_Tab); }
    static void Type(const QString &text) { QTest::keyClicks(Focused(), text); }
    // Selects the whole text of a field and types over it, then leaves it with Tab.
    static void Retype(QLineEdit *field, const QString &text) {
        Enter(field);
        field->selectAll();
        Type(text);
        Tab();
    }
};

TEST_F(RegraTest, OpensWithTodayAndTwentyPercent) {
    REGRA *form = Open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Registrazione ritenuta d'acconto");
    EXPECT_EQ(form->text1->dateText(), "15/03/2024");
    EXPECT_EQ(form->text4->text(), "20,00");
    for (shell::NumberBox *box : {form->text2, form->text5, form->text3, form->text7}) EXPECT_EQ(box->text(), "0,00");
    EXPECT_EQ(form->text50->maxLength(), 30);
    EXPECT_EQ(form->text6->maxLength(), 30);
}

TEST_F(RegraTest, InTheWorkAreaItStandsCentredAcrossAnEighthFromTheTop) {
    QMdiArea area;
    area.resize(1200, 900);
    area.show();
    shell::SetWorkArea(&area);
    REGRA *form = Open();
    ASSERT_TRUE(form);
    auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    ASSERT_TRUE(sub);
    const QRect free = area.viewport()->rect();
    EXPECT_EQ(sub->pos(), QPoint((free.width() - sub->width()) / 2, (free.height() - sub->height()) / 8));
    shell::CloseAllForms();
    QApplication::processEvents();
    shell::SetWorkArea(nullptr);
}

TEST_F(RegraTest, TheKeypadDecimalKeyTypesTheComma) {
    REGRA *form = Open();
    ASSERT_TRUE(form);
    Enter(form->text2);
    form->text2->selectAll();
    Type("12");
    QTest::keyClick(form->text2, Qt::Key_Period, Qt::KeypadModifier);
    Type("5");
    Tab();
    EXPECT_EQ(form->text2->text(), "12,50");
    EXPECT_EQ(form->text5->text(), "2,50");
}

TEST_F(RegraTest, LeavingASourceFieldComputesTheWithholdingAndTheAmountPaid) {
    REGRA *form = Open();
    ASSERT_TRUE(form);
    Retype(form->text2, "1000");
    EXPECT_EQ(form->text5->text(), "200,00");
    EXPECT_EQ(form->text7->text(), "800,00");
    Retype(form->text3, "50");
    EXPECT_EQ(form->text7->text(), "850,00");
    Retype(form->text2, "0,25");
    Retype(form->text4, "10");
    EXPECT_EQ(form->text5->text(), "0,03");
    Retype(form->text2, "-0,25");
    EXPECT_EQ(form->text5->text(), "-0,02");

    // A withholding typed by hand stays, the amount paid following it, while the fields are passed
    // through; a taxable amount or a rate changed computes it again.
    Retype(form->text2, "333,33");
    Retype(form->text4, "20");
    Retype(form->text3, "0");
    EXPECT_EQ(form->text5->text(), "66,67");
    Retype(form->text5, "70");
    EXPECT_EQ(form->text5->text(), "70,00");
    EXPECT_EQ(form->text7->text(), "263,33");
    for (QLineEdit *passed : {static_cast<QLineEdit *>(form->text4), static_cast<QLineEdit *>(form->text3)}) {
        Enter(passed);
        Tab();
        EXPECT_EQ(form->text5->text(), "70,00");
    }
    Retype(form->text3, "10");
    EXPECT_EQ(form->text5->text(), "70,00");
    EXPECT_EQ(form->text7->text(), "273,33");
    Retype(form->text4, "10");
    EXPECT_EQ(form->text5->text(), "33,33");
    EXPECT_EQ(form->text7->text(), "310,00");
}

TEST_F(RegraTest, ASaveStoresTheWithholdingAndKeepsDateAndRate) {
    REGRA *form = Open();
    ASSERT_TRUE(form);
    Retype(form->text50, QString::fromUtf8(kRossi));
    Retype(form->text2, "333,33");
    Retype(form->text6, "Consulenza");
    QTest::mouseClick(form->command1, Qt::LeftButton);

    const auto r = StoredWithholding("00000001");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->DateKey, "20240315");
    EXPECT_EQ(r->Supplier, kRossiCode);
    EXPECT_EQ(r->SupplierDate, "0012320240315");
    EXPECT_DOUBLE_EQ(r->Taxable, 333.33);
    EXPECT_DOUBLE_EQ(r->Rate, 20);
    EXPECT_DOUBLE_EQ(r->Withholding, 66.67);
    EXPECT_DOUBLE_EQ(r->Paid, 266.66);
    EXPECT_EQ(r->Reason, "Consulenza");
    EXPECT_EQ(Counter("mra"), 1);
    EXPECT_TRUE(messages.messages().empty());

    EXPECT_EQ(form->text1->dateText(), "15/03/2024");
    EXPECT_EQ(form->text4->text(), "20,00");
    EXPECT_EQ(form->text50->text(), "");
    EXPECT_EQ(form->text6->text(), "");
    for (shell::NumberBox *box : {form->text2, form->text5, form->text3, form->text7}) EXPECT_EQ(box->text(), "0,00");
    EXPECT_EQ(Focused(), form->text50);
    EXPECT_EQ(beeps.count(), 0);
}

// Alt+R in an amount field stores what the field shows, computed as leaving it computes: a taxable
// amount changed there never lands beside the withholding of the amount before it.
TEST_F(RegraTest, AltRInAnAmountFieldStoresWhatItShowsComputed) {
    REGRA *form = Open();
    ASSERT_TRUE(form);
    Retype(form->text50, QString::fromUtf8(kRossi));
    Retype(form->text2, "1000");
    Enter(form->text2);
    form->text2->selectAll();
    Type("2000");
    QTest::keyClick(Focused(), Qt::Key_R, Qt::AltModifier);
    QTest::qWait(300);  // the button's animated click
    const auto r = StoredWithholding("00000001");
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->Taxable, 2000);
    EXPECT_DOUBLE_EQ(r->Withholding, 400);
    EXPECT_DOUBLE_EQ(r->Paid, 1600);
}

// A withholding typed over the computed one: the amount paid follows it however "&Registra" is reached
// (the box left for "Causale", Enter in it and a click, a click straight from it, Alt+R in it), the
// window shows the amount that is stored, and the certificate prints the figures stored, which add up.
TEST_F(RegraTest, ATypedWithholdingIsStoredWithTheAmountPaidThatFollowsIt) {
    REGRA *form = Open();
    ASSERT_TRUE(form);
    const auto typeWithholding = [&] {
        Enter(form->text5);
        form->text5->selectAll();
        Type("20");
    };
    const auto registra = [&] { QTest::mouseClick(form->command1, Qt::LeftButton); };
    const std::pair<const char *, std::function<void()>> roads[] = {
        {"click in Causale",
         [&] {
             typeWithholding();
             QTest::mouseClick(form->text6, Qt::LeftButton);
             EXPECT_EQ(form->text7->text(), "480,00");
             registra();
         }},
        {"Enter",
         [&] {
             typeWithholding();
             QTest::keyClick(form->text5, Qt::Key_Return);
             registra();
         }},
        {"click", [&] {
             typeWithholding();
             registra();
         }},
        // "Non soggetto a r.a." passed through on the way to "Causale" changes nothing it follows from.
        {"Tab through to Causale",
         [&] {
             typeWithholding();
             QTest::keyClick(Focused(), Qt::Key_Tab);
             QTest::keyClick(Focused(), Qt::Key_Tab);
             EXPECT_EQ(Focused(), form->text6);
             EXPECT_EQ(form->text5->text(), "20,00");
             registra();
         }},
        {"Alt+R",
         [&] {
             typeWithholding();
             QTest::keyClick(Focused(), Qt::Key_R, Qt::AltModifier);
             QTest::qWait(300);  // the button's animated click
         }},
    };
    int stored = 0;
    for (const auto &[road, press] : roads) {
        // Without a supplier nothing is stored and the window keeps what it shows.
        Retype(form->text2, "500");
        EXPECT_EQ(form->text5->text(), "100,00") << road;
        EXPECT_EQ(form->text7->text(), "400,00") << road;
        press();
        EXPECT_EQ(std::max(WithholdingCount(), 0), stored) << road;
        EXPECT_EQ(form->text5->text(), "20,00") << road;
        EXPECT_EQ(form->text7->text(), "480,00") << road;

        Retype(form->text50, QString::fromUtf8(kRossi));
        Retype(form->text2, "500");
        form->text6->setText("Parcella n. 46");
        press();
        const auto r = StoredWithholding(core::EightDigitKey(++stored));
        ASSERT_TRUE(r) << road;
        EXPECT_DOUBLE_EQ(r->Taxable, 500) << road;
        EXPECT_DOUBLE_EQ(r->Withholding, 20) << road;
        EXPECT_DOUBLE_EQ(r->NotSubject, 0) << road;
        EXPECT_DOUBLE_EQ(r->Paid, 480) << road;
        EXPECT_EQ(form->text7->text(), "0,00") << road;
    }
    EXPECT_TRUE(messages.messages().empty());

    auto *certificates = WithholdingFormsTest::Open<withholding::STARA2>("STARA2");
    ASSERT_TRUE(certificates);
    certificates->text50->setText(QString::fromUtf8(kRossi));
    const auto documents = PrintAll(certificates->command1);
    ASSERT_EQ(documents.size(), 1u);
    const Lines &lines = documents[0];
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "15/03/2024 Parcella n. 46                        500,00  20,00         20,00          0,00        480,00"), 5);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Totali                                         2.500,00               100,00          0,00      2.400,00"), 1);
}

// Every key that changes a figure shows at once the withholding and the amount paid that "&Registra"
// stores: a withholding typed, rubbed out, pasted or taken by Return (which goes on as Tab does);
// the amount not subject; the taxable amount and the rate, which compute the withholding again.
TEST_F(RegraTest, TheAmountPaidShownFollowsEveryKeyOfTheFigures) {
    REGRA *form = Open();
    ASSERT_TRUE(form);
    Retype(form->text50, QString::fromUtf8(kRossi));
    Retype(form->text2, "500");
    struct Step {
        QLineEdit *box;
        const char *keys;       // typed over the whole text at the first step in a box, then after it
        Qt::Key key;            // else a key
        const char *withholding, *paid;
        QLineEdit *focusAfter = nullptr;   // where the focus is then, when not in the box
    };
    const Step steps[] = {
        {form->text5, "2", Qt::Key_unknown, "2", "498,00"},
        {form->text5, "0", Qt::Key_unknown, "20", "480,00"},
        {form->text5, nullptr, Qt::Key_Backspace, "2", "498,00"},
        {form->text5, "0", Qt::Key_unknown, "20", "480,00"},
        {form->text5, nullptr, Qt::Key_Return, "20,00", "480,00", form->text3},   // taken, and on to the next
        {form->text3, "1", Qt::Key_unknown, "20,00", "481,00"},   // the withholding left: shown as taken
        {form->text3, "0", Qt::Key_unknown, "20,00", "490,00"},
        {form->text2, "6", Qt::Key_unknown, "1,20", "14,80"},
        {form->text2, "00", Qt::Key_unknown, "120,00", "490,00"},
        {form->text4, "1", Qt::Key_unknown, "6,00", "604,00"},
        {form->text4, "0", Qt::Key_unknown, "60,00", "550,00"},
    };
    const QLineEdit *last = nullptr;
    for (const Step &step : steps) {
        SCOPED_TRACE(testing::Message() << step.box->objectName().toStdString() << " " << (step.keys ? step.keys : ""));
        if (step.box != last) {
            Enter(step.box);
            step.box->selectAll();
            last = step.box;
        }
        if (step.keys) Type(step.keys);
        else QTest::keyClick(step.box, step.key);
        EXPECT_EQ(Focused(), step.focusAfter ? step.focusAfter : step.box);
        EXPECT_EQ(form->text5->text(), step.withholding);
        EXPECT_EQ(form->text7->text(), step.paid);
    }
    // A withholding pasted over the one shown.
    Enter(form->text5);
    form->text5->selectAll();
    QGuiApplication::clipboard()->setText("50");
    QTest::keyClick(form->text5, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->text7->text(), "560,00");

    QTest::mouseClick(form->command1, Qt::LeftButton);
    const auto r = StoredWithholding("00000001");
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->Taxable, 600);
    EXPECT_DOUBLE_EQ(r->Rate, 10);
    EXPECT_DOUBLE_EQ(r->Withholding, 50);
    EXPECT_DOUBLE_EQ(r->NotSubject, 10);
    EXPECT_DOUBLE_EQ(r->Paid, 560);
    EXPECT_TRUE(messages.messages().empty());
}

// A withholding larger than its taxable amount (600,00 over 500,00, which would store an amount paid of
// -100,00) or of the other sign is refused with words when "&Registra" is pressed: the focus goes back to
// it, the window keeps what it shows and no file of the data folder changes.
TEST_F(RegraTest, AWithholdingOverItsTaxableOrOfTheOtherSignIsRefusedAndNothingStored) {
    REGRA *form = Open();
    ASSERT_TRUE(form);
    Retype(form->text50, QString::fromUtf8(kRossi));
    Retype(form->text2, "100");
    QTest::mouseClick(form->command1, Qt::LeftButton);
    ASSERT_TRUE(StoredWithholding("00000001"));
    const auto before = testsupport::FolderFiles(dir.path());
    struct Case {
        const char *taxable, *withholding;
        const char *paid;   // shown as typed
        const char *told;
    };
    const Case cases[] = {
        {"500", "600", "-100,00", "La ritenuta di acconto non può superare l'importo soggetto a ritenuta"},
        {"500", "-20", "520,00", "La ritenuta di acconto deve avere lo stesso segno dell'importo soggetto a ritenuta"},
        {"-500", "20", "-520,00", "La ritenuta di acconto deve avere lo stesso segno dell'importo soggetto a ritenuta"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.withholding);
        messages.clear();
        Retype(form->text50, QString::fromUtf8(kRossi));
        Retype(form->text2, c.taxable);
        Enter(form->text5);
        form->text5->selectAll();
        Type(c.withholding);
        EXPECT_EQ(form->text7->text(), c.paid);
        QTest::mouseClick(form->command1, Qt::LeftButton);
        EXPECT_EQ(messages.messages(), (std::vector<testsupport::Message>{{c.told, 48, "Errore"}}));
        EXPECT_EQ(Focused(), form->text5);
        EXPECT_EQ(form->text50->text(), QString::fromUtf8(kRossi));
        EXPECT_EQ(form->text7->text(), c.paid);
    }
    EXPECT_TRUE(testsupport::FolderFiles(dir.path()) == before);
    EXPECT_EQ(WithholdingCount(), 1);
    EXPECT_EQ(Counter("mra"), 1);
}

TEST_F(RegraTest, ACustomerOrAnUnknownNameIsRefusedAndAnAgentAccepted) {
    REGRA *form = Open();
    ASSERT_TRUE(form);
    for (const char *name : {kVerdi, "Nessuno"}) {
        form->text50->clear();
        const int before = beeps.count();
        Retype(form->text50, QString::fromUtf8(name));
        EXPECT_EQ(beeps.count(), before + 1) << name;
        EXPECT_EQ(Focused(), form->text50) << name;
    }
    form->text50->clear();
    // "&Registra" with a customer's name typed last: the field beeps as it is left, the save beeps again
    // and stores nothing.
    Retype(form->text2, "1000");
    Enter(form->text50);
    form->text50->selectAll();
    Type(QString::fromUtf8(kVerdi));
    const int before = beeps.count();
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_EQ(beeps.count(), before + 2);
    EXPECT_EQ(Focused(), form->text50);
    EXPECT_LE(WithholdingCount(), 0);
    EXPECT_LE(Counter("mra"), 0);
    EXPECT_EQ(form->text2->text(), "1.000,00");
    EXPECT_EQ(form->text50->text(), QString::fromUtf8(kVerdi));

    Retype(form->text50, QString::fromUtf8(kNeri));
    EXPECT_EQ(Focused(), form->text2);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    ASSERT_TRUE(StoredWithholding("00000001"));
    EXPECT_EQ(StoredWithholding("00000001")->Supplier, kNeriCode);
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(RegraTest, ADateOfAnotherYearIsToldAndNothingStored) {
    REGRA *form = Open();
    ASSERT_TRUE(form);
    Retype(form->text50, QString::fromUtf8(kRossi));
    Retype(form->text2, "1000");
    Enter(form->text1);
    form->text1->setDateText("15/03/2023");
    Tab();
    ASSERT_EQ(messages.texts(), std::vector<std::string>{"La data inserita non è valida"});
    EXPECT_EQ(Focused(), form->text1);

    // The same date reaching "&Registra" without the date field being left.
    messages.clear();
    form->text1->setDateText("15/03/2024");
    Enter(form->text6);
    form->text1->setDateText("15/03/2023");
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"La data inserita non è valida"});
    EXPECT_EQ(Focused(), form->text1);
    EXPECT_LE(WithholdingCount(), 0);
    EXPECT_LE(Counter("mra"), 0);
    EXPECT_EQ(form->text50->text(), QString::fromUtf8(kRossi));
}

TEST_F(RegraTest, AWithholdingThatCannotBeWrittenIsReportedAndTheFieldsKept) {
    std::ofstream(core::ArchivePath("ra") + ".ISD") << "not an archive";
    REGRA *form = Open();
    ASSERT_TRUE(form);
    Retype(form->text50, QString::fromUtf8(kRossi));
    Retype(form->text2, "1000");
    Retype(form->text6, "Consulenza");
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_EQ(messages.messages().size(), 1u);
    EXPECT_LE(Counter("mra"), 0);
    EXPECT_EQ(form->text50->text(), QString::fromUtf8(kRossi));
    EXPECT_EQ(form->text2->text(), "1.000,00");
    EXPECT_EQ(form->text5->text(), "200,00");
    EXPECT_EQ(form->text7->text(), "800,00");
    EXPECT_EQ(form->text6->text(), "Consulenza");
}

// "&Registra" clicked straight from a date refused as it is left: told once, nothing stored.
TEST_F(RegraTest, RegistraClickedFromARefusedDateTellsItOnceAndStoresNothing) {
    REGRA *form = Open();
    ASSERT_TRUE(form);
    Retype(form->text50, QString::fromUtf8(kRossi));
    Retype(form->text2, "1000");
    Enter(form->text1);
    form->text1->setDateText("15/03/2023");
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"La data inserita non è valida"});
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(Focused(), form->text1);
    EXPECT_LE(WithholdingCount(), 0);
    EXPECT_LE(Counter("mra"), 0);

    form->text1->setCursorPosition(0);
    Type("15032024");
    QTest::mouseClick(form->command1, Qt::LeftButton);
    EXPECT_EQ(messages.texts().size(), 1u);
    ASSERT_TRUE(StoredWithholding("00000001"));
    EXPECT_EQ(StoredWithholding("00000001")->DateKey, "20240315");
}

// The amount paid is the form's figure: Tab goes from "Non soggetto a r.a." to "Causale", so that what is
// typed next is the reason; a click in the amount paid takes no typing, no paste and no cut; the amount
// stored is the one computed.
TEST_F(RegraTest, TheComputedAmountPaidTakesNoTypingAndTabPassesItBy) {
    REGRA *form = Open();
    ASSERT_TRUE(form);
    Retype(form->text50, QString::fromUtf8(kRossi));
    Retype(form->text2, "500");
    Retype(form->text3, "20");
    EXPECT_EQ(Focused(), form->text6);
    Type("Parcella n. 46");
    EXPECT_EQ(form->text7->text(), "420,00");

    QTest::mouseClick(form->text7, Qt::LeftButton);
    EXPECT_EQ(Focused(), form->text7);
    form->text7->selectAll();
    Type("46");
    QTest::keyClick(form->text7, Qt::Key_Backspace);
    QTest::keyClick(form->text7, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(form->text7, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->text7->text(), "420,00");
    Tab();
    EXPECT_EQ(Focused(), form->text6);
    // From the field before it, Shift+Tab passes it by too.
    QTest::keyClick(Focused(), Qt::Key_Backtab);
    EXPECT_EQ(Focused(), form->text3);

    QTest::mouseClick(form->command1, Qt::LeftButton);
    const auto r = StoredWithholding("00000001");
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->Withholding, 100);
    EXPECT_DOUBLE_EQ(r->NotSubject, 20);
    EXPECT_DOUBLE_EQ(r->Paid, 420);
    EXPECT_EQ(r->Reason, "Parcella n. 46");
    EXPECT_TRUE(messages.messages().empty());
}

}  // namespace
