/*
 * Builds the three windows that write movements and turns their clicks into calls of the posting
 * functions. Each constructor places its controls, attaches the behaviour of its date box and
 * connects its buttons. The two registering windows hand over what stands in their boxes, leave
 * the checks and messages to RegisterBankMovement and RegisterTransfer, and act on the Result:
 * back to the date, stay as they are, or empty boxes for the next entry. The cancelling window
 * keeps each movement's number as the key of its list line, and through that key a chosen line
 * becomes a cancellation.
 */
#include "bank/forms/movementforms.h"

#include "core/dates.h"
#include "core/message.h"
#include "core/operation.h"
#include "core/posting.h"
#include "core/state.h"
#include "platform/beep.h"
#include "shell/listcontrol.h"
#include "shell/numberbox.h"
#include "shell/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <initializer_list>

namespace bank {

using shell::TwipsRect;

namespace {

QLabel *Caption(QWidget *parent, const char *name, const char *text, const QRect &place) {
    return Place<QLabel>(parent, name, place, QString::fromUtf8(text));
}

// The tab order of a window's controls, in the order given.
void TabOrder(std::initializer_list<QWidget *> controls) {
    // setTabOrder links one pair at a time, so the chain is built from neighbours: {a, b, c} gives
    // a to b, then b to c. An empty list or a single control sets nothing.
    QWidget *previous = nullptr;
    for (QWidget *control : controls) {
        if (previous) QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

shell::NumberBox *AmountBox(QWidget *parent, const char *name, const QRect &place) {
    auto *box = Place<shell::NumberBox>(parent, name, place);
    box->setDecimals(2);
    // editingFinished comes at Return or when the focus leaves, so the typed text is taken over
    // once the entry is complete, not at each key.
    QObject::connect(box, &QLineEdit::editingFinished, box, &shell::NumberBox::takeOverText);
    return box;
}

}  // namespace

// ---- REGMOVCC ----

REGMOVCC::REGMOVCC() : shell::Form("REGMOVCC") {
    resize(shell::TwipsToPixels(6600), shell::TwipsToPixels(3900));
    Caption(this, "Label1", "Conto corrente/Cassa contante", TwipsRect(240, 120, 4000, 240));
    Combo1 = Place<AccountBox>(this, "Combo1", TwipsRect(240, 360, 4500, 315));
    Caption(this, "Label2", "Data", TwipsRect(240, 840, 1400, 240));
    text1 = Place<shell::DateBox>(this, "text1", TwipsRect(240, 1080, 1400, 300));
    Option1 = Place<QRadioButton>(this, "Option1", TwipsRect(2000, 1080, 1600, 300), QString::fromUtf8("Versamento"));
    Option2 = Place<QRadioButton>(this, "Option2", TwipsRect(3800, 1080, 1800, 300), QString::fromUtf8("Prelevamento"));
    Caption(this, "Label3", "Descrizione causale", TwipsRect(240, 1560, 3000, 240));
    text2 = Place<QLineEdit>(this, "text2", TwipsRect(240, 1800, 6000, 300));
    text2->setMaxLength(40);
    Label4 = Caption(this, "Label4", "Dare", TwipsRect(240, 2280, 1800, 240));
    text3 = AmountBox(this, "text3", TwipsRect(240, 2520, 1800, 300));
    Label5 = Caption(this, "Label5", "Avere", TwipsRect(2280, 2280, 1800, 240));
    text4 = AmountBox(this, "text4", TwipsRect(2280, 2520, 1800, 300));
    command1 = Place<QPushButton>(this, "command1", TwipsRect(3480, 3240, 1335, 375), QString::fromUtf8("&Registra"));
    Command2 = Place<QPushButton>(this, "Command2", TwipsRect(4920, 3240, 1335, 375), QString::fromUtf8("&Annulla"));

    // Both amount boxes are in the chain although one of them is switched off: Qt passes over a
    // disabled control when tabbing.
    TabOrder({Combo1, text1, Option1, Option2, text2, text3, text4, command1, Command2});

    date_ = new DateBehaviour(text1, true, [](shell::DateBox *box) { return DateBehaviour::Valid(box); });
    connect(Option1, &QRadioButton::clicked, this, [this] { optionChosen(true); });
    connect(Option2, &QRadioButton::clicked, this, [this] { optionChosen(false); });
    connect(command1, &QPushButton::clicked, this, &REGMOVCC::registerMovement);
    shell::CloseButton(this, Command2);
    shell::TypeCommaOnKeypadDecimal(this);

    ShowReadAccounts(Combo1, true);
    // setChecked emits no clicked signal, so optionChosen is called by hand to bring the boxes and
    // the description in line with the starting choice.
    Option1->setChecked(true);
    optionChosen(true);
}

// Lets only the amount of the chosen kind be typed and writes that kind into the description, over
// whatever the user had typed there. Example: 50 typed as Dare, then "Prelevamento" and 20 as
// Avere: both amounts reach RegisterBankMovement, which refuses the entry because neither is zero.
void REGMOVCC::optionChosen(bool deposit) {
    // The amount in the box switched off stays and still counts.
    text3->setEnabled(deposit);
    Label4->setEnabled(deposit);
    text4->setEnabled(!deposit);
    Label5->setEnabled(!deposit);
    text2->setText(QString::fromUtf8(deposit ? "Versamento" : "Prelevamento"));
}

void REGMOVCC::registerMovement() {
    // A click straight from a date refused as it is left: that has told the user already.
    if (date_->backToRefused()) return;
    const Result r =
        RegisterBankMovement(Combo1->account(), S(text1->dateText()), S(text2->text()), text3->value(), text4->value());
    // Only a refused date carries Focus::Date. The other refusals have shown their message and,
    // like a failure, leave every box as it is for another try.
    if (r.outcome == Outcome::Refused && r.focus == Focus::Date) return text1->setFocus();
    if (r.outcome != Outcome::Done) return;
    // Both amounts go back to zero, the one switched off included, so that neither counts in the
    // next entry and a second click does not post the same movement again. Account, date and
    // description stay for a series of entries.
    text3->setValue(0);
    text4->setValue(0);
    Combo1->setFocus();
}

// ---- REGMVCC2 ----

REGMVCC2::REGMVCC2() : shell::Form("REGMVCC2") {
    resize(shell::TwipsToPixels(6600), shell::TwipsToPixels(3600));
    Caption(this, "Label2", "Data", TwipsRect(240, 120, 1400, 240));
    text1 = Place<shell::DateBox>(this, "text1", TwipsRect(240, 360, 1400, 300));
    Caption(this, "Label4", "Dare", TwipsRect(240, 840, 3000, 240));
    Combo1 = Place<AccountBox>(this, "Combo1", TwipsRect(240, 1080, 3000, 315));
    Caption(this, "Label5", "Avere", TwipsRect(3360, 840, 3000, 240));
    combo2 = Place<AccountBox>(this, "combo2", TwipsRect(3360, 1080, 3000, 315));
    Caption(this, "Label3", "Descrizione causale", TwipsRect(240, 1560, 3000, 240));
    text2 = Place<QLineEdit>(this, "text2", TwipsRect(240, 1800, 6000, 300));
    text2->setMaxLength(40);
    Caption(this, "Label1", "Importo", TwipsRect(240, 2280, 1800, 240));
    text3 = AmountBox(this, "text3", TwipsRect(240, 2520, 1800, 300));
    command1 = Place<QPushButton>(this, "command1", TwipsRect(3480, 3000, 1335, 375), QString::fromUtf8("&Registra"));
    Command2 = Place<QPushButton>(this, "Command2", TwipsRect(4920, 3000, 1335, 375), QString::fromUtf8("&Annulla"));

    TabOrder({text1, Combo1, combo2, text2, text3, command1, Command2});

    date_ = new DateBehaviour(text1, false, [](shell::DateBox *box) { return DateBehaviour::Valid(box); });
    connect(command1, &QPushButton::clicked, this, &REGMVCC2::registerTransfer);
    shell::CloseButton(this, Command2);
    shell::TypeCommaOnKeypadDecimal(this);

    // One read serves both boxes, so they offer the same accounts.
    const AccountList accounts = LoadAccountList(true);
    Combo1->setAccounts(accounts);
    combo2->setAccounts(accounts);
    text1->setDateText(Q(core::State().YearDateMask));
}

void REGMVCC2::registerTransfer() {
    // A click straight from a date refused as it is left: that has told the user already.
    if (date_->backToRefused()) return;
    // The amount is given once and RegisterTransfer makes two movements of it in one posting: 100
    // raises the balance of the account in Combo1 by 100 and lowers that of combo2 by 100. Two
    // equal accounts are refused there.
    const Result r = RegisterTransfer(Combo1->account(), combo2->account(), S(text1->dateText()), S(text2->text()),
                                      text3->value());
    if (r.outcome == Outcome::Refused && r.focus == Focus::Date) return text1->setFocus();
    if (r.outcome != Outcome::Done) return;
    // The description is emptied along with the amount, unlike in REGMOVCC, so it has to be typed
    // for each transfer. The date and both accounts stay.
    text3->setValue(0);
    text2->clear();
    text1->setFocus();
}

// ---- ANNMOVCA ----

ANNMOVCA::ANNMOVCA() : shell::Form("ANNMOVCA") {
    resize(shell::TwipsToPixels(11400), shell::TwipsToPixels(6300));
    Caption(this, "Label1", "Dalla data:", TwipsRect(240, 240, 1200, 300));
    text1 = Place<shell::DateBox>(this, "text1", TwipsRect(1500, 240, 1400, 300));
    text1->setFont(ListFont());
    // The captions over the columns of the list.
    auto *heading = Caption(this, "Label11", "", TwipsRect(240, 720, 10900, 240));
    heading->setFont(ListFont());
    // The captions are placed by counting characters in the font shared with the list:
    // "Descrizione" starts after 11, "Dare" after 60 and "Avere" after 72. They must move together
    // with the columns of CancellationLine.
    heading->setText(QString("Data       Descrizione") + QString(38, QChar(0x20)) + "Dare" + QString(8, ' ') + "Avere");
    List1 = Place<QListWidget>(this, "List1", TwipsRect(240, 960, 10900, 4500));
    List1->setFont(ListFont());
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    shell::ShowLinesWhole(List1);
    shell::ChooseFramedLine(List1);
    command1 = Place<QPushButton>(this, "command1", TwipsRect(8280, 5640, 1335, 375), QString::fromUtf8("&Elimina"));
    Command2 = Place<QPushButton>(this, "Command2", TwipsRect(9780, 5640, 1335, 375), QString::fromUtf8("&Annulla"));
    // Each line shows whole up to its movement number beside the list's vertical scroll bar: where the
    // font takes more room than the list was given, the list, its heading and the window widen, and the
    // buttons keep to the list's right edge.
    const int lineRoom = QFontMetrics(List1->font()).horizontalAdvance(QString(kCancellationLineWidth, QChar('0')));
    // The item's margins either side of its text, and a pixel of the caret's room each.
    const int margin = List1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, List1) + 2;
    // Needs the list's font and size already set. Example in pixels: a line of 740, frame 1,
    // margin 4, scroll bar 16 and a list of 726 give 740 + 10 + 16 - 726 = 40 to add. Zero or less
    // leaves the window as placed.
    const int wider = lineRoom + 2 * (List1->frameWidth() + margin) +
                      List1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, List1) - List1->width();
    if (wider > 0) {
        resize(width() + wider, height());
        // The casts give both entries one type, without which the braced list could not be
        // deduced.
        for (QWidget *widened : {static_cast<QWidget *>(List1), static_cast<QWidget *>(heading)})
            widened->resize(widened->width() + wider, widened->height());
        for (QWidget *button : {command1, Command2}) button->move(button->x() + wider, button->y());
    }

