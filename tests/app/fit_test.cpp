// Every window of the program, opened once at the program's font: each caption shows its whole text
// inside its control, each amount box shows its largest and its smallest value whole, and no control
// covers the caption of another; opened in the main window's work area at the main window's opening
// size, each control is in sight (inside each control that holds it, each page of a tab with its page in
// front) or scrolled to, and the windows that stand high in the work area do so.
#include "app/program.h"
#include "shell/desktop.h"
#include "field_fit.h"
#include "shell/forms.h"
#include "shell/mainwindow.h"
#include "shell/numberbox.h"
#include "shell/register.h"
#include "support.h"
#include "window_walk.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

QString Name(const QWidget *w) { return w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName(); }

// Widgets drawn as one piece: their inner widgets are not the form's controls.
bool Compound(const QWidget *w) {
    return qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QCalendarWidget *>(w) ||
           qobject_cast<const shell::Form *>(w);
}

void Controls(QWidget *parent, std::vector<QWidget *> &out) {
    for (QObject *child : parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow() || !w->isVisible()) continue;
        out.push_back(w);
        if (!Compound(w)) Controls(w, out);
    }
}

QString Text(const QWidget *w) {
    if (auto *label = qobject_cast<const QLabel *>(w)) {
        if (!label->pixmap().isNull()) return {};
        if (Qt::mightBeRichText(label->text()) && label->textFormat() != Qt::PlainText) {
            QTextDocument doc;
            doc.setHtml(label->text());
            return doc.toPlainText();
        }
        return label->text();
    }
    if (auto *box = qobject_cast<const QGroupBox *>(w)) return box->title();
    if (auto *tool = qobject_cast<const QToolButton *>(w))
        return tool->toolButtonStyle() == Qt::ToolButtonIconOnly ? QString() : tool->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(w)) return button->text();
    return {};
}

// Where a caption's text stands, in the control's own coordinates; empty when the text does not fit.
QRect TextPlace(const QWidget *w, QString *fault) {
    const QString text = Text(w);
    if (text.trimmed().isEmpty()) return {};
    const QFontMetrics fm = w->fontMetrics();
    const QSize textSize = fm.size(Qt::TextShowMnemonic, text);
    QRect room, place;
    if (auto *label = qobject_cast<const QLabel *>(w)) {
        room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
        if (label->wordWrap()) {
            const int need = label->heightForWidth(label->width()) - label->height() + room.height();
            if (need > room.height()) *fault = QString("\"%1\" needs %2 px of height, has %3").arg(text).arg(need).arg(room.height());
            return room;
        }
        place = QStyle::alignedRect(label->layoutDirection(), QStyle::visualAlignment(label->layoutDirection(), label->alignment()),
                                    textSize, room);
    } else if (auto *box = qobject_cast<const QGroupBox *>(w)) {
        QStyleOptionGroupBox opt;
        opt.initFrom(box);
        opt.text = box->title();
        opt.lineWidth = 1;
        opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        if (box->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        opt.textAlignment = box->alignment();
        place = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
        room = box->rect();
    } else if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w)) {
        const bool radio = qobject_cast<const QRadioButton *>(w);
        const int box = w->style()->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorHeight : QStyle::PM_IndicatorHeight, nullptr, w);
        const QSize need(w->sizeHint().width(), std::max(box, fm.height()));
        room = w->rect();
        place = QRect(QPoint(0, (room.height() - need.height()) / 2), need);
    } else if (auto *button = qobject_cast<const QPushButton *>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = button->text();
        room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
        QSize need = textSize;
        if (!button->icon().isNull()) need.rwidth() += button->iconSize().width() + 4;
        place = QStyle::alignedRect(button->layoutDirection(), Qt::AlignCenter, need, room);
    } else {
        room = w->rect().adjusted(3, 3, -3, -3);
        place = QStyle::alignedRect(w->layoutDirection(), Qt::AlignCenter, textSize, room);
    }
    if (!room.contains(place))
        *fault = QString("\"%1\" needs %2x%3 px, has %4x%5")
                     .arg(text)
                     .arg(place.width())
                     .arg(place.height())
                     .arg(room.width())
                     .arg(room.height());
    return place.intersected(w->rect());
}

// The column headings of a list or grid that do not show their whole text.
void CheckHeadings(const QAbstractItemView *view, std::vector<std::string> &faults, const QString &form) {
    QHeaderView *header = nullptr;
    if (auto *table = qobject_cast<const QTableView *>(view)) header = table->horizontalHeader();
    if (auto *tree = qobject_cast<const QTreeView *>(view)) header = tree->header();
    if (!header || header->isHidden() || !view->model()) return;
    const QFontMetrics fm = header->fontMetrics();
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section) || header->sectionSize(section) == 0) continue;
        const QString text = view->model()->headerData(section, Qt::Horizontal).toString();
        const int need = fm.horizontalAdvance(text) + margin;
        if (need > header->sectionSize(section))
            faults.push_back((form + " " + Name(view) + ": heading \"" + text + "\" needs " + QString::number(need) +
                              " px, has " + QString::number(header->sectionSize(section)))
                                 .toStdString());
    }
}

