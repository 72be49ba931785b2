#include "core/archives.h"
#include "masterdata/forms.h"
#include "shell/twips.h"

#include <QApplication>
#include <QClipboard>
#include <QTreeWidget>

namespace masterdata {

namespace {

// One pass over the kind index: calls `add` for every record of the kind, from the first one on, and
// ends at the first record of another kind or the first failed read.
template <class F>
void EachOfKind(const std::string &kind, F add) {
    auto &s = core::State();
    int status = core::ArchiveGet(s.hChartOfAccounts, 11, isam::kReadKey, kind, s.AccountRec);
    while (status == 0 && s.AccountRec.Kind == kind) {
        add(s.AccountRec);
        status = core::ArchiveGet(s.hChartOfAccounts, 11, isam::kReadNext, kind, s.AccountRec);
    }
}

QString Text(const std::string &text) { return QString::fromStdString(text); }

}  // namespace

LISTAPC::LISTAPC() : shell::Form("LISTAPC", QString::fromUtf8("Lista piano dei conti")) {
    resize(shell::TwipsToPixels(6600), shell::TwipsToPixels(7200));
    treeView1_ = new QTreeWidget(this);
    treeView1_->setObjectName("TreeView1");
    treeView1_->setColumnCount(1);
    treeView1_->setHeaderHidden(true);
    treeView1_->setGeometry(shell::TwipsRect(120, 120, 6360, 6960));
    connect(treeView1_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { copyToClipboard(item); });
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
        item = new QTreeWidgetItem(QStringList(text));
        // The root keeps "Ricavi" and "Costi" in the order added; every other node lists its children
        // alphabetically.
        int at = parent->childCount();
        if (parentKey != "piano") {
            at = 0;
            while (at < parent->childCount() && QString::compare(parent->child(at)->text(0), text, Qt::CaseInsensitive) <= 0)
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
    for (const auto &[nature, parent] : {std::pair{"c", "costi"}, std::pair{"r", "ricavi"}}) {
        EachOfKind("m", [&](const core::AccountRecord &r) {
            if (r.Nature == nature) addNode(parent, "x" + Text(r.MasterCode), Text(r.Description));
        });
    }
    // An account whose master has no node is left out.
    EachOfKind("cc", [&](const core::AccountRecord &r) {
        addNode("x" + Text(r.MasterCode), "x" + Text(r.SortKey), Text(r.Description));
    });
}

void LISTAPC::copyToClipboard(QTreeWidgetItem *item) {
    if (!item) return;
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(item->text(0));
}

}  // namespace masterdata
