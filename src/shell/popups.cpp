#include "shell/popups.h"

#include "core/notesmode.h"
#include "core/state.h"
#include "core/text.h"
#include "platform/seams.h"
#include "shell/forms.h"
#include "shell/numberbox.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QChildEvent>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDropEvent>
#include <QFontComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QVBoxLayout>

#include <optional>

namespace shell {

namespace {

constexpr const char *kEditMenu = "PopMenu1";
constexpr const char *kNotesMenu = "PopMenu7";

// Widget properties: hooked to the popups, kept out of them, the notes page number.
constexpr const char *kHooked = "pivraPopupHooked";
constexpr const char *kWatched = "pivraPopupWatched";
constexpr const char *kExcluded = "pivraNoEditPopup";
constexpr const char *kNotesSource = "pivraNotesSource";

struct Item {
    const char *caption;   // nullptr for a separator
    const char *key;
};

const Item kEditItems[] = {
    {"Taglia", "popa"}, {"Copia", "popb"}, {"Incolla", "popc"}, {nullptr, nullptr}, {"Seleziona tutto", "popd"},
};

const Item kNotesItems[] = {
    {"Taglia", "pop7a"},          {"Copia", "pop7b"}, {"Incolla", "pop7c"},  {"Seleziona tutto", "pop7d"},
    {nullptr, nullptr},           {"Font", "pop7e"},  {"Stampa", "pop7f"},   {"Parametri", "pop7g"},
};

FontChoice InitialFontDialogState() {
    const QFont font = QApplication::font();
    FontChoice choice;
    choice.family = font.family();
    choice.pointSize = font.pointSizeF() > 0 ? font.pointSizeF() : 8.25;
    choice.color = QColor(Qt::black);
    return choice;
}

struct Popups {
    QPointer<QMenu> edit;
    QPointer<QMenu> notes;
    QHash<int, QPointer<QTextEdit>> pages;
    platform::Seam<FontDialogHook> fontDialog{"shell::SetFontDialogHook"};
    // Set by the print preview's installation (InstallPrintPreview), as the program starts.
    platform::Seam<std::function<void(QWidget *)>> printNotes{"shell::SetNotesPrintHandler",
                                                              platform::ProgramWide::Kind::Kept};
    std::optional<FontChoice> fontDialogState;   // the dialog's values from its previous use
    platform::Remembered fontDialogStateForgotten{"shell::ResetFontDialogState", [this] { fontDialogState.reset(); }};
};

Popups &P() {
    static Popups popups;
    return popups;
}

FontChoice &FontDialogState() {
    auto &p = P();
    if (!p.fontDialogState) p.fontDialogState = InitialFontDialogState();
    return *p.fontDialogState;
}

QMenu *NewMenu(const char *name, const Item *begin, const Item *end) {
    // The menus live as long as the program; they have no parent so that they do not depend on the
    // main window being built first.
    auto *menu = new QMenu;
    menu->setObjectName(QString("XPPop1_") + name);
    for (const Item *item = begin; item != end; ++item) {
        if (!item->caption) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(QString::fromUtf8(item->caption));
        action->setObjectName(item->key);
        action->setData(QString(item->key));
    }
    QObject::connect(menu, &QMenu::triggered, menu,
                     [](QAction *action) { PopupItemSelected(action->data().toString()); });
    return menu;
}

// Closes a popup of ours that is still open before another one is shown.
void PreparePopups() {
    for (QMenu *menu : {P().edit.data(), P().notes.data()})
        if (menu && menu->isVisible()) menu->hide();
}

// The fields that take text. A drop-down list without an edit line has no text to cut or paste; when it
// becomes editable, its new edit line is hooked as it appears.
bool IsEditor(QWidget *w) {
    if (auto *combo = qobject_cast<QComboBox *>(w)) return combo->isEditable();
    return qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) ||
           qobject_cast<QAbstractSpinBox *>(w);
}

void OnContextMenu(QWidget *field, const QPoint &pos) {
    if (field->property(kExcluded).toBool()) return;
    // A scroll area (text edits) reports the position in its viewport.
    QWidget *origin = field;
    if (auto *area = qobject_cast<QAbstractScrollArea *>(field)) origin = area->viewport();
    const QPoint global = origin->mapToGlobal(pos);
    const int source = field->property(kNotesSource).toInt();
    if (source > 0) {
        core::State().NotesPopupSource = static_cast<std::int16_t>(source);
        ShowNotesPopup(global);
    } else {
        ShowEditPopup(field, global);
    }
}

void ReplaceSelection(QWidget *w, const QString &text);

// Whatever a one-line field takes from elsewhere goes in as the edit popup's "Incolla" puts it, up to its
// first line break: a keyboard paste, a middle-button paste of the selection (on systems that have one)
// and a drop from elsewhere (a move within the field is the field's own).
class OneLinePaste : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override {
        auto *field = static_cast<QLineEdit *>(watched);
        switch (event->type()) {
        case QEvent::KeyPress:
            if (!static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) return false;
            ReplaceSelection(field, QGuiApplication::clipboard()->text());
            return true;
        case QEvent::MouseButtonRelease: {
            QClipboard *clipboard = QGuiApplication::clipboard();
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::MiddleButton || !clipboard->supportsSelection() || field->isReadOnly() ||
                !field->rect().contains(mouse->position().toPoint()))
                return false;
            field->deselect();
            ReplaceSelection(field, clipboard->text(QClipboard::Selection));
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            if (field->isReadOnly() || drop->source() == field || !drop->mimeData()->hasText()) return false;
            field->deselect();
            field->setCursorPosition(field->cursorPositionAt(drop->position().toPoint()));
            ReplaceSelection(field, drop->mimeData()->text());
            drop->acceptProposedAction();
            field->setFocus(Qt::MouseFocusReason);
            return true;
        }
        default: return false;
        }
    }
};

