/*
 * Gives the registration entry windows their common behaviour. A FieldWatch reports the fields
 * entered and left to fieldEntered and fieldLeft; a leave handler that refuses a value goes
 * through refocus, which returns the focus and holds the posting, so that the click that left the
 * field posts nothing. RowsForm adds rows of account, taxable amount, VAT code and VAT, where
 * leaving an amount leads to its code and leaving the code computes the VAT. In a revision,
 * revised_ stays filled until the registration is posted or the close is settled, and queryClose
 * decides what becomes of it.
 */
#include "registrations/forms/entryform.h"

#include "core/dates.h"
#include "core/entry_defaults.h"
#include "core/message.h"
#include "core/operation.h"
#include "core/state.h"
#include "masterdata/chart.h"
#include "platform/beep.h"
#include "shell/datebox.h"
#include "shell/fields.h"
#include "shell/fieldwatch.h"
#include "shell/numberbox.h"
#include "shell/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace registrations {

namespace {

using shell::TwipsRect;

// The grey of the boxes the user does not type into.
const QColor kReadOnlyBack(224, 224, 224);

// Row amounts from −9.999.999.999 to 99.999.999.999.
constexpr double kRowMinimum = -9999999999.99;
constexpr double kRowMaximum = 99999999999.99;

// The columns of the rows, in twips: the amount boxes wide enough to show their largest value whole
// ("-9.999.999.999,99"), the account box still wide enough for its 30 characters.
constexpr int kFieldHeight = 300;
constexpr int kAccountLeft = 120, kAccountWidth = 3600;
// The columns must not overlap: the account box ends at 3720, the taxable box at 5700, the code at
// 6660 and the VAT at 8820.
constexpr int kTaxableLeft = 3780, kAmountWidth = 1920;
constexpr int kVatCodeLeft = 5760, kVatCodeWidth = 900;
constexpr int kVatLeft = 6900;
// Leaves 30 twips between one row of boxes and the next.
constexpr int kRowStep = 330;

// Finds the row of a cell by comparing addresses. Null cells are passed over, since rows without
// an account have one.
template <class T>
int IndexOf(const std::vector<T *> &cells, const QObject *object) {
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (cells[i] && cells[i] == object) return static_cast<int>(i);
    return -1;
}

}  // namespace

// ---- EntryForm ----

EntryForm::EntryForm(const char *name, bool revision, bool yearMaskOnEntry)
    : shell::Form(QString::fromUtf8(name)),
      revision_(revision),
      yearMask_(yearMaskOnEntry),
      fields_(new shell::FieldWatch(
          this, [this](QWidget *field) { fieldEntered(field); }, [this](QWidget *field) { fieldLeft(field); })) {}

void EntryForm::ShowTotal(shell::NumberBox *box, core::Money total) { box->setValue(total.toDouble()); }

