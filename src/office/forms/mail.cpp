/*
 * Builds the e-mail window and hands its one message to the mail program. The list is filled from
 * the customers or the suppliers, and recipients_ holds the same entries in the same order, so a
 * row number of the list is also an index into recipients_. Sending walks the rows, takes the
 * ticks from the list and the addresses from recipients_, and calls HandOverMail once for each
 * ticked row whose address passes the check. LoadMailRecipients replaces the list and recipients_,
 * and the two must change together.
 */
#include "office/forms/mail.h"

#include "core/message.h"
#include "core/operation.h"
#include "core/state.h"
#include "office/forms/placement.h"
#include "platform/beep.h"
#include "platform/print.h"
#include "platform/seams.h"
#include "shell/hourglass.h"
#include "shell/listcontrol.h"
#include "shell/popups.h"

#include <QCheckBox>
#include <QColor>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <utility>

namespace office {

namespace {

// The hook lives in a function-local static, so it is built on first use and
// SetAttachmentDialogHook can be called before anything else here has run.
platform::Seam<AttachmentDialogHook> &AttachmentDialog() {
    static platform::Seam<AttachmentDialogHook> hook("office::SetAttachmentDialogHook");
    return hook;
}

// A set hook answers in place of the dialog. Otherwise cancelling gives an empty string, and
// ChooseAttachment writes that into text10_ too, so a cancelled choice also empties the path that
// stood there.
QString ChooseAttachmentFile(QWidget *parent) {
    if (AttachmentDialog()) return AttachmentDialog()();
    QFileDialog dialog(parent, "Inserisci allegato", QString(), "*.*");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (shell::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}

template <class Control>
Control *Named(Control *control, const char *name) {
    control->setObjectName(name);
    return control;
}

}  // namespace

void SetAttachmentDialogHook(AttachmentDialogHook hook) { AttachmentDialog() = std::move(hook); }

POSTA1::POSTA1() : shell::Form("POSTA1") {
    tabs_ = Named(new QTabWidget(this), "SSTab1");
    const QFont fixed(platform::ResolvedFontFamily("Courier New"));

    // The tab "Testo".
    auto *text = new QWidget;
    auto *grid = new QGridLayout(text);
    text9_ = Named(new QLineEdit, "text9");
    textBox1_ = Named(new QTextEdit, "TextBox1");
    textBox1_->setAcceptRichText(false);
    check1_ = Named(new QCheckBox("Allegato:"), "Check1");
    text10_ = Named(new QLineEdit, "text10");
    command6_ = Named(new QPushButton("..."), "command6");
    check9_ = Named(new QCheckBox("Un'email alla volta"), "Check9");
    grid->addWidget(new QLabel("Oggetto email"), 0, 0, 1, 3);
    grid->addWidget(text9_, 1, 0, 1, 3);
    grid->addWidget(new QLabel("Testo email"), 2, 0, 1, 3);
    grid->addWidget(textBox1_, 3, 0, 1, 3);
    grid->addWidget(check1_, 4, 0);
    grid->addWidget(text10_, 4, 1);
    grid->addWidget(command6_, 4, 2);
    grid->addWidget(check9_, 5, 0, 1, 3);
    tabs_->addTab(text, "Testo");

    // The tab "Nominativi".
    auto *names = new QWidget;
    auto *namesLayout = new QVBoxLayout(names);
    option1_ = Named(new QRadioButton("Clienti"), "Option1");
    option2_ = Named(new QRadioButton("Fornitori"), "Option2");
    auto *options = new QHBoxLayout;
    options->addWidget(option1_);
    options->addWidget(option2_);
    options->addStretch();
    // Two blanks, the ten letters of the first word and 21 blanks put the second word at character
    // 33, counted from 0. That column holds in a fixed-pitch font, hence the same font on label
    // and list.
    label3_ = Named(new QLabel("  Nominativo" + QString(21, u' ') + "Email"), "Label3");
    label3_->setFont(fixed);
    list1_ = Named(new QListWidget, "List1");
    list1_->setFont(fixed);
    shell::AlignHeadingOverCheckList(label3_, list1_);
    command3_ = Named(new QPushButton("Deseleziona tutto"), "Command3");
    namesLayout->addLayout(options);
    namesLayout->addWidget(label3_);
    namesLayout->addWidget(list1_);
    namesLayout->addWidget(command3_);
    tabs_->addTab(names, "Nominativi");

    command1_ = Named(new QPushButton("Invia"), "command1");
    command2_ = Named(new QPushButton("&Annulla"), "Command2");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(command1_);
    bottom->addWidget(command2_);
    layout->addLayout(bottom);

    // A click on an option, the chosen one too, reads the list again.
    connect(option1_, &QRadioButton::clicked, this, [this] { LoadMailRecipients(parties::PartyKind::Customer); });
    connect(option2_, &QRadioButton::clicked, this, [this] { LoadMailRecipients(parties::PartyKind::Supplier); });
    connect(command1_, &QPushButton::clicked, this, &POSTA1::SendToCheckedRecipients);
    shell::CloseButton(this, command2_);
    connect(command3_, &QPushButton::clicked, this, &POSTA1::ClearRecipientChecks);
    connect(command6_, &QPushButton::clicked, this, &POSTA1::ChooseAttachment);

    shell::ExcludeFromEditPopups(text10_);   // the attachment path has no edit popup
    shell::PlaceHighWhenShown(this);
    tabs_->setCurrentIndex(0);
    ShowTabBackground(tabs_, {QColor(215, 240, 247), QColor(189, 211, 255), QColor(224, 224, 224)});
    // setChecked does not emit clicked, so the connection above does not run and the first list
    // has to be read explicitly.
    option1_->setChecked(true);
    LoadMailRecipients(parties::PartyKind::Customer);
}

void POSTA1::LoadMailRecipients(parties::PartyKind kind) {
    shell::Hourglass busy;
    core::Operation shown(core::kShowLeftText);
    // The qualifier is needed: inside the class the plain name means this method, not the free
    // function that reads the parties.
    auto recipients = office::LoadMailRecipients(kind);
    // What was not read is not shown: the list keeps what it showed.
    if (shown.Left()) return;
    list1_->clear();
    recipients_ = std::move(recipients);
    for (const MailRecipient &r : recipients_) {
        auto *item = new QListWidgetItem(QString::fromStdString(r.line), list1_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(r.ticked ? Qt::Checked : Qt::Unchecked);
    }
    if (list1_->count() > 0) list1_->setCurrentRow(0);
}

void POSTA1::ClearRecipientChecks() {
    for (int i = 0; i < list1_->count(); ++i) list1_->item(i)->setCheckState(Qt::Unchecked);
}

void POSTA1::ChooseAttachment() { text10_->setText(ChooseAttachmentFile(this)); }

void POSTA1::SendToCheckedRecipients() {
    shell::Hourglass busy;
    const auto &param = core::State().ParamRec;
    // The fields are read once, before the loop, so that all recipients of a run get the same
    // subject, text and path.
    const MailMessage message{text9_->text(), textBox1_->toPlainText(), text10_->text()};
    for (int i = 0; i < list1_->count() && i < static_cast<int>(recipients_.size()); ++i) {
        if (list1_->item(i)->checkState() != Qt::Checked) continue;
        const QString address = QString::fromStdString(recipients_[i].address);
        // An address that MailLink turns down is passed over without a message, and the run goes
        // on.
        if (!parties::MailLink(address)) continue;
        // The first failure ends the run. With rows 0, 1 and 2 ticked and a failure at row 1, row
        // 0 has been handed over already and row 2 is not tried.
        if (!HandOverMail(param.MailClient, QString::fromStdString(param.MailClientPath), address, message)) {
            platform::Beep();
            core::ShowMessage("Impossibile avviare il programma di posta", core::kStyleExclamation, "");
            return;
        }
        // The message box holds the loop until it is closed; it appears after the last hand-over
        // too.
        if (check9_->isChecked()) core::ShowMessage("Premere OK per continuare", core::kStyleInformation, "");
    }
}

}  // namespace office
