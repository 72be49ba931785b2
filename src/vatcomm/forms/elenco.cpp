/*
 * Runs the eleven-tab screen on which a tax communication is filled in, saved, generated and
 * printed. The constructor builds the tabs, registers the lists and ends with Load, which fills
 * the choices and the company's data. From then on the widgets hold the state of tabs 1 and 2, and
 * lists_ holds the rows of tabs 3 to 9. Saving and generating take a fresh ScreenData from
 * ReadScreenData together with lists_; opening goes the other way through WriteScreenData.
 * Meanwhile signals, the field watch and the event filter keep dependent fields in step.
 */
#include "vatcomm/forms/elenco.h"

#include "core/dates.h"
#include "core/message.h"
#include "core/operation.h"
#include "core/state.h"
#include "platform/beep.h"
#include "shell/appearance.h"
#include "shell/datebox.h"
#include "shell/fieldwatch.h"
#include "shell/hourglass.h"
#include "shell/mainwindow.h"
#include "shell/numberbox.h"
#include "shell/tabrows.h"
#include "shell/twips.h"
#include "vatcomm/commfile.h"
#include "vatcomm/forms/entrydialogs.h"
#include "vatcomm/forms/entrypanels.h"
#include "vatcomm/forms/helptext.h"
#include "vatcomm/forms/listview.h"
#include "vatcomm/forms/modelprintform.h"
#include "vatcomm/forms/screenlists.h"
#include "vatcomm/workfiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace vatcomm {

namespace {

using shell::Place;
using shell::TwipsRect;

const QColor kEditableBack(0xFF, 0xFF, 0xFF);
const QColor kLockedBack(0xE0, 0xE0, 0xE0);
constexpr int kFieldHeight = 285;   // twips
constexpr int kTwipsPerChar = 120;  // a Courier New character of the fields


const char *const kYear2012Warning =
    "L'anno contabile è il 2012. Il termine per l'invio è scaduto. Se si richiama una comunicazione potrebbe "
    "essere stata effettuata con una versione precedente del programma. Verificare bene tutti i dati.";
const char *const kLaterYearWarning =
    "L'anno contabile non è il 2013. Questa funzione è solo per la comunicazione relativa all'anno 2013. Per "
    "anni successivi attendere nuove disposizioni.";

QFont FieldFont() { return QFont("Courier New"); }

// Entries keep the array's order, and their position is what ScreenData stores as the chosen line,
// so reordering an array changes what a stored line stands for.
template <std::size_t N>
void AddEntries(QComboBox *combo, const std::array<const char *, N> &entries) {
    for (const char *entry : entries) combo->addItem(QString::fromUtf8(entry));
}

// The busy callback of a long operation: the hourglass while it is on.
std::function<void(bool)> HourglassWhileBusy(std::unique_ptr<shell::Hourglass> &hourglass) {
    // The callback holds a reference to the caller's pointer, so that pointer must outlive each
    // call. If the caller returns while the hourglass is still on, its own unique_ptr releases it.
    return [&hourglass](bool on) {
        if (on) hourglass = std::make_unique<shell::Hourglass>();
        else hourglass.reset();
    };
}

// Selects the option of a group of two that is on; with neither on, both are cleared.
void RestoreOptions(QRadioButton *first, QRadioButton *second, bool firstOn, bool secondOn) {
    // With both flags on, the first option wins. Checking an option that was off emits toggled, so
    // the connected reaction runs here, before the caller goes on to fill the fields.
    if (firstOn || secondOn) {
        (firstOn ? first : second)->setChecked(true);
        return;
    }
    // Clearing emits toggled(false) only, which the connected handlers ignore, so the dependent
    // fields stay as editable or locked as they were.
    for (QRadioButton *option : {first, second}) {
        option->setAutoExclusive(false);  // an exclusive group keeps one option selected
        option->setChecked(false);
        option->setAutoExclusive(true);
    }
}

// The text fields of tab 1 by the member of ScreenData that holds each; date boxes as they show.
struct BoundText {
    std::string ScreenData::*data;
    QLineEdit *field;
};
// One table serves ReadScreenData and WriteScreenData, so a field added here travels both ways and
// one left out travels neither. Pointers to members keep it free of any particular ScreenData. It
// copies the field pointers as they stand, so BuildTaxpayerTab must have run before.
std::vector<BoundText> TextFieldsOf(const ELENCO &f) {
    return {{&ScreenData::text1, f.text1},     {&ScreenData::text2, f.text2},     {&ScreenData::text3, f.text3},
            {&ScreenData::text1xx, f.text1xx}, {&ScreenData::Text9a, f.Text9a},   {&ScreenData::Text9b, f.Text9b},
            {&ScreenData::text500, f.text500}, {&ScreenData::text501, f.text501}, {&ScreenData::text502, f.text502},
            {&ScreenData::text503, f.text503}, {&ScreenData::text504, f.text504}, {&ScreenData::text10, f.text10},
            {&ScreenData::Text650, f.Text650}, {&ScreenData::Text651, f.Text651}, {&ScreenData::text7, f.text7},
            {&ScreenData::Text8, f.Text8},     {&ScreenData::text9, f.text9},     {&ScreenData::Text601, f.Text601},
            {&ScreenData::Text602, f.Text602}, {&ScreenData::Text603, f.Text603}, {&ScreenData::Text604, f.Text604},
            {&ScreenData::Text605, f.Text605}, {&ScreenData::Text606, f.Text606}, {&ScreenData::Text607, f.Text607},
            {&ScreenData::Text608, f.Text608}, {&ScreenData::Text609, f.Text609}};
}

// The lists of tabs 1 and 2 by the member of ScreenData that holds the chosen line of each.
struct BoundLine {
    int *data;
    QComboBox *combo;
};
// The entries point into `d` and are good only while that object lives. The screen counts its
// Combo1A from 1 and the data from 0, so d.Combo1A[0] goes with f.Combo1A[1].
std::vector<BoundLine> ChosenLinesOf(const ELENCO &f, ScreenData &d) {
    std::vector<BoundLine> lines = {{&d.Combo500, f.Combo500}, {&d.combo2, f.combo2},   {&d.Combo601, f.Combo601},
                                    {&d.Combo602, f.Combo602}, {&d.ComboX1, f.ComboX1}, {&d.ComboX2, f.ComboX2},
                                    {&d.ComboY1, f.ComboY1},   {&d.ComboY2, f.ComboY2}};
    for (std::size_t i = 0; i < d.Combo1A.size(); ++i) lines.push_back({&d.Combo1A[i], f.Combo1A[i + 1]});
    return lines;
}

// A chosen line in a list: kNoLine for none; a line the list lacks leaves it as it was.
void RestoreLine(QComboBox *combo, int position) {
    // Lines count from 0, so in a list of three the last position taken is 2, and 3 changes
    // nothing.
    if (position >= kNoLine && position < combo->count()) combo->setCurrentIndex(position);
}

// Editable fields are white, the others grey; a list that cannot be edited cannot be opened either.
void SetEditable(QWidget *field, bool on) {
    // A read-only text field can still be entered and its text copied. A drop-down list has no
    // read-only state, so it is disabled as a whole.
    if (auto *edit = qobject_cast<QLineEdit *>(field)) edit->setReadOnly(!on);
    else field->setEnabled(on);
    QPalette pal = field->palette();
    // Base is the background role of text fields and Button that of buttons and drop-down lists;
    // setting both lets one function serve either kind of widget.
    pal.setColor(QPalette::Base, on ? kEditableBack : kLockedBack);
    pal.setColor(QPalette::Button, on ? kEditableBack : kLockedBack);
    field->setPalette(pal);
}

// Without a width the label gets 100 twips for each character and one more: "Sesso:" has 6
// characters and is 700 twips wide.
QLabel *Caption(QWidget *parent, const QString &text, int left, int top, int width = 0) {
    auto *label = new QLabel(text, parent);
    const int w = width > 0 ? width : (static_cast<int>(text.size()) + 1) * 100;
    label->setGeometry(TwipsRect(left, top, w, kFieldHeight));
    return label;
}

// A text field of `length` characters at most, in Courier New.
template <class Field>
Field *TextField(QWidget *parent, const char *name, int left, int top, int length, int width = 0) {
    // The width follows from the length unless one is passed: 16 characters give 16 * 120 + 180 =
    // 2100 twips. A narrower width passed by the caller does not shorten what can be typed, since
    // the text scrolls inside the field.
    auto *field = Place<Field>(parent, name,
                               TwipsRect(left, top, width > 0 ? width : length * kTwipsPerChar + 180, kFieldHeight));
    field->setFont(FieldFont());
    // A length of 0 leaves the widget's own limit in force instead of forbidding input.
    if (length > 0) field->setMaxLength(length);
    return field;
}

shell::DateBox *DateField(QWidget *parent, const char *name, int left, int top) {
    // 1380 twips is the width TextField would give to ten characters: 10 * 120 + 180.
    auto *field = Place<shell::DateBox>(parent, name, TwipsRect(left, top, 1380, kFieldHeight));
    field->setFont(FieldFont());
    return field;
}

QComboBox *DropDown(QWidget *parent, const char *name, const QRect &place) {
    auto *combo = Place<QComboBox>(parent, name, place);
    // Without free typing, the chosen position says everything about the list's state, which is
    // why ScreenData can hold a number for it.
    combo->setEditable(false);
    combo->setFont(FieldFont());
    return combo;
}

QPushButton *Button(QWidget *parent, const char *name, const QString &caption, const QRect &place) {
    return Place<QPushButton>(parent, name, place, caption);
}

// The buttons under each list fed by the registers, from the left: "Carica dati" (with a blank after it
// on the note tabs), "Inserimento dati manuale" and "Elimina riga".
struct ListButtonNames {
    const char *load, *manual, *remove;
};
// Places are in pixels, not twips, with 8 between the buttons: the third ends at 324 + 120 = 444,
// so a page's own extra button can start at 452. The three pointers are set through references to
// the caller's members.
void PlaceListButtons(QWidget *page, int top, const ListButtonNames &names, const QString &loadCaption,
                      QPushButton *&load, QPushButton *&manual, QPushButton *&remove) {
    load = Button(page, names.load, loadCaption, QRect(8, top, 120, 26));
    manual = Button(page, names.manual, "Inserimento dati manuale", QRect(136, top, 180, 26));
    remove = Button(page, names.remove, "Elimina riga", QRect(324, top, 120, 26));
}

}  // namespace

