/*
 * Prints reminder letters for one customer or for the customers with dues up to a limit date, and
 * keeps the letter's text for the next time. The constructor fills the boxes from the parameter
 * record and takes a snapshot of them in shown_, with the mark readAt_. "OK" runs
 * PrintReminderLetters, which collects the dues while the customer schedule archive is open,
 * passes each letter to PrintLetter and then saves the texts. TakeUp renews snapshot and mark
 * after that save. The date boxes are checked when left, and refusedDate_ carries a refusal over
 * to the next "OK".
 */
#include "schedule/forms/reminderwindow.h"

#include "core/archives.h"
#include "core/dates.h"
#include "core/message.h"
#include "core/operation.h"
#include "core/state.h"
#include "platform/beep.h"
#include "platform/print.h"
#include "schedule/forms/windowparts.h"
#include "shell/antep.h"
#include "shell/datebox.h"
#include "shell/fields.h"
#include "shell/fieldwatch.h"
#include "shell/hourglass.h"
#include "shell/numberbox.h"
#include "shell/twips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>
#include <optional>

namespace schedule {

namespace {

using shell::Place;
using shell::TwipsRect;

QString Q(const std::string &text) { return QString::fromStdString(text); }
std::string S(const QString &text) { return text.toStdString(); }

constexpr int kTextTop = 360, kLineHeight = 300;

// The text of a date box when it left it: the empty mask reads as day 0.
bool ReadsAsDate(const QString &text) { return std::atoi(text.toStdString().c_str()) != 0; }

}  // namespace

// The watch gets an empty handler for entering a field, since only leaving one matters in this
// window.
ReminderWindow::ReminderWindow()
    : shell::Form(QStringLiteral("SOLL")),
      fields_(new shell::FieldWatch(
          this, [](QWidget *) {}, [this](QWidget *field) { left(field); })) {
    setFixedSize(shell::TwipsToPixels(9000), shell::TwipsToPixels(6600));
    const auto &param = core::State().ParamRec;

    Label1 = Place<QLabel>(this, "Label1", TwipsRect(120, 80, 1500, 260), QStringLiteral("Testo:"));
    for (int i = 0; i < 12; ++i) {
        Testo[i] = Place<QLineEdit>(this, QStringLiteral("Testo_%1").arg(i + 1),
                                    TwipsRect(120, kTextTop + i * kLineHeight, 8700, kLineHeight));
        Testo[i]->setMaxLength(70);
        Testo[i]->setFont(FixedPitchFont());
        // The stored lines count from 1 and the boxes from 0: Testo[0], named Testo_1, takes
        // ReminderText[1], and Testo[11] takes ReminderText[12].
        const std::string &stored = param.ReminderText[static_cast<std::size_t>(i + 1)];
        if (!stored.empty()) Testo[i]->setText(Q(stored));
    }
    // The controls below hang on this value: 360 + 12 * 300 + 180 = 4140 twips, which leaves 180
    // free under the last text line.
    const int top = kTextTop + 12 * kLineHeight + 180;
    Option1 = Place<QRadioButton>(this, "Option1", TwipsRect(120, top, 1900, 300), QStringLiteral("Singolo cliente:"));
    text1 = Place<QLineEdit>(this, "text1", TwipsRect(2100, top, 3800, 300));
    text1->setMaxLength(30);
    text1->setFont(FixedPitchFont());
    Option2 = Place<QRadioButton>(this, "Option2", TwipsRect(120, top + 400, 1900, 300), QStringLiteral("Generale"));
    auto *options = new QButtonGroup(this);
    options->addButton(Option1);
    options->addButton(Option2);
    Option1->setChecked(true);

    Label2 = Place<QLabel>(this, "Label2", TwipsRect(6100, top, 1500, 300), QStringLiteral("Data lettera:"));
    text3 = Place<shell::DateBox>(this, "text3", TwipsRect(7600, top, 1300, 300));
    Label3 = Place<QLabel>(this, "Label3", TwipsRect(6100, top + 400, 1500, 300), QStringLiteral("Scadenze fino al:"));
    text2 = Place<shell::DateBox>(this, "text2", TwipsRect(7600, top + 400, 1300, 300));
    Label4 = Place<QLabel>(this, "Label4", TwipsRect(6100, top + 800, 1500, 300),
                           QStringLiteral("Salto righe iniziali:"));
    text4 = Place<shell::NumberBox>(this, "text4", TwipsRect(7600, top + 800, 500, 300));
    text4->setDecimals(0);
    text4->setRange(0, 99);   // two digits: "123" or "1.5" is refused whole when the box is left
    text4->setValue(param.ReminderSkipLines);
    for (shell::DateBox *box : {text3, text2}) {
        box->setFont(FixedPitchFont());
        box->setDateText(Q(core::State().TodayDate));
        fields_->watch(box);
    }
    Check1 = Place<QCheckBox>(this, "Check1", TwipsRect(120, top + 900, 3000, 300),
                              QStringLiteral("Anteprima di stampa"));
    command1 = Place<QPushButton>(this, "command1", TwipsRect(2400, top + 1400, 1500, 420), QStringLiteral("OK"));
    Command2 = Place<QPushButton>(this, "Command2", TwipsRect(4500, top + 1400, 1500, 420),
                                  QStringLiteral("&Annulla"));

    // The tab order starts at the customer's name, although the letter lines stand above it; the
    // lines come after the buttons and the two options last.
    QList<QWidget *> order{text1, text3, text2, text4, Check1, command1, Command2};
    for (QLineEdit *line : Testo) order.append(line);
    order.append(Option1);
    order.append(Option2);
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    lookup_ = shell::AttachNameField(text1, QStringLiteral("ricerca2"), {QStringLiteral("c")});
    connect(lookup_, &shell::LookupField::fieldLeft, this, &ReminderWindow::customerLeft);
    // "Generale" disables the name box. Option1 was checked before this connection was made, which
    // agrees with a box that starts enabled.
    connect(Option1, &QRadioButton::toggled, text1, &QLineEdit::setEnabled);
    connect(command1, &QPushButton::clicked, this, &ReminderWindow::PrintReminderLetters);
    shell::CloseButton(this, Command2);
    shell::TypeCommaOnKeypadDecimal(this);
    text1->setFocus(Qt::OtherFocusReason);
    // Filled from the parameters the program holds; only what the user changes of them is kept.
    shown_ = Typed();
    // Mark and snapshot belong to the same moment and go to SaveReminderTexts together, so they
    // are always renewed as a pair.
    readAt_ = core::LandingMark();
}

// Leaves letterDate unset, as the date is no part of what is compared with shown_;
// PrintReminderLetters adds it before printing.
ReminderTexts ReminderWindow::Typed() const {
    ReminderTexts texts;
    texts.skipLines = static_cast<int>(text4->value());
    for (std::size_t i = 0; i < Testo.size(); ++i) texts.lines[i] = S(Testo[i]->text());
    return texts;
}

void ReminderWindow::showEvent(QShowEvent *event) {
    shell::Form::showEvent(event);
    // Show events can come again, so the window is placed at the first one only and later stays
    // where the user moved it.
    if (placed_) return;
    placed_ = true;
    PlaceScheduleWindow(this, 8);
    // Centred across, at the top.
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    QWidget *window = sub ? static_cast<QWidget *>(sub) : this->window();
    // Keeps the horizontal position and moves a subwindow to 10 twips from the top; outside an MDI
    // area the move changes nothing.
    window->move(window->x(), sub ? shell::TwipsToPixels(10) : window->y());
}

bool ReminderWindow::queryClose() {
    fields_->stop();
    return true;
}

void ReminderWindow::customerLeft() {
    // An empty name is accepted. The read must come before OperationLeft, which tells a name not
    // found, answered with a beep, from a read that was left, which passes quietly.
    if (text1->text().isEmpty() || ReadCustomerByName(S(text1->text())) || core::OperationLeft()) return;
    platform::Beep();
    text1->setFocus(Qt::OtherFocusReason);
}

void ReminderWindow::left(QWidget *field) {
    // The cast holds because the constructor watches only the two date boxes; a field of another
    // type added to the watch would need its own branch here.
    auto *box = static_cast<shell::DateBox *>(field);
    if (box == text2 && box->isBlank()) box->setDateText(Q(core::State().TodayDate));
    // The old refusal is dropped before the new check, so a corrected date frees "OK" again, while
    // a refusal of the other box stands.
    if (refusedDate_ == box) refusedDate_ = nullptr;
    // The letter date may stay empty: a text starting with 15 reads as 15 and goes on to the
    // check, while the empty mask reads as 0 and ends here.
    if (box == text3 && !ReadsAsDate(box->dateText())) return;
    std::string date = S(box->dateText());
    if (core::ValidateDate(date)) return;
    refusedDate_ = box;
    box->setFocus(Qt::OtherFocusReason);
}

// The caller owns the hourglass. In a preview the first letter takes it away, and for the later
// letters of the run the reset finds the optional empty and does nothing.
void ReminderWindow::PrintLetter(const ReminderTexts &texts, const core::AccountRecord &customer,
                                 const ReminderDues &dues, std::optional<shell::Hourglass> &busy) {
    platform::PrintControl &vs = shell::BeginReport(Check1->isChecked());
    for (const std::string &line : ReminderLetterLines(texts, customer, dues)) vs.PrintLine(Q(line));
    if (Check1->isChecked()) busy.reset();  // the preview waits for the user
    shell::EndReport();
}

void ReminderWindow::PrintReminderLetters() {
    // A click on "OK" straight from a refused date: leaving it has told the user already.
    if (refusedDate_) return refusedDate_->setFocus(Qt::OtherFocusReason);
    auto &s = core::State();
    core::Operation print(core::kPrintLeftText);
    const bool single = Option1->isChecked();
    core::AccountRecord customer;
    std::string customerCode;
    if (single) {
        // An empty name, or one that is no customer's, prints and keeps nothing.
        if (!ReadCustomerByName(S(text1->text()))) return print.Left() ? void() : platform::Beep();
        // The read leaves its result in the shared state, so record and code are copied at once,
        // before the later archive work can overwrite them.
        customer = s.AccountRec;
        customerCode = s.PrimaryKeyOut;
    }
    const std::string limitKey = core::DateToKey(S(text2->dateText()));
    ReminderTexts texts = Typed();
    texts.letterDate = S(text3->dateText());

    bool printed = false;
    {
        // The block ends the hourglass before a message box can appear below.
        std::optional<shell::Hourglass> busy(std::in_place);
        core::OpenCustomerScheduleArchive();
        const bool open = s.ArchiveStatus == 0;  // a failed open has reported itself
        if (open && single) {
            // A single customer gets the letter even when no due falls within the limit; the run
            // over all customers skips those whose count is below 1.
            PrintLetter(texts, customer, CollectReminderDues(customerCode, limitKey), busy);
            printed = true;
        }
        if (open && !single) {
            ForEachCustomer([&](const std::string &code, const core::AccountRecord &record) {
                const ReminderDues dues = CollectReminderDues(code, limitKey);
                if (dues.count < 1) return;
                PrintLetter(texts, record, dues, busy);
                printed = true;
            });
        }
        if (open) core::CloseCustomerScheduleArchive();
    }
    // A print that was left ends here: no message about missing dues, and the texts are not saved.
    if (print.Left()) return;
    if (!single && !printed) core::ShowMessage("Non ci sono scadenze.", core::kStyleInformation, "Pivra");
    std::optional<ReminderTexts> refused;
    // Three endings: stored texts are shown as the parameter record now holds them, a refusal that
    // supplies the standing texts shows those, and a failure without them leaves boxes and
    // snapshot alone.
    if (SaveReminderTexts(shown_, texts, readAt_, &refused)) TakeUp(texts, TextsOf(s.ParamRec));
    else if (refused) TakeUp(texts, *refused);
}

void ReminderWindow::TakeUp(const ReminderTexts &typed, const ReminderTexts &standing) {
    // What the user changed stays as typed (a refused line included: the next OK stores it); every other
    // line and the skip count show what stands, and the window reads it as shown.
    for (std::size_t i = 0; i < Testo.size(); ++i)
        if (typed.lines[i] == shown_.lines[i]) Testo[i]->setText(Q(standing.lines[i]));
    // With 5 shown and 8 now standing, an untouched 5 becomes 8, while a typed 7 stays.
    if (typed.skipLines == shown_.skipLines) text4->setValue(standing.skipLines);
    // Replaced only after the comparisons above, which need the old snapshot. A typed 7 now
    // differs from the 8 in shown_, so the next save still sees it as a change.
    shown_ = standing;
    readAt_ = core::LandingMark();
}

}  // namespace schedule
