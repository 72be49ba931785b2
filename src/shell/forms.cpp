#include "shell/forms.h"

#include "core/operation.h"
#include "platform/beep.h"
#include "platform/seams.h"
#include "shell/appearance.h"
#include "shell/celledits.h"
#include "shell/desktop.h"
#include "shell/fitcaptions.h"
#include "shell/numberbox.h"
#include "shell/popups.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace shell {

namespace {

struct Registry {
    QHash<QString, FormFactory> factories;
    QHash<QString, QString> captions;
    QHash<QString, QPointer<Form>> open;
    QPointer<QMdiArea> area;
    int serial = 0;   // how many forms were made: each carries its number (kMadeAs)

    // The forms registered and the work area, as a piece of the program-wide state (platform/seams.h).
    class Registrations final : public platform::ProgramWide {
    public:
        explicit Registrations(Registry &registry)
            : ProgramWide("shell::RegisterForm", Kind::Kept), registry_(registry) {}
        void Remember() override {
            factories_ = registry_.factories;
            captions_ = registry_.captions;
            area_ = registry_.area;
        }
        bool Changed() const override {
            const auto sameNames = [](const QHash<QString, FormFactory> &a, const QHash<QString, FormFactory> &b) {
                return a.size() == b.size() &&
                       std::all_of(a.keyBegin(), a.keyEnd(), [&b](const QString &name) { return b.contains(name); });
            };
            return !sameNames(registry_.factories, factories_) || registry_.captions != captions_ ||
                   registry_.area != area_;
        }
        void Restore() override {
            registry_.factories = factories_;
            registry_.captions = captions_;
            registry_.area = area_;
        }

    private:
        Registry &registry_;
        QHash<QString, FormFactory> factories_;
        QHash<QString, QString> captions_;
        QPointer<QMdiArea> area_;
    } registrations{*this};
};

// The property of a form that holds its number in the order forms were made.
constexpr const char *kMadeAs = "pivraMadeAs";

Registry &Reg() {
    static Registry reg;
    return reg;
}

// A window whose function is not built yet: its caption and a line saying so.
class PlaceholderForm : public Form {
public:
    PlaceholderForm(const QString &name, const QString &caption) : Form(name, caption) {
        auto *layout = new QVBoxLayout(this);
        auto *label = new QLabel(QString::fromUtf8("Funzione non ancora disponibile in questa versione."), this);
        label->setObjectName("placeholderText");
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
        resize(420, 160);
    }
};

// The mark of a close button.
constexpr const char *kClosesForm = "closesForm";

// Every button's action but a close button's comes after the open edits of its window (TakeOpenEdits),
// and does nothing when one of them is refused, whatever started it: its access key is not taken, a press
// whose focus a refused number box took back goes no further, and the click that follows a release (of the
// mouse, Space, Enter on the focused button, a call) is not emitted, nor one whose press closed a cell that
// was refused before the release.
class ActionGate : public QObject {
public:
    explicit ActionGate(Form *form) : QObject(form), form_(form) {}