// The order of the steps matters. The watch must exist before BuildTaxpayerTab hands it fields,
// the pages before the builders look them up by position, and the widgets before Load fills them.
ELENCO::ELENCO() : shell::Form("ELENCO") {
    resize(shell::TwipsToPixels(15135), shell::TwipsToPixels(8880));
    // The default tint applies only when no background has been chosen; Load handles the values
    // above 0 for the tab control and for Picture1.
    if (core::State().ParamRec.FormBackground <= 0) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, shell::ExactWindowsColour(0xE8EDED));
        setPalette(pal);
        setAutoFillBackground(true);
    }
    // Both callbacks reach back into this object, so the destructor has to stop the watch while
    // the fields are still there.
    watch_ = new shell::FieldWatch(
        this, [this](QWidget *field) { FieldEntered(field); }, [this](QWidget *field) { FieldLeft(field); });

    TabPro1 = Place<QTabWidget>(this, "TabPro1", TwipsRect(60, 120, 15015, 8160));
    const char *const captions[] = {"1) Dati contribuente",
                                    "2) Parametri Iva",
                                    "3) Fatture emesse (vendite)",
                                    "4) Fatture ricevute (acquisti)",
                                    "5) Note variazione emesse",
                                    "6) Note variazione ricevute",
                                    "7) Operazioni senza fattura a residenti",
                                    "8) Operazioni con soggetti non residenti",
                                    "9) Acquisti da non residenti",
                                    "10) Generazione file/Stampa",
                                    "11) Guida"};
    // Pages are found by position later on, one less than the number in the caption: "10)
    // Generazione file/Stampa" is widget(9). A tab inserted in the middle would shift the
    // builders' indexes.
    for (const char *caption : captions) TabPro1->addTab(new QWidget, QString::fromUtf8(caption));

    command51 = Button(this, "command51", "Apri", TwipsRect(240, 8400, 1215, 375));
    command52 = Button(this, "command52", "Salva", TwipsRect(1560, 8400, 1215, 375));
    command1 = Button(this, "command1", "Chiudi", TwipsRect(12600, 8400, 1215, 375));
    shell::CloseButton(this, command1);
    connect(command51, &QPushButton::clicked, this, [this] { OpenWorkFiles(); });
    connect(command52, &QPushButton::clicked, this, [this] {
        // A click straight from a date refused as it is left: that has told the user, and it is not kept.
        if (!watch_->backToRefused()) SaveWorkFiles(ReadScreenData(), lists_);
    });

    BuildTaxpayerTab(TabPro1->widget(0));
    BuildParametersTab(TabPro1->widget(1));
    BuildListTabs();
    BuildFileTab(TabPro1->widget(9));
    Text1ww = Place<QPlainTextEdit>(TabPro1->widget(10), "Text1ww", QRect(8, 8, 980, 505));
    Text1ww->setReadOnly(true);
    Text1ww->setFont(FieldFont());
    Text1ww->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1ww->setPlainText(HelpText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    shell::ShowTabsInRows(this, TabPro1);   // one row would open with the first tabs out of view

    // The address of a member is registered here, hence the destructor takes it back as its first
    // step.
    SetScreenLists(&lists_);
    Load();
}

