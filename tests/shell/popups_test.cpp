// The popup menus: the edit popup on the right button of every text field, the edit commands through the
// plain-text clipboard, and the notes popup with its font, print and parameter commands.
#include "core/state.h"
#include "shell/forms.h"
#include "shell/popups.h"
#include "open_window.h"
#include "support.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace {

// A form with the kinds of field the program uses.
shell::Form *NewFieldsForm() {
    auto *form = new shell::Form("POPFIELDS", "Campi");
    auto *layout = new QVBoxLayout(form);
    auto add = [&](QWidget *w, const char *name) {
        w->setObjectName(name);
        layout->addWidget(w);
    };
    add(new QLineEdit(form), "text1");
    add(new QLineEdit(form), "text2");
    auto *readOnly = new QLineEdit("fisso", form);
    readOnly->setReadOnly(true);
    add(readOnly, "text3");
    add(new QTextEdit(form), "RichTextBox1");
    auto *spin = new QSpinBox(form);
    spin->setRange(0, 99999);
    add(spin, "text4");
    auto *combo = new QComboBox(form);
    combo->setEditable(true);
    add(combo, "text5");
    add(new QLineEdit(form), "text6");
    shell::ExcludeFromEditPopups(form->findChild<QLineEdit *>("text6"));
    form->resize(300, 400);
    return form;
}

// A notes window with two pages, left (1) and right (2).
shell::Form *NewNotesForm() {
    auto *form = new shell::Form("POPNOTES", "Note");
    auto *layout = new QVBoxLayout(form);
    for (int i = 1; i <= 2; ++i) {
        auto *page = new QTextEdit(form);
        page->setObjectName(QString("RichTextBox%1").arg(i));
        layout->addWidget(page);
        shell::AttachNotesPopup(page, i);
    }
    form->resize(300, 400);
    return form;
}

class EditPopups : public testsupport::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        shell::SetWorkArea(nullptr);
        shell::RegisterForm("POPFIELDS", NewFieldsForm);
        shell::RegisterForm("POPNOTES", NewNotesForm);
        shell::ResetFontDialogState();
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override {
        if (QWidget *popup = QApplication::activePopupWidget()) popup->close();
        shell::SetFontDialogHook(nullptr);
        shell::SetNotesPrintHandler(nullptr);
        shell::CloseAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramFixture::TearDown();
    }

    shell::Form *Open(const char *name) {
        shell::Form *form = shell::ShowForm(name);
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        return form;
    }

    template <typename T = QWidget>
    static T *Field(shell::Form *form, const char *name) {
        T *w = form->findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    static QMenu *ShownMenu() { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }

    // Clicks a field where a user would (a text edit in its viewport), through its window as the system
    // delivers a click, so that the right button raises the context-menu request. Returns the pointer.
    static QPoint RightClick(QWidget *field, Qt::MouseButton button = Qt::RightButton) {
        QWidget *target = field;
        if (auto *area = qobject_cast<QAbstractScrollArea *>(field)) target = area->viewport();
        const QPoint local(5, 5);
        QWidget *window = target->window();
        QTest::mouseClick(window->windowHandle(), button, {}, target->mapTo(window, local));
        return target->mapToGlobal(local);
    }

    // The context-menu request alone, without the press that would move the focus.
    static void RequestMenu(QWidget *field) {
        QWidget *target = field;
        if (auto *area = qobject_cast<QAbstractScrollArea *>(field)) target = area->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(target, &event);
    }

    // Chooses an item of the open popup with the mouse.
    static void Choose(const char *key) {
        QMenu *menu = ShownMenu();
        ASSERT_NE(menu, nullptr) << key;
        auto *action = menu->findChild<QAction *>(key);
        ASSERT_NE(action, nullptr) << key;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        EXPECT_FALSE(menu->isVisible()) << key;
    }

    // Right-clicks the field and chooses the item.
    static void Command(QWidget *field, const char *key) {
        RightClick(field);
        Choose(key);
    }

    static QString Clipboard() { return QGuiApplication::clipboard()->text(); }
    static QStringList ClipboardFormats() {
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        return mime ? mime->formats() : QStringList{};
    }
};

