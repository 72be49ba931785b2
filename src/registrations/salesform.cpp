#include "registrations/salesform.h"

#include "core/dates.h"
#include "core/entry_defaults.h"
#include "core/message.h"
#include "core/state.h"
#include "platform/beep.h"
#include "shell/datebox.h"
#include "shell/fields.h"
#include "shell/numberbox.h"
#include "shell/twips.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

namespace registrations {

namespace {

using shell::TwipsRect;

// The grey of the boxes the user does not type into.
const QColor kReadOnlyBack(224, 224, 224);

// Amounts: rows from −9.999.999.999 to 99.999.999.999, the total from 0 to 999.999.999.
constexpr double kRowMinimum = -9999999999.99;
constexpr double kRowMaximum = 99999999999.99;
constexpr double kTotalMaximum = 999999999.99;

// Layout, in twips.
constexpr int kFormWidth = 9060, kFormHeight = 5160;
constexpr int kFieldHeight = 300;
constexpr int kAccountLeft = 120, kAccountWidth = 4200;
constexpr int kTaxableLeft = 4380, kAmountWidth = 1620;
constexpr int kVatCodeLeft = 6060, kVatCodeWidth = 900;
constexpr int kVatLeft = 7200;
constexpr int kFirstRowTop = 1260, kRowStep = 330;

QString Q(const std::string &text) { return QString::fromStdString(text); }
std::string S(const QString &text) { return text.toStdString(); }

QLabel *Label(QWidget *parent, const char *name, const char *caption, const QRect &geometry) {
    auto *label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

void Grey(QLineEdit *box) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, kReadOnlyBack);
    box->setPalette(palette);
    box->setReadOnly(true);
}

// Selects the whole text of a field the focus moves into, now and once more after the click that
// moved it has placed the caret.
void SelectWhole(QLineEdit *field) {
    field->selectAll();
    QTimer::singleShot(0, field, [field] {
        if (field->hasFocus()) field->selectAll();
    });
}

template <class T>
int IndexOf(const std::array<T *, kRows> &cells, const QObject *object) {
    for (int i = 0; i < kRows; ++i)
        if (cells[static_cast<std::size_t>(i)] && cells[static_cast<std::size_t>(i)] == object) return i;
    return -1;
}

}  // namespace

