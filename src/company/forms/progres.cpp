#include "company/settingsforms.h"

#include "core/archives.h"
#include "core/counters.h"
#include "core/status.h"
#include "shell/numberbox.h"
#include "shell/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace company {

using shell::TwipsRect;

namespace {

const char *const kProtocolCounter = "prot1";
const QColor kLockedBackground(0xE0, 0xE0, 0xE0);

// Reads a counter of the company year into ProgressiviRec; false (reported) when it cannot be read.
bool ReadCounter(const std::string &key, int position) {
    auto &s = core::State();
    core::ArchiveGet(s.hProgressivi, 0, isam::kReadKey, key, s.ProgressiviRec);
    core::CheckArchiveStatus(core::kOpRead, "pr", position);
    return s.ArchiveStatus == 0;
}

// The month that a register marker names: its text read as a number from 1 to 12; any other text
// (none printed yet, or a value the month names do not cover) names none.
QString MonthOf(const std::string &marker) {
    const QString text = QString::fromStdString(marker).trimmed();
    qsizetype digits = 0;
    while (digits < text.size() && text[digits].isDigit()) ++digits;
    const int month = digits > 0 && digits <= 2 ? text.left(digits).toInt() : 0;
    if (month < 1 || month > 12) return QString();
    return QString::fromStdString(core::State().MonthNames[static_cast<std::size_t>(month)]);
}

QLabel *MonthBox(QWidget *parent, const char *name, const QRect &geometry) {
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setGeometry(geometry);
    return label;
}

void SetBase(QLineEdit *field, const QColor &colour) {
    QPalette pal = field->palette();
    pal.setColor(QPalette::Base, colour);
    field->setPalette(pal);
}

}  // namespace

PROGRES::PROGRES() : shell::Form("PROGRES", "Progressivi contabili") {
    resize(shell::TwipsToPixels(5760), shell::TwipsToPixels(2040));
    auto *heading = new QLabel("  N.protoc.         Iva acquisti                Iva vendite       ", this);
    heading->setObjectName("Label1");
    heading->setGeometry(TwipsRect(240, 240, 5280, 255));
    nprot_ = new shell::DigitBox(this);
    nprot_->setObjectName("nprot");
    nprot_->setMaxLength(5);
    nprot_->setAlignment(Qt::AlignRight);
    nprot_->setGeometry(TwipsRect(240, 600, 1200, 315));
    ria_ = MonthBox(this, "ria", TwipsRect(1680, 600, 1800, 315));
    riv_ = MonthBox(this, "riv", TwipsRect(3600, 600, 1800, 315));
    command1_ = new QPushButton("&Variazione", this);
    command1_->setObjectName("command1");
    command1_->setGeometry(TwipsRect(1440, 1320, 1335, 375));
    auto *command2 = new QPushButton("OK", this);
    command2->setObjectName("Command2");
    command2->setGeometry(TwipsRect(2985, 1320, 1335, 375));
    connect(command1_, &QPushButton::clicked, this, &PROGRES::unlock);
    connect(command2, &QPushButton::clicked, this, &PROGRES::confirm);

    nprot_->setReadOnly(true);
    SetBase(nprot_, kLockedBackground);

    // A counter that cannot be read shows nothing rather than what the buffer held before.
    auto &s = core::State();
    if (ReadCounter(kProtocolCounter, 1377)) nprot_->setText(QString::number(s.ProgressiviRec.Value));
    if (ReadCounter("regia1", 1386)) ria_->setText(MonthOf(s.ProgressiviRec.Text));
    if (ReadCounter("regiv1", 1395)) riv_->setText(MonthOf(s.ProgressiviRec.Text));
}

void PROGRES::unlock() {
    SetBase(nprot_, palette().color(QPalette::Base));
    nprot_->setReadOnly(false);
    command1_->setEnabled(false);
    findChild<QPushButton *>("Command2")->setFocus();
}

void PROGRES::confirm() {
    if (command1_->isEnabled()) {   // nothing was unlocked
        closeForm();
        return;
    }
    auto &s = core::State();
    // Under the counter's lock, so that a purchase registration of another workstation that is taking
    // the next number does not interleave its read and write with this correction.
    core::LockCounter(kProtocolCounter);
    const bool read = ReadCounter(kProtocolCounter, 1335);
    s.ProgressiviRecW.Value = static_cast<std::int32_t>(std::lround(nprot_->text().toDouble()));
    s.ProgressiviRecW.Text = read ? s.ProgressiviRec.Text : std::string();
    core::ArchivePut(s.hProgressivi, kProtocolCounter, s.ProgressiviRecW, isam::kPutWrite);
    core::CheckArchiveStatus(core::kOpWrite, "pr", 1336);
    if (s.ArchiveStatus == 0) {
        core::ArchiveFlush(s.hProgressivi);
        core::CheckArchiveStatus(core::kOpWrite, "pr", 1336);
    }
    core::UnlockCounter(kProtocolCounter);
    closeForm();
}

}  // namespace company