TEST_F(EditPopups, MenusHoldTheirItemsInOrder) {
    shell::BuildPopupMenus();
    shell::BuildPopupMenus();   // a second call adds nothing
    struct Expected {
        const char *menu;
        std::vector<std::pair<QString, QString>> items;   // caption, key; a separator is ("", "")
    };
    const Expected menus[] = {
        {"PopMenu1",
         {{"Taglia", "popa"}, {"Copia", "popb"}, {"Incolla", "popc"}, {"", ""}, {"Seleziona tutto", "popd"}}},
        {"PopMenu7",
         {{"Taglia", "pop7a"},
          {"Copia", "pop7b"},
          {"Incolla", "pop7c"},
          {"Seleziona tutto", "pop7d"},
          {"", ""},
          {"Font", "pop7e"},
          {"Stampa", "pop7f"},
          {"Parametri", "pop7g"}}},
    };
    for (const auto &expected : menus) {
        QMenu *menu = shell::PopupMenu(expected.menu);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), QString("XPPop1_") + expected.menu);
        std::vector<std::pair<QString, QString>> items;
        for (QAction *a : menu->actions()) {
            if (a->isSeparator()) items.emplace_back("", "");
            else {
                EXPECT_EQ(a->objectName(), a->data().toString());
                items.emplace_back(a->text(), a->objectName());
            }
        }
        EXPECT_EQ(items, expected.items) << expected.menu;
    }
    EXPECT_EQ(shell::PopupMenu("PopMenu2"), nullptr);
}

TEST_F(EditPopups, OnlyTheRightButtonShowsTheProgramsPopupAtThePointer) {
    shell::Form *form = Open("POPFIELDS");
    // A field created after the form was shown gets the popup as well.
    auto *late = new QLineEdit(form);
    late->setObjectName("text7");
    form->layout()->addWidget(late);
    late->show();

    for (const char *name : {"text1", "RichTextBox1", "text4", "text5", "text7"}) {
        SCOPED_TRACE(name);
        QWidget *field = Field(form, name);
        RightClick(field, Qt::LeftButton);
        RightClick(field, Qt::MiddleButton);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        const QPoint pointer = RightClick(field);
        QMenu *menu = ShownMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu, shell::PopupMenu("PopMenu1"));
        EXPECT_EQ(menu->pos(), pointer);
        menu->close();
    }

    // A field kept out of the popups shows no menu at all, not even the built-in one.
    RightClick(Field(form, "text6"));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // Showing one popup closes another that is still open.
    RightClick(Field(form, "text1"));
    QMenu *edit = ShownMenu();
    shell::ShowNotesPopup(QPoint(20, 20));
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(ShownMenu(), shell::PopupMenu("PopMenu7"));
}

TEST_F(EditPopups, EditCommandsWorkOnTheFieldThroughThePlainTextClipboard) {
    shell::Form *form = Open("POPFIELDS");
    auto *text1 = Field<QLineEdit>(form, "text1");
    text1->setText("alfa beta gamma");

    text1->setSelection(5, 4);
    Command(text1, "popb");
    EXPECT_EQ(Clipboard(), "beta");
    EXPECT_EQ(text1->text(), "alfa beta gamma");

    text1->setSelection(10, 5);
    Command(text1, "popa");
    EXPECT_EQ(Clipboard(), "gamma");
    EXPECT_EQ(text1->text(), "alfa beta ");
    EXPECT_EQ(ClipboardFormats(), QStringList{"text/plain"});

    text1->setSelection(0, 4);
    Command(text1, "popc");
    EXPECT_EQ(text1->text(), "gamma beta ");
    EXPECT_EQ(Clipboard(), "gamma");   // pasting leaves the clipboard as it was

    text1->setCursorPosition(3);
    Command(text1, "popd");
    EXPECT_EQ(text1->selectedText(), "gamma beta ");
    EXPECT_EQ(text1->selectionStart(), 0);
}

TEST_F(EditPopups, CommandsActOnTheFocusedFieldNotOnTheOneRightClicked) {
    shell::Form *form = Open("POPFIELDS");
    auto *text1 = Field<QLineEdit>(form, "text1");
    auto *text2 = Field<QLineEdit>(form, "text2");
    text1->setText("uno");
    text2->setText("due");
    text2->setFocus();
    text2->selectAll();
    RequestMenu(text1);
    EXPECT_EQ(QApplication::focusWidget(), text2);   // showing the popup does not move the focus
    Choose("popa");
    EXPECT_EQ(Clipboard(), "due");
    EXPECT_EQ(text1->text(), "uno");
    EXPECT_EQ(text2->text(), "");
}