SalesDocumentForm::SalesDocumentForm(const SalesFormTraits &traits)
    : shell::Form(traits.name, QString::fromUtf8(traits.caption)), traits_(traits) {
    resize(shell::TwipsToPixels(kFormWidth), shell::TwipsToPixels(kFormHeight));
    QFont boxFont(QStringLiteral("Courier New"));
    boxFont.setStyleHint(QFont::TypeWriter);

    Label(this, "Label1", "Data reg.:", TwipsRect(120, 150, 1100, 255));
    text1 = new shell::DateBox(this);
    text1->setObjectName("text1");
    text1->setGeometry(TwipsRect(1260, 120, 1380, kFieldHeight));
    Label(this, "Label2", traits.numberLabel, TwipsRect(2880, 150, 1500, 255));
    text2 = new shell::DigitBox(this);
    text2->setObjectName("text2");
    text2->setMaxLength(5);
    text2->setGeometry(TwipsRect(4440, 120, 900, kFieldHeight));
    Label(this, "Label3", traits.dateLabel, TwipsRect(5580, 150, 1800, 255));
    text3 = new shell::DateBox(this);
    text3->setObjectName("text3");
    text3->setMasked(false);   // the mask comes with the first focus
    text3->setGeometry(TwipsRect(7500, 120, 1380, kFieldHeight));
    Label(this, "Label4", "Cliente:", TwipsRect(120, 570, 1100, 255));
    text5 = new QLineEdit(this);
    text5->setObjectName("text5");
    text5->setMaxLength(30);
    text5->setGeometry(TwipsRect(1260, 540, 4200, kFieldHeight));
    shell::AttachNameField(text5, "ricerca2", {kCustomerKind});
    Label(this, "Label5", traits.totalLabel, TwipsRect(5580, 570, 1800, 255));
    text6 = new shell::NumberBox(this);
    text6->setObjectName("text6");
    text6->setRange(0, kTotalMaximum);
    text6->setGeometry(TwipsRect(7260, 540, 1620, kFieldHeight));
    if (!traits.totalEditable) text6->setFocusPolicy(Qt::ClickFocus);
    Grey(text6);
    if (traits.totalEditable) text6->setReadOnly(false);

    if (traits.accounts) Label(this, "Label6", "Conto ", TwipsRect(kAccountLeft, 990, kAccountWidth, 255));
    Label(this, "Label7", "Imponibile", TwipsRect(kTaxableLeft, 990, kAmountWidth, 255));
    Label(this, "Label8", "Codice iva", TwipsRect(kVatCodeLeft, 990, kVatCodeWidth, 255));
    Label(this, "Label9", "Importo iva", TwipsRect(kVatLeft, 990, kAmountWidth, 255));

    QList<QWidget *> tabOrder{text1, text2, text3, text5};
    if (traits.totalEditable) tabOrder << text6;
    for (int i = 0; i < kRows; ++i) {
        const auto r = static_cast<std::size_t>(i);
        const QString index = QString::number(i);
        const int top = kFirstRowTop + i * kRowStep;
        if (traits.accounts) {
            controp[r] = new QLineEdit(this);
            controp[r]->setObjectName("controp_" + index);
            controp[r]->setMaxLength(30);
            controp[r]->setGeometry(TwipsRect(kAccountLeft, top, kAccountWidth, kFieldHeight));
            shell::AttachNameField(controp[r], "ricerca5", {kAccountKind});
            tabOrder << controp[r];
        }
        imponibile[r] = new shell::NumberBox(this);
        imponibile[r]->setObjectName("imponibile_" + index);
        imponibile[r]->setRange(kRowMinimum, kRowMaximum);
        imponibile[r]->setGeometry(TwipsRect(kTaxableLeft, top, kAmountWidth, kFieldHeight));
        codiva[r] = new QLineEdit(this);
        codiva[r]->setObjectName("codiva_" + index);
        codiva[r]->setGeometry(TwipsRect(kVatCodeLeft, top, kVatCodeWidth, kFieldHeight));
        importoiva[r] = new shell::NumberBox(this);
        importoiva[r]->setObjectName("importoiva_" + index);
        importoiva[r]->setRange(kRowMinimum, kRowMaximum);
        importoiva[r]->setGeometry(TwipsRect(kVatLeft, top, kAmountWidth, kFieldHeight));
        Grey(importoiva[r]);
        if (traits.totalEditable) importoiva[r]->setReadOnly(false);
        else importoiva[r]->setFocusPolicy(Qt::ClickFocus);
        connect(importoiva[r], &shell::NumberBox::activated, this, [this, i] { vatAmountActivated(i); });
        tabOrder << imponibile[r] << codiva[r];
        if (traits.totalEditable) tabOrder << importoiva[r];
    }

    const int buttonsTop = kFirstRowTop + kRows * kRowStep + 180;
    command1 = new QPushButton(QStringLiteral("&Registra"), this);
    command1->setObjectName("command1");
    command1->setGeometry(TwipsRect(2400, buttonsTop, 1700, 420));
    Command2 = new QPushButton(traits.revision ? QStringLiteral("&Elimina") : QStringLiteral("&Annulla"), this);
    Command2->setObjectName("Command2");
    Command2->setGeometry(TwipsRect(4900, buttonsTop, 1700, 420));
    tabOrder << command1 << Command2;
    for (int i = 1; i < tabOrder.size(); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);

    connect(command1, &QPushButton::clicked, this, [this] { post(); });
    connect(Command2, &QPushButton::clicked, this, &shell::Form::closeForm);

    for (QLineEdit *box : findChildren<QLineEdit *>()) {
        box->setFont(boxFont);
        box->installEventFilter(this);
    }
    // Installed last, so that the name completion sees the comma too.
    shell::TypeCommaOnKeypadDecimal(this);
}

void SalesDocumentForm::showEvent(QShowEvent *event) {
    shell::Form::showEvent(event);
    if (placed_) return;
    placed_ = true;
    // In the work area: centred across, one eighth of the free height from the top (a revision form,
    // shown modally on its own, is centred by the window system).
    auto *window = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!window || !window->mdiArea() || traits_.revision) return;
    const QRect area = window->mdiArea()->viewport()->rect();
    window->move(std::max(0, (area.width() - window->width()) / 2), std::max(0, (area.height() - window->height()) / 8));
}

bool SalesDocumentForm::queryClose() {
    closing_ = true;
    entered_ = nullptr;
    return true;
}

SalesDocument SalesDocumentForm::document() const {
    SalesDocument doc;
    doc.registrationDate = S(text1->dateText());
    doc.number = S(text2->text());
    doc.documentDate = S(text3->dateText());
    doc.customer = S(text5->text());
    doc.totalText = S(text6->text());
    doc.total = text6->value();
    for (std::size_t r = 0; r < kRows; ++r) {
        DocumentRow &row = doc.rows[r];
        if (controp[r]) row.account = S(controp[r]->text());
        row.taxableText = S(imponibile[r]->text());
        row.taxable = imponibile[r]->value();
        row.vatCode = S(codiva[r]->text());
        row.vatText = S(importoiva[r]->text());
        row.vat = importoiva[r]->value();
    }
    return doc;
}

