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

    QToolButton *increaseArrow() const { return increase_; }   // objectName "up"
    QToolButton *decreaseArrow() const { return decrease_; }   // objectName "down"

    int value() const { return value_; }
    void setValue(int value);   // kept within the range; emits valueChanged when it changes
    void setMaximum(int maximum);
    void setMinimum(int minimum);
    int maximum() const { return maximum_; }

signals:
    void increased();
    void decreased();
    void valueChanged(int value);

private:
    QToolButton *increase_;
    QToolButton *decrease_;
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

    QLabel *label1_, *label2_, *label3_, *label4_, *label5_;
    SpinButtons *spin_, *spin2_, *spin3_;
    QPushButton *command1_, *command2_, *commad5_, *command3_;
    platform::PrintControl *vsPrinter_;
};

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

// The usual end of a report: EndDocument, then the preview when the preview mode is on (returns when
// it is closed), else the preview mode off (the document has gone to the printer).
void EndReport();

// "Stampa" of the notes popup: prints the page's whole rich text straight to the printer.
void PrintNotesPage(QTextEdit *page);

// Registers ANTEP, the printing of notes pages and the built-in PDF printer's folder (the data
// folder's "Temp").
void InstallPrintPreview();

// The save dialog of "&Crea PDF": returns the chosen file name, "" when cancelled. The default shows
// the file dialog "Salva"; tests replace it (an empty function restores the default).
using PdfSaveDialogHook = std::function<QString(QWidget *parent)>;
void SetPdfSaveDialogHook(PdfSaveDialogHook hook);

}  // namespace shell