TEST_F(EditPopups, EdgeCasesOfTheEditCommands) {
    shell::Form *form = Open("POPFIELDS");
    auto *text1 = Field<QLineEdit>(form, "text1");

    // Copying nothing leaves the clipboard empty.
    QGuiApplication::clipboard()->setText("prima");
    text1->setText("abc");
    text1->setCursorPosition(1);
    Command(text1, "popb");
    EXPECT_EQ(Clipboard(), "");
    EXPECT_EQ(ClipboardFormats(), QStringList{});

    // Selecting all of an empty field selects nothing from 0.
    text1->clear();
    Command(text1, "popd");
    EXPECT_EQ(text1->selectedText(), "");
    EXPECT_EQ(text1->cursorPosition(), 0);

    // Pasting an empty clipboard deletes the selection.
    text1->setText("abcdef");
    text1->setSelection(2, 2);
    Command(text1, "popc");
    EXPECT_EQ(text1->text(), "abef");

    // A read-only field: cutting only copies, pasting changes nothing.
    auto *text3 = Field<QLineEdit>(form, "text3");
    text3->selectAll();
    Command(text3, "popa");
    EXPECT_EQ(Clipboard(), "fisso");
    EXPECT_EQ(text3->text(), "fisso");
    QGuiApplication::clipboard()->setText("altro");
    text3->selectAll();
    Command(text3, "popc");
    EXPECT_EQ(text3->text(), "fisso");

    // A numeric field refuses letters but takes digits; its text is reached through the spin box.
    auto *spin = Field<QSpinBox>(form, "text4");
    spin->setValue(12);
    RightClick(spin);
    Choose("popd");
    Command(spin, "popc");
    EXPECT_EQ(spin->value(), 12);
    QGuiApplication::clipboard()->setText("345");
    RightClick(spin);
    Choose("popd");
    Command(spin, "popc");
    EXPECT_EQ(spin->text(), "345");

    // An editable combo box.
    auto *combo = Field<QComboBox>(form, "text5");
    combo->setEditText("Milano");
    RightClick(combo);
    Choose("popd");
    Command(combo, "popb");
    EXPECT_EQ(Clipboard(), "Milano");
}