// The list views listen to the lists, which are members: the views go first.
ELENCO::~ELENCO() {
    // Watch and panels are stopped while their fields still exist. Deleting TabPro1 then takes the
    // pages with the views and panels on them. Left to the base class, the pages would go only
    // after the members, and the views would outlive the lists they listen to.
    SetScreenLists(nullptr);
    watch_->stop();
    dfPanel_->stop();
    fnPanel_->stop();
    sePanel_->stop();
    delete TabPro1;
}

// Positions are twips inside Picture1, not inside the page. The initial state is set before any
// signal is connected, so the reactions first run on a later change.
void ELENCO::BuildTaxpayerTab(QWidget *page) {
    Picture1 = Place<QWidget>(page, "Picture1", TwipsRect(225, 150, 14415, 7110));
    QWidget *p = Picture1;

    // The kind of communication and its protocols.
    auto *communication = Place<QWidget>(p, "communicationGroup", TwipsRect(0, 0, 5900, 330));
    // Radio buttons exclude one another within the same parent, so each pair has a container of
    // its own. Placed directly on Picture1, all four would form one group and choosing the kind of
    // taxpayer would clear the kind of communication.
    Option10 = Place<QRadioButton>(communication, "Option10", TwipsRect(120, 0, 2600, 315), "Comunicazione ordinaria");
    Option11 =
        Place<QRadioButton>(communication, "Option11", TwipsRect(2880, 0, 2900, 315), "Comunicazione sostitutiva");
    Caption(p, "Protocollo comunicazione:", 6000, 0);
    Text650 = TextField<shell::DigitBox>(p, "Text650", 8400, 0, 17);
    Caption(p, "Protocollo documento:", 10920, 0);
    Text651 = TextField<shell::DigitBox>(p, "Text651", 12960, 0, 6);

    // The taxpayer.
    auto *person = Place<QWidget>(p, "personGroup", TwipsRect(0, 480, 5900, 330));
    Option1 = Place<QRadioButton>(person, "Option1", TwipsRect(120, 0, 2100, 315), "Persona giuridica");
    Option2 = Place<QRadioButton>(person, "Option2", TwipsRect(2280, 0, 2100, 315), "Persona fisica");
    Caption(p, "Codice fiscale:", 120, 840);
    text1 = TextField<QLineEdit>(p, "text1", 3000, 840, 16);
    Caption(p, "Partita IVA:", 120, 1200);
    text2 = TextField<shell::DigitBox>(p, "text2", 3000, 1200, 11);
    Caption(p, "Ragione sociale:", 120, 1560);
    // The field ends at 3000 + 5040 = 8040 twips and the labels start at 8160. The width for 60
    // characters would be 7380 and would run across them.
    text3 = TextField<QLineEdit>(p, "text3", 3000, 1560, 60, 5040);   // ends before the natural person's labels
    Caption(p, QString::fromUtf8("Codice attività ATECO:"), 120, 1920);
    text1xx = TextField<QLineEdit>(p, "text1xx", 3000, 1920, 6);
    Caption(p, "Telefono:", 120, 2280);
    Text9a = TextField<shell::DigitBox>(p, "Text9a", 3000, 2280, 12);
    Caption(p, "Email:", 120, 2640);
    Text9b = TextField<QLineEdit>(p, "Text9b", 3000, 2640, 50, 5600);

    // The natural person: the labels take what the field's font needs, the fields stand further right.
    const int label = 8160, field = 10080;
    Caption(p, "Cognome:", label, 840);
    text500 = TextField<QLineEdit>(p, "text500", field, 840, 24);
    // Load fills this with the accounting year. It is part of ScreenData like the typed fields, so
    // opening work files writes it as well.
    text10 = TextField<QLineEdit>(p, "text10", 13440, 960, 5);
    text10->setReadOnly(true);
    Caption(p, "Nome:", label, 1200);
    text501 = TextField<QLineEdit>(p, "text501", field, 1200, 20);
    Caption(p, "Data di nascita:", label, 1560);
    text502 = DateField(p, "text502", field, 1560);
    Caption(p, "Comune di nascita:", label, 1920);
    text503 = TextField<QLineEdit>(p, "text503", field, 1920, 40, 4200);
    Caption(p, "Prov. di nascita:", label, 2280);
    text504 = TextField<QLineEdit>(p, "text504", field, 2280, 2);
    Caption(p, "Sesso:", 10800, 2280);
    Combo500 = DropDown(p, "Combo500", TwipsRect(11520, 2280, 735, 315));

    // The intermediary.
    Caption(p, "IMPEGNO ALLA TRASMISSIONE TELEMATICA (nel caso non si trasmette direttamente)", 240, 3120, 9000);
    Caption(p, "Codice fiscale dell'intermediario che presenta la dichiarazione:", 240, 3480, 7000);
    text7 = TextField<QLineEdit>(p, "text7", 3840, 3720, 16);
    Caption(p, "Numero di iscrizione all'albo del C.A.F.:", 240, 4080, 3550);
    Text8 = TextField<shell::DigitBox>(p, "Text8", 3840, 4080, 5);
    Caption(p, "Impegno a trasmettere in via telematica la comunicazione:", 240, 4440, 6500);
    combo2 = DropDown(p, "combo2", TwipsRect(3840, 4680, 6255, 315));
    Caption(p, "Data dell'impegno:", 10680, 4680);
    text9 = DateField(p, "text9", 12480, 4680);
    text9->setMasked(false);  // the mask comes with the first focus

    // The declarant.
    Check1 = Place<QCheckBox>(p, "Check1", TwipsRect(240, 5160, 13000, 315),
                              "Deve essere selezionato e compilato soltanto nel caso in cui il dichiarante sia un "
                              "soggetto diverso dal contribuente");
    Caption(p, "Codice fiscale:", 240, 5640);
    Text601 = TextField<QLineEdit>(p, "Text601", 1680, 5640, 16);
    Caption(p, "Data inizio procedura:", 4080, 5640);
    Text602 = DateField(p, "Text602", 6240, 5640);
    Caption(p, "Denominazione:", 7920, 5640);
    Text604 = TextField<QLineEdit>(p, "Text604", 9600, 5640, 60, 4700);
    Caption(p, "Codice carica:", 240, 6000);
    Combo601 = DropDown(p, "Combo601", TwipsRect(1680, 6000, 2300, 315));
    Caption(p, "Data fine procedura:", 4080, 6000);
    Text603 = DateField(p, "Text603", 6240, 6000);
    Caption(p, "Cognome:", 240, 6420);
    Text605 = TextField<QLineEdit>(p, "Text605", 1680, 6420, 24, 3000);
    Caption(p, "Nome:", 4800, 6420);
    Text606 = TextField<QLineEdit>(p, "Text606", 5520, 6420, 20, 2600);
    Caption(p, "Data nascita:", 8280, 6420);
    Text607 = DateField(p, "Text607", 9600, 6420);
    Caption(p, "Comune nasc.:", 240, 6780);
    Text608 = TextField<QLineEdit>(p, "Text608", 1680, 6780, 40, 4000);
    Caption(p, "Prov. di nascita:", 5760, 6780);
    Text609 = TextField<QLineEdit>(p, "Text609", 7680, 6780, 2);
    Caption(p, "Sesso:", 8880, 6780);
    Combo602 = DropDown(p, "Combo602", TwipsRect(9600, 6780, 735, 315));

    // Initial state: a legal person, an ordinary communication, no declarant.
    Option1->setChecked(true);
    Option10->setChecked(true);
    for (QWidget *field :
         {static_cast<QWidget *>(text500), static_cast<QWidget *>(text501), static_cast<QWidget *>(text502),
          static_cast<QWidget *>(text503), static_cast<QWidget *>(text504), static_cast<QWidget *>(Combo500),
          static_cast<QWidget *>(Text650), static_cast<QWidget *>(Text651), static_cast<QWidget *>(text10)})
        SetEditable(field, false);
    // Called directly because a box that starts unticked emits no signal. Combo601 has no entries
    // at this point, which DeclarantChanged allows for.
    DeclarantChanged();

    // One choice toggles two buttons, the one going off and the one coming on. Reacting only to
    // the latter runs the change once.
    connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
        if (on) TaxpayerKindChanged();
    });
    connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
        if (on) TaxpayerKindChanged();
    });
    connect(Option10, &QRadioButton::toggled, this, [this](bool on) {
        if (on) CommunicationKindChanged();
    });
    connect(Option11, &QRadioButton::toggled, this, [this](bool on) {
        if (on) CommunicationKindChanged();
    });
    connect(Check1, &QCheckBox::toggled, this, [this] { DeclarantChanged(); });
    // The activated signal comes from the user's choice alone, not from setCurrentIndex, so
    // WriteScreenData has to set the tooltip itself.
    connect(Combo601, &QComboBox::activated, this, [this] { Combo601->setToolTip(Combo601->currentText()); });

    // Digits only: any other character, Enter included, is dropped with a beep.
    for (QLineEdit *field :
         {static_cast<QLineEdit *>(text2), static_cast<QLineEdit *>(Text8), static_cast<QLineEdit *>(Text9a),
          static_cast<QLineEdit *>(Text650), static_cast<QLineEdit *>(Text651)})
        field->installEventFilter(this);
    // Entering and leaving these fields reaches FieldEntered and FieldLeft: text1 renews the
    // announced path, the five date boxes are checked, and text9 also gets its mask.
    for (QWidget *field :
         {static_cast<QWidget *>(text1), static_cast<QWidget *>(text502), static_cast<QWidget *>(Text602),
          static_cast<QWidget *>(Text603), static_cast<QWidget *>(Text607), static_cast<QWidget *>(text9)})
        watch_->watch(field);

    // Keyboard order through the tab.
    const QList<QWidget *> order = {Option1,  Option2,  text1,   text2,   text3,    text1xx, Text9a,  Text9b,   text500,
                                    text501,  text502,  text503, text504, Combo500, text7,   Text8,   combo2,   text9,
                                    Option10, Option11, Text650, Text651, Text601,  Text602, Text604, Combo601, Text603,
                                    Text605,  Text606,  Text607, Text608, Text609,  Combo602};
    // Each call puts one field directly after the one before it, so the pairs must be linked from
    // front to back for the chain to match the list.
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void ELENCO::BuildParametersTab(QWidget *page) {
    Label2 = Place<QLabel>(page, "Label2", TwipsRect(345, 390, 13455, 330),
                           "Escludere le registrazioni effettuate con i seguenti codici IVA. (Per cancellare un "
                           "codice selezionato: tasto canc)");
    Label2->setWordWrap(true);
    for (int i = 1; i <= 12; ++i) {
        // The boxes are 810 twips wide and 840 apart: the first stands at 345, the twelfth at 345
        // + 840 * 11 = 9585. The array is used from index 1, as in the other loops over it.
        Combo1A[i] = DropDown(page, QString("Combo1A_%1").arg(i).toUtf8().constData(),
                              TwipsRect(345 + 840 * (i - 1), 750, 810, 360));
    }
    Label16 = Place<QLabel>(page, "Label16", TwipsRect(345, 1455, 13455, 240),
                            "Codice IVA per le operazioni con IVA non esposta in fattura");
    ComboX1 = DropDown(page, "ComboX1", TwipsRect(345, 1695, 810, 360));
    ComboX2 = DropDown(page, "ComboX2", TwipsRect(1185, 1695, 810, 360));
    Label17 = Place<QLabel>(page, "Label17", TwipsRect(345, 2295, 13455, 240),
                            "Codice IVA per le operazioni in reverse charge registrate nel registro IVA ACQUISTI");
    ComboY1 = DropDown(page, "ComboY1", TwipsRect(345, 2535, 810, 360));
    ComboY2 = DropDown(page, "ComboY2", TwipsRect(1185, 2535, 810, 360));
    // The event filter is what makes the Delete key take back a chosen code, as Label2 tells the
    // user.
    for (int i = 1; i <= 12; ++i) Combo1A[i]->installEventFilter(this);
    for (QComboBox *combo : {ComboX1, ComboX2, ComboY1, ComboY2}) combo->installEventFilter(this);
}

