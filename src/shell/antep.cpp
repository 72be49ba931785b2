/*
 * Shows reports in a modal preview window and runs the protocol that fills it. One window, held in
 * g_loaded and made on first use, owns the print control that both previewed and directly printed
 * documents go through. A report runs from BeginReport, through the caller's writing on the
 * returned control, to EndReport, which shows, prints or discards it. In the window the spin
 * buttons move page and zoom, and the push buttons print or write a PDF. Once a shown preview is
 * closed the window is deleted, so a control reference taken before must not be used after.
 */
#include "shell/antep.h"

#include "core/message.h"
#include "core/operation.h"
#include "core/state.h"
#include "core/text.h"
#include "platform/beep.h"
#include "platform/desktop.h"
#include "platform/print.h"
#include "platform/seams.h"
#include "shell/appearance.h"
#include "shell/popups.h"
#include "shell/register.h"
#include "shell/userfolders.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>

namespace shell {

namespace {

// The pointer turns null by itself when the window is deleted, so a second unload deletes nothing
// and the next LoadedPrintPreview builds a new window.
QPointer<ANTEP> g_loaded;
// The preview kept loaded between two reports goes with the rest of the program-wide state.
platform::Remembered g_loadedForgotten("shell::UnloadPrintPreview", [] { delete g_loaded.data(); });
// While a hook is set, ChoosePdfFile asks it for the file name instead of opening the dialog.
platform::Seam<PdfSaveDialogHook> g_saveDialog("shell::SetPdfSaveDialogHook");

// The left column of the window, in pixels.
constexpr int kColumnLeft = 10;
constexpr int kColumnWidth = 104;
constexpr int kPreviewLeft = 126;
constexpr int kPreviewTop = 10;

// The back colour of the window by ParamRec.FormBackground (0: the design colour).
QColor BackColour(int style) {
    switch (style) {
    case 1: return QColor(0xD7, 0xF0, 0xF7);
    case 2: return QColor(0xBD, 0xD3, 0xFF);
    case 3: return QColor(0xE0, 0xE0, 0xE0);
    // An invalid colour tells the constructor to leave the window's palette as it is.
    default: return QColor();
    }
}

// The zoom of ParamRec.PreviewZoom; 100 when it is empty or not a number.
double PreviewZoom() {
    bool ok = false;
    const double zoom = QString::fromStdString(core::State().ParamRec.PreviewZoom).trimmed().toDouble(&ok);
    // The conversion follows the C locale: "87.5" gives 87.5, while "87,5" and "80%" are no
    // numbers and give 100.
    return ok ? zoom : 100;
}

QString Format3(double value) { return QString::fromStdString(core::FormatNumber(value, "###")); }

QLabel *ValueLabel(const QString &name, const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    // A label does not paint its Window colour unless it fills its own background.
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    label->setPalette(pal);
    return label;
}

QPushButton *Button(const QString &name, const QString &caption, QWidget *parent) {
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// What the folder of the PDF files is remembered as.
constexpr const char *kPdfFolderKind = "pdf";

// Returns an empty name when the dialog is cancelled or nothing is selected, which ChoosePdfFile
// takes as giving up.
QString RunSaveDialog(QWidget *parent, const QString &startFolder) {
    QFileDialog dialog(parent, "Salva");
    dialog.setObjectName("CommonDialog1");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter("*.pdf");
    dialog.setDefaultSuffix("pdf");
    // The overwrite question is the program's own (below).
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDirectory(startFolder);
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

// The file name to write the PDF to, after the save dialog and the overwrite question; "" when the
// user gave up.
QString ChoosePdfFile(QWidget *parent) {
    // The folder of the last PDF saved, the first time the documents folder.
    QString folder = RememberedFolder(kPdfFolderKind, QString());
    if (folder.isEmpty()) folder = DocumentsFolder();
    // Answering No to the overwrite question opens the dialog again in the same start folder; the
    // loop ends with a new name, a Yes or a cancel.
    while (true) {
        QString name = g_saveDialog ? g_saveDialog(parent, folder) : RunSaveDialog(parent, folder);
        if (name.isEmpty()) return {};
        // The suffix is completed before the test for an existing file, so the question is about
        // the file that will really be written: "elenco" is tested as "elenco.pdf". A name that
        // already has a suffix stays as typed.
        if (QFileInfo(name).suffix().isEmpty()) name += ".pdf";
        if (!QFileInfo::exists(name)) return name;
        const std::string question =
            "Il file " + QFileInfo(name).fileName().toStdString() + " esiste già. Sostituirlo?";
        if (core::ShowMessage(question, core::kStyleYesNoDefaultNo, "Salva") == core::kResultYes) return name;
    }
}

}  // namespace

// --- spin buttons --------------------------------------------------------------------------------

SpinButtons::SpinButtons(const QString &name, Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent), increase_(new QToolButton(this)), decrease_(new QToolButton(this)) {
    setObjectName(name);
    increase_->setObjectName("up");
    decrease_->setObjectName("down");
    QBoxLayout *layout = nullptr;
    if (orientation == Qt::Vertical) {
        layout = new QVBoxLayout(this);
        increase_->setArrowType(Qt::UpArrow);
        decrease_->setArrowType(Qt::DownArrow);
        layout->addWidget(increase_);
        layout->addWidget(decrease_);
    } else {
        layout = new QHBoxLayout(this);
        increase_->setArrowType(Qt::RightArrow);
        decrease_->setArrowType(Qt::LeftArrow);
        layout->addWidget(decrease_);
        layout->addWidget(increase_);
    }
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton *arrow : {increase_, decrease_}) {
        arrow->setAutoRepeat(true);
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    // The signal goes out on each click, even when the value is at its limit. The zoom and the
    // first/last page buttons rely on this: they listen to the clicks and ignore the value.
    connect(increase_, &QToolButton::clicked, this, [this] {
        emit increased();
        if (value_ < maximum_) setValue(value_ + 1);
    });
    connect(decrease_, &QToolButton::clicked, this, [this] {
        emit decreased();
        if (value_ > minimum_) setValue(value_ - 1);
    });
}

// Brings the value into range and emits valueChanged only on a real change, which also ends the
// chain when a listener sets the same value again. The inner max keeps the clamp valid when the
// maximum is below the minimum: with 1 and 0 the value becomes 1.
void SpinButtons::setValue(int value) {
    value = std::clamp(value, minimum_, std::max(minimum_, maximum_));
    if (value == value_) return;
    value_ = value;
    emit valueChanged(value_);
}

// Lowering the maximum below the value pulls the value down and emits valueChanged: at page 9, a
// new maximum of 5 moves to 5. A maximum under the minimum leaves a value equal to the minimum
// alone.
void SpinButtons::setMaximum(int maximum) {
    maximum_ = maximum;
    if (value_ > std::max(minimum_, maximum_)) setValue(maximum_);
}

void SpinButtons::setMinimum(int minimum) {
    minimum_ = minimum;
    if (value_ < minimum_) setValue(minimum_);
}

// --- ANTEP ---------------------------------------------------------------------------------------

ANTEP::ANTEP(QWidget *parent) : Form("ANTEP", parent) {
    label2_ = new QLabel("Zoom", this);
    label2_->setObjectName("Label2");
    label3_ = ValueLabel("Label3", "80", this);
    spin2_ = new SpinButtons("Spin2", Qt::Vertical, this);
    label4_ = new QLabel("Pagina", this);
    label4_->setObjectName("Label4");
    label1_ = ValueLabel("Label1", "1", this);
    spin_ = new SpinButtons("Spin", Qt::Vertical, this);
    // The range is set before the signals are connected below, so this setup does not reach
    // pageChanged.
    spin_->setMinimum(1);
    spin_->setValue(1);
    spin_->setMaximum(1);
    spin3_ = new SpinButtons("Spin3", Qt::Horizontal, this);
    // These two arrows jump to the first and the last page, so holding one down has nothing to
    // repeat.
    spin3_->increaseArrow()->setAutoRepeat(false);
    spin3_->decreaseArrow()->setAutoRepeat(false);
    spin3_->increaseArrow()->setArrowType(Qt::NoArrow);
    spin3_->decreaseArrow()->setArrowType(Qt::NoArrow);
    spin3_->increaseArrow()->setText(">|");
    spin3_->decreaseArrow()->setText("|<");
    label5_ = ValueLabel("Label5", "1/1", this);
    command1_ = Button("command1", "&Stampa", this);
    command2_ = Button("Command2", "S&tampante", this);
    commad5_ = Button("Commad5", "&Crea PDF", this);
    command3_ = Button("Command3", "&Annulla", this);
    vsPrinter_ = new platform::PrintControl(this);
    vsPrinter_->setObjectName("VSPrinter");

    label2_->setGeometry(kColumnLeft, 10, kColumnWidth, 18);
    label3_->setGeometry(kColumnLeft, 30, 64, 36);
    spin2_->setGeometry(kColumnLeft + 68, 30, 36, 36);
    label4_->setGeometry(kColumnLeft, 76, kColumnWidth, 18);
    label1_->setGeometry(kColumnLeft, 96, 64, 36);
    spin_->setGeometry(kColumnLeft + 68, 96, 36, 36);
    spin3_->setGeometry(kColumnLeft, 136, kColumnWidth, 24);
    label5_->setGeometry(kColumnLeft, 166, kColumnWidth, 24);
    // The four buttons stand 38 pixels apart, with tops at 210, 248, 286 and 324.
    int top = 210;
    for (QPushButton *b : {command1_, command2_, commad5_, command3_}) {
        b->setGeometry(kColumnLeft, top, kColumnWidth, 30);
        top += 38;
    }

    connect(spin_, &SpinButtons::valueChanged, this, [this] { pageChanged(); });
    connect(spin2_, &SpinButtons::increased, this, [this] { zoomBy(5); });
    connect(spin2_, &SpinButtons::decreased, this, [this] { zoomBy(-5); });
    connect(spin3_, &SpinButtons::decreased, this, &ANTEP::firstPage);
    connect(spin3_, &SpinButtons::increased, this, &ANTEP::lastPage);
    connect(vsPrinter_, &platform::PrintControl::documentEnded, this, &ANTEP::documentEnded);
    connect(command1_, &QPushButton::clicked, this, &ANTEP::print);
    connect(command2_, &QPushButton::clicked, this, &ANTEP::choosePrinterAndPrint);
    connect(commad5_, &QPushButton::clicked, this, &ANTEP::createPdf);
    shell::CloseButton(this, command3_);

    // Load: centred on the screen, the window background, the zoom of the parameters.
    resize(sizeHint());
    // A widget not yet shown gets its resize event only on being shown, so the preview is laid out
    // here directly.
    layOutPreview();
    CentreOnScreen(this);
    const int style = core::State().ParamRec.FormBackground;
    if (const QColor back = BackColour(style); back.isValid()) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, back);
        setPalette(pal);
        setAutoFillBackground(true);
    }
    ApplyFormBackground(this);
    vsPrinter_->SetZoom(PreviewZoom());
    label3_->setText(Format3(vsPrinter_->Zoom()));
}

// At most nine tenths of the free screen area, but never under the minimum: a free area of 1366 x
// 728 allows 1229 x 655, so the window opens at 1000 x 655.
QSize ANTEP::sizeHint() const {
    QSize size(1000, 780);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    return size.expandedTo(minimumSizeHint());
}

QSize ANTEP::minimumSizeHint() const { return QSize(kPreviewLeft + 240, 400); }

void ANTEP::resizeEvent(QResizeEvent *event) {
    Form::resizeEvent(event);
    layOutPreview();
}

void ANTEP::layOutPreview() {
    // The preview keeps its corner and leaves at the right and at the bottom the margin of its top.
    QRect geometry(kPreviewLeft, kPreviewTop, vsPrinter_->width(), vsPrinter_->height());
    // In a window of 1000 x 780 the preview gets 864 x 760. A side that would come out zero or
    // negative keeps its present length.
    const int h = height() - 2 * kPreviewTop;
    const int w = width() - kPreviewLeft - kPreviewTop;
    if (h > 0) geometry.setHeight(h);
    if (w > 0) geometry.setWidth(w);
    vsPrinter_->setGeometry(geometry);
}

// Runs on each change of the page value. Setting the maximum can lower the value and call this
// method again from within; the value is therefore read afterwards, so that the page and the label
// agree with the corrected one.
void ANTEP::pageChanged() {
    spin_->setMaximum(vsPrinter_->PageCount());
    vsPrinter_->ShowPage(spin_->value());
    label1_->setText(Format3(spin_->value()));
}

void ANTEP::zoomBy(double step) {
    vsPrinter_->SetZoom(vsPrinter_->Zoom() + step);
    // The label takes the zoom back from the control, so it shows what the control holds and not
    // what was asked for.
    label3_->setText(Format3(vsPrinter_->Zoom()));
}

void ANTEP::firstPage() {
    // The page is shown directly because setValue emits nothing when the value is already 1.
    vsPrinter_->ShowPage(1);
    spin_->setValue(1);
}

void ANTEP::lastPage() {
    const int last = vsPrinter_->PageCount();
    vsPrinter_->ShowPage(last);
    // The maximum is raised before the value is set; otherwise setValue would clamp the last page
    // to the old maximum.
    spin_->setMaximum(last);
    spin_->setValue(last);
}

// The page box starts with a maximum of 1, so its up arrow cannot move on until the page count is
// taken over here.
void ANTEP::documentEnded() {
    label5_->setText("1/" + QString::number(vsPrinter_->PageCount()));
    spin_->setMaximum(vsPrinter_->PageCount());
}

// The window closes only after a successful print; after a failure it stays open with its
// document, so the user can try again or choose another printer.
void ANTEP::print() {
    if (!vsPrinter_->PrintDocument()) {
        core::ShowMessage(kPrintFailedText, core::kStyleExclamation, "Errore");
        return;
    }
    closeForm();
}

void ANTEP::choosePrinterAndPrint() {
    if (!vsPrinter_->ChoosePrinter()) return;
    print();
}

void ANTEP::createPdf() {
    const QString name = ChoosePdfFile(this);
    if (name.isEmpty()) return;
    if (!vsPrinter_->ExportPdf(name)) {
        core::ShowMessage("Impossibile creare il file " + QDir::toNativeSeparators(name).toStdString(),
                          core::kStyleExclamation, "Errore");
        return;
    }
    // The folder is remembered only once the PDF has been written, so a failed export does not
    // change where the next dialog starts.
    RememberFolder(kPdfFolderKind, QFileInfo(name).absolutePath());
}

// --- the shared preview and the report protocol --------------------------------------------------

Form *LoadedPrintPreview() {
    // The window has no parent to delete it: it lives until UnloadPrintPreview or the reset of the
    // program-wide state.
    if (!g_loaded) g_loaded = new ANTEP;
    return g_loaded;
}

platform::PrintControl &PrintPreviewControl() {
    LoadedPrintPreview();
    return *g_loaded->VSPrinter();
}

// Returns when the user has closed the window, and then deletes it together with its document and
// print control.
void ShowPrintPreview() {
    ShowFormModal("ANTEP");
    UnloadPrintPreview();
}

void UnloadPrintPreview() { delete g_loaded.data(); }

platform::PrintControl &BeginReport(bool preview) {
    return BeginReport(preview, core::State().ParamRec.PrintOrientation);
}

// Starts a document on the shared control with the margins and font of the program's state.
// Margins, orientation and preview mode are set before the document starts, the font after it. The
// caller writes on the returned control and must finish with EndReport.
platform::PrintControl &BeginReport(bool preview, int orientation) {
    const auto &s = core::State();
    platform::PrintControl &vs = PrintPreviewControl();
    vs.SetLeftMargin(s.PrintMarginLeft);
    vs.SetTopMargin(s.PrintMarginTop);
    vs.SetOrientation(orientation);
    vs.SetPreviewMode(preview);
    vs.StartDocument();
    vs.SetFontName(s.PrinterFontName);
    vs.SetFontSize(s.PrinterFontSize);
    return vs;
}

// Returns whether the document was ended successfully; false too when the operation was left. A
// direct print leaves the window loaded for the next report, while a preview or a discarded report
// unloads it.
bool EndReport() {
    platform::PrintControl &vs = PrintPreviewControl();
    // A report of an operation whose wait for another workstation was left holds what was not read: it
    // is neither shown nor printed (the operation's end tells so).
    if (core::OperationLeft()) {
        vs.DiscardDocument();
        vs.SetPreviewMode(false);
        UnloadPrintPreview();
        return false;
    }
    const bool preview = vs.PreviewMode();
    // The result is kept before the preview is shown, because ShowPrintPreview deletes the control
    // that vs refers to.
    const bool ended = vs.EndDocument();
    if (preview) {
        ShowPrintPreview();
        return ended;
    }
    vs.SetPreviewMode(false);
    if (!ended) {
        platform::Beep();
        core::ShowMessage(kPrintFailedText, core::kStyleExclamation, "Errore");
    }
    return ended;
}

// Prints the notes straight away on the shared control, without a preview. No font is set here:
// the page's HTML carries its own formatting.
void PrintNotesPage(QTextEdit *page) {
    if (!page) return;
    const auto &s = core::State();
    platform::PrintControl &vs = PrintPreviewControl();
    vs.SetLeftMargin(s.PrintMarginLeft);
    vs.SetTopMargin(s.PrintMarginTop);
    vs.SetOrientation(s.ParamRec.PrintOrientation);
    vs.SetPreviewMode(false);
    vs.StartDocument();
    vs.PrintRichText(page->toHtml());
    vs.EndDocument();
}

void InstallPrintPreview() {
    RegisterShellForms();
    // A widget that is not a text edit becomes null in the cast, and PrintNotesPage then does
    // nothing.
    SetNotesPrintHandler([](QWidget *page) { PrintNotesPage(qobject_cast<QTextEdit *>(page)); });
    // The data path is read each time the folder is asked for, so a later change of path is
    // followed. Without a data path the folder is an empty string.
    platform::SetPdfPrinterFolder([] {
        const std::string &data = core::State().DataPath;
        return data.empty() ? QString() : QDir(QString::fromStdString(data)).filePath("Temp");
    });
    // A print that went to that PDF printer says where its file is, and opens it in the desktop's viewer.
    platform::SetPdfPrinterNotice([](const QString &file) {
        core::ShowMessage(kPdfPrinterText + QDir::toNativeSeparators(file).toStdString(), core::kStyleInformation,
                          "Stampa");
        platform::OpenWithDesktop(file);
    });
}

// The hook replaces only the dialog: the names it returns still get the missing suffix and the
// overwrite question.
void SetPdfSaveDialogHook(PdfSaveDialogHook hook) { g_saveDialog = std::move(hook); }

}  // namespace shell
