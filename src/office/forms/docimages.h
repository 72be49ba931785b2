// The document image windows:
//   SCANN, "Acquisizione immagine": a page scanned, turned and zoomed, stored page by page under the
//          document's names; opened from the menu or, for the document just registered, after a
//          registration (core::SetDocumentImageWindow);
//   SCANN1, "Immagine": the stored pages of a document found by their names, leafed through, turned,
//          zoomed and printed; any picture file opened.
#pragma once

#include "office/docimages.h"
#include "shell/forms.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace platform {
class PrintControl;
}

namespace shell {
class NumberSpinBox;
}

namespace office {

class ImageView;

// The open dialog of "Ap&ri": given its filter and its initial folder, it returns the chosen file, ""
// when the user cancelled. Tests replace it (nullptr restores the program's dialog).
using ImageFileDialogHook = std::function<QString(const QString &filter, const QString &folder)>;
void SetImageFileDialogHook(ImageFileDialogHook hook);

// Installs SCANN as the window that core::AskRegisterDocumentImage shows.
void InstallDocumentImageWindow();

// The fields that both windows share: side, number, hidden digit, folder, view and zoom.
class DocumentImageForm : public shell::Form {
    Q_OBJECT
public:
    explicit DocumentImageForm(const QString &name);

    ImageView *view() const { return Lead1; }

protected:
    DocumentSide Side() const;
    int Number() const;       // text3's value, 0 when empty
    int HiddenDigit() const;  // text2's value
    std::string Folder() const;
    std::string BaseName() const;
    void ChooseFolder();  // "Sfoglia"
    // Side and number of the document just registered (DocImageFlag, DocImageNumber).
    void TakeRegisteredDocument();
    // Beep and message, style 48, empty title.
    static void Warn(const char *text);

    ImageView *Lead1;        // the page
    QRadioButton *Option1;   // "Acquisto"
    QRadioButton *Option2;   // "Vendita"
    QLineEdit *text3;        // document or protocol number ("Numero:")
    QLineEdit *text2;        // hidden digit of the file name (hidden)
    QLineEdit *text1;        // image folder ("Percorso")
    QPushButton *command11;  // "Sfoglia"
    shell::NumberSpinBox *CSSpin1;       // zoom in steps of 10 ("Zoom")
    QLabel *Label8;          // the zoom factor
    QPushButton *Command9;   // "Ruota"
    QPushButton *Command1;   // "&Annulla"
};

class SCANN : public DocumentImageForm {
    Q_OBJECT
public:
    SCANN();

    void AcquireDocumentImage();  // "Acq&uisisce"
    void SaveDocumentImage();     // "&Registra"

private:
    int Pages() const;  // the number that combo2's text begins with
    int CurrentPage() const;
    void ShowPage(int page);

    QComboBox *Combo1;           // the scanners found ("Twain device")
    QComboBox *combo2;           // number of pages, "1" to "99" ("Numero pagine totali:")
    QLineEdit *text50;           // current page (hidden)
    QLabel *Label4;              // "Pagina" and the current page
    QPushButton *Command13;      // "Acq&uisisce"
    QPushButton *command12;      // "&Registra"
    QProgressBar *scanProgress;  // the page being read from the scanner
};

class SCANN1 : public DocumentImageForm {
    Q_OBJECT
public:
    SCANN1();

    void BuildDocumentImageName();  // opens the document given by the fields
    void OpenDocument();            // "OK"
    void OpenFile();                // "Ap&ri"
    void PrintPicture();            // "S&tampa"

protected:
    void showEvent(QShowEvent *event) override;  // opens at the work area's top-left corner

private:
    void PageChanged(int page);  // the page spin
    // Loads a file into the view and the picture holder; false (with the message) when it cannot.
    bool LoadPage(const std::string &file);

    shell::NumberSpinBox *Spin2;                  // page to show ("Pagina")
    QLabel *Label4;                      // "Pagina"
    QLabel *Label1;                      // current page "/" page count
    QPushButton *Command2;               // "OK"
    QPushButton *Command3;               // "Ap&ri"
    QPushButton *command4;               // "S&tampa"
    QImage Image1;                       // the page as read from its file: what is printed (Image1)
    platform::PrintControl *VSPrinter1;  // prints the page (hidden)

    int pageCount_ = 0;    // pages of the document opened last
    int spinReady_ = 0;    // the page spin flag: 1 when the spin loads pages
    bool placed_ = false;  // the window has been placed once
};

}  // namespace office
