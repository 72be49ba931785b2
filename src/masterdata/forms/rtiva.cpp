#include "core/message.h"
#include "core/operation.h"
#include "core/posting.h"
#include "core/text.h"
#include "masterdata/forms/controls.h"
#include "masterdata/forms/tableforms.h"
#include "shell/fields.h"
#include "shell/twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace masterdata {

using shell::TwipsRect;

namespace {

constexpr int kFirstLoadRead = 164;
constexpr int kFirstSaveWrite = 139;

constexpr double kLargestRate = 99;

}  // namespace

// ---------------------------------------------------------------------------------------------
// RateField

RateField::RateField(QWidget *parent) : shell::NumberBox(parent) {
    setDecimals(1);
    setRange(0, kLargestRate);
    setAlignment(Qt::AlignRight);
    setValue(0);
    connect(this, &QLineEdit::textEdited, this, [this] { edited_ = true; });
}

void RateField::setValue(double value) {
    value_ = value;
    edited_ = false;
    NumberBox::setValue(value);
}

double RateField::value() const { return edited_ ? NumberBox::value() : value_; }

void RateField::focusInEvent(QFocusEvent *event) {
    NumberBox::focusInEvent(event);
    SelectOnEntry(this, event);
}

void RateField::focusOutEvent(QFocusEvent *event) {
    NumberBox::focusOutEvent(event);
    // Only a move to another control judges the text: another window leaves it as typed, and so does a
    // refusal (the rate stays as typed, for correction).
    if (edited_ && shell::IsFocusMove(event, this) && holdsItsText()) NumberBox::setValue(NumberBox::value());
}

// ---------------------------------------------------------------------------------------------
// rtiva

rtiva::rtiva() : shell::Form("rtiva") {
    constexpr int kCodeLeft = 240, kRateLeft = 960, kCheckLeft = 2280, kDescriptionLeft = 3000;
    constexpr int kFirstRowTop = 420, kRowHeight = 300, kFieldHeight = 285;
    resize(shell::TwipsToPixels(5640), shell::TwipsToPixels(8700));

    const struct {
        const char *name, *caption;
        int left, width;
    } headings[] = {{"Label1", "Codice", kCodeLeft, 700},
                    {"Label2", "Aliquota", kRateLeft, 1000},
                    {"Label3", "Indetraibile", kCheckLeft - 240, 1000},
                    {"Label4", "Descrizione", kDescriptionLeft, 2400}};
    for (const auto &h : headings) {
        Place<QLabel>(this, h.name, TwipsRect(h.left, 120, h.width, 255), QString::fromUtf8(h.caption));
    }

    for (int i = 0; i < kVatCodeRows; ++i) {
        const int top = kFirstRowTop + i * kRowHeight;
        const QString index = QString::number(i);
        text1_[i] = Place<QLineEdit>(this, "text1_" + index, TwipsRect(kCodeLeft, top, 600, kFieldHeight));
        text1_[i]->setMaxLength(2);
        text1_[i]->installEventFilter(this);
        text2_[i] = Place<RateField>(this, "text2_" + index, TwipsRect(kRateLeft, top, 900, kFieldHeight));
        check1_[i] = Place<QCheckBox>(this, "Check1_" + index, TwipsRect(kCheckLeft, top, 300, kFieldHeight));
        text4_[i] = Place<QLineEdit>(this, "text4_" + index, TwipsRect(kDescriptionLeft, top, 2400, kFieldHeight));
        text4_[i]->setMaxLength(15);

        const auto touch = [this, i] { touched_[i] = true; };
        connect(text1_[i], &QLineEdit::textEdited, this, touch);
        connect(text2_[i], &QLineEdit::textEdited, this, touch);
        connect(text4_[i], &QLineEdit::textEdited, this, touch);
        connect(check1_[i], &QCheckBox::clicked, this, touch);
    }

    const int buttonsTop = kFirstRowTop + kVatCodeRows * kRowHeight + 180;
    command1_ =
        Place<QPushButton>(this, "command1", TwipsRect(2640, buttonsTop, 1335, 375), QString::fromUtf8("&Registra"));
    auto *command2 =
        Place<QPushButton>(this, "Command2", TwipsRect(4065, buttonsTop, 1335, 375), QString::fromUtf8("&Annulla"));
    connect(command1_, &QPushButton::clicked, this, &rtiva::saveVatCodeTable);
    shell::CloseButton(this, command2);

    // The buttons, then row by row code, rate and description, then the boxes from the last row up.
    QWidget *previous = command1_;
    const auto chain = [&previous](QWidget *next) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    };
    chain(command2);
    for (int i = 0; i < kVatCodeRows; ++i) {
        chain(text1_[i]);
        chain(text2_[i]);
        chain(text4_[i]);
    }
    for (int i = kVatCodeRows - 1; i >= 0; --i) chain(check1_[i]);

    loadVatCodeTable();
}