QLabel *EntryForm::addLabel(const char *name, const char *caption, const QRect &geometry) {
    auto *label = new QLabel(QString::fromUtf8(caption), this);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

void EntryForm::createButtons(int top, int registraLeft, int closeLeft) {
    command1 = new QPushButton(QStringLiteral("&Registra"), this);
    command1->setObjectName("command1");
    command1->setGeometry(TwipsRect(registraLeft, top, 1700, 420));
    Command2 = new QPushButton(revision_ ? QStringLiteral("&Elimina") : QStringLiteral("&Annulla"), this);
    Command2->setObjectName("Command2");
    Command2->setGeometry(TwipsRect(closeLeft, top, 1700, 420));
    // The hold is cleared by the click that meets it, whether or not that click posts, so one hold
    // stops at most one click. With the focus on the button itself the posting goes ahead.
    connect(command1, &QPushButton::clicked, this, [this] {
        // A held posting is not made by the click whose press the focus was taken away from.
        if (std::exchange(postingHeld_, false) && focusWidget() != command1) return;
        post();
    });
    // queryClose reads this flag to tell a press of this button from the other ways of closing the
    // window.
    shell::CloseButton(this, Command2, [this] { cancelling_ = true; });
    // Lets eventFilter see the button's shortcut before the button acts on it.
    command1->installEventFilter(this);
}

QCheckBox *EntryForm::addPriorYearBox(int &top, QList<QWidget *> &tabOrder) {
    auto *box = new QCheckBox(QString::fromUtf8("Selezionare se la nota credito si riferisce a fatture emesse in un "
                                                "anno contabile precedente all'attuale"),
                              this);
    box->setObjectName("Check1");
    box->setGeometry(TwipsRect(120, top, 8800, kFieldHeight));
    tabOrder << box;
    // Moves the caller's position below the box, so that whatever is placed next starts 420 twips
    // lower.
    top += 420;
    return box;
}

void EntryForm::chainTabOrder(const QList<QWidget *> &order) {
    // Links neighbours in pairs, from first to last; a list of one or none links nothing.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void EntryForm::GreyOut(QLineEdit *box) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, kReadOnlyBack);
    box->setPalette(palette);
    // Grey and read-only go together; vatAmountActivated undoes both for a single cell.
    box->setReadOnly(true);
}

void EntryForm::watchFields() {
    QFont boxFont(QStringLiteral("Courier New"));
    boxFont.setStyleHint(QFont::TypeWriter);
    // Finds the line edits that exist at this moment, so it has to run after the form has created
    // its fields: one added later would have neither the font nor the watch.
    for (QLineEdit *box : findChildren<QLineEdit *>()) {
        box->setFont(boxFont);
        fields_->watch(box);
    }
    // Installed last, so that the name completion sees the comma too.
    shell::TypeCommaOnKeypadDecimal(this);
}

// Forms without rows may leave these two empty; RowsForm replaces them to serve its cells.
void EntryForm::fieldEntered(QWidget *) {}
void EntryForm::fieldLeft(QWidget *) {}

void EntryForm::enterField(QWidget *field) { fields_->enter(field); }

void EntryForm::refocus(QWidget *field) {
    // Its refusal has been told: the click on "&Registra" that left the field does not tell it again.
    holdPosting(true);
    field->setFocus(Qt::OtherFocusReason);
}

void EntryForm::forgetEnteredField() { fields_->forget(); }

void EntryForm::showEvent(QShowEvent *event) {
    shell::Form::showEvent(event);
    // A timer of 0 closes the form from the event loop, after this show event has been dealt with,
    // and not from inside it.
    if (closeOnceShown_) QTimer::singleShot(0, this, &shell::Form::closeForm);
    // Just the first showing places the window; shown again, it stays where the user moved it.
    if (placed_) return;
    placed_ = true;
    // In the work area: centred across, one eighth of the free height from the top (a revision form,
    // shown modally on its own, is centred by the window system).
    auto *window = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!window || !window->mdiArea() || revision_) return;
    const QRect area = window->mdiArea()->viewport()->rect();
    // A window of 600 by 400 in an area of 1000 by 800 goes to 200, 50. The floor of 0 keeps the
    // top left corner in view when the window is larger than the area.
    window->move(std::max(0, (area.width() - window->width()) / 2),
                 std::max(0, (area.height() - window->height()) / 8));
}

bool EntryForm::queryClose() {
    if (!revised_.empty()) {
        // Only its user cancels a registration: closed for the program's end (the system asked it to end),
        // a revision window leaves it as it stands.
        const bool end = core::ProgramEndAsked();
        // Closing a revision cancels the registration, by the button or otherwise, unless it is to
        // be left standing or the program is ending. If the cancelling fails, the window stays
        // open and leaveStanding_ is set: the next plain close leaves the registration in the
        // books and says so, while another press of the button tries the cancelling again.
        if (cancelling_ || (!leaveStanding_ && !end)) {
            if (!CancelRevised(revised_)) {
                cancelling_ = false;
                leaveStanding_ = true;
                return false;
            }
        } else if (!end) {
            core::ShowMessage(LeftStandingText(revised_.registrationNumber), core::kStyleInformation, "");
        }
        // The question is settled either way, so a further call finds nothing to cancel or tell.
        revised_ = Revised{};
    }
    // Reached once the close goes ahead; a refused close returns earlier, as the form stays in use
    // and still needs its fields watched.
    fields_->stop();
    return true;
}