    // The date's check serves here to fill the list. It returns true whatever was read, so it
    // refuses no date itself.
    new DateBehaviour(text1, true, [this](shell::DateBox *) {
        fill();
        return true;
    });
    connect(command1, &QPushButton::clicked, this, &ANNMOVCA::cancelSelected);
    shell::CloseButton(this, Command2);
}

// Reads the movements anew from the date now in the box. Each line carries the movement's number
// as its key, which cancelSelected needs to name the movement.
void ANNMOVCA::fill() {
    shell::ShowReadLines(List1, [this] {
        std::vector<shell::ReadLine> lines;
        MovementsFrom(core::DateToKey(S(text1->dateText())), [&lines](const MovementRow &row) {
            lines.push_back({Q(CancellationLine(row)), Q(row.number)});
        });
        return lines;
    });
}

void ANNMOVCA::cancelSelected() {
    if (List1->selectedItems().isEmpty()) {
        core::ShowMessage("Non è stato selezionato nessun movimento", core::kStyleExclamation, "Errore");
        return;
    }
    if (core::ShowMessage("Cancellare il movimento selezionato?", 292, "Attenzione") != core::kResultYes) return;
    // The list is filled again only after the loop, since that replaces the lines being walked. It
    // happens after a refused cancellation too, so the list shows what stands now.
    for (int i = 0; i < List1->count(); ++i) {
        if (List1->item(i)->isSelected()) cancel(S(shell::LineKey(List1->item(i)).toString()));
    }
    fill();
}

void ANNMOVCA::cancel(const std::string &number) {
    // The residual due a payment left goes with it; one paid or changed since is named first. A read
    // whose wait is left refuses the cancellation in its words.
    const core::Operation cancellation(core::kCancellationRefusedText);
    // An empty residual means either that the movement has none or that the read failed; only this
    // flag tells them apart. Going on after a failure would pass over the questions below.
    bool failed = false;
    const std::optional<MovementResidual> residual = ResidualOfMovement(number, failed);
    if (failed) return;
    if (residual && residual->paid()) {
        platform::Beep();
        core::ShowMessage(ResidualPaidText(*residual), core::kStyleExclamation, "Attenzione");
        return;
    }
    // A residual still open and as registered is not asked about: it goes with the movement.
    if (residual && residual->changed() &&
        core::ShowMessage(ResidualChangedQuestion(*residual), core::kStyleYesNoDefaultNo, "Attenzione") !=
            core::kResultYes)
        return;
    // CancelMovement reads the residual again under its own posting and compares it with the one
    // shown here. Example: registered for 30, shown and accepted at 25, changed to 20 meanwhile:
    // it differs from the one seen, and nothing is cancelled.
    CancelMovement(number, residual);
}

}  // namespace bank