void ELENCO::BuildListTabs() {
    const QRect fullList(8, 8, 980, 420);
    // Tabs 7 to 9 need room for an entry panel: this list ends at 8 + 230 = 238 pixels and the
    // panel starts at 246.
    const QRect panelList(8, 8, 980, 230);
    // The list and the page are passed separately and must belong together. The view is given the
    // list inside lists_ itself, so rows added by a load or a dialog need no copying to the
    // screen.
    auto view = [this](Quadro quadro, int tab, const QRect &place) {
        auto *v = new OperationListView(lists_[quadro], TabPro1->widget(tab));
        v->setGeometry(place);
        return v;
    };
    const int buttonTop = 440;

    QWidget *fe = TabPro1->widget(2);
    XPLV1 = view(Quadro::FE, 2, fullList);
    PlaceListButtons(fe, buttonTop, {"Command2", "Command3", "command4"}, "Carica dati", Command2, Command3, command4);
    Command110 = Button(fe, "Command110", "Inserisci manualmente dati noleggio alle righe selezionate",
                        QRect(452, buttonTop, 390, 26));
    command5 = Button(fe, "command5", "Chiudi dettaglio", QRect(850, buttonTop, 130, 26));
    ProgressBar1 = Place<QProgressBar>(fe, "ProgressBar1", QRect(8, buttonTop + 34, 600, 18));
    // The bars on the pages start hidden; RunLoad reports its progress on the main window's bar.
    ProgressBar1->hide();
    List1 = Place<QListWidget>(fe, "List1", QRect(616, buttonTop + 34, 364, 40));
    List1->hide();

    QWidget *fr = TabPro1->widget(3);
    FXPLV1 = view(Quadro::FR, 3, fullList);
    PlaceListButtons(fr, buttonTop, {"command10", "command11", "command12"}, "Carica dati", command10, command11,
                     command12);
    command14 = Button(fr, "command14", "Chiudi dettaglio fatture", QRect(810, buttonTop, 170, 26));
    ProgressBar2 = Place<QProgressBar>(fr, "ProgressBar2", QRect(8, buttonTop + 34, 600, 18));
    ProgressBar2->hide();

    QWidget *ne = TabPro1->widget(4);
    XPLV2 = view(Quadro::NE, 4, fullList);
    PlaceListButtons(ne, buttonTop, {"XPButton204", "XPButton206", "XPButton205"}, "Carica dati ", XPButton204,
                     XPButton206, XPButton205);
    XPButton208 = Button(ne, "XPButton208", "Chiudi dettaglio", QRect(850, buttonTop, 130, 26));
    ProgressBar3 = Place<QProgressBar>(ne, "ProgressBar3", QRect(8, buttonTop + 34, 600, 18));
    ProgressBar3->hide();

    QWidget *nr = TabPro1->widget(5);
    XPLV6 = view(Quadro::NR, 5, fullList);
    PlaceListButtons(nr, buttonTop, {"XPButton202", "XPButton203", "XPButton2011"}, "Carica dati ", XPButton202,
                     XPButton203, XPButton2011);

    XPLV7 = view(Quadro::DF, 6, panelList);
    XPLV8 = view(Quadro::FN, 7, panelList);
    XPLV9 = view(Quadro::SE, 8, panelList);
    // The panels come before the commands because BuildEntryPanels also makes the "Elimina riga"
    // buttons of tabs 7 to 9, which ConnectListCommands connects.
    BuildEntryPanels();
    ConnectListCommands();

    connect(Command2, &QPushButton::clicked, this, [this] { LoadIssuedInvoices(); });
    connect(command10, &QPushButton::clicked, this, [this] { LoadReceivedInvoices(); });
    connect(XPButton204, &QPushButton::clicked, this, [this] { LoadIssuedNotes(); });
    connect(XPButton202, &QPushButton::clicked, this, [this] { LoadReceivedNotes(); });
}

