// The date fields of the entry windows are checked on every leave. A message box takes the activation
// from the window while it is shown, and the window system gives it back only later; a lookup list
// does the same. The focus given back to a refused date meanwhile, or a date field clicked before
// the window is active again, reaches the field by activation, and its next leave is checked all the
// same: two invalid dates typed one after the other are each told.
#include "../../shell/lookup_driver.h"
#include "core/message.h"
#include "purchase_fixture.h"
#include "shell/fields.h"

#include <memory>

namespace {

using salestest::Message;

const Message kInvalidDate{"La data inserita non è valida", 48, "Errore"};

struct DateField {
    const char *window;
    const char *field;
};

void PrintTo(const DateField &d, std::ostream *os) { *os << d.window << "." << d.field; }

class DateFields : public salestest::PurchaseFixture, public ::testing::WithParamInterface<DateField> {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        CreateArchives({"ic"});
        // Every message is shown in a window that takes the activation, as a message box does.
        const core::MessageAnswerer scripted = core::CurrentMessageAnswerer();
        core::SetMessageAnswerer([scripted](const std::string &text, int style, const std::string &title) {
            auto box = std::make_unique<QWidget>();
            box->show();
            box->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(box.get()));
            return scripted(text, style, title);
        });
        form = testsupport::OpenAsTheMenuDoes<registrations::EntryForm>(GetParam().window);
        ASSERT_NE(form, nullptr);
        date = form->findChild<QLineEdit *>(GetParam().field);
        ASSERT_NE(date, nullptr);
    }

    // The window system gives the activation back to the window.
    void Reactivate() {
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }

    // Types a date of the year 511 into the date field and leaves it with Tab: it is refused, and the
    // focus is back in the field once the window is active again.
    void ExpectInvalidDateRefused() {
        ASSERT_EQ(Focused(), date);
        Type("11110511");
        messages.clear();
        Tab();
        EXPECT_EQ(Messages(), std::vector<Message>{kInvalidDate});
        ASSERT_NO_FATAL_FAILURE(Reactivate());
        EXPECT_EQ(Focused(), date);
    }

    registrations::EntryForm *form = nullptr;
    QLineEdit *date = nullptr;
};

// One invalid date after the other, left with Tab, then by a click on "&Registra" (which the refusal
// holds), then after the lookup list of the window with the date field clicked before the window is
// active again: each is told.
TEST_P(DateFields, EveryInvalidDateIsToldWhenTheFieldIsLeft) {
    Enter(date);
    ASSERT_NO_FATAL_FAILURE(ExpectInvalidDateRefused());
    ASSERT_NO_FATAL_FAILURE(ExpectInvalidDateRefused());

    Type("11110511");
    messages.clear();
    Click(form->command1);
    EXPECT_EQ(Messages(), std::vector<Message>{kInvalidDate});  // the click posts nothing
    ASSERT_NO_FATAL_FAILURE(Reactivate());
    ASSERT_NO_FATAL_FAILURE(ExpectInvalidDateRefused());

    auto *lookup = form->findChild<shell::LookupField *>();
    ASSERT_NE(lookup, nullptr);
    Enter(lookup->field());
    ASSERT_EQ(Focused(), lookup->field());
    ASSERT_TRUE(lookuptest::PressF5(lookup->field(), lookuptest::Answer::Enter).closedByAnswer);
    QTest::mouseClick(date, Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(Reactivate());
    ASSERT_NO_FATAL_FAILURE(ExpectInvalidDateRefused());
    ASSERT_NO_FATAL_FAILURE(ExpectInvalidDateRefused());
}

INSTANTIATE_TEST_SUITE_P(EntryWindows, DateFields,
                         ::testing::Values(DateField{"mcfv", "text1"}, DateField{"mcfv", "text3"},
                                           DateField{"mcfvw", "text1"}, DateField{"mcfvw", "text3"},
                                           DateField{"mccv", "text1"}, DateField{"mccv", "text3"},
                                           DateField{"mcco", "text1"}, DateField{"mcyy", "text1"},
                                           DateField{"MCFA", "text1"}, DateField{"MCFA", "text3"},
                                           DateField{"MCFAW", "text1"}, DateField{"MCFAW", "text3"},
                                           DateField{"MCCA", "text1"}, DateField{"MCCA", "text3"},
                                           DateField{"MCREVERSE", "text1"}, DateField{"MCREVERSE", "text3"},
                                           DateField{"MCINTRA", "text1"}, DateField{"MCINTRA", "text3"}),
                         [](const ::testing::TestParamInfo<DateField> &info) {
                             return std::string(info.param.window) + "_" + info.param.field;
                         });

}  // namespace
