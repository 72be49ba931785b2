/*
 * Turns documents typed by hand into rows of an operation list, through modal dialogs. One
 * constructor, steered by a traits record, lays out the shared fields, and the derived classes add
 * their boxes and close the tab order. Leaving the name field looks the party up and keeps its
 * code and VAT number in hidden labels; the add button runs the checks, reads the labels back into
 * a document and appends it. The form factories pick the target list among the screen's lists, or
 * a static fallback set. The rental dialog answers through two fields of global state.
 */
#include "vatcomm/forms/entrydialogs.h"

#include "vatcomm/forms/entryfields.h"
#include "vatcomm/forms/screenlists.h"
#include "vatcomm/loading.h"
#include "vatcomm/manualentry.h"

#include "core/archives.h"
#include "core/dates.h"
#include "core/message.h"
#include "core/operation.h"
#include "core/state.h"
#include "core/text.h"
#include "platform/beep.h"
#include "shell/datebox.h"
#include "shell/fields.h"
#include "shell/fieldwatch.h"
#include "shell/numberbox.h"
#include "shell/popups.h"
#include "shell/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vatcomm {

namespace {

using shell::TwipsRect;

QString Q(const std::string &text) { return QString::fromStdString(text); }
std::string S(const QString &text) { return text.toStdString(); }

constexpr int kLabelLeft = 240, kFieldLeft = 2200, kRowTop = 300, kRowStep = 420, kRowHeight = 300;

// Result in twips: row 0 starts at 300, row 9 (the buttons) at 300 + 9 * 420 = 4080.
int RowTop(int row) { return kRowTop + row * kRowStep; }

QLabel *AddCaption(QWidget *parent, const char *caption, int row) {
    auto *label = new QLabel(QString::fromUtf8(caption), parent);
    label->setGeometry(TwipsRect(kLabelLeft, RowTop(row), kFieldLeft - kLabelLeft - 60, kRowHeight));
    return label;
}

// A label used as storage: checkName writes the accepted party's data into it and addRow reads it
// back.
QLabel *HiddenLabel(QWidget *parent, const char *name) {
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->hide();
    return label;
}

shell::NumberBox *AddAmount(QWidget *parent, const char *name, int row) {
    auto *box = shell::Place<shell::NumberBox>(parent, name, TwipsRect(kFieldLeft, RowTop(row), 1600, kRowHeight));
    MakeWholeEuroAmount(box);
    return box;
}

QComboBox *AddRentalChoice(QWidget *parent, int row) {
    auto *combo = shell::Place<QComboBox>(parent, "Combo1", TwipsRect(kFieldLeft, RowTop(row), 2600, kRowHeight));
    FillRentalChoice(combo);
    return combo;
}

// Must stay below the last row in use: the dialogs place their own boxes as far down as row 7.
constexpr int kButtonRows = 9;

// The dialogs keep a reference to their traits, so these records must outlive them. The four flags
// are, in order, hasNumber, taxCodeAccepted, dateInYear and selfInvoiceTick.
const EntryDialogTraits kIssuedInvoices{"ELENCO2", Quadro::FE, "c", "ricerca2", "Cliente", "Data reg.:",
                                        true,      true,       false, true};
const EntryDialogTraits kReceivedInvoices{"ELENCO3", Quadro::FR, "f", "ricerca3", "Fornitore", "Data:",
                                          false,     false,      true, true};
const EntryDialogTraits kIssuedNotes{"ELENCO2CC", Quadro::NE, "c", "ricerca2", "Cliente:", "Data reg.:",
                                     true,        true,       false, false};
const EntryDialogTraits kReceivedNotes{"ELENCO3CA", Quadro::NR, "f", "ricerca3", "Fornitore:", "Data:",
                                       false,       false,      true, false};

}  // namespace

