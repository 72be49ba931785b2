#include "withholding/forms/regra.h"

#include "core/dates.h"
#include "core/state.h"
#include "shell/datebox.h"
#include "shell/fields.h"
#include "shell/fieldwatch.h"
#include "shell/numberbox.h"
#include "shell/twips.h"

#include <QLabel>
#include <QPushButton>

namespace withholding {

namespace {

using shell::TwipsRect;

QString Q(const std::string &text) { return QString::fromStdString(text); }
std::string S(const QString &text) { return text.toStdString(); }

constexpr int kRowHeight = 300;
// The five amounts stand in one row, their labels above them.
constexpr int kAmountTop = 1800, kAmountWidth = 1500, kAmountStep = 1620, kAmountLeft = 240;

QLabel *AddLabel(QWidget *parent, const char *name, const char *caption, int left, int top, int width) {
    auto *label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(name);
    label->setGeometry(TwipsRect(left, top, width, kRowHeight));
    return label;
}

template <class Box>
Box *AddField(QWidget *parent, const char *name, int left, int top, int width) {
    auto *box = new Box(parent);
    box->setObjectName(name);
    box->setGeometry(TwipsRect(left, top, width, kRowHeight));
    return box;
}

shell::NumberBox *AddAmount(QWidget *parent, const char *name, const char *labelName, const char *label, int column) {
    const int left = kAmountLeft + column * kAmountStep;
    AddLabel(parent, labelName, label, left, kAmountTop - 330, kAmountWidth + 100);
    auto *box = AddField<shell::NumberBox>(parent, name, left, kAmountTop, kAmountWidth);
    box->setDecimals(2);
    box->setRange(-99999999.99, 99999999.99);
    box->setAlignment(Qt::AlignRight);
    box->setValue(0);
    return box;
}

void Computed(shell::NumberBox *box) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, QColor(0xE0, 0xE0, 0xE0));   // light grey: the form computes it
    box->setPalette(palette);
}

}  // namespace

REGRA::REGRA()
    : shell::Form(QStringLiteral("REGRA")),
      fields_(new shell::FieldWatch(this, [](QWidget *) {}, [this](QWidget *field) { left(field); })) {
    setFixedSize(shell::TwipsToPixels(8500), shell::TwipsToPixels(3900));
    shell::PlaceHighWhenShown(this);

    AddLabel(this, "Label1", "Data", 240, 300, 1500);
    text1 = AddField<shell::DateBox>(this, "text1", 240, 630, 1500);
    AddLabel(this, "Label2", "Fornitore", 1980, 300, 3900);
    text50 = AddField<QLineEdit>(this, "text50", 1980, 630, 3900);
    text50->setMaxLength(30);

    text2 = AddAmount(this, "text2", "Label3", "Imp. soggetto a r.a.", 0);
    text4 = AddAmount(this, "text4", "Label4", "%", 1);
    text4->setRange(0, 99);
    text5 = AddAmount(this, "text5", "Label5", "Ritenuta di acconto", 2);
    text3 = AddAmount(this, "text3", "Label6", "Non soggetto a r.a.", 3);
    text7 = AddAmount(this, "text7", "Label7", "Importo corrisposto", 4);
    Computed(text5);
    Computed(text7);
    // The withholding may be typed over; the amount paid is only the form's figure, from the three amounts
    // as they stand: nothing is typed into it, and Tab passes it by (a click still selects it, to copy).
    text7->setReadOnly(true);
    text7->setFocusPolicy(Qt::ClickFocus);

    AddLabel(this, "Label8", "Causale", 240, 2400, 1500);
    text6 = AddField<QLineEdit>(this, "text6", 240, 2730, 3900);
    text6->setMaxLength(30);

    command1 = new QPushButton(QStringLiteral("&Registra"), this);
    command1->setObjectName("command1");
    command1->setGeometry(TwipsRect(4600, 3240, 1700, 420));
    Command2 = new QPushButton(QStringLiteral("&Annulla"), this);
    Command2->setObjectName("Command2");
    Command2->setGeometry(TwipsRect(6500, 3240, 1700, 420));
    connect(command1, &QPushButton::clicked, this, &REGRA::saveWithholding);
    shell::CloseButton(this, Command2);

    const QList<QWidget *> order{text1, text50, text2, text4, text5, text3, text7, text6, command1, Command2};
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    shell::AttachNameField(text50, QStringLiteral("ricerca3"), {QString::fromUtf8(kSupplierKind)});

    text1->setDateText(Q(core::State().TodayDate));
    text4->setValue(20);
    computedRate_ = text4->value();

    for (QLineEdit *box : findChildren<QLineEdit *>()) fields_->watch(box);
    // Every key that changes a figure shows at once the withholding and the amount paid that "&Registra"
    // would store, as leaving the box would.
    for (shell::NumberBox *box : {text2, text4, text5, text3})
        connect(box, &QLineEdit::textEdited, this, [this, box] { figuresFollow(box); });
    // Installed last, so that the name completion sees the comma too.
    shell::TypeCommaOnKeypadDecimal(this);
}