void ELENCO::BuildEntryPanels() {
    // The entry panels lie under the lists of tabs 7 to 9, as wide as the lists, "Elimina riga" at the bottom.
    const QRect panelPlace(0, 246, 988, 250);
    dfPanel_ = new DFEntryPanel(lists_[Quadro::DF], TabPro1->widget(6));
    dfPanel_->setGeometry(panelPlace);
    fnPanel_ = new ForeignEntryPanel(lists_[Quadro::FN], TabPro1->widget(7));
    fnPanel_->setGeometry(panelPlace);
    sePanel_ = new ForeignEntryPanel(lists_[Quadro::SE], TabPro1->widget(8));
    sePanel_->setGeometry(panelPlace);
    // A panel reaches down to 246 + 250 = 496 pixels while these buttons start at 480. Siblings
    // made later lie on top, so creating the buttons before the panels would leave them partly
    // covered.
    XPButton2014 = Button(TabPro1->widget(6), "XPButton2014", "Elimina riga", QRect(8, 480, 120, 26));
    XPButton2017 = Button(TabPro1->widget(7), "XPButton2017", "Elimina riga", QRect(860, 480, 120, 26));
    XPButton2010 = Button(TabPro1->widget(8), "XPButton2010", "Elimina riga", QRect(860, 480, 120, 26));

    // From here on the members are second names for widgets that belong to the panels. They are
    // valid only as long as the panels and must not be deleted on their own.
    Text700 = dfPanel_->Text700, Text702 = dfPanel_->Text702, Text703 = dfPanel_->Text703;
    Text705 = dfPanel_->Text705, Combo800x = dfPanel_->Combo800x, XPButton2013 = dfPanel_->XPButton2013;
    const ForeignEntryPanel &fn = *fnPanel_;
    Text801 = fn.name, Text802 = fn.address, Text803 = fn.city, Text804 = fn.stateCode, Text805 = fn.surname;
    Text806 = fn.firstName, Text807 = fn.birthDate, Text808 = fn.birthPlace, Text809 = fn.birthProvince;
    Text810 = fn.domicileState, Text811 = fn.date, text812 = fn.number, Text813 = fn.taxable, Text814 = fn.vat;
    Combo800 = fn.rental, XPButton2016 = fn.insert;
    const ForeignEntryPanel &se = *sePanel_;
    Text901 = se.name, Text902 = se.address, Text903 = se.city, Text904 = se.stateCode, Text905 = se.surname;
    Text906 = se.firstName, Text907 = se.birthDate, Text908 = se.birthPlace, Text909 = se.birthProvince;
    Text910 = se.domicileState, Text920 = se.vatIdentifier, Text911 = se.date, Text912 = se.number;
    Text913 = se.taxable, Text914 = se.vat, XPButton209 = se.insert;
}

