/*
 * Gives a master or an account of the chart a new description. Leaving the search field runs
 * searchLeft, which looks the name up and keeps the record's code in foundCode_. renameAccount
 * then reads the record again by that code, changes the description alone and rewrites it. The
 * code ties the two steps together, because the name is the very thing being changed.
 */
#include "core/archives.h"
#include "core/text.h"
#include "core/message.h"
#include "core/status.h"
#include "masterdata/chart.h"
#include "masterdata/forms.h"
#include "platform/beep.h"
#include "shell/fields.h"
#include "shell/twips.h"

#include <QFocusEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace masterdata {

using shell::TwipsRect;

namespace {

// The same archive also holds customers and suppliers, under the kinds "c" and "f"; this window
// must not rename those.
bool MasterOrAccount(const core::AccountRecord &r) { return r.Kind == "m" || r.Kind == "cc"; }

}  // namespace

VARPC::VARPC() : shell::Form("VARPC", QString::fromUtf8("Variazione conti")) {
    resize(shell::TwipsToPixels(6600), shell::TwipsToPixels(2160));
    const QFont courier("Courier New", 10);

    auto *label1 = new QLabel(QString::fromUtf8("Mastro/Conto"), this);
    label1->setObjectName("Label1");
    label1->setGeometry(TwipsRect(240, 270, 1200, 255));
    text7_ = new QLineEdit(this);
    text7_->setObjectName("text7");
    text7_->setMaxLength(30);
    text7_->setFont(courier);
    text7_->setGeometry(TwipsRect(1440, 240, 4920, 315));

    auto *label2 = new QLabel(QString::fromUtf8("Descrizione:"), this);
    label2->setObjectName("Label2");
    label2->setGeometry(TwipsRect(240, 750, 1200, 255));
    text1_ = new QLineEdit(this);
    text1_->setObjectName("text1");
    text1_->setMaxLength(30);
    text1_->setFont(courier);
    text1_->setGeometry(TwipsRect(1440, 720, 4920, 315));

    auto *command1 = new QPushButton(QString::fromUtf8("&Registra"), this);
    command1->setObjectName("command1");
    command1->setGeometry(TwipsRect(3480, 1440, 1335, 375));
    auto *command2 = new QPushButton(QString::fromUtf8("&Annulla"), this);
    command2->setObjectName("Command2");
    command2->setGeometry(TwipsRect(5025, 1440, 1335, 375));

    // The lookup is given the same two kinds that MasterOrAccount accepts; a name typed by hand
    // can still match another kind, so searchLeft checks again.
    shell::LookupField *lookup = shell::AttachNameField(text7_, "ricerca9", {"m", "cc"});
    connect(lookup, &shell::LookupField::fieldLeft, this, &VARPC::searchLeft);
    text7_->installEventFilter(this);
    text1_->installEventFilter(this);
    connect(command1, &QPushButton::clicked, this, &VARPC::renameAccount);
    connect(command2, &QPushButton::clicked, this, &shell::Form::closeForm);
}

bool VARPC::eventFilter(QObject *watched, QEvent *event) {
    // Only a move between controls: the window becoming active again changes nothing.
    if (event->type() == QEvent::FocusIn && shell::IsFocusMove(static_cast<QFocusEvent *>(event))) {
        if (watched == text7_) {
            // Going back to the search field starts another rename, so a description typed for the
            // previous record is dropped.
            text1_->clear();
        } else if (watched == text1_) {
            // After the click that gave the focus has placed the caret.
            QTimer::singleShot(0, text1_, [field = text1_] { field->selectAll(); });
        }
    }
    // The event is passed on in each case, so the fields still receive their focus normally.
    return shell::Form::eventFilter(watched, event);
}

void VARPC::searchLeft() {
    auto &s = core::State();
    const std::string text = text7_->text().toStdString();
    if (text.empty()) return;
    // Index 1 finds the record by its name; a record that exists but is of another kind is refused
    // like one not found.
    if (core::ArchiveGet(s.hChartOfAccounts, 1, isam::kReadKey, text, s.AccountRec) != 0 ||
        !MasterOrAccount(s.AccountRec)) {
        // Only a record found and accepted can be renamed: a refused one is forgotten.
        foundCode_.clear();
        platform::Beep();
        text7_->setFocus();
        return;
    }
    // Copied at once, since PrimaryKeyOut belongs to the last read and the shared state serves
    // other reads too.
    foundCode_ = s.PrimaryKeyOut;
}

void VARPC::refuse(const char *text) {
    platform::Beep();
    core::ShowMessage(text, core::kStyleExclamation, "Errore");
    // The fault lies in the new description, so focus goes there; where the record itself is at
    // fault, renameAccount sends focus to text7_ instead.
    text1_->setFocus();
}

void VARPC::renameAccount() {
    auto &s = core::State();
    const std::string description = core::TrimBlanks(text1_->text().toStdString());
    if (description.empty()) return refuse("Non è stata inserita la descrizione");
    if (foundCode_.empty()) {
        platform::Beep();
        text7_->setFocus();
        return;
    }
    // The record itself does not count: a description can be rewritten in other letter case.
    if (DescriptionTaken(description, foundCode_)) return refuse("Descrizione già registrata");

    // Read again just before the rewrite, so that every other field keeps its stored value.
    core::ArchiveGet(s.hChartOfAccounts, 0, isam::kReadKey, foundCode_, s.AccountRec);
    core::CheckArchiveStatus(core::kOpRead, "pc", 198);
    if (s.ArchiveStatus != 0) return;
    // The record may have changed since the search, so its kind is checked once more and the code
    // is forgotten if it no longer fits.
    if (!MasterOrAccount(s.AccountRec)) {
        foundCode_.clear();
        platform::Beep();
        text7_->setFocus();
        return;
    }
    s.AccountRecW = s.AccountRec;
    s.AccountRecW.Description = description;
    core::ArchivePut(s.hChartOfAccounts, foundCode_, s.AccountRecW, isam::kPutRewrite);
    core::CheckArchiveStatus(core::kOpWrite, "pc", 199);
    if (s.ArchiveStatus != 0) return;
    // The fields are cleared only after both the rewrite and the flush have reported 0; a failure
    // leaves the entry in place.
    core::ArchiveFlush(s.hChartOfAccounts);
    core::CheckArchiveStatus(core::kOpWrite, "pc", 200);
    if (s.ArchiveStatus != 0) return;
    text7_->clear();
    text1_->clear();
    text7_->setFocus();
}

}  // namespace masterdata
