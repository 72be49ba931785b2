/*
 * Shows customers or suppliers in a read-only table, one row per party. The constructor builds the
 * widgets, sets the columns and then loads the first rows, so the headers stand before any row
 * arrives. Clicking either radio button loads again: the kind comes from the second button, the
 * rows from office::LoadAddressBook, and the table is replaced only when the operation was not
 * left.
 */
#include "office/forms/addressbook.h"

#include "core/operation.h"
#include "office/addressbook.h"
#include "platform/print.h"
#include "shell/hourglass.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <iterator>

namespace office {

namespace {

struct Column {
    const char *header;
    int width;  // pixels
};
// The order must match the cells of an AddressBookRow, because LoadAddressBook puts row[i] into
// column i.
constexpr Column kColumns[] = {{"Nominativo", 240}, {"Tel.", 130}, {"Email", 130},
                               {"Città", 210},      {"Indirizzo", 210}, {"Fax", 130}};

}  // namespace

RUBRICA::RUBRICA() : shell::Form("RUBRICA") {
    option1_ = new QRadioButton("Clienti");
    option1_->setObjectName("Option1");
    option2_ = new QRadioButton("Fornitori");
    option2_->setObjectName("Option2");
    xplv1_ = new QTreeWidget;
    xplv1_->setObjectName("XPLV1");
    xplv1_->setFont(QFont(platform::ResolvedFontFamily("Courier New"), 9));
    xplv1_->setRootIsDecorated(false);
    xplv1_->setSortingEnabled(false);
    xplv1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    xplv1_->setSelectionBehavior(QAbstractItemView::SelectRows);
    xplv1_->header()->setSectionsClickable(false);
    xplv1_->header()->setStretchLastSection(false);

    auto *layout = new QVBoxLayout(this);
    auto *options = new QHBoxLayout;
    options->addWidget(option1_);
    options->addWidget(option2_);
    options->addStretch();
    layout->addLayout(options);
    layout->addWidget(xplv1_);
    resize(1100, 450);

    // `clicked` follows a user's click but not setChecked, so checking option1_ below loads
    // nothing and the constructor must load by itself.
    connect(option1_, &QRadioButton::clicked, this, &RUBRICA::LoadAddressBook);
    connect(option2_, &QRadioButton::clicked, this, &RUBRICA::LoadAddressBook);

    shell::PlaceHighWhenShown(this);
    option1_->setChecked(true);
    SetAddressBookColumns();
    LoadAddressBook();
}

// Clearing drops the rows too, so this belongs before a load; the clear in LoadAddressBook leaves
// the headers alone.
void RUBRICA::SetAddressBookColumns() {
    xplv1_->setUpdatesEnabled(false);
    xplv1_->clear();
    QStringList headers;
    for (const Column &c : kColumns) headers << QString::fromUtf8(c.header);
    xplv1_->setColumnCount(static_cast<int>(std::size(kColumns)));
    xplv1_->setHeaderLabels(headers);
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) xplv1_->setColumnWidth(i, kColumns[i].width);
    xplv1_->setUpdatesEnabled(true);
}

void RUBRICA::LoadAddressBook() {
    shell::Hourglass busy;
    core::Operation shown(core::kShowLeftText);
    const auto kind = option2_->isChecked() ? parties::PartyKind::Supplier : parties::PartyKind::Customer;
    // The qualifier is needed: the bare name would find this member function.
    const auto rows = office::LoadAddressBook(kind);
    // What was not read is not shown: the list keeps what it showed.
    if (shown.Left()) return;
    xplv1_->setUpdatesEnabled(false);
    xplv1_->clear();
    for (const AddressBookRow &row : rows) {
        // Building the item with the tree as parent appends it and gives the tree its ownership;
        // the next clear() deletes it.
        auto *item = new QTreeWidgetItem(xplv1_);
        for (int i = 0; i < static_cast<int>(row.size()); ++i) item->setText(i, QString::fromStdString(row[i]));
    }
    xplv1_->setUpdatesEnabled(true);
}

}  // namespace office
