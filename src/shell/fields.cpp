#include "shell/fields.h"

#include "core/archives.h"
#include "core/operation.h"
#include "core/state.h"
#include "shell/forms.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace shell {

namespace {

// Completion starts at the third character typed.
constexpr int kCompletionStart = 3;
// The selection over a proposed tail: longer than any name, so it reaches the end of the text.
constexpr int kProposalSelection = 50;
// The chart's index of the kind followed by the name.
constexpr int kKindAndNameIndex = 58;

// Whether a stored name begins with the typed text, letter case disregarded.
bool BeginsWith(const std::string &stored, const QString &typed) {
    const QString name = QString::fromStdString(stored);
    return name.size() >= typed.size() && name.left(typed.size()).toUpper() == typed.toUpper();
}

void ShowTyped(QLineEdit *field, const QString &text) {
    field->setText(text);
    field->setCursorPosition(text.size());
}

}  // namespace

bool LeavesItsForm(const QFocusEvent *event, const QWidget *field) {
    if (event->type() != QEvent::FocusOut || !field) return false;
    // The outermost form holding the field: the window whose controls the focus moves between.
    const Form *form = nullptr;
    for (const QWidget *w = field; w; w = w->parentWidget())
        if (auto *f = qobject_cast<const Form *>(w)) form = f;
    if (!form) return false;
    // A form that is closing, or hidden for a moment as its window is minimised, maximised or restored.
    if (form->closing() || !form->isVisible()) return true;
    const QWidget *now = QApplication::focusWidget();
    return now && now != form && !form->isAncestorOf(now);
}

void SelectWhole(QLineEdit *box) {
    box->selectAll();
    QTimer::singleShot(0, box, [box] {
        if (box->hasFocus()) box->selectAll();
    });
}

bool IsFocusMove(const QFocusEvent *event, const QWidget *field) {
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason &&
           !LeavesItsForm(event, field);
}

// ---- F5 lookup and status hint ----

LookupField::LookupField(QLineEdit *field, const QString &listName)
    : QObject(field), field_(field), listName_(listName) {
    field->installEventFilter(this);
    if (field->hasFocus()) {
        hinting_ = true;
        core::ShowSearchHint();
    }
}

LookupField::~LookupField() {
    // A field destroyed with the focus (its window closed) takes its hint with it.
    if (hinting_) core::ClearStatusHint();
}

QLineEdit *LookupField::field() const { return field_; }

void LookupField::hintOff() {
    if (!hinting_) return;
    hinting_ = false;
    core::ClearStatusHint();
}

void LookupField::openLookup() {
    if (!field_) return;
    auto &s = core::State();
    const QString typed = field_->text();
    s.LookupText1 = typed.toStdString();
    field_->setText(QString());
    core::Operation listed(core::kShowLeftText);
    ShowFormModal(listName_);
    if (!field_) return;  // the field's window was closed meanwhile
    // A list whose reads were left was not shown: the field keeps what was typed, and nothing was chosen.
    if (listed.Left()) return field_->setText(typed);
    field_->setText(QString::fromStdString(s.LookupText2));
    field_->setFocus(Qt::OtherFocusReason);
    emit lookupClosed();
}

bool LookupField::eventFilter(QObject *watched, QEvent *event) {
    if (watched != field_) return false;
    refused_.seen(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_F5) {
            openLookup();
            return true;
        }
        break;
    case QEvent::FocusIn:
        hinting_ = true;
        core::ShowSearchHint();
        break;
    case QEvent::FocusOut:
        hintOff();
        if (IsFocusMove(static_cast<QFocusEvent *>(event), field_)) {
            refused_.clear();
            emit fieldLeft();
            if (field_) refused_.left(field_, static_cast<QFocusEvent *>(event));
        }
        break;
    case QEvent::Hide: hintOff(); break;
    default: break;
    }
    return false;
}

LookupField *AttachLookup(QLineEdit *field, const QString &listName) { return new LookupField(field, listName); }

void LoadOnChoice(LookupField *lookup, QObject *receiver, const std::function<void()> &load, AfterTheList after) {
    QObject::connect(lookup, &LookupField::lookupClosed, receiver, [field = lookup->field(), load, after] {
        if (after == AfterTheList::Always || !field->text().isEmpty()) load();
    });
}