// Panels: frames, bare widgets and whatever holds other controls, which stand behind what they hold.
bool Panel(const QWidget *w) {
    const QString cls = w->metaObject()->className();
    return qobject_cast<const QLabel *>(w) || qobject_cast<const QGroupBox *>(w) || cls == "QFrame" ||
           cls == "QWidget" || cls == "QStackedWidget" ||
           (!Compound(w) && !qobject_cast<const QAbstractButton *>(w) && w->findChild<QWidget *>());
}

// Whether `upper` is painted over `lower` (neither holds the other).
bool Above(const QWidget *upper, const QWidget *lower) {
    std::vector<const QWidget *> chain;
    for (const QWidget *p = lower; p; p = p->parentWidget()) chain.push_back(p);
    for (const QWidget *u = upper; u; u = u->parentWidget()) {
        const QWidget *parent = u->parentWidget();
        for (std::size_t i = 1; i < chain.size(); ++i) {
            if (chain[i] != parent) continue;
            const QObjectList &order = parent->children();
            return order.indexOf(const_cast<QWidget *>(u)) > order.indexOf(const_cast<QWidget *>(chain[i - 1]));
        }
    }
    return false;
}

bool Holds(const QWidget *outer, const QWidget *inner) {
    for (const QWidget *p = inner; p; p = p->parentWidget())
        if (p == outer) return true;
    return false;
}

void FaultsOf(shell::Form *form, std::vector<std::string> &faults) {
    std::vector<QWidget *> controls;
    Controls(form, controls);
    struct Caption {
        QWidget *control;
        QRect text;   // in the form's coordinates
    };
    std::vector<Caption> captions;
    for (QWidget *w : controls) {
        if (auto *view = qobject_cast<QAbstractItemView *>(w)) CheckHeadings(view, faults, form->objectName());
        if (auto *box = qobject_cast<shell::NumberBox *>(w); box && box->isVisible())
            for (const double value : {box->maximum(), box->minimum()}) {
                const QString text = shell::NumberBox::Format(value, box->decimals());
                if (!testsupport::ShowsWhole(box, text))
                    faults.push_back((form->objectName() + " " + Name(w) + ": \"" + text + "\" is not shown whole").toStdString());
            }
        QString fault;
        const QRect place = TextPlace(w, &fault);
        if (!fault.isEmpty()) faults.push_back((form->objectName() + " " + Name(w) + ": " + fault).toStdString());
        if (!place.isEmpty()) captions.push_back({w, place.translated(w->mapTo(form, QPoint(0, 0)))});
    }
    for (std::size_t i = 0; i < captions.size(); ++i) {
        const Caption &c = captions[i];
        for (QWidget *w : controls) {
            if (w == c.control || Holds(w, c.control) || Holds(c.control, w)) continue;
            const QRect area(w->mapTo(form, QPoint(0, 0)), w->size());
            bool covers = false;
            if (Panel(w) && !w->autoFillBackground()) {
                // Two captions over each other: both unreadable, whichever is on top.
                for (std::size_t j = i + 1; j < captions.size(); ++j)
                    if (captions[j].control == w && captions[j].text.intersects(c.text)) covers = true;
            } else if (Panel(w)) {
                covers = area.intersects(c.text) && Above(w, c.control);   // a backing panel may stand behind
            } else {
                covers = area.intersects(c.text);   // a field or button over a caption, or under its text
            }
            if (covers)
                faults.push_back((form->objectName() + " " + Name(w) + " covers the caption of " + Name(c.control) +
                                  " \"" + Text(c.control) + "\"")
                                     .toStdString());
        }
    }
}

// The faults that `check` finds in a window with each page of its tabs and stacks brought to the front in
// turn.
std::set<std::string> FaultsOfEveryPage(shell::Form *form,
                                        const std::function<void(shell::Form *, std::vector<std::string> &)> &check) {
    std::vector<std::string> faults;
    check(form, faults);
    for (QStackedWidget *stack : form->findChildren<QStackedWidget *>()) {
        const int shown = stack->currentIndex();
        for (int page = 0; page < stack->count(); ++page) {
            if (page == shown) continue;
            stack->setCurrentIndex(page);
            QApplication::processEvents();
            check(form, faults);
        }
        stack->setCurrentIndex(shown);
    }
    return {faults.begin(), faults.end()};
}

// The controls that show at the moment, those inside a plain scroll area's contents included (not those
// of the viewers built on one, the print preview's pages or a picture).
void ShownControls(QWidget *parent, std::vector<QWidget *> &out) {
    const std::size_t first = out.size();
    Controls(parent, out);
    const std::size_t last = out.size();
    for (std::size_t i = first; i < last; ++i)
        if (auto *scroll = qobject_cast<QScrollArea *>(out[i]); scroll && scroll->metaObject() == &QScrollArea::staticMetaObject)
            if (QWidget *contents = scroll->widget()) ShownControls(contents, out);
}

