// NOTES, the notebook: five tabs of ten pages shown as facing pages; NOTES2, the notecards: eight cards of
// one page each. Both are frameless windows moved by dragging their tab strip and closed with Esc; the
// pages are stored in the notes archive as they are typed (PagePacer: once the typing pauses, at once when
// the page shown changes, the page loses the focus or the window closes; a page whose write failed is
// kept and tried again, and keeps the window from closing), through a handle of the window's own.
#pragma once

#include "office/notes.h"
#include "shell/forms.h"

#include <QColor>
#include <QPoint>
#include <QVector>

#include <map>
#include <string>
#include <utility>
#include <vector>

class QButtonGroup;
class QTextEdit;
class QToolButton;

namespace office {

class PagePacer;

// The tab strip of the notes windows: a row of coloured tabs and, for the notebook, the page arrows. It
// sets its own tab and page before it tells the window (positionChanged), so that the pages loaded then are
// stored back under the position shown.
class NotesTabStrip : public QWidget {
    Q_OBJECT
public:
    NotesTabStrip(int tabs, bool withPages, QWidget *parent);

    int CurrentTab() const { return tab_; }
    int CurrentPage() const { return page_; }
    // Whether the strip has pages beside its tabs (the notebook) or tabs alone (the notecards).
    bool HasPages() const { return previous_ != nullptr; }
    // Moves to the tab and page (page 0 to 10) and reports the position.
    void SetPosition(int tab, int page);
    void NextPage();
    void PreviousPage();
    // The tab after or before the current one, round the strip, at its first page.
    void NextTab();
    void PreviousTab();

    void SetTabCaption(int tab, const QString &caption);
    QString TabCaption(int tab) const;
    void SetTabColour(int tab, const QColor &colour);
    QColor TabColour(int tab) const;
    void SetTabTextColour(int tab, const QColor &colour);
    QColor TabTextColour(int tab) const;
    // The second colour of a tab: the band under the tabs while that tab is current.
    void SetTabPageColour(int tab, const QColor &colour);
    QColor TabPageColour(int tab) const;
    QToolButton *TabButton(int tab) const;

signals:
    void positionChanged(int tab, int page);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ShowBand();

    QVector<QToolButton *> tabs_;
    QVector<QColor> pageColours_;
    QButtonGroup *group_ = nullptr;
    QWidget *band_ = nullptr;           // the band under the tabs, in the current tab's second colour
    QToolButton *previous_ = nullptr;   // the page before
    QToolButton *next_ = nullptr;       // the page after
    int tab_ = 0;
    int page_ = 0;
};

// What the two notes windows share: the frame, the placement, the drag of the tab strip, the pages handle.
class NotesWindow : public shell::Form {
    Q_OBJECT
public:
    NotesWindow(const QString &name, NotesTabStrip *strip);
    ~NotesWindow() override;

    NotesTabStrip *TabStrip() const { return vaTabPro1_; }
    // The window that moves: its frame in the work area, or the form itself.
    QWidget *Frame();
    // DragNotesWindow: a left press on the tab strip marks the drag, the left release moves the window by
    // the distance between the two points, never to a left or top below 0.
    void DragNotesWindow(QEvent *event);

protected:
    NotesPages &Pages() { return pages_; }
    QTextEdit *NewPage(const char *name, int popupSource);
    // Loads a stored page into a box, without storing it again (a page kept from a failed write shows as
    // it was typed); what was typed on the pages shown is stored first.
    void LoadPage(QTextEdit *box, const std::string &key);
    // A change of `box`, which shows the page `key`: stored as the typing pauses.
    void PageChanged(QTextEdit *box, const std::string &key);
    // Stores the changes not yet stored and the pages kept from failed writes, now (the pacer's write);
    // true when every page is in the archive.
    bool StorePendingPages(bool tell);
    // Stores now what is still waiting for the pause: before another page is shown.
    void FlushPages();
    // Applies a row of the parameters to a tab: caption, colour, caption colour by code (1 white, 2 black).
    void ApplyTab(int tab, const NotesTab &row, bool bothColours);
    // The top of the window: the free height divided by this.
    virtual double TopDivisor() const = 0;
    virtual void Closing() {}

    bool queryClose() override;
    void turnStrip(int step, bool page) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

    bool loading_ = false;   // a page is being put into a box

private:
    void CloseArchive();

    NotesTabStrip *vaTabPro1_;   // the tab strip (vaTabPro1)
    NotesPages pages_;
    PagePacer *pacer_;
    std::vector<std::pair<QTextEdit *, std::string>> changed_;   // the boxes changed, each with its page's key
    std::map<std::string, std::string> unwritten_;   // the pages whose write failed: key, rich text
    bool dragging_ = false;
    QPoint dragStart_;
    bool placed_ = false;
    bool closed_ = false;
};

class NOTES : public NotesWindow {
    Q_OBJECT
public:
    NOTES();

    void ApplyNotebookParameters();
    void ShowNotebookSpread(int tab, int page);
    void StoreNotebookPage(bool leftBox);

protected:
    double TopDivisor() const override { return 8; }

private:
    void AllowTyping();

    QTextEdit *richTextBox1_;   // the left page (RichTextBox1)
    QTextEdit *richTextBox2_;   // the right page (RichTextBox2)
};

class NOTES2 : public NotesWindow {
    Q_OBJECT
public:
    NOTES2();

    void ApplyNotecardParameters();
    void ShowNotecard(int card);
    void StoreNotecard();

protected:
    double TopDivisor() const override { return 1.7; }
    void Closing() override;

private:
    QTextEdit *richTextBox1_;   // the card's page (RichTextBox1)
};

}  // namespace office
