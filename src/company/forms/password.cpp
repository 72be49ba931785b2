/*
 * Builds the two password windows and turns their events into calls on the company rules, which
 * judge the passwords; the windows only react to the outcome. PASS makes one try for each OK and
 * closes itself once a try is accepted or the tries have run out. PASSW works in two stages:
 * leaving the first field checks the current password, and only its success enables the new
 * password, its confirmation and OK, which then saves. Both constructors reset the shared
 * AttemptCounter, so the count starts afresh with each window.
 */
#include "company/forms/password.h"

#include "company/company.h"
#include "company/companydata.h"
#include "company/forms/common.h"
#include "company/registry.h"
#include "core/state.h"
#include "platform/beep.h"
#include "shell/fields.h"
#include "shell/twips.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QValidator>

namespace company {

using shell::TwipsRect;

namespace {

QLineEdit *PasswordField(const char *name, QWidget *parent) {
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setEchoMode(QLineEdit::Password);
    field->setMaxLength(kPasswordLength);
    return field;
}

// A new password takes only characters that have a stored form; any other is refused with a beep.
class StoredFormValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Judges the whole text at each edit, not the single key; on Invalid the line edit keeps its
    // former text. An empty text passes, so the field can still be cleared. The stored form moves
    // each code page byte up by 3, so byte 252, stored as 255, is the last one accepted.
    State validate(QString &input, int &) const override {
        if (HasStoredForm(input.toStdString())) return Acceptable;
        platform::Beep();
        return Invalid;
    }
};

// Empties the field and gives it the focus back once the focus change under way is over.
void Refuse(QLineEdit *field) {
    field->clear();
    // With the field as the timer's context, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, field, [field] { field->setFocus(); });
}

}  // namespace

// ---- PASS ----

PASS::PASS() : shell::Form("PASS") {
    resize(shell::TwipsToPixels(3900), shell::TwipsToPixels(1500));
    text1_ = PasswordField("text1", this);
    text1_->setGeometry(TwipsRect(240, 240, 3420, 315));
    auto *command1 = AddButton(this, "command1", "OK", TwipsRect(1282, 840, 1335, 375));
    connect(command1, &QPushButton::clicked, this, &PASS::confirm);
    IgnoreEscape(this);
    // confirm() sets unloadByCode_ before it closes the window, so this ends the program only when
    // the close did not come from there.
    connect(this, &shell::Form::formClosed, this, [this] {
        if (!unloadByCode_) EndProgram();
    });
    auto &s = core::State();
    s.AttemptCounter = 0;
    // SCELTA reads this flag after the window has closed; an acceptance left from an earlier
    // choice would let the next company through.
    s.PasswordAccepted = false;
}

void PASS::confirm() {
    const PasswordTry outcome = TryCompanyPassword(text1_->text().toStdString());
    if (outcome == PasswordTry::Accepted) {
        unloadByCode_ = true;
        closeForm();
        return;
    }
    text1_->clear();
    if (outcome == PasswordTry::TooMany) {
        unloadByCode_ = true;
        EndProgram();
        closeForm();
        return;
    }
    text1_->setFocus();
}

// ---- PASSW ----

PASSW::PASSW() : shell::Form("PASSW") {
    resize(shell::TwipsToPixels(4680), shell::TwipsToPixels(2460));
    const char *captions[] = {"Password attuale", "Nuova password", "Conferma password"};
    QLabel *labels[3];
    QLineEdit *fields[3];
    for (int i = 0; i < 3; ++i) {
        const int top = 240 + i * 480;
        labels[i] = AddCaption(this, QString("Label%1").arg(i + 1), captions[i], TwipsRect(240, top + 30, 1800, 255));
        fields[i] = PasswordField(QString("text%1").arg(i + 1).toLatin1().constData(), this);
        fields[i]->setGeometry(TwipsRect(2100, top, 2340, 315));
    }
    text1_ = fields[0];
    text2_ = fields[1];
    text3_ = fields[2];
    label2_ = labels[1];
    label3_ = labels[2];
    for (QLineEdit *field : {text2_, text3_}) field->setValidator(new StoredFormValidator(field));
    command1_ = AddButton(this, "command1", "OK", TwipsRect(1560, 1740, 1335, 375));
    auto *command2 = AddButton(this, "Command2", "&Annulla", TwipsRect(3105, 1740, 1335, 375));
    connect(command1_, &QPushButton::clicked, this, &PASSW::save);
    shell::CloseButton(this, command2);
    text1_->installEventFilter(this);

    for (QWidget *w : std::initializer_list<QWidget *>{text2_, text3_, label2_, label3_, command1_})
        w->setEnabled(false);
    core::State().AttemptCounter = 0;
}

bool PASSW::eventFilter(QObject *watched, QEvent *event) {
    if (watched == text1_ && event->type() == QEvent::FocusOut && shell::IsFocusMove(static_cast<QFocusEvent *>(event), text1_))
        checkCurrent();
    return shell::Form::eventFilter(watched, event);
}

void PASSW::checkCurrent() {
    switch (CheckCurrentPassword(text1_->text().toStdString())) {
    case CurrentPassword::Opens: unlock(); break;
    case CurrentPassword::Wrong: Refuse(text1_); break;
    case CurrentPassword::NotTyped: break;
    }
}

void PASSW::unlock() {
    for (QWidget *w : std::initializer_list<QWidget *>{text2_, text3_, label2_, label3_, command1_})
        w->setEnabled(true);
    // unlock() runs inside the focus-out of text1_, so the focus is set only after that move has
    // ended; set at once, it could be overridden by the widget the user was moving to.
    QTimer::singleShot(0, text2_, [this] { text2_->setFocus(); });
}

void PASSW::save() {
    switch (ChangeCompanyPassword(text2_->text().toStdString(), text3_->text().toStdString())) {
    case PasswordChange::Saved: closeForm(); break;
    case PasswordChange::Refused: text2_->setFocus(); break;
    case PasswordChange::Failed: break;
    }
}

}  // namespace company
