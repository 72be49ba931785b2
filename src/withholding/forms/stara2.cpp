/*
 * Prints withholding certificates, either for the supplier named in the text box or for each
 * account in a hidden combo box. Both ways open the withholding archive, collect a certificate by
 * account code, skip it when it has no rows, and hand it to printCertificate together with the
 * account's record. That method adds the notes and the optional company heading and makes a
 * separate report of each certificate. The window stays open afterwards, so another supplier can
 * follow.
 */
#include "withholding/forms/stara2.h"

#include "core/archives.h"
#include "core/operation.h"
#include "core/state.h"
#include "platform/print.h"
#include "shell/forms.h"
#include "shell/antep.h"
#include "shell/fields.h"
#include "shell/fieldwatch.h"
#include "shell/hourglass.h"
#include "shell/twips.h"
#include "withholding/certificate.h"
#include "withholding/withholding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <type_traits>

namespace withholding {

namespace {

using shell::TwipsRect;

using shell::Place;

}  // namespace

STARA2::STARA2()
    : shell::Form(QStringLiteral("STARA2")),
      fields_(new shell::FieldWatch(this, [](QWidget *) {}, [this](QWidget *field) { left(field); })) {
    setFixedSize(shell::TwipsToPixels(7600), shell::TwipsToPixels(6000));
    shell::PlaceHighWhenShown(this);

    Option1 = Place<QRadioButton>(this, "Option1", TwipsRect(240, 240, 2600, 300), "Singolo fornitore");
    Option2 = Place<QRadioButton>(this, "Option2", TwipsRect(3000, 240, 2600, 300), "Tutti i fornitori");
    Option1->setChecked(true);
    Label4 = Place<QLabel>(this, "Label4", TwipsRect(240, 720, 1200, 300), "Fornitore");
    text50 = Place<QLineEdit>(this, "text50", TwipsRect(1500, 720, 3900, 300));
    text50->setMaxLength(30);

    Label1 = Place<QLabel>(this, "Label1", TwipsRect(240, 1200, 1200, 300), "Note");
    // The boxes are indexed from 1 to match their object names, text2_1 to text2_5; loops over the
    // array must start at 1, since element 0 is null.
    text2[0] = nullptr;
    for (int i = 1; i <= 5; ++i) {
        // The rows are 360 twips apart: the first box stands at 1560 and the fifth at 3000, ending
        // at 3300, above the check boxes at 3600.
        text2[i] = Place<QLineEdit>(this, QStringLiteral("text2_%1").arg(i), TwipsRect(240, 1200 + i * 360, 7100, 300));
        text2[i]->setMaxLength(70);
    }
    Check1 = Place<QCheckBox>(this, "Check1", TwipsRect(240, 3600, 2700, 300), "Anteprima di stampa");
    Check2 = Place<QCheckBox>(this, "Check2", TwipsRect(3000, 3600, 2800, 300), "Intestazione");
    Combo1 = Place<QComboBox>(this, "Combo1", TwipsRect(240, 4200, 3900, 300));
    // The box is never shown; it only holds the accounts that "Tutti i fornitori" goes through.
    Combo1->hide();
    command1 = Place<QPushButton>(this, "command1", TwipsRect(3600, 5200, 1700, 420), "OK");
    Command2 = Place<QPushButton>(this, "Command2", TwipsRect(5600, 5200, 1700, 420), "&Annulla");

    // One connection is enough: the two buttons share a parent and exclude each other, so choosing
    // either one toggles Option1. It is made after setChecked, so the slot does not run here; the
    // name field is enabled from the start, as Option1 needs.
    connect(Option1, &QRadioButton::toggled, this, &STARA2::supplierChoiceChanged);
    connect(command1, &QPushButton::clicked, this, &STARA2::printCertifications);
    shell::CloseButton(this, Command2);

    shell::AttachNameField(text50, QStringLiteral("ricerca3"), {QString::fromUtf8(kSupplierKind)});
    fields_->watch(text50);

    // Read once, here: the run over all suppliers uses the accounts as they were when the window
    // opened.
    for (const std::string &entry : CertifiedAccounts()) Combo1->addItem(QString::fromStdString(entry));
}

bool STARA2::queryClose() {
    fields_->stop();
    return true;
}

void STARA2::left(QWidget *field) {
    if (field == text50 && !SupplierNameAccepted(text50->text().toStdString())) text50->setFocus(Qt::OtherFocusReason);
}

void STARA2::supplierChoiceChanged() {
    const bool one = Option1->isChecked();
    Label4->setEnabled(one);
    text50->setEnabled(one);
}

void STARA2::printCertifications() {
    // One operation spans the whole run, so reads left at any supplier are noticed in the loop.
    core::Operation op(core::kPrintLeftText);
    if (Option1->isChecked()) {
        // With an empty name nothing is opened or printed.
        if (!text50->text().isEmpty()) printSupplierCertification();
        return;
    }
    auto &s = core::State();
    core::OpenWithholdingArchive();
    for (int i = 0; i < Combo1->count(); ++i) {
        const std::string code = CodeOfCertifiedAccount(Combo1->itemText(i).toStdString());
        const Certificate certificate = CollectCertificate(code);
        // Leaves the loop and not the method, so that the archive opened above is still closed.
        // Certificates printed before this one are not taken back.
        if (op.Left()) break;
        if (certificate.rows.empty()) continue;
        core::AccountRecord supplier;
        // The account's record is read into a local variable by its code, as the certificate
        // itself carries only what CollectCertificate gathered.
        core::ArchiveGet(s.hChartOfAccounts, 0, isam::kReadKey, code, supplier);
        printCertificate(certificate, supplier);
    }
    core::CloseWithholdingArchive();
}

void STARA2::printSupplierCertification() {
    core::OpenWithholdingArchive();
    // A name that is no supplier's or agent's certifies nothing.
    if (const auto code = WithholdingPartyCode(text50->text().toStdString())) {
        // A copy, not a reference to the shared record, so that the supplier printed stays the
        // same whatever is read while the certificate is collected.
        const core::AccountRecord supplier = core::State().AccountRec;
        const Certificate certificate = CollectCertificate(*code);
        if (!certificate.rows.empty()) printCertificate(certificate, supplier);
    }
    core::CloseWithholdingArchive();
}

void STARA2::printCertificate(const Certificate &certificate, const core::AccountRecord &supplier) {
    // A certificate of reads that were left is not printed.
    if (core::OperationLeft()) return;
    {
        shell::Hourglass busy;
        std::array<std::string, 5> notes;
        // The boxes count from 1 and the notes from 0: text2[1] goes to notes[0], text2[5] to
        // notes[4]. Empty boxes are passed on as empty strings.
        for (int i = 1; i <= 5; ++i) notes[i - 1] = text2[i]->text().toStdString();
        // A null pointer stands for no heading; otherwise it points into the shared state, without
        // a copy.
        const core::CompanyRecord *heading = Check2->isChecked() ? &core::State().CompanyRec : nullptr;
        // Begun and ended once per call, which is what makes each supplier's certificate a
        // document of its own.
        platform::PrintControl &vs = shell::BeginReport(Check1->isChecked());
        for (const ReportLine &line : CertificateLines(certificate, supplier, heading, notes)) {
            if (line.bold) vs.SetBold(true);
            vs.PrintLine(line.text);
            // Bold is switched off right after its line, so it cannot run on into the next one or
            // past the last.
            if (line.bold) vs.SetBold(false);
        }
    }
    shell::EndReport();
}

}  // namespace withholding
