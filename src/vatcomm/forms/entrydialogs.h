// The modal dialogs that add documents typed by hand to the communication's lists: issued invoices
// (ELENCO2), received invoices (ELENCO3), issued notes (ELENCO2CC), received notes (ELENCO3CA), all on
// one skeleton; and the rental type of the selected issued invoices (ELENCO2X).
#pragma once

#include "vatcomm/operationlist.h"
#include "shell/forms.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {
class DateBox;
class DigitBox;
class FieldWatch;
class NumberBox;
}  // namespace shell

namespace vatcomm {

struct ManualDocument;

// What distinguishes one entry dialog from another.
struct EntryDialogTraits {
    const char *name;            // "ELENCO2"
    Quadro quadro;               // the list it appends to
    const char *partyKind;       // "c" customers, "f" suppliers
    const char *lookupList;      // "ricerca2", "ricerca3"
    const char *partyCaption;    // "Cliente"
    const char *dateCaption;     // "Data reg.:"
    bool hasNumber;              // "Numero fattura:" (issued side)
    bool taxCodeAccepted;        // a tax code stands for a missing VAT number (issued side)
    bool dateInYear;             // the date must fall in the accounting year (received side)
    bool selfInvoiceTick;        // the name check ticks "Autofattura" for the company's own VAT number
};

// The skeleton: name field with its lookup list, type-ahead and name check; date, number and amounts;
// "&Inserisci" and "&Annulla". The dialogs add their boxes and checks.
class EntryDialog : public shell::Form {
    Q_OBJECT
public:
    EntryDialog(const EntryDialogTraits &traits, OperationList &list);

    QLineEdit *text1;               // party name ("Cliente" / "Fornitore")
    shell::DateBox *text3;          // date ("Data reg.:" / "Data:")
    shell::DigitBox *Text2 = nullptr;  // number ("Numero fattura:"), issued side only
    shell::NumberBox *text4;        // taxable ("Imponibile:")
    shell::NumberBox *text5;        // VAT ("Imposta")
    QPushButton *command1;          // "&Inserisci"
    QPushButton *Command2;          // "&Annulla"
    QLabel *Label2;                 // hidden: account code of the party accepted
    QLabel *Label4;                 // hidden: its VAT number
    QLabel *Label6 = nullptr;       // hidden: its tax code (issued side)

protected:
    bool queryClose() override;
    // The dialog's own checks after the name, amounts and date checks; false refuses the row.
    virtual bool checkFlags() { return true; }
    // The dialog's own values of the row (its boxes and choice).
    virtual void fillFlags(ManualDocument &) {}
    // "Riepilogativo": the received-invoice dialog needs no party then.
    virtual bool needsParty() const { return true; }
    // The self-invoice box the name check ticks, when the dialog has one.
    virtual QCheckBox *selfInvoiceBox() const { return nullptr; }
    // Places a check box of the dialog at its place in the tab order (after the amounts).
    QCheckBox *addBox(const char *name, const char *caption, int row);
    void finishTabOrder(const QList<QWidget *> &own);

private:
    void entered(QWidget *field);
    void left(QWidget *field);
    // The name check of a name being left; true when a party was accepted under it.
    bool checkName();
    void addRow();

    const EntryDialogTraits &traits_;
    OperationList &list_;
    shell::FieldWatch *fields_;
    QString acceptedName_;  // the name under which the labels were last filled
};

class ELENCO2 : public EntryDialog {
    Q_OBJECT
public:
    explicit ELENCO2(OperationList &list);
    QCheckBox *Check2;  // "Iva non esposta"
    QCheckBox *Check3;  // "Autofattura"
    QComboBox *Combo1;  // "Noleggio:"

protected:
    bool checkFlags() override;
    void fillFlags(ManualDocument &document) override;
    QCheckBox *selfInvoiceBox() const override { return Check3; }
};

class ELENCO3 : public EntryDialog {
    Q_OBJECT
public:
    explicit ELENCO3(OperationList &list);
    QCheckBox *Check9;  // "Riepilogativo (il fornitore non è necessario)"
    QCheckBox *Check2;  // "Iva non esposta"
    QCheckBox *Check4;  // "Reverse charge"
    QCheckBox *Check3;  // "Autofattura"

protected:
    bool checkFlags() override;
    void fillFlags(ManualDocument &document) override;
    bool needsParty() const override;
    QCheckBox *selfInvoiceBox() const override { return Check3; }
};

// The note dialogs: a credit-note box, ticked at every opening, makes the amounts negative.
class NoteEntryDialog : public EntryDialog {
    Q_OBJECT
public:
    NoteEntryDialog(const EntryDialogTraits &traits, OperationList &list);
    QCheckBox *Check1;  // "Nota di credito:"

protected:
    void fillFlags(ManualDocument &document) override;
};

class ELENCO2CC : public NoteEntryDialog {
    Q_OBJECT
public:
    explicit ELENCO2CC(OperationList &list);
};

class ELENCO3CA : public NoteEntryDialog {
    Q_OBJECT
public:
    explicit ELENCO3CA(OperationList &list);
};

// "Selezione tipo noleggio": the choice goes back in ScratchText, the confirmation ("si" / "no") in
// AccountKey.
class ELENCO2X : public shell::Form {
    Q_OBJECT
public:
    ELENCO2X();
    QPushButton *command1;  // "&Inserisci"
    QPushButton *Command2;  // "&Annulla"
    QComboBox *Combo1;      // "Noleggio:"
};

// "Inserisci manualmente dati noleggio alle righe selezionate": asks ELENCO2X and writes the chosen
// type into the "Noleggio" cell of every selected row of the issued invoices.
void SetRentalTypeOfSelectedRows(OperationList &issuedInvoices);

// The entry dialog of a list ("Inserimento dati manuale"), shown modally over the screen.
void ShowEntryDialog(Quadro quadro);

// Registers the dialogs by name, with their captions.
void RegisterEntryDialogs();

}  // namespace vatcomm
