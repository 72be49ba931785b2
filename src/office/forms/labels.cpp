/*
 * Gathers the settings of a label sheet in one window and turns them into a print, a preview or a
 * layout file. Most settings live only in their fields, the font in members; CurrentLayout reads
 * them all into a LabelLayout, and ApplyLayout writes one back. PrintLabels checks the layout and
 * takes the manual or the party route; both choose a printer, prepare their texts and meet in
 * PrintSheets. The preview shares the sheet set-up and the print control with them, so what one
 * sets on the control is still there for the other.
 */
#include "office/forms/labels.h"

#include "core/message.h"
#include "core/operation.h"
#include "core/state.h"
#include "isam/numbers.h"
#include "office/forms/placement.h"
#include "platform/beep.h"
#include "platform/print.h"
#include "platform/seams.h"
#include "shell/appearance.h"
#include "shell/hourglass.h"
#include "shell/listcontrol.h"
#include "shell/numberbox.h"
#include "shell/numberspin.h"
#include "shell/popups.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace office {

namespace {

// These follow the order of the addTab calls in the constructor, the settings being tab 0; a tab
// inserted before them would shift both.
constexpr int kPartiesTab = 1;
constexpr int kPreviewTab = 2;
const char *const kLayoutFilter = "*.eti (*.eti)";

platform::Seam<LabelFileDialogHook> &FileDialogHook() {
    static platform::Seam<LabelFileDialogHook> hook("office::SetLabelFileDialogHook");
    return hook;
}

// An empty answer means that no file was chosen, and both callers then leave without a change.
// Saving accepts a name not yet on disk and adds the suffix eti to one typed without any; opening
// accepts existing files only.
QString RunFileDialog(bool save, QWidget *parent) {
    if (FileDialogHook()) return FileDialogHook()(save);
    QFileDialog dialog(parent, save ? "Salva" : "Apri");
    dialog.setObjectName("CommonDialog1");
    dialog.setNameFilter(kLayoutFilter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save) dialog.setDefaultSuffix("eti");
    if (shell::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

// A millimetre value as its field shows it: the shortest form, with the decimal comma.
QString MmText(double mm) { return QString::number(mm, 'g', 6).replace('.', ','); }

QRadioButton *Option(const QString &name, const QString &caption) {
    auto *option = new QRadioButton(caption);
    option->setObjectName(name);
    return option;
}

template <class Box>
Box *Field(const QString &name, int maxLength) {
    auto *box = new Box;
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    return box;
}

shell::DigitBox *DigitsField(const QString &name, int digits) {
    auto *box = new shell::DigitBox;
    box->setObjectName(name);
    box->setDigits(digits);
    return box;
}

shell::NumberBox *MmField(const QString &name, double maximum) {
    auto *box = new shell::NumberBox;   // no length: a text past the range is refused whole
    box->setObjectName(name);
    box->setDecimals(1);
    box->setRange(0, maximum);
    box->setText("0");
    return box;
}

QPushButton *Button(const QString &name, const QString &caption) {
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    return button;
}

void Warn(const std::string &text) {
    platform::Beep();
    core::ShowMessage(text, core::kStyleExclamation, "");
}

// The count a box of digits holds.
int Whole(const QLineEdit *box) { return static_cast<int>(shell::WholeNumberIn(box)); }

}  // namespace

void SetLabelFileDialogHook(LabelFileDialogHook hook) { FileDialogHook() = std::move(hook); }

ETIC::ETIC() : shell::Form("ETIC") {
    tabPro1_ = new QTabWidget(this);
    tabPro1_->setObjectName("TabPro1");

    // The tab "Etichette".
    auto *settings = new QWidget;
    auto *grid = new QGridLayout(settings);
    option1_ = Option("Option1", "Manuale");
    option2_ = Option("Option2", "Clienti");
    option12_ = Option("Option12", "Fornitori");
    // Radio buttons exclude each other within one parent widget, so each of the three choices
    // needs a group box of its own; in a shared parent, picking a sheet would clear the source.
    auto *source = new QGroupBox;
    auto *sourceLayout = new QHBoxLayout(source);
    for (auto *o : {option1_, option2_, option12_}) sourceLayout->addWidget(o);
    option6_ = Option("Option6", "Singola");
    option7_ = Option("Option7", "Circolare");
    auto *kind = new QGroupBox;
    auto *kindLayout = new QHBoxLayout(kind);
    kindLayout->addWidget(option6_);
    kindLayout->addWidget(option7_);
    sheet_ = {Option("Option8", "A4"), Option("Option9", "11 pollici"), Option("Option10", "12 pollici"),
              Option("Option11", "Altezza mm:")};
    text25_ = DigitsField("text25", 3);
    auto *sheet = new QGroupBox;
    auto *sheetLayout = new QHBoxLayout(sheet);
    for (auto *o : sheet_) sheetLayout->addWidget(o);
    sheetLayout->addWidget(text25_);
    grid->addWidget(source, 0, 0, 1, 4);
    grid->addWidget(kind, 1, 0, 1, 4);
    grid->addWidget(sheet, 2, 0, 1, 4);

    text1_ = DigitsField("text1", 2);
    text2_ = DigitsField("text2", 2);
    text3_ = MmField("text3", kLabelSizeLimitMm);
    text4_ = MmField("text4", kLabelSizeLimitMm);
    text5_ = MmField("text5", kLabelMarginLimitMm);
    text6_ = MmField("text6", kLabelMarginLimitMm);
    const std::pair<const char *, QLineEdit *> fields[] = {
        {"Colonne:", text1_},      {"Righe:", text2_},         {"Larghezza mm:", text3_},
        {"Altezza mm:", text4_},   {"Margine sn. mm:", text5_}, {"Margine alto mm:", text6_}};
    int row = 3;
    // Two pairs of label and field to a row: the fourth field, i = 3, lands in row 3 + 1 = 4, its
    // label in column 2 and its box in column 3.
    for (int i = 0; i < 6; ++i) {
        grid->addWidget(new QLabel(fields[i].first), row + i / 2, (i % 2) * 2);
        grid->addWidget(fields[i].second, row + i / 2, (i % 2) * 2 + 1);
    }
    row += 3;
    combo1_ = new QComboBox;
    combo1_->setObjectName("Combo1");
    // The position in this list is itself the alignment value: it goes into the layout and to the
    // print control, so the names cannot be reordered on their own.
    for (const char *item : kLabelAlignmentNames) combo1_->addItem(QString::fromUtf8(item));
    combo1_->setCurrentIndex(6);
    grid->addWidget(new QLabel("Allineamento testo"), row, 0);
    grid->addWidget(combo1_, row, 1);
    command1_ = Button("command1", "Font");
    label2_ = new QLabel;
    label2_->setObjectName("Label2");
    grid->addWidget(command1_, row, 2);
    grid->addWidget(label2_, row, 3);
    ++row;
    label13_ = new QLabel("Numero totale:");
    label13_->setObjectName("Label13");
    text7_ = DigitsField("text7", 3);
    text7_->setText("0");
    grid->addWidget(label13_, row, 0);
    grid->addWidget(text7_, row, 1);
    ++row;
    for (int i = 0; i < 5; ++i) {
        testo_[i] = Field<QLineEdit>(QString("testo%1").arg(i + 1), 30);
        grid->addWidget(testo_[i], row++, 0, 1, 4);
    }
    command3_ = Button("Command3", "Apri");
    command2_ = Button("Command2", "Salva");
    grid->addWidget(command3_, row, 2);
    grid->addWidget(command2_, row, 3);
    tabPro1_->addTab(settings, "Etichette");

    // The tab of the parties.
    auto *partiesTab = new QWidget;
    auto *partiesLayout = new QVBoxLayout(partiesTab);
    list1_ = new QListWidget;
    list1_->setObjectName("List1");
    list1_->setSelectionMode(QAbstractItemView::MultiSelection);
    list1_->setFont(QFont(platform::ResolvedFontFamily("Courier New")));
    command6_ = Button("command6", "Deseleziona tutto");
    partiesLayout->addWidget(list1_);
    partiesLayout->addWidget(command6_);
    tabPro1_->addTab(partiesTab, "Nominativi");

    // The tab "Anteprima".
    vsPrinter1_ = new platform::PrintControl;
    vsPrinter1_->setObjectName("VSPrinter1");
    tabPro1_->addTab(vsPrinter1_, "Anteprima");
    tabPro1_->setTabEnabled(kPartiesTab, false);
    ShowTabBackground(tabPro1_, {QColor(215, 240, 247), QColor(195, 229, 247), QColor(224, 224, 224)});

    command4_ = Button("command4", "&Stampa");
    command5_ = Button("Command5", "&Annulla");
    label39_ = new QLabel("ATTENZIONE: DEVE ESSERE IN PRIMO PIANO LA SCHEDA ANTEPRIMA");
    label39_->setObjectName("Label39");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabPro1_);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(label39_);
    bottom->addStretch();
    bottom->addWidget(command4_);
    bottom->addWidget(command5_);
    layout->addLayout(bottom);

    // These first states are set before the signals are connected, so no handler runs for them.
    // What ChooseSource and ChooseSheet would otherwise do, such as disabling option7_ and
    // text25_, is therefore done by hand here.
    option1_->setChecked(true);
    option6_->setChecked(true);
    option7_->setEnabled(false);
    sheet_[0]->setChecked(true);
    text25_->setText("0");
    text25_->setEnabled(false);
    for (auto *box : {text1_, text2_}) box->setText("0");
    ShowFontLabel();

    // Moving from one button to another toggles both; acting only on the one switched on runs the
    // handler once per change.
    for (auto *o : {option1_, option2_, option12_})
        connect(o, &QRadioButton::toggled, this, [this](bool on) { if (on) ChooseSource(); });
    connect(option7_, &QRadioButton::toggled, this, [this](bool on) { if (on) text7_->setText("1"); });
    for (auto *o : sheet_)
        connect(o, &QRadioButton::toggled, this, [this](bool on) { if (on) ChooseSheet(); });
    // The preview is built again whenever its tab comes to the front, so changed settings show on
    // the next visit.
    connect(tabPro1_, &QTabWidget::currentChanged, this, [this](int tab) { if (tab == kPreviewTab) ShowLayoutPreview(); });
    connect(command1_, &QPushButton::clicked, this, &ETIC::ChooseLabelFont);
    connect(command2_, &QPushButton::clicked, this, &ETIC::SaveLabelLayout);
    connect(command3_, &QPushButton::clicked, this, &ETIC::LoadLabelLayout);
    connect(command4_, &QPushButton::clicked, this, &ETIC::PrintLabels);
    shell::CloseButton(this, command5_);
    connect(command6_, &QPushButton::clicked, this, &ETIC::ToggleSelectAll);

    shell::ExcludeFromEditPopups(text6_);
    shell::ExcludeFromEditPopups(text25_);
    shell::TypeCommaOnKeypadDecimal(this);
}

void ETIC::showEvent(QShowEvent *event) {
    shell::Form::showEvent(event);
    if (placed_) return;
    placed_ = true;
    PlaceInWorkArea(this, 8);
}

// --- options --------------------------------------------------------------------------------------

void ETIC::ChooseSource() {
    // Party labels take their text from the list, so the five lines are greyed and closed to
    // typing and only "Circolare" can be chosen; manual labels use the lines and allow only
    // "Singola".
    const bool manual = option1_->isChecked();
    for (auto *line : testo_) {
        line->setEnabled(manual);
        QPalette palette = line->palette();
        palette.setColor(QPalette::Base, manual ? QApplication::palette().color(QPalette::Base) : QColor(224, 224, 224));
        line->setPalette(palette);
    }
    option6_->setEnabled(manual);
    option7_->setEnabled(!manual);
    if (manual) {
        option6_->setChecked(true);
        label13_->setText("Numero totale:");
        tabPro1_->setTabEnabled(kPartiesTab, false);
        return;
    }
    option7_->setChecked(true);
    text7_->setText("1");   // also when "Circolare" was chosen already
    label13_->setText("Numero per nominativo:");
    tabPro1_->setTabText(kPartiesTab, option2_->isChecked() ? "Clienti" : "Fornitori");
    tabPro1_->setTabEnabled(kPartiesTab, true);
    if (option2_->isChecked()) LoadCustomerList();
    else LoadSupplierList();
}

void ETIC::ChooseSheet() {
    // Leaving the custom size puts its height back to 0, so no earlier height stays behind in the
    // disabled field.
    const bool custom = sheet_[3]->isChecked();
    if (!custom) text25_->setText("0");
    text25_->setEnabled(custom);
}

// --- the party list -------------------------------------------------------------------------------

void ETIC::LoadCustomerList() { LoadPartyList(parties::PartyKind::Customer); }
void ETIC::LoadSupplierList() { LoadPartyList(parties::PartyKind::Supplier); }

void ETIC::LoadPartyList(parties::PartyKind kind) {
    // Each row carries the party's code beside its text, and BuildPartyLabelTexts later collects
    // the parties by that code. When nothing was listed, the method leaves before it touches the
    // selection or the button.
    const bool listed = shell::ShowReadLines(list1_, [kind] {
        std::vector<shell::ReadLine> lines;
        for (const PartyListEntry &entry : LabelPartyList(kind))
            lines.push_back({QString::fromStdString(entry.line), QString::fromStdString(entry.code)});
        return lines;
    });
    if (!listed) return;
    list1_->selectAll();
    // NoUpdate makes the first row current without touching the selection just made; a plain
    // setCurrentRow could change that row's selected state.
    if (list1_->count() > 0) list1_->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    command6_->setText("Deseleziona tutto");
}

void ETIC::ToggleSelectAll() {
    // The caption is the only record of which way the next press goes, and it does not follow rows
    // clicked one by one. The text compared here must stay identical to the one set in the
    // constructor, in LoadPartyList and below.
    const bool deselect = command6_->text() == "Deseleziona tutto";
    if (deselect) list1_->clearSelection();
    else list1_->selectAll();
    if (list1_->count() > 0) list1_->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    command6_->setText(deselect ? "Seleziona tutto" : "Deseleziona tutto");
}

// --- font -----------------------------------------------------------------------------------------

void ETIC::ChooseLabelFont() {
    shell::FontChoice choice;
    choice.family = fontName_;
    choice.pointSize = fontSize_;
    choice.bold = bold_;
    choice.italic = italic_;
    choice.strikeOut = strikethrough_;
    choice.underline = underline_;
    if (shell::ChooseFont(choice)) {
        fontName_ = choice.family;
        // Within the sizes a layout file holds, so that a saved layout always loads back.
        fontSize_ = static_cast<float>(std::clamp(choice.pointSize, kLabelFontSizeMin, kLabelFontSizeMax));
        bold_ = choice.bold;
        italic_ = choice.italic;
        strikethrough_ = choice.strikeOut;
        underline_ = choice.underline;
    }
    ShowFontLabel();
}

// The font's name, a blank, and its size with a blank for the sign: "Courier New  10".
void ETIC::ShowFontLabel() {
    const std::string size = isam::DoubleText(fontSize_, std::chars_format::general, 7);
    label2_->setText(fontName_ + "  " + QString::fromStdString(size));
    label2_->setFont(QFont(fontName_));
}

// --- settings -------------------------------------------------------------------------------------

int ETIC::Count() const { return Whole(text7_); }

LabelLayout ETIC::CurrentLayout() const {
    LabelLayout l;
    // Turns the position of the checked button into a kind from 1 to 4: "12 pollici" is the third
    // and gives 3, "Altezza mm:" gives 4, the kind for which PrintLabels demands customHeight.
    for (int i = 0; i < 4; ++i)
        if (sheet_[i]->isChecked()) l.sheetKind = i + 1;
    l.customHeight = Whole(text25_);
    l.columns = Whole(text1_);
    l.rows = Whole(text2_);
    l.labelWidth = text3_->value();
    l.labelHeight = text4_->value();
    l.leftMargin = text5_->value();
    l.topMargin = text6_->value();
    l.fontName = fontName_.toStdString();
    l.fontSize = fontSize_;
    l.bold = bold_;
    l.italic = italic_;
    l.strikethrough = strikethrough_;
    l.underline = underline_;
    l.alignment = combo1_->currentIndex();
    for (int i = 0; i < 5; ++i) l.lines[i] = testo_[i]->text().toStdString();
    return l;
}

void ETIC::ApplyLayout(const LabelLayout &l) {
    // A kind outside 1 to 4 is drawn to the nearest, which keeps the index within the four
    // buttons: 0 selects A4 and 9 the custom height.
    sheet_[std::clamp(l.sheetKind, 1, 4) - 1]->setChecked(true);
    // Called directly because setChecked raises no toggled signal on a button already checked. It
    // has to run before the height is written, as it resets text25_ to 0 for a standard sheet.
    ChooseSheet();
    text25_->setText(QString::number(l.customHeight));
    text1_->setText(QString::number(l.columns));
    text2_->setText(QString::number(l.rows));
    text3_->setText(MmText(l.labelWidth));
    text4_->setText(MmText(l.labelHeight));
    text5_->setText(MmText(l.leftMargin));
    text6_->setText(MmText(l.topMargin));
    fontName_ = QString::fromStdString(l.fontName);
    fontSize_ = l.fontSize;
    bold_ = l.bold;
    italic_ = l.italic;
    strikethrough_ = l.strikethrough;
    underline_ = l.underline;
    ShowFontLabel();
    combo1_->setCurrentIndex(l.alignment);
    for (int i = 0; i < 5; ++i) testo_[i]->setText(QString::fromStdString(l.lines[i]));
}

// --- layout files ---------------------------------------------------------------------------------

void ETIC::SaveLabelLayout() {
    const QString name = RunFileDialog(true, this);
    if (name.isEmpty()) return;
    if (!SaveLabelLayoutFile(name.toStdString(), CurrentLayout()))
        Warn("Impossibile salvare il file " + name.toStdString());
}

void ETIC::LoadLabelLayout() {
    const QString name = RunFileDialog(false, this);
    if (name.isEmpty()) return;
    // Starts from the settings on screen, so values that an incomplete file does not supply stay
    // as they are when ApplyLayout writes everything back.
    LabelLayout layout = CurrentLayout();
    const int applied = LoadLabelLayoutFile(name.toStdString(), layout);
    ApplyLayout(layout);
    // A complete layout has 20 values: fifteen settings, from the sheet kind to the alignment, and
    // the five text lines.
    if (applied < 20)
        Warn("Il file " + name.toStdString() +
             " non è completo o non è valido: caricati i valori fino alla riga " + std::to_string(applied));
}

// --- printing -------------------------------------------------------------------------------------

void ETIC::PrintLabels() {
    // The checks come before a printer is chosen. A total of 0 ends quietly, while a missing
    // custom height, column count or row count is told; without columns or rows there would be no
    // cell to hold a label.
    const LabelLayout l = CurrentLayout();
    if (Count() == 0) return;
    if (l.sheetKind == 4 && l.customHeight == 0) return Warn("Non è stato inserita l'altezza del foglio personalizzato");
    if (l.columns == 0) return Warn("Non è stato inserito il numero di colonne");
    if (l.rows == 0) return Warn("Non è stato inserito il numero di righe");
    if (option1_->isChecked()) PrintManualLabels();
    else PrintPartyLabels();
}

// Sets mode, font, paper and margins on the control and hands the label size back in twips through
// width and height. Its callers run it before StartDocument, so the document begins with these
// settings.
void ETIC::SheetSetUp(bool preview, double &width, double &height) {
    const LabelLayout l = CurrentLayout();
    vsPrinter1_->SetPreviewMode(preview);
    // ShowLayoutPreview leaves the table border on in this same control, so a real print has to
    // switch it off.
    if (!preview) vsPrinter1_->SetTableBorder(false);
    vsPrinter1_->SetFontName(fontName_);
    vsPrinter1_->SetFontSize(fontSize_);
    vsPrinter1_->SetBold(bold_);
    vsPrinter1_->SetItalic(italic_);
    vsPrinter1_->SetStrikeOut(strikethrough_);
    vsPrinter1_->SetUnderline(underline_);
    if (l.sheetKind == 4) vsPrinter1_->SetPaperSizeUserDefined();
    vsPrinter1_->SetPaperHeight(LabelPaperHeightTwips(l.sheetKind, l.customHeight));
    vsPrinter1_->SetLeftMargin(LabelTwips(l.leftMargin));
    vsPrinter1_->SetRightMargin(0.0);
    vsPrinter1_->SetTopMargin(LabelTwips(l.topMargin));
    vsPrinter1_->SetBottomMargin(0.0);
    width = LabelTwips(l.labelWidth);
    height = LabelTwips(l.labelHeight);
}

void ETIC::StartSheetTable(double width, double height) {
    // Opens the grid of one sheet. The document must have been started, and the caller must close
    // the grid with EndTable before it begins another.
    vsPrinter1_->StartTable();
    vsPrinter1_->SetTableColumns(Whole(text1_));
    vsPrinter1_->SetTableRows(Whole(text2_));
    vsPrinter1_->SetColumnWidth(width);
    vsPrinter1_->SetRowHeight(height);
    vsPrinter1_->SetCellAlignment(combo1_->currentIndex());
}

void ETIC::PrintSheets(int count, const std::function<QString(int)> &text) {
    double width = 0, height = 0;
    SheetSetUp(false, width, height);
    const int columns = Whole(text1_), rows = Whole(text2_);
    if (count == 0) {
        // Nothing to print: the document stays empty, and no blank sheet goes to the printer.
        vsPrinter1_->SetPreviewMode(true);
        vsPrinter1_->StartDocument();
        vsPrinter1_->EndDocument();
        return;
    }
    vsPrinter1_->StartDocument();
    for (int k = 0; k < count; ++k) {
        const LabelSlot slot = LabelSlotOf(k, columns, rows);
        // Slot 1, 1 marks the start of a sheet. With 3 columns and 8 rows a sheet holds 24 labels:
        // k = 0 opens the first table on the page the document starts with, and k = 24 closes it,
        // adds a page and opens the second. The last table is closed after the loop.
        if (slot.row == 1 && slot.column == 1) {
            if (k > 0) {
                vsPrinter1_->EndTable();
                vsPrinter1_->NewPage();
            }
            StartSheetTable(width, height);
        }
        vsPrinter1_->SetCellText(slot.row, slot.column, text(k));
    }
    vsPrinter1_->EndTable();
    vsPrinter1_->EndDocument();
}

void ETIC::PrintManualLabels() {
    // Asked before the hourglass is put up and before any text is built, so a cancelled choice
    // costs nothing.
    if (!vsPrinter1_->ChoosePrinter()) return;
    shell::Hourglass hourglass;
    const QString text = QString::fromStdString(ManualLabelText(CurrentLayout().lines));
    PrintSheets(Count(), [&](int) { return text; });
}

void ETIC::BuildPartyLabelTexts() {
    // Takes the selected rows in list order, not in the order they were clicked, and reads the
    // code stored with each.
    std::vector<std::string> codes;
    for (int i = 0; i < list1_->count(); ++i)
        if (list1_->item(i)->isSelected()) codes.push_back(shell::LineKey(list1_->item(i)).toString().toStdString());
    // The qualifier is needed: inside the class the plain name means this method, which takes no
    // arguments.
    labelTexts_ = office::BuildPartyLabelTexts(codes, Count());
}

void ETIC::PrintPartyLabels() {
    if (!vsPrinter1_->ChoosePrinter()) return;
    shell::Hourglass hourglass;
    // Covers the reading of the parties. When it was left, the method ends before PrintSheets, so
    // no partial run reaches the printer.
    core::Operation printed(core::kPrintLeftText);
    BuildPartyLabelTexts();
    // Labels of parties not read are not printed.
    if (printed.Left()) return;
    PrintSheets(LabelCount(), [this](int k) { return QString::fromStdString(labelTexts_[k]); });
}

void ETIC::ShowLayoutPreview() {
    // Draws one full sheet with the five manual lines in every cell, whatever source is chosen,
    // and asks for no printer. With 0 columns or rows the loops below write nothing.
    double width = 0, height = 0;
    SheetSetUp(true, width, height);
    vsPrinter1_->StartDocument();
    StartSheetTable(width, height);
    const QString text = QString::fromStdString(ManualLabelText(CurrentLayout().lines));
    const int columns = Whole(text1_), rows = Whole(text2_);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c) vsPrinter1_->SetCellText(r, c, text);
    vsPrinter1_->SetTableBorder(true);
    vsPrinter1_->EndTable();
    vsPrinter1_->EndDocument();
}

}  // namespace office