bool REGRA::queryClose() {
    fields_->stop();
    return true;
}

void REGRA::left(QWidget *field) {
    if (field == text1) {
        const QString date = text1->dateText();
        if (date == Q(core::State().YearDateMask) || date == shell::DateBox::kEmptyDate)
            text1->setDateText(Q(core::State().TodayDate));
        std::string checked = S(text1->dateText());
        if (!core::ValidateDateInYear(checked)) text1->setFocus(Qt::OtherFocusReason);
    } else if (field == text50) {
        if (!SupplierNameAccepted(S(text50->text()))) text50->setFocus(Qt::OtherFocusReason);
    } else if (field == text2 || field == text3 || field == text4 || field == text5) {
        static_cast<shell::NumberBox *>(field)->takeOverText();
        figuresFollow(field);
    }
}

void REGRA::figuresFollow(QWidget *field) {
    // The withholding typed by hand stays, and so does one computed when the taxable amount and the rate
    // still say what it was computed from (a figure it does not follow from changed, a box passed
    // through); the amount paid follows it.
    if (field != text5 && (text2->value() != computedTaxable_ || text4->value() != computedRate_))
        computeWithholding();
    else
        showAmountPaid();
}

void REGRA::computeWithholding() {
    computedTaxable_ = text2->value();
    computedRate_ = text4->value();
    text5->setValue(ComputeWithholding(text2->value(), text4->value()).toDouble());
    showAmountPaid();
}

void REGRA::showAmountPaid() {
    text7->setValue(AmountPaid(text2->value(), text3->value(), text5->value()).toDouble());
}

void REGRA::saveWithholding() {
    // A click straight from a refused date: leaving it has told the user already. A refused name does
    // not hold the save, which checks it again.
    if (fields_->refused() == text1 && fields_->backToRefused()) return;
    // Alt+R leaves the focus where it was: an amount typed in that field counts all the same, taken
    // over (and the withholding computed) as leaving the field would.
    if (QWidget *field = focusWidget(); field == text2 || field == text3 || field == text4 || field == text5)
        left(field);
    // The amount paid shown is the one stored, from the three amounts as they stand however they came.
    showAmountPaid();
    WithholdingEntry entry;
    entry.date = S(text1->dateText());
    entry.supplier = S(text50->text());
    entry.taxable = text2->value();
    entry.rate = text4->value();
    entry.withholding = text5->value();
    entry.notSubject = text3->value();
    entry.reason = S(text6->text());
    const SaveOutcome outcome = SaveWithholding(entry);
    if (outcome.stored) {
        clearEntry();
        // The fields were emptied: the one that had been entered is not left with a check of nothing.
        fields_->forget();
        text50->setFocus(Qt::OtherFocusReason);
    } else if (outcome.focus == EntryField::Date) {
        text1->setFocus(Qt::OtherFocusReason);
    } else if (outcome.focus == EntryField::Supplier) {
        text50->setFocus(Qt::OtherFocusReason);
    } else if (outcome.focus == EntryField::Withholding) {
        text5->setFocus(Qt::OtherFocusReason);
    }
}

void REGRA::clearEntry() {
    text50->clear();
    text6->clear();
    for (shell::NumberBox *box : {text2, text3, text5, text7}) box->setValue(0);
    computedTaxable_ = 0;   // the withholding 0 is the one of no taxable amount
}

}  // namespace withholding
