/*
 * Drives the dialog that prints the payment schedule. The option buttons choose the side, the
 * scope and the payment status, and the side also decides which names the party box offers.
 * Leaving the first date box checks it and keeps the result in firstDateValid_, which
 * PrintSchedule tests before it checks the last date and the order of the two. PrintSchedule then
 * runs the general list or the card of one party. Both reread the dates from their boxes, give the
 * listing function one callback that prints a line and one that breaks a full page, and print the
 * returned total last.
 */
#include "schedule/forms/scheduleprintwindow.h"

#include "core/dates.h"
#include "core/message.h"
#include "core/operation.h"
#include "core/state.h"
#include "platform/beep.h"
#include "platform/print.h"
#include "schedule/dueentry.h"
#include "schedule/forms/windowparts.h"
#include "shell/antep.h"
#include "shell/datebox.h"
#include "shell/fields.h"
#include "shell/fieldwatch.h"
#include "shell/hourglass.h"
#include "shell/reportpages.h"
#include "shell/twips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace schedule {

namespace {

using shell::TwipsRect;

QString Q(const std::string &text) { return QString::fromStdString(text); }
std::string S(const QString &text) { return text.toStdString(); }

// A group box of options at the given place; the options are exclusive within it.
QGroupBox *AddGroup(QWidget *form, const QRect &place) {
    auto *group = new QGroupBox(form);
    group->setGeometry(place);
    return group;
}

// Closes a full page of a schedule report: the report breaks its own pages, each at its own count.
void BreakWhenFull(shell::ReportPages &pages) {
    // The test is strict: a page that holds exactly perPage() lines stays open, so with 60 lines a
    // page the break comes once 61 are counted.
    if (pages.lines() > pages.perPage()) pages.breakPage();
}

}  // namespace

