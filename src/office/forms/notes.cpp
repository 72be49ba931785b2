/*
 * Shows the notebook, two pages side by side, and the notecards, one at a time, in frameless
 * windows under a strip of tabs. NotesTabStrip holds the position and emits positionChanged; NOTES
 * and NOTES2 answer by loading their boxes through LoadPage. Typing goes the other way:
 * textChanged leads to PageChanged, which notes the box and its key, and StorePendingPages, given
 * to PagePacer as its callback, writes the text. Pending text must be taken out of a box before
 * another page is loaded into it, and the archive is closed after the last write.
 */
#include "office/forms/notes.h"

#include "core/state.h"
#include "office/forms/pagepacer.h"
#include "office/forms/placement.h"
#include "shell/appearance.h"
#include "shell/popups.h"
#include "shell/twips.h"

#include <QButtonGroup>
#include <QEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>

namespace office {

using shell::TwipsRect;

namespace {

constexpr int kStripHeight = 26;
constexpr int kArrowWidth = 26;

// A style sheet set on a button replaces the one before, so both colours go in together; the
// setters below fetch the colour that stays from the button's dynamic property.
QString StyleOf(const QColor &back, const QColor &text) {
    return QStringLiteral("QToolButton { background-color: %1; color: %2; border: 1px solid #707070; "
                          "border-bottom: none; border-top-left-radius: 4px; border-top-right-radius: 4px; }"
                          "QToolButton:checked { font-weight: bold; }")
        .arg(back.name(), text.name());
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The tab strip

NotesTabStrip::NotesTabStrip(int tabs, bool withPages, QWidget *parent) : QWidget(parent) {
    setObjectName("vaTabPro1");
    setAutoFillBackground(true);
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    for (int i = 0; i < tabs; ++i) {
        auto *tab = new QToolButton(this);
        tab->setObjectName(QStringLiteral("vaTabPro1_%1").arg(i));
        tab->setCheckable(true);
        tab->setFocusPolicy(Qt::NoFocus);
        tab->setProperty("tabColour", QColor(Qt::white));
        tab->setProperty("tabTextColour", QColor(Qt::black));
        tab->setStyleSheet(StyleOf(Qt::white, Qt::black));
        group_->addButton(tab, i);
        tabs_.push_back(tab);
        pageColours_.push_back(QColor(Qt::white));
    }
    tabs_.value(0)->setChecked(true);
    band_ = new QWidget(this);
    band_->setObjectName("vaTabPro1_band");
    band_->setAutoFillBackground(true);
    // Presses on the band go to the strip underneath, where the window's event filter takes them
    // for dragging.
    band_->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (withPages) {
        previous_ = new QToolButton(this);
        previous_->setObjectName("vaTabPro1_previous");
        previous_->setText(QStringLiteral("<"));
        previous_->setFocusPolicy(Qt::NoFocus);
        next_ = new QToolButton(this);
        next_->setObjectName("vaTabPro1_next");
        next_->setText(QStringLiteral(">"));
        next_->setFocusPolicy(Qt::NoFocus);
        connect(previous_, &QToolButton::clicked, this, &NotesTabStrip::PreviousPage);
        connect(next_, &QToolButton::clicked, this, &NotesTabStrip::NextPage);
        page_ = 1;
    }
    // idClicked comes from a click and not from setChecked, so SetPosition can check a button
    // without being called again. In the notebook a click opens page 1, also on the tab already
    // shown.
    connect(group_, &QButtonGroup::idClicked, this, [this](int tab) { SetPosition(tab, previous_ ? 1 : 0); });
    setFixedHeight(kStripHeight + 6);
    ShowBand();
}

// Out-of-range values are clamped, not refused. The position is set before the signal goes out
// because the receivers read CurrentTab and CurrentPage back from the strip. The signal is sent
// even when nothing changed, and NOTES2 relies on that to load its first card.
void NotesTabStrip::SetPosition(int tab, int page) {
    tab_ = std::clamp(tab, 0, static_cast<int>(tabs_.size()) - 1);
    page_ = previous_ ? std::clamp(page, 0, kNotebookLastPage) : 0;
    if (QToolButton *button = tabs_.value(tab_)) button->setChecked(true);
    ShowBand();
    emit positionChanged(tab_, page_);
}

// From one spread to the next: 0, 1, 2-3, 4-5, 6-7, 8-9, 10.
void NotesTabStrip::NextPage() {
    if (page_ >= kNotebookLastPage) return;
    // An odd page is first taken back to the even page of its spread: from 2, 2 - 0 + 2 = 4, and
    // from 3, 3 - 1 + 2 = 4 as well.
    SetPosition(tab_, page_ <= 1 ? page_ + 1 : page_ - page_ % 2 + 2);
}

// Lands on the even page of the spread before: from 5, 5 - 1 - 2 = 2, and from 4 also 2. Pages 2
// and 3 go to 1 and page 1 to 0, because those two stand alone.
void NotesTabStrip::PreviousPage() {
    if (page_ <= 0) return;
    if (page_ <= 1) SetPosition(tab_, 0);
    else if (page_ <= 3) SetPosition(tab_, 1);
    else SetPosition(tab_, page_ - page_ % 2 - 2);
}

void NotesTabStrip::NextTab() {
    const int count = static_cast<int>(tabs_.size());
    SetPosition((tab_ + 1) % count, HasPages() ? 1 : 0);
}

void NotesTabStrip::PreviousTab() {
    const int count = static_cast<int>(tabs_.size());
    // Adding the count keeps the left operand of % from going negative: with 5 tabs, from tab 0,
    // (0 + 5 - 1) % 5 = 4. Without it the result would be -1, which SetPosition clamps to tab 0
    // instead of wrapping.
    SetPosition((tab_ + count - 1) % count, HasPages() ? 1 : 0);
}

void NotesTabStrip::SetTabCaption(int tab, const QString &caption) {
    if (QToolButton *button = tabs_.value(tab)) button->setText(caption);
}

QString NotesTabStrip::TabCaption(int tab) const {
    const QToolButton *button = tabs_.value(tab);
    return button ? button->text() : QString();
}

void NotesTabStrip::SetTabColour(int tab, const QColor &colour) {
    QToolButton *button = tabs_.value(tab);
    if (!button) return;
    button->setProperty("tabColour", colour);
    button->setStyleSheet(StyleOf(colour, TabTextColour(tab)));
}

QColor NotesTabStrip::TabColour(int tab) const {
    const QToolButton *button = tabs_.value(tab);
    return button ? button->property("tabColour").value<QColor>() : QColor();
}

void NotesTabStrip::SetTabTextColour(int tab, const QColor &colour) {
    QToolButton *button = tabs_.value(tab);
    if (!button) return;
    button->setProperty("tabTextColour", colour);
    button->setStyleSheet(StyleOf(TabColour(tab), colour));
}

QColor NotesTabStrip::TabTextColour(int tab) const {
    const QToolButton *button = tabs_.value(tab);
    return button ? button->property("tabTextColour").value<QColor>() : QColor();
}

void NotesTabStrip::SetTabPageColour(int tab, const QColor &colour) {
    if (tab < 0 || tab >= pageColours_.size()) return;
    pageColours_[tab] = colour;
    ShowBand();
}

QColor NotesTabStrip::TabPageColour(int tab) const { return pageColours_.value(tab); }

QToolButton *NotesTabStrip::TabButton(int tab) const { return tabs_.value(tab); }

// The band under the tabs takes the current tab's second colour.
void NotesTabStrip::ShowBand() {
    QPalette pal = band_->palette();
    pal.setColor(QPalette::Window, pageColours_.value(tab_, QColor(Qt::white)));
    band_->setPalette(pal);
}

// The tabs side by side, the page arrows at the right end, the band under them.
void NotesTabStrip::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const int arrows = previous_ ? 2 * kArrowWidth + 8 : 0;
    const int count = std::max(1, static_cast<int>(tabs_.size()));
    // For a strip 700 wide with arrows and 5 tabs, the arrows take 60, (700 - 60 - 8) / 5 = 126,
    // and a tab is drawn 124 wide to leave a gap. The arrows then start at 644 and 670.
    const int tabWidth = std::max(40, std::min(130, (width() - arrows - 8) / count));
    for (int i = 0; i < tabs_.size(); ++i) tabs_[i]->setGeometry(4 + i * tabWidth, 2, tabWidth - 2, kStripHeight);
    if (previous_) {
        previous_->setGeometry(width() - arrows + 4, 2, kArrowWidth, kStripHeight);
        next_->setGeometry(width() - kArrowWidth - 4, 2, kArrowWidth, kStripHeight);
    }
    band_->setGeometry(0, kStripHeight + 2, width(), height() - kStripHeight - 2);
}

// ---------------------------------------------------------------------------------------------------
// The two windows

NotesWindow::NotesWindow(const QString &name, NotesTabStrip *strip)
    : shell::Form(name), vaTabPro1_(strip), pacer_(new PagePacer(this, [this](bool tell) { return StorePendingPages(tell); })) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    vaTabPro1_->setParent(this);
    vaTabPro1_->installEventFilter(this);
}

// The child boxes are deleted later, by QWidget's destructor, so pending text can still be read
// out of them here. After a queryClose that succeeded, closed_ makes this call do nothing.
NotesWindow::~NotesWindow() { CloseArchive(); }

// The pages turn with Ctrl+PgDn and Ctrl+PgUp; the notecards, which have none, change card.
void NotesWindow::turnStrip(int step, bool page) {
    if (page && vaTabPro1_->HasPages()) {
        if (step > 0) vaTabPro1_->NextPage();
        else vaTabPro1_->PreviousPage();
    } else {
        if (step > 0) vaTabPro1_->NextTab();
        else vaTabPro1_->PreviousTab();
    }
}

// Inside an MDI area the subwindow is what has a position there, so it is moved in place of the
// form.
QWidget *NotesWindow::Frame() {
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) return sub;
    return this;
}

