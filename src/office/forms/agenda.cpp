/*
 * Shows one day's page beside a calendar and a scroll bar, and writes edits back under the day
 * they were made on. The scroll bar, the today button and a search hit all move the calendar's
 * selection, whose signal runs LoadDayPage: it flushes what waits, then shows the new day. An edit
 * sets pageChanged_ and notifies the pacer, which holds registragg as its writer. Pages that could
 * not be written stay in unwritten_ and are shown in preference to the stored ones. Closing
 * finishes the writes first and closes the archive after them.
 */
#include "office/forms/agenda.h"

#include "core/message.h"
#include "core/state.h"
#include "office/agenda.h"
#include "office/forms/pagepacer.h"
#include "office/forms/placement.h"
#include "platform/beep.h"
#include "platform/print.h"
#include "shell/antep.h"
#include "shell/appearance.h"
#include "shell/hourglass.h"
#include "shell/numberbox.h"
#include "shell/popups.h"
#include "shell/twips.h"

#include <QCalendarWidget>
#include <QDate>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>

namespace office {

using shell::TwipsRect;

namespace {

const char *const kMonths[] = {"Gennaio", "Febbraio", "Marzo",     "Aprile",  "Maggio",   "Giugno",
                               "Luglio",  "Agosto",   "Settembre", "Ottobre", "Novembre", "Dicembre"};

QDate DateOf(std::int32_t day) {
    const CalendarDate d = DateOfDay(day);
    return QDate(d.year, d.month, d.day);
}

std::int32_t DayOf(const QDate &date) { return DayNumber(date.year(), date.month(), date.day()); }

// The program's today ("dd/mm/yyyy"); the system's date when it has none.
QDate Today() {
    // An empty or malformed TodayDate gives an invalid QDate, which leads to the system's date.
    const QDate today = QDate::fromString(QString::fromStdString(core::State().TodayDate), "dd/MM/yyyy");
    return today.isValid() ? today : QDate::currentDate();
}

QToolButton *PictureButton(QWidget *parent, const char *name, const char *tip, const char *label,
                           const QColor &colour, const QRect &geometry) {
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(QString::fromUtf8(tip));
    button->setIcon(shell::ToolbarIcon(QString::fromUtf8(label), colour));
    button->setAutoRaise(true);
    button->setGeometry(geometry);
    return button;
}

}  // namespace

AGENDA::AGENDA() : shell::Form("AGENDA") {
    resize(shell::TwipsToPixels(9720), shell::TwipsToPixels(4920));

    cSCalendar1_ = new QCalendarWidget(this);
    cSCalendar1_->setObjectName("CSCalendar1");
    cSCalendar1_->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    cSCalendar1_->setFirstDayOfWeek(Qt::Sunday);
    cSCalendar1_->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    cSCalendar1_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Calendar and scroll bar share the same two limits, so each value of the bar is a day that
    // the calendar can select.
    cSCalendar1_->setDateRange(DateOf(kFirstAgendaDay), DateOf(kLastAgendaDay));
    cSCalendar1_->setGeometry(TwipsRect(120, 120, 3480, 4140));

    hPScroll_ = new QScrollBar(Qt::Horizontal, this);
    hPScroll_->setObjectName("HPScroll");
    hPScroll_->setRange(kFirstAgendaDay, kLastAgendaDay);
    // A step is 30 days, not a calendar month: from 1 January 2014 (41640) one click leads to 31
    // January (41670).
    hPScroll_->setSingleStep(30);
    hPScroll_->setPageStep(30);
    hPScroll_->setGeometry(TwipsRect(120, 4380, 3480, 300));

    const QColor tools(40, 90, 160), search(150, 100, 30);
    int x = 3720;
    // Hands out the next place in the row, 405 twips further each time, so the order of the calls
    // is the order on screen. Six buttons start at 3720, 4125 and so on to 5745; the last ends at
    // 6120, just short of the search field at 6180.
    auto next = [&x] {
        const QRect r = TwipsRect(x, 120, 375, 375);
        x += 405;
        return r;
    };
    xPButton203_ = PictureButton(this, "XPButton203", "Font e colore", "A", tools, next());
    xPButton201_ = PictureButton(this, "XPButton201", "Allinea a sinistra", "|=", tools, next());
    xPButton202_ = PictureButton(this, "XPButton202", "Centra", "=", tools, next());
    xPButton204_ = PictureButton(this, "XPButton204", "Allinea a destra", "=|", tools, next());
    xPButton206_ = PictureButton(this, "XPButton206", "Stampa", "St", tools, next());
    xPButton207_ = PictureButton(this, "XPButton207", "Data odierna", "Og", tools, next());

    text1_ = new QLineEdit(QStringLiteral("Testo da ricercare"), this);
    text1_->setObjectName("text1");
    text1_->setMaxLength(100);
    text1_->setGeometry(TwipsRect(6180, 150, 2520, 315));
    xPButton2013_ = PictureButton(this, "XPButton2013", "Ricerca indietro", "<", search, TwipsRect(8760, 120, 375, 375));
    xPButton2012_ = PictureButton(this, "XPButton2012", "Ricerca avanti", ">", search, TwipsRect(9180, 120, 375, 375));

    richTextBox1_ = new QTextEdit(this);
    richTextBox1_->setObjectName("RichTextBox1");
    richTextBox1_->setAcceptRichText(true);
    QFont pageFont(QStringLiteral("MS Sans Serif"));
    pageFont.setPointSizeF(9.75);
    richTextBox1_->document()->setDefaultFont(pageFont);
    richTextBox1_->setGeometry(TwipsRect(3720, 600, 5880, 4200));
    // Both filters are needed: keys and focus changes reach the editor itself, mouse presses its
    // viewport.
    richTextBox1_->installEventFilter(this);
    richTextBox1_->viewport()->installEventFilter(this);
    shell::TypeCommaOnKeypadDecimal(text1_);

    command1_ = new QPushButton(this);
    command1_->setObjectName("Command1");
    command1_->setFocusPolicy(Qt::NoFocus);
    command1_->hide();

    // From the calendar Tab goes to its day's page, then to the search and to the page's buttons.
    const QList<QWidget *> order{cSCalendar1_,   richTextBox1_, text1_,       xPButton2013_, xPButton2012_,
                                 xPButton203_,   xPButton201_,  xPButton202_, xPButton204_,  xPButton206_,
                                 xPButton207_};
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    // Must exist before the first day is selected or loaded, since LoadDayPage calls Flush on it.
    pacer_ = new PagePacer(this, [this](bool tell) { return registragg(tell); });

    NameMonths();
    // The calendar writes its own month name on the button when the page changes, so the program's
    // name is put back after each change.
    connect(cSCalendar1_, &QCalendarWidget::currentPageChanged, this, &AGENDA::NameMonths);
    connect(cSCalendar1_, &QCalendarWidget::selectionChanged, this, &AGENDA::CalendarDateChanged);
    connect(hPScroll_, &QScrollBar::valueChanged, this, &AGENDA::ScrollBarMoved);
    connect(richTextBox1_, &QTextEdit::textChanged, this, &AGENDA::PageChanged);
    connect(xPButton201_, &QToolButton::clicked, this, [this] { Align(Qt::AlignLeft); });
    connect(xPButton202_, &QToolButton::clicked, this, [this] { Align(Qt::AlignHCenter); });
    connect(xPButton204_, &QToolButton::clicked, this, [this] { Align(Qt::AlignRight); });
    connect(xPButton203_, &QToolButton::clicked, this, &AGENDA::ChooseFont);
    connect(xPButton206_, &QToolButton::clicked, this, &AGENDA::PrintPage);
    connect(xPButton207_, &QToolButton::clicked, this, &AGENDA::GoToToday);
    connect(command1_, &QPushButton::clicked, this, [] { CreateAgendaArchive(); });
    connect(xPButton2012_, &QToolButton::clicked, this, [this] { SearchPages(true); });
    connect(xPButton2013_, &QToolButton::clicked, this, [this] { SearchPages(false); });

    shell::Hourglass hourglass;
    OpenAgendaArchive();
    // Without an open archive PageChanged ignores edits as well, so no page collects in unwritten_
    // for writes that could not succeed.
    if (!AgendaArchiveOpen()) RefuseTyping(richTextBox1_);
    // A new calendar already stands on the system's date, so this may emit no signal; the explicit
    // load below shows the page in that case too. The clamp keeps a date beyond the agenda on its
    // first or last day.
    SetCalendarDay(std::clamp(DayOf(Today()), kFirstAgendaDay, kLastAgendaDay));
    LoadDayPage();
    hPScroll_->setValue(CalendarDay());
}

// Covers a window destroyed without queryClose. The child widgets still exist here, which
// registragg needs to read the page's text.
AGENDA::~AGENDA() { CloseArchive(); }

std::int32_t AGENDA::CalendarDay() const { return DayOf(cSCalendar1_->selectedDate()); }

// When the day differs, the selection signal loads its page before this returns. Selecting the
// same day again emits nothing, so a caller that needs the page shown then calls LoadDayPage
// itself.
void AGENDA::SetCalendarDay(std::int32_t day) { cSCalendar1_->setSelectedDate(DateOf(day)); }

// The calendar's own names of the months give way to the program's.
void AGENDA::NameMonths() {
    // This is Qt's internal name for the button; if it is not found, the calendar keeps its own
    // month names.
    auto *monthButton = cSCalendar1_->findChild<QToolButton *>("qt_calendar_monthbutton");
    if (!monthButton) return;
    const int month = cSCalendar1_->monthShown();
    if (month >= 1 && month <= 12) monthButton->setText(QString::fromUtf8(kMonths[month - 1]));
    if (QMenu *menu = monthButton->menu()) {
        for (QAction *action : menu->actions()) {
            // The month number comes from the action's data, not its position in the menu; an
            // action without one reads as 0 and is skipped.
            const int m = action->data().toInt();
            if (m >= 1 && m <= 12) action->setText(QString::fromUtf8(kMonths[m - 1]));
        }
    }
}

void AGENDA::CalendarDateChanged() { LoadDayPage(); }

void AGENDA::ScrollBarMoved(int value) { SetCalendarDay(value); }

void AGENDA::LoadDayPage() {
    // What was typed on the day shown is written under that day before another page is shown.
    pacer_->Flush();
    // The page shown and the day it is written under are always the calendar's day.
    currentDay_ = CalendarDay();
    // setHtml and clear emit textChanged. Without this flag, merely showing a page would mark it
    // as changed and have it written back.
    loading_ = true;
    if (const auto kept = unwritten_.find(currentDay_); kept != unwritten_.end())
        richTextBox1_->setHtml(QString::fromStdString(kept->second.rich));   // newer than the stored page
    else if (ReadDayPage(currentDay_))
        richTextBox1_->setHtml(QString::fromStdString(core::State().AgendaRec.DayRtf));
    else
        richTextBox1_->clear();
    loading_ = false;
}

// Also called directly by ChooseFont and Align, so that the flush after them finds a page marked
// as changed.
void AGENDA::PageChanged() {
    if (loading_ || closed_ || !AgendaArchiveOpen()) return;
    pageChanged_ = true;
    pacer_->Changed();
}

// Copies a changed page into unwritten_ under currentDay_, then tries each page waiting there, and
// answers true once none is left. If days 41640 and 41641 wait and only the first can be written,
// 41641 stays for the next call and the answer is false.
bool AGENDA::registragg(bool tell) {
    if (closed_) return true;
    if (pageChanged_) {
        unwritten_[currentDay_] = {richTextBox1_->toPlainText().toStdString(), richTextBox1_->toHtml().toStdString()};
        pageChanged_ = false;
    }
    // The predicate does the writing: a page is erased exactly when WriteDayPage answers true, and
    // one failure does not stop the attempts for the others.
    std::erase_if(unwritten_, [tell](const auto &kept) {
        return WriteDayPage(kept.first, kept.second.text, kept.second.rich, tell);
    });
    return unwritten_.empty();
}

void AGENDA::GoToToday() {
    SetCalendarDay(DayOf(Today()));
    // Needed when today was already selected: no signal came then, and this reads the page again.
    LoadDayPage();
    const QSignalBlocker quiet(hPScroll_);   // the calendar is there already
    hPScroll_->setValue(CalendarDay());
}

// A hit becomes the calendar's day and the next search starts beyond it, so repeated clicks walk
// from page to page and select one occurrence on each.
void AGENDA::SearchPages(bool forward) {
    const std::string text = text1_->text().toStdString();
    if (text.empty()) return;
    pacer_->Flush();   // the search reads the stored pages
    std::optional<SearchHit> hit;
    {
        // The inner block ends the hourglass before the message below waits for the user.
        shell::Hourglass hourglass;
        hit = office::SearchPages(CalendarDay(), text, forward);
    }
    if (!hit) {
        platform::Beep();
        core::ShowMessage("Fine ricerca", 64, "Agenda");
        return;
    }
    SetCalendarDay(hit->day);
    if (currentDay_ != hit->day) LoadDayPage();   // the calendar was on that day already
    {
        const QSignalBlocker quiet(hPScroll_);
        hPScroll_->setValue(CalendarDay());
    }
    QTextCursor cursor = richTextBox1_->textCursor();
    cursor.setPosition(hit->start);
    // characterCount includes the final paragraph mark, so the last valid position is one less.
    // With 10 characters of text the count is 11, and a hit at 8 of length 4 is selected up to 10;
    // Qt would refuse position 12 and select nothing.
    cursor.setPosition(std::min(hit->start + hit->length, richTextBox1_->document()->characterCount() - 1),
                       QTextCursor::KeepAnchor);
    richTextBox1_->setTextCursor(cursor);
}

// Prints what the editor holds, written or not; an empty page gives only the heading with the
// date.
void AGENDA::PrintPage() {
    shell::Hourglass hourglass;
    platform::PrintControl &vs = shell::BeginReport(false);
    vs.SetBold(true);
    vs.PrintLine("");
    vs.PrintLine("Data: " + DayText(CalendarDay()));
    vs.PrintLine("");
    vs.SetBold(false);
    if (!richTextBox1_->document()->isEmpty()) vs.PrintRichText(richTextBox1_->toHtml());
    shell::EndReport();
}

// A change of the font or the alignment is written at once.
void AGENDA::ChooseFont() {
    shell::ChooseSelectionFont(richTextBox1_);
    PageChanged();
    pacer_->Flush();
}

void AGENDA::Align(Qt::Alignment alignment) {
    richTextBox1_->setAlignment(alignment);
    // Must come before the flush: registragg copies the page only when pageChanged_ is set.
    PageChanged();
    pacer_->Flush();
}

void AGENDA::CloseArchive() {
    if (closed_) return;
    // Finish comes before closed_ is set, because registragg does nothing afterwards, and before
    // the archive closes, because the writes need it open.
    pacer_->Finish();
    closed_ = true;
    CloseAgendaArchive();
}

// A page that cannot be written keeps the window open with its text; the failure has been told.
bool AGENDA::queryClose() {
    if (!closed_ && !pacer_->Finish()) return false;
    CloseArchive();
    return true;
}

bool AGENDA::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::FocusIn:
        // LoadDayPage keeps the two days equal, so this acts only if the calendar moved without
        // it. The flush comes first so that waiting text goes under the old day.
        if (watched == richTextBox1_ && currentDay_ != CalendarDay()) {
            pacer_->Flush();
            currentDay_ = CalendarDay();
        }
        break;
    case QEvent::FocusOut:
        if (watched == richTextBox1_) pacer_->Flush();
        break;
    case QEvent::KeyPress:
        // Returning true swallows the key, so the editor does not add its own character after the
        // comma.
        if (watched == richTextBox1_ && shell::IsKeypadDecimal(static_cast<QKeyEvent *>(event))) {
            richTextBox1_->insertPlainText(QStringLiteral(","));
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
        // Takes the focus before the editor handles the press, so the FocusIn step above comes
        // ahead of the click's own effect.
        if (watched == richTextBox1_->viewport()) richTextBox1_->setFocus(Qt::MouseFocusReason);
        break;
    default: break;
    }
    return shell::Form::eventFilter(watched, event);
}

// Centred across the work area, one eighth of the free height from its top.
void AGENDA::showEvent(QShowEvent *event) {
    shell::Form::showEvent(event);
    // Only the first show places the window; later ones leave it where the user moved it.
    if (placed_) return;
    placed_ = true;
    PlaceInWorkArea(this, 8);
}

}  // namespace office