OneLinePaste *PasteFilter() {
    static OneLinePaste *filter = new OneLinePaste;   // lives as long as the program
    return filter;
}

void HookField(QWidget *field) {
    if (field->property(kHooked).toBool()) return;
    field->setProperty(kHooked, true);
    // An amount box takes a paste as typing itself.
    if (qobject_cast<QLineEdit *>(field) && !qobject_cast<NumberBox *>(field)) field->installEventFilter(PasteFilter());
    field->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(field, &QWidget::customContextMenuRequested, field,
                     [field](const QPoint &pos) { OnContextMenu(field, pos); });
}

void HookTree(QWidget *root);

// Hooks the fields that appear later under a hooked root: a widget is complete when it is polished
// (before it is first shown); a complete widget moved in from elsewhere arrives with ChildAdded.
class FieldWatcher : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override {
        const auto type = event->type();
        if (type == QEvent::ChildPolished || type == QEvent::ChildAdded) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child && child->isWidgetType()) {
                auto *widget = static_cast<QWidget *>(child);
                if (type == QEvent::ChildPolished || widget->testAttribute(Qt::WA_WState_Polished))
                    HookTree(widget);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

FieldWatcher *Watcher() {
    static FieldWatcher *watcher = new FieldWatcher;   // lives as long as the program
    return watcher;
}

void HookTree(QWidget *root) {
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *w : widgets) {
        if (!w->property(kWatched).toBool()) {
            w->setProperty(kWatched, true);
            w->installEventFilter(Watcher());
        }
        if (IsEditor(w)) HookField(w);
    }
}

// The text control behind the focused widget: the line edit of a spin box or of an editable combo box.
QWidget *TextControl(QWidget *w) {
    if (!w) return nullptr;
    if (qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w)) return w;
    if (qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QComboBox *>(w))
        return w->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

QWidget *ActiveControl() { return TextControl(QApplication::focusWidget()); }

QString SelectedText(QWidget *w) {
    if (auto *line = qobject_cast<QLineEdit *>(w)) return line->selectedText();
    if (auto *text = qobject_cast<QTextEdit *>(w)) return text->textCursor().selection().toPlainText();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) return plain->textCursor().selection().toPlainText();
    return {};
}

// Replaces the selection with plain text. A read-only field refuses; a one-line field takes the text up to
// its first line break; a masked or validated line edit keeps what its mask or validator allows, and a
// number box, or a field with a rule for pasted numbers, takes the number whole or refuses it
// (NumberBox::insertPasted, TakePastedNumbers).
void ReplaceSelection(QWidget *w, const QString &text) {
    if (auto *amount = qobject_cast<NumberBox *>(w)) {
        amount->insertPasted(text);
        return;
    }
    if (auto *line = qobject_cast<QLineEdit *>(w)) {
        if (PasteByRule(line, text)) return;
        // One line: the text up to its first line break (a spreadsheet cell copied ends with one).
        qsizetype end = 0;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        if (!line->isReadOnly()) line->insert(text.left(end));
        return;
    }
    QTextCursor cursor;
    if (auto *edit = qobject_cast<QTextEdit *>(w)) {
        if (edit->isReadOnly()) return;
        cursor = edit->textCursor();
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) {
        if (plain->isReadOnly()) return;
        cursor = plain->textCursor();
    } else {
        return;
    }
    if (text.isEmpty()) cursor.removeSelectedText();
    else cursor.insertText(text);   // plain text, in the format of the place it goes to
    if (auto *edit = qobject_cast<QTextEdit *>(w)) edit->setTextCursor(cursor);
    else static_cast<QPlainTextEdit *>(w)->setTextCursor(cursor);
}