// The row counter advances just for fields that exist, so the amounts sit on rows 3 and 4 with a
// document number and on rows 2 and 3 without one. The derived constructors rely on this when they
// choose rows for their boxes.
EntryDialog::EntryDialog(const EntryDialogTraits &traits, OperationList &list)
    : shell::Form(QString::fromUtf8(traits.name)),
      traits_(traits),
      list_(list),
      fields_(new shell::FieldWatch(this, [this](QWidget *f) { entered(f); }, [this](QWidget *f) { left(f); })) {
    setFixedSize(shell::TwipsToPixels(6200), shell::TwipsToPixels(RowTop(kButtonRows) + 800));

    int row = 0;
    AddCaption(this, traits.partyCaption, row);
    // The field's row++ moves on to the next row, so the caption has to be added before it.
    text1 = shell::Place<QLineEdit>(this, "text1", TwipsRect(kFieldLeft, RowTop(row++), 3700, kRowHeight));
    text1->setMaxLength(30);
    AddCaption(this, traits.dateCaption, row);
    text3 = shell::Place<shell::DateBox>(this, "text3", TwipsRect(kFieldLeft, RowTop(row++), 1300, kRowHeight));
    if (traits.hasNumber) {
        AddCaption(this, "Numero fattura:", row);
        Text2 = shell::Place<shell::DigitBox>(this, "Text2", TwipsRect(kFieldLeft, RowTop(row++), 1300, kRowHeight));
        Text2->setDigits(7);
        shell::ExcludeFromEditPopups(Text2);   // the document number has no edit popup
    }
    AddCaption(this, "Imponibile:", row);
    text4 = AddAmount(this, "text4", row++);
    AddCaption(this, "Imposta", row);
    text5 = AddAmount(this, "text5", row++);

    command1 = shell::Place<QPushButton>(this, "command1", TwipsRect(1800, RowTop(kButtonRows), 1700, 420),
                                         QStringLiteral("&Inserisci"));
    Command2 = shell::Place<QPushButton>(this, "Command2", TwipsRect(3700, RowTop(kButtonRows), 1700, 420),
                                         QStringLiteral("&Annulla"));
    connect(command1, &QPushButton::clicked, this, &EntryDialog::addRow);
    shell::CloseButton(this, Command2);

    Label2 = HiddenLabel(this, "Label2");
    Label4 = HiddenLabel(this, "Label4");
    // Stays null on the received side; checkName and addRow test the pointer before using it.
    if (traits.taxCodeAccepted) Label6 = HiddenLabel(this, "Label6");

    auto *lookup = shell::AttachLookup(text1, QString::fromUtf8(traits.lookupList));
    auto *completion = shell::AttachNameCompletion(text1, {QString::fromUtf8(traits.partyKind)});
    completion->setKindAndNameIndex(true);
    shell::LoadOnEnterAndChoice(lookup, this, [this] { checkName(); }, shell::AfterTheList::Always);

    // The casts give the braced list a single element type. Text2 is null when the dialog has no
    // document number, hence the test in the loop.
    for (QLineEdit *box : {text1, static_cast<QLineEdit *>(text3), static_cast<QLineEdit *>(Text2),
                           static_cast<QLineEdit *>(text4), static_cast<QLineEdit *>(text5)})
        if (box) fields_->watch(box);
    text1->setFocus(Qt::OtherFocusReason);
}

QCheckBox *EntryDialog::addBox(const char *name, const char *caption, int row) {
    return shell::Place<QCheckBox>(this, name, TwipsRect(kFieldLeft, RowTop(row), 3800, kRowHeight),
                                   QString::fromUtf8(caption));
}