// A one-line field takes a pasted text up to its first line break, as a cell copied from a spreadsheet
// (its text ends with one) or a few lines of an address would otherwise leave line breaks in the field.
TEST_F(EditPopups, AOneLineFieldTakesAPasteUpToItsFirstLineBreak) {
    shell::Form *form = Open("POPFIELDS");
    auto *text1 = Field<QLineEdit>(form, "text1");
    auto *text2 = Field<QLineEdit>(form, "text2");

    QGuiApplication::clipboard()->setText("ROSSI MARIO\r\n");
    text1->setText("cliente");
    text1->selectAll();
    Command(text1, "popc");
    EXPECT_EQ(text1->text(), "ROSSI MARIO");

    QGuiApplication::clipboard()->setText("Via Roma 1\n20100 Milano");
    text2->setText("Indirizzo: ");
    text2->setFocus();
    text2->end(false);
    QTest::keyClick(text2, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text2->text(), "Indirizzo: Via Roma 1");
    QTest::keyClick(text2, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(text2->text(), "Indirizzo: Via Roma 1Via Roma 1");
    EXPECT_EQ(Clipboard(), "Via Roma 1\n20100 Milano");   // the clipboard keeps its lines

    // A read-only field still takes nothing.
    auto *text3 = Field<QLineEdit>(form, "text3");
    text3->setFocus();
    QTest::keyClick(text3, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text3->text(), "fisso");

    // A page of text keeps the lines it is given.
    auto *rich = Field<QTextEdit>(form, "RichTextBox1");
    rich->clear();
    rich->setFocus();
    QTest::keyClick(rich, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(rich->toPlainText(), "Via Roma 1\n20100 Milano");
}

// A drop and a middle-button paste into a one-line field keep the text up to its first line break, as the
// keyboard paste does; a page of text takes the lines dropped on it.
TEST_F(EditPopups, ADropOrAMiddleButtonPasteIntoAOneLineFieldKeepsItsFirstLine) {
    shell::Form *form = Open("POPFIELDS");
    auto *text1 = Field<QLineEdit>(form, "text1");
    auto *rich = Field<QTextEdit>(form, "RichTextBox1");
    auto dropOn = [](QWidget *target, QPoint at, const QString &text) {
        QMimeData data;
        data.setText(text);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    };

    text1->setText("Cliente: ");
    EXPECT_TRUE(dropOn(text1, text1->rect().bottomRight() - QPoint(2, 2), "ROSSI MARIO\r\nVia Roma 1"));
    EXPECT_EQ(text1->text(), "Cliente: ROSSI MARIO");
    text1->setText("ab");
    dropOn(text1, QPoint(2, text1->height() / 2), "X\nY");
    EXPECT_EQ(text1->text(), "Xab");
    // A read-only field takes nothing.
    auto *text3 = Field<QLineEdit>(form, "text3");
    dropOn(text3, QPoint(2, 2), "altro\n");
    EXPECT_EQ(text3->text(), "fisso");
    // A page of text keeps the lines it is given.
    rich->clear();
    dropOn(rich->viewport(), QPoint(5, 5), "Via Roma 1\n20100 Milano");
    EXPECT_EQ(rich->toPlainText(), "Via Roma 1\n20100 Milano");

    // The middle button pastes the selection of systems that have one.
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection()) {
        clipboard->setText("Via Roma 1\n20100 Milano", QClipboard::Selection);
        text1->setText("Indirizzo: ");
        text1->end(false);
        QTest::mouseClick(text1, Qt::MiddleButton, {}, text1->rect().bottomRight() - QPoint(2, 2));
        EXPECT_EQ(text1->text(), "Indirizzo: Via Roma 1");
    }
}

TEST_F(EditPopups, RichTextFieldsExchangeOnlyPlainText) {
    shell::Form *form = Open("POPFIELDS");
    auto *rich = Field<QTextEdit>(form, "RichTextBox1");
    rich->setHtml("<p><b>grassetto</b> normale</p><p>riga due</p>");
    rich->selectAll();
    Command(rich, "popb");
    EXPECT_EQ(Clipboard(), "grassetto normale\nriga due");
    EXPECT_EQ(ClipboardFormats(), QStringList{"text/plain"});

    // Pasting formatted text inserts its plain text in the format of the place it goes to.
    auto *mime = new QMimeData;
    mime->setHtml("<i>corsivo</i>");
    mime->setText("corsivo");
    QGuiApplication::clipboard()->setMimeData(mime);
    QTextCursor cursor = rich->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(9, QTextCursor::KeepAnchor);   // "grassetto"
    rich->setTextCursor(cursor);
    Command(rich, "popc");
    EXPECT_EQ(rich->toPlainText(), "corsivo normale\nriga due");
    cursor.setPosition(3);
    EXPECT_TRUE(cursor.charFormat().fontWeight() == QFont::Bold);
    EXPECT_FALSE(cursor.charFormat().fontItalic());
}

class NotesPopup : public EditPopups {
protected:
    void SetUp() override {
        EditPopups::SetUp();
        form = Open("POPNOTES");
        page1 = Field<QTextEdit>(form, "RichTextBox1");
        page2 = Field<QTextEdit>(form, "RichTextBox2");
    }

    static void SelectAllOf(QTextEdit *page) {
        QTextCursor cursor = page->textCursor();
        cursor.select(QTextCursor::Document);
        page->setTextCursor(cursor);
    }

    // The character format just after position `pos`.
    static QTextCharFormat FormatAt(QTextEdit *page, int pos) {
        QTextCursor cursor(page->document());
        cursor.setPosition(pos + 1);
        return cursor.charFormat();
    }

    shell::Form *form = nullptr;
    QTextEdit *page1 = nullptr;
    QTextEdit *page2 = nullptr;
};

TEST_F(NotesPopup, FontActsOnThePageRightClickedAndEditItemsOnThePageWithTheFocus) {
    page1->setHtml("<span style=\"font-family:'Serif Uno'; font-size:12pt\">alfa</span>"
                   "<span style=\"font-family:'Serif Due'; font-size:12pt\">beta</span>");
    page2->setHtml("<span style=\"font-family:'Serif Tre'; font-size:10pt\">gamma</span>");
    SelectAllOf(page1);
    SelectAllOf(page2);
    page2->setFocus();
    const QString page2Before = page2->toHtml();

    std::vector<shell::FontChoice> shown;
    shell::SetFontDialogHook([&](shell::FontChoice &choice) {
        shown.push_back(choice);
        choice.family = "Mono Scelto";
        choice.bold = true;
        choice.color = QColor(Qt::red);
        return true;
    });

    RequestMenu(page1);
    EXPECT_EQ(core::State().NotesPopupSource, 1);
    EXPECT_EQ(ShownMenu(), shell::PopupMenu("PopMenu7"));
    Choose("pop7b");
    EXPECT_EQ(Clipboard(), "gamma");

    RequestMenu(page1);
    Choose("pop7e");
    ASSERT_EQ(shown.size(), 1u);
    // The name varies over the selection: the dialog keeps its own; the size is the same: it is shown.
    EXPECT_NE(shown[0].family, "Serif Uno");
    EXPECT_NE(shown[0].family, "Serif Due");
    EXPECT_EQ(shown[0].pointSize, 12);
    for (int pos : {0, 5}) {
        const QTextCharFormat format = FormatAt(page1, pos);
        EXPECT_EQ(format.font().family(), "Mono Scelto") << pos;
        EXPECT_EQ(format.fontPointSize(), 12) << pos;
        EXPECT_EQ(format.fontWeight(), QFont::Bold) << pos;
        EXPECT_EQ(format.foreground().color(), QColor(Qt::red)) << pos;
        EXPECT_FALSE(format.fontItalic()) << pos;
    }
    EXPECT_EQ(page2->toHtml(), page2Before);

    // Next time, on a selection whose name varies again, the dialog opens with the name of its last use.
    page1->setHtml("<span style=\"font-family:'Serif Uno'\">uno</span><span style=\"font-family:'Serif Due'\">due</span>");
    SelectAllOf(page1);
    RequestMenu(page1);
    Choose("pop7e");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].family, "Mono Scelto");
    EXPECT_TRUE(shown[1].bold == false);   // bold is the same (off) over the selection
}

