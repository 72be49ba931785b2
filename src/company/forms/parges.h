// Parges, "Parametri di gestione": the program parameters of ParamRec and the network setting of the
// program folder's file rr. OK saves, applies the display and print settings at once and closes.
#pragma once

#include "core/archives.h"
#include "core/records.h"
#include "shell/forms.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace shell {
class NumberBox;
}

namespace company {


// The choice of a program file (the mail program): returns its full path, "" when cancelled. Tests
// replace it (nullptr restores the file dialog).
using ProgramFileDialogHook = std::function<QString(const QString &startFolder)>;
void SetProgramFileDialogHook(ProgramFileDialogHook hook);

class Parges : public shell::Form {
    Q_OBJECT
public:
    Parges();

    // OK: the checks, the save of the record, the settings applied, rr rewritten; closes when done.
    void save();

private:
    void buildEnvironmentTab(QWidget *page);
    void buildPrinterTab(QWidget *page);
    void buildAccountingTab(QWidget *page);
    void buildNetworkTab(QWidget *page);
    void buildImageTab(QWidget *page);
    void buildMailTab(QWidget *page);
    void colourTabs();
    void fillLists();
    void load();
    // The controls filled from `p`.
    void fill(const core::ParamRecord &p);
    void loadNetwork();
    void networkChosen(bool network);
    void showBackColour();
    void chooseColour();
    void chooseNetworkFolder();
    void chooseImageFolder();
    void chooseMailProgram();

    QTabWidget *tabs_;  // SSTab1, the six tabs
    // "Ambiente"
    QRadioButton *option5_;   // window background 0 ("Senza sfondo")
    QRadioButton *option6_;   // window background 1 ("Stile 1")
    QRadioButton *option19_;  // window background 2 ("Stile 2")
    QRadioButton *option20_;  // window background 3 ("Stile 3")
    QRadioButton *option3_;   // notes as a notebook ("Notebook")
    QRadioButton *option4_;   // notes as notecards ("Notecards")
    QCheckBox *check55_;      // the toolbar ("Mostra Toolbar")
    QCheckBox *check11_;      // the status bar ("Mostra barra di stato")
    QCheckBox *check21_;      // the main window's picture ("Immagine sfondo programma")
    QCheckBox *check12_;      // the agenda at start ("Mostra agenda all'avvio del programma")
    QCheckBox *check4A_;      // type-ahead descriptions ("Completamento automatico descrizioni")
    QCheckBox *check60_;      // the other VAT settlement window ("Finestra alternativa liquidazione iva")
    QLabel *label22_;         // the swatch of the background colour ("Colore di sfondo programma:")
    QLineEdit *text800_;      // days between backup reminders ("Segnalazione backup giorni:")
    // "Stampante"
    QComboBox *combo77_;      // the printer font ("Carattere di stampa")
    QComboBox *combo5_;       // the preview zoom ("Zoom anteprima:")
    shell::NumberBox *text50_;  // the font size ("Dimensione:")
    QLineEdit *text51_;       // lines per page ("Numero righe per pagina:")
    QLineEdit *text801_;      // the top margin ("Margine alto mm:")
    QLineEdit *text802_;      // the left margin ("Margine sinistro mm:")
    QRadioButton *option10_;  // portrait ("Orientamento verticale")
    QRadioButton *option11_;  // landscape ("Orientamento orizzontale")
    // "Contabile"
    shell::NumberBox *text1_;  // the least VAT debit paid ("Importo minimo iva a debito:")
    QCheckBox *check28_;  // non-deductible VAT posted as a cost ("Registrazione automatica costo iva indetraibile…")
    QCheckBox *check7_;   // credit notes as negative dues ("Registrazione nello scadenzario rimesse dirette…")
    // "Rete"
    QRadioButton *option1_;  // a single workstation ("Monoutente")
    QRadioButton *option2_;  // the data folder on a server ("Rete ")
    QLabel *label28_;        // "Cartella dei dati sul server"
    QLabel *label29_;        // the data folder on the server
    QPushButton *command9_;  // chooses it ("Sfoglia")
    // "Immagine"
    QCheckBox *check17_;     // images of purchase invoices ("Registra immagine fattura acquisto")
    QCheckBox *check18_;     // images of sales invoices ("Registra immagine fattura vendita")
    QCheckBox *check19_;     // ask first ("Richiesta conferma")
    QLineEdit *text700_;     // the images' folder ("Percorso")
    QRadioButton *option7_;  // "JPEG"
    QRadioButton *option8_;  // "BMP"
    QRadioButton *option9_;  // "TIF"
    // "Posta elettr."
    QRadioButton *option242_;  // "Outlook"
    QRadioButton *option243_;  // "Thunderbird"
    QRadioButton *option244_;  // any other mail client ("Altro (senza allegati)")
    QLabel *label38_;          // the mail program ("Nome e percorso")

    std::int32_t backColor_ = 0;  // the background colour shown in label22_, as stored
    core::ParamRecord loaded_;    // the record as read when the window opened: OK writes what changed of it
    core::ReadMark readAt_ = 0;   // what this run had landed then
};

}  // namespace company