QTextEdit *NotesWindow::NewPage(const char *name, int popupSource) {
    auto *page = new QTextEdit(this);
    page->setObjectName(name);
    page->setAcceptRichText(true);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    page->document()->setDefaultFont(font);
    shell::AttachNotesPopup(page, popupSource);
    page->installEventFilter(this);
    return page;
}

// The flush comes first, while the box still shows the old page: a pending entry holds no text, so
// a later flush would store the new content under the old key. loading_ keeps the textChanged of
// setHtml and clear from counting as typing. Text in unwritten_ wins over the archive because it
// is newer than what a failed write left there. A key found in neither gives an empty box.
void NotesWindow::LoadPage(QTextEdit *box, const std::string &key) {
    FlushPages();
    loading_ = true;
    if (const auto kept = unwritten_.find(key); kept != unwritten_.end()) box->setHtml(QString::fromStdString(kept->second));
    else if (const std::optional<std::string> rich = pages_.Read(key)) box->setHtml(QString::fromStdString(*rich));
    else box->clear();
    loading_ = false;
}

// Records where the text is to come from, not the text itself, which StorePendingPages reads when
// it is due. The key is fixed while typing, since the strip has already moved on when a page
// change flushes. Repeated typing on a page keeps a single entry.
void NotesWindow::PageChanged(QTextEdit *box, const std::string &key) {
    if (!pages_.IsOpen()) return;   // the box takes no typing
    const auto same = [&](const auto &c) { return c.first == box && c.second == key; };
    if (std::none_of(changed_.begin(), changed_.end(), same)) changed_.emplace_back(box, key);
    pacer_->Changed();
}