TEST_F(NotesPopup, CancellingTheFontDialogLeavesThePageAsItWas) {
    page1->setHtml("<span style=\"font-family:'Serif Uno'\">alfa</span><span style=\"font-size:20pt\">beta</span>");
    SelectAllOf(page1);
    const QString before = page1->toHtml();
    shell::SetFontDialogHook([](shell::FontChoice &choice) {
        choice.family = "Altro";
        choice.italic = true;
        return false;
    });
    RequestMenu(page1);
    Choose("pop7e");
    EXPECT_EQ(page1->toHtml(), before);
}

TEST_F(NotesPopup, PrintHandsTheRightClickedWholePageToThePrinting) {
    std::vector<QWidget *> printed;
    shell::SetNotesPrintHandler([&](QWidget *page) { printed.push_back(page); });
    page1->setFocus();
    RequestMenu(page2);
    EXPECT_EQ(core::State().NotesPopupSource, 2);
    Choose("pop7f");
    EXPECT_EQ(printed, std::vector<QWidget *>{page2});

    // A page right-clicked for real: the source follows it.
    RightClick(page1);
    EXPECT_EQ(core::State().NotesPopupSource, 1);
    Choose("pop7f");
    EXPECT_EQ(printed, (std::vector<QWidget *>{page2, page1}));
}

TEST_F(NotesPopup, ParametersOpenTheWindowOfTheNotesMode) {
    std::vector<QString> opened;
    for (const char *name : {"PARNOTE1", "PARNOTE2"}) {
        shell::RegisterForm(name, [&opened, name] {
            auto *f = new shell::Form(name, name);
            opened.push_back(name);
            QTimer::singleShot(0, f, [f] { f->closeForm(); });
            return f;
        });
    }
    const std::pair<const char *, const char *> cases[] = {
        {"", "PARNOTE1"}, {"1", "PARNOTE1"}, {"2", "PARNOTE2"}, {"3", nullptr}, {"x", nullptr},
    };
    for (const auto &[mode, window] : cases) {
        SCOPED_TRACE(mode);
        opened.clear();
        core::State().ParamRec.NotesMode = mode;
        RequestMenu(page2);
        Choose("pop7g");
        EXPECT_EQ(opened, window ? std::vector<QString>{window} : std::vector<QString>{});
    }
}