void LoadOnEnterAndChoice(LookupField *lookup, QObject *receiver, const std::function<void()> &load,
                          AfterTheList after) {
    KeepOwnEnter(lookup->field());
    QObject::connect(lookup->field(), &QLineEdit::returnPressed, receiver, load);
    LoadOnChoice(lookup, receiver, load, after);
}

// ---- Name completion ----

NameCompletion::NameCompletion(QLineEdit *field, const QStringList &kinds) : QObject(field), kinds_(kinds) {
    field->installEventFilter(this);
}

bool NameCompletion::accepts(const std::string &kind) const {
    return kinds_.isEmpty() || kinds_.contains(QString::fromStdString(kind));
}

bool NameCompletion::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (!field || field->isReadOnly()) return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Chords with Ctrl, Alt or Meta are editing commands (copy, paste, undo…), never characters.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    QChar ch;
    if (key->key() == Qt::Key_Backspace) ch = QChar(8);
    else if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) ch = QChar(9);
    else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) ch = QChar(13);
    else if (key->text().size() == 1 && key->text().at(0).isPrint()) ch = key->text().at(0);
    else return false;
    return typed(field, ch);
}

bool NameCompletion::typed(QLineEdit *field, QChar ch) {
    auto &s = core::State();
    if (s.ParamRec.AutoComplete != 1) return false;
    QString typed = field->text();
    if (kindAndNameIndex_) {
        if (field->cursorPosition() < typed.size()) return false;
        if (field->hasSelectedText()) {
            // The proposal shown: cut it, whatever the key.
            typed = typed.left(field->selectionStart());
            ShowTyped(field, typed);
        }
    } else {
        const int start = field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
        if (start < typed.size()) return false;  // editing inside the text, or over a shown completion
    }

    if (ch.unicode() == 8) {
        if (typed.isEmpty()) return false;
        typed.chop(1);
        ShowTyped(field, typed);
        return true;
    }
    if (ch.unicode() == 9 || ch.unicode() == 13) return false;
    if (typed.size() + 1 > field->maxLength()) return false;  // the field refuses the character itself
    typed += ch;

    const std::optional<QString> proposal =
        typed.size() < kCompletionStart ? std::nullopt
        : kindAndNameIndex_             ? proposalOnKindAndName(typed)
                                        : proposalOnName(typed);
    if (proposal) {
        field->setText(*proposal);
        field->setSelection(typed.size(), kProposalSelection);
    } else {
        ShowTyped(field, typed);
    }
    return true;
}

std::optional<QString> NameCompletion::proposalOnName(const QString &typed) const {
    auto &s = core::State();
    const std::string key = typed.toStdString();
    if (core::ArchiveGet(s.hChartOfAccounts, 1, isam::kReadKey, key, s.AccountRec) == 0 && accepts(s.AccountRec.Kind))
        return std::nullopt;
    while (core::ArchiveGet(s.hChartOfAccounts, 1, isam::kReadNext, key, s.AccountRec) == 0) {
        if (!accepts(s.AccountRec.Kind)) continue;
        if (BeginsWith(s.AccountRec.Description, typed)) return QString::fromStdString(s.AccountRec.Description);
    }
    return std::nullopt;
}

std::optional<QString> NameCompletion::proposalOnKindAndName(const QString &typed) const {
    auto &s = core::State();
    const std::string kind = kinds_.isEmpty() ? std::string() : kinds_.front().toStdString();
    const std::string key = kind + typed.toStdString();
    if (core::ArchiveGet(s.hChartOfAccounts, kKindAndNameIndex, isam::kReadKey, key, s.AccountRec) == 0 &&
        accepts(s.AccountRec.Kind))
        return std::nullopt;
    if (core::ArchiveGet(s.hChartOfAccounts, kKindAndNameIndex, isam::kReadNext, key, s.AccountRec) == 0 &&
        accepts(s.AccountRec.Kind) && BeginsWith(s.AccountRec.Description, typed))
        return QString::fromStdString(s.AccountRec.Description);
    return std::nullopt;
}

NameCompletion *AttachNameCompletion(QLineEdit *field, const QStringList &kinds) {
    return new NameCompletion(field, kinds);
}

LookupField *AttachNameField(QLineEdit *field, const QString &listName, const QStringList &kinds) {
    AttachNameCompletion(field, kinds);
    return AttachLookup(field, listName);
}

}  // namespace shell