QString Rect(const QRect &r) { return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

// The controls of a window in the work area that the user cannot see: outside what one of the controls
// that hold it shows (a tab's page, a frame, the form; inside a scroll area, its contents, which scrolling
// brings into view), or outside what the work area shows and scrolls to.
void UnreachableOf(shell::Form *form, std::vector<std::string> &faults) {
    auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    if (!sub || !sub->mdiArea()) {
        faults.push_back((form->objectName() + " did not open in the work area").toStdString());
        return;
    }
    QMdiArea *area = sub->mdiArea();
    QWidget *viewport = area->viewport();
    // How far the area scrolls from where it stands, each way.
    const auto reach = [](const QScrollBar *bar, Qt::ScrollBarPolicy policy) {
        if (policy == Qt::ScrollBarAlwaysOff) return std::pair{0, 0};
        return std::pair{bar->minimum() - bar->value(), bar->maximum() - bar->value()};
    };
    const auto [left, right] = reach(area->horizontalScrollBar(), area->horizontalScrollBarPolicy());
    const auto [up, down] = reach(area->verticalScrollBar(), area->verticalScrollBarPolicy());
    const QRect reachable = viewport->rect().adjusted(left, up, right, down);
    std::vector<QWidget *> controls;
    ShownControls(form, controls);
    for (QWidget *w : controls) {
        const QString what = form->objectName() + " " + Name(w) + " \"" + Text(w) + "\"";
        bool scrolled = false;   // inside a scroll area's contents: seen by scrolling them
        for (QWidget *holder = w->parentWidget(); holder != sub; holder = holder->parentWidget()) {
            const auto *scroll = qobject_cast<const QAbstractScrollArea *>(holder->parentWidget());
            if ((scrolled = scroll && scroll->viewport() == holder)) break;
            const QRect inHolder(w->mapTo(holder, QPoint(0, 0)), w->size());
            if (holder->rect().contains(inHolder)) continue;
            faults.push_back((what + " at " + Rect(inHolder) + " in " + Name(holder) + ", which shows " + Rect(holder->rect()))
                                 .toStdString());
            break;
        }
        const QRect inArea(w->mapTo(viewport, QPoint(0, 0)), w->size());
        if (scrolled || reachable.contains(inArea)) continue;
        faults.push_back((what + " at " + Rect(inArea) + " in the work area, which reaches " + Rect(reachable)).toStdString());
    }
}

using FitTest = testsupport::EveryWindowFixture;
using testsupport::ForEachWindow;

std::string Lines(const std::vector<std::string> &faults) {
    std::string all;
    for (const std::string &fault : faults) all += fault + "\n";
    return all;
}

TEST_F(FitTest, EveryCaptionOfEveryWindowShowsItsWholeText) {
    ASSERT_EQ(QApplication::font(), shell::DialogFont());   // the windows are measured at the program's font
    std::vector<std::string> faults;
    const int checked = ForEachWindow([&](shell::Form *form) {
        for (const std::string &fault : FaultsOfEveryPage(form, FaultsOf)) faults.push_back(fault);
    });
    EXPECT_EQ(faults.size(), 0u) << Lines(faults);
    std::printf("windows checked: %d of %d\n", checked, static_cast<int>(shell::RegisteredForms().size()));
}

// The main window at the size it opens with, its work area on the screen.
class InTheWorkArea : public FitTest {
protected:
    void SetUp() override {
        FitTest::SetUp();
        main = std::make_unique<shell::MDIForm1>();
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        ASSERT_EQ(main->size(), QSize(1024, 720));
    }
    void TearDown() override {
        shell::CloseAllForms();
        main.reset();
        FitTest::TearDown();
    }
    std::unique_ptr<shell::MDIForm1> main;
};

TEST_F(InTheWorkArea, EveryControlOfEveryWindowIsInSight) {
    std::vector<std::string> faults;
    const int checked = ForEachWindow([&](shell::Form *form) {
        for (const std::string &fault : FaultsOfEveryPage(form, UnreachableOf)) faults.push_back(fault);
    });
    EXPECT_EQ(faults.size(), 0u) << Lines(faults);
    std::printf("windows checked: %d of %d\n", checked, static_cast<int>(shell::RegisteredForms().size()));
}

// Centred across the work area, the top at one eighth of the free height.
TEST_F(InTheWorkArea, TheWindowsPlacedHighStandAnEighthOfTheFreeHeightFromTheTop) {
    for (const char *name : {"REGCC", "VISCC", "RIEPBENE", "ELENBENE", "REGDATI", "AGENDA"}) {
        SCOPED_TRACE(name);
        shell::Form *form = shell::ShowForm(name);
        QApplication::processEvents();
        auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
        ASSERT_TRUE(sub);
        const QRect free = sub->mdiArea()->viewport()->rect();
        ASSERT_GT(free.height(), sub->height());
        EXPECT_EQ(sub->pos(), QPoint((free.width() - sub->width()) / 2, (free.height() - sub->height()) / 8));
        shell::CloseAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
