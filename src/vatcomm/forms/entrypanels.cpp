/*
 * Lays out two entry panels whose insert button turns the fields into one row of an operation
 * list, and deletes a selected row on request. Both panels check their fields first, send the
 * focus back to a bad date, fill the row with redrawing suspended and then empty themselves for
 * the next entry. Cells are written by position, so the writing order has to match the columns of
 * the list. One panel fetches a tax code from the archive by name; the other takes its values as
 * typed and changes its fields with the list it serves.
 */
#include "vatcomm/forms/entrypanels.h"

#include "vatcomm/forms/entryfields.h"
#include "vatcomm/manualentry.h"

#include "core/archives.h"
#include "core/dates.h"
#include "core/message.h"
#include "core/operation.h"
#include "core/state.h"
#include "core/text.h"
#include "shell/datebox.h"
#include "shell/fields.h"
#include "shell/fieldwatch.h"
#include "shell/forms.h"
#include "shell/numberbox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vatcomm {

namespace {

QString Q(const std::string &text) { return QString::fromStdString(text); }
std::string S(const QString &text) { return text.toStdString(); }

// The fields of the panels are in Courier New, their captions at their left.
QLabel *AddCaption(QWidget *panel, const QString &caption, const QRect &place) {
    auto *label = new QLabel(caption, panel);
    label->setGeometry(place);
    return label;
}

template <class Field>
Field *AddField(QWidget *panel, const QString &name, const QRect &place) {
    auto *field = shell::Place<Field>(panel, name, place);
    field->setFont(QFont(QStringLiteral("Courier New")));
    return field;
}

QLineEdit *AddText(QWidget *panel, const QString &name, const QRect &place, int maxLength) {
    auto *field = AddField<QLineEdit>(panel, name, place);
    field->setMaxLength(maxLength);
    return field;
}

shell::NumberBox *AddAmount(QWidget *panel, const QString &name, const QRect &place) {
    auto *box = AddField<shell::NumberBox>(panel, name, place);
    MakeWholeEuroAmount(box);
    return box;
}

QComboBox *AddRentalChoice(QWidget *panel, const QString &name, const QRect &place) {
    auto *combo = AddField<QComboBox>(panel, name, place);
    // Keeps the combo free of an inner line edit, which the findChildren loops of
    // ForeignEntryPanel would otherwise watch and clear as a field.
    combo->setEditable(false);
    FillRentalChoice(combo);
    return combo;
}

std::string AmountText(double value) { return ManualAmountText(static_cast<std::int64_t>(value), false); }

}  // namespace

// The watch is created first with callbacks into the panel, but the fields are handed to it at the
// very end, when they all exist.
DFEntryPanel::DFEntryPanel(OperationList &list, QWidget *parent)
    : QWidget(parent),
      list_(list),
      fields_(new shell::FieldWatch(this, [this](QWidget *f) { entered(f); }, [this](QWidget *f) { left(f); })) {
    // One column of fields, a row every 26 pixels, the captions at the left.
    constexpr int left = 8, field = 150, step = 26;
    int top = 0;
    // Places the caption, returns its top and moves on one step: the five fields get tops 0, 26,
    // 52, 78 and 104, and the button lands at 130. It must therefore be called once per row.
    const auto row = [&](const char *caption) {
        AddCaption(this, QString::fromUtf8(caption), QRect(left, top, field - left, 20));
        const int at = top;
        top += step;
        return at;
    };
    Text700 = AddText(this, "Text700", QRect(field, row("Nominativo:"), 260, 20), 30);
    AddCaption(this,
               QString::fromUtf8("(Non Obbligatorio. Non viene inserito nella comunicazione. Ricerca con F5 se "
                                 "registrato)"),
               QRect(field + 268, Text700->y(), 560, 20));
    Text702 = AddText(this, "Text702", QRect(field, row("Codice fiscale:"), 160, 20), 16);
    Text703 = AddField<shell::DateBox>(this, "Text703", QRect(field, row("Data:"), 92, 20));
    Text705 = AddField<shell::DigitBox>(this, "Text705", QRect(field, row("Importo:"), 100, 20));
    // Nine digits allow up to 999,999,999, the same limit as the whole-euro amount fields. This
    // box holds plain digits, so addRow converts its text itself.
    Text705->setDigits(9);
    Text705->setAlignment(Qt::AlignRight);
    AddCaption(this, QStringLiteral("(importo => 3600 euro)"), QRect(field + 108, Text705->y(), 200, 20));
    Combo800x = AddRentalChoice(this, "Combo800x", QRect(field, row("Noleggio/Leasing:"), 180, 22));
    XPButton2013 = shell::Place<QPushButton>(this, "XPButton2013", QRect(field, top, 120, 26), QStringLiteral("Inserisci"));
    connect(XPButton2013, &QPushButton::clicked, this, &DFEntryPanel::addRow);

    auto *lookup = shell::AttachLookup(Text700, QStringLiteral("ricerca2"));
    // The chosen name comes trimmed; its tax code is looked up at once, as on Enter or leaving the name.
    connect(lookup, &shell::LookupField::lookupClosed, this,
            [this] { Text700->setText(Q(core::TrimBlanks(S(Text700->text())))); });
    shell::LoadOnEnterAndChoice(lookup, this, [this] { fillTaxCode(); }, shell::AfterTheList::Always);
    // Remembers which name the tax code was loaded for; fillTaxCode consults it before reading the
    // archive.
    named_ = shell::LoadedValue(Text700);
    for (QWidget *box : {static_cast<QWidget *>(Text700), static_cast<QWidget *>(Text702),
                         static_cast<QWidget *>(Text703), static_cast<QWidget *>(Text705)})
        fields_->watch(box);
}