void PutOnClipboard(const QString &text) {
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    if (!text.isEmpty()) clipboard->setText(text);
}

void Cut() {
    QWidget *w = ActiveControl();
    PutOnClipboard(SelectedText(w));
    if (w) ReplaceSelection(w, QString());
}

void Copy() { PutOnClipboard(SelectedText(ActiveControl())); }

void Paste() {
    if (QWidget *w = ActiveControl()) ReplaceSelection(w, QGuiApplication::clipboard()->text());
}

void SelectAll() {
    QWidget *w = ActiveControl();
    if (auto *line = qobject_cast<QLineEdit *>(w)) line->selectAll();
    else if (auto *edit = qobject_cast<QTextEdit *>(w)) edit->selectAll();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) plain->selectAll();
}

QTextEdit *NotesPage() { return P().pages.value(core::State().NotesPopupSource); }

// One attribute over the selection: it has a value only when it is the same over the whole selection.
template <typename T>
struct Uniform {
    std::optional<T> value;
    bool varies = false;
    void add(const T &v) {
        if (varies) return;
        if (!value) value = v;
        else if (!(*value == v)) varies = true;
    }
    void into(T &target) const {
        if (value && !varies) target = *value;
    }
};

struct SelectionAttributes {
    Uniform<QString> family;
    Uniform<double> pointSize;
    Uniform<bool> bold, italic, underline, strikeOut;
    Uniform<QColor> color;

    void add(const QTextCharFormat &format, const QTextEdit *page) {
        const QFont font = format.font().resolve(page->document()->defaultFont());
        family.add(font.family());
        if (font.pointSizeF() > 0) pointSize.add(font.pointSizeF());
        else pointSize.varies = true;   // a pixel size has no value in points
        bold.add(font.bold());
        italic.add(font.italic());
        underline.add(font.underline());
        strikeOut.add(font.strikeOut());
        const QBrush brush = format.foreground();
        color.add(brush.style() != Qt::NoBrush ? brush.color() : page->palette().color(QPalette::Text));
    }
};

SelectionAttributes ReadSelection(QTextEdit *page) {
    SelectionAttributes attributes;
    const QTextCursor cursor = page->textCursor();
    if (!cursor.hasSelection()) {
        attributes.add(cursor.charFormat(), page);
        return attributes;
    }
    const int start = cursor.selectionStart(), end = cursor.selectionEnd();
    for (QTextBlock block = page->document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() + fragment.length() <= start || fragment.position() >= end) continue;
            attributes.add(fragment.charFormat(), page);
        }
    }
    return attributes;
}

void ApplyFont(QTextEdit *page, const FontChoice &choice) {
    // A value the page cannot take (no name, no size, no colour) is left out; the others still apply.
    QTextCharFormat format;
    if (!choice.family.isEmpty()) format.setFontFamilies(QStringList{choice.family});
    if (choice.pointSize > 0) format.setFontPointSize(choice.pointSize);
    format.setFontWeight(choice.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(choice.italic);
    format.setFontUnderline(choice.underline);
    format.setFontStrikeOut(choice.strikeOut);
    if (choice.color.isValid()) format.setForeground(choice.color);
    page->mergeCurrentCharFormat(format);
}

// "Font": the font dialog on the selection of the page that opened the popup.
void FontCommand() { ChooseSelectionFont(NotesPage()); }

void PrintCommand() {
    QTextEdit *page = NotesPage();
    if (page && P().printNotes) P().printNotes(page);
}

// "Parametri": the parameters window of the notes mode's window.
void ParametersCommand() {
    switch (core::NotesModeWindow(core::State().ParamRec.NotesMode, core::NotesReading::WholeNumber)) {
    case core::NotesWindow::Notebook: ShowFormModal("PARNOTE1"); break;
    case core::NotesWindow::Notecards: ShowFormModal("PARNOTE2"); break;
    case core::NotesWindow::None: break;
    }
}

}  // namespace

void BuildPopupMenus() {
    auto &p = P();
    if (!p.edit) p.edit = NewMenu(kEditMenu, std::begin(kEditItems), std::end(kEditItems));
    if (!p.notes) p.notes = NewMenu(kNotesMenu, std::begin(kNotesItems), std::end(kNotesItems));
}

QMenu *PopupMenu(const QString &name) {
    BuildPopupMenus();
    if (name == kEditMenu) return P().edit;
    if (name == kNotesMenu) return P().notes;
    return nullptr;
}

