/*
 * Fills the maintenance windows' combo boxes and checks what they show; both fills end with
 * nothing selected, so ShowsListedEntry stays false until an entry is chosen.
 */
#include "maintenance/forms/widgets.h"

#include "company/choice.h"
#include "core/archives.h"
#include "core/state.h"

#include <QFont>

namespace maintenance {

void ListOtherCompanies(QComboBox *box) {
    auto &s = core::State();
    core::CompanyRecord current;
    // Read into a local record, leaving the shared CompanyRec alone; if the read fails, no company
    // is left out.
    const bool found = core::ArchiveGet(s.hCompanies, 0, isam::kReadKey, s.CompanyCode, current) == 0;
    box->setFont(QFont("Courier New"));
    box->clear();
    for (const auto &name : company::CompanyNames())
        if (!found || name != current.Name) box->addItem(Q(name));
    box->setCurrentIndex(-1);
}

void ListCompanyYears(QComboBox *box, const QString &name) {
    box->setFont(QFont("Courier New"));
    box->clear();
    for (const auto &year : company::CompanyYears(name.toStdString())) box->addItem(Q(year));
    box->setCurrentIndex(-1);
}

bool ShowsListedEntry(const QComboBox *box) {
    // The match is case-sensitive: "rossi" typed against a listed "Rossi" gives false.
    return !box->currentText().isEmpty() && box->findText(box->currentText(), Qt::MatchExactly) >= 0;
}

}  // namespace maintenance