    void guard(QAbstractButton *button) {
        button->installEventFilter(this);
        connect(button, &QAbstractButton::released, this, [this, button] {
            // A cell the press closed may have been refused between the press and the release.
            const bool refusedSincePress = pressed_ == button && TypedNumberRefusals() != refusalsAtPress_;
            pressed_ = nullptr;
            if (!TakeOpenEdits(form_) || refusedSincePress) holdClick(button);
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
            case QEvent::Shortcut: return !TakeOpenEdits(form_);
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick: {
                if (TakeRefusedLeave(form_->focusWidget())) return true;
                pressed_ = watched;
                refusalsAtPress_ = TypedNumberRefusals();
                return false;
            }
            default: return false;
        }
    }

private:
    // The click emitted right after the release is lost; the button acts again once the event loop runs.
    void holdClick(QAbstractButton *button) {
        button->blockSignals(true);
        QMetaObject::invokeMethod(
            this, [button = QPointer<QAbstractButton>(button)] {
                if (button) button->blockSignals(false);
            },
            Qt::QueuedConnection);
    }

    Form *form_;
    const QObject *pressed_ = nullptr;   // the button pressed by the mouse and not yet released
    int refusalsAtPress_ = 0;
};

// A tab strip or one of its parts (the buttons that scroll it, which are laid out only once it shows).
bool InTabStrip(const QWidget *w) {
    for (; w; w = w->parentWidget())
        if (qobject_cast<const QTabBar *>(w)) return true;
    return false;
}

// The mark of a box whose Return has a meaning of its own (KeepOwnEnter).
constexpr const char *kOwnEnter = "pivraOwnEnter";

// Whether Return, passed on to the window by the control that has the focus, has no meaning of its own
// there, so that it leaves the control as Tab does: a text box (a date box, a password, a name), a number
// box or a box of digits (its text judged first, as leaving judges it), a spin box, a combo box, a check
// box, an option, a list. A control marked by KeepOwnEnter (a field that loads on Enter, a list that opens
// its line) and the text box of a grid's cell keep the key to themselves.
bool ReturnLeaves(const QWidget *control) {
    if (HasOwnEnter(control)) return false;
    if (qobject_cast<const QComboBox *>(control) || qobject_cast<const QCheckBox *>(control) ||
        qobject_cast<const QRadioButton *>(control) || qobject_cast<const QAbstractSpinBox *>(control) ||
        qobject_cast<const QAbstractItemView *>(control))
        return true;
    const auto *box = qobject_cast<const QLineEdit *>(control);
    if (!box) return false;
    for (const QWidget *w = box->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QAbstractSpinBox *>(w)) return false;
    return true;
}

// Return and the keypad's Enter press the button that has the focus, as Space does (a button of a window
// in the work area would take neither by itself, and one of a dialog only if it is the default); a key
// held down presses it once. A check box or an option is no such button. The keys that reach the window
// itself (from a box, a list, a check box, which took them or not) press no button (a dialog would press
// its default one): from a box where Return has no meaning of its own (ReturnLeaves) they go on to the
// next control, as Tab does, so that the box's leave check runs; a key held down moves once. They never
// stop on a tab strip, where what is typed next would go nowhere: they go on past it. In a combo box they
// do not stop at the proposal of its completion: the box is left with the name proposed.
class EnterPresses : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (watched == parent()) {
            QWidget *control = QApplication::focusWidget();
            if (!key->isAutoRepeat() && control && static_cast<QWidget *>(watched)->isAncestorOf(control) &&
                ReturnLeaves(control)) {
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QCoreApplication::sendEvent(control, &tab);
                // Past a tab strip and its scroll buttons, as far as round the window back to the box.
                for (int stops = 0; stops < 4; ++stops) {
                    QWidget *reached = QApplication::focusWidget();
                    if (!reached || reached == control || !InTabStrip(reached) ||
                        !static_cast<QWidget *>(watched)->isAncestorOf(reached))
                        break;
                    QKeyEvent on(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                    QCoreApplication::sendEvent(reached, &on);
                }
            }
            return true;
        }
        if (auto *combo = qobject_cast<QComboBox *>(watched)) {
            // The proposal of a combo box's completion is shown whole, its added part selected: Return
            // takes it as it stands and goes on, rather than stopping to take it.
            if (combo->lineEdit() && ReturnLeaves(combo)) combo->lineEdit()->deselect();
            return false;
        }
        auto *button = static_cast<QAbstractButton *>(watched);
        // The click goes through the button's own signals: the action gate of its window takes the open
        // edits first, as for a click of the mouse.
        if (!key->isAutoRepeat() && button->isEnabled()) button->click();
        return true;
    }
};

void ActBehindOpenEdits(Form *form) {
    static const char *const kGated = "pivraActionGate";
    if (form->property(kGated).toBool()) return;
    form->setProperty(kGated, true);
    auto *gate = new ActionGate(form);
    for (QAbstractButton *button : form->findChildren<QAbstractButton *>())
        if (!button->property(kClosesForm).toBool()) gate->guard(button);
    PressFocusedButtonOnEnter(form);
}

}  // namespace

