// The menu bar and the dispatch of its keys: the bar's content, the open-windows check of the guarded
// functions, the forms each key shows and what the dispatch prepares before showing them.
#include "core/archives.h"
#include "core/state.h"
#include "isam/vmx.h"
#include "shell/desktop.h"
#include "shell/forms.h"
#include "shell/menu.h"
#include "shell/register.h"
#include "support.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <set>

namespace {

// kGuarded picks between these two refusal texts through shortText. The message is compared whole,
// so a changed space or letter here fails every refused key.
const char *const kLongText = "Tutte le finestre devono essere chiuse prima di effettuare l'operazione richiesta";
const char *const kShortText = "Tutte le finestre devono essere chiuse";

// A form with one text field, to see that a window keeps what was typed into it.
class TextForm : public shell::Form {
public:
    // The name goes to Form twice, so a window made here is found and titled by the same word. The
    // tests reach the field through its object name "text1".
    explicit TextForm(const QString &name) : Form(name, name) {
        auto *layout = new QVBoxLayout(this);
        auto *text = new QLineEdit(this);
        text->setObjectName("text1");
        layout->addWidget(text);
    }
};

// What a modal form showed while an action ran: the form's name and the dialog's title ("" when no
// modal window appeared). The window is closed as its user would close it.
struct ModalSeen {
    QString form;
    QString title;
};

// A modal dialog keeps action() from returning until it is closed, so the timer is armed first. It
// fires inside the dialog's own event loop, notes what is showing and closes it, and only then
// does action() come back. An action that opens nothing returns at once and leaves the timer to
// the processEvents call.
ModalSeen RunExpectingModal(const std::function<void()> &action) {
    ModalSeen seen;
    // A local timer rather than a static singleShot: the slot holds references to locals of this
    // function, and destroying the timer on return ensures that it cannot run after they are gone.
    QTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        QString note;
        if (!modal) {
            // A dialog that failed to become modal is still closed, so that the test ends and says so.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->inherits("QDialog")) modal = w;
            if (!modal) return;
            // The note becomes part of the recorded form name, so "ABOUT" turns into "ABOUT (not
            // modal)" and the caller's comparison fails with the reason in its output.
            note = " (not modal)";
        }
        // The title and the form's name are read before the window is closed, since closing may
        // destroy the objects they come from.
        seen.title = modal->windowTitle();
        if (auto *form = modal->findChild<shell::Form *>()) {
            seen.form = form->objectName() + note;
            form->closeForm();
        } else {
            // A dialog without a Form in it still leaves its title in the result, with form empty
            // unless the window was not modal.
            seen.form = note;
            modal->close();
        }
    });
    timer.start();
    action();
    QCoreApplication::processEvents();   // no modal window: the timer fires here and finds none
    return seen;
}

// Gives each test a fresh visible main window with a menu bar and an MDI work area, where
// non-modal forms appear as subwindows. The messages and beeps that the tests count come from the
// base fixture, and hints is filled by the sink installed in SetUp.
class MenuTest : public testsupport::CompanyYearFixture {
protected:
    void SetUp() override {
        CompanyYearFixture::SetUp();
        // The number of messages is taken at the moment the hint changes. This lets a test prove
        // that the hint came before a message, which the final contents of the two lists could not
        // show.
        core::State().StatusHintSink = [this](const std::string &text) {
            hints.push_back({text, messages.messages().size()});
        };
        shell::RegisterShellForms();
        // "mcfv" gets a form with a real text field, because several tests type into it and later
        // check that the same window still holds the text.
        shell::RegisterForm("mcfv", [] { return new TextForm("mcfv"); });
        window = std::make_unique<QMainWindow>();
        area = new QMdiArea(window.get());
        window->setCentralWidget(area);
        shell::SetWorkArea(area);
        shell::BuildMenuBar(window->menuBar());
        window->resize(1000, 700);
        window->show();
    }

