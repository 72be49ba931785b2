// A window placed in twips whose pages and frames are too small for what is placed on them at the
// platform's tab strip: the page or frame grows, what stands below or beside it moves as much, and the
// window grows with it; what fits stays where it was placed.
#include "shell/forms.h"
#include "shell/twips.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegion>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using shell::Place;
using shell::TwipsRect;

class PlacedForm : public shell::Form {
public:
    PlacedForm() : shell::Form("HOLDTEST", "Prova") {
        resize(shell::TwipsToPixels(7200), shell::TwipsToPixels(6600));
        tabs = Place<QTabWidget>(this, "TabPro1", TwipsRect(120, 120, 6960, 4500));
        auto *page = new QWidget;
        tabs->addTab(page, "Dati");
        tabs->addTab(new QWidget, "Note");
        first = Place<QLabel>(page, "Label1", TwipsRect(240, 60, 2000, 300), "primo");
        last = Place<QLabel>(page, "Label10", TwipsRect(240, 4200, 2000, 300), "ultimo");   // past the page
        below = Place<QPushButton>(this, "command1", TwipsRect(4200, 4740, 1335, 375), "&Registra");
        frame = Place<QGroupBox>(this, "Frame1", TwipsRect(120, 5280, 3000, 900), "Scelta");
        inFrame = Place<QLabel>(frame, "Label20", TwipsRect(120, 300, 2400, 300), "nel riquadro");
        beside = Place<QPushButton>(this, "Command2", TwipsRect(5640, 5400, 1335, 375), "&Annulla");
    }
    QTabWidget *tabs;
    QLabel *first, *last, *inFrame;
    QPushButton *below, *beside;
    QGroupBox *frame;
};

TEST(HoldPlacedControls, APageTooSmallGrowsItsTabAndWhatStandsBelowMovesAsMuch) {
    shell::RegisterForm("HOLDTEST", [] { return new PlacedForm; });
    const PlacedForm placed;   // as its constructor places it
    auto *form = static_cast<PlacedForm *>(shell::ShowForm("HOLDTEST"));
    ASSERT_TRUE(form);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    QApplication::processEvents();

    // The last label of the page is seen whole, under the page's other controls, which keep their place.
    EXPECT_EQ(form->last->visibleRegion(), QRegion(form->last->rect()));
    EXPECT_EQ(form->first->geometry(), placed.first->geometry());
    EXPECT_EQ(form->last->geometry(), placed.last->geometry());
    const int grown = form->tabs->height() - placed.tabs->height();
    EXPECT_GT(grown, 0);
    EXPECT_EQ(form->tabs->width(), placed.tabs->width());
    // Below the tab, everything keeps its distance to it, and the window its margin under them.
    for (const auto &[moved, at] : {std::pair{form->below, placed.below}, std::pair{form->beside, placed.beside}})
        EXPECT_EQ(moved->geometry(), at->geometry().translated(0, grown)) << moved->objectName().toStdString();
    EXPECT_EQ(form->frame->geometry(), placed.frame->geometry().translated(0, grown));
    EXPECT_EQ(form->height(), placed.height() + grown);
    EXPECT_EQ(form->width(), placed.width());
    // A frame that holds what is placed on it stays as placed.
    EXPECT_EQ(form->frame->size(), placed.frame->size());
    EXPECT_EQ(form->inFrame->geometry(), placed.inFrame->geometry());
    shell::CloseAllForms();
}

// A frame whose caption label passes its right edge widens; the button beside it moves as much.
class FramedForm : public shell::Form {
public:
    FramedForm() : shell::Form("HOLDFRAME", "Prova") {
        resize(shell::TwipsToPixels(6000), shell::TwipsToPixels(1800));
        frame = Place<QGroupBox>(this, "Frame1", TwipsRect(120, 120, 3000, 900), "Scelta");
        inFrame = Place<QLabel>(frame, "Label20", TwipsRect(120, 300, 3300, 300), "oltre il riquadro");
        beside = Place<QPushButton>(this, "Command2", TwipsRect(3600, 240, 1335, 375), "&Annulla");
    }
    QGroupBox *frame;
    QLabel *inFrame;
    QPushButton *beside;
};

TEST(HoldPlacedControls, AFrameTooNarrowWidensAndWhatStandsBesideMovesAsMuch) {
    shell::RegisterForm("HOLDFRAME", [] { return new FramedForm; });
    const FramedForm placed;
    auto *form = static_cast<FramedForm *>(shell::ShowForm("HOLDFRAME"));
    ASSERT_TRUE(form);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    EXPECT_EQ(form->inFrame->visibleRegion(), QRegion(form->inFrame->rect()));
    const int grown = form->frame->width() - placed.frame->width();
    EXPECT_GT(grown, 0);
    EXPECT_EQ(form->frame->height(), placed.frame->height());
    EXPECT_EQ(form->beside->geometry(), placed.beside->geometry().translated(grown, 0));
    EXPECT_EQ(form->size(), placed.size() + QSize(grown, 0));
    shell::CloseAllForms();
}

}  // namespace
