// ANTEP, "Anteprima di stampa": the print preview and its print control `VSPrinter`, through which
// every report of the program prints.
//
// The report protocol: take the control (PrintPreviewControl, or BeginReport for the usual set-up),
// set margins, orientation and preview mode, StartDocument, set the font, print the lines with
// NewPage at each page break, EndDocument, then EndReport (or ShowPrintPreview when previewing). With
// the preview mode off EndDocument prints the document and no window shows; with it on, the preview
// shows modally and the call returns when the user has closed it.
#pragma once

#include "shell/forms.h"

#include <climits>
#include <functional>

class QLabel;
class QPushButton;
class QTextEdit;
class QToolButton;

namespace platform {
class PrintControl;
}

namespace shell {

// Spin buttons: two arrows that step a value within a range (up or right increases).
class SpinButtons : public QWidget {
    Q_OBJECT
public:
    SpinButtons(const QString &name, Qt::Orientation orientation, QWidget *parent = nullptr);

    QToolButton *increaseArrow() const { return increase_; }  // objectName "up"
    QToolButton *decreaseArrow() const { return decrease_; }  // objectName "down"

    int value() const { return value_; }
    void setValue(int value);  // kept within the range; emits valueChanged when it changes
    void setMaximum(int maximum);
    void setMinimum(int minimum);
    int maximum() const { return maximum_; }

signals:
    void increased();
    void decreased();
    void valueChanged(int value);

private:
    QToolButton *increase_;  // the "up" arrow (right on a horizontal pair)
    QToolButton *decrease_;  // the "down" arrow (left on a horizontal pair)
    int value_ = 0;
    int minimum_ = INT_MIN;
    int maximum_ = INT_MAX;
};

class ANTEP : public Form {
    Q_OBJECT
public:
    explicit ANTEP(QWidget *parent = nullptr);

    platform::PrintControl *VSPrinter() const { return vsPrinter_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOutPreview();
    void pageChanged();
    void zoomBy(double step);
    void firstPage();
    void lastPage();
    void documentEnded();
    void print();
    void choosePrinterAndPrint();
    void createPdf();

    QLabel *label1_;                     // the page shown, under "Pagina"
    QLabel *label2_;                     // "Zoom"
    QLabel *label3_;                     // the zoom in percent, under "Zoom"
    QLabel *label4_;                     // "Pagina"
    QLabel *label5_;                     // page shown / pages ("1/3")
    SpinButtons *spin_;                  // previous and next page, beside the page
    SpinButtons *spin2_;                 // zoom out and in by 5, beside the zoom
    SpinButtons *spin3_;                 // first and last page ("|<" and ">|")
    QPushButton *command1_;              // "&Stampa": prints the document on the current printer
    QPushButton *command2_;              // "S&tampante": chooses a printer, then prints
    QPushButton *commad5_;               // "&Crea PDF": saves the document as a PDF file
    QPushButton *command3_;              // "&Annulla": closes the preview
    platform::PrintControl *vsPrinter_;  // the print control holding the document (VSPrinter)
};

// The form factory of ANTEP: the loaded instance, which holds the document (loaded now when it is not).
Form *LoadedPrintPreview();

// The print control of the print preview. The first call loads ANTEP without showing it; it stays
// loaded (and keeps its document) until the preview is shown and closed, or UnloadPrintPreview.
platform::PrintControl &PrintPreviewControl();

// Shows ANTEP modally with the document of its control; returns when the user has closed it, which
// unloads it.
void ShowPrintPreview();

// Unloads ANTEP when it is loaded (end of the program, tests).
void UnloadPrintPreview();

// The usual beginning of a report: left and top margin (PrintMarginLeft, PrintMarginTop), orientation
// (ParamRec.PrintOrientation unless given), preview mode, StartDocument, font (PrinterFontName,
// PrinterFontSize). Returns the control for the report's output.
platform::PrintControl &BeginReport(bool preview);
platform::PrintControl &BeginReport(bool preview, int orientation);

// What a print that cannot reach the printer says (title "Errore").
inline constexpr const char *kPrintFailedText = "Impossibile stampare il documento";

// What a print sent to the printer says when there is no printer and it became a PDF file, followed by
// the file's full path (title "Stampa").
inline constexpr const char *kPdfPrinterText = "Nessuna stampante installata: il documento è stato salvato nel file ";

// The usual end of a report: EndDocument, then the preview when the preview mode is on (returns when
// it is closed), else the preview mode off (the document has gone to the printer). False when that
// print failed, which has then been told with a beep and kPrintFailedText. Within an operation whose
// wait for another workstation was left (core::OperationLeft) the document is dropped, neither shown
// nor printed, and the answer is false.
bool EndReport();

// "Stampa" of the notes popup: prints the page's whole rich text straight to the printer.
void PrintNotesPage(QTextEdit *page);

// Registers the shell's forms (ANTEP among them, shell/register.h), the printing of notes pages, the
// built-in PDF printer's folder (the data folder's "Temp") and what a print to it tells the user
// (kPdfPrinterText, then the file opens in the desktop's viewer).
void InstallPrintPreview();

// The save dialog of "&Crea PDF", opening in `startFolder` (the folder of the last PDF saved, the first
// time the documents folder): returns the chosen file name, "" when cancelled. The default shows the
// file dialog "Salva"; tests replace it (an empty function restores the default).
using PdfSaveDialogHook = std::function<QString(QWidget *parent, const QString &startFolder)>;
void SetPdfSaveDialogHook(PdfSaveDialogHook hook);

}  // namespace shell
