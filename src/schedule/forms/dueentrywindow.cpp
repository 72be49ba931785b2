/*
 * Collects one due typed by hand and hands it on in one of two ways. In the plain mode
 * registerEntry passes the fields to RegisterScheduleEntry, which writes the due, and then empties
 * them for the next one. In the residual mode the constructor fills the fields from the program
 * state, and registerEntry only checks them and leaves the due in State().ResidualDueTaken for the
 * payment window. The field watch calls entered and left as the focus moves, so names and dates
 * are checked on leaving a box and again at registration.
 */
#include "schedule/forms/dueentrywindow.h"

#include "schedule/forms/windowparts.h"

#include "core/dates.h"
#include "core/operation.h"
#include "core/state.h"
#include "platform/beep.h"
#include "shell/datebox.h"
#include "shell/fields.h"
#include "shell/fieldwatch.h"
#include "shell/numberbox.h"
#include "shell/numberspin.h"
#include "shell/twips.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace schedule {

namespace {

using shell::TwipsRect;

QString Q(const std::string &text) { return QString::fromStdString(text); }
std::string S(const QString &text) { return text.toStdString(); }

constexpr int kLabelLeft = 240, kLabelWidth = 1500, kFieldLeft = 1800, kRowHeight = 300;

// Top of a field row in twips: row 0 lies at 1500 and row 4 at 1500 + 4 * 420 = 3180, so the last
// box ends at 3480, above the buttons at 3900.
int RowTop(int row) { return 1500 + row * 420; }

QLabel *AddLabel(QWidget *parent, const char *name, const char *caption, int row) {
    auto *label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(name);
    label->setGeometry(TwipsRect(kLabelLeft, RowTop(row), kLabelWidth, kRowHeight));
    return label;
}

template <class Box>
Box *AddField(QWidget *parent, const char *name, int row, int width) {
    auto *box = new Box(parent);
    box->setObjectName(name);
    box->setGeometry(TwipsRect(kFieldLeft, RowTop(row), width, kRowHeight));
    return box;
}


}  // namespace

// Order matters here: the options are set before partyKindChosen is connected, so the customer
// captions, the lookup list and the hidden Text2F are set by hand to match Option1. The residual
// values come last, when the handlers and helpers they set off are in place.
DueEntryWindow::DueEntryWindow(const QString &name, bool residual)
    : shell::Form(name),
      residual_(residual),
      fields_(new shell::FieldWatch(
          this, [this](QWidget *field) { entered(field); }, [this](QWidget *field) { left(field); })) {
    setFixedSize(shell::TwipsToPixels(6000), shell::TwipsToPixels(4800));

    auto *parties = new QGroupBox(this);
    parties->setGeometry(TwipsRect(240, 120, 2600, 1080));
    Option1 = AddOption(parties, "Option1", "Clienti", 240, 2300);
    Option2 = AddOption(parties, "Option2", "Fornitori", 600, 2300);
    auto *types = new QGroupBox(this);
    types->setGeometry(TwipsRect(3000, 120, 2700, 1080));
    Option3 = AddOption(types, "Option3", "Rimesse dirette", 240, 2300);
    Option4 = AddOption(types, "Option4", "Ricevute bancarie", 600, 2300);
    Option1->setChecked(true);
    Option3->setChecked(true);

    Label1 = AddLabel(this, "Label1", "Cliente:", 0);
    Label2 = AddLabel(this, "Label2", "Numero fatt.:", 1);
    Label3 = AddLabel(this, "Label3", "Data fattura:", 2);
    Label4 = AddLabel(this, "Label4", "Importo:", 3);
    Label5 = AddLabel(this, "Label5", "Scadenza:", 4);

    text1 = AddField<QLineEdit>(this, "text1", 0, 3900);
    text1->setMaxLength(30);
    // Shares row 1 with text2: the supplier's number is free text, the customer's is digits. Only
    // the box of the chosen kind is visible, and partyKindChosen swaps them.
    Text2F = AddField<QLineEdit>(this, "Text2F", 1, 2100);
    Text2F->setMaxLength(16);
    Text2F->hide();
    text2 = AddField<shell::DigitBox>(this, "text2", 1, 900);
    // Five digits match the largest customer number CheckScheduleEntry lets through, 99999, and
    // the five-digit key it makes of it.
    text2->setDigits(5);
    text3 = AddField<shell::DateBox>(this, "text3", 2, 1500);
    text4 = AddField<shell::NumberBox>(this, "text4", 3, 2100);
    text4->setDecimals(2);
    text5 = AddField<shell::DateBox>(this, "text5", 4, 1500);

    command1 = new QPushButton(QStringLiteral("&Registra"), this);
    command1->setObjectName("command1");
    command1->setGeometry(TwipsRect(1200, 3900, 1700, 420));
    Command2 = new QPushButton(QStringLiteral("&Annulla"), this);
    Command2->setObjectName("Command2");
    Command2->setGeometry(TwipsRect(3200, 3900, 1700, 420));
    connect(command1, &QPushButton::clicked, this, &DueEntryWindow::registerEntry);
    shell::CloseButton(this, Command2);

    // Both number boxes stand in the order; Qt passes over the hidden one, so the Tab key goes
    // from the name to the number box in use.
    const QList<QWidget *> order{text1, Text2F, text2, text3, text4, text5, command1, Command2,
                                 Option1, Option2, Option3, Option4};
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    text1->setFocus(Qt::OtherFocusReason);   // where the order starts, not on the options above it

    lookup_ = shell::AttachLookup(text1, QStringLiteral("ricerca2"));
    completion_ = shell::AttachNameCompletion(text1, {QString::fromUtf8(kCustomerKind)});
    // One connection is enough: Option1 toggles when it is chosen and again when Option2 takes its
    // place.
    connect(Option1, &QRadioButton::toggled, this, &DueEntryWindow::partyKindChosen);

    const QFont boxFont = FixedPitchFont();
    // The boxes are found by type, not listed, so a line edit added to the window must be created
    // above this loop to get the font and the enter and leave handling.
    for (QLineEdit *box : findChildren<QLineEdit *>()) {
        box->setFont(boxFont);
        fields_->watch(box);
    }
    text5->installEventFilter(this);
    shell::BeepOnEnter(text5);   // a key that is no digit, Return too
    // Installed last, so that the name completion sees the comma too.
    shell::TypeCommaOnKeypadDecimal(this);

    if (residual_) fillResidual();
}

