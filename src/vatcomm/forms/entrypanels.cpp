#include "vatcomm/forms/entrypanels.h"

#include "vatcomm/forms/entryfields.h"
#include "vatcomm/manualentry.h"

#include "core/archives.h"
#include "core/dates.h"
#include "core/message.h"
#include "core/state.h"
#include "core/text.h"
#include "shell/datebox.h"
#include "shell/fields.h"
#include "shell/fieldwatch.h"
#include "shell/forms.h"
#include "shell/numberbox.h"
#include "shell/twips.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vatcomm {

namespace {

using shell::TwipsRect;

QString Q(const std::string &text) { return QString::fromStdString(text); }
std::string S(const QString &text) { return text.toStdString(); }

constexpr int kRowStep = 360, kRowHeight = 300, kTop = 60;

// One labelled field of a panel: the label at the left of its field.
template <class Field>
Field *AddField(QWidget *panel, const QString &name, const char *caption, int column, int row, int labelWidth,
                int fieldWidth) {
    const int top = kTop + row * kRowStep;
    auto *label = new QLabel(QString::fromUtf8(caption), panel);
    label->setGeometry(TwipsRect(column, top, labelWidth - 60, kRowHeight));
    return shell::Place<Field>(panel, name, TwipsRect(column + labelWidth, top, fieldWidth, kRowHeight));
}

QLineEdit *AddText(QWidget *panel, const QString &name, const char *caption, int maxLength, int column, int row,
                   int labelWidth, int fieldWidth) {
    auto *field = AddField<QLineEdit>(panel, name, caption, column, row, labelWidth, fieldWidth);
    field->setMaxLength(maxLength);
    return field;
}

shell::NumberBox *AddAmount(QWidget *panel, const QString &name, const char *caption, int column, int row, int labelWidth) {
    auto *box = AddField<shell::NumberBox>(panel, name, caption, column, row, labelWidth, 1600);
    MakeWholeEuroAmount(box);
    return box;
}

QComboBox *AddRentalChoice(QWidget *panel, const QString &name, int column, int row, int labelWidth) {
    auto *combo = AddField<QComboBox>(panel, name, "Noleggio/Leasing:", column, row, labelWidth, 2600);
    FillRentalChoice(combo);
    return combo;
}

std::string AmountText(double value) { return ManualAmountText(static_cast<std::int64_t>(value), false); }

}  // namespace

DFEntryPanel::DFEntryPanel(OperationList &list, QWidget *parent)
    : QWidget(parent),
      list_(list),
      fields_(new shell::FieldWatch(this, [this](QWidget *f) { entered(f); }, [this](QWidget *f) { left(f); })) {
    constexpr int labelWidth = 1900, left = 120;
    Text700 = AddText(this, "Text700", "Nominativo:", 30, left, 0, labelWidth, 3700);
    auto *note = new QLabel(QString::fromUtf8("(Non Obbligatorio. Non viene inserito nella comunicazione. "
                                              "Ricerca con F5 se registrato)"),
                            this);
    note->setGeometry(TwipsRect(left + labelWidth + 3800, kTop, 6400, kRowHeight));
    Text702 = AddText(this, "Text702", "Codice fiscale:", 16, left, 1, labelWidth, 2200);
    Text703 = AddField<shell::DateBox>(this, "Text703", "Data:", left, 2, labelWidth, 1300);
    Text705 = AddField<shell::DigitBox>(this, "Text705", "Importo:", left, 3, labelWidth, 1600);
    Text705->setMaxLength(9);
    Text705->setAlignment(Qt::AlignRight);
    auto *threshold = new QLabel(QStringLiteral("(importo => 3600 euro)"), this);
    threshold->setGeometry(TwipsRect(left + labelWidth + 1700, kTop + 3 * kRowStep, 2400, kRowHeight));
    Combo800x = AddRentalChoice(this, "Combo800x", left, 4, labelWidth);
    XPButton2013 = shell::Place<QPushButton>(this, "XPButton2013", TwipsRect(left + labelWidth, kTop + 5 * kRowStep, 1500, 380),
                                             QStringLiteral("Inserisci"));
    connect(XPButton2013, &QPushButton::clicked, this, &DFEntryPanel::addRow);

    auto *lookup = shell::AttachLookup(Text700, QStringLiteral("ricerca2"));
    connect(lookup, &shell::LookupField::lookupClosed, this, [this] {
        Text700->setText(Q(core::TrimBlanks(S(Text700->text()))));
        fillTaxCode();
    });
    for (QWidget *field : {static_cast<QWidget *>(Text700), static_cast<QWidget *>(Text702),
                           static_cast<QWidget *>(Text703), static_cast<QWidget *>(Text705)})
        fields_->watch(field);
}

void DFEntryPanel::stop() { fields_->stop(); }

void DFEntryPanel::entered(QWidget *field) {
    if (field == Text700) Text700->setSelection(0, 100);
    if (field == Text703) Text703->setDateText(Q(core::State().YearDateMask));
}

void DFEntryPanel::left(QWidget *field) {
    if (field == Text700) fillTaxCode();
}

void DFEntryPanel::fillTaxCode() {
    core::ClearStatusHint();
    const std::string name = core::TrimBlanks(S(Text700->text()));
    if (name.empty()) return;
    auto &s = core::State();
    if (core::ArchiveGet(s.hChartOfAccounts, 1, isam::kReadKey, name, s.AccountRec) == 0)
        Text702->setText(Q(s.AccountRec.TaxCode));
}