    // The order matters. Forms are closed and their deferred deletions run while the work area
    // still exists, then the shell lets go of the area before window.reset() destroys it as a
    // child of the main window.
    void TearDown() override {
        shell::CloseAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell::SetWorkArea(nullptr);
        window.reset();
        // The sink captures this fixture, while State() is reached globally, so it must be removed
        // before the fixture is destroyed.
        core::State().StatusHintSink = nullptr;
        CompanyYearFixture::TearDown();
    }

    // Closes every form and lets the closed windows go.
    void CloseAll() {
        shell::CloseAllForms();
        // Objects released with deleteLater are not deleted until their DeferredDelete event is
        // delivered. Sending it here keeps closed subwindows out of subWindowList(), whose size is
        // asserted straight after CloseAll.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // findChild searches recursively, so a submenu such as "mcs1" is found just like a menu of the
    // bar. The result is null for a key without a menu, and callers use it unchecked.
    QMenu *Menu(const char *key) { return window->menuBar()->findChild<QMenu *>(QString("menu_") + key); }

    // A menu's entries as "key caption", "-" for a separator and ">caption" for a submenu entry.
    std::vector<std::string> Entries(const char *menuKey) {
        // The key is read from the action's data and the caption from its text: data "a1" with
        // text "Scelta azienda" gives "a1 Scelta azienda". Comparing the resulting vector checks
        // keys, captions, separators and order together.
        std::vector<std::string> out;
        for (QAction *a : Menu(menuKey)->actions()) {
            if (a->isSeparator()) out.push_back("-");
            else if (a->menu()) out.push_back(">" + a->text().toStdString());
            else out.push_back(a->data().toString().toStdString() + " " + a->text().toStdString());
        }
        return out;
    }

    // Counts minimised windows as open but leaves out hidden ones, whereas subWindowList().size()
    // would include both.
    int OpenSubWindows() {
        int n = 0;
        for (QMdiSubWindow *sub : area->subWindowList())
            if (sub->isVisible() || sub->isMinimized()) ++n;
        return n;
    }

    struct Hint {
        std::string text;
        std::size_t messagesBefore;   // messages shown before the hint changed
    };
    std::vector<Hint> hints;
    std::unique_ptr<QMainWindow> window;
    QMdiArea *area = nullptr;
};

// Compares some menus entry by entry and then counts over the whole bar, so that an addition to a
// menu not listed here is noticed as well.
TEST_F(MenuTest, BarShowsElevenMenusWithTheirEntries) {
    std::vector<std::string> bar;
    for (QAction *a : window->menuBar()->actions()) bar.push_back(a->text().toStdString());
    EXPECT_EQ(bar, (std::vector<std::string>{"Azienda", "Registrazioni", "Contabilità", "Piano conti", "Iva",
                                             "Scadenzari", "Clienti", "Fornitori", "Cassa e c/c", "Varie", "?"}));

    EXPECT_EQ(Entries("ma"),
              (std::vector<std::string>{"a1 Scelta azienda", "-", "a2 Nuova azienda", "-", "a3 Dati aziendali"}));
    EXPECT_EQ(Entries("mc"), (std::vector<std::string>{"c1 Scheda contabile", "c2 Riepilogo costi e ricavi",
                                                       "c3 Riepilogo generale", "c3a Progressivi contabili",
                                                       "c4 Registrazione bil. previsionale",
                                                       "c5 Bilancio previsionale", ">Beni ammortizzabili",
                                                       ">Ritenute d'acconto"}));
    EXPECT_EQ(Entries("me"),
              (std::vector<std::string>{
                  "e1 Registrazione tabella", "e2 Visualizzazione tabella", "e3 Registro iva vendite",
                  "e4 Registro iva acquisti", "e5 Registro iva corrispettivi", "e6 Liquidazione",
                  "e7 Liquidazione annuale", "e8 Situazione iva", "e9 Riepilogo corrispettivi",
                  "e10 Registraz. credito anno prec.", "e13 Variazione numero protocollo",
                  "e14 Variazione saldo liquidazione", "e12 Comunicazione Operazioni IVA Spesometro"}));
    EXPECT_EQ(Entries("mv"),
              (std::vector<std::string>{
                  "v1 Agenda", "v2 Cambio password", "v3 Condizioni pagamento", "v3a Etichette", "v6x Invio Email",
                  "v6 Notes", "v4 Numerazione fogli", "v5 Parametri", "v9 Rubrica", "v12 Ricostruzione indici", "-",
                  "v12a Registrazione immagine", "v12b Visualizzazione immagine", "-", "v13 Copia archivi",
                  "v14 Cancellazione archivi", "v15 Duplica archivi", "-", "v16 Backup archivi",
                  "v17 Ripristino archivi", ">Gestione fine/inizio anno"}));
    EXPECT_EQ(Entries("mi")[1], "o1a Registrazione giroconto  c/c e cassa contante");
    EXPECT_EQ(Entries("mz"), (std::vector<std::string>{"z1 Guida - Informazioni su ..."}));
    EXPECT_EQ(Entries("mvs1"), (std::vector<std::string>{"sv1 Apertura archivi nuovo anno",
                                                         "sv2 Trasferimento scadenzario"}));
    // An ASSERT, because the next check reads entry 9 and must not run on a shorter list.
    ASSERT_EQ(Entries("mcs1").size(), 11u);
    EXPECT_EQ(Entries("mcs1")[9], "sc10 Piano amm. manuale");
    EXPECT_EQ(Entries("mcs2"), (std::vector<std::string>{"sc12 Registrazione", "sc13 Visualizzazione registrazioni",
                                                         "sc14 Riepilogo", "sc15 Stampa certificazioni",
                                                         "sc16 Annullamento registrazioni"}));
    // The submenus open from their entries, not from the bar.
    EXPECT_EQ(Menu("mc")->actions()[6]->menu(), Menu("mcs1"));
    EXPECT_EQ(Menu("mv")->actions().last()->menu(), Menu("mvs1"));

    // Over the whole bar: 104 command items with distinct keys, 5 separators, 3 submenu entries; no
    // shortcut, no picture; each item named after its key.
    int items = 0, separators = 0, submenus = 0;
    // A set drops duplicates, so a size equal to the number of items proves that no two commands
    // share a key.
    std::set<QString> keys;
    for (QMenu *menu : window->menuBar()->findChildren<QMenu *>()) {
        if (!menu->objectName().startsWith("menu_")) continue;   // the bar's own overflow menu
        EXPECT_DOUBLE_EQ(menu->font().pointSizeF(), 8.25);
        for (QAction *a : menu->actions()) {
            if (a->isSeparator()) ++separators;
            else if (a->menu()) ++submenus;
            else {
                ++items;
                keys.insert(a->data().toString());
                EXPECT_EQ(a->objectName(), "menu_" + a->data().toString());
                EXPECT_TRUE(a->shortcut().isEmpty());
                EXPECT_TRUE(a->icon().isNull());
                // Qt takes a single '&' in an action's text as the mark of a mnemonic letter, so
                // this also rules out keyboard mnemonics in the captions.
                EXPECT_FALSE(a->text().contains('&'));
            }
        }
    }
    EXPECT_EQ(items, 104);
    EXPECT_EQ(keys.size(), 104u);
    EXPECT_EQ(separators, 5);
    EXPECT_EQ(submenus, 3);
    // The totals agree with the counts above: 104 commands + 5 separators + 3 submenu entries =
    // 112 entries, and 11 menus on the bar + 3 submenus = 14 menus.
    EXPECT_EQ(shell::MenuEntries().size(), 112u);
    EXPECT_EQ(shell::Menus().size(), 14u);
}

// Triggers the actions themselves instead of calling DispatchMenuKey, so it covers the connection
// from the bar to the dispatch, once for a form in the work area and once for a modal one.
TEST_F(MenuTest, ChoosingAnItemOnTheBarShowsItsForm) {
    window->menuBar()->findChild<QAction *>("menu_g5x")->trigger();
    ASSERT_NE(shell::OpenForm("TROVA"), nullptr);
    EXPECT_EQ(shell::OpenForm("TROVA")->windowTitle(), "Ricerca cliente/fornitore");
    EXPECT_EQ(core::State().PartySearchKind, 1);
    // Its title bar shows the program's icon, not the style's own; the desktop knows the program by name.
    const QIcon icon = area->activeSubWindow()->windowIcon();
    EXPECT_FALSE(icon.isNull());
    // QIcon has no equality operator. Equal cache keys show that both icons share the same data,
    // which a non-null check alone would not.
    EXPECT_EQ(icon.cacheKey(), shell::ProgramIcon().cacheKey());
    EXPECT_EQ(QApplication::windowIcon().cacheKey(), shell::ProgramIcon().cacheKey());
    EXPECT_EQ(QGuiApplication::desktopFileName(), "pivra");

    const ModalSeen seen =
        RunExpectingModal([&] { window->menuBar()->findChild<QAction *>("menu_z1")->trigger(); });
    EXPECT_EQ(seen.form, "ABOUT");
    EXPECT_EQ(seen.title, "Pivra 8 Contabilità Ordavena");
}

// One guarded key, the form it opens when nothing stands in the way, and which refusal text it
// gives otherwise.
struct GuardedCase {
    const char *key;
    const char *form;
    bool shortText;
};
// Used by two tests, one expecting refusal and one expecting the form, so a new guarded key added
// here is checked both ways. Only a1 and a2 use the short text.
const GuardedCase kGuarded[] = {
    {"a1", "SCELTA", true},    {"a2", "APRIAZ", true},     {"b9", "ANN", false},    {"sc4", "ANNBENE", false},
    {"sc16", "ANNRA", false},  {"d4", "anpc", false},      {"e1", "rtiva", false},  {"e14", "varsi", false},
    {"v2", "PASSW", false},    {"v12", "VALL2", false},    {"v13", "COPIAPC", false}, {"v14", "cancella", false},
    {"v15", "DUPLICA", false}, {"v16", "BACK1", false},    {"v17", "BACK2", false}, {"sv1", "APANNO", false},
    {"sv2", "TRAPA", false},
};

TEST_F(MenuTest, GuardedFunctionsRefuseWhileAnotherWindowIsOpen) {
    CreateArchives({"pc", "pr", "ct"});
    auto &s = core::State();
    // These three archives are opened only so that the end of the test can show that no refusal
    // closed them.
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("pc"), s.hChartOfAccounts), 0);
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("pr"), s.hProgressivi), 0);
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("ct"), s.hCt), 0);

    shell::Form *invoice = shell::ShowForm("mcfv");
    QTest::keyClicks(invoice->findChild<QLineEdit *>("text1"), "fattura 12");
    QMdiSubWindow *sub = area->subWindowList().first();

    // The second pass repeats the whole table with the window minimised, since a minimised window
    // must block the guarded keys just as a normal one does.
    for (bool minimised : {false, true}) {
        if (minimised) sub->showMinimized();
        for (const auto &c : kGuarded) {
            SCOPED_TRACE(std::string(c.key) + (minimised ? " minimised" : ""));
            messages.clear();
            // Beeps are compared with the count before the call because they add up over the loop,
            // while messages are cleared for each key.
            const int beepsBefore = beeps.count();
            const ModalSeen seen = RunExpectingModal([&] { shell::DispatchMenuKey(c.key); });
            EXPECT_EQ(seen.form, "");
            EXPECT_EQ(beeps.count(), beepsBefore + 1);
            EXPECT_EQ(messages.messages(),
                      (std::vector<testsupport::Message>{{c.shortText ? kShortText : kLongText, 48, ""}}));
            EXPECT_EQ(shell::OpenForm(c.form), nullptr);
        }
    }
    // The invoice window is unchanged and the company year stays open.
    EXPECT_EQ(shell::OpenForm("mcfv"), invoice);
    EXPECT_EQ(invoice->findChild<QLineEdit *>("text1")->text(), "fattura 12");
    EXPECT_EQ(area->subWindowList().size(), 1);
    // A result of 0 from closing each handle is the evidence that it was still open after both
    // passes.
    EXPECT_EQ(isam::VmxClose(s.hChartOfAccounts), 0);
    EXPECT_EQ(isam::VmxClose(s.hProgressivi), 0);
    EXPECT_EQ(isam::VmxClose(s.hCt), 0);
}