void EntryForm::revisionPosted(PostingOutcome outcome) {
    // Posted, the registration left the books with it: nothing is left to cancel.
    if (outcome == PostingOutcome::Posted) revised_ = Revised{};
    // Stays set once it is set: after an attempt that did not post, closing the window without the
    // button must not cancel the registration.
    leaveStanding_ = leaveStanding_ || (outcome != PostingOutcome::Posted && !revised_.empty());
    if (!revised_.empty() && outcome == PostingOutcome::Failed)
        core::ShowMessage(core::kRevisionStandingText, core::kStyleExclamation, kPaidDuesTitle);
}

void EntryForm::acceptDigitsOnly(QWidget *box) {
    digitsOnly_.push_back(box);
    // The filter is what makes eventFilter see the box's keys; the list tells it which boxes to
    // restrict.
    box->installEventFilter(this);
    shell::BeepOnEnter(box);
}

bool EntryForm::eventFilter(QObject *watched, QEvent *event) {
    // Alt+R takes the focus to "&Registra" before its click, as a press of the mouse does: the field it
    // leaves runs its leave handler, which may hold the posting.
    if (watched == command1 && event->type() == QEvent::Shortcut) command1->setFocus(Qt::ShortcutFocusReason);
    if (event->type() == QEvent::KeyPress &&
        std::find(digitsOnly_.begin(), digitsOnly_.end(), watched) != digitsOnly_.end()) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        // Keys without text, such as the arrows, and control characters, such as Backspace, pass
        // through, so the box can still be edited. Returning true swallows the refused key.
        if (!text.isEmpty() && text[0].isPrint() && !text[0].isDigit()) {
            platform::Beep();
            return true;
        }
    }
    return shell::Form::eventFilter(watched, event);
}

void EntryForm::registrationDateEntered(shell::DateBox *box) {
    // The mask replaces whatever the box held, and registrationDateLeft recognises it when nothing
    // was typed over it.
    if (yearMask_) box->setDateText(Q(core::State().YearDateMask));
}

bool EntryForm::registrationDateLeft(shell::DateBox *box) {
    const auto &s = core::State();
    const QString typed = box->dateText();
    // An untouched mask or an empty date means today. The replacement goes into the box first, so
    // it is validated just like a typed date.
    if (typed == Q(s.YearDateMask) || typed == shell::DateBox::kEmptyDate) box->setDateText(Q(s.TodayDate));
    std::string date = S(box->dateText());
    if (core::ValidateDateInYear(date)) return true;
    refocus(box);
    return false;
}

void EntryForm::documentDateEntered(shell::DateBox *box) {
    box->setMasked(true);
    if (yearMask_) box->setDateText(Q(core::State().YearDateMask));
}

bool EntryForm::documentDateLeft(shell::DateBox *box, const shell::DateBox *registrationDate) {
    const QString typed = box->dateText();
    // Here the default is the registration date as its box shows it now, so that box should be
    // settled first.
    if (typed == Q(core::State().YearDateMask) || typed == shell::DateBox::kEmptyDate)
        box->setDateText(registrationDate->dateText());
    std::string date = S(box->dateText());
    if (core::ValidateDate(date)) return true;
    refocus(box);
    return false;
}

// Returns false after putting the focus back, so a caller can stop before using a name that was
// refused.
bool EntryForm::nameFieldLeft(QLineEdit *field, const char *kind) {
    core::ClearStatusHint();
    if (NameFieldAccepted(S(field->text()), kind)) return true;
    refocus(field);
    return false;
}

