#include "shell/listcontrol.h"

namespace shell {

namespace {
constexpr int kHeldRole = Qt::UserRole;
}

ListControl::ListControl(QWidget *parent) : QListWidget(parent) {
    setFont(QFont("Courier New", 10));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

void ListControl::beginFill() { setUpdatesEnabled(false); }

void ListControl::endFill() { setUpdatesEnabled(true); }

void ListControl::addLine(const QString &held) {
    auto *item = new QListWidgetItem(QString(held).replace("&&", "&"));
    item->setData(kHeldRole, held);
    addItem(item);
}

QString ListControl::lineText(int row) const {
    const QListWidgetItem *line = item(row);
    return line ? line->data(kHeldRole).toString() : QString();
}

int ListControl::selectedIndex() const {
    const QList<QListWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

}  // namespace shell