// The main window shown in SetUp is visible throughout, so this also proves that it is not counted
// as an open window. Each form is closed by RunExpectingModal before the next key is tried; one
// left open would make the following keys refuse.
TEST_F(MenuTest, GuardedFunctionsOpenTheirFormModallyWhenOnlyTheMainWindowIsOpen) {
    for (const auto &c : kGuarded) {
        SCOPED_TRACE(c.key);
        messages.clear();
        const int beepsBefore = beeps.count();
        const ModalSeen seen = RunExpectingModal([&] { shell::DispatchMenuKey(c.key); });
        EXPECT_EQ(seen.form, c.form);
        EXPECT_EQ(seen.title, shell::FormCaption(c.form));
        EXPECT_TRUE(messages.messages().empty());
        EXPECT_EQ(beeps.count(), beepsBefore);
        EXPECT_EQ(shell::OpenForm(c.form), nullptr);   // closed again
    }
}

// The hidden subwindow still exists in the work area, yet d4 goes ahead. The guard therefore looks
// at whether a window is showing or minimised, not at whether the form has been created.
TEST_F(MenuTest, HiddenFormDoesNotCountAsOpenWindow) {
    shell::ShowForm("mcfv");
    area->subWindowList().first()->hide();
    const ModalSeen seen = RunExpectingModal([] { shell::DispatchMenuKey("d4"); });
    EXPECT_EQ(seen.form, "anpc");
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(MenuTest, ModalFunctionsWithoutCheckOpenBesideOtherWindows) {
    shell::ShowForm("mcfv");
    for (const auto &[key, form] : {std::pair{"e7", "LIQIVA1"}, std::pair{"o7", "ANNCC"},
                                    std::pair{"o11", "ANNMOVCA"}, std::pair{"v12a", "SCANN"},
                                    std::pair{"z1", "ABOUT"}}) {
        SCOPED_TRACE(key);
        // The init-capture is needed because C++17 does not allow a lambda to capture a structured
        // binding by its plain name.
        const ModalSeen seen = RunExpectingModal([key = key] { shell::DispatchMenuKey(key); });
        EXPECT_EQ(seen.form, form);
        EXPECT_EQ(shell::OpenForm(form), nullptr);
    }
    // Messages are not cleared inside the loop, so this single check covers all five keys.
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(beeps.count(), 0);
}

// The company year in use stays open while the choice shows: the choice closes it only when it takes
// another (company::TakeCompanyYear), so that a choice that does not take one leaves it in use.
TEST_F(MenuTest, CompanyChoiceLeavesTheCompanyYearOpenUntilAnotherIsTaken) {
    CreateArchives({"pc", "pr", "ct"});
    auto &s = core::State();
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("pc"), s.hChartOfAccounts), 0);
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("pr"), s.hProgressivi), 0);
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("ct"), s.hCt), 0);
    // Treats the company year as open only if all three handles can be described; one closed
    // archive is enough to make it false.
    const auto open = [&s] {
        isam::FieldSpec spec;
        int keyLength = 0;
        return isam::VmxDescribe(s.hChartOfAccounts, spec, keyLength) &&
               isam::VmxDescribe(s.hProgressivi, spec, keyLength) && isam::VmxDescribe(s.hCt, spec, keyLength);
    };

    bool openWhileChoosing = false;
    // The factory runs while the dispatch is creating the form, which makes it the place to sample
    // the archives after the dispatch has done its preparation but before the choice is answered.
    shell::RegisterForm("SCELTA", [&] {
        openWhileChoosing = open();
        return new TextForm("SCELTA");
    });
    const ModalSeen seen = RunExpectingModal([] { shell::DispatchMenuKey("a1"); });
    // The factory registered above refers to locals of this test and must not stay registered
    // after they are gone.
    shell::RegisterForm("SCELTA", [] { return nullptr; });   // back to the placeholder
    EXPECT_EQ(seen.form, "SCELTA");
    EXPECT_TRUE(openWhileChoosing);
    EXPECT_TRUE(open());
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(beeps.count(), 0);
}