// The text of the changed boxes joins unwritten_, replacing an older version under the same key,
// and entries that Write accepts are removed. If one of two pages fails, it stays for the next
// call, the other goes, and the result is false.
bool NotesWindow::StorePendingPages(bool tell) {
    for (const auto &[box, key] : std::exchange(changed_, {})) unwritten_[key] = box->toHtml().toStdString();
    std::erase_if(unwritten_, [&](const auto &kept) { return pages_.Write(kept.first, kept.second, tell); });
    return unwritten_.empty();
}

void NotesWindow::FlushPages() { pacer_->Flush(); }

// With bothColours false the band keeps its colour, as in the notebook; the notecards pass true. A
// textColour other than 1 or 2 leaves the caption colour as it was.
void NotesWindow::ApplyTab(int tab, const NotesTab &row, bool bothColours) {
    vaTabPro1_->SetTabCaption(tab, QString::fromStdString(row.label));
    const QColor colour = shell::ExactWindowsColour(row.colour);
    vaTabPro1_->SetTabColour(tab, colour);
    if (bothColours) vaTabPro1_->SetTabPageColour(tab, colour);
    if (row.textColour == 1) vaTabPro1_->SetTabTextColour(tab, Qt::white);
    else if (row.textColour == 2) vaTabPro1_->SetTabTextColour(tab, Qt::black);
}