void AttachEditPopups(QWidget *root) {
    if (root) HookTree(root);
}

void ExcludeFromEditPopups(QWidget *field) {
    if (!field) return;
    QList<QWidget *> widgets = field->findChildren<QWidget *>();
    widgets.prepend(field);
    for (QWidget *w : widgets) {
        if (!IsEditor(w) && w != field) continue;
        w->setProperty(kExcluded, true);
        // Consumed by the field itself: neither the built-in menu nor a parent's.
        w->setContextMenuPolicy(Qt::CustomContextMenu);
    }
}

void AttachNotesPopup(QTextEdit *page, int source) {
    if (!page) return;
    page->setProperty(kNotesSource, source);
    page->setProperty(kExcluded, false);
    HookField(page);
    P().pages[source] = page;
}

void ShowEditPopup(QWidget * /*field*/, const QPoint &globalPos) {
    PreparePopups();
    PopupMenu(kEditMenu)->popup(globalPos);
}

void ShowNotesPopup(const QPoint &globalPos) {
    PreparePopups();
    PopupMenu(kNotesMenu)->popup(globalPos);
}

void PopupItemSelected(const QString &key) {
    if (key == "popa" || key == "pop7a") Cut();
    else if (key == "popb" || key == "pop7b") Copy();
    else if (key == "popc" || key == "pop7c") Paste();
    else if (key == "popd" || key == "pop7d") SelectAll();
    else if (key == "pop7e") FontCommand();
    else if (key == "pop7f") PrintCommand();
    else if (key == "pop7g") ParametersCommand();
}

// The dialog opens with the attributes that are the same over the selection, and with its own previous
// values for those that vary. Confirmed, all of them go to the selection; cancelled, the page stays as it
// was.
bool ChooseSelectionFont(QTextEdit *target) {
    const QPointer<QTextEdit> page = target;
    if (!page) return false;
    const SelectionAttributes attributes = ReadSelection(page);
    FontChoice &state = FontDialogState();
    attributes.family.into(state.family);
    attributes.pointSize.into(state.pointSize);
    attributes.bold.into(state.bold);
    attributes.italic.into(state.italic);
    attributes.underline.into(state.underline);
    attributes.strikeOut.into(state.strikeOut);
    attributes.color.into(state.color);
    FontChoice choice = state;
    if (!ChooseFont(choice)) return false;
    FontDialogState() = choice;
    if (!page) return false;   // the page may have been closed meanwhile
    ApplyFont(page, choice);
    return true;
}

void SetFontDialogHook(FontDialogHook hook) { P().fontDialog = std::move(hook); }

bool ChooseFont(FontChoice &choice) { return P().fontDialog ? P().fontDialog(choice) : RunFontDialog(choice); }

void ResetFontDialogState() { P().fontDialogState.reset(); }

void SetNotesPrintHandler(std::function<void(QWidget *)> handler) { P().printNotes = std::move(handler); }

namespace {

// The sizes the font dialog takes, in points, to two decimals.
constexpr double kSmallestFontSize = 1;
constexpr double kLargestFontSize = 1638;
constexpr int kFontSizeDecimals = 2;

// A size as the dialog lists and shows it: its decimals only where it has them ("12", "10,5").
QString FontSizeText(double points) { return QString::fromStdString(core::FormatNumber(points, "#,##0.##")); }

// Return and the keypad's Enter in the font dialog mean what the system's font dialog makes them mean:
// "OK", from every control but a button, which they press itself (PressFocusedButtonOnEnter). A size
// refused by its box keeps the key (it has told why), so the dialog stays.
class EnterPressesOk : public QObject {
public:
    EnterPressesOk(QDialog *dialog, QPushButton *ok) : QObject(dialog), ok_(ok) { dialog->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != parent() || event->type() != QEvent::KeyPress) return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (!key->isAutoRepeat()) ok_->click();
        return true;
    }

private:
    QPushButton *ok_;
};

}  // namespace

