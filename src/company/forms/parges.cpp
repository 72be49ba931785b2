/*
 * Shows the stored program parameters on six tabs and saves what the user changes. The constructor
 * builds the pages, fills the lists and only then loads the record, because a selection needs its
 * entries to be there. fill moves a record into the controls; save goes the other way, starting
 * from loaded_ so that fields without a control keep their values. loaded_ and readAt_ belong
 * together and are renewed together when a save is refused. The network choice is not part of the
 * record: loadNetwork reads it and save writes it last.
 */
#include "company/forms/parges.h"

#include "company/forms/common.h"
#include "company/settings.h"
#include "core/state.h"
#include "core/writeback.h"
#include "platform/printers.h"
#include "platform/seams.h"
#include "shell/appearance.h"
#include "shell/folderchooser.h"
#include "shell/mainwindow.h"
#include "shell/numberbox.h"
#include "shell/numberspin.h"
#include "shell/startup.h"
#include "shell/twips.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>

namespace company {

using shell::TwipsRect;

namespace {

// The stored zoom is matched against these entries as text, so "100" selects an entry while "100%"
// or "65" selects none.
const char *const kZooms[] = {"40", "50",  "60",  "70",  "75",  "80",  "85", "90",
                              "95", "100", "110", "120", "130", "140", "150"};

// The setter and chooseMailProgram share this one object, created at the first call.
platform::Seam<ProgramFileDialogHook> &ProgramFileDialog() {
    static platform::Seam<ProgramFileDialogHook> hook("company::SetProgramFileDialogHook");
    return hook;
}

// Q and S convert from and to UTF-8, so accented letters survive in both directions.
QString Q(const std::string &text) { return QString::fromStdString(text); }
std::string S(const QString &text) { return text.toStdString(); }

QCheckBox *Check(QWidget *parent, const char *name, const char *text, const QRect &geometry) {
    auto *box = new QCheckBox(QString::fromUtf8(text), parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    return box;
}

// The group, not the parent widget, decides which buttons exclude each other. Checking one
// unchecks the rest of its group, which is why the loading code only ever checks a button and
// never clears one.
QRadioButton *Option(QWidget *parent, QButtonGroup *group, const char *name, const char *text, const QRect &geometry) {
    auto *option = new QRadioButton(QString::fromUtf8(text), parent);
    option->setObjectName(name);
    option->setGeometry(geometry);
    group->addButton(option);
    return option;
}

// The number of a digits field; an empty field counts as 0.
int Number(const QLineEdit *field) { return static_cast<int>(shell::WholeNumberIn(field)); }

// Limits the number before narrowing it: 40000 becomes 32767, where a bare cast would wrap to
// -25536. The fields read this way hold one or two digits, so here the limit is a guard only.
std::int16_t SmallNumber(const QLineEdit *field) {
    return static_cast<std::int16_t>(std::clamp(Number(field), 0, 32767));
}

QString NumberShown(int value) { return QString::number(value); }

// The families the printer can print in that keep every character the same width, sorted; "Courier New"
// is among them when the system resolves it to its fixed-pitch twin.
QStringList FixedPitchFonts() {
    QStringList fonts;
    // Private families are the system's internal ones, not meant to be offered to a user, so they
    // are left out even when their pitch is fixed.
    for (const QString &family : QFontDatabase::families())
        if (QFontDatabase::isFixedPitch(family) && !QFontDatabase::isPrivateFamily(family)) fonts << family;
    if (!fonts.contains("Courier New") && platform::PrinterHasFont("Courier New")) fonts << "Courier New";
    fonts.removeDuplicates();
    // Upper and lower case sort together; a plain comparison would put every name in small letters
    // after all the capitalised ones.
    std::sort(fonts.begin(), fonts.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return fonts;
}

// The entry exactly equal to `text`; none is selected when no entry is.
void SelectExactly(QComboBox *list, const std::string &text) {
    // Qt selects the first entry by itself when an empty list is filled. Without this reset, a
    // stored text missing from the list would appear as that first entry, and the next OK would
    // save it.
    list->setCurrentIndex(-1);
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemText(i) == Q(text)) {
            list->setCurrentIndex(i);
            return;
        }
    }
}

// The tab colours of the window styles 1 to 3.
const QColor kTabColours[] = {QColor(0xF7, 0xF0, 0xD7), QColor(0xF7, 0xE5, 0xC3), QColor(0xE0, 0xE0, 0xE0)};

}  // namespace

// Takes effect for windows already open too, since the hook is looked up at each click.
void SetProgramFileDialogHook(ProgramFileDialogHook hook) { ProgramFileDialog() = std::move(hook); }

// ---------------------------------------------------------------------------------------------------
// Building

Parges::Parges() : shell::Form("Parges") {
    resize(shell::TwipsToPixels(8940), shell::TwipsToPixels(6300));
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("SSTab1");
    tabs_->setGeometry(TwipsRect(120, 120, 8700, 5400));
    // One row describes one tab; build points to the member function that puts the controls on its
    // page.
    struct Tab {
        const char *name;
        const char *caption;
        void (Parges::*build)(QWidget *);
    };
    // The order of the rows is the order of the tabs on screen.
    const Tab tabs[] = {
        {"tabAmbiente", "Ambiente", &Parges::buildEnvironmentTab},
        {"tabStampante", "Stampante", &Parges::buildPrinterTab},
        {"tabContabile", "Contabile", &Parges::buildAccountingTab},
        {"tabRete", "Rete", &Parges::buildNetworkTab},
        {"tabImmagine", "Immagine", &Parges::buildImageTab},
        {"tabPosta", "Posta elettr.", &Parges::buildMailTab},
    };
    // Every builder must have run before the loading below, because fill writes to the controls of
    // all the pages through the member pointers they set.
    for (const Tab &t : tabs) {
        auto *page = new QWidget;
        page->setObjectName(t.name);
        // The page is created without a parent; addTab hands it to the tab widget, which then owns
        // it.
        tabs_->addTab(page, QString::fromUtf8(t.caption));
        (this->*t.build)(page);
    }
    auto *command1 = AddButton(this, "command1", "OK", TwipsRect(5880, 5700, 1335, 375));
    auto *command2 = AddButton(this, "Command2", "&Annulla", TwipsRect(7425, 5700, 1335, 375));
    connect(command1, &QPushButton::clicked, this, &Parges::save);
    shell::CloseButton(this, command2);

    // The decimal key of the numeric keypad types a comma in every field of the window.
    shell::TypeCommaOnKeypadDecimal(this);

    // Qt keeps override cursors on a stack, so this call needs its matching restore after the
    // load.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    colourTabs();
    // Must come before load: in an empty list neither the stored font nor the stored zoom would be
    // found, and OK would then save both as empty. The amount's range is set here too, before its
    // value arrives.
    fillLists();
    load();
    QApplication::restoreOverrideCursor();
    loadNetwork();
}

void Parges::buildEnvironmentTab(QWidget *page) {
    auto *frame1 = new QGroupBox(QString::fromUtf8("Sfondo finestre"), page);
    frame1->setObjectName("Frame1");
    frame1->setGeometry(TwipsRect(120, 120, 3600, 1500));
    // The two frames have separate groups, so choosing a background leaves the choice for the
    // notes alone.
    auto *styles = new QButtonGroup(page);
    option5_ = Option(frame1, styles, "Option5", "Senza sfondo", TwipsRect(120, 300, 3300, 270));
    option6_ = Option(frame1, styles, "Option6", "Stile 1", TwipsRect(120, 570, 3300, 270));
    option19_ = Option(frame1, styles, "Option19", "Stile 2", TwipsRect(120, 840, 3300, 270));
    option20_ = Option(frame1, styles, "Option20", "Stile 3", TwipsRect(120, 1110, 3300, 270));
    // Stands when the stored background is outside 0 to 3: a stored 7 shows as "Stile 1", and OK
    // then writes 1.
    option6_->setChecked(true);

    auto *frame2 = new QGroupBox(QString::fromUtf8("Note"), page);
    frame2->setObjectName("Frame2");
    frame2->setGeometry(TwipsRect(3960, 120, 3600, 960));
    auto *notes = new QButtonGroup(page);
    option3_ = Option(frame2, notes, "Option3", "Notebook", TwipsRect(120, 300, 3300, 270));
    option4_ = Option(frame2, notes, "Option4", "Notecards", TwipsRect(120, 570, 3300, 270));
    option3_->setChecked(true);

    check55_ = Check(page, "Check55", "Mostra Toolbar", TwipsRect(120, 1800, 8000, 270));
    check11_ = Check(page, "Check11", "Mostra barra di stato", TwipsRect(120, 2100, 8000, 270));
    check21_ = Check(page, "Check21", "Immagine sfondo programma", TwipsRect(120, 2400, 8000, 270));
    AddCaption(page, "Label1", "Colore di sfondo programma:", TwipsRect(120, 2760, 2700, 270));
    label22_ = AddValueBox(page, "Label22", TwipsRect(2880, 2715, 900, 315));
    // A label does not paint its own background by default; without this the colour set by
    // showBackColour would stay invisible.
    label22_->setAutoFillBackground(true);
    auto *command8 = AddButton(page, "command8", "...", TwipsRect(3840, 2715, 450, 315));
    connect(command8, &QPushButton::clicked, this, &Parges::chooseColour);
    check12_ = Check(page, "Check12", "Mostra agenda all'avvio del programma", TwipsRect(120, 3180, 8000, 270));
    check4A_ = Check(page, "Check4A", "Completamento automatico descrizioni", TwipsRect(120, 3480, 8000, 270));
    check60_ = Check(page, "check60", "Finestra alternativa liquidazione iva", TwipsRect(120, 3780, 8000, 270));
    AddCaption(page, "Label2", "Segnalazione backup giorni:", TwipsRect(120, 4200, 2700, 270));
    // One digit allows 1 to 9 days, as save replaces 0 or an empty field by 1.
    text800_ = AddDigitsField(page, "text800", 1, TwipsRect(2880, 4155, 450, 315));
}

void Parges::buildPrinterTab(QWidget *page) {
    AddCaption(page, "Label3", "Carattere di stampa", TwipsRect(120, 165, 2400, 270));
    combo77_ = new QComboBox(page);
    combo77_->setObjectName("Combo77");
    combo77_->setGeometry(TwipsRect(2640, 120, 4200, 330));
    AddCaption(page, "Label4", "Il carattere non deve essere proporzionale (selezionare ad esempio il Courier New)",
               TwipsRect(120, 540, 8300, 270));
    // As in a table of rows, target tells the loop which member receives the new field.
    const struct {
        const char *label, *caption, *field;
        QLineEdit **target;
    } numbers[] = {
        {"Label6", "Numero righe per pagina:", "text51", &text51_},
        {"Label7", "Margine alto mm:", "text801", &text801_},
        {"Label8", "Margine sinistro mm:", "text802", &text802_},
    };
    // The font size is a number box of two whole digits: "9,5" or "9.5" is refused, never taken as 95.
    AddCaption(page, "Label5", "Dimensione:", TwipsRect(120, 1005, 2400, 270));
    text50_ = new shell::NumberBox(page);
    text50_->setObjectName("text50");
    text50_->setDecimals(0);
    // This range also keeps the narrowing to 16 bits in save free of overflow.
    text50_->setRange(0, 99);
    text50_->setGeometry(TwipsRect(2640, 960, 600, 315));
    // The three rows start at 1380, 1800 and 2220, which leaves room for the orientation buttons
    // from 2700 on.
    int top = 1380;
    for (const auto &n : numbers) {
        AddCaption(page, n.label, n.caption, TwipsRect(120, top + 45, 2400, 270));
        *n.target = AddDigitsField(page, n.field, 2, TwipsRect(2640, top, 600, 315));
        top += 420;
    }
    auto *orientation = new QButtonGroup(page);
    option10_ = Option(page, orientation, "Option10", "Orientamento verticale", TwipsRect(120, 2700, 4000, 270));
    option11_ = Option(page, orientation, "Option11", "Orientamento orizzontale", TwipsRect(120, 3000, 4000, 270));
    option10_->setChecked(true);
    AddCaption(page, "Label9", "Zoom anteprima:", TwipsRect(120, 3465, 2400, 270));
    combo5_ = new QComboBox(page);
    combo5_->setObjectName("Combo5");
    combo5_->setGeometry(TwipsRect(2640, 3420, 1200, 330));
}

void Parges::buildAccountingTab(QWidget *page) {
    AddCaption(page, "Label10", "Importo minimo iva a debito:", TwipsRect(120, 165, 2880, 270));
    // Decimals and range are left to fillLists, since they depend on the currency mode.
    text1_ = new shell::NumberBox(page);
    text1_->setObjectName("text1");
    text1_->setGeometry(TwipsRect(3120, 120, 1500, 315));
    check28_ = Check(page, "Check28",
                     "Registrazione automatica costo iva indetraibile durante registrazione fattura d'acquisto",
                     TwipsRect(120, 660, 8400, 270));
    check7_ =
        Check(page, "check7", "Registrazione nello scadenzario rimesse dirette della nota credito (importo negativo)",
              TwipsRect(120, 1020, 8400, 270));
}

void Parges::buildNetworkTab(QWidget *page) {
    auto *mode = new QButtonGroup(page);
    option1_ = Option(page, mode, "Option1", "Monoutente", TwipsRect(120, 165, 3000, 270));
    option2_ = Option(page, mode, "Option2", "Rete ", TwipsRect(120, 465, 3000, 270));
    // Checked before the signal below is connected, so nothing reacts to it while the page is
    // being built.
    option1_->setChecked(true);
    // On this system the workstations share the data folder itself, which the user chooses.
    label28_ = AddCaption(page, "Label28", "Cartella dei dati sul server", TwipsRect(120, 960, 8300, 270));
    label29_ = AddValueBox(page, "Label29", TwipsRect(120, 1260, 7080, 315));
    command9_ = AddButton(page, "Command9", "Sfoglia", TwipsRect(7320, 1230, 1200, 375));
    AddCaption(page, "Label11", "Dopo aver confermato riavviare  il programma per rendere effettiva la scelta",
               TwipsRect(120, 1920, 8300, 270));
    // Watching one button of the pair is enough: choosing "Monoutente" unchecks this one, which
    // emits toggled with false.
    connect(option2_, &QRadioButton::toggled, this, &Parges::networkChosen);
    connect(command9_, &QPushButton::clicked, this, &Parges::chooseNetworkFolder);
}

void Parges::buildImageTab(QWidget *page) {
    check17_ = Check(page, "Check17", "Registra immagine fattura acquisto", TwipsRect(120, 165, 6000, 270));
    check18_ = Check(page, "Check18", "Registra immagine fattura vendita", TwipsRect(120, 465, 6000, 270));
    // Has a meaning only with one of the two boxes above; save clears it when both are off.
    check19_ = Check(page, "Check19", "Richiesta conferma", TwipsRect(120, 765, 6000, 270));
    AddCaption(page, "Label12", "Percorso", TwipsRect(120, 1260, 2400, 270));
    text700_ = new QLineEdit(page);
    text700_->setObjectName("TEXT700");
    // The limit holds for typed text and for text set by the program alike.
    text700_->setMaxLength(255);
    text700_->setGeometry(TwipsRect(120, 1560, 7800, 315));
    auto *command11 = AddButton(page, "Command11", "...", TwipsRect(8010, 1560, 450, 315));
    connect(command11, &QPushButton::clicked, this, &Parges::chooseImageFolder);
    auto *format = new QButtonGroup(page);
    option7_ = Option(page, format, "Option7", "JPEG", TwipsRect(120, 2100, 2000, 270));
    option8_ = Option(page, format, "Option8", "BMP", TwipsRect(120, 2400, 2000, 270));
    option9_ = Option(page, format, "Option9", "TIF", TwipsRect(120, 2700, 2000, 270));
    option7_->setChecked(true);
}

void Parges::buildMailTab(QWidget *page) {
    auto *client = new QButtonGroup(page);
    option242_ = Option(page, client, "Option242", "Outlook", TwipsRect(120, 165, 4000, 270));
    option243_ = Option(page, client, "Option243", "Thunderbird", TwipsRect(120, 465, 4000, 270));
    option244_ = Option(page, client, "Option244", "Altro (senza allegati)", TwipsRect(120, 765, 4000, 270));
    option244_->setChecked(true);
    AddCaption(page, "Label13", "Nome e percorso", TwipsRect(120, 1260, 2400, 270));
    // A display only: the path changes through the button beside it and cannot be typed.
    label38_ = AddValueBox(page, "Label38", TwipsRect(120, 1560, 7800, 315));
    auto *xpButton203 = AddButton(page, "XPButton203", "...", TwipsRect(8010, 1560, 450, 315));
    connect(xpButton203, &QPushButton::clicked, this, &Parges::chooseMailProgram);
}

// ---------------------------------------------------------------------------------------------------
// Loading

void Parges::colourTabs() {
    // Runs before load, so the colours follow the record as it stood in the program's state when
    // the window opened. A style chosen here does not recolour this window.
    const int style = core::State().ParamRec.FormBackground;
    // Style 0 keeps the plain look. The check also guards the index below, as kTabColours has
    // entries for 1 to 3 only, at positions 0 to 2.
    if (style < 1 || style > 3) return;
    QPalette pal = tabs_->palette();
    pal.setColor(QPalette::Button, kTabColours[style - 1]);
    pal.setColor(QPalette::Window, kTabColours[style - 1]);
    tabs_->setPalette(pal);
    for (int i = 0; i < tabs_->count(); ++i) {
        QWidget *page = tabs_->widget(i);
        QPalette pagePalette = page->palette();
        pagePalette.setBrush(QPalette::Window, shell::FormBackground(style));
        page->setPalette(pagePalette);
        // A plain page widget paints the brush of its palette only when told to fill its
        // background.
        page->setAutoFillBackground(true);
    }
}

void Parges::fillLists() {
    // Up to six whole digits; two decimals in the euro mode, whole euros otherwise.
    const bool cents = core::State().CurrencyMode == 1;
    // In currency mode 1 an amount such as 25.82 can be entered, up to 999999.99; in any other
    // mode only whole amounts up to 999999.
    text1_->setDecimals(cents ? 2 : 0);
    text1_->setWholeEuros(true);
    text1_->setRange(0, cents ? 999999.99 : 999999);
    combo77_->addItems(FixedPitchFonts());
    for (const char *zoom : kZooms) combo5_->addItem(zoom);
}

void Parges::load() {
    LoadParameters();
    // Copied after LoadParameters has run. This copy is what save starts from and what it hands
    // over as the record the user was shown.
    loaded_ = core::State().ParamRec;
    // Taken together with the copy above: save passes both to SaveParameters, so a mark from
    // another moment would not describe this record.
    readAt_ = core::LandingMark();
    fill(loaded_);
}

// Used for the first load and again after a refused save, so it must set the controls whatever
// they show at that time. It reads `p` only and leaves loaded_ alone.
void Parges::fill(const core::ParamRecord &p) {
    SelectExactly(combo77_, p.PrinterFont);
    SelectExactly(combo5_, p.PreviewZoom);

    // A value outside a choice's range leaves the choice as the window was built.
    if (QRadioButton *style = p.FormBackground == 0   ? option5_
                              : p.FormBackground == 1 ? option6_
                              : p.FormBackground == 2 ? option19_
                              : p.FormBackground == 3 ? option20_
                                                      : nullptr)
        style->setChecked(true);
    (p.NotesMode == "2" ? option4_ : option3_)->setChecked(true);
    // For this and the other on/off fields only 1 counts as on; any other stored value shows as
    // off and is saved as 0.
    check55_->setChecked(p.ShowPicture5 == 1);
    check11_->setChecked(p.ShowPanel3 == 1);
    check21_->setChecked(p.MdiPicture == 1);
    // The stored number is kept beside the swatch, so a colour the user does not touch is saved
    // unchanged, without a conversion to a screen colour and back.
    backColor_ = p.BackColor;
    showBackColour();
    check12_->setChecked(p.AgendaAtStart == 1);
    check4A_->setChecked(p.AutoComplete == 1);
    check60_->setChecked(p.VatSettlementMode == 1);
    text800_->setText(NumberShown(p.BackupDays));

    text50_->setValue(p.FontSize);
    text51_->setText(NumberShown(p.LinesPerPage));
    text801_->setText(NumberShown(p.MarginTopMm));
    text802_->setText(NumberShown(p.MarginLeftMm));
    (p.PrintOrientation == 1 ? option11_ : option10_)->setChecked(true);

    text1_->setValue(p.MinVatDebit);
    check28_->setChecked(p.AutoNonDeductibleCost == 1);
    check7_->setChecked(p.CreditNoteDueNegative == 1);

    // When the stored mode gives no setting, the three boxes stay as they are: unchecked in a
    // window just opened.
    if (const auto image = ImageSettingOf(p.ImageMode)) {
        check17_->setChecked(image->purchase);
        check18_->setChecked(image->sales);
        check19_->setChecked(image->confirm);
    }
    text700_->setText(Q(p.ImageFolder));
    (p.ImageFormat == 2 ? option8_ : p.ImageFormat == 3 ? option9_ : option7_)->setChecked(true);

    (p.MailClient == 1 ? option242_ : p.MailClient == 2 ? option243_ : option244_)->setChecked(true);
    label38_->setText(Q(p.MailClientPath));
}

void Parges::loadNetwork() {
    // An empty folder stands for the single workstation; any other text selects "Rete " and is
    // shown as the folder.
    const std::string folder = NetworkDataFolder();
    const bool network = !folder.empty();
    (network ? option2_ : option1_)->setChecked(true);
    label29_->setText(Q(folder));
    // Called directly because toggled is emitted only on a change: with no folder option2_ was
    // unchecked already, no signal comes, and the folder controls would stay enabled.
    networkChosen(network);
}

void Parges::networkChosen(bool network) {
    // Disabling leaves the folder's text in place, so switching to "Monoutente" and back does not
    // lose it.
    for (QWidget *w : std::initializer_list<QWidget *>{label28_, label29_, command9_}) w->setEnabled(network);
}

void Parges::showBackColour() {
    QPalette pal = label22_->palette();
    // backColor_ holds the colour in its stored form, which has to be converted before Qt can
    // paint it.
    pal.setColor(QPalette::Window, shell::WindowsColour(backColor_));
    label22_->setPalette(pal);
}

// ---------------------------------------------------------------------------------------------------
// The buttons

void Parges::chooseColour() {
    const QColor initial = shell::WindowsColour(backColor_);
    const QColor chosen = shell::ChooseColour(initial, this);
    if (!chosen.isValid()) return;  // cancelled: the swatch keeps its colour
    // Converted back to the stored form at once, so save can copy it as it is. The record does not
    // change before OK.
    backColor_ = shell::WindowsColourValue(chosen);
    showBackColour();
}

// Changes the label only; the setting itself is written at the end of save.
void Parges::chooseNetworkFolder() { label29_->setText(shell::ChooseFolder()); }

// Fills the same field in which the path can also be typed by hand.
void Parges::chooseImageFolder() { text700_->setText(shell::ChooseFolder()); }

void Parges::chooseMailProgram() {
    const QString start = "/usr/bin";
    // An installed hook answers in place of the dialog and receives the same starting folder.
    const QString path =
        ProgramFileDialog() ? ProgramFileDialog()(start) : QFileDialog::getOpenFileName(this, QString(), start);
    label38_->setText(path);
}

// ---------------------------------------------------------------------------------------------------
// Saving

void Parges::save() {
    // Comes first, so a refusal leaves the record and the network setting untouched and the window
    // open. The folder is passed with the network choice, and the program path with the
    // Thunderbird choice.
    if (!ParametersComplete(option2_->isChecked(), S(label29_->text()), option243_->isChecked(), S(label38_->text())))
        return;

    // Starting from the record as read keeps the fields that have no control here, and lets
    // SaveParameters see which ones the user changed.
    core::ParamRecord w = loaded_;
    w.MinVatDebit = text1_->value();
    w.ShowPicture5 = check55_->isChecked() ? 1 : 0;
    // The last case, 1, stands for option6_, the only button not asked about: "Stile 2" gives 2
    // and "Senza sfondo" gives 0.
    w.FormBackground = option5_->isChecked() ? 0 : option19_->isChecked() ? 2 : option20_->isChecked() ? 3 : 1;
    w.BackColor = backColor_;
    w.MdiPicture = check21_->isChecked() ? 1 : 0;
    w.ShowPanel3 = check11_->isChecked() ? 1 : 0;
    w.AgendaAtStart = check12_->isChecked() ? 1 : 0;
    // With no entry selected an empty text is saved; fill leaves the list so when the stored font
    // is not among its entries.
    w.PrinterFont = combo77_->currentIndex() >= 0 ? S(combo77_->currentText()) : std::string();
    w.FontSize = static_cast<std::int16_t>(text50_->value());
    w.LinesPerPage = SmallNumber(text51_);
    w.PreviewZoom = combo5_->currentIndex() >= 0 ? S(combo5_->currentText()) : std::string();
    w.AutoComplete = check4A_->isChecked() ? 1 : 0;
    // Corrected in the field itself, so the window shows the value being saved should it stay
    // open.
    if (Number(text800_) == 0) text800_->setText("1");
    w.BackupDays = SmallNumber(text800_);
    w.MarginLeftMm = SmallNumber(text802_);
    w.MarginTopMm = SmallNumber(text801_);
    w.PrintOrientation = option11_->isChecked() ? 1 : 0;
    // The field holds a single character, which assign puts in place of the whole former text;
    // fill takes "2" as notecards and anything else as the notebook.
    w.NotesMode.assign(1, option4_->isChecked() ? '2' : '1');
    w.AutoNonDeductibleCost = check28_->isChecked() ? 1 : 0;
    w.CreditNoteDueNegative = check7_->isChecked() ? 1 : 0;
    // Must precede the next line, which reads the box: with both kinds of image off, a
    // confirmation left on would otherwise go into the mode.
    if (!check17_->isChecked() && !check18_->isChecked()) check19_->setChecked(false);
    // The order is purchase, sales, confirmation, the same meaning the three boxes have in fill.
    w.ImageMode = ImageModeOf({check17_->isChecked(), check18_->isChecked(), check19_->isChecked()});
    w.ImageFormat = option8_->isChecked() ? 2 : option9_->isChecked() ? 3 : 1;
    w.ImageFolder = S(text700_->text());
    w.VatSettlementMode = check60_->isChecked() ? 1 : 0;
    // 0 stands for "Altro (senza allegati)", which fill also selects for any value other than 1
    // and 2.
    w.MailClient = option242_->isChecked() ? 1 : option243_->isChecked() ? 2 : 0;
    w.MailClientPath = S(label38_->text());
    // Refused (a group of fields changed meanwhile): the window stays open with what was typed, and
    // shows what stands where the user changed nothing; its next OK lands what it shows.
    core::ParamRecord standing;
    if (!SaveParameters(loaded_, w, readAt_, &standing)) {
        // Has to come before loaded_ is replaced, since TakenUp needs the old record to tell the
        // user's changes from the others. If the user turned a margin from 10 to 12 while the font
        // size became 11 elsewhere, the window shows 12 and 11.
        fill(core::TakenUp(loaded_, w, standing));
        // From here the standing record is the one to compare with. Its mark is renewed with it,
        // so the next OK hands SaveParameters a matching pair.
        loaded_ = standing;
        readAt_ = core::LandingMark();
        return;
    }

    // What the main window and the reports took at start-up follows the record as stored.
    if (shell::MDIForm1 *main = shell::MainWindow()) main->applyDisplayParameters();
    // Done even when there is no main window to update.
    shell::ApplyPrintSettings();

    // Reached only once the parameters are stored and applied. If this write fails the window
    // stays open, but those parameters remain saved.
    if (!WriteNetworkSetting(option2_->isChecked(), S(label29_->text()))) return;
    closeForm();
}

}  // namespace company
