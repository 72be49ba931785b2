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
#include "open_window.h"
#include "support.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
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

// The centre of a box (close, minimise, maximise, restore) in the title bar of a window of the work area.
QPoint TitleBox(QMdiSubWindow *window, QStyle::SubControl box) {
    QStyleOptionTitleBar option;
    option.initFrom(window);
    option.subControls = QStyle::SC_All;
    option.titleBarFlags = window->windowFlags();
    option.titleBarState = window->windowState();
    option.rect = QRect(0, 0, window->width(), window->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, window));
    return window->style()->subControlRect(QStyle::CC_TitleBar, &option, box, window).center();
}

// Presses a box of the title bar with the mouse; the title bar knows the box under the mouse from its moves.
void PressTitleBox(QMdiSubWindow *window, QStyle::SubControl box) {
    QTest::mouseMove(window, TitleBox(window, box));
    QTest::mouseClick(window, Qt::LeftButton, {}, TitleBox(window, box));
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
        testsupport::ShowWorkArea(area);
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

// So too from a field that has refused its value already (told, the focus given back to it): the close
// tells nothing more and rings no bell.
TEST_F(ClosingTest, AnnullaAndTheCloseBoxCloseWithoutCheckingWritingOrTelling) {
    for (const bool refusedFirst : {false, true})
    for (const bool closeBox : {false, true}) {
        for (const CheckedField &c : kCheckedFields) {
            SCOPED_TRACE(std::string(c.form) + (closeBox ? ", close box" : ", \"&Annulla\"") +
                         (refusedFirst ? ", refused first" : ""));
            QWidget *field = OpenWithBadValue(c);
            ASSERT_TRUE(field);
            shell::Form *form = shell::OpenForm(QString::fromUtf8(c.form));
            if (refusedFirst) {
                QTest::keyClick(field, Qt::Key_Tab);
                QApplication::processEvents();
            }
            const auto before = Files(dir.path());
            messages.clear();
            const int beeped = beeps.count();
            if (closeBox) {
                auto *window = qobject_cast<QMdiSubWindow *>(form->parentWidget());
                ASSERT_TRUE(window);
                PressTitleBox(window, QStyle::SC_TitleBarCloseButton);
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

// Minimising, maximising and restoring a window leave none of its fields, however they come: the boxes of
// its title bar, the entries of its window menu, the main window (a call on the window). Nothing is
// checked, told or written; the field keeps what was typed and the focus, and is checked when it is left.
TEST_F(ClosingTest, MinimisingMaximisingAndRestoringLeaveNoField) {
    using Change = std::function<void(QMdiSubWindow *)>;
    // The window menu's entry of that caption.
    const auto menuEntry = [](const char *caption) {
        return [caption](QMdiSubWindow *window) {
            for (QAction *entry : window->systemMenu()->actions())
                if (entry->text() == QMdiSubWindow::tr(caption)) return entry->trigger();
            ADD_FAILURE() << "no entry " << caption;
        };
    };
    const std::pair<const char *, std::vector<Change>> ways[] = {
        {"the title bar's boxes",
         {[](QMdiSubWindow *w) { PressTitleBox(w, QStyle::SC_TitleBarMaxButton); },
          [](QMdiSubWindow *w) { PressTitleBox(w, QStyle::SC_TitleBarNormalButton); },
          [](QMdiSubWindow *w) { PressTitleBox(w, QStyle::SC_TitleBarMinButton); },
          [](QMdiSubWindow *w) { PressTitleBox(w, QStyle::SC_TitleBarNormalButton); }}},
        {"the window menu",
         {menuEntry("Ma&ximize"), menuEntry("&Restore"), menuEntry("Mi&nimize"), menuEntry("&Restore")}},
        {"calls on the window",
         {[](QMdiSubWindow *w) { w->showMaximized(); }, [](QMdiSubWindow *w) { w->showMinimized(); },
          [](QMdiSubWindow *w) { w->showNormal(); }}},
    };
    std::vector<CheckedField> fields(std::begin(kCheckedFields), std::end(kCheckedFields));
    fields.push_back({"mcfv", "text1", ""});   // the empty date of a new invoice
    for (const auto &[way, changes] : ways) {
        for (const CheckedField &c : fields) {
            SCOPED_TRACE(std::string(c.form) + " \"" + c.bad + "\", " + way);
            QWidget *field = OpenWithBadValue(c);
            ASSERT_TRUE(field);
            auto *window = qobject_cast<QMdiSubWindow *>(shell::OpenForm(QString::fromUtf8(c.form))->parentWidget());
            ASSERT_TRUE(window);
            const auto before = Files(dir.path());
            const QString typed = field->property("text").toString();
            messages.clear();
            const int beeped = beeps.count();
            for (const Change &change : changes) {
                change(window);
                QApplication::processEvents();
                EXPECT_EQ(messages.texts(), std::vector<std::string>{});
                EXPECT_EQ(beeps.count(), beeped);
            }
            EXPECT_FALSE(window->isMinimized() || window->isMaximized());
            EXPECT_EQ(field->property("text").toString(), typed);
            EXPECT_EQ(QApplication::focusWidget(), field);
            EXPECT_TRUE(Files(dir.path()) == before);
            // Left now, the field is checked.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_TRUE(QApplication::focusWidget() == field || !messages.messages().empty() || beeps.count() > beeped);
            shell::CloseAllForms();
            QApplication::processEvents();
        }
    }
}

}  // namespace
