#include "shell/mainwindow.h"

#include "core/archives.h"
#include "core/message.h"
#include "core/notesmode.h"
#include "core/session.h"
#include "core/state.h"
#include "platform/beep.h"
#include "platform/desktop.h"
#include "shell/appearance.h"
#include "shell/forms.h"
#include "shell/menu.h"
#include "shell/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QProgressBar>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace shell {

namespace {

MDIForm1 *g_main = nullptr;

struct ToolbarButton {
    int index;
    const char *tooltip;
    const char *label;   // drawn on the button's picture
    QColor colour;
};

const ToolbarButton kToolbar[] = {
    {0, "Esci", "ESC", QColor(170, 40, 40)},
    {1, "Disponi finestre", "WIN", QColor(70, 90, 120)},
    {2, "Calcolatrice", "CAL", QColor(70, 90, 120)},
    {3, "Riepilogo", "RIE", QColor(60, 110, 60)},
    {5, "Agenda", "AGE", QColor(150, 100, 30)},
    {6, "Notes", "NOT", QColor(150, 100, 30)},
    {7, "Parametri", "PAR", QColor(90, 90, 90)},
    {8, "Piano dei conti", "PdC", QColor(60, 110, 60)},
    {13, "Fattura vendita", "FV", QColor(30, 90, 160)},
    {14, "Fattura acquisto", "FA", QColor(120, 60, 140)},
    {15, "Nota credito cliente", "NCC", QColor(30, 90, 160)},
    {16, "Nota credito fornitore", "NCF", QColor(120, 60, 140)},
    {19, "Corrispettivo", "COR", QColor(30, 120, 130)},
    {20, "Importi fuori Iva", "FI", QColor(30, 120, 130)},
    {21, "Backup", "BAK", QColor(90, 90, 90)},
};

// Gives the keyboard back to the program when a window of it that had the keyboard goes (a dialog closed,
// the splash window): to the modal window still open, else to the main window. Without this the window
// manager may leave the keyboard with no window at all, and the menu bar out of the keyboard's reach.
class KeyboardKeeper : public QObject {
public:
    explicit KeyboardKeeper(QMainWindow *main) : QObject(main), main_(main) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Hide || !watched->isWidgetType()) return false;
        auto *window = static_cast<QWidget *>(watched);
        if (!window->isWindow() || window == main_ || window->windowType() == Qt::Popup ||
            window->windowType() == Qt::ToolTip || !window->isActiveWindow())
            return false;
        // Once the hide has run its course (a modal loop ended, a dialog's caller given the activation back).
        QTimer::singleShot(0, main_, [main = main_] {
            const QWidget *active = QApplication::activeWindow();
            if (active && active->isVisible()) return;
            QWidget *modal = QApplication::activeModalWidget();
            QWidget *next = modal && modal->isVisible() ? modal : main;
            if (next->isVisible() && !next->isMinimized()) next->activateWindow();
        });
        return false;
    }

private:
    QMainWindow *main_;
};

}  // namespace

MDIForm1 *MainWindow() { return g_main; }

MDIForm1::MDIForm1(QWidget *parent) : QMainWindow(parent) {
    g_main = this;
    setObjectName("MDIForm1");
    setWindowTitle(QString::fromUtf8(" Pivra 8 - Contabilità Ordavena  "));
    menuBar()->setObjectName("Menu1");
    // The Alt key alone selects the bar's first menu (Qt's own keyboard mode of the bar); F10 opens it.
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, &MDIForm1::selectMenuBar);
    qApp->installEventFilter(new KeyboardKeeper(this));

    auto *central = new QWidget(this);
    central->setObjectName("MDIForm1_client");
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    picture5_ = new QFrame(central);
    picture5_->setObjectName("Picture5");
    layout->addWidget(picture5_);
    mdiArea_ = new QMdiArea(central);
    mdiArea_->setObjectName("mdiArea");
    // A window taller or wider than the work area is reached by scrolling the area.
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(mdiArea_, 1);
    // With no window of the work area to hold the keyboard (after the start, after the last one closed),
    // the work area itself holds it.
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) {
        if (!window) QTimer::singleShot(0, this, &MDIForm1::keepKeyboardInWorkArea);
    });
    installEventFilter(this);
    // Ctrl+F6 and Ctrl+Shift+F6 bring the next and the previous window of the work area to the front, in
    // the order they were opened, going round; Ctrl+Tab stays the tab strips' of the windows.
    auto *next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6), this);
    connect(next, &QShortcut::activated, this, [this] { switchWindow(1); });
    auto *previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6), this);
    connect(previous, &QShortcut::activated, this, [this] { switchWindow(-1); });
    xpPanel3_ = new QFrame(central);
    xpPanel3_->setObjectName("XPPanel3");
    layout->addWidget(xpPanel3_);
    setCentralWidget(central);

    buildToolbar();
    buildStatusBar();
    SetWorkArea(mdiArea_);
    core::State().StatusHintSink = [this](const std::string &text) { setStatusHint(QString::fromStdString(text)); };
    resize(1024, 720);
}