// The panel has no close handling of its own here, so its owner has to call this.
void DFEntryPanel::stop() { fields_->stop(); }

// The name is limited to 30 characters, so 100 selects all of it. The date restarts from the year
// mask whenever it is entered.
void DFEntryPanel::entered(QWidget *field) {
    if (field == Text700) Text700->setSelection(0, 100);
    if (field == Text703) Text703->setDateText(Q(core::State().YearDateMask));
}

void DFEntryPanel::left(QWidget *field) {
    if (field == Text700) fillTaxCode();
}

// The tax code of the name typed; the same name left again keeps the tax code as typed since.
void DFEntryPanel::fillTaxCode() {
    core::ClearStatusHint();
    // An unchanged name returns here, which protects a tax code corrected by hand from being
    // overwritten.
    if (!named_.changed()) return;
    const std::string name = core::TrimBlanks(S(Text700->text()));
    if (name.empty()) return;
    auto &s = core::State();
    core::Operation op(core::kLoadLeftText);
    // An unknown name is no error, because the name is optional: the tax code field stays as it
    // is. Accounts are taken whatever their kind, unlike in the entry dialogs.
    if (core::ArchiveGet(s.hChartOfAccounts, 1, isam::kReadKey, name, s.AccountRec) != 0) return;
    Text702->setText(Q(s.AccountRec.TaxCode));
    // Marked after a successful read alone, so a name that was not found is looked up again next
    // time.
    named_.loaded();
}

// Requires a tax code, an amount other than zero and a date in the accounting year, in that order.
// The name may be missing.
void DFEntryPanel::addRow() {
    if (Text702->text().isEmpty()) return Refuse("Non è stato inserito il codice fiscale");
    // Empty or unreadable text becomes 0 and is refused by the next test like a typed zero.
    const double amount = shell::NumberBox::ValueOf(Text705->text(), 0).value_or(0);
    if (amount == 0) return Refuse("Non è stato inserito l'importo");
    std::string date = S(Text703->dateText());
    if (!core::ValidateDateInYear(date)) {
        fields_->enter(Text703);
        return;
    }
    std::string item = ItemTextOfName(S(Text700->text()));
    // A row without a name gets a single blank, so its item text is not empty.
    if (item.empty()) item = " ";
    list_.SuspendRedraw();
    ListRow &row = list_.AppendRow(item);
    // The name is the row's item text, so the cells start at 1 with the tax code.
    row.SetCell(1, S(Text702->text()));
    row.SetCell(2, S(Text703->dateText()));
    row.SetCell(3, AmountText(amount), kAlignRight);
    row.SetCell(4, S(Combo800x->currentText()));
    list_.Changed();
    list_.ResumeRedraw();

    Text700->clear();
    Text702->clear();
    Text703->setDateText(shell::DateBox::kEmptyDate);
    Text705->clear();
    // Without this, typing the same name for the next row would count as unchanged and its tax
    // code would not be loaded again.
    named_.forget();
    fields_->forget();
    fields_->enter(Text700);
}