void ELENCO::ConnectListCommands() {
    // "Inserimento dati manuale": the entry dialog of the list, modal over the screen.
    const std::pair<QPushButton *, Quadro> manual[] = {
        {Command3, Quadro::FE}, {command11, Quadro::FR}, {XPButton206, Quadro::NE}, {XPButton203, Quadro::NR}};
    // Each handler copies its quadro, since the array of pairs is local and gone by the time of a
    // click.
    for (const auto &[button, quadro] : manual)
        connect(button, &QPushButton::clicked, this, [quadro] { ShowEntryDialog(quadro); });
    // "Elimina riga" of each list.
    const std::pair<QPushButton *, Quadro> remove[] = {
        {command4, Quadro::FE},     {command12, Quadro::FR},    {XPButton205, Quadro::NE}, {XPButton2011, Quadro::NR},
        {XPButton2014, Quadro::DF}, {XPButton2017, Quadro::FN}, {XPButton2010, Quadro::SE}};
    // The list is looked up in lists_ at the click, so the handler needs only the screen and the
    // quadro.
    for (const auto &[button, quadro] : remove)
        connect(button, &QPushButton::clicked, this, [this, quadro] { DeleteSelectedRow(lists_[quadro]); });
    connect(Command110, &QPushButton::clicked, this, [this] { SetRentalTypeOfSelectedRows(lists_[Quadro::FE]); });
}

void ELENCO::BuildFileTab(QWidget *page) {
    Label5 = Place<QLabel>(page, "Label5", QRect(16, 16, 960, 20), QString::fromUtf8(kOutputFileCaption));
    // Hidden until ShowFilePath has a path to announce.
    Label5->hide();
    Command50 = Button(page, "Command50", "Generazione file", QRect(16, 44, 160, 28));
    auto *toPrint = new QLabel("File comunicazione da stampare (deve essere prima generato)", page);
    toPrint->setGeometry(16, 120, 600, 20);
    // This label is also where the path of the file to print is kept: GenerateFile and "Sfoglia"
    // set it, and PrintFile reads it back. Any change to its text changes what is printed.
    Label999 = Place<QLabel>(page, "Label999", QRect(16, 144, 860, 20));
    XPButton2028 = Button(page, "XPButton2028", "Sfoglia", QRect(884, 140, 90, 26));
    Check999 = Place<QCheckBox>(page, "Check999", QRect(16, 176, 200, 22), "Anteprima di stampa ");
    Check999->setChecked(true);
    XXButton = Button(page, "XXButton", "Stampa", QRect(16, 206, 160, 28));
    connect(Command50, &QPushButton::clicked, this, [this] { GenerateFile(); });
    // The present path goes in and whatever comes back replaces it, without a test here.
    connect(XPButton2028, &QPushButton::clicked, this,
            [this] { Label999->setText(ChooseCommunicationFile(this, Label999->text())); });
    connect(XXButton, &QPushButton::clicked, this, [this] { PrintFile(); });
}

