// The type-ahead and F5 of the name fields of the chart windows: each field proposes and lists only the
// kinds it takes; Esc and the clipboard keys keep their meaning.
#include "../../shell/lookup_driver.h"
#include "chart_forms_fixture.h"
#include "masterdata/forms/chartforms.h"
#include "shell/fields.h"

#include <QClipboard>
#include <QVBoxLayout>

namespace {

// The four names begin with "Ban" and belong to one kind each: master, account, customer and
// supplier. What a field proposes for "Ban" therefore tells which kinds it takes.
class TypeAhead : public charttest::ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        Add("00051", "Banche", "m", "c");
        Add("00052", "Banca centrale", "cc", "c", "00051");
        Add("00053", "Bancomat Spa", "c");
        Add("00054", "Banale Srl", "f");
    }

    // The field of a window of the chart, with the focus in it.
    QLineEdit *FieldOf(const char *form, const char *field) {
        // A failure is recorded and nullptr returned, because the ASSERT macros cannot be used in
        // a function that returns a value. Callers test the pointer before typing.
        shell::Form *window = shell::ShowForm(form);
        EXPECT_NE(window, nullptr);
        if (!window) return nullptr;
        window->activateWindow();
        // Focus reaches a field only in an active window, so the wait has to come before
        // setFocus().
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        QLineEdit *edit = Child(window, field);
        edit->setFocus(Qt::MouseFocusReason);
        return edit;
    }

    // A customer name field, as the party windows have it.
    QLineEdit *CustomerField() {
        // The member owns the window and the window owns the layout and the field, so the pointer
        // returned is good only while customerWindow keeps this window.
        customerWindow = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(customerWindow.get());
        auto *field = new QLineEdit(customerWindow.get());
        field->setObjectName("text1");
        field->setMaxLength(30);
        layout->addWidget(field);
        shell::AttachNameField(field, "ricerca2", {"c"});
        customerWindow->show();
        return field;
    }

    std::unique_ptr<QWidget> customerWindow;
};

TEST_F(TypeAhead, EachFieldCompletesTheKindsItTakes) {
    struct Case {
        const char *where;
        // A function and not a ready field: each window is opened when its case runs, so the focus
        // is in the field under test and not in the last one opened.
        std::function<QLineEdit *()> field;
        QString completed;
    };
    const Case cases[] = {
        {"vispc", [this] { return FieldOf("vispc", "text7"); }, "Banca centrale"},
        {"VARPC", [this] { return FieldOf("VARPC", "text7"); }, "Banca centrale"},
        {"anpc", [this] { return FieldOf("anpc", "text1"); }, "Banale Srl"},  // every kind
        {"customer", [this] { return CustomerField(); }, "Bancomat Spa"},
    };
    // The proposal is the first matching name in alphabetical order among the kinds of the field.
    // The part added stays selected from position 3, so typing on replaces it; Backspace removes
    // just that part and must not bring the proposal back.
    for (const Case &c : cases) {
        QLineEdit *field = c.field();
        ASSERT_NE(field, nullptr) << c.where;
        QTest::keyClicks(field, "Ban");
        EXPECT_EQ(field->text(), c.completed) << c.where;
        EXPECT_EQ(field->selectedText(), c.completed.mid(3)) << c.where;
        EXPECT_EQ(field->selectionStart(), 3) << c.where;
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_EQ(field->text(), "Ban") << c.where;
        EXPECT_FALSE(field->hasSelectedText()) << c.where;
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(TypeAhead, EscapeAndTheClipboardKeysKeepTheirMeaning) {
    QLineEdit *field = FieldOf("vispc", "text7");
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, "Ban");
    ASSERT_EQ(field->text(), "Banca centrale");

    // Only the proposed part is selected after "Ban", hence "ca centrale" on the clipboard. The
    // key must not count as typing, which would change the text or the selection.
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "ca centrale");
    EXPECT_EQ(field->text(), "Banca centrale");
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(QApplication::clipboard()->text(), "Banca centrale");
    QApplication::clipboard()->setText("Bancomat");
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "Bancomat");  // pasted as it is, nothing proposed

    // Esc pressed in the field still closes the whole window.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(shell::OpenForm("vispc"), nullptr);
}

TEST_F(TypeAhead, F5ListsTheKindsOfTheFieldFromTheTypedText) {
    struct Case {
        const char *form;
        const char *field;
        QString list;
        QStringList lines;
    };
    const Case cases[] = {
        {"vispc", "text7", "ricerca9", {"Banca centrale", "Banche"}},
        {"anpc", "text1", "ricerca1", {"Banale Srl", "Banca centrale", "Banche", "Bancomat Spa"}},
    };
    for (const Case &c : cases) {
        QLineEdit *field = FieldOf(c.form, c.field);
        ASSERT_NE(field, nullptr) << c.form;
        // With the completion on, the field would already hold "Banca centrale" and the list would
        // not start from the typed "Ban". It is switched on again before the next case.
        core::State().ParamRec.AutoComplete = 0;
        QTest::keyClicks(field, "Ban");
        ASSERT_EQ(field->text(), "Ban");
        hints.clear();
        // The answer takes the second line of the list, so the field ends with lines[1]: "Banche"
        // in vispc, "Banca centrale" in anpc.
        const auto seen = lookuptest::PressF5(field, lookuptest::Answer::Enter, 1);
        EXPECT_EQ(seen.window, c.list) << c.form;
        EXPECT_EQ(seen.lookupText1, "Ban") << c.form;
        EXPECT_EQ(seen.lines, c.lines) << c.form;
        EXPECT_EQ(field->text(), c.lines[1]) << c.form;
        core::State().ParamRec.AutoComplete = 1;
        // The window is closed and its events are handled before the next case opens another one.
        shell::OpenForm(c.form)->closeForm();
        QApplication::processEvents();
    }
}

TEST_F(TypeAhead, TheStatusLineHintFollowsTheField) {
    shell::Form *window = shell::ShowForm("VARPC");
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    Child(window, "text7")->setFocus(Qt::TabFocusReason);
    ASSERT_FALSE(hints.empty());
    EXPECT_EQ(hints.back(), "F5 ricerca facilitata");
    Child(window, "text1")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(hints.back(), "");
    // The focus goes back to text7 so that the hint is showing when the window closes. From text1
    // the last hint would already be empty and the final check would prove nothing.
    Child(window, "text7")->setFocus(Qt::TabFocusReason);
    window->closeForm();
    EXPECT_EQ(hints.back(), "");
}

}  // namespace
