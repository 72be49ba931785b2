#include "company/settingsforms.h"
#include "shell/hourglass.h"

#include "core/message.h"
#include "core/state.h"
#include "platform/beep.h"
#include "platform/print.h"
#include "shell/antep.h"
#include "shell/numberbox.h"
#include "shell/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace company {

using shell::TwipsRect;

namespace {

QLineEdit *Field(QWidget *parent, const QString &name, int maxLength, const QRect &geometry) {
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setMaxLength(maxLength);
    field->setGeometry(geometry);
    return field;
}

QLineEdit *DigitsField(QWidget *parent, const char *name, int digits, const QRect &geometry) {
    auto *field = new shell::DigitBox(parent);
    field->setObjectName(name);
    field->setMaxLength(digits);
    field->setAlignment(Qt::AlignRight);
    field->setGeometry(geometry);
    return field;
}

QLabel *Caption(QWidget *parent, const QString &name, const char *text, const QRect &geometry) {
    auto *label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

// A numeric field left empty counts as 0.
long Number(const QLineEdit *field) { return field->text().toLong(); }

}  // namespace

NUMERAZ::NUMERAZ() : shell::Form("NUMERAZ", "Intestazione e numerazione fogli") {
    resize(shell::TwipsToPixels(7560), shell::TwipsToPixels(4740));
    const char *lines[] = {"1° riga", "2° riga", "3° riga", "4° riga"};
    for (int i = 1; i <= 4; ++i) {
        const int top = 240 + (i - 1) * 390;
        Caption(this, QString("Label%1").arg(i), lines[i - 1], TwipsRect(240, top + 30, 960, 255));
        text_[i] = Field(this, QString("text%1").arg(i), 40, TwipsRect(1260, top, 5040, 315));
    }
    const struct {
        const char *label, *caption, *field;
        int digits;
        QLineEdit **target;
    } numbers[] = {
        {"Label5", "Numero iniziale:", "text10", 7, &text10_},
        {"Label6", "Numero finale:", "text11", 7, &text11_},
        {"Label7", "Stampa numerazione alla colonna numero:", "text20", 3, &text20_},
        {"Label8", "Salto righe prima della stampa della 1° riga:", "text21", 2, &text21_},
    };
    int top = 1920;
    for (const auto &n : numbers) {
        Caption(this, n.label, n.caption, TwipsRect(240, top + 30, 4560, 255));
        *n.target = DigitsField(this, n.field, n.digits, TwipsRect(4860, top, 1200, 315));
        top += 390;
    }
    check1_ = new QCheckBox(QString::fromStdString("Stampa: " + core::State().AccountingYear + "/numero"), this);
    check1_->setObjectName("Check1");
    check1_->setGeometry(TwipsRect(240, 3540, 4560, 255));

    auto *command1 = new QPushButton("OK", this);
    command1->setObjectName("command1");
    command1->setGeometry(TwipsRect(4440, 4080, 1335, 375));
    auto *command2 = new QPushButton("&Annulla", this);
    command2->setObjectName("Command2");
    command2->setGeometry(TwipsRect(5985, 4080, 1335, 375));
    connect(command1, &QPushButton::clicked, this, &NUMERAZ::PrintNumberedSheets);
    connect(command2, &QPushButton::clicked, this, &shell::Form::closeForm);
}

void NUMERAZ::refuse(const char *message) {
    platform::Beep();
    core::ShowMessage(message, core::kStyleExclamation, "");
}

void NUMERAZ::PrintNumberedSheets() {
    const long first = Number(text10_);
    const long last = Number(text11_);
    const long column = Number(text20_);
    const QString firstLine = text_[1]->text();
    const long length = firstLine.trimmed().size();
    if (first == 0) {
        refuse("Non è stato inserito il numero iniziale");
        return;
    }
    if (last == 0) {
        refuse("Non è stato inserito il numero finale");
        return;
    }
    if (first > last) {
        refuse("Il numero finale è minore del numero iniziale");
        return;
    }
    if (column == 0) {
        refuse("Non è stato inserito il numero della colonna di stampa della numerazione ");
        return;
    }
    if (column <= length) {
        refuse("il numero della colonna di stampa della numerazione è errato. Deve essere maggiore della lunghezza "
               "della prima riga.");
        return;
    }

    shell::Hourglass hourglass;
    const auto &s = core::State();
    const QString yearPrefix = check1_->isChecked() ? QString::fromStdString(s.AccountingYear) + "/" : QString();
    const QString head = firstLine + QString(static_cast<qsizetype>(column - length), ' ') + yearPrefix;
    const long skip = Number(text21_);
    platform::PrintControl &vs = shell::BeginReport(false);
    for (long n = first; n <= last; ++n) {
        for (long i = 0; i < skip; ++i) vs.PrintLine(QString());
        vs.PrintLine(head + QString::number(n));
        for (int i = 2; i <= 4; ++i) vs.PrintLine(text_[i]->text());
        if (n < last) vs.NewPage();
    }
    shell::EndReport();
}

}  // namespace company
