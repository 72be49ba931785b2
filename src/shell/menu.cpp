/*
 * Turns two constant tables into the menu bar and carries out the entry the user picks.
 * BuildMenuBar walks the menus in table order and gives each action its entry's key; a triggered
 * action passes that key to DispatchMenuKey, which finds the entry again, applies the open-windows
 * check, sets what the form needs in the shared state and opens it. Captions, order and the usual
 * form of an entry are thus changed in the tables alone, while entries whose form or preparation
 * depends on more than the table are handled by key in the dispatch.
 */
#include "shell/menu.h"
#include "shell/hourglass.h"

#include "core/message.h"
#include "core/notesmode.h"
#include "core/state.h"
#include "core/status.h"
#include "platform/beep.h"
#include "shell/forms.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>

namespace shell {

namespace {

// Short names that keep each row of the entry table on one line.
constexpr auto Item = MenuEntryKind::Item;
constexpr auto Sep = MenuEntryKind::Separator;
constexpr auto Sub = MenuEntryKind::Submenu;

// The menus in the order in which the bar receives them; a submenu is declared after the entry that
// opens it.
const std::vector<MenuDef> kMenus = {
    {"ma", "Azienda", false},     {"mb", "Registrazioni", false}, {"mc", "Contabilità", false},
    {"mcs1", "", true},           {"mcs2", "", true},             {"md", "Piano conti", false},
    {"me", "Iva", false},         {"mf", "Scadenzari", false},    {"mg", "Clienti", false},
    {"mh", "Fornitori", false},   {"mi", "Cassa e c/c", false},   {"mv", "Varie", false},
    {"mvs1", "", true},           {"mz", "?", false},
};

// Every entry of every menu, in order. "e6" and "v6" name the form they show by default; the dispatch
// chooses the other one by a parameter.
const std::vector<MenuEntry> kEntries = {
    {"ma", Item, "a1", "Scelta azienda", "SCELTA", MenuShow::GuardedShort},
    {"ma", Sep, "", "", "", MenuShow::None},
    {"ma", Item, "a2", "Nuova azienda", "APRIAZ", MenuShow::GuardedShort},
    {"ma", Sep, "", "", "", MenuShow::None},
    {"ma", Item, "a3", "Dati aziendali", "REGDATI", MenuShow::Modeless},
    {"mb", Item, "b1", "Fattura vendita", "mcfv", MenuShow::Modeless},
    {"mb", Item, "b2", "Fattura vendita senza indicazione conto", "mcfvw", MenuShow::Modeless},
    {"mb", Item, "b3", "Fattura acquisto", "MCFA", MenuShow::Modeless},
    {"mb", Item, "b4", "Fattura acquisto senza indicazione conto", "MCFAW", MenuShow::Modeless},
    {"mb", Item, "b3x", "Fattura acquisto reverse charge", "MCREVERSE", MenuShow::Modeless},
    {"mb", Item, "b3y", "Fattura acquisto intracomunitaria", "MCINTRA", MenuShow::Modeless},
    {"mb", Item, "b5", "Corrispettivo", "mcco", MenuShow::Modeless},
    {"mb", Item, "b6", "Nota credito cliente", "mccv", MenuShow::Modeless},
    {"mb", Item, "b7", "Nota credito fornitore", "MCCA", MenuShow::Modeless},
    {"mb", Item, "b8", "Importi fuori iva", "mcyy", MenuShow::Modeless},
    {"mb", Item, "b8a", "Visualizzazione registrazioni", "VISREG", MenuShow::Modeless},
    {"mb", Item, "b9", "Revisione e annullamento", "ANN", MenuShow::GuardedLong},
    {"mc", Item, "c1", "Scheda contabile", "STASCHE", MenuShow::Modeless},
    {"mc", Item, "c2", "Riepilogo costi e ricavi", "RIEP1", MenuShow::Modeless},
    {"mc", Item, "c3", "Riepilogo generale", "riep2", MenuShow::Modeless},
    {"mc", Item, "c3a", "Progressivi contabili", "PROGRES", MenuShow::Modeless},
    {"mc", Item, "c4", "Registrazione bil. previsionale", "REGBP", MenuShow::Modeless},
    {"mc", Item, "c5", "Bilancio previsionale", "riep3", MenuShow::Modeless},
    {"mc", Sub, "mcs1", "Beni ammortizzabili", "", MenuShow::None},
    {"mc", Sub, "mcs2", "Ritenute d'acconto", "", MenuShow::None},
    {"mcs1", Item, "sc1", "Registrazione", "REGBENE", MenuShow::Modeless},
    {"mcs1", Item, "sc2", "Variazione", "VARBENE", MenuShow::Modeless},
    {"mcs1", Item, "sc3", "Visualizzazione", "VISBENE", MenuShow::Modeless},
    {"mcs1", Item, "sc4", "Annullamento", "ANNBENE", MenuShow::GuardedLong},
    {"mcs1", Item, "sc5", "Stampa schede", "STABENE", MenuShow::Modeless},
    {"mcs1", Item, "sc6", "Ammortamento", "AMMBENE", MenuShow::Modeless},
    {"mcs1", Item, "sc7", "Annullamento ammortamento", "ANNAMM", MenuShow::Modeless},
    {"mcs1", Item, "sc8", "Riepilogo", "RIEPBENE", MenuShow::Modeless},
    {"mcs1", Item, "sc9", "Elenco", "ELENBENE", MenuShow::Modeless},
    {"mcs1", Item, "sc10", "Piano amm. manuale", "PIANOBENE", MenuShow::Modeless},
    {"mcs1", Item, "sc11", "Dismissione", "DIMISBENE", MenuShow::Modeless},
    {"mcs2", Item, "sc12", "Registrazione", "REGRA", MenuShow::Modeless},
    {"mcs2", Item, "sc13", "Visualizzazione registrazioni", "VISRA", MenuShow::Modeless},
    {"mcs2", Item, "sc14", "Riepilogo", "STARA", MenuShow::Modeless},
    {"mcs2", Item, "sc15", "Stampa certificazioni", "STARA2", MenuShow::Modeless},
    {"mcs2", Item, "sc16", "Annullamento registrazioni", "ANNRA", MenuShow::GuardedLong},
    {"md", Item, "d1", "Registrazione", "RPC", MenuShow::Modeless},
    {"md", Item, "d2", "Variazione", "VARPC", MenuShow::Modeless},
    {"md", Item, "d3", "Visualizzazione", "vispc", MenuShow::Modeless},
    {"md", Item, "d4", "Annullamento", "anpc", MenuShow::GuardedLong},
    {"md", Item, "d5", "Stampa", "STPC", MenuShow::Modeless},
    {"md", Item, "d6", "Struttura piano dei conti", "LISTAPC", MenuShow::Modeless},
    {"me", Item, "e1", "Registrazione tabella", "rtiva", MenuShow::GuardedLong},
    {"me", Item, "e2", "Visualizzazione tabella", "vistiva", MenuShow::Modeless},
    {"me", Item, "e3", "Registro iva vendite", "STRIV", MenuShow::Modeless},
    {"me", Item, "e4", "Registro iva acquisti", "STRIA", MenuShow::Modeless},
    {"me", Item, "e5", "Registro iva corrispettivi", "STRIC", MenuShow::Modeless},
    {"me", Item, "e6", "Liquidazione", "LIQIVA", MenuShow::Modeless},
    {"me", Item, "e7", "Liquidazione annuale", "LIQIVA1", MenuShow::Modal},
    {"me", Item, "e8", "Situazione iva", "VIVA", MenuShow::Modeless},
    {"me", Item, "e9", "Riepilogo corrispettivi", "RIEPCORR", MenuShow::Modeless},
    {"me", Item, "e10", "Registraz. credito anno prec.", "REGCRED", MenuShow::Modeless},
    {"me", Item, "e13", "Variazione numero protocollo", "VARPROT", MenuShow::Modeless},
    {"me", Item, "e14", "Variazione saldo liquidazione", "varsi", MenuShow::GuardedLong},
    {"me", Item, "e12", "Comunicazione Operazioni IVA Spesometro", "ELENCO", MenuShow::Modeless},
    {"mf", Item, "f1", "Registrazione", "REGSCA", MenuShow::Modeless},
    {"mf", Item, "f2", "Variazione", "VARSCA", MenuShow::Modeless},
    {"mf", Item, "f3", "Visualizzazione", "VISSCA", MenuShow::Modeless},
    {"mf", Item, "f4", "Stampa", "STSCAD", MenuShow::Modeless},
    {"mf", Item, "f5", "Registrazione pagamento", "REGPF", MenuShow::Modeless},
    {"mg", Item, "g1", "Visualizzazione", "VISCLI", MenuShow::Modeless},
    {"mg", Item, "g2", "Registrazione", "RCLIENTE", MenuShow::Modeless},
    {"mg", Item, "g3", "Variazione", "VARCLI", MenuShow::Modeless},
    {"mg", Item, "g4", "Stampa parametrica", "sps", MenuShow::Modeless},
    {"mg", Item, "g5", "Sollecito pagamenti", "SOLL", MenuShow::Modeless},
    {"mg", Item, "g5x", "Ricerca cliente", "TROVA", MenuShow::Modeless},
    {"mh", Item, "h1", "Visualizzazione", "visforn", MenuShow::Modeless},
    {"mh", Item, "h2", "Registrazione", "regforn", MenuShow::Modeless},
    {"mh", Item, "h3", "Variazione", "varforn", MenuShow::Modeless},
    {"mh", Item, "h4", "Stampa parametrica", "spsforn", MenuShow::Modeless},
    {"mh", Item, "h5x", "Ricerca fornitore", "TROVA", MenuShow::Modeless},
    {"mi", Item, "o1", "Registrazione movimenti", "REGMOVCC", MenuShow::Modeless},
    {"mi", Item, "o1a", "Registrazione giroconto  c/c e cassa contante", "REGMVCC2", MenuShow::Modeless},
    {"mi", Item, "o2", "Visualizzazione movimenti", "VISMOVCC", MenuShow::Modeless},
    {"mi", Item, "o3", "Stampa movimenti", "STAMOVCC", MenuShow::Modeless},
    {"mi", Item, "o4", "Registrazione conto corrente", "REGCC", MenuShow::Modeless},
    {"mi", Item, "o5", "Visualizzazione conto corrente", "VISCC", MenuShow::Modeless},
    {"mi", Item, "o6", "Variazione conto corrente", "VARCC", MenuShow::Modeless},
    {"mi", Item, "o7", "Annullamento conto corrente", "ANNCC", MenuShow::Modal},
    {"mi", Item, "o8", "Situazione c/c e cassa contante", "SITCC", MenuShow::Modeless},
    {"mi", Item, "o9", "Visualizzazione movimenti cassa", "VISMOVCA", MenuShow::Modeless},
    {"mi", Item, "o10", "Stampa movimenti cassa", "STAMOVCA", MenuShow::Modeless},
    {"mi", Item, "o11", "Annullamento movimenti", "ANNMOVCA", MenuShow::Modal},
    {"mv", Item, "v1", "Agenda", "AGENDA", MenuShow::Modeless},
    {"mv", Item, "v2", "Cambio password", "PASSW", MenuShow::GuardedLong},
    {"mv", Item, "v3", "Condizioni pagamento", "REGPAG", MenuShow::Modeless},
    {"mv", Item, "v3a", "Etichette", "ETIC", MenuShow::Modeless},
    {"mv", Item, "v6x", "Invio Email", "POSTA1", MenuShow::Modeless},
    {"mv", Item, "v6", "Notes", "NOTES", MenuShow::Modeless},
    {"mv", Item, "v4", "Numerazione fogli", "NUMERAZ", MenuShow::Modeless},
    {"mv", Item, "v5", "Parametri", "Parges", MenuShow::Modeless},
    {"mv", Item, "v9", "Rubrica", "RUBRICA", MenuShow::Modeless},
    {"mv", Item, "v12", "Ricostruzione indici", "VALL2", MenuShow::GuardedLong},
    {"mv", Sep, "", "", "", MenuShow::None},
    {"mv", Item, "v12a", "Registrazione immagine", "SCANN", MenuShow::Modal},
    {"mv", Item, "v12b", "Visualizzazione immagine", "SCANN1", MenuShow::Modeless},
    {"mv", Sep, "", "", "", MenuShow::None},
    {"mv", Item, "v13", "Copia archivi", "COPIAPC", MenuShow::GuardedLong},
    {"mv", Item, "v14", "Cancellazione archivi", "cancella", MenuShow::GuardedLong},
    {"mv", Item, "v15", "Duplica archivi", "DUPLICA", MenuShow::GuardedLong},
    {"mv", Sep, "", "", "", MenuShow::None},
    {"mv", Item, "v16", "Backup archivi", "BACK1", MenuShow::GuardedLong},
    {"mv", Item, "v17", "Ripristino archivi", "BACK2", MenuShow::GuardedLong},
    {"mv", Sub, "mvs1", "Gestione fine/inizio anno", "", MenuShow::None},
    {"mvs1", Item, "sv1", "Apertura archivi nuovo anno", "APANNO", MenuShow::GuardedLong},
    {"mvs1", Item, "sv2", "Trasferimento scadenzario", "TRAPA", MenuShow::GuardedLong},
    {"mz", Item, "z1", "Guida - Informazioni su ...", "ABOUT", MenuShow::Modal},
};

// Both guarded kinds need the same check and differ only in the text of the refusal.
bool IsGuarded(MenuShow show) { return show == MenuShow::GuardedShort || show == MenuShow::GuardedLong; }

// Looks only at entries that open a form, so the key of a submenu such as "mcs1" gives nullptr
// just as an unknown key does. The first match wins, so item keys must be unique across all menus,
// not just within one. The pointer leads into the constant table and stays valid while the program
// runs.
const MenuEntry *FindItem(const QString &key) {
    for (const auto &e : kEntries)
        if (e.kind == MenuEntryKind::Item && key == QString::fromUtf8(e.key)) return &e;
    return nullptr;
}

// The open-windows check: passes when no window but the main one is visible (a minimised window
// counts, a loaded hidden form does not); otherwise beeps, says why and refuses.
bool CheckNoOtherWindows(bool shortText) {
    auto &s = core::State();
    // The count goes through the shared LoopIndex, so a value kept there by other code is
    // overwritten by each check, passed or refused.
    s.LoopIndex = static_cast<std::int16_t>(VisibleWindowCount());
    // The main window itself accounts for one, so 1 passes, while a single further window makes 2
    // and is refused.
    if (s.LoopIndex <= 1) return true;
    platform::Beep();
    core::ShowMessage(shortText ? "Tutte le finestre devono essere chiuse"
                                : "Tutte le finestre devono essere chiuse prima di effettuare l'operazione richiesta",
                      core::kStyleExclamation, "");
    return false;
}



// Starts from the system's general font and not from the menu font, then fixes size and weight, so
// only the typeface follows the desktop's settings. The size needs the floating-point setter
// because 8.25 is not a whole number of points.
QFont MenuFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(8.25);
    font.setWeight(QFont::Normal);
    return font;
}

// The bar's look: the program's sans font at 8.25 points, disabled entries in silver.
void StyleMenuWidget(QWidget *w) {
    w->setFont(MenuFont());
    QPalette palette = w->palette();
    const QColor silver(192, 192, 192);
    // Widget styles differ in the role they take menu text from, so all three get the silver. Only
    // the disabled group is changed; enabled entries keep the colours they had.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, silver);
    // palette() gave a copy, so the changes show only once it is set back.
    w->setPalette(palette);
}

}  // namespace