void PressFocusedButtonOnEnter(QWidget *window) {
    static const char *const kName = "pivraEnterPresses";
    QObject *rule = window->findChild<QObject *>(kName, Qt::FindDirectChildrenOnly);
    if (!rule) {
        rule = new EnterPresses(window);
        rule->setObjectName(kName);
        window->installEventFilter(rule);
    }
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        // No default button: a dialog would make one of every push button that takes the focus, and the
        // first of them the window's.
        if (auto *push = qobject_cast<QPushButton *>(button)) {
            push->setAutoDefault(false);
            push->setDefault(false);
        }
        if (!button->isCheckable()) button->installEventFilter(rule);
    }
    for (QComboBox *combo : window->findChildren<QComboBox *>()) combo->installEventFilter(rule);
}

void LeadInto(QWidget *chooser, QWidget *first) {
    // Qt puts a control after another by taking it out of its place: every stop from `first` on is put
    // again after the one before it, in the order they stood.
    std::vector<QWidget *> stops{chooser, first};
    const auto inStop = [&stops](const QWidget *w) {
        return std::any_of(stops.begin(), stops.end(), [w](const QWidget *stop) { return stop->isAncestorOf(w); });
    };
    for (QWidget *w = first->nextInFocusChain(); w != first && w != first->window(); w = w->nextInFocusChain())
        if (w != chooser && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && !inStop(w)) stops.push_back(w);
    for (std::size_t i = 0; i + 1 < stops.size(); ++i) QWidget::setTabOrder(stops[i], stops[i + 1]);
}

void KeepOwnEnter(QWidget *box) { box->setProperty(kOwnEnter, true); }

bool HasOwnEnter(const QWidget *control) { return control->property(kOwnEnter).toBool(); }

namespace {

// Return and the keypad's Enter dropped with a beep, before the box or its window sees them.
class EnterBeeps : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        platform::Beep();
        return true;
    }
};

}  // namespace

void BeepOnEnter(QWidget *box) {
    KeepOwnEnter(box);
    box->installEventFilter(new EnterBeeps(box));
}

void CloseButton(Form *form, QAbstractButton *button, std::function<void()> first) {
    button->setProperty(kClosesForm, true);
    button->setFocusPolicy(Qt::TabFocus);
    QObject::connect(button, &QAbstractButton::clicked, form, [form, first = std::move(first)] {
        if (first) first();
        form->closeForm();
    });
}

namespace {

// The chosen option of the choice that `option` belongs to (its button group, else the options beside it),
// or nullptr when none is chosen.
QAbstractButton *ChosenOption(QRadioButton *option) {
    if (QButtonGroup *group = option->group()) return group->checkedButton();
    if (!option->autoExclusive() || !option->parentWidget()) return nullptr;
    for (QRadioButton *other : option->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly))
        if (other->autoExclusive() && !other->group() && other->isChecked()) return other;
    return nullptr;
}

// The control a form opens with when it chose none itself: the first stop of its Tab order. A tab strip
// is no stop (its page's first control is), and a choice is entered on its chosen option.
QWidget *OpeningControl(Form *form) {
    for (QWidget *w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain()) {
        if (!form->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() ||
            !w->isVisibleTo(form) || w->focusProxy() || InTabStrip(w))
            continue;
        if (auto *option = qobject_cast<QRadioButton *>(w); option && !option->isChecked())
            if (QAbstractButton *chosen = ChosenOption(option); chosen && chosen->isVisibleTo(form)) return chosen;
        return w;
    }
    return nullptr;
}

Form *Create(const QString &name) {
    auto &reg = Reg();
    Form *form = nullptr;
    if (auto it = reg.factories.find(name); it != reg.factories.end()) form = (*it)();
    if (!form) form = new PlaceholderForm(name, FormCaption(name));
    FitCaptions(form);
    HoldPlacedControls(form);
    // A form laid out by positions keeps the size it gave itself in whatever window holds it.
    if (!form->layout()) form->setMinimumSize(form->size());
    reg.open[name] = form;
    form->setProperty(kMadeAs, ++reg.serial);
    QObject::connect(form, &Form::formClosed, form, [name, form] {
        if (Reg().open.value(name) == form) Reg().open.remove(name);
    });
    ApplyFormBackground(form);
    AttachEditPopups(form);
    ActBehindOpenEdits(form);
    if (!form->focusWidget())
        if (QWidget *first = OpeningControl(form)) first->setFocus(Qt::OtherFocusReason);
    return form;
}