// Changes captions, number box, lookup list and name completion together, so that they agree on
// the kind. What was typed stays: the name is checked against the new kind when its field is left
// or the due registered, and of the two numbers CheckScheduleEntry takes the one of the chosen
// kind.
void DueEntryWindow::partyKindChosen() {
    const bool customers = Option1->isChecked();
    Label1->setText(customers ? QStringLiteral("Cliente:") : QStringLiteral("Fornitore:"));
    text2->setVisible(customers);
    Text2F->setVisible(!customers);
    lookup_->setListName(customers ? QStringLiteral("ricerca2") : QStringLiteral("ricerca3"));
    completion_->setKinds({QString::fromUtf8(customers ? kCustomerKind : kSupplierKind)});
}

// Needs the residual values in the program state before the window is built, as
// PaymentWindow::takeResidualDue sets them. Disabling the options stops the user, not setChecked,
// so choosing Option2 here still runs partyKindChosen and brings up the supplier's fields.
void DueEntryWindow::fillResidual() {
    const auto &s = core::State();
    // The residual stays in the schedule of the payment that leaves it.
    Option1->setEnabled(false);
    Option2->setEnabled(false);
    if (s.ResidualPartyKind == kSupplierKind) {
        Option2->setChecked(true);
        Text2F->setText(Q(s.ResidualDocNumber));
    } else {
        Option1->setChecked(true);
        // Going through a number drops leading zeros: "00042" is shown as 42, and
        // CheckScheduleEntry pads it to five digits again. A text that is no whole number becomes
        // 0.
        text2->setText(QString::number(QString::fromStdString(s.ResidualDocNumber).toLongLong()));
    }
    text1->setText(Q(s.ResidualParty));
    text3->setDateText(Q(s.ResidualDocDate));
    text4->setValue(s.ResidualAmount);
    text5->setDateText(Q(s.ResidualDueDate));
}

void DueEntryWindow::showEvent(QShowEvent *event) {
    shell::Form::showEvent(event);
    if (placed_) return;
    placed_ = true;
    // Centred across, one eighth of the free height from the top; the residual dialog centred both ways.
    PlaceScheduleWindow(this, residual_ ? 2 : 8);
}