// The window jumps on release instead of following the pointer, so both points are measured on a
// strip that has not moved. Pressed at (50, 10) and released at (80, 5) with the frame at (100,
// 3), it goes to (130, 0), since -2 is held at 0.
void NotesWindow::DragNotesWindow(QEvent *event) {
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton) return;
    const QPoint at = mouse->position().toPoint();
    if (event->type() == QEvent::MouseButtonPress) {
        if (dragging_) return;
        dragStart_ = at;
        dragging_ = true;
    } else if (event->type() == QEvent::MouseButtonRelease && dragging_) {
        dragging_ = false;
        QWidget *frame = Frame();
        const QPoint moved = frame->pos() + (at - dragStart_);
        frame->move(std::max(0, moved.x()), std::max(0, moved.y()));
    }
}

// Pending text is written before the archive closes. The result of Finish is not used here;
// queryClose is where a failure stops the closing.
void NotesWindow::CloseArchive() {
    if (closed_) return;
    pacer_->Finish();
    closed_ = true;
    pages_.Close();
    Closing();
}

// A page that cannot be written keeps the window open with its text; the failure has been told.
bool NotesWindow::queryClose() {
    if (!closed_ && !pacer_->Finish()) return false;
    CloseArchive();
    return true;
}

bool NotesWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == vaTabPro1_ &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        DragNotesWindow(event);
        return true;
    }
    if (event->type() == QEvent::FocusOut && qobject_cast<QTextEdit *>(watched)) FlushPages();
    return shell::Form::eventFilter(watched, event);
}

// In the work area the window has no frame and no title bar either.
bool NotesWindow::event(QEvent *event) {
    if (event->type() == QEvent::ParentChange)
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    return shell::Form::event(event);
}

// Centred across the work area; the top a fraction of the free height.
void NotesWindow::showEvent(QShowEvent *event) {
    shell::Form::showEvent(event);
    if (placed_) return;
    placed_ = true;
    PlaceInWorkArea(this, TopDivisor());
}

// ---------------------------------------------------------------------------------------------------
// NOTES

NOTES::NOTES() : NotesWindow("NOTES", new NotesTabStrip(kNotebookTabs, true, nullptr)) {
    resize(shell::TwipsToPixels(10500), shell::TwipsToPixels(6300));
    TabStrip()->setGeometry(0, 0, width(), TabStrip()->height());
    richTextBox1_ = NewPage("RichTextBox1", 1);
    richTextBox2_ = NewPage("RichTextBox2", 2);
    const int top = TabStrip()->height() + 6, half = (width() - 30) / 2;
    richTextBox1_->setGeometry(10, top, half, height() - top - 10);
    richTextBox2_->setGeometry(20 + half, top, half, height() - top - 10);

    connect(TabStrip(), &NotesTabStrip::positionChanged, this, &NOTES::ShowNotebookSpread);
    connect(richTextBox1_, &QTextEdit::textChanged, this, [this] { StoreNotebookPage(true); });
    connect(richTextBox2_, &QTextEdit::textChanged, this, [this] { StoreNotebookPage(false); });

    ReadNotesParameters();
    ApplyNotebookParameters();
    Pages().Open();
    if (!Pages().IsOpen())
        for (QTextEdit *box : {richTextBox1_, richTextBox2_}) RefuseTyping(box);
    // The strip took its first position before this window was connected to it, so the first
    // spread is asked for directly.
    ShowNotebookSpread(TabStrip()->CurrentTab(), TabStrip()->CurrentPage());
}

void NOTES::ApplyNotebookParameters() {
    const core::NotesParamRecord &r = core::State().NotesParamRec;
    for (int t = 0; t < kNotebookTabs; ++t) ApplyTab(t, NotebookTab(r, t + 1), false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, shell::ExactWindowsColour(r.NotebookCoverColor));
    setPalette(pal);
}

