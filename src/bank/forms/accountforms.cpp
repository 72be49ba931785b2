/*
 * Builds the windows that register, change, show and delete a bank account, and moves the
 * account's fields between the controls and a record. One class serves the first three by its
 * role: the constructor places what the role needs, and the pointers to the other role's boxes
 * stay null. In the change role, choosing an account keeps its key, the record as read and a mark,
 * and the save hands these on with the boxes so that the update can tell what the user changed.
 * Leaving the description checks it, and a refusal there also stops the save click that left the
 * box.
 */
#include "bank/forms/accountforms.h"

#include "core/message.h"
#include "core/operation.h"
#include "platform/beep.h"
#include "shell/fields.h"
#include "shell/numberbox.h"
#include "shell/twips.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

namespace bank {

using shell::TwipsRect;

namespace {

void NoAccountChosen() {
    platform::Beep();
    core::ShowMessage("Non è stato inserito nessun conto corrente", 48, "");
}

// Calls `accepted` when the focus moves from `field` to another control of its window; on false the
// focus goes back to the field (from the event loop) and `refused` holds it for the click that left it.
class LeaveWatcher : public QObject {
public:
    // The field is also the parent, so the watcher is deleted with it and needs no pointer kept
    // elsewhere.
    LeaveWatcher(QWidget *field, std::function<bool()> accepted, shell::RefusedLeave *refused)
        : QObject(field), field_(field), accepted_(std::move(accepted)), refused_(refused) {
        field->installEventFilter(this);
    }

protected:
    // False is returned on each path, so the field still handles its own focus event. A refusal
    // works by bringing the focus back afterwards, not by swallowing the event.
    bool eventFilter(QObject *watched, QEvent *event) override {
        refused_->seen(watched, event);
        if (event->type() != QEvent::FocusOut || !shell::IsFocusMove(static_cast<QFocusEvent *>(event), field_)) return false;
        // An earlier refusal is forgotten before the new check, so that a description accepted now
        // does not leave the save blocked.
        refused_->clear();
        if (accepted_()) return false;
        refused_->refused(field_, static_cast<QFocusEvent *>(event));
        // The focus is still on its way to the other control here, and setting it at once would
        // interfere with that move. With the field as context, the call is dropped if the field is
        // deleted first.
        QTimer::singleShot(0, field_, [field = field_] { field->setFocus(); });
        return false;
    }

private:
    QWidget *field_;
    std::function<bool()> accepted_;
    shell::RefusedLeave *refused_;
};

}  // namespace

// Register has no account list above the tabs, so they start at 120 twips and the window is 5520
// high; the other roles start them at 720 and are 6120 high.
BankAccountWindow::BankAccountWindow(const QString &name, Role role) : shell::Form(name), role_(role) {
    const int top = role == Role::Register ? 120 : 720;
    resize(shell::TwipsToPixels(7200), shell::TwipsToPixels(top + 5400));
    if (role != Role::Change) shell::PlaceHighWhenShown(this);
    if (role != Role::Register) {
        Combo1 = Place<AccountBox>(this, "Combo1", TwipsRect(240, 180, 4800, 315));
        // This signal comes from a choice by the user, not from code that fills the list, so
        // loading the list reads no account.
        connect(Combo1, &QComboBox::activated, this, &BankAccountWindow::chosen);
    }
    TabPro1 = Place<QTabWidget>(this, "TabPro1", TwipsRect(120, top, 6960, 4500));
    auto *dati = new QWidget;
    dati->setObjectName("Dati");
    auto *note = new QWidget;
    note->setObjectName("Note");
    TabPro1->addTab(dati, QString::fromUtf8("Dati"));
    TabPro1->addTab(note, QString::fromUtf8("Note"));

    struct Box {
        const char *name;
        const char *caption;
        int left, top, width, length;
        QLineEdit *BankAccountWindow::*member;
        int label;   // VISCC's label
    };
    // One row for each box: its place in twips, its longest text, the member that gets the pointer
    // and the number of the label used in the view. A length of 5 also selects the digit box
    // below, so another field of that length would accept digits only.
    const Box boxes[] = {
        {"text1", "Descrizione", 240, 300, 4200, 30, &BankAccountWindow::text1, 1},
        {"text2", "Indirizzo", 240, 900, 4200, 30, &BankAccountWindow::text2, 2},
        {"text3", "Città", 240, 1500, 4200, 30, &BankAccountWindow::text3, 3},
        {"text4", "Numero conto corrente", 240, 2100, 4200, 30, &BankAccountWindow::text4, 4},
        {"text5", "Abi", 240, 2700, 1000, 5, &BankAccountWindow::text5, 5},
        {"text6", "Cab", 1440, 2700, 1000, 5, &BankAccountWindow::text6, 6},
        {"text7", "Telefono", 240, 3300, 2000, 15, &BankAccountWindow::text7, 7},
        {"Text8", "Fax", 2440, 3300, 2000, 13, &BankAccountWindow::Text8, 8},
        {"text9", nullptr, 240, 3660, 2000, 15, &BankAccountWindow::text9, 9},
    };
    for (const Box &b : boxes) {
        if (b.caption) new QLabel(QString::fromUtf8(b.caption), dati);
        // The label just created is the last child of its kind, which is how back() finds it; no
        // other label may be created between these two lines.
        if (b.caption) dati->findChildren<QLabel *>().back()->setGeometry(TwipsRect(b.left, b.top - 240, b.width, 240));
        const QRect place = TwipsRect(b.left, b.top, b.width, 300);
        if (role == Role::View) {
            // The view gets a label where the other roles get a box. The box pointers stay null
            // there, so boxes(), clearBoxes() and showAccount() must not run in that role.
            Label[b.label] = Place<QLabel>(dati, QString("Label%1").arg(b.label), place);
            continue;
        }
        QLineEdit *box = b.length == 5 ? Place<shell::DigitBox>(dati, b.name, place) : Place<QLineEdit>(dati, b.name, place);
        // Abi and Cab: a key that is no digit is dropped with a beep, Return too.
        if (b.length == 5) shell::BeepOnEnter(box);
        box->setMaxLength(b.length);
        this->*b.member = box;
    }
    if (role == Role::View) {
        Place<QLabel>(dati, "LabelSaldo", TwipsRect(240, 4020, 1000, 300), QString::fromUtf8("Saldo"));
        // The same label under two pointers: the array holds it as a plain label, `balance_` keeps
        // the type that has setFigure().
        Label[10] = balance_ = Place<shell::FigureLabel>(dati, "Label10", TwipsRect(1440, 4020, 2000, 300));
    }
    RichTextBox1 = Place<QTextEdit>(note, "RichTextBox1", TwipsRect(120, 120, 6600, 3900));
    // Notes are stored as plain text, so formatting is dropped when it is pasted rather than lost
    // at the save.
    RichTextBox1->setAcceptRichText(false);
    RichTextBox1->setReadOnly(role == Role::View);

    if (role != Role::View) {
        command1 = Place<QPushButton>(this, "command1", TwipsRect(4200, top + 4620, 1335, 375), QString::fromUtf8("&Registra"));
        Command2 = Place<QPushButton>(this, "Command2", TwipsRect(5640, top + 4620, 1335, 375), QString::fromUtf8("&Annulla"));
        connect(command1, &QPushButton::clicked, this, &BankAccountWindow::save);
        shell::CloseButton(this, Command2);
        new LeaveWatcher(text1, [this] { return descriptionLeft(); }, &descriptionRefused_);
        shell::TypeCommaOnKeypadDecimal(this);
        setTabOrder(text1, text2);
    }
    // The account chosen leads into its card's first box, past the tab strip.
    if (role == Role::Change) shell::LeadInto(Combo1, text1);
    // Register must not come here: its Combo1 is null and loadList() would hand that on.
    if (role != Role::Register) loadList();
}

// Fields without a control, the balance among them, keep the defaults of a new record, so the
// result is no full copy of a stored account. Note the crossing at the end: Text8 holds the fax
// and text9 the extra line.
core::BankAccountRecord BankAccountWindow::boxes() const {
    core::BankAccountRecord r;
    r.Description = S(text1->text());
    r.Address = S(text2->text());
    r.City = S(text3->text());
    r.AccountNumber = S(text4->text());
    r.Abi = S(text5->text());
    r.Cab = S(text6->text());
    r.Phone = S(text7->text());
    r.ExtraLine = S(text9->text());
    r.Fax = S(Text8->text());
    r.Notes = S(RichTextBox1->toPlainText());
    return r;
}

void BankAccountWindow::clearBoxes() {
    for (QLineEdit *box : {text1, text2, text3, text4, text5, text6, text7, Text8, text9}) box->clear();
    RichTextBox1->clear();
    // The first tab is brought forward before the focus is set, because a box on a hidden page
    // cannot take the focus at once.
    TabPro1->setCurrentIndex(0);
    text1->setFocus();
}

// Without the cash account, which therefore cannot be picked in these windows.
void BankAccountWindow::loadList() { ShowReadAccounts(Combo1, false); }

// Reads the account picked in the list, into the labels for the view or into the boxes for a
// change. When the read gives nothing, the boxes and `chosenKey_` stay with the earlier account
// although the list names the new one; save() compares the two keys for this reason.
void BankAccountWindow::chosen() {
    const AccountEntry *entry = Combo1->entry();
    if (!entry) return;
    core::Operation shown(role_ == Role::View ? core::kShowLeftText : core::kLoadLeftText);
    const auto account = ReadBankAccount(entry->key);
    if (!account) return;
    if (role_ == Role::View) {
        // The empty first element makes the index equal the label number: element 8, the fax, goes
        // to Label8 and element 9, the extra line, to Label9.
        const std::string fields[] = {"", account->Description, account->Address, account->City,
                                      account->AccountNumber, account->Abi, account->Cab, account->Phone,
                                      account->Fax, account->ExtraLine};
        for (int i = 1; i <= 9; ++i) Label[i]->setText(Q(fields[i]));
        balance_->setFigure(Q(AccountBalanceText(*account)));
        RichTextBox1->setPlainText(Q(account->Notes));
        return;
    }
    chosenKey_ = entry->key;
    loaded_ = *account;
    readAt_ = core::LandingMark();
    showAccount(*account);
}

// Fills the boxes only and leaves `loaded_` to the caller, because after a refused save the values
// shown and those counted as loaded can differ.
void BankAccountWindow::showAccount(const core::BankAccountRecord &account) {
    text1->setText(Q(account.Description));
    text2->setText(Q(account.Address));
    text3->setText(Q(account.City));
    text4->setText(Q(account.AccountNumber));
    text5->setText(Q(account.Abi));
    text6->setText(Q(account.Cab));
    text7->setText(Q(account.Phone));
    Text8->setText(Q(account.Fax));
    text9->setText(Q(account.ExtraLine));
    RichTextBox1->setPlainText(Q(account.Notes));
}

// An empty description may be left, so the user can move on without typing one. In the change role
// the account's own key is passed, or its unchanged description would be found taken by itself.
bool BankAccountWindow::descriptionLeft() {
    if (text1->text().isEmpty()) return true;
    return CheckBankAccountDescription(S(text1->text()), role_ == Role::Change ? chosenKey_ : std::string());
}

void BankAccountWindow::save() {
    // A click straight from a description refused as it is left: that has told the user already.
    if (descriptionRefused_.backTo()) return;
    if (role_ == Role::Register) {
        // The boxes are emptied only after the account is stored; after a refusal or failure the
        // entries stay for another try.
        if (AddBankAccount(boxes()) == Outcome::Done) clearBoxes();
        return;
    }
    if (Combo1->currentText().isEmpty()) return;
    const AccountEntry *entry = Combo1->entry();
    if (!entry) return NoAccountChosen();
    // Example: account A is loaded, then the name of B is typed without choosing it. entry() now
    // gives B's key while `chosenKey_` is still A's, and going on would write A's boxes over B.
    if (chosenKey_ != entry->key) return NoAccountChosen();   // the boxes show another account
    std::optional<core::TakeUp<core::BankAccountRecord>> takeUp;
    if (UpdateBankAccount(entry->key, loaded_, boxes(), readAt_, &takeUp) != Outcome::Done) {
        // Refused for a change made meanwhile: the card shows what stands where the user changed nothing,
        // so that the next "Registra" lands what it shows.
        if (!takeUp) return;
        // The base of comparison and the mark are renewed together with the boxes. Against the old
        // record, values taken over from another workstation would count as changes by this user.
        loaded_ = takeUp->loaded;
        readAt_ = takeUp->readAt;
        showAccount(takeUp->shown);
        return;
    }
    // If the list cannot be read again, Combo1 keeps its old text. The cleared key then makes the
    // next save stop at the key comparison instead of writing the emptied boxes over the account.
    chosenKey_.clear();
    clearBoxes();
    loadList();
    text1->setFocus();
}

ANNCC::ANNCC() : shell::Form("ANNCC") {
    resize(shell::TwipsToPixels(5400), shell::TwipsToPixels(1500));
    Combo1 = Place<AccountBox>(this, "Combo1", TwipsRect(240, 240, 4900, 315));
    command1 = Place<QPushButton>(this, "command1", TwipsRect(2300, 840, 1335, 375), QString::fromUtf8("OK"));
    Command2 = Place<QPushButton>(this, "Command2", TwipsRect(3780, 840, 1335, 375), QString::fromUtf8("&Annulla"));
    connect(command1, &QPushButton::clicked, this, &ANNCC::deleteAccount);
    shell::CloseButton(this, Command2);
    // The cash account is left out, so it cannot be chosen for deletion.
    ShowReadAccounts(Combo1, false);
}

// The window closes only after a deletion. For an account with movements, or after a failure, it
// stays open with the choice as it was.
void ANNCC::deleteAccount() {
    if (Combo1->currentText().isEmpty()) return;
    const AccountEntry *entry = Combo1->entry();
    if (!entry) return NoAccountChosen();
    if (DeleteBankAccount(entry->key) == DeleteOutcome::Deleted) closeForm();
}

}  // namespace bank