MDIForm1::~MDIForm1() {
    if (g_main == this) g_main = nullptr;
    SetWorkArea(nullptr);
    core::State().StatusHintSink = nullptr;
}

void MDIForm1::buildToolbar() {
    auto *row = new QHBoxLayout(picture5_);
    row->setContentsMargins(4, 3, 4, 3);
    row->setSpacing(2);
    for (const auto &b : kToolbar) {
        auto *button = new QToolButton(picture5_);
        button->setObjectName(QString("Button_%1").arg(b.index));
        button->setToolTip(QString::fromUtf8(b.tooltip));
        button->setIcon(ToolbarIcon(QString::fromUtf8(b.label), b.colour));
        button->setIconSize(QSize(32, 32));
        button->setAutoRaise(true);
        // The toolbar is for the mouse: its buttons never hold the keyboard, so that no key meant for the
        // work area (Space, Enter) presses one of them.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, index = b.index] { toolbarButton(index); });
        row->addWidget(button);
        if (b.index == 2 || b.index == 8 || b.index == 20) {
            auto *gap = new QFrame(picture5_);
            gap->setFrameShape(QFrame::VLine);
            gap->setFrameShadow(QFrame::Sunken);
            row->addWidget(gap);
        }
    }
    row->addStretch(1);
    picture5_->setFrameShape(QFrame::StyledPanel);
}

void MDIForm1::buildStatusBar() {
    xpPanel3_->setFixedHeight(24);
    xpPanel3_->setFrameShape(QFrame::StyledPanel);
    auto makeLabel = [this](const char *name) {
        auto *l = new QLabel(xpPanel3_);
        l->setObjectName(name);
        l->installEventFilter(this);
        return l;
    };
    label1_ = makeLabel("Label1");
    label1_->move(6, 4);
    label1_->resize(260, 16);
    label2_ = makeLabel("Label2");
    label3_ = makeLabel("Label3");
    label4_ = makeLabel("Label4");
    for (QLabel *l : {label2_, label3_}) l->resize(TwipsToPixels(840), 16);
    label4_->resize(400, 16);
    progressBar1_ = new QProgressBar(xpPanel3_);
    progressBar1_->setObjectName("ProgressBar1");
    progressBar1_->setTextVisible(false);
    progressBar1_->resize(TwipsToPixels(2400), 16);
    progressBar1_->hide();
    for (int i = 0; i < 6; ++i) {
        auto *line = new QFrame(xpPanel3_);
        line->setObjectName(QString("Line%1").arg(i + 1));
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        line->resize(2, 20);
        lines_[i] = line;
    }
    layoutStatusBar();
}

void MDIForm1::layoutStatusBar() {
    const int w = PixelsToTwips(width()) / 2;
    // Line1 to Line6: three double separators around the year's and the empty compartment.
    const int lineX[6] = {w - 960, w - 960 + 9, w + 9, w + 960 + 9, w, w + 960};
    for (int i = 0; i < 6; ++i) lines_[i]->move(TwipsToPixels(lineX[i]) + (i == 1 || i == 2 || i == 3 ? 2 : 0), 2);
    label2_->move(TwipsToPixels(w - 840), 4);
    label3_->move(TwipsToPixels(w + 120), 4);
    label4_->move(TwipsToPixels(w + 1200), 4);
    progressBar1_->move(std::max(0, width() - progressBar1_->width() - 8), 4);
}

void MDIForm1::resizeEvent(QResizeEvent *event) {
    QMainWindow::resizeEvent(event);
    layoutStatusBar();
}

