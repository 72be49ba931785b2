// AGENDA, "Agenda": a rich-text page for every calendar day, chosen in the month calendar or with the
// day scroll bar (30 days a step), written to the agenda archive as it is typed (PagePacer: once the
// typing pauses, at once when the day changes, the page loses the focus or the window closes; a page
// whose write failed is kept and tried again, and keeps the window from closing); alignment,
// font and colour of the selection, print of the page, today's page and the search through the stored
// pages.
#pragma once

#include "shell/forms.h"

#include <cstdint>
#include <map>
#include <string>

class QCalendarWidget;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTextEdit;
class QToolButton;

namespace office {

class PagePacer;

class AGENDA : public shell::Form {
    Q_OBJECT
public:
    AGENDA();
    ~AGENDA() override;

    std::int32_t CurrentDay() const { return currentDay_; }

    // Writes the page shown under CurrentDay, now, when it changed, with the pages kept from failed
    // writes; true when every page is in the archive. A failure is told once while the window is open,
    // and again when `tell` asks (the close, the program's end).
    bool registragg(bool tell = false);
    void LoadDayPage();            // shows the page of the calendar's day
    void GoToToday();              // "Data odierna"
    void SearchPages(bool forward);// "Ricerca avanti", "Ricerca indietro"
    void PrintPage();              // "Stampa"
    void ChooseFont();             // "Font e colore"
    void Align(Qt::Alignment alignment);

protected:
    bool queryClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::int32_t CalendarDay() const;
    void SetCalendarDay(std::int32_t day);
    void CalendarDateChanged();
    void ScrollBarMoved(int value);
    void NameMonths();
    void CloseArchive();
    void PageChanged();

    QCalendarWidget *cSCalendar1_;  // the month calendar (CSCalendar1)
    QScrollBar *hPScroll_;          // the day scroll bar under the calendar, 30 days a step (HPScroll)
    QToolButton *xPButton203_;      // "Font e colore"
    QToolButton *xPButton201_;      // "Allinea a sinistra"
    QToolButton *xPButton202_;      // "Centra"
    QToolButton *xPButton204_;      // "Allinea a destra"
    QToolButton *xPButton206_;      // "Stampa"
    QToolButton *xPButton207_;      // "Data odierna"
    QLineEdit *text1_;              // the text to search ("Testo da ricercare")
    QToolButton *xPButton2013_;     // "Ricerca indietro"
    QToolButton *xPButton2012_;     // "Ricerca avanti"
    QTextEdit *richTextBox1_;       // the day's page (RichTextBox1)
    QPushButton *command1_;         // creates the agenda archive; never shown, no key reaches it
    PagePacer *pacer_;              // writes the page's changes as the typing pauses

    // A page as it was when its write failed: its plain text and its rich text.
    struct KeptPage {
        std::string text, rich;
    };

    std::int32_t currentDay_ = 0;   // the day whose page is shown, under which the page is written
    bool pageChanged_ = false;      // the page shown changed since it was last handed to a write
    std::map<std::int32_t, KeptPage> unwritten_;   // the pages whose write failed, by day
    bool loading_ = false;          // a page is being put into the editor
    bool closed_ = false;           // the archive has been closed
    bool placed_ = false;           // the window has been placed once
};

}  // namespace office
