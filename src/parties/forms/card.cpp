/*
 * Shows one party's card: master data, dues with their total, notes and, for a supplier, birth
 * data. The name box is the source for every read: loading the card and clicking a dues option
 * both go through readCard(), which finds the party by name and lists its dues. Reading is kept
 * apart from showing, so the labels and the list change only after the outcome is known. A name
 * that is not found goes to refuseName(), which empties the dues but leaves the master data as it
 * was.
 */
#include "parties/forms/card.h"

#include "core/operation.h"
#include "core/state.h"
#include "core/text.h"
#include "parties/forms/fields.h"
#include "platform/beep.h"
#include "platform/desktop.h"
#include "shell/twips.h"
#include "shell/wholefigures.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QUrl>


namespace parties {

using shell::TwipsRect;

namespace {

// The e-mail shows its first 24 characters on one line and the next 16 on the line below.
constexpr int kEmailFirstLine = 24;
// The two lengths cut the address without overlap: one of 30 characters shows characters 1 to 24
// above and 25 to 30 below.
constexpr int kEmailSecondLine = 16;

QString Q(const std::string &text) { return QString::fromStdString(text); }

}  // namespace

// Label cannot be deduced from the arguments, so it is either named in the call, as for the total,
// or taken from the declaration's default. The type needs a frame and a font, as QLabel has.
template <class Label>
Label *CardWindow::value(QWidget *page, const char *name, const QRect &geometry) {
    auto *label = new Label(page);
    label->setObjectName(name);
    label->setFont(QFont("Courier New", 10));
    label->setFrameShape(QFrame::Box);
    label->setGeometry(geometry);
    return label;
}

// Builds the pages first and the name box last, then loads a handed-over party. The pages are
// created without a parent; addTab() makes the tab widget their owner.
CardWindow::CardWindow(const QString &name, PartyKind kind) : shell::Form(name), kind_(kind) {
    const bool customer = kind == PartyKind::Customer;
    resize(shell::TwipsToPixels(10800), shell::TwipsToPixels(5280));
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("SSTab1");
    tabs_->setGeometry(TwipsRect(120, 120, 10560, 4440));

    auto *registry = new QWidget;
    registry->setObjectName("tabAnagrafica");
    Caption(registry, "Label1", "Ragione sociale", TwipsRect(120, TabRow(0) + 30, 1500, 255));
    nameLine1_ = value(registry, "nameLine1", TwipsRect(1680, TabRow(0), 3960, 315));
    nameLine2_ = value(registry, "nameLine2", TwipsRect(1680, TabRow(1), 3960, 315));
    Caption(registry, "Label3", "Indirizzo", TwipsRect(120, TabRow(2) + 30, 1500, 255));
    address_ = value(registry, "address", TwipsRect(1680, TabRow(2), 3960, 315));
    Caption(registry, "Label5", "Città", TwipsRect(120, TabRow(3) + 30, 1500, 255));
    city_ = value(registry, "city", TwipsRect(1680, TabRow(3), 2880, 315));
    Caption(registry, "Label6", "Prov.", TwipsRect(4620, TabRow(3) + 30, 540, 255));
    province_ = value(registry, "province", TwipsRect(5160, TabRow(3), 480, 315));
    Caption(registry, "Label4", "CAP", TwipsRect(120, TabRow(4) + 30, 1500, 255));
    postCode_ = value(registry, "postCode", TwipsRect(1680, TabRow(4), 900, 315));
    Caption(registry, "Label7", "Partita iva ", TwipsRect(120, TabRow(5) + 30, 1500, 255));
    vatNumber_ = value(registry, "vatNumber", TwipsRect(1680, TabRow(5), 1680, 315));
    Caption(registry, "Label9", "Codice fiscale", TwipsRect(120, TabRow(6) + 30, 1500, 255));
    taxCode_ = value(registry, "taxCode", TwipsRect(1680, TabRow(6), 2280, 315));
    Caption(registry, "Label13", "Tel.", TwipsRect(5880, TabRow(0) + 30, 840, 255));
    phone_ = value(registry, "phone", TwipsRect(6720, TabRow(0), 3480, 315));
    Caption(registry, "Label14", "Fax", TwipsRect(5880, TabRow(1) + 30, 840, 255));
    fax_ = value(registry, "fax", TwipsRect(6720, TabRow(1), 3480, 315));
    Caption(registry, "Label30", "Email", TwipsRect(5880, TabRow(2) + 30, 840, 255));
    emailLine1_ = value(registry, "emailLine1", TwipsRect(6720, TabRow(2), 3480, 315));
    emailLine2_ = value(registry, "emailLine2", TwipsRect(6720, TabRow(3), 3480, 315));
    Caption(registry, "Label15", "Condizioni di pagamento", TwipsRect(5880, TabRow(4) + 30, 4320, 255));
    paymentTerms_ = value(registry, "paymentTerms", TwipsRect(5880, TabRow(5), 4320, 315));
    // QLabel has no signal for a double click, so both lines of the address are watched through
    // eventFilter().
    for (QLabel *email : {emailLine1_, emailLine2_}) {
        email->setCursor(Qt::PointingHandCursor);
        email->installEventFilter(this);
    }
    tabs_->addTab(registry, QString::fromUtf8("Anagrafica"));

    auto *schedule = new QWidget;
    schedule->setObjectName("tabScadenze");
    option1_ = new QRadioButton(QString::fromUtf8("Tutte"), schedule);
    option1_->setObjectName("Option1");
    option1_->setGeometry(TwipsRect(120, 120, 1440, 300));
    option2_ = new QRadioButton(QString::fromUtf8("Non pagate"), schedule);
    option2_->setObjectName("Option2");
    option2_->setGeometry(TwipsRect(1680, 120, 1680, 300));
    option3_ = new QRadioButton(QString::fromUtf8("Pagate"), schedule);
    option3_->setObjectName("Option3");
    option3_->setGeometry(TwipsRect(3480, 120, 1440, 300));
    option1_->setChecked(true);
    // The heading has to match the columns that DueLine() builds, and both use the same
    // fixed-width font. For a customer, counting from 0, the number starts at 0, the document date
    // at 7, the amount ends at 31, and due date, payment date and type start at 33, 44 and 56;
    // "Importo" ends at 31 and the next three titles start at those same columns. A change of
    // width in DueLine() needs the same change here.
    auto *heading = new QLabel(
        QString::fromUtf8(customer ? "N. e data fatt.          Importo Scadenza   Data pag.   Tipo"
                                   : " N. e data fatt.                    Importo Scadenza   Data pag.   Tipo"),
        schedule);
    heading->setObjectName("Label2");
    heading->setFont(QFont("Courier New", 10));
    heading->setGeometry(TwipsRect(120, 540, 10200, 255));
    list1_ = new QListWidget(schedule);
    list1_->setObjectName("List1");
    list1_->setFont(QFont("Courier New", 10));
    list1_->setGeometry(TwipsRect(120, 840, 10200, 2640));
    totalCaption_ = new QLabel(QString::fromUtf8("Totale:"), schedule);
    totalCaption_->setObjectName("Label3");
    totalCaption_->setGeometry(TwipsRect(5880, 3600, 1080, 255));
    // Built as a FigureLabel because showDues() hands the total over through setFigure().
    total_ = value<shell::FigureLabel>(schedule, "Label4", TwipsRect(7080, 3570, 2160, 315));
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The total belongs to the unpaid dues only, and the card starts with "Tutte" chosen;
    // showDues() switches both labels from then on.
    totalCaption_->hide();
    total_->hide();
    tabs_->addTab(schedule, QString::fromUtf8("Scadenze"));

    // Only a supplier gets this page, so for a customer the three birth labels are never assigned
    // here.
    if (!customer) {
        auto *birth = new QWidget;
        birth->setObjectName("tabRitenuta");
        Caption(birth, "Label201", "Data di nascita", TwipsRect(120, TabRow(0) + 30, 1800, 255));
        birthDate_ = value(birth, "birthDate", TwipsRect(2040, TabRow(0), 1560, 315));
        Caption(birth, "Label202", "Comune di nascita", TwipsRect(120, TabRow(1) + 30, 1800, 255));
        birthPlace_ = value(birth, "birthPlace", TwipsRect(2040, TabRow(1), 3240, 315));
        Caption(birth, "Label203", "Prov.", TwipsRect(120, TabRow(2) + 30, 1800, 255));
        birthProvince_ = value(birth, "birthProvince", TwipsRect(2040, TabRow(2), 480, 315));
        tabs_->addTab(birth, QString::fromUtf8("Dati per rit. d'acconto"));
    }

    notes_ = new QTextEdit;
    notes_->setObjectName("RichTextBox1");
    notes_->setReadOnly(true);
    notes_->setFocusPolicy(Qt::NoFocus);
    // A text edit receives its mouse events on the viewport, so a filter on notes_ itself would
    // not see the clicks.
    notes_->viewport()->installEventFilter(this);
    tabs_->addTab(notes_, QString::fromUtf8("Note"));
    ColourTabs(tabs_, true);

    // Added after the pages because its callback, loadPartyCard(), writes to nearly all of their
    // controls.
    text1_ = AddPartyField(this, kind, "Label16", "text1", 4770, [this] { loadPartyCard(); }, EnterLoads::Yes);
    connect(option1_, &QRadioButton::clicked, this, [this] { fillDueDateList(Dues::All); });
    connect(option2_, &QRadioButton::clicked, this, [this] { fillDueDateList(Dues::Unpaid); });
    connect(option3_, &QRadioButton::clicked, this, [this] { fillDueDateList(Dues::Paid); });

    // The party handed over by the search window is shown at once.
    auto &s = core::State();
    // A handed-over name of blanks only counts as none. The shared name is cleared before the
    // load, so it is used once whether or not the party is found.
    const QString handed = Q(s.SelectedPartyName).trimmed();
    s.SelectedPartyName.clear();
    text1_->setFocus();
    if (!handed.isEmpty()) {
        text1_->setText(handed);
        loadPartyCard();
    }
}

// A double click on the e-mail is used up here. A click in the notes only moves the focus back to
// the name box and then goes on to the base class, so the text edit can still handle it.
bool CardWindow::eventFilter(QObject *watched, QEvent *event) {
    if ((watched == emailLine1_ || watched == emailLine2_) && event->type() == QEvent::MouseButtonDblClick) {
        openMailLink();
        return true;
    }
    // The filter is installed before text1_ is created, hence the pointer tests.
    if (notes_ && text1_ && watched == notes_->viewport() && event->type() == QEvent::MouseButtonPress)
        text1_->setFocus(Qt::MouseFocusReason);
    return shell::Form::eventFilter(watched, event);
}

// Reads the party and all its dues before touching a label, so the card never mixes two parties
// because a read was broken off. An empty name does nothing.
void CardWindow::loadPartyCard() {
    core::ClearStatusHint();
    const std::string name = text1_->text().toStdString();
    if (name.empty()) return;
    // Has to exist before the read it covers. Left() is asked before the result is tested, since
    // otherwise a read that was left could be treated as a name not found and empty the list.
    core::Operation shown(core::kShowLeftText);
    const std::optional<PartyCard> card = readCard(name, Dues::All);
    // What was not read is not shown: the card keeps what it showed.
    if (shown.Left()) return;
    if (!card) {
        // The party shown before stays on the card.
        refuseName(Dues::All);
        return;
    }
    const core::AccountRecord &r = card->party;
    nameLine1_->setText(Q(r.Description));
    nameLine2_->setText(Q(r.NameLine2));
    address_->setText(Q(r.Address));
    city_->setText(Q(r.City));
    province_->setText(Q(r.Province));
    postCode_->setText(Q(r.PostCode));
    vatNumber_->setText(Q(r.VatNumber));
    taxCode_->setText(Q(r.TaxCode));
    phone_->setText(Q(r.Phone));
    fax_->setText(Q(r.Fax));
    const QString email = Q(r.Email);
    emailLine1_->setText(email.left(kEmailFirstLine));
    emailLine2_->setText(email.mid(kEmailFirstLine, kEmailSecondLine));
    paymentTerms_->setText(Q(r.PaymentTerms));
    // The birth labels exist for a supplier only, so this test stands in for the kind.
    if (birthDate_) {
        birthDate_->setText(Q(BirthDateOf(r)));
        birthPlace_->setText(Q(r.BirthPlace));
        birthProvince_->setText(Q(r.BirthProvince));
    }
    ShowNotes(notes_, r.Notes);
    const QString shownName = nameLine1_->text();
    // setChecked() does not emit clicked(), so this does not start fillDueDateList() and a second
    // read; the dues already in the card are shown directly.
    option1_->setChecked(true);
    showDues(Dues::All, card->dues);
    // The box takes the stored spelling of the name, and a later click on an option searches with
    // it.
    text1_->setText(shownName);
}

// Returns nothing when no party of this kind has the name. A dues archive that cannot be opened
// still gives a card, with an empty list. The code is passed by value, so reading the dues cannot
// alter the key they are compared with.
std::optional<CardWindow::PartyCard> CardWindow::readCard(const std::string &name, Dues dues) const {
    auto &s = core::State();
    if (!ReadPartyByName(name, kind_)) return std::nullopt;
    PartyCard card{s.AccountRec, {}};
    card.dues = ListPartyDues(kind_, s.PrimaryKeyOut, dues);
    return card;
}

// Finds the party again from the name box on each click instead of filtering the lines on show, so
// the list reflects the archive at that moment.
void CardWindow::fillDueDateList(Dues dues) {
    core::Operation shown(core::kShowLeftText);
    const std::optional<PartyCard> card = readCard(text1_->text().toStdString(), dues);
    if (shown.Left()) return;
    if (!card) return refuseName(dues);
    showDues(dues, card->dues);
}

void CardWindow::showDues(Dues dues, const DueList &list) {
    list1_->clear();
    const bool unpaid = dues == Dues::Unpaid;
    totalCaption_->setVisible(unpaid);
    total_->setVisible(unpaid);
    for (const std::string &line : list.lines) list1_->addItem(Q(line));
    // Set for every choice, but visible for unpaid dues only. The figure is the sum of the lines
    // listed: two open dues of 100.00 and 50.50 give 150.50.
    total_->setFigure(Q(core::FormatNumber(list.total, kDueAmountMask)));
}

// The total is cleared after showDues(), which would otherwise leave the figure of an empty list;
// under "Non pagate" the box therefore stays visible but blank.
void CardWindow::refuseName(Dues dues) {
    showDues(dues, DueList{});
    total_->clear();
    platform::Beep();
    text1_->setFocus(Qt::OtherFocusReason);
}

void CardWindow::openMailLink() {
    // The two lines are joined without a separator because they are consecutive pieces of one
    // address.
    const std::optional<QUrl> link = MailLink(emailLine1_->text() + emailLine2_->text());
    if (!link) {
        platform::Beep();
        return;
    }
    // Full encoding turns characters that a URL cannot carry into percent codes, a blank into %20
    // for example, before the link leaves the program.
    platform::OpenWithDesktop(link->toString(QUrl::FullyEncoded));
}

}  // namespace parties