void DFEntryPanel::addRow() {
    if (Text702->text().isEmpty()) return Refuse("Non è stato inserito il codice fiscale");
    const double amount = shell::NumberBox::ValueOf(Text705->text());
    if (amount == 0) return Refuse("Non è stato inserito l'importo");
    std::string date = S(Text703->dateText());
    if (!core::ValidateDateInYear(date)) {
        fields_->enter(Text703);
        return;
    }
    std::string item = ItemTextOfName(S(Text700->text()));
    if (item.empty()) item = " ";
    list_.SuspendRedraw();
    ListRow &row = list_.AppendRow(item);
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
    fields_->forget();
    fields_->enter(Text700);
}

ForeignEntryPanel::ForeignEntryPanel(OperationList &list, QWidget *parent)
    : QWidget(parent),
      list_(list),
      fields_(new shell::FieldWatch(this, [this](QWidget *f) { entered(f); }, [this](QWidget *f) { left(f); })) {
    const bool se = list.quadro() == Quadro::SE;
    // The names: FN Text801…Text814, text812 and Combo800; SE Text901…Text914 and Text920.
    const auto nameOf = [se](int n) {
        if (!se && n == 12) return QStringLiteral("text812");
        return QString::fromLatin1(se ? "Text9%1" : "Text8%1").arg(n, 2, 10, QChar('0'));
    };
    constexpr int labelWidth = 2500, leftColumn = 120, rightColumn = 7400, rightLabel = 3000;
    int row = 0;
    name = AddText(this, nameOf(1), "Ragione sociale:", 31, leftColumn, row++, labelWidth, 3700);
    address = AddText(this, nameOf(2), "Indirizzo sede legale:", 31, leftColumn, row++, labelWidth, 3700);
    city = AddText(this, nameOf(3), "Città estera sede legale:", 31, leftColumn, row++, labelWidth, 3700);
    stateCode = AddText(this, nameOf(4), "Codice stato estero:", 3, leftColumn, row++, labelWidth, 600);
    if (se) vatIdentifier = AddText(this, "Text920", "Codice identificativo iva:", 16, leftColumn, row++, labelWidth, 2200);
    date = AddField<shell::DateBox>(this, nameOf(11), "Data registrazione:", leftColumn, row++, labelWidth, 1300);
    number = AddText(this, nameOf(12), "Numero:", 16, leftColumn, row++, labelWidth, 2200);
    taxable = AddAmount(this, nameOf(13), "Imponibile:", leftColumn, row++, labelWidth);
    vat = AddAmount(this, nameOf(14), "Imposta:", leftColumn, row++, labelWidth);
    if (!se) rental = AddRentalChoice(this, "Combo800", leftColumn, row++, labelWidth);
    insert = shell::Place<QPushButton>(this, se ? "XPButton209" : "XPButton2016",
                                       TwipsRect(leftColumn + labelWidth, kTop + row * kRowStep, 1500, 380),
                                       QStringLiteral("Inserisci"));
    connect(insert, &QPushButton::clicked, this, &ForeignEntryPanel::addRow);

    surname = AddText(this, nameOf(5), "Cognome:", 31, rightColumn, 0, rightLabel, 3700);
    firstName = AddText(this, nameOf(6), "Nome:", 31, rightColumn, 1, rightLabel, 3700);
    birthDate = AddField<shell::DateBox>(this, nameOf(7), "Data di nascita:", rightColumn, 2, rightLabel, 1300);
    birthPlace = AddText(this, nameOf(8), "Comune o stato estero di nascita:", 31, rightColumn, 3, rightLabel, 3700);
    birthProvince = AddText(this, nameOf(9), "Prov. di nascita:", 2, rightColumn, 4, rightLabel - 1500, 500);
    domicileState = AddText(this, nameOf(10), "Codice stato estero del domicilio:", 3, rightColumn + 2100, 4, 2900, 600);

    QList<QWidget *> order{name, address, city, stateCode};
    if (vatIdentifier) order << vatIdentifier;
    order << date << number << taxable << vat;
    if (rental) order << rental;
    order << insert << surname << firstName << birthDate << birthPlace << birthProvince << domicileState;
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    for (QLineEdit *field : findChildren<QLineEdit *>()) fields_->watch(field);
}

void ForeignEntryPanel::stop() { fields_->stop(); }

void ForeignEntryPanel::entered(QWidget *field) {
    if (field == date) date->setDateText(Q(core::State().YearDateMask));
}

void ForeignEntryPanel::left(QWidget *field) {
    if (field == taxable || field == vat) static_cast<shell::NumberBox *>(field)->takeOverText();
}

void ForeignEntryPanel::addRow() {
    taxable->takeOverText();
    vat->takeOverText();
    if (taxable->value() == 0) return Refuse("Non è stato inserito l'imponibile");
    std::string registration = S(date->dateText());
    if (!core::ValidateDateInYear(registration)) {
        fields_->enter(date);
        return;
    }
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
    int k = 1;
    for (QLineEdit *field : {address, city, stateCode, surname, firstName}) row.SetCell(k++, S(field->text()));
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

    for (QLineEdit *field : findChildren<QLineEdit *>()) field->clear();
    date->setDateText(shell::DateBox::kEmptyDate);
    birthDate->setDateText(shell::DateBox::kEmptyDate);
    fields_->forget();
    fields_->enter(name);
}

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