// The field watch is stopped before the form goes; the close itself is always allowed.
bool DueEntryWindow::queryClose() {
    fields_->stop();
    return true;
}

bool DueEntryWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == text5 && event->type() == QEvent::KeyPress) {
        // Digits only in the due date.
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        // Stops a single printable character that is no digit, such as "/" or a letter; returning
        // true keeps it from the box. Keys without text (arrows, Delete) and control characters
        // such as Backspace and Tab go on as usual.
        if (typed.size() == 1 && typed[0] != QChar('\b') && !typed[0].isDigit() && typed[0].isPrint()) {
            platform::Beep();
            return true;
        }
    }
    return shell::Form::eventFilter(watched, event);
}

// In the plain mode each entry into a date box replaces the date it held with the year mask. A
// mask left as it is counts as no date in CheckScheduleEntry.
void DueEntryWindow::entered(QWidget *field) {
    // A date box shows the year mask to type day and month into; the residual dialog keeps its dates.
    if (!residual_ && (field == text3 || field == text5))
        static_cast<shell::DateBox *>(field)->setDateText(Q(core::State().YearDateMask));
}

// A refused name or date takes the focus back to its box. The date is checked in a local string,
// so the box keeps the text it had whatever the check does to its argument.
void DueEntryWindow::left(QWidget *field) {
    if (field == text1) {
        if (!PartyNameAccepted(S(text1->text()), Option1->isChecked())) refocus(text1);
    } else if (field == text3 || field == text5) {
        std::string date = S(static_cast<shell::DateBox *>(field)->dateText());
        if (!core::ValidateDate(date)) refocus(field);
    } else if (field == text4) {
        text4->takeOverText();
    }
}

void DueEntryWindow::refocus(QWidget *field) { field->setFocus(Qt::OtherFocusReason); }

// Reads both invoice numbers, the hidden box's too; customers tells the checks which one counts.
ScheduleEntry DueEntryWindow::entry() const {
    ScheduleEntry e;
    e.customers = Option1->isChecked();
    e.bankReceipts = Option4->isChecked();
    e.partyName = S(text1->text());
    e.customerInvoiceNumber = shell::WholeNumberIn(text2);
    e.supplierInvoiceNumber = S(Text2F->text());
    e.invoiceDate = S(text3->dateText());
    e.amount = text4->value();
    e.dueDate = S(text5->dateText());
    return e;
}

// The party kind and payment type are kept, so that a series of similar dues can be typed without
// choosing them again.
void DueEntryWindow::clearEntry() {
    text1->clear();
    text2->clear();
    Text2F->clear();
    text3->setDateText(QString());
    text4->clear();
    text5->setDateText(QString());
}

// Nothing is emptied after a refusal: the entry stays as typed and the focus goes to the field the
// check names.
void DueEntryWindow::registerEntry() {
    // A click straight from a refused date: leaving it has told the user already. A refused name does
    // not hold the registration, which reads it again.
    if (fields_->refused() != text1 && fields_->backToRefused()) return;
    EntryField refused = EntryField::None;
    if (residual_) {
        // The residual is written with its payment, in the payment's posting: this window only takes it.
        const core::Operation taken(core::kRegistrationRefusedText);
        if (auto due = CheckScheduleEntry(entry(), refused)) {
            // Set before the window closes, because takeResidualDue reads it as soon as the modal
            // call returns. After a refusal it is left alone and the window stays open.
            core::State().ResidualDueTaken = std::move(due);
            closeForm();
            return;
        }
    } else {
        const EntryOutcome outcome = RegisterScheduleEntry(entry());
        if (outcome.stored) {
            clearEntry();
            // The fields were emptied: the one that had been entered is not left with a check of nothing.
            fields_->forget();
            refocus(text1);
            return;
        }
        refused = outcome.focus;
    }
    QWidget *focus = nullptr;
    switch (refused) {
        case EntryField::Party: focus = text1; break;
        case EntryField::CustomerInvoiceNumber: focus = text2; break;
        case EntryField::InvoiceDate: focus = text3; break;
        case EntryField::Amount: focus = text4; break;
        case EntryField::DueDate: focus = text5; break;
        // No field is at fault, as after an archive failure or a wait that was left: the focus
        // stays where it is.
        case EntryField::None: break;
    }
    if (focus) refocus(focus);
}

}  // namespace schedule