bool RunFontDialog(FontChoice &choice) {
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName("CommonDialog1");
    dialog.setWindowTitle("Carattere");
    auto *layout = new QVBoxLayout(&dialog);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);

    auto *family = new QFontComboBox(&dialog);
    family->setObjectName("fontName");
    family->setCurrentFont(QFont(choice.family));
    // The size is typed as every number of the program ("12,5"): its box is a number box, which keeps what
    // is typed and refuses a size past the range, when left or when OK takes it, with the range message.
    auto *size = new QComboBox(&dialog);
    size->setObjectName("fontSize");
    size->setEditable(true);
    size->setInsertPolicy(QComboBox::NoInsert);
    auto *points = new NumberBox(size);
    points->setObjectName("fontSizeText");
    points->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    points->setDecimals(kFontSizeDecimals);
    points->setRange(kSmallestFontSize, kLargestFontSize);
    size->setLineEdit(points);
    // No completion: a size completed from the list as it is typed ("20" of "2") would be a text the
    // program put in the box, and so held, not what the user typed.
    size->setCompleter(nullptr);
    for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}) size->addItem(FontSizeText(s));
    size->setEditText(FontSizeText(choice.pointSize));
    // Return judges the size typed and, taken, presses OK (below); refused, the size stays as typed.
    KeepOwnEnter(size);
    grid->addWidget(new QLabel("Tipo di carattere:", &dialog), 0, 0);
    grid->addWidget(family, 0, 1);
    grid->addWidget(new QLabel("Dimensione:", &dialog), 1, 0);
    grid->addWidget(size, 1, 1);

    struct Flag {
        const char *name, *caption;
        bool *value;
    };
    const Flag flags[] = {{"fontBold", "Grassetto", &choice.bold},
                          {"fontItalic", "Corsivo", &choice.italic},
                          {"fontUnderline", "Sottolineato", &choice.underline},
                          {"fontStrikeOut", "Barrato", &choice.strikeOut}};
    QCheckBox *boxes[4];
    int row = 2;
    for (int i = 0; i < 4; ++i) {
        boxes[i] = new QCheckBox(QString::fromUtf8(flags[i].caption), &dialog);
        boxes[i]->setObjectName(flags[i].name);
        boxes[i]->setChecked(*flags[i].value);
        grid->addWidget(boxes[i], row + i / 2, i % 2);
    }

    QColor color = choice.color.isValid() ? choice.color : QColor(Qt::black);
    auto *colorButton = new QPushButton("Colore...", &dialog);
    colorButton->setObjectName("fontColor");
    auto *sample = new QLabel("AaBbYyZz", &dialog);
    sample->setObjectName("fontSample");
    // The sample shows the font in the room the dialog gives it, clipped where the font is larger: the
    // dialog keeps its size on the screen whatever size is typed.
    sample->setMinimumSize(160, 48);
    sample->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    grid->addWidget(colorButton, 4, 0);
    grid->addWidget(sample, 4, 1);

    auto update = [&] {
        QFont font = family->currentFont();
        if (const double shown = points->value(); shown > 0) font.setPointSizeF(shown);
        font.setBold(boxes[0]->isChecked());
        font.setItalic(boxes[1]->isChecked());
        font.setUnderline(boxes[2]->isChecked());
        font.setStrikeOut(boxes[3]->isChecked());
        sample->setFont(font);
        QPalette palette = sample->palette();
        palette.setColor(QPalette::WindowText, color);
        sample->setPalette(palette);
    };
    update();
    QObject::connect(family, &QFontComboBox::currentFontChanged, &dialog, update);
    QObject::connect(size, &QComboBox::currentTextChanged, &dialog, update);
    for (QCheckBox *box : boxes) QObject::connect(box, &QCheckBox::toggled, &dialog, update);
    QObject::connect(colorButton, &QPushButton::clicked, &dialog, [&] {
        const QColor chosen = QColorDialog::getColor(color, &dialog, "Colore");
        if (chosen.isValid()) color = chosen;
        update();
    });

    // Plain buttons: a button box would make "OK" the dialog's default, which Return on "Annulla" or
    // "Colore..." would press; Return in the other controls presses "OK" (EnterPressesOk).
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton("OK", &dialog);
    ok->setObjectName("fontOk");
    auto *cancel = new QPushButton("Annulla", &dialog);
    cancel->setObjectName("fontCancel");
    // A click on it takes no focus, so that a size refused and still as typed is not judged again as the
    // dialog closes.
    cancel->setFocusPolicy(Qt::TabFocus);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // OK takes the size as typed, or nothing when the size box refuses it (it has told why).
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&dialog, points] {
        if (points->takeRefusedLeave() || !points->takeOverReading()) return;
        dialog.accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    PressFocusedButtonOnEnter(&dialog);
    new EnterPressesOk(&dialog, ok);   // installed last: it sees the keys that reach the dialog first

    if (ExecModal(dialog) != QDialog::Accepted) return false;
    choice.family = family->currentFont().family();
    if (const double taken = points->value(); taken > 0) choice.pointSize = taken;
    for (int i = 0; i < 4; ++i) *flags[i].value = boxes[i]->isChecked();
    choice.color = color;
    return true;
}

}  // namespace shell
