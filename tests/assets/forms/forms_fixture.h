// The company year of the asset tests with the shell's windows and the asset windows registered, and
// helpers that drive the plan grid as the user does.
#pragma once

#include "open_window.h"
#include "../asset_fixture.h"

#include "assets/forms/plangrid.h"
#include "assets/forms/regbene.h"
#include "assets/forms/register.h"
#include "core/state.h"
#include "shell/forms.h"
#include "shell/datebox.h"
#include "shell/numberbox.h"
#include "shell/register.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace testsupport {

class AssetFormsTest : public AssetFixture {
protected:
    void SetUp() override {
        AssetFixture::SetUp();
        core::State().TodayDate = "15/03/2024";
        shell::SetWorkArea(nullptr);
        shell::RegisterShellForms();
        assets::RegisterAssetForms();
    }
    void TearDown() override {
        shell::CloseAllForms();
        QApplication::processEvents();
        AssetFixture::TearDown();
    }

    template <class Window>
    Window *Open(const char *name) {
        return testsupport::OpenAsTheMenuDoes<Window>(name);
    }

    static QWidget *Focused() { return QApplication::focusWidget(); }
    // Selects the whole text of a field, types over it and leaves it with Tab.
    static void Retype(QLineEdit *field, const QString &text) {
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(Focused(), Qt::Key_Tab);
    }

    // Types into a cell of the grid as the user does: the first key opens the editor, which stays open.
    static void TypeIntoOpenCell(assets::PlanGrid *grid, int row, int column, const QString &text) {
        assets::PlanView *view = grid->viewOf(column);
        view->setFocus(Qt::OtherFocusReason);
        view->setCurrentIndex(grid->model()->index(row, column));
        QTest::keyClick(view, text.at(0).toLatin1());
        for (int i = 1; i < text.size(); ++i) QTest::keyClick(Focused(), text.at(i).toLatin1());
    }

    // Types into a cell of the grid as the user does: the first key opens the editor, Enter closes it.
    static void TypeInCell(assets::PlanGrid *grid, int row, int column, const QString &text) {
        TypeIntoOpenCell(grid, row, column, text);
        QTest::keyClick(Focused(), Qt::Key_Return);
        // The editor commits once the key has been handled, and the rework runs after it has closed.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
    }

    // REGBENE opened with an asset bought on 15/03/2024 typed in (no half rate the first year) and its
    // plan computed by "&Pianifica".
    assets::REGBENE *OpenPlanned(const QString &description, const QString &amount, const QString &rate) {
        auto *form = Open<assets::REGBENE>("REGBENE");
        if (!form) return nullptr;
        Retype(form->text1, description);
        form->text4->setFocus(Qt::TabFocusReason);
        form->text4->setDateText("15/03/2024");
        Retype(form->text6, amount);
        Retype(form->text9, rate);
        form->Check1->setChecked(false);
        QTest::mouseClick(form->command1, Qt::LeftButton);
        return form;
    }

    static std::vector<QString> ColumnTexts(assets::PlanGrid *grid, int column) {
        std::vector<QString> texts;
        for (int r = 0; r < grid->model()->rowCount(); ++r) texts.push_back(grid->model()->cellText(r, column));
        return texts;
    }
};

}  // namespace testsupport