void rtiva::loadVatCodeTable() {
    core::Operation loaded(core::kLoadLeftText);
    stored_ = ReadVatCodeTable(kFirstLoadRead);
    readAt_ = core::LandingMark();
    // A row that cannot be read shows empty, as a free row does.
    for (int i = 0; i < kVatCodeRows; ++i) showRow(i, stored_[i].value_or(core::VatCodeRecord{}));
}

void rtiva::showRow(int i, const core::VatCodeRecord &row) {
    text1_[i]->setText(QString::fromStdString(row.Code));
    if (row.Code.empty()) {
        // A free row shows nothing of what it may hold.
        text2_[i]->setValue(0);
        check1_[i]->setChecked(false);
        text4_[i]->clear();
        return;
    }
    text2_[i]->setValue(row.Rate);
    check1_[i]->setChecked(row.NonDeductible == 100);
    text4_[i]->setText(QString::fromStdString(row.Description));
}

void rtiva::showEvent(QShowEvent *event) {
    shell::Form::showEvent(event);
    QTimer::singleShot(0, command1_, [button = command1_] { button->setFocus(Qt::OtherFocusReason); });
}

bool rtiva::eventFilter(QObject *watched, QEvent *event) {
    if (auto *field = qobject_cast<QLineEdit *>(watched)) SelectOnEntry(field, event);
    return shell::Form::eventFilter(watched, event);
}

void rtiva::saveVatCodeTable() {
    VatCodeTexts codes;
    for (int i = 0; i < kVatCodeRows; ++i) codes[i] = text1_[i]->text().toStdString();

    if (const auto duplicate = FirstDuplicateVatCode(codes)) {
        core::ShowMessage(DuplicateVatCodeText(codes[duplicate->row], duplicate->count), core::kStyleExclamation,
                          "Errore");
        return;
    }

    // Lines of the year that carry a code leaving the table would count in no register and no
    // settlement any more: the user confirms first.
    VatCodeTexts before;
    for (int i = 0; i < kVatCodeRows; ++i)
        if (stored_[i]) before[i] = stored_[i]->Code;
    core::Operation saved(core::kRegistrationRefusedText);
    const std::vector<std::string> inUse = VatCodesInUse(VatCodesLeavingTable(before, codes));
    // Codes whose use was not read are not written over: the window keeps what was typed.
    if (saved.Left()) return;
    if (!inUse.empty() &&
        core::ShowMessage(VatCodesInUseQuestion(inUse), core::kStyleYesNoDefaultNo, "Attenzione") != core::kResultYes)
        return;

    std::array<core::VatCodeRecord, kVatCodeRows> rows;
    for (int i = 0; i < kVatCodeRows; ++i) {
        core::VatCodeRecord &row = rows[i];
        row.Code = codes[i];
        row.Rate = text2_[i]->value();
        // The box shows only 0 or 100: a row left alone keeps whatever percentage it had.
        row.NonDeductible = !touched_[i] && stored_[i] ? stored_[i]->NonDeductible
                                                       : static_cast<std::int16_t>(check1_[i]->isChecked() ? 100 : 0);
        row.Description = text4_[i]->text().toStdString();
    }
    // A table refused or not written keeps what was typed; refused for what was done meanwhile, it shows
    // what stands where the user changed nothing, so that the next "Registra" lands what it shows.
    VatCodeRows standing;
    if (WriteVatCodeTable(stored_, rows, kFirstSaveWrite, readAt_, &standing)) return closeForm();
    if (!standing[0]) return;
    for (int i = 0; i < kVatCodeRows; ++i)
        showRow(i, core::TakenUp(stored_[i].value_or(core::VatCodeRecord{}), rows[i], *standing[i]));
    stored_ = standing;
    readAt_ = core::LandingMark();
}

}  // namespace masterdata