SchedulePrintWindow::SchedulePrintWindow()
    : shell::Form(QStringLiteral("STSCAD")),
      fields_(new shell::FieldWatch(
          this, [this](QWidget *field) { entered(field); }, [this](QWidget *field) { left(field); })) {
    setFixedSize(shell::TwipsToPixels(8400), shell::TwipsToPixels(4200));

    QGroupBox *sides = AddGroup(this, TwipsRect(240, 120, 1800, 1200));
    Option1 = AddOption(sides, "Option1", "Clienti", 240, 1500);
    Option3 = AddOption(sides, "Option3", "Fornitori", 720, 1500);
    QGroupBox *scopes = AddGroup(this, TwipsRect(2160, 120, 4080, 1200));
    Option6 = AddOption(scopes, "Option6", "Generale", 240, 1500);
    Option7 = AddOption(scopes, "Option7", "Singolo cliente", 240, 2200);
    // Both scope options share the row at 240 twips. AddOption places each at 150 twips from the
    // left, and Option6 ends at 150 + 1500 = 1650, so Option7 moves to 1750 to stand beside it.
    Option7->move(shell::TwipsToPixels(1750), Option7->y());
    text10 = new QLineEdit(scopes);
    text10->setObjectName("text10");
    text10->setGeometry(TwipsRect(150, 690, 3780, 315));
    text10->setMaxLength(30);
    QGroupBox *statuses = AddGroup(this, TwipsRect(6360, 120, 1800, 1200));
    Option2 = AddOption(statuses, "Option2", "Tutte", 120, 1500);
    Option4 = AddOption(statuses, "Option4", "Non pagate", 450, 1500);
    Option5 = AddOption(statuses, "Option5", "Pagate", 780, 1500);
    Option1->setChecked(true);
    Option6->setChecked(true);
    Option2->setChecked(true);

    Label1 = new QLabel(QStringLiteral("Dalla scadenza:"), this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(TwipsRect(240, 1560, 1600, 300));
    text1 = new shell::DateBox(this);
    text1->setObjectName("text1");
    text1->setGeometry(TwipsRect(1900, 1530, 1500, 300));
    Label2 = new QLabel(QStringLiteral("Alla scadenza:"), this);
    Label2->setObjectName("Label2");
    Label2->setGeometry(TwipsRect(240, 1980, 1600, 300));
    text2 = new shell::DateBox(this);
    text2->setObjectName("text2");
    text2->setGeometry(TwipsRect(1900, 1950, 1500, 300));
    Check1 = new QCheckBox(QStringLiteral("Anteprima di stampa"), this);
    Check1->setObjectName("Check1");
    Check1->setGeometry(TwipsRect(240, 2520, 3000, 300));
    command1 = new QPushButton(QStringLiteral("OK"), this);
    command1->setObjectName("command1");
    command1->setGeometry(TwipsRect(2400, 3360, 1500, 420));
    Command2 = new QPushButton(QStringLiteral("&Annulla"), this);
    Command2->setObjectName("Command2");
    Command2->setGeometry(TwipsRect(4200, 3360, 1500, 420));

    // Tab starts from the two dates, although the option groups were created before them; without
    // this chain Qt would follow the order of creation.
    const QList<QWidget *> order{text1,   text2,   Option1, Option3, Option6,  Option7, Option2,
                                 Option4, Option5, text10,  Check1,  command1, Command2};
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    // Only the two date boxes are watched; entered() relies on this when it casts the field to a
    // DateBox.
    for (QWidget *box : {static_cast<QWidget *>(text1), static_cast<QWidget *>(text2)}) {
        box->setFont(FixedPitchFont());
        fields_->watch(box);
    }

    lookup_ = shell::AttachLookup(text10, QStringLiteral("ricerca2"));
    completion_ = shell::AttachNameCompletion(text10, {QString::fromUtf8(kCustomerKind)});

    connect(Option1, &QRadioButton::clicked, this, &SchedulePrintWindow::partySideChosen);
    connect(Option3, &QRadioButton::clicked, this, &SchedulePrintWindow::partySideChosen);
    connect(Option6, &QRadioButton::clicked, this, &SchedulePrintWindow::generalChosen);
    connect(Option7, &QRadioButton::clicked, this, &SchedulePrintWindow::singlePartyChosen);
    connect(command1, &QPushButton::clicked, this, &SchedulePrintWindow::PrintSchedule);
    shell::CloseButton(this, Command2);
    text1->setFocus(Qt::OtherFocusReason);
}

void SchedulePrintWindow::showEvent(QShowEvent *event) {
    shell::Form::showEvent(event);
    // A show event also comes when the window reappears after being hidden; placing it once leaves
    // it where the user has moved it.
    if (placed_) return;
    placed_ = true;
    PlaceScheduleWindow(this, 8);
}

bool SchedulePrintWindow::queryClose() {
    fields_->stop();
    return true;
}

// A name typed for one side means nothing on the other, so it is cleared, and the lookup list and
// the completion kinds switch together with the caption of Option7.
void SchedulePrintWindow::partySideChosen() {
    const bool customers = Option1->isChecked();
    Option7->setText(customers ? QStringLiteral("Singolo cliente") : QStringLiteral("Singolo fornitore"));
    text10->clear();
    lookup_->setListName(customers ? QStringLiteral("ricerca2") : QStringLiteral("ricerca3"));
    completion_->setKinds({QString::fromUtf8(customers ? kCustomerKind : kSupplierKind)});
}

// Undoes what singlePartyChosen disabled; the status stays on the choice that stands, and the
// party name is emptied because the general list does not use it.
void SchedulePrintWindow::generalChosen() {
    Option4->setEnabled(true);
    Option5->setEnabled(true);
    text10->clear();
}

// The card of one party takes no payment filter, so the status goes to Option2 and the other two
// are disabled until the general list is chosen again.
void SchedulePrintWindow::singlePartyChosen() {
    Option4->setEnabled(false);
    Option5->setEnabled(false);
    Option2->setChecked(true);
}

void SchedulePrintWindow::entered(QWidget *field) {
    // Day and month are typed into the year mask; a date typed earlier is replaced.
    static_cast<shell::DateBox *>(field)->setDateText(Q(core::State().YearDateMask));
}

// Only the first date is checked on leaving its box; the last date waits for PrintSchedule. A
// refused date brings the focus back, and the flag stays false until the box is left again with a
// date that passes.
void SchedulePrintWindow::left(QWidget *field) {
    if (field != text1) return;
    LeaveStartDate(text1, firstDateValid_);
    if (!firstDateValid_) text1->setFocus(Qt::OtherFocusReason);
}

void SchedulePrintWindow::PrintSchedule() {
    // A click on "OK" straight from a refused first date: leaving it has told the user already.
    if (!firstDateValid_) return text1->setFocus(Qt::OtherFocusReason);
    std::string last = S(text2->dateText());
    if (!core::ValidateDate(last)) return text2->setFocus(Qt::OtherFocusReason);
    // The keys are compared as strings, which holds as long as DateToKey gives keys that sort like
    // their dates. Equal dates pass, so a range of one day can be printed.
    const std::string from = core::DateToKey(S(text1->dateText()));
    const std::string to = core::DateToKey(S(text2->dateText()));
    if (to < from) {
        platform::Beep();
        core::ShowMessage("La data finale è minore della data iniziale", core::kStyleExclamation, "Errore");
        return text2->setFocus(Qt::OtherFocusReason);
    }
    const bool customers = Option1->isChecked();
    core::Operation print(core::kPrintLeftText);
    // Option6 and Option7 exclude each other, so one click prints one report. Neither Option4 nor
    // Option5 checked means that paid and unpaid dues are both listed.
    if (Option6->isChecked())
        PrintScheduleList(customers, Option4->isChecked()   ? PaymentFilter::Unpaid
                                     : Option5->isChecked() ? PaymentFilter::Paid
                                                            : PaymentFilter::All);
    if (Option7->isChecked()) PrintPartyScheduleCard(customers);
}

void SchedulePrintWindow::PrintScheduleList(bool customers, PaymentFilter filter) {
    const std::string from = core::DateToKey(S(text1->dateText()));
    const std::string to = core::DateToKey(S(text2->dateText()));
    {
        // The inner block ends the hourglass and the page object before EndReport is called.
        shell::Hourglass busy;
        platform::PrintControl &vs = shell::BeginReport(Check1->isChecked());
        shell::ReportPages pages(
            vs, ScheduleListRuleWidth(customers),
            [customers](int page) { return Q(ScheduleListHeading(customers, page)); },
            Q(ScheduleListColumns(customers)));
        const core::Money total = ListScheduleDues(
            customers, filter, from, to, [&pages](const std::string &line) { pages.print(Q(line)); },
            [&pages] { BreakWhenFull(pages); });
        pages.close();
        vs.PrintLine(Q(ScheduleListTotal(total)));
    }
    shell::EndReport();
}

void SchedulePrintWindow::PrintPartyScheduleCard(bool customers) {
    const std::string party = S(text10->text());
    // With no party typed there is nothing to look up: the request ends without a message and
    // before a report is begun.
    if (party.empty()) return;
    const std::string from = core::DateToKey(S(text1->dateText()));
    const std::string to = core::DateToKey(S(text2->dateText()));
    {
        shell::Hourglass busy;
        platform::PrintControl &vs = shell::BeginReport(Check1->isChecked());
        shell::ReportPages pages(
            vs, kPartyCardRuleWidth,
            [customers, party](int page) { return Q(PartyCardHeading(customers, party, page)); },
            Q(PartyCardColumns(customers)));
        const core::Money balance = ListPartyCardDues(
            customers, party, from, to, [&pages](const std::string &line) { pages.print(Q(line)); },
            [&pages] { BreakWhenFull(pages); });
        pages.close();
        vs.PrintLine(Q(PartyCardTotal(balance)));
    }
    shell::EndReport();
}

}  // namespace schedule
