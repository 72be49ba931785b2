// MDIForm1: the main window with its menu bar, toolbar, work area and status bar.
#pragma once

#include <QMainWindow>

class QFrame;
class QLabel;
class QMdiArea;
class QProgressBar;
class QWidget;
class QToolButton;

namespace shell {

class MDIForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIForm1(QWidget *parent = nullptr);
    ~MDIForm1() override;

    QMdiArea *workArea() const { return mdiArea_; }

    // The status bar labels.
    void setStatusHint(const QString &text);
    void setYear(const QString &year);
    void setCompanyName(const QString &name);
    QString companyName() const;

    // The progress bar of long operations, at the right of the status bar.
    void showProgress(int value, int maximum);
    void hideProgress();

    // Applies the display parameters of ParamRec: toolbar, status bar, colours and pictures.
    void applyDisplayParameters();

    // The exit procedure: every way of leaving the program passes through it.
    void RequestExit();

    // Selects the menu bar's first menu for the keyboard (F10): it opens for the arrows, Enter and Esc.
    void selectMenuBar();

    // Toolbar button by its index.
    void toolbarButton(int index);

    // At exit: asks for a backup when the last one is older than the parameters allow.
    void BackupReminder();

signals:
    // Emitted when the exit procedure has shut the archives down and the program is to end.
    void exitRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolbar();
    void buildStatusBar();
    void layoutStatusBar();
    // Brings the next (step 1) or the previous (step -1) window of the work area to the front, in the
    // order they were opened, going round (Ctrl+F6, Ctrl+Shift+F6).
    void switchWindow(int step);
    // Gives the keyboard to the work area when no window of it is left to hold it.
    void keepKeyboardInWorkArea();

    QMdiArea *mdiArea_;           // the work area in which the forms open
    QFrame *picture5_;            // the toolbar
    QFrame *xpPanel3_;            // the status bar
    QLabel *label1_;              // the status hint ("F5 ricerca facilitata")
    QLabel *label2_;              // the accounting year; a click shows the company code
    QLabel *label3_;              // the empty compartment beside the year; a click shows the company code
    QLabel *label4_;              // the current company's name; a double click shows the company code
    QProgressBar *progressBar1_;  // the progress of long operations
    QWidget *lines_[6];           // Line1 to Line6: the separators around the year's compartments
};

// The one main window of the program (nullptr before it exists).
MDIForm1 *MainWindow();

}  // namespace shell
