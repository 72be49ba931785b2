#include "shell/listcontrol.h"

#include "core/status.h"

#include <QComboBox>
#include <QStandardItemModel>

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

void MarkIncomplete(QListWidget *list, std::string_view archive) {
    auto *line = new QListWidgetItem(QString::fromStdString(core::IncompleteListLine(archive)));
    line->setFlags(Qt::NoItemFlags);
    list->addItem(line);
}

void MarkIncomplete(QComboBox *list, std::string_view archive) {
    list->addItem(QString::fromStdString(core::IncompleteListLine(archive)));
    if (auto *items = qobject_cast<QStandardItemModel *>(list->model()))
        items->item(list->count() - 1)->setFlags(Qt::NoItemFlags);
}

}  // namespace shell
