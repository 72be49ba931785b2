/*
 * Fills a tree with the chart of accounts while the window is being constructed and copies a
 * line's text to the clipboard when it is clicked. The tree grows from the top down: the fixed
 * nodes, then the masters under their class, then the accounts under their masters. Each step
 * finds its parent by key in nodes_, so a parent has to be added before its children. The tree
 * owns the items, and nodes_ just points to them.
 */
#include "core/operation.h"
#include "core/status.h"
#include "masterdata/chart.h"
#include "masterdata/forms/chartforms.h"
#include "masterdata/forms/controls.h"
#include "shell/twips.h"

#include <QApplication>
#include <QClipboard>
#include <QTreeWidget>

namespace masterdata {

namespace {

QString Text(const std::string &text) { return QString::fromStdString(text); }

}  // namespace

LISTAPC::LISTAPC() : shell::Form("LISTAPC") {
    resize(shell::TwipsToPixels(6600), shell::TwipsToPixels(7200));
    treeView1_ = Place<QTreeWidget>(this, "TreeView1", shell::TwipsRect(120, 120, 6360, 6960));
    treeView1_->setColumnCount(1);
    treeView1_->setHeaderHidden(true);
    connect(treeView1_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { copyToClipboard(item); });
    // Stays in scope until the constructor returns, so it covers the reads that build() makes.
    core::Operation shown(core::kShowLeftText);
    build();
}

QTreeWidgetItem *LISTAPC::node(const QString &key) const { return nodes_.value(key); }

QTreeWidgetItem *LISTAPC::addNode(const QString &parentKey, const QString &key, const QString &text) {
    if (nodes_.contains(key)) return nullptr;
    QTreeWidgetItem *item;
    if (parentKey.isEmpty()) {
        item = new QTreeWidgetItem(treeView1_, QStringList(text));
    } else {
        QTreeWidgetItem *parent = nodes_.value(parentKey);
        if (!parent) return nullptr;
        // Created without an owner, and so after the check of the parent: an early return leaves
        // no item behind.
        item = new QTreeWidgetItem(QStringList(text));
        // The root keeps "Ricavi" and "Costi" in the order added; every other node lists its children
        // alphabetically.
        int at = parent->childCount();
        if (parentKey != "piano") {
            // Goes past the texts that sort before or equal to the new one, so equal texts keep
            // the order they were added in. With "Affitti" and "Banche" present, "assicurazioni"
            // passes the first, stops at the second and goes in at 1.
            at = 0;
            while (at < parent->childCount() &&
                   QString::compare(parent->child(at)->text(0), text, Qt::CaseInsensitive) <= 0)
                ++at;
        }
        parent->insertChild(at, item);
    }
    nodes_.insert(key, item);
    return item;
}

void LISTAPC::build() {
    addNode(QString(), "piano", QString::fromUtf8("Piano dei conti"));
    addNode("piano", "ricavi", QString::fromUtf8("Ricavi"));
    addNode("piano", "costi", QString::fromUtf8("Costi"));
    bool complete = true;
    // Costs are walked before revenues, and a walk that returns false keeps the later ones from
    // starting, the accounts included. The "x" before a code keeps it apart from the fixed keys,
    // none of which begins with that letter.
    for (const auto &[nature, parent] : {std::pair{"c", "costi"}, std::pair{"r", "ricavi"}}) {
        complete = complete && ForEachOfKind("m", [&](const core::AccountRecord &r) {
            if (r.Nature == nature) addNode(parent, "x" + Text(r.MasterCode), Text(r.Description));
        });
    }
    // An account whose master has no node is left out.
    complete = complete && ForEachOfKind("cc", [&](const core::AccountRecord &r) {
        addNode("x" + Text(r.MasterCode), "x" + Text(r.SortKey), Text(r.Description));
    });
    // A chart that could not be read whole says so under the root.
    if (!complete) addNode("piano", "incompleto", QString::fromStdString(core::IncompleteListLine("pc")));
}

void LISTAPC::copyToClipboard(QTreeWidgetItem *item) {
    if (!item) return;
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(item->text(0));
}

}  // namespace masterdata