void CentreIn(QWidget *window, const QRect &area) {
    window->move(area.x() + std::max(0, (area.width() - window->width()) / 2),
                 area.y() + std::max(0, (area.height() - window->height()) / 2));
}

}  // namespace

Form::Form(const QString &name, const QString &caption, QWidget *parent) : QWidget(parent) {
    setObjectName(name);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, &Form::closeForm);
    // The keys of a tab strip, wherever the focus is in the window (the work area would take Ctrl+Tab
    // for its own windows).
    const auto strip = [this](QKeyCombination keys, int step, bool page) {
        auto *shortcut = new QShortcut(QKeySequence(keys), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step, page] { turnStrip(step, page); });
    };
    strip(Qt::CTRL | Qt::Key_Tab, 1, false);
    strip(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, -1, false);
    strip(Qt::CTRL | Qt::Key_PageDown, 1, true);
    strip(Qt::CTRL | Qt::Key_PageUp, -1, true);
}

void Form::turnStrip(int step, bool) {
    // The tab strip that holds the focus, else the window's first one that shows.
    QTabWidget *tabs = nullptr;
    for (QWidget *w = QApplication::focusWidget(); w && w != this && !tabs; w = w->parentWidget())
        tabs = qobject_cast<QTabWidget *>(w);
    if (!tabs || !isAncestorOf(tabs))
        for (QTabWidget *candidate : findChildren<QTabWidget *>())
            if (candidate->isVisible()) {
                tabs = candidate;
                break;
            }
    if (!tabs || tabs->count() < 2) return;
    const int count = tabs->count();
    for (int i = 1; i < count; ++i) {
        const int index = ((tabs->currentIndex() + step * i) % count + count) % count;
        if (tabs->isTabEnabled(index) && tabs->isTabVisible(index)) {
            tabs->setCurrentIndex(index);
            return;
        }
    }
}

Form::Form(const QString &name, QWidget *parent) : Form(name, FormCaption(name), parent) {}

void Form::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // A form made by another form rather than by its name: its buttons too act after the open edits.
    ActBehindOpenEdits(this);
}

bool Form::agreesToClose() {
    if (!queryClose()) return false;
    closing_ = true;
    return true;
}

void Form::closeEvent(QCloseEvent *event) {
    if (!agreesToClose()) {
        event->ignore();
        return;
    }
    event->accept();
    emit formClosed();
}

void Form::closeForm() {
    QWidget *window = this;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) window = sub;
    else if (auto *dialog = qobject_cast<QDialog *>(parentWidget())) window = dialog;
    window->close();
}

namespace {

// Places its form once, at the form's first show, then goes.
class HighPlacement : public QObject {
public:
    explicit HighPlacement(Form *form) : QObject(form) { form->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Show) return false;
        auto *sub = qobject_cast<QMdiSubWindow *>(static_cast<QWidget *>(watched)->parentWidget());
        if (sub && sub->mdiArea()) {
            const QRect area = sub->mdiArea()->viewport()->rect();
            sub->move(std::max(0, (area.width() - sub->width()) / 2), std::max(0, (area.height() - sub->height()) / 8));
        }
        deleteLater();
        watched->removeEventFilter(this);
        return false;
    }
};

}  // namespace

void PlaceHighWhenShown(Form *form) { new HighPlacement(form); }

void CentreOnScreen(QWidget *window) {
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        window->move(area.x() + (area.width() - window->width()) / 2,
                     area.y() + (area.height() - window->height()) / 2);
    }
}

void RegisterForm(const QString &name, FormFactory factory) { Reg().factories[name] = std::move(factory); }

bool IsFormRegistered(const QString &name) { return Reg().factories.contains(name); }

void RegisterCaption(const QString &name, const QString &caption) { Reg().captions[name] = caption; }

