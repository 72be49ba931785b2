// "&Annulla" and the close box of an entry window close it at once, whatever its fields hold: nothing is
// checked, nothing is written and nothing is told. The window stands in the work area, as in the program,
// and each close is pressed with the mouse, so that the focus moves as a window system moves it (the
// press takes it out of the field before the release closes the window).
#include "app/program.h"
#include "core/dates.h"
#include "core/state.h"
#include "shell/datebox.h"
#include "shell/forms.h"
#include "shell/installation.h"
#include "shell/register.h"
#include "support.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>

#include <functional>
#include <map>
#include <string>

namespace {

// An entry window with a field that refuses the value `bad` when it is left.
struct CheckedField {
    const char *form;
    const char *field;
    const char *bad;
};

const CheckedField kCheckedFields[] = {
    {"mcfv", "text1", "15/03/2026"},       // registration date outside the year (today's date)
    {"mccv", "text1", "15/03/2026"},
    {"MCFA", "text1", "15/03/2026"},
    {"REGBENE", "text4", "31/02/2016"},    // purchase date of an asset
    {"REGRA", "text1", "31/02/2016"},      // withholding date
    {"REGMOVCC", "text1", "31/02/2016"},   // bank movement date
};

void PutValue(QWidget *field, const QString &value) {
    if (auto *date = qobject_cast<shell::DateBox *>(field)) date->setDateText(value);
    else if (auto *box = qobject_cast<QLineEdit *>(field)) box->setText(value);
}

// Every file of the data folder with its content.
std::map<QString, QByteArray> Files(const std::string &folder) {
    std::map<QString, QByteArray> files;
    QDirIterator it(QString::fromStdString(folder), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly)) files[file.fileName()] = file.readAll();
    }
    return files;
}

// The centre of the close box in the title bar of a window of the work area.
QPoint CloseBox(QMdiSubWindow *window) {
    QStyleOptionTitleBar option;
    option.initFrom(window);
    option.subControls = QStyle::SC_All;
    option.titleBarFlags = window->windowFlags();
    option.titleBarState = window->windowState();
    option.rect = QRect(0, 0, window->width(), window->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, window));
    return window->style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarCloseButton, window).center();
}

class ClosingTest : public testsupport::CompanyYearFixture {
protected:
    void SetUp() override {
        CompanyYearFixture::SetUp();
        ASSERT_TRUE(shell::CreateInstallationArchives(dir.path()));
        CreateArchives({"pc", "pr", "iv", "ia", "ic", "tt", "sd", "sf", "cc", "cx", "ra"});
        OpenCounters();
        OpenChartOfAccounts();
        // Today's date lies outside the accounting year, as in the books of a past year.
        core::State().YearDateMask = "__/__/2016";
        core::State().TodayDate = "15/03/2026";
        shell::RegisterShellForms();
        app::RegisterProgramForms();
        area.resize(1024, 720);
        area.show();
        shell::SetWorkArea(&area);
        area.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    }
    void TearDown() override {
        shell::CloseAllForms();
        QApplication::processEvents();
        shell::SetWorkArea(nullptr);
        CompanyYearFixture::TearDown();
    }

    QMdiArea area;

    // Opens the window with the bad value typed in its checked field, which keeps the focus.
    QWidget *OpenWithBadValue(const CheckedField &c) {
        messages.clear();
        shell::Form *form = shell::ShowForm(QString::fromUtf8(c.form));
        QApplication::processEvents();
        // Opening the window leaves none of its fields.
        for (const std::string &text : messages.texts()) EXPECT_NE(text, core::kInvalidDateText) << c.form;
        auto *field = form ? form->findChild<QWidget *>(QString::fromUtf8(c.field)) : nullptr;
        EXPECT_TRUE(field) << c.form << " " << c.field;
        if (!field) return nullptr;
        field->setFocus(Qt::TabFocusReason);
        PutValue(field, QString::fromUtf8(c.bad));
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), field) << c.form;
        return field;
    }
};

// The field really refuses the value as it is left for another control of its window.
TEST_F(ClosingTest, EachCheckedFieldRefusesItsBadValue) {
    for (const CheckedField &c : kCheckedFields) {
        SCOPED_TRACE(c.form);
        QWidget *field = OpenWithBadValue(c);
        ASSERT_TRUE(field);
        messages.clear();
        const int beeped = beeps.count();
        QTest::keyClick(field, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_TRUE(QApplication::focusWidget() == field || !messages.messages().empty() || beeps.count() > beeped);
        shell::CloseAllForms();
        QApplication::processEvents();
    }
}

TEST_F(ClosingTest, AnnullaAndTheCloseBoxCloseWithoutCheckingWritingOrTelling) {
    for (const bool closeBox : {false, true}) {
        for (const CheckedField &c : kCheckedFields) {
            SCOPED_TRACE(std::string(c.form) + (closeBox ? ", close box" : ", \"&Annulla\""));
            QWidget *field = OpenWithBadValue(c);
            ASSERT_TRUE(field);
            const auto before = Files(dir.path());
            shell::Form *form = shell::OpenForm(QString::fromUtf8(c.form));
            messages.clear();
            const int beeped = beeps.count();
            if (closeBox) {
                auto *window = qobject_cast<QMdiSubWindow *>(form->parentWidget());
                ASSERT_TRUE(window);
                // The window's title bar knows the box under the mouse from the mouse's moves.
                QTest::mouseMove(window, CloseBox(window));
                QTest::mouseClick(window, Qt::LeftButton, {}, CloseBox(window));
            } else {
                QPushButton *annulla = nullptr;
                for (auto *button : form->findChildren<QPushButton *>())
                    if (button->text() == "&Annulla") annulla = button;
                ASSERT_TRUE(annulla);
                QTest::mouseClick(annulla, Qt::LeftButton);
            }
            QApplication::processEvents();
            EXPECT_EQ(shell::OpenForm(QString::fromUtf8(c.form)), nullptr);
            EXPECT_EQ(messages.texts(), std::vector<std::string>{});
            EXPECT_EQ(beeps.count(), beeped);
            shell::CloseAllForms();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(Files(dir.path()) == before);
        }
    }
}

}  // namespace