// Builds one of two variants: SE has the VAT identifier and no rental choice, other lists have the
// rental choice and no identifier. Later code tests the two pointers instead of asking for the
// list again.
ForeignEntryPanel::ForeignEntryPanel(OperationList &list, QWidget *parent)
    : QWidget(parent),
      list_(list),
      fields_(new shell::FieldWatch(this, [this](QWidget *f) { entered(f); }, [this](QWidget *f) { left(f); })) {
    const bool se = list.quadro() == Quadro::SE;
    // The names: FN Text801…Text814, text812 and Combo800; SE Text901…Text914 and Text920.
    const auto nameOf = [se](int n) {
        if (!se && n == 12) return QStringLiteral("text812");
        // The number is padded to two digits: 3 gives Text903 for SE and Text803 otherwise.
        return QString::fromLatin1(se ? "Text9%1" : "Text8%1").arg(n, 2, 10, QChar('0'));
    };
    // Two columns: the company, its seat and the operation on the left, the natural person on the right.
    constexpr int l = 8, lf = 190, step = 24, r = 500, rf = 740;
    int top = 0;
    const auto left = [&](const char *caption) {
        AddCaption(this, QString::fromUtf8(caption), QRect(l, top, 180, 20));
        const int at = top;
        top += step;
        return at;
    };
    name = AddText(this, nameOf(1), QRect(lf, left("Ragione sociale:"), 260, 20), 31);
    address = AddText(this, nameOf(2), QRect(lf, left("Indirizzo sede legale:"), 260, 20), 31);
    city = AddText(this, nameOf(3), QRect(lf, left("Città estera sede legale:"), 260, 20), 31);
    stateCode = AddText(this, nameOf(4), QRect(lf, left("Codice stato estero:"), 50, 20), 3);
    if (se) vatIdentifier = AddText(this, "Text920", QRect(lf, left("Codice identificativo iva:"), 160, 20), 16);
    date = AddField<shell::DateBox>(this, nameOf(11), QRect(lf, left("Data registrazione:"), 92, 20));
    number = AddText(this, nameOf(12), QRect(lf, left("Numero:"), 160, 20), 16);
    taxable = AddAmount(this, nameOf(13), QRect(lf, left("Imponibile:"), 110, 20));
    vat = AddAmount(this, nameOf(14), QRect(lf, left("Imposta:"), 110, 20));
    if (!se) rental = AddRentalChoice(this, "Combo800", QRect(lf, left("Noleggio/Leasing:"), 180, 22));
    // Both variants have nine rows on the left, so top is 9 * 24 = 216 and the button sits at 218
    // in either case.
    insert = shell::Place<QPushButton>(this, se ? "XPButton209" : "XPButton2016", QRect(lf, top + 2, 120, 26),
                                       QStringLiteral("Inserisci"));
    connect(insert, &QPushButton::clicked, this, &ForeignEntryPanel::addRow);

    // Both column helpers share this counter by reference, so the left column has to be complete
    // before it restarts.
    top = 0;
    const auto right = [&](const char *caption) {
        AddCaption(this, QString::fromUtf8(caption), QRect(r, top, 230, 20));
        const int at = top;
        top += step;
        return at;
    };
    surname = AddText(this, nameOf(5), QRect(rf, right("Cognome:"), 240, 20), 31);
    firstName = AddText(this, nameOf(6), QRect(rf, right("Nome:"), 240, 20), 31);
    birthDate = AddField<shell::DateBox>(this, nameOf(7), QRect(rf, right("Data di nascita:"), 92, 20));
    birthPlace = AddText(this, nameOf(8), QRect(rf, right("Comune o stato estero di nascita:"), 240, 20), 31);
    // Two fields share this last row, so they are placed by hand instead of through the helper,
    // which would move down after the first.
    AddCaption(this, QStringLiteral("Prov. di nascita:"), QRect(r, top, 110, 20));
    birthProvince = AddText(this, nameOf(9), QRect(r + 112, top, 30, 20), 2);
    AddCaption(this, QStringLiteral("Codice stato estero del domicilio:"), QRect(r + 150, top, 210, 20));
    domicileState = AddText(this, nameOf(10), QRect(r + 362, top, 50, 20), 3);

    // Tab runs down the left column to the button and then to the natural person's fields on the
    // right.
    QList<QWidget *> order{name, address, city, stateCode};
    if (vatIdentifier) order << vatIdentifier;
    order << date << number << taxable << vat;
    if (rental) order << rental;
    order << insert << surname << firstName << birthDate << birthPlace << birthProvince << domicileState;
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    // Reaches the date and number boxes too, since they are line edits.
    for (QLineEdit *field : findChildren<QLineEdit *>()) fields_->watch(field);
}