void SalesDocumentForm::RecalculateTotal() { text6->setValue(RowsTotal(document().rows).toDouble()); }

void SalesDocumentForm::clearAfterPosting() {
    entered_ = nullptr;
    text2->clear();
    text3->clear();
    text3->setMasked(false);
    text5->clear();
    text6->clear();
    for (std::size_t r = 0; r < kRows; ++r) {
        if (controp[r]) controp[r]->clear();
        imponibile[r]->clear();
        codiva[r]->clear();
        importoiva[r]->clear();
    }
}

void SalesDocumentForm::focusField(const FieldFocus &focus) {
    const auto r = static_cast<std::size_t>(focus.row < 0 || focus.row >= kRows ? 0 : focus.row);
    QWidget *target = nullptr;
    switch (focus.field) {
    case SalesField::None: return;
    case SalesField::RegistrationDate: target = text1; break;
    case SalesField::Number: target = text2; break;
    case SalesField::DocumentDate: target = text3; break;
    case SalesField::Customer: target = text5; break;
    case SalesField::Total: target = text6; break;
    case SalesField::Account: target = controp[r]; break;
    case SalesField::Taxable: target = imponibile[r]; break;
    case SalesField::VatCode: target = codiva[r]; break;
    }
    if (!target) return;
    target->setFocus(Qt::OtherFocusReason);
    if (target->hasFocus() && entered_ != target) entered(target);
}

void SalesDocumentForm::showPostingResult(const SalesDocument &posted, const PostingResult &result) {
    if (S(text3->dateText()) != posted.documentDate) text3->setDateText(Q(posted.documentDate));
    if (result.outcome != PostingOutcome::Posted) focusField(result.focus);
}

bool SalesDocumentForm::eventFilter(QObject *watched, QEvent *event) {
    const auto type = event->type();
    if ((type == QEvent::FocusIn || type == QEvent::FocusOut) && watched->isWidgetType() && !closing_) {
        // Only moves between the controls of the form count: another window taking the focus (a
        // message box, a lookup list) neither leaves the field nor enters it again.
        // The first focus of the form, which comes with the activation of its window, enters too.
        const bool move = shell::IsFocusMove(static_cast<QFocusEvent *>(event));
        auto *field = static_cast<QWidget *>(watched);
        if (type == QEvent::FocusIn && (move || !everEntered_)) {
            entered(field);
        } else if (move && type == QEvent::FocusOut && field == entered_ && delivering_ != field) {
            // The field takes its focus-out first (its caret and selection go), then the leave handler
            // runs, which may give the focus straight back.
            entered_ = nullptr;
            delivering_ = field;
            QCoreApplication::sendEvent(field, event);
            delivering_ = nullptr;
            left(field);
            return true;
        }
    }
    return shell::Form::eventFilter(watched, event);
}

void SalesDocumentForm::entered(QWidget *field) {
    entered_ = field;
    everEntered_ = true;
    if (field == text1) registrationDateEntered();
    else if (field == text2) numberEntered();
    else if (field == text3) documentDateEntered();
    else if (const int i = IndexOf(codiva, field); i >= 0) vatCodeEntered(i);
}

void SalesDocumentForm::left(QWidget *field) {
    if (field == text1) registrationDateLeft();
    else if (field == text2) numberLeft();
    else if (field == text3) documentDateLeft();
    else if (field == text5) customerLeft();
    else if (field == text6) text6->takeOverText();
    else if (const int i = IndexOf(controp, field); i >= 0) accountLeft(i);
    else if (const int j = IndexOf(imponibile, field); j >= 0) taxableLeft(j);
    else if (const int k = IndexOf(codiva, field); k >= 0) vatCodeLeft(k);
    else if (const int m = IndexOf(importoiva, field); m >= 0) vatAmountLeft(m);
}

void SalesDocumentForm::refocus(QWidget *field) { field->setFocus(Qt::OtherFocusReason); }

// ---- header ----

void SalesDocumentForm::registrationDateEntered() {
    if (traits_.entryForm) text1->setDateText(Q(core::State().YearDateMask));
}

void SalesDocumentForm::registrationDateLeft() {
    const auto &s = core::State();
    const QString typed = text1->dateText();
    if (typed == Q(s.YearDateMask) || typed == shell::DateBox::kEmptyDate) text1->setDateText(Q(s.TodayDate));
    std::string date = S(text1->dateText());
    if (!core::ValidateDateInYear(date)) refocus(text1);
}

void SalesDocumentForm::numberEntered() { SelectWhole(text2); }