QString FormCaption(const QString &name) { return Reg().captions.value(name, name); }

QStringList RegisteredForms() {
    QStringList names = Reg().factories.keys();
    names.sort();
    return names;
}

void RegisterForms(std::initializer_list<FormEntry> forms) {
    for (const FormEntry &form : forms) {
        const QString name = QString::fromUtf8(form.name);
        RegisterCaption(name, QString::fromUtf8(form.caption));
        RegisterForm(name, form.factory);
    }
}

void SetWorkArea(QMdiArea *area) { Reg().area = area; }

QMdiArea *WorkArea() { return Reg().area; }

Form *OpenForm(const QString &name) { return Reg().open.value(name); }

namespace {

// The window of a form in the work area. Minimising, maximising or restoring it hides the form for a
// moment, and Qt would pass the focus of a hidden field on to the next control (a move between the
// form's fields, which leaves the field and checks it): the window itself takes the focus instead, so
// that no field is left, and the field gets it back when the window gives it.
class FormWindow : public QMdiSubWindow {
public:
    // Tab and Backtab go round the form's own controls: the window's frame takes the focus only from a
    // click (its boxes, its title bar), so Tab from the last control leaves it for the first one.
    FormWindow() { setFocusPolicy(Qt::ClickFocus); }

protected:
    bool focusNextPrevChild(bool next) override {
        const auto *form = qobject_cast<const Form *>(widget());
        if (!form || form->closing() || (isVisible() && form->isVisible())) return QMdiSubWindow::focusNextPrevChild(next);
        setFocus(Qt::OtherFocusReason);
        return true;
    }
};

}  // namespace

namespace {

// Puts a form into the window that shows it (`move`), the control the form gave the focus to keeping it:
// moving a widget into another window forgets its focus, and the window would open on its first control.
void MoveKeepingFocus(Form *form, const std::function<void()> &move) {
    const QPointer<QWidget> first = form->focusWidget();
    move();
    if (first) first->setFocus(Qt::OtherFocusReason);
}

}  // namespace

Form *ShowForm(const QString &name) {
    if (Form *open = OpenForm(name)) {
        QWidget *window = open->parentWidget() ? open->parentWidget() : open;
        if (window->isMinimized()) window->showNormal();
        window->show();
        window->raise();
        window->activateWindow();
        if (auto *sub = qobject_cast<QMdiSubWindow *>(window)) sub->mdiArea()->setActiveSubWindow(sub);
        return open;
    }
    Form *form = Create(name);
    QMdiArea *area = WorkArea();
    if (!area) {
        form->show();
        return form;
    }
    // A form laid out by a layout opens at the size it gave itself, not at the least its layout allows.
    const QSize wanted = form->size();
    auto *sub = new FormWindow;
    MoveKeepingFocus(form, [&] {
        sub->setWidget(form);
        area->addSubWindow(sub);
    });
    sub->setObjectName(name + "_window");
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(ProgramIcon());
    sub->adjustSize();
    if (form->layout() && form->sizeHint().isValid())
        sub->resize(sub->size().expandedTo(wanted + (sub->sizeHint() - form->sizeHint())));
    CentreIn(sub, area->viewport()->rect());
    sub->show();
    area->setActiveSubWindow(sub);
    // The window shown has given the focus to the form's chosen control already: that field stays
    // entered (taking the focus to the form would leave it, and check it, as the window opens).
    if (QWidget *focus = QApplication::focusWidget(); !focus || !form->isAncestorOf(focus)) form->setFocus();
    return form;
}

int FormsMade() { return Reg().serial; }

void CloseFormsMadeSince(int serial) {
    QList<QPointer<Form>> made;
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *form = qobject_cast<Form *>(widget); form && form->property(kMadeAs).toInt() > serial)
            made.append(form);
    // A form closed may take another with it.
    for (const QPointer<Form> &form : made)
        if (form) form->closeForm();
}