void NOTES::ShowNotebookSpread(int tab, int page) {
    FlushPages();
    const NotebookSpread spread = office::ShowNotebookSpread(tab, page);
    // Each side brings its own tab with its page, so the key comes from there and not from the
    // arguments. A side without a value is not loaded, and its box keeps what it showed.
    if (spread.left) LoadPage(richTextBox1_, NotebookPageKey(spread.left->tab, spread.left->page));
    if (spread.right) LoadPage(richTextBox2_, NotebookPageKey(spread.right->tab, spread.right->page));
    AllowTyping();
}

// A box that shows no page of its own at the current position takes no typing and no focus. A page
// turned while the window has the typing goes on on the first page of the new spread that takes it.
void NOTES::AllowTyping() {
    const int page = TabStrip()->CurrentPage();
    QTextEdit *writable = nullptr;
    for (QTextEdit *box : {richTextBox1_, richTextBox2_}) {
        // A box of a notebook whose archive is not open shows its page read-only, and still takes the focus.
        const bool readOnly = !office::StoreNotebookPage(page, box == richTextBox1_);
        box->setReadOnly(readOnly || !Pages().IsOpen());
        box->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
        if (!readOnly && !writable) writable = box;
        QPalette pal = box->palette();
        pal.setColor(QPalette::Base, readOnly ? QColor(236, 236, 236) : QColor(Qt::white));
        box->setPalette(pal);
    }
    // focusWidget gives null when nothing in this window has been given the focus, and the method
    // then ends without moving it. The left box is visited first above, so it wins when both take
    // typing.
    const QWidget *focus = focusWidget();
    if (focus != richTextBox1_ && focus != richTextBox2_ && focus != this) return;
    if (writable) writable->setFocus(Qt::OtherFocusReason);
    else setFocus(Qt::OtherFocusReason);
}

void NOTES::StoreNotebookPage(bool leftBox) {
    if (loading_) return;
    const std::optional<int> page = office::StoreNotebookPage(TabStrip()->CurrentPage(), leftBox);
    if (!page) return;
    PageChanged(leftBox ? richTextBox1_ : richTextBox2_, NotebookPageKey(TabStrip()->CurrentTab(), *page));
}

// ---------------------------------------------------------------------------------------------------
// NOTES2

NOTES2::NOTES2() : NotesWindow("NOTES2", new NotesTabStrip(kNotecards, false, nullptr)) {
    resize(shell::TwipsToPixels(10500), shell::TwipsToPixels(5400));
    TabStrip()->setGeometry(0, 0, width(), TabStrip()->height());
    richTextBox1_ = NewPage("RichTextBox1", 3);
    const int top = TabStrip()->height() + 6;
    richTextBox1_->setGeometry(10, top, width() - 20, height() - top - 10);

    connect(TabStrip(), &NotesTabStrip::positionChanged, this, [this](int card, int) { ShowNotecard(card); });
    connect(richTextBox1_, &QTextEdit::textChanged, this, &NOTES2::StoreNotecard);

    const auto &s = core::State();
    ReadNotesParameters();
    ApplyNotecardParameters();
    if (s.ParamRec.MdiPicture == 0) {
        const QColor back = shell::WindowsColour(s.ParamRec.BackColor);
        for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(TabStrip())}) {
            QPalette pal = w->palette();
            pal.setColor(QPalette::Window, back);
            w->setPalette(pal);
        }
    }
    Pages().Open();
    if (!Pages().IsOpen()) RefuseTyping(richTextBox1_);
    // SetPosition clamps the remembered card, and the signal it sends loads that card. The call
    // therefore comes after the connect and after Pages().Open().
    TabStrip()->SetPosition(s.LastNotecard, 0);
}

void NOTES2::ApplyNotecardParameters() {
    const core::NotesParamRecord &r = core::State().NotesParamRec;
    for (int k = 0; k < kNotecards; ++k) ApplyTab(k, Notecard(r, k + 1), true);
}

void NOTES2::ShowNotecard(int card) { LoadPage(richTextBox1_, NotecardKey(card)); }

void NOTES2::StoreNotecard() {
    if (loading_) return;
    PageChanged(richTextBox1_, NotecardKey(TabStrip()->CurrentTab()));
}

// The card shown at closing is the one the constructor opens next time.
void NOTES2::Closing() { core::State().LastNotecard = static_cast<std::int16_t>(TabStrip()->CurrentTab()); }

}  // namespace office