// Both tables are handed out by constant reference: callers see the very rows that the bar and the
// dispatch use, and cannot change them.
const std::vector<MenuDef> &Menus() { return kMenus; }

const std::vector<MenuEntry> &MenuEntries() { return kEntries; }

// Builds everything in one pass over kMenus. It only appends, so a second call on the same bar
// would double every menu. Qt's parent links own the menus and actions, and nothing has to be kept
// here after the return.
void BuildMenuBar(QMenuBar *bar) {
    StyleMenuWidget(bar);
    // Menus created so far, by key. This is how a submenu made while its parent is filled is found
    // again when its own turn comes.
    QHash<QString, QMenu *> menus;
    for (const MenuDef &def : kMenus) {
        const QString menuKey = QString::fromUtf8(def.key);
        // Gives nullptr for a key not created yet, which is the normal case for a top-level menu.
        QMenu *menu = menus.value(menuKey);
        // Only top-level menus are created here. A submenu was already created by the entry that
        // opens it: "mc" is filled first and puts "mcs1" and "mcs2" into the hash, and the next
        // two rounds fill them. Were "mcs1" listed before "mc", it would be skipped below and
        // later appear in the bar with no entries.
        if (!def.submenu) {
            menu = bar->addMenu(QString::fromUtf8(def.caption));
            menu->setObjectName("menu_" + menuKey);
            // A popup menu is a window of its own and does not inherit the bar's font by default,
            // so each menu is styled separately.
            StyleMenuWidget(menu);
            menus.insert(menuKey, menu);
        }
        if (!menu) continue;   // a submenu that no entry opens
        // The whole table is searched for each menu, so the rows of one menu need not stand
        // together; only their order among themselves decides the order on screen.
        for (const MenuEntry &e : kEntries) {
            if (menuKey != QString::fromUtf8(e.menu)) continue;
            const QString key = QString::fromUtf8(e.key);
            switch (e.kind) {
            case MenuEntryKind::Separator:
                menu->addSeparator();
                break;
            case MenuEntryKind::Submenu: {
                QMenu *sub = menu->addMenu(QString::fromUtf8(e.caption));
                sub->setObjectName("menu_" + key);
                StyleMenuWidget(sub);
                // Without this the submenu would open but stay empty, since its own round could
                // not find it.
                menus.insert(key, sub);
                break;
            }
            case MenuEntryKind::Item: {
                QAction *action = menu->addAction(QString::fromUtf8(e.caption));
                // The object name carries the prefix "menu_" while the data holds the bare key, so
                // code that has the action can pass its data straight to DispatchMenuKey.
                action->setObjectName("menu_" + key);
                action->setData(key);
                // The key is captured by copy because the local variable ends with this round of
                // the loop. With the action as context, the connection ends when the action is
                // deleted.
                QObject::connect(action, &QAction::triggered, action, [key] { DispatchMenuKey(key); });
                break;
            }
            }
        }
    }
}

