/*
 * Builds the labelled controls that the company windows place by hand, and ties the progress of
 * long work to the main window. The Add functions give each control its parent, which owns it, and
 * an object name. AddCompanyDataFields builds on the simpler ones to lay out a column of captions
 * and fields.
 */
#include "company/forms/common.h"

#include "company/progress.h"
#include "shell/forms.h"
#include "shell/mainwindow.h"
#include "shell/numberbox.h"
#include "shell/twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace company {

namespace {
// Takes Esc before it reaches the window that holds the form (a dialog closes on it).
class EscapeEater : public QObject {
public:
    using QObject::QObject;
    // True stops the event here; everything but an Esc key press goes on to the form.
    bool eventFilter(QObject *, QEvent *event) override {
        return event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
    }
};

// The events are processed so that the window repaints while the work keeps the thread busy. User
// input is left queued, so no click or key can start something else halfway.
void ShowProgress(int done, int steps) {
    if (shell::MDIForm1 *main = shell::MainWindow()) main->showProgress(done, steps);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
}  // namespace

QPushButton *AddButton(QWidget *parent, const QString &name, const QString &text, const QRect &geometry) {
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

QLabel *AddCaption(QWidget *parent, const QString &name, const QString &text, const QRect &geometry) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

QLabel *AddValueBox(QWidget *parent, const QString &name, const QRect &geometry) {
    QLabel *box = AddCaption(parent, name, QString(), geometry);
    box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return box;
}

QLineEdit *AddDigitsField(QWidget *parent, const QString &name, int digits, const QRect &geometry, bool rightAligned) {
    auto *field = new shell::DigitBox(parent);
    field->setObjectName(name);
    field->setDigits(digits);
    if (rightAligned) field->setAlignment(Qt::AlignRight);
    field->setGeometry(geometry);
    return field;
}

// Esc is cut off on both its roads: the form's shortcut no longer closes it, and the key press is
// swallowed. Only shortcuts that exist at the call are found, so call this once they are made. The
// filter is a child of the form and goes with it.
void IgnoreEscape(shell::Form *form) {
    for (QShortcut *shortcut : form->findChildren<QShortcut *>())
        if (shortcut->key() == QKeySequence(Qt::Key_Escape))
            QObject::disconnect(shortcut, &QShortcut::activated, form, &shell::Form::closeForm);
    form->installEventFilter(new EscapeEater(form));
}

// Fields are stored from index 1, so `fields` needs count + 1 entries and entry 0 is not touched:
// a count of 5 needs 6. A count above 5 makes no more than five rows.
void AddCompanyDataFields(QWidget *form, QLineEdit **fields, int count) {
    const char *captions[] = {"Ragione sociale:", "Indirizzo:", "Città:", "Partita iva:", "Anno contabile:"};
    const int lengths[] = {40, 40, 40, 16, 4};
    constexpr int kYearField = 4;
    const int widths[] = {4320, 4320, 4320, 2160, 720};
    for (int i = 0; i < count && i < 5; ++i) {
        // Rows are 420 twips apart: the third (i = 2) starts at 240 + 840 = 1080.
        const int top = 240 + i * 420;
        AddCaption(form, QString("Label%1").arg(i + 1), captions[i], shell::TwipsRect(240, top + 30, 1560, 255));
        const QString name = QString("text%1").arg(i + 1);
        const QRect geometry = shell::TwipsRect(1800, top, widths[i], 315);
        if (i == kYearField) {   // a year: a box of four digits, which cuts no key
            fields[i + 1] = AddDigitsField(form, name, lengths[i], geometry);
            continue;
        }
        auto *field = new QLineEdit(form);
        field->setObjectName(name);
        field->setMaxLength(lengths[i]);
        field->setGeometry(geometry);
        fields[i + 1] = field;
    }
}

void ShowProgressInMainWindow() {
    SetProgressDisplay({
        [](int steps) {
            // Override cursors stack, so each start needs the closing call below to take its own
            // off again.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            ShowProgress(0, steps);
        },
        ShowProgress,
        [] {
            if (shell::MDIForm1 *main = shell::MainWindow()) main->hideProgress();
            QApplication::restoreOverrideCursor();
        },
    });
}

}  // namespace company