// Chains neighbours pairwise, so it has to run after the derived constructor has created its
// boxes. For ELENCO2 the chain is text1, text3, Text2, text4, text5, Check2, Check3, Combo1,
// command1, Command2.
void EntryDialog::finishTabOrder(const QList<QWidget *> &own) {
    QList<QWidget *> order{text1, text3};
    if (Text2) order << Text2;
    order << text4 << text5 << own << command1 << Command2;
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

// Stops the field watch on a close request and lets the close go ahead whatever the fields hold.
bool EntryDialog::queryClose() {
    fields_->stop();
    return true;
}

// Selecting 100 characters covers the whole name, which is limited to 30, so typing replaces it.
// The date field restarts from the year mask each time it is entered.
void EntryDialog::entered(QWidget *field) {
    if (field == text1) text1->setSelection(0, 100);
    if (field == text3) text3->setDateText(Q(core::State().YearDateMask));
}

// The result of checkName is not needed here, because a refused name sends the focus back by
// itself.
void EntryDialog::left(QWidget *field) {
    if (field == text1) checkName();
    if (field == text4 || field == text5) static_cast<shell::NumberBox *>(field)->takeOverText();
}

// Finds the party by name and accepts it when its kind matches the dialog and it can be identified
// for tax. Runs on leaving the name, on Enter or a choice from the lookup list, and from addRow
// when the name differs from the accepted one.
bool EntryDialog::checkName() {
    core::ClearStatusHint();
    const QString name = text1->text();
    if (name.isEmpty()) return false;
    // Cleared before the read, so that a refused or abandoned lookup cannot leave the previous
    // party's data behind the new name.
    Label2->clear();
    Label4->clear();
    acceptedName_.clear();
    auto &s = core::State();
    core::Operation op(core::kLoadLeftText);
    const int read = core::ArchiveGet(s.hChartOfAccounts, 1, isam::kReadKey, S(name), s.AccountRec);
    if (op.Left()) return false;   // not read: the name is neither taken nor refused
    // An existing account of the other kind counts as unknown: a supplier typed in a customer
    // dialog gets the beep. The text stays in the field to be corrected.
    if (read != 0 || s.AccountRec.Kind != traits_.partyKind) {
        platform::Beep();
        fields_->enter(text1);
        return false;
    }
    // AccountRec and PrimaryKeyOut belong to the shared state, so they are copied before a message
    // is shown or the labels are filled.
    const core::AccountRecord account = s.AccountRec;
    const std::string code = s.PrimaryKeyOut;
    // A party with a tax code but no VAT number passes on the issued side and is refused on the
    // received side.
    const bool identified = !account.VatNumber.empty() || (traits_.taxCodeAccepted && !account.TaxCode.empty());
    if (!identified) {
        Refuse(traits_.taxCodeAccepted ? "Il nominativo inserito non ha la p.iva e il c.f. registrati"
                                       : "Il nominativo inserito non ha la p.iva registrata");
        text1->clear();
        fields_->enter(text1);
        return false;
    }
    Label4->setText(Q(account.VatNumber));
    Label2->setText(Q(code));
    if (Label6) Label6->setText(Q(account.TaxCode));
    // Sets the box both ways: accepting a party that is not the company itself also removes an
    // earlier tick.
    if (QCheckBox *box = selfInvoiceBox()) box->setChecked(IsCompanyVatNumber(account.VatNumber));
    // Set last, after the labels are filled, because addRow takes a match with this name as proof
    // that the labels belong to it.
    acceptedName_ = name;
    return true;
}

// Checks name, amounts, date and the dialog's own boxes in that order and stops at the first
// failure; nothing reaches the list before all have passed. Afterwards the fields are emptied for
// the next document.
void EntryDialog::addRow() {
    // A click straight from a refused name: leaving it has told the user already.
    if (fields_->backToRefused()) return;
    // False just for a received invoice ticked as a summary. A name typed there all the same still
    // goes through the check below.
    const bool party = needsParty();
    if (party && core::TrimBlanks(S(text1->text())).empty()) return Refuse("Non è stato inserito il nominativo");
    // The row takes the party accepted under the name now in the field: a name typed since (and not
    // yet checked, as when the add is pressed with Alt+I) is checked first.
    if (!text1->text().isEmpty() && text1->text() != acceptedName_ && !checkName()) return;
    // An amount field that still has the focus has not been through left(), so its value may lag
    // behind the typed text.
    text4->takeOverText();
    text5->takeOverText();
    const auto taxable = static_cast<std::int64_t>(text4->value());
    const auto vat = static_cast<std::int64_t>(text5->value());
    // One of the two is enough: taxable 0 with VAT 50 goes on, and so does taxable 50 with VAT 0.
    if (taxable == 0 && vat == 0) return Refuse("Non è stato inserito l'imponibile e l'iva");
    std::string date = S(text3->dateText());
    if (!(traits_.dateInYear ? core::ValidateDateInYear(date) : core::ValidateDate(date))) {
        fields_->enter(text3);
        return;
    }
    // Comes after takeOverText, because the overrides read the VAT amount from text5.
    if (!checkFlags()) return;

    ManualDocument document;
    document.name = S(text1->text());
    document.accountCode = S(Label2->text());
    document.vatNumber = S(Label4->text());
    document.taxCode = Label6 ? S(Label6->text()) : std::string();
    document.date = S(text3->dateText());
    document.number = Text2 ? S(Text2->text()) : std::string();
    document.taxable = taxable;
    document.vat = vat;
    fillFlags(document);
    AppendManualDocument(list_, document);

    // The check boxes and the rental choice are not reset, so they carry over to the next
    // document.
    for (QLineEdit *box : {text1, static_cast<QLineEdit *>(Text2), static_cast<QLineEdit *>(text4),
                           static_cast<QLineEdit *>(text5)})
        if (box) box->clear();
    text3->setDateText(shell::DateBox::kEmptyDate);
    fields_->forget();
    fields_->enter(text1);
}

ELENCO2::ELENCO2(OperationList &list) : EntryDialog(kIssuedInvoices, list) {
    Check2 = addBox("Check2", "Iva non esposta", 5);
    Check3 = addBox("Check3", "Autofattura", 6);
    AddCaption(this, "Noleggio:", 7);
    Combo1 = AddRentalChoice(this, 7);
    finishTabOrder({Check2, Check3, Combo1});
}

// Called from addRow once the amounts are taken over: a ticked box passes with VAT 0 and is
// refused with VAT 22.
bool ELENCO2::checkFlags() {
    if (Check2->isChecked() && text5->value() != 0) {
        Refuse("Se selezionato iva non esposta, l'importo iva deve essere zero");
        return false;
    }
    return true;
}

void ELENCO2::fillFlags(ManualDocument &document) {
    document.vatNotShown = Check2->isChecked();
    document.selfInvoice = Check3->isChecked();
    document.rental = S(Combo1->currentText());
}

// The boxes start on row 4, one higher than in ELENCO2, because there is no document number above
// them.
ELENCO3::ELENCO3(OperationList &list) : EntryDialog(kReceivedInvoices, list) {
    Check9 = addBox("Check9", "Riepilogativo (il fornitore non è necessario)", 4);
    Check2 = addBox("Check2", "Iva non esposta", 5);
    Check4 = addBox("Check4", "Reverse charge", 6);
    Check3 = addBox("Check3", "Autofattura", 7);
    finishTabOrder({Check9, Check2, Check4, Check3});
}

bool ELENCO3::needsParty() const { return !Check9->isChecked(); }

// Shows one message per attempt, since the first conflict returns. The name check may itself have
// ticked Check3 for the company's own VAT number, and that tick then excludes reverse charge too.
bool ELENCO3::checkFlags() {
    if (Check3->isChecked() && Check4->isChecked()) {
        Refuse("Non è possibile selezionare sia reverse charge sia autofattura");
        return false;
    }
    if (Check2->isChecked() && text5->value() != 0) {
        Refuse("Se selezionato iva non esposta, l'importo iva deve essere zero");
        return false;
    }
    return true;
}

void ELENCO3::fillFlags(ManualDocument &document) {
    document.summary = Check9->isChecked();
    document.vatNotShown = Check2->isChecked();
    document.reverseCharge = Check4->isChecked();
    document.selfInvoice = Check3->isChecked();
}

// Row 6 is free in both note dialogs, whose amounts end on row 4 (issued) or row 3 (received). The
// empty list given to finishTabOrder leaves Check1 out of the chain.
NoteEntryDialog::NoteEntryDialog(const EntryDialogTraits &traits, OperationList &list) : EntryDialog(traits, list) {
    Check1 = shell::Place<QCheckBox>(this, "Check1", TwipsRect(kLabelLeft, RowTop(6), 2600, kRowHeight),
                                     QString::fromUtf8("Nota di credito:      "));
    Check1->setLayoutDirection(Qt::RightToLeft);  // the box right of its caption
    Check1->setFocusPolicy(Qt::ClickFocus);       // Tab does not reach it
    Check1->setChecked(true);
    finishTabOrder({});
}

// Passes on just the tick: the amount fields accept no value below 0, so the sign is not settled
// here.
void NoteEntryDialog::fillFlags(ManualDocument &document) { document.creditNote = Check1->isChecked(); }

ELENCO2CC::ELENCO2CC(OperationList &list) : NoteEntryDialog(kIssuedNotes, list) {}
ELENCO3CA::ELENCO3CA(OperationList &list) : NoteEntryDialog(kReceivedNotes, list) {}

ELENCO2X::ELENCO2X() : shell::Form(QStringLiteral("ELENCO2X")) {
    setFixedSize(shell::TwipsToPixels(5200), shell::TwipsToPixels(1800));
    command1 = shell::Place<QPushButton>(this, "command1", TwipsRect(1400, 1100, 1700, 420), QStringLiteral("&Inserisci"));
    Command2 = shell::Place<QPushButton>(this, "Command2", TwipsRect(3300, 1100, 1700, 420), QStringLiteral("&Annulla"));
    auto *caption = new QLabel(QStringLiteral("Noleggio:"), this);
    caption->setGeometry(TwipsRect(240, 400, 1100, kRowHeight));
    Combo1 = AddRentalChoice(this, 0);
    // Replaces the row position given by AddRentalChoice, as this form does not use the row grid.
    Combo1->setGeometry(TwipsRect(1400, 400, 2600, kRowHeight));
    setTabOrder(command1, Command2);
    setTabOrder(Command2, Combo1);
    // Both answers are stored before the form closes, because the caller reads them as soon as the
    // modal call returns.
    connect(command1, &QPushButton::clicked, this, [this] {
        core::State().ScratchText = S(Combo1->currentText());
        core::State().AccountKey = "si";
        closeForm();
    });
    shell::CloseButton(this, Command2, [] {
        core::State().ScratchText.clear();
        core::State().AccountKey = "no";
    });
    command1->setFocus(Qt::OtherFocusReason);
}

void SetRentalTypeOfSelectedRows(OperationList &issuedInvoices) {
    auto &s = core::State();
    // Resets the shared fields first, so that a "si" left from earlier use is not taken for this
    // answer. If the form closes without either button, AccountKey stays empty and no row is
    // changed.
    s.ScratchText.clear();
    s.AccountKey.clear();
    shell::ShowFormModal(QStringLiteral("ELENCO2X"));
    if (s.AccountKey != "si") return;
    SetRentalOfSelectedRows(issuedInvoices, s.ScratchText);
}

void ShowEntryDialog(Quadro quadro) {
    switch (quadro) {
    case Quadro::FE: return shell::ShowFormModal(QStringLiteral("ELENCO2"));
    case Quadro::FR: return shell::ShowFormModal(QStringLiteral("ELENCO3"));
    case Quadro::NE: return shell::ShowFormModal(QStringLiteral("ELENCO2CC"));
    case Quadro::NR: return shell::ShowFormModal(QStringLiteral("ELENCO3CA"));
    default: return;
    }
}

namespace {
// Borrowed, not owned: it has to be set back to null before the lists it points to are destroyed.
OperationLists *screenLists = nullptr;

// The dialogs are opened only by the open screen; without one they fill lists that nobody shows.
OperationList &ListOf(Quadro quadro) {
    // Static, because the dialogs keep a reference to their list after this function returns.
    // Columns are set up on first use, and a list that already has them is left as it is.
    static OperationLists unshown;
    OperationLists &lists = screenLists ? *screenLists : unshown;
    if (lists[quadro].columns().empty()) lists[quadro].SetUpListColumns();
    return lists[quadro];
}
}  // namespace

void SetScreenLists(OperationLists *lists) { screenLists = lists; }
OperationLists *ScreenLists() { return screenLists; }

// The factories call ListOf when they run, not at registration, so the dialogs can be registered
// before a screen has set its lists.
void RegisterEntryDialogs() {
    shell::RegisterForms({
        {"ELENCO2", "Inserimento manuale nell'elenco fatture emesse", [] { return new ELENCO2(ListOf(Quadro::FE)); }},
        {"ELENCO3", "Inserimento manuale nell'elenco fatture ricevute", [] { return new ELENCO3(ListOf(Quadro::FR)); }},
        {"ELENCO2CC", "Inserimento manuale nell'elenco note variazione emesse",
         [] { return new ELENCO2CC(ListOf(Quadro::NE)); }},
        {"ELENCO3CA", "Inserimento manuale nell'elenco note variazione ricevute",
         [] { return new ELENCO3CA(ListOf(Quadro::NR)); }},
        {"ELENCO2X", "Selezione tipo noleggio", [] { return new ELENCO2X; }},
    });
}

}  // namespace vatcomm