TEST(FontDialog, ReturnsTheChosenAttributesOnlyWhenConfirmed) {
    const QString family = QFontDatabase::families().value(0);
    for (bool confirm : {true, false}) {
        SCOPED_TRACE(confirm);
        shell::FontChoice choice;
        choice.family = family;
        choice.pointSize = 10;
        choice.italic = true;
        choice.color = QColor(Qt::blue);
        QTimer::singleShot(0, [confirm] {
            QWidget *dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "Carattere");
            EXPECT_TRUE(dialog->findChild<QCheckBox *>("fontItalic")->isChecked());
            QTest::mouseClick(dialog->findChild<QCheckBox *>("fontBold"), Qt::LeftButton);
            auto *size = dialog->findChild<QComboBox *>("fontSize");
            size->lineEdit()->selectAll();
            QTest::keyClicks(size->lineEdit(), "14");
            QTest::mouseClick(dialog->findChild<QPushButton *>(confirm ? "fontOk" : "fontCancel"), Qt::LeftButton);
        });
        EXPECT_EQ(shell::RunFontDialog(choice), confirm);
        EXPECT_EQ(choice.bold, confirm);
        EXPECT_EQ(choice.pointSize, confirm ? 14 : 10);
        EXPECT_TRUE(choice.italic);
        EXPECT_EQ(choice.family, family);
        EXPECT_EQ(choice.color, QColor(Qt::blue));
    }
}

// The font dialog on a choice of 10,5 points: `act` works on it once it shows, its size box focused; it is then
// cancelled if it still stands. True when it was confirmed.
bool RunFontDialogWith(shell::FontChoice &choice, std::function<void(QWidget *dialog, QComboBox *size)> act) {
    choice.family = QFontDatabase::families().value(0);
    choice.pointSize = 10.5;
    testsupport::OnFontDialog(std::move(act));
    return shell::RunFontDialog(choice);
}

const char *const kSizeRange = "Il valore deve essere compreso tra 1,00 e 1.638,00";

