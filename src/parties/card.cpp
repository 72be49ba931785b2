#include "core/archives.h"
#include "core/dates.h"
#include "core/text.h"
#include "parties/forms.h"
#include "platform/beep.h"
#include "platform/desktop.h"
#include "shell/fields.h"
#include "shell/twips.h"

#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>

#include <cstdlib>

namespace parties {

using shell::TwipsRect;

namespace {

const char *const kAmountMask = "###,###,##0.00";

// The e-mail shows its first 24 characters on one line and the next 16 on the line below.
constexpr int kEmailFirstLine = 24;
constexpr int kEmailSecondLine = 16;

QString Q(const std::string &text) { return QString::fromStdString(text); }

// The value of a text's leading digits (0 when it has none).
long long LeadingNumber(const std::string &text) { return std::strtoll(text.c_str(), nullptr, 10); }

QString DisplayDate(const std::string &key) { return Q(core::DigitsToDate(core::KeyToMaskDigits(key))); }

// One line of the due list: number, document date, amount, due date, payment date and payment type.
template <class Due>
QString DueLine(const Due &due, PartyKind kind) {
    const bool customer = kind == PartyKind::Customer;
    const QString number = customer ? QString::number(LeadingNumber(due.DocumentNumber)) : Q(due.DocumentNumber);
    const QString paid = DisplayDate(due.PaymentDate);
    // An open due (no payment date) shows blanks in place of the date.
    const QString paymentDate = LeadingNumber(paid.toStdString()) == 0 ? QString(10, ' ') : paid.leftJustified(10);
    return number.leftJustified(customer ? 6 : 16) + ' ' + DisplayDate(due.DocumentDate).leftJustified(10) + ' ' +
           Q(core::FormatNumber(due.Amount, kAmountMask)).rightJustified(14) + ' ' +
           DisplayDate(due.DueDate).leftJustified(10) + ' ' + paymentDate + QString(customer ? 2 : 4, ' ') +
           Q(due.PaymentType);
}

// The dues of the party `code` in index 7 (party code and due date) that the option takes, added to the
// list; returns their total.
template <class Due>
double ListDues(std::int32_t handle, const std::string &code, CardWindow::Dues dues, PartyKind kind,
                QListWidget *list) {
    Due due;
    // A due stored under the bare code (no due date) is found by the positioning read itself.
    int status = core::ArchiveGet(handle, 7, isam::kReadKey, code, due);
    if (status != 0) status = core::ArchiveGet(handle, 7, isam::kReadNext, std::string(), due);
    double total = 0;
    while (status == 0 && due.PartyCode == code) {
        const bool paid = !due.PaymentDate.empty();
        if (dues == CardWindow::Dues::All || paid == (dues == CardWindow::Dues::Paid)) {
            list->addItem(DueLine(due, kind));
            total += due.Amount;
        }
        status = core::ArchiveGet(handle, 7, isam::kReadNext, std::string(), due);
    }
    core::State().ArchiveStatus = 0;
    return total;
}

}  // namespace

QLabel *CardWindow::value(QWidget *page, const char *name, const QRect &geometry) {
    auto *label = new QLabel(page);
    label->setObjectName(name);
    label->setFont(QFont("Courier New", 10));
    label->setFrameShape(QFrame::Box);
    label->setGeometry(geometry);
    return label;
}

CardWindow::CardWindow(PartyKind kind)
    : shell::Form(kind == PartyKind::Customer ? "VISCLI" : "visforn",
                  QString::fromUtf8(kind == PartyKind::Customer ? "Scheda cliente" : "Scheda fornitore")),
      kind_(kind) {
    const bool customer = kind == PartyKind::Customer;
    resize(shell::TwipsToPixels(10800), shell::TwipsToPixels(5280));
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("SSTab1");
    tabs_->setGeometry(TwipsRect(120, 120, 10560, 4440));

    auto caption = [](QWidget *page, const char *name, const char *text, const QRect &geometry) {
        auto *label = new QLabel(QString::fromUtf8(text), page);
        label->setObjectName(name);
        label->setGeometry(geometry);
    };
    auto row = [](int i) { return 180 + i * 420; };

    auto *registry = new QWidget;
    registry->setObjectName("tabAnagrafica");
    caption(registry, "Label1", "Ragione sociale", TwipsRect(120, row(0) + 30, 1500, 255));
    nameLine1_ = value(registry, "nameLine1", TwipsRect(1680, row(0), 3960, 315));
    nameLine2_ = value(registry, "nameLine2", TwipsRect(1680, row(1), 3960, 315));
    caption(registry, "Label3", "Indirizzo", TwipsRect(120, row(2) + 30, 1500, 255));
    address_ = value(registry, "address", TwipsRect(1680, row(2), 3960, 315));
    caption(registry, "Label5", "Città", TwipsRect(120, row(3) + 30, 1500, 255));
    city_ = value(registry, "city", TwipsRect(1680, row(3), 2880, 315));
    caption(registry, "Label6", "Prov.", TwipsRect(4620, row(3) + 30, 540, 255));
    province_ = value(registry, "province", TwipsRect(5160, row(3), 480, 315));
    caption(registry, "Label4", "CAP", TwipsRect(120, row(4) + 30, 1500, 255));
    postCode_ = value(registry, "postCode", TwipsRect(1680, row(4), 900, 315));
    caption(registry, "Label7", "Partita iva ", TwipsRect(120, row(5) + 30, 1500, 255));
    vatNumber_ = value(registry, "vatNumber", TwipsRect(1680, row(5), 1680, 315));
    caption(registry, "Label9", "Codice fiscale", TwipsRect(120, row(6) + 30, 1500, 255));
    taxCode_ = value(registry, "taxCode", TwipsRect(1680, row(6), 2280, 315));
    caption(registry, "Label13", "Tel.", TwipsRect(5880, row(0) + 30, 840, 255));
    phone_ = value(registry, "phone", TwipsRect(6720, row(0), 3480, 315));
    caption(registry, "Label14", "Fax", TwipsRect(5880, row(1) + 30, 840, 255));
    fax_ = value(registry, "fax", TwipsRect(6720, row(1), 3480, 315));
    caption(registry, "Label30", "Email", TwipsRect(5880, row(2) + 30, 840, 255));
    emailLine1_ = value(registry, "emailLine1", TwipsRect(6720, row(2), 3480, 315));
    emailLine2_ = value(registry, "emailLine2", TwipsRect(6720, row(3), 3480, 315));
    caption(registry, "Label15", "Condizioni di pagamento", TwipsRect(5880, row(4) + 30, 4320, 255));
    paymentTerms_ = value(registry, "paymentTerms", TwipsRect(5880, row(5), 4320, 315));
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
    auto *heading = new QLabel(QString::fromUtf8(
                                   customer ? "N. e data fatt.          Importo Scadenza   Data pag.   Tipo"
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
    total_ = value(schedule, "Label4", TwipsRect(7080, 3570, 2160, 315));
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totalCaption_->hide();
    total_->hide();
    tabs_->addTab(schedule, QString::fromUtf8("Scadenze"));

    if (!customer) {
        auto *birth = new QWidget;
        birth->setObjectName("tabRitenuta");
        caption(birth, "Label201", "Data di nascita", TwipsRect(120, row(0) + 30, 1800, 255));
        birthDate_ = value(birth, "birthDate", TwipsRect(2040, row(0), 1560, 315));
        caption(birth, "Label202", "Comune di nascita", TwipsRect(120, row(1) + 30, 1800, 255));
        birthPlace_ = value(birth, "birthPlace", TwipsRect(2040, row(1), 3240, 315));
        caption(birth, "Label203", "Prov.", TwipsRect(120, row(2) + 30, 1800, 255));
        birthProvince_ = value(birth, "birthProvince", TwipsRect(2040, row(2), 480, 315));
        tabs_->addTab(birth, QString::fromUtf8("Dati per rit. d'acconto"));
    }

    notes_ = new QTextEdit;
    notes_->setObjectName("RichTextBox1");
    notes_->setReadOnly(true);
    notes_->setFocusPolicy(Qt::NoFocus);
    notes_->viewport()->installEventFilter(this);
    tabs_->addTab(notes_, QString::fromUtf8("Note"));
    ColourTabs(tabs_, true);

    auto *label16 = new QLabel(QString::fromUtf8(Traits(kind).caption), this);
    label16->setObjectName("Label16");
    label16->setGeometry(TwipsRect(120, 4800, 1080, 255));
    text1_ = new QLineEdit(this);
    text1_->setObjectName("text1");
    text1_->setMaxLength(30);
    text1_->setFont(QFont("Courier New", 10));
    text1_->setGeometry(TwipsRect(1200, 4770, 3960, 315));

    shell::LookupField *lookup = shell::AttachNameField(text1_, QString::fromUtf8(Traits(kind).lookupList),
                                                        {QString::fromUtf8(Traits(kind).kind)});
    connect(lookup, &shell::LookupField::fieldLeft, this, &CardWindow::loadPartyCard);
    connect(lookup, &shell::LookupField::lookupClosed, this, &CardWindow::loadPartyCard);
    connect(text1_, &QLineEdit::returnPressed, this, &CardWindow::loadPartyCard);
    connect(option1_, &QRadioButton::clicked, this, [this] { fillDueDateList(Dues::All); });
    connect(option2_, &QRadioButton::clicked, this, [this] { fillDueDateList(Dues::Unpaid); });
    connect(option3_, &QRadioButton::clicked, this, [this] { fillDueDateList(Dues::Paid); });

    // The party handed over by the search window is shown at once.
    auto &s = core::State();
    const QString handed = Q(s.SelectedPartyName).trimmed();
    s.SelectedPartyName.clear();
    text1_->setFocus();
    if (!handed.isEmpty()) {
        text1_->setText(handed);
        loadPartyCard();
    }
}

bool CardWindow::eventFilter(QObject *watched, QEvent *event) {
    if ((watched == emailLine1_ || watched == emailLine2_) && event->type() == QEvent::MouseButtonDblClick) {
        openMailLink();
        return true;
    }
    if (notes_ && text1_ && watched == notes_->viewport() && event->type() == QEvent::MouseButtonPress)
        text1_->setFocus(Qt::MouseFocusReason);
    return shell::Form::eventFilter(watched, event);
}

void CardWindow::loadPartyCard() {
    auto &s = core::State();
    core::ClearStatusHint();
    const std::string name = text1_->text().toStdString();
    if (name.empty()) return;
    list1_->clear();
    total_->clear();
    if (!ReadPartyByName(name, kind_)) {
        // The party shown before stays on the card.
        platform::Beep();
        text1_->setFocus(Qt::OtherFocusReason);
        return;
    }
    const core::AccountRecord &r = s.AccountRec;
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
    if (birthDate_) {
        birthDate_->setText(r.BirthDate == kEmptyDateMask ? QString() : Q(r.BirthDate));
        birthPlace_->setText(Q(r.BirthPlace));
        birthProvince_->setText(Q(r.BirthProvince));
    }
    ShowNotes(notes_, r.Notes);
    const QString shownName = nameLine1_->text();
    option1_->setChecked(true);
    fillDueDateList(Dues::All);
    text1_->setText(shownName);
}

void CardWindow::fillDueDateList(Dues dues) {
    auto &s = core::State();
    list1_->clear();
    const bool unpaid = dues == Dues::Unpaid;
    totalCaption_->setVisible(unpaid);
    total_->setVisible(unpaid);
    if (!ReadPartyByName(text1_->text().toStdString(), kind_)) {
        platform::Beep();
        text1_->setFocus(Qt::OtherFocusReason);
        return;
    }
    const std::string code = s.PrimaryKeyOut;
    double total = 0;
    if (kind_ == PartyKind::Customer) {
        core::OpenCustomerScheduleArchive();
        if (s.ArchiveStatus == 0) {
            total = ListDues<core::CustomerDueDate>(s.hCustomerSchedule, code, dues, kind_, list1_);
            core::CloseCustomerScheduleArchive();
        }
    } else {
        core::OpenSupplierScheduleArchive();
        if (s.ArchiveStatus == 0) {
            total = ListDues<core::SupplierDueDate>(s.hSupplierSchedule, code, dues, kind_, list1_);
            core::CloseSupplierScheduleArchive();
        }
    }
    total_->setText(Q(core::FormatNumber(total, kAmountMask)));
}

void CardWindow::openMailLink() {
    const std::optional<QUrl> link = MailLink(emailLine1_->text() + emailLine2_->text());
    if (!link) {
        platform::Beep();
        return;
    }
    platform::OpenWithDesktop(link->toString(QUrl::FullyEncoded));
}

}  // namespace parties
