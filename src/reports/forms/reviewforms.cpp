/*
 * Lists the registrations of a chosen register in two windows built on a common base. The base
 * places the options, heading and list, and passes a clicked option to the virtual registerChosen;
 * fillList then reads the register of the checked option. ANN fills its list when the date field
 * is left and opens a revision from the selected line, while VISREG fills its list at the click
 * itself. Each line carries its ReviewKey, which is how a selected line leads back to its
 * registration.
 */
#include "reports/forms/reviewforms.h"

#include "core/dates.h"
#include "core/operation.h"
#include "core/state.h"
#include "platform/beep.h"
#include "registrations/revision.h"
#include "reports/forms/controls.h"
#include "shell/datebox.h"
#include "shell/fieldwatch.h"
#include "shell/hourglass.h"
#include "shell/listcontrol.h"
#include "shell/twips.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <iterator>

namespace reports {

using shell::Place;
using shell::TwipsRect;

// Everything below the options is offset from `top`: ANN passes 840, which puts the heading at
// 1320 and the list at 1560 twips.
ReviewWindow::ReviewWindow(const QString &name, int top) : shell::Form(name) {
    Option1 = Place<QRadioButton>(this, "Option1", TwipsRect(240, top, 1800, 300), QString::fromUtf8("Acquisti"));
    Option2 = Place<QRadioButton>(this, "Option2", TwipsRect(2160, top, 1800, 300), QString::fromUtf8("Vendite"));
    Option3 = Place<QRadioButton>(this, "Option3", TwipsRect(4080, top, 1800, 300), QString::fromUtf8("Corrispettivi"));
    Label2 =
        Place<QLabel>(this, "Label2", TwipsRect(240, top + 480, 14000, 240), QString::fromUtf8(kReviewFormHeading));
    Label2->setFont(ListFont());
    List1 = Place<shell::ListControl>(this, "List1", TwipsRect(240, top + 720, 14000, 5400));
    Image1 = Place<QLabel>(this, "Image1", TwipsRect(12600, 120, 1600, top - 120));
    const std::pair<QRadioButton *, ReviewRegister> options[] = {
        {Option1, ReviewRegister::Purchases}, {Option2, ReviewRegister::Sales}, {Option3, ReviewRegister::Receipts}};
    // The signal is clicked, which Qt does not emit for setChecked: a default option set in code
    // does not call registerChosen. Clicking the option already checked does call it again.
    for (const auto &[option, book] : options)
        connect(option, &QRadioButton::clicked, this, [this, book] { registerChosen(book); });
}

bool ReviewWindow::chosenRegister(ReviewRegister &book) const {
    if (Option1->isChecked()) book = ReviewRegister::Purchases;
    else if (Option2->isChecked()) book = ReviewRegister::Sales;
    else if (Option3->isChecked()) book = ReviewRegister::Receipts;
    else return false;
    return true;
}

// An empty `fromKey` goes with a false `dateFilter` when the whole register is wanted.
void ReviewWindow::fillList(const std::string &fromKey, bool dateFilter) {
    ReviewRegister book;
    if (!chosenRegister(book)) return;
    shell::ShowReadLines(List1, [&] {
        std::vector<shell::ReadLine> lines;
        FillRegistrationList(book, fromKey, dateFilter, [&lines](const std::string &line, const ReviewKey &key) {
            lines.push_back({Q(line), QVariant::fromValue(key)});
        });
        return lines;
    });
}

// ---- ANN ----

ANN::ANN() : ReviewWindow("ANN", 840) {
    resize(shell::TwipsToPixels(14520), shell::TwipsToPixels(8100));
    Place<QLabel>(this, "Label1", TwipsRect(240, 240, 2200, 300), QString::fromUtf8("Dalla data registraz.:"));
    text1 = Place<shell::DateBox>(this, "text1", TwipsRect(2520, 240, 1400, 300));
    text1->setFont(ListFont());
    command1 = Place<QPushButton>(this, "command1", TwipsRect(11400, 7080, 1335, 375), QString::fromUtf8("&Varia"));
    Command2 = Place<QPushButton>(this, "Command2", TwipsRect(12900, 7080, 1335, 375), QString::fromUtf8("&Annulla"));
    Option1->setChecked(true);
    text1->setDateText(Q(core::State().TodayDate));
    connect(command1, &QPushButton::clicked, this, &ANN::OpenRegistrationRevision);
    shell::CloseButton(this, Command2);
    // The first function runs when a field is entered, the second when it is left. Old lines are
    // thus gone while the date is being edited and return for the new date.
    fields_ = new shell::FieldWatch(
        this,
        [this](QWidget *field) {
            if (field == text1) List1->clear();
        },
        [this](QWidget *field) {
            if (field == text1) fillFromDate();
        });
    fields_->watch(text1);
    // The date first, then the register, its lines and the buttons.
    QWidget *const order[] = {text1, Option1, Option2, Option3, List1, command1, Command2};
    // Each control is chained to the one before it, so the loop starts at 1: text1 to Option1,
    // Option1 to Option2 and so on.
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    text1->setFocus(Qt::OtherFocusReason);
}

// Nothing is read here: the list stays empty under the new heading until a fill from the date,
// such as the one made when the date field is left.
void ANN::registerChosen(ReviewRegister book) {
    List1->clear();
    Label2->setText(Q(ReviewHeading(book, true)));
}

bool ANN::queryClose() {
    fields_->stop();  // a closing window fills nothing
    return true;
}

void ANN::fillFromDate() {
    if (text1->isBlank()) text1->setDateText(Q(core::State().TodayDate));
    std::string date = S(text1->dateText());
    if (!core::ValidateDateInYear(date)) fields_->enter(text1);  // the list is emptied there, then filled
    fillList(core::DateToKey(S(text1->dateText())), true);
}

void ANN::refill() { fillList(core::DateToKey(S(text1->dateText())), true); }

void ANN::OpenRegistrationRevision() {
    const int selected = List1->selectedIndex();
    const QVariant key = List1->lineKey(selected);
    // Covers both no selection and a line without a ReviewKey.
    if (selected < 0 || !key.canConvert<ReviewKey>()) return platform::Beep();
    core::Operation op(core::kLoadLeftText);
    const RevisionChoice choice = ChooseRevision(key.value<ReviewKey>());
    // The registration's lines were not read: no window is chosen from them, and the list stays.
    if (op.Left()) return;
    // A Beep choice leaves LookupText1 and the list as they were. Any other kind stores the number
    // first and rebuilds the list at the end; a revision window is opened in between for the
    // Window kind alone.
    if (choice.kind == RevisionChoice::Beep) return platform::Beep();
    core::State().LookupText1 = choice.number;
    if (choice.kind == RevisionChoice::Window)
        registrations::OpenRevision(Q(choice.form), choice.number, choice.accountKey);
    refill();
}

// ---- VISREG ----

VISREG::VISREG() : ReviewWindow("VISREG", 240) {
    resize(shell::TwipsToPixels(14520), shell::TwipsToPixels(6840));
    shell::PlaceHighWhenShown(this);
}

void VISREG::registerChosen(ReviewRegister book) {
    Label2->setText(Q(ReviewHeading(book, false)));
    shell::Hourglass hourglass;
    // Emptied before the read: if the reads are left, fillList keeps what the list shows, and that
    // must not be the previous register's lines under the new heading.
    List1->clear();
    fillList(std::string(), false);
}

}  // namespace reports
