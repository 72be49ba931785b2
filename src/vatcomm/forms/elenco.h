// ELENCO: the screen of the VAT-operations communication. Eleven tabs: the taxpayer, intermediary and
// declarant (tab 1), the VAT parameters (tab 2), the seven operation lists (tabs 3 to 9), the file and
// its print (tab 10) and the help (tab 11); "Apri", "Salva" and "Chiudi" under them. The screen keeps
// the communication's rows in its OperationLists, which its list views show.
#pragma once

#include "shell/forms.h"
#include "vatcomm/loading.h"
#include "vatcomm/operationlist.h"
#include "vatcomm/screendata.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace shell {
class DateBox;
class DigitBox;
class FieldWatch;
class NumberBox;
}  // namespace shell

namespace vatcomm {

class DFEntryPanel;
class ForeignEntryPanel;
class OperationListView;

class ELENCO : public shell::Form {
    Q_OBJECT
public:
    ELENCO();
    ~ELENCO() override;

    OperationLists &lists() { return lists_; }
    // The choices of tab 2 as the loaders read them.
    VatParameters Parameters() const;

    // The fields, options, check boxes and chosen lines of tab 1 and the chosen lines of tab 2, as the
    // communication file and the work files read them.
    ScreenData ReadScreenData() const;
    // Shows `data` in the controls of tabs 1 and 2; restored options and the declarant's check box run
    // their reactions first, so the fields that can be edited match them. A chosen line that a list lacks
    // leaves the list as it was.
    void WriteScreenData(const ScreenData &data);

    // "Carica dati" of tabs 3 to 6.
    void LoadIssuedInvoices();
    void LoadReceivedInvoices();
    void LoadIssuedNotes();
    void LoadReceivedNotes();

    QTabWidget *TabPro1;
    QPushButton *command51;  // "Apri"
    QPushButton *command52;  // "Salva"
    QPushButton *command1;   // "Chiudi"

    // Tab 1, "1) Dati contribuente"
    QWidget *Picture1;
    QRadioButton *Option10;    // "Comunicazione ordinaria"
    QRadioButton *Option11;    // "Comunicazione sostitutiva"
    shell::DigitBox *Text650;  // "Protocollo comunicazione:"
    shell::DigitBox *Text651;  // "Protocollo documento:"
    QRadioButton *Option1;     // "Persona giuridica"
    QRadioButton *Option2;     // "Persona fisica"
    QLineEdit *text1;          // "Codice fiscale:" of the taxpayer
    shell::DigitBox *text2;    // "Partita IVA:"
    QLineEdit *text3;          // "Ragione sociale:"
    QLineEdit *text1xx;        // "Codice attività ATECO:"
    shell::DigitBox *Text9a;   // "Telefono:"
    QLineEdit *Text9b;         // "Email:"
    QLineEdit *text500;        // "Cognome:"
    QLineEdit *text501;        // "Nome:"
    shell::DateBox *text502;   // "Data di nascita:"
    QLineEdit *text503;        // "Comune di nascita:"
    QLineEdit *text504;        // "Prov. di nascita:"
    QComboBox *Combo500;       // "Sesso:"
    QLineEdit *text10;         // the accounting year (no caption)
    QLineEdit *text7;          // "Codice fiscale dell'intermediario che presenta la dichiarazione:"
    shell::DigitBox *Text8;    // "Numero di iscrizione all'albo del C.A.F.:"
    QComboBox *combo2;         // "Impegno a trasmettere in via telematica la comunicazione:"
    shell::DateBox *text9;     // "Data dell'impegno:"
    QCheckBox *Check1;         // a declarant other than the taxpayer
    QLineEdit *Text601;        // "Codice fiscale:" of the declarant
    shell::DateBox *Text602;   // "Data inizio procedura:"
    QLineEdit *Text604;        // "Denominazione:"
    QComboBox *Combo601;       // "Codice carica:"
    shell::DateBox *Text603;   // "Data fine procedura:"
    QLineEdit *Text605;        // "Cognome:" of the declarant
    QLineEdit *Text606;        // "Nome:" of the declarant
    shell::DateBox *Text607;   // "Data nascita:" of the declarant
    QLineEdit *Text608;        // "Comune nasc.:"
    QLineEdit *Text609;        // "Prov. di nascita:" of the declarant
    QComboBox *Combo602;       // "Sesso:" of the declarant

    // Tab 2, "2) Parametri Iva"
    QLabel *Label2;
    std::array<QComboBox *, 13> Combo1A{};  // 1 to 12: codes to exclude
    QLabel *Label16;
    QComboBox *ComboX1;  // "IVA non esposta" codes
    QComboBox *ComboX2;
    QLabel *Label17;
    QComboBox *ComboY1;  // reverse-charge codes
    QComboBox *ComboY2;

    // Tab 3, "3) Fatture emesse (vendite)"
    OperationListView *XPLV1;
    QPushButton *Command2;    // "Carica dati"
    QPushButton *Command3;    // "Inserimento dati manuale"
    QPushButton *command4;    // "Elimina riga"
    QPushButton *command5;    // "Chiudi dettaglio"
    QPushButton *Command110;  // "Inserisci manualmente dati noleggio alle righe selezionate"
    QProgressBar *ProgressBar1;
    QListWidget *List1;