// ---- RowsForm ----

void RowsForm::createRows(const RowsLayout &layout, QList<QWidget *> &tabOrder) {
    // The number of a label follows from its place, so the others keep theirs when the account
    // heading is left out: with firstLabel 10, "Imponibile" is Label11 either way.
    const auto label = [this, &layout](int k, const char *caption, int left, int width) {
        const QByteArray name = "Label" + QByteArray::number(layout.firstLabel + k);
        addLabel(name.constData(), caption, TwipsRect(left, layout.headingTop, width, 255));
    };
    if (layout.accounts) label(0, layout.accountHeading, kAccountLeft, kAccountWidth);
    label(1, "Imponibile", kTaxableLeft, kAmountWidth);
    label(2, "Codice iva", kVatCodeLeft, kVatCodeWidth);
    label(3, "Importo iva", kVatLeft, kAmountWidth);

    nonDeductibleCodes_ = layout.nonDeductibleCodes;
    const auto count = static_cast<std::size_t>(layout.rows);
    // All four lists get one place per row, so one index serves them all; an account place stays
    // null in rows without an account box.
    controp.assign(count, nullptr);
    imponibile.assign(count, nullptr);
    codiva.assign(count, nullptr);
    importoiva.assign(count, nullptr);
    for (int i = 0; i < layout.rows; ++i) {
        const auto r = static_cast<std::size_t>(i);
        const QString index = QString::number(i);
        const int top = layout.firstRowTop + i * kRowStep;
        // A negative accountRows gives every row an account box; 2 gives one to rows 0 and 1.
        if (layout.accounts && (layout.accountRows < 0 || i < layout.accountRows)) {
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
        GreyOut(importoiva[r]);
        // As a tab stop the VAT box can be typed in although it stays grey. Otherwise Tab passes
        // it by, and it stays read-only until vatAmountActivated opens it.
        if (layout.vatTabStop) importoiva[r]->setReadOnly(false);
        else importoiva[r]->setFocusPolicy(Qt::ClickFocus);
        connect(importoiva[r], &shell::NumberBox::activated, this, [this, i] { vatAmountActivated(i); });
        tabOrder << imponibile[r] << codiva[r];
        if (layout.vatTabStop) tabOrder << importoiva[r];
    }
    // The first free position below the rows, in twips: five rows from 1000 end at 2650.
    rowsBottom_ = layout.firstRowTop + layout.rows * kRowStep;
}

int RowsForm::rowsBottom() const { return rowsBottom_; }

DocumentRows RowsForm::rows() const {
    DocumentRows out(imponibile.size());
    for (std::size_t r = 0; r < out.size(); ++r) {
        DocumentRow &row = out[r];
        // Without an account box the account keeps its default. For the amounts both text and
        // value are handed over, so an empty box can be told from a typed zero.
        if (controp[r]) row.account = S(controp[r]->text());
        row.taxableText = S(imponibile[r]->text());
        row.taxable = imponibile[r]->value();
        row.vatCode = S(codiva[r]->text());
        row.vatText = S(importoiva[r]->text());
        row.vat = importoiva[r]->value();
    }
    return out;
}

void RowsForm::clearRows() {
    for (std::size_t r = 0; r < imponibile.size(); ++r) {
        if (controp[r]) controp[r]->clear();
        imponibile[r]->clear();
        codiva[r]->clear();
        importoiva[r]->clear();
    }
}

void RowsForm::showRowCopies(const std::vector<RowCopy> &copies) {
    // Copies beyond the form's rows are ignored, and an empty part of a copy leaves its cell as it
    // is.
    for (std::size_t r = 0; r < copies.size() && r < imponibile.size(); ++r) {
        const RowCopy &row = copies[r];
        if (controp[r] && !row.account.empty()) controp[r]->setText(Q(row.account));
        if (!row.taxable.empty()) imponibile[r]->setText(Q(row.taxable));
        if (!row.vatCode.empty()) codiva[r]->setText(Q(row.vatCode));
        if (!row.vat.empty()) importoiva[r]->setText(Q(row.vat));
    }
}

QWidget *RowsForm::rowField(SalesField field, int row) const {
    // A row out of range falls back to row 0.
    const auto r = static_cast<std::size_t>(row < 0 || row >= rowCount() ? 0 : row);
    switch (field) {
    case SalesField::Account: return controp[r];
    case SalesField::Taxable: return imponibile[r];
    case SalesField::VatCode: return codiva[r];
    default: return nullptr;
    }
}

void RowsForm::focusField(const FieldFocus &focus) {
    if (focus.field == SalesField::None) return;
    QWidget *field = rowField(focus.field, focus.row);
    // rowField gives null for a field outside the rows, and for an account the row has no box for;
    // the form's header is asked then.
    enterField(field ? field : headerField(focus.field));
}

void RowsForm::fieldEntered(QWidget *field) {
    if (const int t = IndexOf(imponibile, field); t >= 0) taxableEntered(t);
    else if (const int i = IndexOf(codiva, field); i >= 0) vatCodeEntered(i);
    else if (const int j = IndexOf(importoiva, field); j >= 0) vatAmountEntered(j);
}

void RowsForm::fieldLeft(QWidget *field) {
    // Leaving a VAT code computes the VAT that a changed amount waited for.
    if (IndexOf(codiva, field) >= 0) holdPosting(false);
    // The release above has to come before vatCodeLeft: a refused code sets the hold again through
    // refocus, and in the opposite order that hold would be lost.
    if (const int i = IndexOf(controp, field); i >= 0) accountLeft(i);
    else if (const int j = IndexOf(imponibile, field); j >= 0) taxableLeft(j);
    else if (const int k = IndexOf(codiva, field); k >= 0) vatCodeLeft(k);
    else if (const int m = IndexOf(importoiva, field); m >= 0) vatAmountLeft(m);
}

void RowsForm::accountLeft(int row) { nameFieldLeft(controp[static_cast<std::size_t>(row)], kAccountKind); }

// Kept for taxableLeft, which compares against it to see whether the amount changed.
void RowsForm::taxableEntered(int row) { taxableOnEntry_ = imponibile[static_cast<std::size_t>(row)]->value(); }

void RowsForm::taxableLeft(int row) {
    const auto r = static_cast<std::size_t>(row);
    // Comes first, so that the comparison and rowsChanged work with what was just typed. Entering
    // at 100 and leaving at 100 holds nothing; leaving at 120 holds the posting until the VAT code
    // is left.
    imponibile[r]->takeOverText();
    // A changed amount waits for its VAT: a click on "&Registra" that left the cell posts nothing.
    holdPosting(imponibile[r]->value() != taxableOnEntry_);
    // At this point the row still shows the VAT of the old amount; vatCodeLeft calls rowsChanged
    // again when the new VAT is in place.
    rowsChanged();
    // Every way out of a taxable amount leads to the row's VAT code, whose leaving computes the VAT.
    codiva[r]->setFocus(Qt::OtherFocusReason);
}

void RowsForm::vatCodeEntered(int row) { shell::SelectWhole(codiva[static_cast<std::size_t>(row)]); }

void RowsForm::vatCodeLeft(int row) {
    const auto r = static_cast<std::size_t>(row);
    const VatCodeResult vat = EvaluateVatCode(S(codiva[r]->text()), imponibile[r]->value(), nonDeductibleCodes_);
    // A refused code or an operation that was left changes no cell, so there is nothing to work
    // out again.
    if (applyVatCode(row, vat)) rowsChanged();
}

void RowsForm::partyLeftWithDefaults(QLineEdit *party, const char *prefix, const char *kind) {
    core::ClearStatusHint();
    const std::string name = S(party->text());
    // An empty party is accepted as it stands, without a read, and the rows keep their content.
    if (name.empty()) return;
    std::optional<core::EntryDefaults> defaults;
    // Made before the read, so that it covers the read and can tell afterwards whether the user
    // left it.
    core::Operation loaded(core::kLoadLeftText);
    const core::PartyCheck check = core::ReadEntryDefaults(prefix, name, kind, defaults);
    // Nothing read, nothing judged or shown: the operation ends there.
    if (loaded.Left()) return;
    if (check == core::PartyCheck::NotAParty) {
        // A party taken earlier and deleted meanwhile at another workstation is told in words.
        if (!masterdata::ToldDeletedMeanwhile(name, kind)) platform::Beep();
        refocus(party);
        return;
    }
    // Without defaults, or without an account box in row 0, the party is accepted but fills in
    // nothing.
    if (!defaults || controp.empty() || !controp[0]) return;
    // Row 0 takes the party's account and VAT code, and the VAT of its amount at that code.
    controp[0]->setText(Q(defaults->accountName));
    codiva[0]->setText(Q(defaults->vatCode));
    const VatCodeResult vat = EvaluateVatCode(defaults->vatCode, imponibile[0]->value(), nonDeductibleCodes_);
    // Unlike applyVatCode this shows no message, does not beep and leaves the focus alone, since
    // the code was not typed by the user. A refused code leaves the VAT cell as it was.
    switch (vat.outcome) {
    case VatCodeOutcome::Refused: break;
    case VatCodeOutcome::Empty:
    case VatCodeOutcome::ZeroRate: importoiva[0]->clear(); break;
    case VatCodeOutcome::Computed: showVat(0, vat.vat); break;
    }
    rowsChanged();
}

bool RowsForm::applyVatCode(int row, const VatCodeResult &vat) {
    // A code whose read was left is neither refused nor taken: the operation ends there.
    if (core::OperationLeft()) return false;
    const auto r = static_cast<std::size_t>(row);
    // Told in addition to the outcome, which is still carried out below.
    if (vat.nonDeductible) core::ShowMessage("Iva indetraibile", core::kStyleInformation, "CODICE IVA");
    switch (vat.outcome) {
    case VatCodeOutcome::Refused:
        platform::Beep();
        refocus(codiva[r]);
        // False keeps vatCodeLeft from calling rowsChanged; the VAT cell still shows its earlier
        // amount.
        return false;
    case VatCodeOutcome::ZeroRate:
        core::ShowMessage(vat.description, core::kStyleInformation, "CODICE IVA");
        importoiva[r]->clear();
        break;
    case VatCodeOutcome::Computed: showVat(row, vat.vat); break;
    // No code: the VAT is 0, shown as nothing, as an empty row shows it.
    case VatCodeOutcome::Empty: importoiva[r]->clear(); break;
    }
    return true;
}

void RowsForm::showVat(int row, core::Money vat) {
    shell::NumberBox *cell = importoiva[static_cast<std::size_t>(row)];
    // A computed VAT of zero looks the same as no code at all: an empty cell.
    if (vat == core::Money()) cell->clear();
    else cell->setValue(vat.toDouble());
}

void RowsForm::vatAmountEntered(int) {}

void RowsForm::vatAmountLeft(int row) {
    // Takes over the typed text first, so that rowsChanged reads the new amount.
    importoiva[static_cast<std::size_t>(row)]->takeOverText();
    rowsChanged();
}

void RowsForm::vatAmountActivated(int row) {
    shell::NumberBox *cell = importoiva[static_cast<std::size_t>(row)];
    QPalette palette = cell->palette();
    // Takes the normal line edit background from the application, undoing GreyOut for this one
    // cell. Clearing the rows does not turn it grey again.
    palette.setColor(QPalette::Base, QApplication::palette("QLineEdit").color(QPalette::Base));
    cell->setPalette(palette);
    cell->setReadOnly(false);
}

}  // namespace registrations