// Needs no action or menu bar, only a key, so an entry can also be started from elsewhere. Steps
// run in a fixed order: look up, check the open windows, prepare the shared state, open the form.
void DispatchMenuKey(const QString &key) {
    core::ClearStatusHint();
    const MenuEntry *entry = FindItem(key);
    if (!entry) {
        // The unknown key is shown as it came, which helps to find a caller whose key does not
        // match the table.
        core::ShowMessage("non identificato " + key.toStdString(), core::kStyleInformation, "");
        return;
    }
    // Checked before form and state are prepared, so a refusal opens nothing and leaves the values
    // set below as they were.
    if (IsGuarded(entry->show) && !CheckNoOtherWindows(entry->show == MenuShow::GuardedShort)) return;

    auto &s = core::State();
    // The table's form is the starting value; the branches below replace it or prepare state for
    // it, and a key without a branch uses it unchanged.
    QString form = QString::fromUtf8(entry->form);
    // "a1": the company year in use stays open until the choice takes another (company::TakeCompanyYear),
    // so that a choice given up leaves it in use.
    if (key == "e6") {
        // Only exactly 1 selects LIQIVAXX; any other value, 0 included, falls to LIQIVA.
        form = s.ParamRec.VatSettlementMode == 1.0 ? "LIQIVAXX" : "LIQIVA";
    } else if (key == "v6") {
        // The Notes button of the toolbar makes the same choice from the same parameter, so a new
        // mode has to be added in both places.
        switch (core::NotesModeWindow(s.ParamRec.NotesMode)) {
        case core::NotesWindow::Notebook: form = "NOTES"; break;
        case core::NotesWindow::Notecards: form = "NOTES2"; break;
        // In this mode the entry does nothing and gives no message.
        case core::NotesWindow::None: return;
        }
    } else if (key == "g1" || key == "g3") {
        // Must happen before the form opens, so that a name left by earlier work is no longer
        // there when it starts.
        s.SelectedPartyName.clear();
    } else if (key == "g5x") {
        // "g5x" and "h5x" open the same form, TROVA, and this value is the only difference between
        // them: 1 for customers, 2 for suppliers. It has to be set before the form is shown.
        s.PartySearchKind = 1;
    } else if (key == "h5x") {
        s.PartySearchKind = 2;
    } else if (key == "v5") {
        // The object lives until the return, so it spans the opening of the form. That is why this
        // branch shows the form itself and leaves early; as a result the show mode given for "v5"
        // in the table plays no part in how the form opens.
        shell::Hourglass hourglass;
        ShowForm(form);
        return;
    }

    // Everything that is not modeless opens modally, guarded entries included: "b1" opens mcfv
    // beside other windows, while "a1" first passes the check and then holds the program in
    // SCELTA. MenuShow::None cannot arrive here, because in the table only separators and submenus
    // carry it and the lookup skips those.
    if (entry->show == MenuShow::Modeless) ShowForm(form);
    else ShowFormModal(form);
}

}  // namespace shell