bool MDIForm1::eventFilter(QObject *watched, QEvent *event) {
    if (watched == this && event->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, this, &MDIForm1::keepKeyboardInWorkArea);
    const bool click = event->type() == QEvent::MouseButtonRelease &&
                       static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
    if ((click && (watched == label2_ || watched == label3_)) || (doubleClick && watched == label4_)) {
        core::ShowMessage("Codice azienda: " + core::State().CompanyCode, core::kStyleInformation, "");
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MDIForm1::keepKeyboardInWorkArea() {
    if (!isActiveWindow() || mdiArea_->activeSubWindow()) return;
    for (const QMdiSubWindow *window : mdiArea_->subWindowList())
        if (window->isVisible()) return;
    const QWidget *focus = QApplication::focusWidget();
    if (!focus || !focus->isVisible() || !isAncestorOf(focus)) mdiArea_->setFocus(Qt::OtherFocusReason);
}

void MDIForm1::switchWindow(int step) {
    QList<QMdiSubWindow *> windows = mdiArea_->subWindowList(mdiArea_->activationOrder());
    windows.removeIf([](const QMdiSubWindow *window) { return !window->isVisible(); });
    const qsizetype at = windows.indexOf(mdiArea_->activeSubWindow());
    if (windows.isEmpty() || (at >= 0 && windows.size() < 2)) return;
    QMdiSubWindow *window = windows[((at < 0 ? 0 : at + step) % windows.size() + windows.size()) % windows.size()];
    // The focus goes straight to the control the window had it on, so that the field the keys came from
    // sees it go out of its window, which leaves no field (the work area alone would take it away first).
    if (QWidget *control = window->focusWidget()) control->setFocus(Qt::OtherFocusReason);
    mdiArea_->setActiveSubWindow(window);
}

void MDIForm1::selectMenuBar() {
    // The first menu opens, none of its entries chosen yet: Down reaches the first, Left and Right the
    // neighbouring menus, Esc closes it.
    const QList<QAction *> menus = menuBar()->actions();
    if (!menus.isEmpty()) menuBar()->setActiveAction(menus.first());
}

void MDIForm1::setStatusHint(const QString &text) { label1_->setText(text); }

void MDIForm1::setYear(const QString &year) {
    label2_->setText(year);
    label2_->setToolTip("Anno contabile corrente: " + year);
}

void MDIForm1::setCompanyName(const QString &name) { label4_->setText(name); }

QString MDIForm1::companyName() const { return label4_->text(); }

void MDIForm1::showProgress(int value, int maximum) {
    progressBar1_->show();
    progressBar1_->raise();
    progressBar1_->setRange(0, maximum);
    progressBar1_->setValue(value);
}

void MDIForm1::hideProgress() { progressBar1_->hide(); }

void MDIForm1::applyDisplayParameters() {
    const auto &p = core::State().ParamRec;
    xpPanel3_->setVisible(p.ShowPanel3 == 1);
    picture5_->setVisible(p.ShowPicture5 == 1);
    const QColor back = WindowsColour(p.BackColor);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, back);
    setPalette(pal);
    mdiArea_->setBackground(p.MdiPicture == 1 ? WorkAreaBackground(back) : QBrush(back));
}

void MDIForm1::toolbarButton(int index) {
    core::ClearStatusHint();
    switch (index) {
    case 0: RequestExit(); break;
    case 1: mdiArea_->cascadeSubWindows(); break;
    case 2: platform::StartCalculator(); break;
    case 3: ShowForm("RIEP1"); break;
    case 5: ShowForm("AGENDA"); break;
    case 6:
        switch (core::NotesModeWindow(core::State().ParamRec.NotesMode)) {
        case core::NotesWindow::Notebook: ShowForm("NOTES"); break;
        case core::NotesWindow::Notecards: ShowForm("NOTES2"); break;
        case core::NotesWindow::None: break;
        }
        break;
    case 7:
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ShowForm("Parges");
        QApplication::restoreOverrideCursor();
        break;
    case 8: ShowForm("LISTAPC"); break;
    case 13: ShowForm("mcfv"); break;
    case 14: ShowForm("MCFA"); break;
    case 15: ShowForm("mccv"); break;
    case 16: ShowForm("MCCA"); break;
    case 19: ShowForm("mcco"); break;
    case 20: ShowForm("mcyy"); break;
    case 21:
        if (VisibleWindowCount() < 2) {
            ShowFormModal("BACK1");
        } else {
            platform::Beep();
            core::ShowMessage("Le finestre non risultano tutte chiuse. Per effettuare il backup chiudere le finestre.",
                              core::kStyleExclamation, "Pivra");
        }
        break;
    default: break;
    }
}

void MDIForm1::closeEvent(QCloseEvent *event) {
    // A close request never closes the window by itself: the exit procedure decides.
    event->ignore();
    RequestExit();
}

void MDIForm1::RequestExit() {
    core::ClearStatusHint();
    if (VisibleWindowCount() > 1) {
        platform::Beep();
        if (core::ShowMessage("Le finestre non risultano tutte chiuse. Terminare Pivra", core::kStyleYesNoDefaultNo,
                              "Pivra") != core::kResultYes)
            return;
    }
    BackupReminder();
    core::ShutdownArchives();
    emit exitRequested();
}

void MDIForm1::BackupReminder() {
    const auto &s = core::State();
    bool found = false;
    const std::string text = core::ReadFirstItem(core::CompanyYearPath(s.AccountingYear, s.CompanyCode, "BK.DAT"), &found);
    const QDate last = QDate::fromString(QString::fromStdString(text), "d/M/yyyy");
    const QDate today = QDate::fromString(QString::fromStdString(s.TodayDate), "dd/MM/yyyy");
    std::string question;
    if (found && last.isValid() && today.isValid()) {
        if (last.daysTo(today) < s.ParamRec.BackupDays) return;
        question = "L'ultimo backup degli archivi è stato effettuato il " + text + ". Effettuarlo ora?";
    } else {
        question = "Il backup degli archivi non è stato mai effettuato. Effettuarlo ora?";
    }
    showMaximized();
    QApplication::processEvents();
    if (core::ShowMessage(question, core::kStyleYesNoQuestion, "Attenzione") == core::kResultYes)
        ShowFormModal("BACK1");
}

}  // namespace shell
