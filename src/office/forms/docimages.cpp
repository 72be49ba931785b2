/*
 * Runs two windows over one set of document fields: one scans pages and writes them to disk, the
 * other finds stored pages, shows them and prints them. The base class turns side, number, hidden
 * digit and folder into the base file name that both use. In SCANN a picture goes from the scanner
 * into the view and from there to a file, page after page up to the chosen total. In SCANN1
 * pictures pass through LoadPage, which fills the view and the copy kept for printing.
 * RegisterDocImage in the global state, when 1, makes either window start with the document just
 * registered.
 */
#include "office/forms/docimages.h"

#include "core/docimage.h"
#include "core/message.h"
#include "core/state.h"
#include "office/forms/imageview.h"
#include "platform/beep.h"
#include "platform/print.h"
#include "platform/scanner.h"
#include "platform/seams.h"
#include "shell/folderchooser.h"
#include "shell/hourglass.h"
#include "shell/numberbox.h"
#include "shell/numberspin.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

namespace office {

namespace {

platform::Seam<ImageFileDialogHook> &FileDialogHook() {
    static platform::Seam<ImageFileDialogHook> hook("office::SetImageFileDialogHook");
    return hook;
}

// With a hook set, no dialog appears and the hook's answer is taken as it is. An empty string
// means that nothing was chosen, and OpenFile then does nothing.
QString RunFileDialog(const QString &filter, const QString &folder, QWidget *parent) {
    if (FileDialogHook()) return FileDialogHook()(filter, folder);
    QFileDialog dialog(parent, QString(), folder, filter);
    dialog.setObjectName("CommonDialog1");
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (shell::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

QLabel *Caption(QWidget *parent, const QString &text, const QRect &place) {
    auto *label = new QLabel(text, parent);
    label->setGeometry(place);
    return label;
}

int ValueOf(const QLineEdit *box) { return static_cast<int>(shell::WholeNumberIn(box)); }

// The picture's place on the printed page: 50 twips from the left and the top edge; a picture larger
// than the page within the same distance from the other edges is scaled down to it, its proportions kept.
constexpr double kPrintOffsetTwips = 50;
// A twip is 1/1440 inch, so a millimetre holds about 56.69 of them and the offset of 50 twips is
// about 0.88 mm.
constexpr double kTwipsPerMm = 1440 / 25.4;
// A picture pixel counts as 1/96 inch, whatever resolution the file itself states: 960 pixels make
// 254 mm.
constexpr double kMmPerPicturePixel = 25.4 / 96;

// A box for a number of at most `digits` digits.
shell::DigitBox *DigitsBox(QWidget *parent, const char *name, const QRect &place, int digits) {
    auto *box = shell::Place<shell::DigitBox>(parent, name, place);
    box->setDigits(digits);
    return box;
}

}  // namespace

void SetImageFileDialogHook(ImageFileDialogHook hook) { FileDialogHook() = std::move(hook); }

void InstallDocumentImageWindow() {
    core::SetDocumentImageWindow([] { shell::ShowFormModal("SCANN"); });
}

// ---- the fields both windows share

DocumentImageForm::DocumentImageForm(const QString &name) : shell::Form(name) {
    Lead1 = shell::Place<ImageView>(this, "Lead1", QRect(10, 10, 560, 520));
    auto *sides = new QButtonGroup(this);
    Option1 = shell::Place<QRadioButton>(this, "Option1", QRect(590, 10, 110, 24), "Acquisto");
    Option2 = shell::Place<QRadioButton>(this, "Option2", QRect(700, 10, 110, 24), "Vendita");
    sides->addButton(Option1);
    sides->addButton(Option2);
    Option1->setChecked(true);
    Caption(this, "Numero:", QRect(590, 44, 80, 24));
    text3 = DigitsBox(this, "text3", QRect(680, 44, 80, 24), 5);
    text2 = DigitsBox(this, "text2", QRect(770, 44, 20, 24), 1);
    text2->setText("0");
    text2->hide();
    Caption(this, "Percorso", QRect(590, 78, 80, 24));
    text1 = shell::Place<QLineEdit>(this, "text1", QRect(590, 102, 230, 24));
    command11 = shell::Place<QPushButton>(this, "command11", QRect(730, 130, 90, 28), "Sfoglia");
    Caption(this, "Zoom", QRect(590, 440, 50, 24));
    CSSpin1 = shell::Place<shell::NumberSpinBox>(this, "CSSpin1", QRect(640, 440, 60, 24));
    Label8 = shell::Place<QLabel>(this, "Label8", QRect(710, 440, 50, 24));
    // Has to come before the resize below: it sets the range up to kMaxZoom, and the size hint
    // depends on the widest value the box may show.
    ConnectZoom(CSSpin1, Label8, Lead1);
    // The spin box as wide as its widest factor, which shows whole; the label beside it.
    CSSpin1->resize(std::max(CSSpin1->width(), CSSpin1->sizeHint().width()), CSSpin1->height());
    Label8->move(CSSpin1->geometry().right() + 10, Label8->y());
    Command9 = shell::Place<QPushButton>(this, "Command9", QRect(590, 470, 110, 28), "Ruota");
    Command1 = shell::Place<QPushButton>(this, "Command1", QRect(710, 500, 110, 28), "&Annulla");
    text1->setText(QString::fromStdString(core::State().ParamRec.ImageFolder));

    connect(command11, &QPushButton::clicked, this, &DocumentImageForm::ChooseFolder);
    connect(Command9, &QPushButton::clicked, Lead1, &ImageView::Rotate);
    shell::CloseButton(this, Command1);
    resize(830, 540);
}

DocumentSide DocumentImageForm::Side() const {
    return Option2->isChecked() ? DocumentSide::Sale : DocumentSide::Purchase;
}

int DocumentImageForm::Number() const { return ValueOf(text3); }

int DocumentImageForm::HiddenDigit() const { return ValueOf(text2); }

std::string DocumentImageForm::Folder() const { return text1->text().toStdString(); }

// Built afresh from the fields at each call, so it follows what the window shows at that moment.
// The callers append the page part and the extension.
std::string DocumentImageForm::BaseName() const {
    return DocumentImageBaseName(Folder(), Side(), HiddenDigit(), Number());
}

void DocumentImageForm::ChooseFolder() { text1->setText(shell::ChooseFolder()); }

// The number is rounded to the nearest whole before it becomes text: 41.9999 gives 42, where a
// cast would give 41. Flag 1 picks the purchase side and 2 the sale side; another value leaves the
// choice as it was.
void DocumentImageForm::TakeRegisteredDocument() {
    const auto &s = core::State();
    text3->setText(QString::number(static_cast<long long>(std::llround(s.DocImageNumber))));
    if (s.DocImageFlag == 1) Option1->setChecked(true);
    if (s.DocImageFlag == 2) Option2->setChecked(true);
}

void DocumentImageForm::Warn(const char *text) {
    platform::Beep();
    core::ShowMessage(text, core::kStyleExclamation, "");
}

// ---- SCANN

SCANN::SCANN() : DocumentImageForm("SCANN") {
    Caption(this, "Twain device", QRect(590, 170, 230, 24));
    Combo1 = shell::Place<QComboBox>(this, "Combo1", QRect(590, 194, 230, 24));
    Caption(this, "Numero pagine totali:", QRect(590, 230, 160, 24));
    combo2 = shell::Place<QComboBox>(this, "combo2", QRect(750, 230, 70, 24));
    // The current page number lives in this hidden box: ShowPage writes it, CurrentPage reads it
    // back, and Label4 only displays it.
    text50 = DigitsBox(this, "text50", QRect(590, 260, 60, 24), 5);
    text50->hide();
    Label4 = shell::Place<QLabel>(this, "Label4", QRect(590, 262, 120, 24));
    Command13 = shell::Place<QPushButton>(this, "Command13", QRect(590, 300, 110, 28), "Acq&uisisce");
    command12 = shell::Place<QPushButton>(this, "command12", QRect(710, 300, 110, 28), "&Registra");
    scanProgress = shell::Place<QProgressBar>(this, "scanProgress", QRect(590, 336, 230, 20));
    scanProgress->hide();
    Command9->move(710, 470);

    for (const std::string &device : platform::ScannerDevices()) Combo1->addItem(QString::fromStdString(device));
    if (Combo1->count() > 0) Combo1->setCurrentIndex(0);
    for (int i = 1; i <= kMaxDocumentPages; ++i) combo2->addItem(QString::number(i));
    combo2->setCurrentIndex(0);
    ShowPage(1);
    // The flag stays at 1 here, unlike in SCANN1: SaveDocumentImage needs it after the last page
    // to tell whether to close the window or make it ready for another document.
    if (core::State().RegisterDocImage == 1) TakeRegisteredDocument();

    connect(Command13, &QPushButton::clicked, this, &SCANN::AcquireDocumentImage);
    connect(command12, &QPushButton::clicked, this, &SCANN::SaveDocumentImage);
}

// Takes the digits at the front of the text and drops the rest; a text with no leading digit gives
// 0.
int SCANN::Pages() const {
    const QString text = combo2->currentText().trimmed();
    int digits = 0;
    while (digits < text.size() && text[digits].isDigit()) ++digits;
    return text.left(digits).toInt();
}

int SCANN::CurrentPage() const { return ValueOf(text50); }

void SCANN::ShowPage(int page) {
    text50->setText(QString::number(page));
    Label4->setText("Pagina " + QString::number(page));
}

void SCANN::AcquireDocumentImage() {
    if (Combo1->currentText().isEmpty()) {
        Warn(kNoScanner);
        return;
    }
    // The page is read while the window stays painted; the user's input waits for the scanner.
    scanProgress->setRange(0, 100);
    scanProgress->setValue(0);
    scanProgress->show();
    Command13->setEnabled(false);
    const platform::ScanResult page = platform::ScanPage(Combo1->currentText().toStdString(), [this](int percent) {
        // A negative percentage switches to a range of 0 to 0, which Qt shows as a busy bar; the
        // next scan restores 0 to 100.
        if (percent < 0) scanProgress->setRange(0, 0);
        else scanProgress->setValue(percent);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    Command13->setEnabled(true);
    scanProgress->hide();
    if (page.status != 0 || page.image.isNull()) {
        core::ShowMessage(kAcquisitionFailed, core::kStyleExclamation, "");
    } else {
        Lead1->SetImage(page.image);
    }
    command12->setFocus();
}

void SCANN::SaveDocumentImage() {
    if (!Lead1->HasImage()) return Warn(kNoImageToSave);
    const std::string fields = DocumentFieldsMessage(Folder(), Side(), Number());
    if (!fields.empty()) return Warn(fields.c_str());
    if (!FolderExists(Folder())) return Warn(kFolderMissing);
    const double format = core::State().ParamRec.ImageFormat;
    if (DocumentImageExtension(format).empty()) return Warn(kImageFormatNotSet);

    const int pages = Pages();
    const int page = CurrentPage();
    const std::string file = BaseName() + WrittenPagePart(pages, page) + DocumentImageExtension(format);
    {
        shell::Hourglass hourglass;
        // An existing file is replaced only on an explicit Yes. Leaving here, or after a failed
        // write, keeps the picture in the view for another try, because Clear runs only once the
        // page is stored.
        if (FileExists(file)) {
            platform::Beep();
            if (core::ShowMessage(kFileExists, core::kStyleYesNoDefaultNo, "") != core::kResultYes) return;
        }
        if (!WriteDocumentImage(Lead1->Image(), file, format)) {
            platform::Beep();
            core::ShowMessage(kWriteFailed, core::kStyleExclamation, "");
            return;
        }
    }
    Lead1->Clear();

    auto &s = core::State();
    // With 3 pages chosen, saving page 1 moves on to page 2 with the focus on the scan button,
    // page 2 leads to page 3, and saving page 3 ends the document. The end closes a window opened
    // for a registration, its flag reset first so that the next opening does not take the same
    // document again; otherwise page, number and total start over.
    if (s.RegisterDocImage == 1 && pages == page) {
        s.RegisterDocImage = 0;
        closeForm();
    } else if (pages == page) {
        ShowPage(1);
        text3->clear();
        combo2->setCurrentIndex(0);
        text3->setFocus();
    } else if (pages > page) {
        ShowPage(page + 1);
        Command13->setFocus();
    }
}

// ---- SCANN1

SCANN1::SCANN1() : DocumentImageForm("SCANN1") {
    Label4 = shell::Place<QLabel>(this, "Label4", QRect(590, 170, 60, 24));
    Label4->setText("Pagina");
    Spin2 = shell::Place<shell::NumberSpinBox>(this, "Spin2", QRect(650, 170, 60, 24));
    Spin2->setRange(1, 1);
    Label1 = shell::Place<QLabel>(this, "Label1", QRect(720, 170, 90, 24));
    Label1->setText("1/1");
    Command2 = shell::Place<QPushButton>(this, "Command2", QRect(590, 210, 110, 28), "OK");
    Command3 = shell::Place<QPushButton>(this, "Command3", QRect(710, 210, 110, 28), "Ap&ri");
    command4 = shell::Place<QPushButton>(this, "command4", QRect(590, 500, 110, 28), "S&tampa");
    VSPrinter1 = shell::Place<platform::PrintControl>(this, "VSPrinter1", QRect(0, 0, 10, 10));
    VSPrinter1->hide();

    connect(Command2, &QPushButton::clicked, this, &SCANN1::OpenDocument);
    connect(Command3, &QPushButton::clicked, this, &SCANN1::OpenFile);
    connect(command4, &QPushButton::clicked, this, &SCANN1::PrintPicture);
    connect(Spin2, &shell::NumberSpinBox::valueChanged, this, &SCANN1::PageChanged);

    auto &s = core::State();
    // The flag is cleared as soon as it is seen, so a window opened later starts without this
    // document. The pages are then looked up at once, with no press of OK.
    if (s.RegisterDocImage == 1) {
        s.RegisterDocImage = 0;
        TakeRegisteredDocument();
        BuildDocumentImageName();
    }
}

// Only the first show moves the window, so it keeps the place the user gives it later. Outside an
// MDI subwindow the cast gives null and nothing moves.
void SCANN1::showEvent(QShowEvent *event) {
    DocumentImageForm::showEvent(event);
    if (placed_) return;
    placed_ = true;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) sub->move(0, 0);
}

void SCANN1::OpenDocument() {
    const std::string fields = DocumentFieldsMessage(Folder(), Side(), Number());
    if (!fields.empty()) return Warn(fields.c_str());
    BuildDocumentImageName();
}

void SCANN1::BuildDocumentImageName() {
    Lead1->Clear();
    DocumentPageSet set;
    {
        shell::Hourglass hourglass;
        set = ReadDocumentPageSet(BaseName(), DocumentImageExtension());
    }
    if (set.pages == 0) return Warn(kNotRegistered);
    pageCount_ = set.pages;
    // Setting the maximum or the value can itself signal a page change, for instance when the spin
    // stands at 4 and the new document has 2 pages. With the flag at 0 PageChanged ignores such
    // signals, and the first page is loaded once, by the call at the end.
    spinReady_ = 0;
    Spin2->setMaximum(set.pages);
    Spin2->setValue(1);
    Label1->setText("1/" + QString::number(set.pages));
    spinReady_ = 1;
    LoadPage(set.firstFile);
}

void SCANN1::PageChanged(int page) {
    if (spinReady_ == 0) return;
    const std::string file = BaseName() + std::to_string(page) + DocumentImageExtension();
    Label1->setText(QString::number(page) + "/" + QString::number(Spin2->maximum()));
    LoadPage(file);
}

bool SCANN1::LoadPage(const std::string &file) {
    QImage picture;
    {
        // The inner block ends the hourglass before the message of a failed read appears.
        shell::Hourglass hourglass;
        picture = ReadDocumentImage(file);
    }
    if (picture.isNull()) {
        Warn(kCannotRead);
        return false;
    }
    Lead1->SetImage(picture);
    Image1 = picture;
    return true;
}

void SCANN1::OpenFile() {
    const std::string ext = DocumentImageExtension();
    QString filter;
    if (!ext.empty()) filter = QString("*%1 (*%1);;*.* (*)").arg(QString::fromStdString(ext));
    const QString file = RunFileDialog(filter, text1->text(), this);
    if (file.isEmpty()) return;
    LoadPage(file.toStdString());
}

void SCANN1::PrintPicture() {
    // Both tests matter: BuildDocumentImageName empties the view but not Image1, so after a
    // document that was not found Image1 still holds the earlier picture.
    if (!Lead1->HasImage() || Image1.isNull()) return;
    VSPrinter1->SetPreviewMode(true);
    VSPrinter1->StartDocument();
    // Read after StartDocument, because it needs a page in the document.
    const QSizeF page = VSPrinter1->Document().pages.back().sizeMm();
    const double offsetMm = kPrintOffsetTwips / kTwipsPerMm;
    const double naturalW = Image1.width() * kMmPerPicturePixel;
    const double naturalH = Image1.height() * kMmPerPicturePixel;
    // The limit 1.0 keeps a small picture at its natural size. A scan of 1654 x 2339 pixels
    // measures about 437.6 x 618.9 mm; on a 210 x 297 mm page the width allows 208.2 / 437.6 =
    // 0.476 and the height 295.2 / 618.9 = 0.477, so the smaller factor wins and the picture
    // prints about 208.2 x 294.5 mm.
    const double scale =
        std::min({1.0, (page.width() - 2 * offsetMm) / naturalW, (page.height() - 2 * offsetMm) / naturalH});
    VSPrinter1->DrawPicture(Image1, kPrintOffsetTwips, kPrintOffsetTwips, QString("%1mm").arg(naturalW * scale),
                            QString("%1mm").arg(naturalH * scale));
    VSPrinter1->EndDocument();
    VSPrinter1->PrintDocument();
}

}  // namespace office