TEST(FontDialog, TakesTheSizeAsTheItalianDesktopTypesItOnReturnAndRefusesAnotherWithItsMessage) {
    const testsupport::StateKept state;
    struct Case {
        const char *typed;
        double taken;            // 0: refused, the box keeps it as typed and the dialog stays
        const char *message;     // the refusal
    };
    const Case cases[] = {
        {"12,5", 12.5, nullptr},   {"12.5", 12.5, nullptr},  {"9", 9, nullptr},
        {"10,25", 10.25, nullptr}, {"1.000", 1000, nullptr}, {"1.638", 1638, nullptr},
        {"2000", 0, kSizeRange},   {"0,5", 0, kSizeRange},   {"1.639", 0, kSizeRange},
        {"12,345", 0, "Il numero inserito non è valido"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        testsupport::ScriptedAnswerer messages;
        shell::FontChoice choice;
        bool stayed = false;
        const bool confirmed = RunFontDialogWith(choice, [&](QWidget *dialog, QComboBox *size) {
            EXPECT_EQ(size->currentText(), "10,5");
            size->lineEdit()->selectAll();
            QTest::keyClicks(size->lineEdit(), c.typed);
            EXPECT_EQ(size->currentText(), c.typed);   // every key kept
            // Return judges the size and, taken, presses OK, as in the system's font dialog.
            QTest::keyClick(size->lineEdit(), Qt::Key_Return);
            stayed = QApplication::activeModalWidget() == dialog;
            if (!stayed) return;
            // Refused: the size stays as typed, for correction, the focus in its box; OK refuses it again.
            EXPECT_EQ(size->currentText(), c.typed);
            EXPECT_TRUE(size->hasFocus());
            QTest::mouseClick(dialog->findChild<QPushButton *>("fontOk"), Qt::LeftButton);
            EXPECT_EQ(QApplication::activeModalWidget(), dialog);
        });
        EXPECT_EQ(confirmed, c.taken != 0);
        EXPECT_EQ(stayed, c.taken == 0);
        EXPECT_EQ(choice.pointSize, c.taken != 0 ? c.taken : 10.5);
        const std::vector<std::string> told =
            c.message ? std::vector<std::string>{c.message, c.message} : std::vector<std::string>{};
        EXPECT_EQ(messages.texts(), told);
    }
}

TEST(FontDialog, ASizePastTheRangeIsRefusedWhenLeftAndTheBoxKeepsTheFocusAndTheSizeAsTyped) {
    const testsupport::StateKept state;
    testsupport::ScriptedAnswerer messages;
    shell::FontChoice choice;
    const bool confirmed = RunFontDialogWith(choice, [&](QWidget *dialog, QComboBox *size) {
        size->lineEdit()->selectAll();
        QTest::keyClicks(size->lineEdit(), "2000");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(messages.texts(), std::vector<std::string>{kSizeRange});
        EXPECT_EQ(size->currentText(), "2000");
        EXPECT_TRUE(size->hasFocus());
        // Typed again and OK clicked: the click that leaves the box takes the size.
        size->lineEdit()->selectAll();
        QTest::keyClicks(size->lineEdit(), "3000");
        QTest::mouseClick(dialog->findChild<QPushButton *>("fontOk"), Qt::LeftButton);
        EXPECT_EQ(QApplication::activeModalWidget(), dialog);
        EXPECT_EQ(messages.texts(), (std::vector<std::string>{kSizeRange, kSizeRange}));
        EXPECT_EQ(size->currentText(), "3000");
        size->lineEdit()->selectAll();
        QTest::keyClicks(size->lineEdit(), "14,5");
        QTest::mouseClick(dialog->findChild<QPushButton *>("fontOk"), Qt::LeftButton);
    });
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(choice.pointSize, 14.5);
}

// Sizes typed one after another, the largest ones among them: the dialog keeps the size it opened with,
// inside the screen, its buttons in sight; the sample shows the font clipped to its room.
TEST(FontDialog, KeepsItsSizeOnTheScreenWhateverSizeIsTyped) {
    const testsupport::StateKept state;
    testsupport::ScriptedAnswerer messages;
    shell::FontChoice choice;
    RunFontDialogWith(choice, [&](QWidget *dialog, QComboBox *size) {
        QApplication::processEvents();
        const QSize opened = dialog->size();
        const QRect screen = dialog->screen()->availableGeometry();
        for (const char *typed : {"200", "72", "1.638", "200", "8"}) {
            SCOPED_TRACE(typed);
            size->lineEdit()->selectAll();
            QTest::keyClicks(size->lineEdit(), typed);
            QApplication::processEvents();
            EXPECT_EQ(dialog->size(), opened);
            EXPECT_TRUE(screen.contains(dialog->frameGeometry())) << dialog->frameGeometry().width();
            for (const char *button : {"fontOk", "fontCancel"})
                EXPECT_TRUE(dialog->rect().contains(dialog->findChild<QWidget *>(button)->geometry())) << button;
        }
    });
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

// Return and the keypad's Enter keep the meaning the system's font dialog gives them: "OK", from the
// size, the font's name and a check box (which they do not tick); on a button they press that button
// ("Annulla" cancels).
TEST(FontDialog, ReturnAndEnterPressOkFromEveryControlButAnotherButton) {
    for (const auto &key : {std::pair{Qt::Key_Return, Qt::KeyboardModifiers{}},
                           std::pair{Qt::Key_Enter, Qt::KeyboardModifiers{Qt::KeypadModifier}}}) {
        for (const char *control : {"fontSize", "fontName", "fontBold", "fontOk", "fontCancel"}) {
            SCOPED_TRACE(testing::Message() << key.first << " on " << control);
            testsupport::ScriptedAnswerer messages;
            shell::FontChoice choice;
            const bool confirmed = RunFontDialogWith(choice, [&](QWidget *dialog, QComboBox *size) {
                size->lineEdit()->selectAll();
                QTest::keyClicks(size->lineEdit(), "14");
                auto *focus = dialog->findChild<QWidget *>(control);
                focus->setFocus(Qt::TabFocusReason);
                QTest::keyClick(QApplication::focusWidget(), key.first, key.second);
            });
            const bool cancel = std::string(control) == "fontCancel";
            EXPECT_EQ(confirmed, !cancel);
            EXPECT_EQ(choice.pointSize, cancel ? 10.5 : 14);
            EXPECT_FALSE(choice.bold);
            EXPECT_EQ(messages.texts(), std::vector<std::string>{});
        }
    }
}

}  // namespace