namespace {

// The dialog of a modal form: it closes (its close box, Esc, the form's closeForm) only when the form
// agrees, as the form's own window would ask it.
class ModalDialog : public QDialog {
public:
    ModalDialog(Form *form, QWidget *parent) : QDialog(parent), form_(form) {}
    void reject() override {
        if (form_->agreesToClose()) QDialog::reject();
    }

private:
    Form *form_;
};

}  // namespace

void ShowFormModal(const QString &name) {
    // An operation whose wait was left opens no window of what it did not read.
    if (core::OperationLeft()) return;
    if (Form *open = OpenForm(name)) {
        // Already open: only bring it to the front.
        QWidget *window = open->window();
        window->show();
        window->raise();
        window->activateWindow();
        return;
    }
    Form *form = Create(name);
    // Nor one whose making read the archives and had its wait left (a lookup list of names not read).
    if (core::OperationLeft()) {
        emit form->formClosed();
        delete form;
        return;
    }
    ModalDialog dialog(form, WorkArea() ? WorkArea()->window() : nullptr);
    dialog.setObjectName(name + "_dialog");
    dialog.setWindowTitle(form->windowTitle());
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    MoveKeepingFocus(form, [&] {
        form->setParent(&dialog);
        layout->addWidget(form);
    });
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    QObject::connect(form, &QWidget::windowTitleChanged, &dialog, &QDialog::setWindowTitle);
    dialog.adjustSize();
    if (QWidget *main = dialog.parentWidget()) CentreIn(&dialog, main->geometry());
    QObject::connect(&dialog, &QDialog::finished, form, [form] { emit form->formClosed(); });
    ExecModal(dialog);
    delete form;
}

int ExecModal(QDialog &dialog) {
    const QPointer<QWidget> before = QApplication::activeWindow();
    const int result = dialog.exec();
    if (before && before->isVisible() && QApplication::activeWindow() != before) before->activateWindow();
    return result;
}

QButtonGroup *OneChoice(QObject *owner, std::initializer_list<QAbstractButton *> options) {
    auto *group = new QButtonGroup(owner);
    group->setExclusive(true);
    for (QAbstractButton *option : options) group->addButton(option);
    return group;
}

void ClearChoice(QButtonGroup *choice) {
    choice->setExclusive(false);
    for (QAbstractButton *option : choice->buttons()) option->setChecked(false);
    choice->setExclusive(true);
}

namespace {

// Keeps a control's right and bottom margins, and the places of the controls below it, as its form is
// resized.
class Grower : public QObject {
public:
    Grower(QWidget *form, QWidget *grown, std::initializer_list<QWidget *> below)
        : QObject(form), form_(form), grown_(grown),
          right_(form->width() - grown->geometry().right()), bottom_(form->height() - grown->geometry().bottom()) {
        for (QWidget *control : below) below_.push_back({control, form->height() - control->y()});
        form->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == form_ && event->type() == QEvent::Resize) {
            QRect place = grown_->geometry();
            place.setRight(form_->width() - right_);
            place.setBottom(form_->height() - bottom_);
            grown_->setGeometry(place);
            for (const auto &[control, fromBottom] : below_) control->move(control->x(), form_->height() - fromBottom);
        }
        return false;
    }

private:
    QWidget *form_;
    QWidget *grown_;
    int right_, bottom_;
    std::vector<std::pair<QWidget *, int>> below_;
};

}  // namespace

void GrowWithForm(QWidget *form, QWidget *grown, std::initializer_list<QWidget *> below) {
    form->setMinimumSize(form->size());
    new Grower(form, grown, below);
    const QSize wanted = grown->sizeHint();
    form->resize(form->width() + std::max(0, wanted.width() - grown->width()),
                 form->height() + std::max(0, wanted.height() - grown->height()));
}

int VisibleWindowCount() {
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !w->isWindow()) continue;
        if (w->inherits("QMenu") || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup) continue;
        ++count;
    }
    if (QMdiArea *area = WorkArea())
        for (QMdiSubWindow *sub : area->subWindowList())
            if (sub->isVisible() || sub->isMinimized()) ++count;
    return count;
}

void CloseAllForms() {
    const auto open = Reg().open;
    for (const auto &form : open)
        if (form) form->closeForm();
    Reg().open.clear();
}

}  // namespace shell