    // Tab 4, "4) Fatture ricevute (acquisti)"
    OperationListView *FXPLV1;
    QPushButton *command10;  // "Carica dati"
    QPushButton *command11;  // "Inserimento dati manuale"
    QPushButton *command12;  // "Elimina riga"
    QPushButton *command14;  // "Chiudi dettaglio fatture"
    QProgressBar *ProgressBar2;

    // Tab 5, "5) Note variazione emesse"
    OperationListView *XPLV2;
    QPushButton *XPButton204;  // "Carica dati "
    QPushButton *XPButton206;  // "Inserimento dati manuale"
    QPushButton *XPButton205;  // "Elimina riga"
    QPushButton *XPButton208;  // "Chiudi dettaglio"
    QProgressBar *ProgressBar3;

    // Tab 6, "6) Note variazione ricevute"
    OperationListView *XPLV6;
    QPushButton *XPButton202;   // "Carica dati "
    QPushButton *XPButton203;   // "Inserimento dati manuale"
    QPushButton *XPButton2011;  // "Elimina riga"

    // Tab 7, "7) Operazioni senza fattura a residenti"
    OperationListView *XPLV7;
    QLineEdit *Text700;         // "Nominativo:"
    QLineEdit *Text702;         // "Codice fiscale:"
    shell::DateBox *Text703;    // "Data:"
    shell::DigitBox *Text705;   // "Importo:"
    QComboBox *Combo800x;       // "Noleggio/Leasing:"
    QPushButton *XPButton2013;  // "Inserisci"
    QPushButton *XPButton2014;  // "Elimina riga"

    // Tab 8, "8) Operazioni con soggetti non residenti"
    OperationListView *XPLV8;
    QLineEdit *Text801;         // "Ragione sociale:"
    QLineEdit *Text802;         // "Indirizzo sede legale:"
    QLineEdit *Text803;         // "Città estera sede legale:"
    QLineEdit *Text804;         // "Codice stato estero:"
    QLineEdit *Text805;         // "Cognome:"
    QLineEdit *Text806;         // "Nome:"
    shell::DateBox *Text807;    // "Data di nascita:"
    QLineEdit *Text808;         // "Comune o stato estero di nascita:"
    QLineEdit *Text809;         // "Prov. di nascita:"
    QLineEdit *Text810;         // "Codice stato estero del domicilio:"
    shell::DateBox *Text811;    // "Data registrazione:"
    QLineEdit *text812;         // "Numero:"
    shell::NumberBox *Text813;  // "Imponibile:"
    shell::NumberBox *Text814;  // "Imposta:"
    QComboBox *Combo800;        // "Noleggio/Leasing:"
    QPushButton *XPButton2016;  // "Inserisci"
    QPushButton *XPButton2017;  // "Elimina riga"

    // Tab 9, "9) Acquisti da non residenti"
    OperationListView *XPLV9;
    QLineEdit *Text901;         // "Ragione sociale:"
    QLineEdit *Text902;         // "Indirizzo sede legale:"
    QLineEdit *Text903;         // "Città estera sede legale:"
    QLineEdit *Text904;         // "Codice stato estero:"
    QLineEdit *Text905;         // "Cognome:"
    QLineEdit *Text906;         // "Nome:"
    shell::DateBox *Text907;    // "Data di nascita:"
    QLineEdit *Text908;         // "Comune o stato estero di nascita:"
    QLineEdit *Text909;         // "Prov. di nascita:"
    QLineEdit *Text910;         // "Codice stato estero del domicilio:"
    QLineEdit *Text920;         // "Codice identificativo iva:"
    shell::DateBox *Text911;    // "Data registrazione:"
    QLineEdit *Text912;         // "Numero:"
    shell::NumberBox *Text913;  // "Imponibile:"
    shell::NumberBox *Text914;  // "Imposta:"
    QPushButton *XPButton209;   // "Inserisci"
    QPushButton *XPButton2010;  // "Elimina riga"

    // Tab 10, "10) Generazione file/Stampa"
    QLabel *Label5;             // "Il file sarà salvato nella cartella: " and the file's path
    QPushButton *Command50;     // "Generazione file"
    QLabel *Label999;           // the file to print
    QPushButton *XPButton2028;  // "Sfoglia"
    QCheckBox *Check999;        // "Anteprima di stampa "
    QPushButton *XXButton;      // "Stampa"

    // Tab 11, "11) Guida"
    QPlainTextEdit *Text1ww;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The first show places the screen centred across, at the top of the work area.
    void showEvent(QShowEvent *event) override;

private:
    void BuildTaxpayerTab(QWidget *page);
    void BuildParametersTab(QWidget *page);
    void BuildListTabs();
    void BuildEntryPanels();
    void ConnectListCommands();
    void BuildFileTab(QWidget *page);
    void Load();

    void TaxpayerKindChanged();
    void CommunicationKindChanged();
    void DeclarantChanged();
    void ShowFilePath();
    void FieldLeft(QWidget *field);
    void FieldEntered(QWidget *field);
    void RunLoad(LoadKind kind);

    // The buttons under the tabs and those of tab 10.
    void OpenWorkFiles();
    void GenerateFile();
    void PrintFile();

    OperationLists lists_;
    shell::FieldWatch *watch_ = nullptr;
    DFEntryPanel *dfPanel_ = nullptr;       // the entry panels of tabs 7 to 9
    ForeignEntryPanel *fnPanel_ = nullptr;
    ForeignEntryPanel *sePanel_ = nullptr;
    bool placed_ = false;
};

}  // namespace vatcomm