void SalesDocumentForm::numberLeft() {
    // The registration date is proposed as the document date only while no document date is typed.
    if (text3->isBlank() || text3->dateText() == Q(core::State().YearDateMask)) text3->setDateText(text1->dateText());
    if (DocumentNumberRegistered(S(text2->text()))) {
        platform::Beep();
        core::ShowMessage(kAlreadyRegisteredText, core::kStyleExclamation, kErrorTitle);
        refocus(text2);
    }
}

void SalesDocumentForm::documentDateEntered() {
    text3->setMasked(true);
    if (traits_.entryForm) text3->setDateText(Q(core::State().YearDateMask));
}

void SalesDocumentForm::documentDateLeft() {
    const QString typed = text3->dateText();
    if (typed == Q(core::State().YearDateMask) || typed == shell::DateBox::kEmptyDate)
        text3->setDateText(text1->dateText());
    std::string date = S(text3->dateText());
    if (!core::ValidateDate(date)) refocus(text3);
}

void SalesDocumentForm::customerLeft() {
    core::ClearStatusHint();
    const std::string name = S(text5->text());
    if (name.empty()) return;
    if (!traits_.entryDefaults) {
        if (!ChartCodeOf(name, kCustomerKind)) {
            platform::Beep();
            refocus(text5);
        }
        return;
    }
    std::optional<core::EntryDefaults> defaults;
    if (core::ReadEntryDefaults(core::kSalesDefaults, name, kCustomerKind, defaults) == core::PartyCheck::NotAParty) {
        platform::Beep();
        refocus(text5);
        return;
    }
    if (!defaults || !controp[0]) return;
    // Row 0 takes the customer's account and VAT code, and the VAT of its amount at that code.
    controp[0]->setText(Q(defaults->accountName));
    codiva[0]->setText(Q(defaults->vatCode));
    const VatCodeResult vat = EvaluateVatCode(defaults->vatCode, imponibile[0]->value());
    switch (vat.outcome) {
    case VatCodeOutcome::Refused: break;
    case VatCodeOutcome::Empty:
    case VatCodeOutcome::ZeroRate: importoiva[0]->clear(); break;
    case VatCodeOutcome::Computed:
        if (vat.vat == core::Money()) importoiva[0]->clear();
        else importoiva[0]->setValue(vat.vat.toDouble());
        break;
    }
    RecalculateTotal();
}

// ---- rows ----

void SalesDocumentForm::accountLeft(int row) {
    core::ClearStatusHint();
    QLineEdit *cell = controp[static_cast<std::size_t>(row)];
    const std::string name = S(cell->text());
    if (name.empty()) return;
    if (!ChartCodeOf(name, kAccountKind)) {
        platform::Beep();
        refocus(cell);
    }
}

void SalesDocumentForm::taxableLeft(int row) {
    const auto r = static_cast<std::size_t>(row);
    imponibile[r]->takeOverText();
    RecalculateTotal();
    // Every way out of a taxable amount leads to the row's VAT code, whose leaving computes the VAT.
    codiva[r]->setFocus(Qt::OtherFocusReason);
}

void SalesDocumentForm::vatCodeEntered(int row) { SelectWhole(codiva[static_cast<std::size_t>(row)]); }

void SalesDocumentForm::vatCodeLeft(int row) {
    const auto r = static_cast<std::size_t>(row);
    const VatCodeResult vat = EvaluateVatCode(S(codiva[r]->text()), imponibile[r]->value());
    switch (vat.outcome) {
    case VatCodeOutcome::Refused:
        platform::Beep();
        refocus(codiva[r]);
        return;
    case VatCodeOutcome::ZeroRate:
        core::ShowMessage(vat.description, core::kStyleInformation, "CODICE IVA");
        importoiva[r]->clear();
        break;
    case VatCodeOutcome::Computed:
        if (vat.vat == core::Money()) importoiva[r]->clear();
        else importoiva[r]->setValue(vat.vat.toDouble());
        break;
    case VatCodeOutcome::Empty: importoiva[r]->setValue(0); break;
    }
    RecalculateTotal();
}

void SalesDocumentForm::vatAmountLeft(int row) {
    importoiva[static_cast<std::size_t>(row)]->takeOverText();
    RecalculateTotal();
}

void SalesDocumentForm::vatAmountActivated(int row) {
    shell::NumberBox *cell = importoiva[static_cast<std::size_t>(row)];
    QPalette palette = cell->palette();
    palette.setColor(QPalette::Base, QApplication::palette("QLineEdit").color(QPalette::Base));
    cell->setPalette(palette);
    cell->setReadOnly(false);
}

}  // namespace registrations
