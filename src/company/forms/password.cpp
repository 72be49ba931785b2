#include "company/common.h"
#include "company/company.h"
#include "company/forms.h"
#include "company/registry.h"
#include "core/archives.h"
#include "core/message.h"
#include "core/status.h"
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

bool g_accepted = false;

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
    State validate(QString &input, int &) const override {
        if (HasStoredForm(input.toStdString())) return Acceptable;
        platform::Beep();
        return Invalid;
    }
};

// Empties the field and gives it the focus back once the focus change under way is over.
void Refuse(QLineEdit *field) {
    platform::Beep();
    field->clear();
    QTimer::singleShot(0, field, [field] { field->setFocus(); });
}

}  // namespace

// ---- PASS ----

PASS::PASS() : shell::Form("PASS", "Password") {
    resize(shell::TwipsToPixels(3900), shell::TwipsToPixels(1500));
    text1_ = PasswordField("text1", this);
    text1_->setGeometry(TwipsRect(240, 240, 3420, 315));
    auto *command1 = new QPushButton("OK", this);
    command1->setObjectName("command1");
    command1->setGeometry(TwipsRect(1282, 840, 1335, 375));
    command1->setDefault(true);
    connect(command1, &QPushButton::clicked, this, &PASS::confirm);
    IgnoreEscape(this);
    connect(this, &shell::Form::formClosed, this, [this] {
        if (!unloadByCode_) EndProgram();
    });
    core::State().AttemptCounter = 0;
    g_accepted = false;
}

bool PASS::Accepted() { return g_accepted; }

void PASS::confirm() {
    auto &s = core::State();
    if (PasswordMatches(text1_->text().toStdString(), s.CompanyRec.Password)) {
        g_accepted = true;
        unloadByCode_ = true;
        closeForm();
        return;
    }
    platform::Beep();
    text1_->clear();
    ++s.AttemptCounter;
    if (s.AttemptCounter > 5) {
        unloadByCode_ = true;
        EndProgram();
        closeForm();
        return;
    }
    text1_->setFocus();
}

// ---- PASSW ----

PASSW::PASSW() : shell::Form("PASSW", "Cambio password") {
    resize(shell::TwipsToPixels(4680), shell::TwipsToPixels(2460));
    const char *captions[] = {"Password attuale", "Nuova password", "Conferma password"};
    QLabel *labels[3];
    QLineEdit *fields[3];
    for (int i = 0; i < 3; ++i) {
        const int top = 240 + i * 480;
        labels[i] = new QLabel(captions[i], this);
        labels[i]->setObjectName(QString("Label%1").arg(i + 1));
        labels[i]->setGeometry(TwipsRect(240, top + 30, 1800, 255));
        fields[i] = PasswordField(QString("text%1").arg(i + 1).toLatin1().constData(), this);
        fields[i]->setGeometry(TwipsRect(2100, top, 2340, 315));
    }
    text1_ = fields[0];
    text2_ = fields[1];
    text3_ = fields[2];
    label2_ = labels[1];
    label3_ = labels[2];
    for (QLineEdit *field : {text2_, text3_}) field->setValidator(new StoredFormValidator(field));
    command1_ = new QPushButton("OK", this);
    command1_->setObjectName("command1");
    command1_->setGeometry(TwipsRect(1560, 1740, 1335, 375));
    auto *command2 = new QPushButton("&Annulla", this);
    command2->setObjectName("Command2");
    command2->setGeometry(TwipsRect(3105, 1740, 1335, 375));
    connect(command1_, &QPushButton::clicked, this, &PASSW::save);
    connect(command2, &QPushButton::clicked, this, &shell::Form::closeForm);
    text1_->installEventFilter(this);

    for (QWidget *w : std::initializer_list<QWidget *>{text2_, text3_, label2_, label3_, command1_})
        w->setEnabled(false);
    core::State().AttemptCounter = 0;
}

bool PASSW::eventFilter(QObject *watched, QEvent *event) {
    if (watched == text1_ && event->type() == QEvent::FocusOut &&
        shell::IsFocusMove(static_cast<QFocusEvent *>(event)))
        checkCurrent();
    return shell::Form::eventFilter(watched, event);
}

void PASSW::checkCurrent() {
    const std::string &stored = core::State().CompanyRec.Password;
    const std::string typed = text1_->text().toStdString();
    if (stored.empty()) {
        if (typed.empty()) unlock();
        else Refuse(text1_);
        return;
    }
    if (typed.empty()) return;
    if (PasswordMatches(typed, stored)) unlock();
    else Refuse(text1_);
}

void PASSW::unlock() {
    for (QWidget *w : std::initializer_list<QWidget *>{text2_, text3_, label2_, label3_, command1_})
        w->setEnabled(true);
    QTimer::singleShot(0, text2_, [this] { text2_->setFocus(); });
}

void PASSW::save() {
    auto &s = core::State();
    if (text3_->text() != text2_->text()) {
        platform::Beep();
        core::ShowMessage("La nuova password e la conferma password non sono uguali", core::kStyleExclamation, "");
        text2_->setFocus();
        return;
    }
    const std::optional<std::string> stored = ScramblePassword(text2_->text().toStdString());
    if (!stored) {   // the fields refuse such characters as they are typed
        platform::Beep();
        text2_->setFocus();
        return;
    }
    s.CompanyRecW = s.CompanyRec;
    s.CompanyRecW.Password = *stored;
    core::ArchivePut(s.hCompanies, s.CompanyCode, s.CompanyRecW, isam::kPutRewrite);
    core::CheckArchiveStatus(core::kOpWrite, "dataz", 445);
    if (s.ArchiveStatus != 0) return;
    core::ArchiveFlush(s.hCompanies);
    core::CheckArchiveStatus(core::kOpWrite, "dataz", 445);
    if (s.ArchiveStatus != 0) return;
    // The current company takes the new password only once it is stored.
    s.CompanyRec.Password = *stored;
    closeForm();
}

}  // namespace company