// Lists are filled before a line is chosen in them, and the year is set before ShowFilePath, since
// the path contains it.
void ELENCO::Load() {
    // The VAT codes are read for the parameters' choices: a window whose read was left closes.
    core::Operation op(core::kShowLeftText);
    auto &s = core::State();
    // The tab control and the taxpayer's container take the chosen background (the form took it as
    // every form does), the tabs the colour of that background.
    const int background = s.ParamRec.FormBackground;
    if (background > 0) {
        shell::ApplyFormBackground(TabPro1);
        shell::ApplyFormBackground(Picture1);
        // Backgrounds 1 to 3 pick the first to third colour, so 3 takes 0xE0E0E0. A background of
        // 4 or more keeps the tabs' own colour, and the test below keeps the index inside the
        // array.
        const std::int32_t colours[] = {0xF7F0D7, 0xFFD3BD, 0xE0E0E0};
        if (background <= 3) {
            QPalette pal = TabPro1->palette();
            pal.setColor(QPalette::Button, shell::ExactWindowsColour(colours[background - 1]));
            TabPro1->setPalette(pal);
        }
    }
    AddEntries(combo2, kCommitmentEntries);
    // Filling an empty drop-down list selects its first entry. The reset to -1 leaves nothing
    // chosen, so an untouched list is not taken for a decision of the user.
    combo2->setCurrentIndex(-1);
    text10->setText(QString::fromStdString(s.AccountingYear));
    lists_.SetUpAllColumns();

    QStringList codes;
    for (const std::string &code : VatCodeEntries()) codes << QString::fromStdString(code);
    for (int i = 1; i <= 12; ++i) Combo1A[i]->addItems(codes);
    for (QComboBox *combo : {ComboX1, ComboX2, ComboY1, ComboY2}) combo->addItems(codes);
    // As with combo2, the first code would otherwise stand selected in each box, and Parameters
    // would pass it on as an excluded, not shown or reverse charge code.
    for (int i = 1; i <= 12; ++i) Combo1A[i]->setCurrentIndex(-1);
    for (QComboBox *combo : {ComboX1, ComboX2, ComboY1, ComboY2}) combo->setCurrentIndex(-1);

    // Index 10 is "11) Guida", so the screen opens on the guide.
    TabPro1->setCurrentIndex(10);
    AddEntries(Combo500, kSexEntries);
    Combo500->setCurrentIndex(0);
    text1->setText(QString::fromStdString(s.CompanyRec.VatNumber));
    text2->setText(QString::fromStdString(s.CompanyRec.VatNumber));
    text3->setText(QString::fromStdString(s.CompanyRec.Name));
    // Setting the text from code does not count as leaving the field, so the path is announced
    // here. With an empty tax code the label simply stays hidden.
    if (!text1->text().isEmpty()) ShowFilePath();
    AddEntries(Combo602, kSexEntries);
    Combo602->setCurrentIndex(0);
    AddEntries(Combo601, kRoleEntries);
    Combo601->setCurrentIndex(-1);

    // The years are compared as text, which for four digits gives the order of the numbers. 2012
    // brings a warning and leaves the tabs usable; 2014 is above "2013", so the tabs are disabled
    // after the message.
    const QString year = text10->text();
    if (year == "2012") core::ShowMessage(kYear2012Warning, core::kStyleExclamation, "Attenzione");
    if (year > "2013") {
        core::ShowMessage(kLaterYearWarning, core::kStyleExclamation, "Attenzione");
        TabPro1->setEnabled(false);
    }
}

// Hands over the codes as text, not as positions. A box with nothing chosen gives an empty string,
// and Combo1A[1] lands in exclude[0].
VatParameters ELENCO::Parameters() const {
    VatParameters p;
    for (int i = 1; i <= 12; ++i) p.exclude[static_cast<std::size_t>(i - 1)] = Combo1A[i]->currentText().toStdString();
    p.notShown1 = ComboX1->currentText().toStdString();
    p.notShown2 = ComboX2->currentText().toStdString();
    p.reverse1 = ComboY1->currentText().toStdString();
    p.reverse2 = ComboY2->currentText().toStdString();
    return p;
}

// Reads the widgets anew at each call and keeps nothing, so callers get the screen as it is at
// that moment.
ScreenData ELENCO::ReadScreenData() const {
    ScreenData d;
    d.Option1 = Option1->isChecked();
    d.Option2 = Option2->isChecked();
    d.Option10 = Option10->isChecked();
    d.Option11 = Option11->isChecked();
    d.Check1 = Check1->isChecked();
    for (const BoundText &bound : TextFieldsOf(*this)) {
        // The cast gives null for an ordinary field, which is then read with text(); a date box
        // goes through dateText, the counterpart of setDateText in WriteScreenData.
        const auto *date = qobject_cast<const shell::DateBox *>(bound.field);
        d.*bound.data = (date ? date->dateText() : bound.field->text()).toStdString();
    }
    for (const BoundLine &bound : ChosenLinesOf(*this, d)) *bound.data = bound.combo->currentIndex();
    // Load gives the same codes in the same order to all the VAT lists, so ComboX1 can stand for
    // them. The chosen lines are mere positions, and these entries are what they point at.
    d.vatCodeEntries.clear();
    for (int i = 0; i < ComboX1->count(); ++i) d.vatCodeEntries.push_back(ComboX1->itemText(i).toStdString());
    return d;
}

void ELENCO::WriteScreenData(const ScreenData &data) {
    // The reactions first: unticking the declarant's box or choosing an ordinary communication empties
    // fields that the data then fills as they were saved.
    Check1->setChecked(data.Check1);
    RestoreOptions(Option1, Option2, data.Option1, data.Option2);
    RestoreOptions(Option10, Option11, data.Option10, data.Option11);
    for (const BoundText &bound : TextFieldsOf(*this)) {
        const QString text = QString::fromStdString(data.*bound.data);
        if (auto *date = qobject_cast<shell::DateBox *>(bound.field)) date->setDateText(text);
        else bound.field->setText(text);
    }
    // ChosenLinesOf wants pointers it could write through, and `data` is const, so a copy supplies
    // them. It must live until the loop ends; nothing is written to it.
    ScreenData lines = data;
    for (const BoundLine &bound : ChosenLinesOf(*this, lines)) RestoreLine(bound.combo, *bound.data);
    Combo601->setToolTip(Combo601->currentText());
}

// The load starts from the screen's present data, and the widgets are written only when it
// succeeds. lists_ is handed over directly instead, without a copy. The path is renewed at the end
// because filling text1 from code does not trigger FieldLeft.
void ELENCO::OpenWorkFiles() {
    ScreenData data = ReadScreenData();
    std::unique_ptr<shell::Hourglass> hourglass;
    if (!LoadWorkFiles(data, lists_, HourglassWhileBusy(hourglass))) return;
    WriteScreenData(data);
    ShowFilePath();
}