// b2 puts a second window in front and the invoice is then minimised, so b1 has to restore and
// activate it. The unchanged count, the same pointer and the surviving text together show that no
// new form was made.
TEST_F(MenuTest, FormIsShownOnceAndBroughtToTheFront) {
    shell::Form *invoice = shell::ShowForm("mcfv");
    QTest::keyClicks(invoice->findChild<QLineEdit *>("text1"), "cliente Rossi");
    shell::DispatchMenuKey("b2");
    ASSERT_EQ(area->subWindowList().size(), 2);
    area->subWindowList().first()->showMinimized();

    shell::DispatchMenuKey("b1");
    EXPECT_EQ(area->subWindowList().size(), 2);
    EXPECT_EQ(shell::OpenForm("mcfv"), invoice);
    EXPECT_EQ(invoice->findChild<QLineEdit *>("text1")->text(), "cliente Rossi");
    EXPECT_EQ(area->activeSubWindow()->widget(), invoice);
    EXPECT_FALSE(area->activeSubWindow()->isMinimized());
}

TEST_F(MenuTest, ParametersChooseTheSettlementAndTheNotesWindow) {
    auto &s = core::State();
    struct SettlementCase {
        double mode;
        const char *form;
    };
    // Only exactly 1 selects LIQIVAXX. The value 1.5 is there to catch a conversion to integer:
    // truncated it would become 1 and open the wrong form.
    for (const SettlementCase c : {SettlementCase{1.0, "LIQIVAXX"}, SettlementCase{0.0, "LIQIVA"},
                                   SettlementCase{2.0, "LIQIVA"}, SettlementCase{1.5, "LIQIVA"}}) {
        SCOPED_TRACE(c.mode);
        CloseAll();
        s.ParamRec.VatSettlementMode = c.mode;
        shell::DispatchMenuKey("e6");
        ASSERT_EQ(area->subWindowList().size(), 1);
        EXPECT_EQ(area->subWindowList().first()->widget()->objectName(), c.form);
    }

    struct NotesCase {
        const char *mode;
        const char *form;   // "" = nothing opens
    };
    // The mode is text: "2" opens NOTES2, "3" opens nothing and gives no message, and the other
    // values tried, including an empty and a non-numeric one, fall back to NOTES.
    for (const NotesCase c : {NotesCase{"0", "NOTES"}, NotesCase{"1", "NOTES"}, NotesCase{"", "NOTES"},
                              NotesCase{"2", "NOTES2"}, NotesCase{"3", ""}, NotesCase{"x", "NOTES"}}) {
        SCOPED_TRACE(c.mode);
        CloseAll();
        s.ParamRec.NotesMode = c.mode;
        shell::DispatchMenuKey("v6");
        // The first character of an empty form name is the terminating zero, so "" expects 0
        // windows and a real name expects 1.
        EXPECT_EQ(OpenSubWindows(), *c.form ? 1 : 0);
        if (*c.form) {
            EXPECT_NE(shell::OpenForm(c.form), nullptr);
        }
    }
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(MenuTest, PartyKeysPrepareTheirHandOver) {
    auto &s = core::State();
    for (const auto &[key, form] : {std::pair{"g1", "VISCLI"}, std::pair{"g3", "VARCLI"}}) {
        SCOPED_TRACE(key);
        // Set again for each key, because the previous dispatch has already emptied it and the
        // check would otherwise pass by itself.
        s.SelectedPartyName = "ROSSI SPA";
        shell::DispatchMenuKey(key);
        EXPECT_EQ(s.SelectedPartyName, "");
        EXPECT_NE(shell::OpenForm(form), nullptr);
    }
    // The supplier card gets nothing from the menu.
    s.SelectedPartyName = "BIANCHI SRL";
    shell::DispatchMenuKey("h1");
    EXPECT_EQ(s.SelectedPartyName, "BIANCHI SRL");

    shell::DispatchMenuKey("g5x");
    EXPECT_EQ(s.PartySearchKind, 1);
    shell::Form *search = shell::OpenForm("TROVA");
    ASSERT_NE(search, nullptr);
    // g5x and h5x share the TROVA form. The second key changes the search kind to 2 even though
    // the form is already open, and brings back the same window.
    shell::DispatchMenuKey("h5x");
    EXPECT_EQ(s.PartySearchKind, 2);
    EXPECT_EQ(shell::OpenForm("TROVA"), search);
    // Four windows: VISCLI, VARCLI, the one opened by h1, and TROVA, which counts once although
    // two keys asked for it.
    EXPECT_EQ(OpenSubWindows(), 4);
}

TEST_F(MenuTest, ParametersWindowLoadsUnderTheHourglass) {
    // Starts as an arrow so that the check fails if the factory finds no override cursor.
    Qt::CursorShape whileLoading = Qt::ArrowCursor;
    shell::RegisterForm("Parges", [&] {
        if (const QCursor *c = QApplication::overrideCursor()) whileLoading = c->shape();
        return new shell::Form("Parges", "Parametri di gestione");
    });
    shell::DispatchMenuKey("v5");
    shell::RegisterForm("Parges", [] { return nullptr; });
    EXPECT_EQ(whileLoading, Qt::WaitCursor);
    // A null override cursor means that the wait cursor was taken off again; one left on Qt's
    // cursor stack would stay over the whole application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_NE(shell::OpenForm("Parges"), nullptr);
}

TEST_F(MenuTest, UnknownKeysAreReported) {
    // Near misses as well as nonsense: "B1" differs from the valid b1 only by case, "mcs1" names a
    // submenu rather than a command, and "e11" falls in a gap of the e keys. For the empty key the
    // message ends after the space.
    for (const char *key : {"xyz", "B1", "mcs1", "e11", ""}) {
        SCOPED_TRACE(key);
        messages.clear();
        shell::DispatchMenuKey(key);
        EXPECT_EQ(messages.messages(),
                  (std::vector<testsupport::Message>{{std::string("non identificato ") + key, 64, ""}}));
    }
    EXPECT_EQ(OpenSubWindows(), 0);
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(MenuTest, EveryChoiceFirstClearsTheStatusHint) {
    shell::ShowForm("mcfv");   // so that the guarded key is refused
    // One key of each outcome: b2 opens a form, b9 is refused and xyz is unknown. The last two
    // show a message, so for them messagesBefore == 0 proves that the hint was cleared first.
    for (const char *key : {"b2", "b9", "xyz"}) {
        SCOPED_TRACE(key);
        // Cleared after ShowForm and again for each key, so that exactly one hint can be
        // attributed to the dispatch.
        hints.clear();
        messages.clear();
        shell::DispatchMenuKey(key);
        ASSERT_EQ(hints.size(), 1u);
        EXPECT_EQ(hints[0].text, "");
        EXPECT_EQ(hints[0].messagesBefore, 0u);
    }
}

}  // namespace
