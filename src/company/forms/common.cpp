#include "company/common.h"

#include "company/company.h"
#include "core/state.h"
#include "shell/forms.h"
#include "shell/mainwindow.h"
#include "shell/twips.h"

#include <QApplication>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>

namespace company {

namespace {
std::function<void()> &EndHook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void SetProgramEndHook(std::function<void()> hook) { EndHook() = std::move(hook); }

void EndProgram() {
    if (EndHook()) EndHook()();
    else QCoreApplication::exit(0);
}

namespace {
// Takes Esc before it reaches the window that holds the form (a dialog closes on it).
class EscapeEater : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *event) override {
        return event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
    }
};
}  // namespace

void IgnoreEscape(shell::Form *form) {
    for (QShortcut *shortcut : form->findChildren<QShortcut *>())
        if (shortcut->key() == QKeySequence(Qt::Key_Escape))
            QObject::disconnect(shortcut, &QShortcut::activated, form, &shell::Form::closeForm);
    form->installEventFilter(new EscapeEater(form));
}

BusyProgress::BusyProgress(int steps) : steps_(steps) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (shell::MDIForm1 *main = shell::MainWindow()) main->showProgress(0, steps_);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

BusyProgress::~BusyProgress() {
    if (shell::MDIForm1 *main = shell::MainWindow()) main->hideProgress();
    QApplication::restoreOverrideCursor();
}

void BusyProgress::step() {
    if (done_ < steps_) ++done_;
    if (shell::MDIForm1 *main = shell::MainWindow()) main->showProgress(done_, steps_);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

std::string CurrentCalendarYear() {
    const std::string &today = core::State().TodayDate;
    if (today.size() >= 10) return today.substr(6, 4);
    return std::to_string(QDate::currentDate().year());
}

void AddCompanyDataFields(QWidget *form, QLineEdit **fields, int count) {
    const char *captions[] = {"Ragione sociale:", "Indirizzo:", "Città:", "Partita iva:", "Anno contabile:"};
    const int lengths[] = {40, 40, 40, 16, 4};
    const int widths[] = {4320, 4320, 4320, 2160, 720};
    for (int i = 0; i < count && i < 5; ++i) {
        const int top = 240 + i * 420;
        auto *label = new QLabel(QString::fromUtf8(captions[i]), form);
        label->setObjectName(QString("Label%1").arg(i + 1));
        label->setGeometry(shell::TwipsRect(240, top + 30, 1560, 255));
        auto *field = new QLineEdit(form);
        field->setObjectName(QString("text%1").arg(i + 1));
        field->setMaxLength(lengths[i]);
        field->setGeometry(shell::TwipsRect(1800, top, widths[i], 315));
        fields[i + 1] = field;
    }
}

}  // namespace company