void ForeignEntryPanel::stop() { fields_->stop(); }

// Just the registration date is prefilled; the birth date is left alone, as it need not fall in
// the accounting year.
void ForeignEntryPanel::entered(QWidget *field) {
    if (field == date) date->setDateText(Q(core::State().YearDateMask));
}

void ForeignEntryPanel::left(QWidget *field) {
    if (field == taxable || field == vat) static_cast<shell::NumberBox *>(field)->takeOverText();
}

// The taxable amount must not be zero, while the VAT may be. Both texts are taken over first, in
// case a field has not yet been left.
void ForeignEntryPanel::addRow() {
    taxable->takeOverText();
    vat->takeOverText();
    if (taxable->value() == 0) return Refuse("Non è stato inserito l'imponibile");
    std::string registration = S(date->dateText());
    if (!core::ValidateDateInYear(registration)) {
        fields_->enter(date);
        return;
    }
    // The birth date is optional: the empty mask skips validation, but anything else has to be a
    // valid date of whatever year.
    const bool noBirthDate = birthDate->dateText() == shell::DateBox::kEmptyDate;
    std::string birth = S(birthDate->dateText());
    if (!noBirthDate && !core::ValidateDate(birth)) {
        fields_->enter(birthDate);
        return;
    }

    std::string item = ItemTextOfName(S(name->text()));
    if (item.empty()) item = " ";
    list_.SuspendRedraw();
    ListRow &row = list_.AppendRow(item);
    // Counts the cells so that both variants share one sequence. The nine cells from address to
    // domicile take 1 to 9; SE then puts its identifier in 10 and the date in 11, while the others
    // put the date in 10. Both end at 14, with the VAT for SE and the rental choice for the
    // others.
    int k = 1;
    for (QLineEdit *field : {address, city, stateCode, surname, firstName}) row.SetCell(k++, S(field->text()));
    // A missing birth date becomes an empty cell instead of the empty mask.
    row.SetCell(k++, noBirthDate ? std::string() : S(birthDate->dateText()));
    for (QLineEdit *field : {birthPlace, birthProvince, domicileState}) row.SetCell(k++, S(field->text()));
    if (vatIdentifier) row.SetCell(k++, S(vatIdentifier->text()));
    row.SetCell(k++, S(date->dateText()));
    row.SetCell(k++, core::TrimBlanks(S(number->text())));
    row.SetCell(k++, AmountText(taxable->value()), kAlignRight);
    row.SetCell(k++, AmountText(vat->value()), kAlignRight);
    if (rental) row.SetCell(k++, S(rental->currentText()));
    list_.Changed();
    list_.ResumeRedraw();

    // This clears the date boxes as well, so their empty mask has to be restored afterwards.
    for (QLineEdit *field : findChildren<QLineEdit *>()) field->clear();
    date->setDateText(shell::DateBox::kEmptyDate);
    birthDate->setDateText(shell::DateBox::kEmptyDate);
    fields_->forget();
    fields_->enter(name);
}

// Asks first and goes on just for answer 6. Rows count from 1, and the loop ends with the first
// selected row: with rows 2 and 5 selected, row 2 goes and row 5 stays. Without a selection
// nothing is removed.
void DeleteSelectedRow(OperationList &list) {
    if (core::ShowMessage("Eliminare dall'elenco la riga selezionata? ", 292, "Attenzione") != 6) return;
    for (int i = 1; i <= list.RowCount(); ++i) {
        if (list.Row(i).selected) {
            list.RemoveRow(i);
            return;
        }
    }
}

}  // namespace vatcomm