// When no file was written, Label999 keeps its earlier path, and "Stampa" still refers to that
// file.
void ELENCO::GenerateFile() {
    if (const std::optional<std::string> path = WriteCommunicationFile(ReadScreenData(), lists_))
        Label999->setText(QString::fromStdString(*path));
}

// Printing works from the file named in Label999, not from the fields, so changes on the screen
// show in print only after the file is generated again.
void ELENCO::PrintFile() { PrintCommunicationModel(Label999->text(), Check999->isChecked()); }

// Fields are locked here but not emptied, unlike in the two reactions below: switching to the
// other kind and back finds the text as typed. text3 is the opposite case, open only for a legal
// person.
void ELENCO::TaxpayerKindChanged() {
    const bool natural = Option2->isChecked();
    for (QWidget *field :
         {static_cast<QWidget *>(text500), static_cast<QWidget *>(text501), static_cast<QWidget *>(text502),
          static_cast<QWidget *>(text503), static_cast<QWidget *>(text504), static_cast<QWidget *>(Combo500)})
        SetEditable(field, natural);
    SetEditable(text3, !natural);
}

void ELENCO::CommunicationKindChanged() {
    const bool replacing = Option11->isChecked();
    SetEditable(Text650, replacing);
    SetEditable(Text651, replacing);
    // An ordinary communication has no protocols to refer to, and a locked field would still be
    // read by ReadScreenData, so the old numbers are removed.
    if (!replacing) {
        Text650->clear();
        Text651->clear();
    }
}

void ELENCO::DeclarantChanged() {
    const bool on = Check1->isChecked();
    const QList<QLineEdit *> texts = {Text601, Text602, Text603, Text604, Text605, Text606, Text607, Text608, Text609};
    // Read-only stops the user, not the program, so a field can be cleared after it is locked.
    for (QLineEdit *field : texts) {
        SetEditable(field, on);
        if (!on) field->clear();
    }
    SetEditable(Combo601, on);
    SetEditable(Combo602, on);
    // With the box unticked the role goes back to the first entry, while Combo602 keeps its line.
    // The count is tested because the first call comes before Load has filled the list.
    if (!on && Combo601->count() > 0) Combo601->setCurrentIndex(0);
}

// Label5 follows the tax code: an empty hint hides it and leaves its old text, which is replaced
// before the label is shown again.
void ELENCO::ShowFilePath() {
    const std::string hint = OutputFileHint(ReadScreenData());
    if (!hint.empty()) Label5->setText(QString::fromStdString(hint));
    Label5->setVisible(!hint.empty());
}

void ELENCO::FieldEntered(QWidget *field) {
    // The mask goes on at the first entry and is not taken off again, so later entries leave the
    // date alone.
    if (field == text9 && !text9->isMasked()) text9->setMasked(true);
}

void ELENCO::FieldLeft(QWidget *field) {
    if (field == text1) {
        ShowFilePath();
        return;
    }
    auto *date = qobject_cast<shell::DateBox *>(field);
    if (!date) return;
    const QString text = date->dateText();
    // A date may be left blank: neither an empty box nor an untouched mask is checked, and the
    // user can move on.
    if (text.isEmpty() || text == kEmptyDateMask) return;
    std::string checked = text.toStdString();
    // The check gets a local copy, so nothing it does to the text reaches the field. A refused
    // date takes the user back to its box, and "Salva" asks the watch about this before saving.
    if (!core::ValidateDate(checked)) watch_->enter(field);
}

// Returning true ends the key press here; anything not handled goes on to the base class. For a
// list only Delete without modifiers counts, so Shift+Delete passes through, as does Enter.
bool ELENCO::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (auto *combo = qobject_cast<QComboBox *>(watched)) {
            if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
                combo->setCurrentIndex(-1);
                return true;
            }
        } else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            platform::Beep();  // the digits-only fields take no Enter either
            return true;
        }
    }
    return shell::Form::eventFilter(watched, event);
}

void ELENCO::showEvent(QShowEvent *event) {
    shell::Form::showEvent(event);
    // Placing happens once, at the first showing; when the window is shown again it stays where
    // the user has moved it.
    if (placed_) return;
    placed_ = true;
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (sub && sub->mdiArea()) {
        const QRect area = sub->mdiArea()->viewport()->rect();
        // Centred across and placed at the top: an area of 1200 pixels and a window of 1000 give a
        // left edge of 100. A window wider than the area would get a negative edge, which max
        // turns into 0.
        sub->move(std::max(0, (area.width() - sub->width()) / 2), 0);
    }
}

// The one path for all four register loads: the kind decides both what is read and, through
// QuadroOf, which list receives it. The hourglass is declared before the hooks because the busy
// hook refers to it.
void ELENCO::RunLoad(LoadKind kind) {
    std::unique_ptr<shell::Hourglass> hourglass;
    LoadHooks hooks;
    hooks.repaint = [] { QApplication::processEvents(); };
    hooks.busy = HourglassWhileBusy(hourglass);
    // The main window's progress bar runs while the register is read, and the windows stay painted.
    shell::MDIForm1 *main = shell::MainWindow();
    // Without a main window there is no bar, but events are still handled so the windows repaint.
    // User input is excluded, so clicks and keys wait in the queue while this hook runs.
    hooks.progress = [main] {
        if (main) main->showProgress(0, 0);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // The VAT parameters are read from tab 2 at this moment, so a code changed there affects the
    // next load and not rows already in the list.
    LoadFromRegister(kind, lists_[QuadroOf(kind)], Parameters(), hooks);
    if (main) main->hideProgress();
}

void ELENCO::LoadIssuedInvoices() {
    RunLoad(LoadKind::IssuedInvoices);
    ProgressBar1->hide();
}

void ELENCO::LoadReceivedInvoices() { RunLoad(LoadKind::ReceivedInvoices); }

void ELENCO::LoadIssuedNotes() {
    RunLoad(LoadKind::IssuedNotes);
    ProgressBar1->hide();
}

void ELENCO::LoadReceivedNotes() { RunLoad(LoadKind::ReceivedNotes); }

}  // namespace vatcomm
