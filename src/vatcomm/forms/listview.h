// A view of one operation list of the communication screen: the list's columns and rows as the store
// holds them, the "Registro" column never visible, each "&&" of an item text shown as one "&". No
// sorting, no editing in place, no deletion by keyboard; the selection is the store's.
#pragma once

#include "vatcomm/operationlist.h"

#include <QAbstractTableModel>
#include <QTreeView>

namespace vatcomm {

class OperationListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit OperationListModel(OperationList &list, QObject *parent = nullptr);
    ~OperationListModel() override;

    OperationList &list() const { return list_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The store changed: the model shows it anew.
    void Reload();

signals:
    void reloaded();

private:
    OperationList &list_;
    // What the views were last told: a series of changes under suspended redrawing shows at its end.
    int rows_ = 0;
    int columns_ = 0;
};

class OperationListView : public QTreeView {
    Q_OBJECT
public:
    // The view carries the list's control name (XPLV1, FXPLV1, ...) as its objectName.
    OperationListView(OperationList &list, QWidget *parent = nullptr);

    OperationList &list() const { return model_->list(); }
    OperationListModel *listModel() const { return model_; }

private:
    // The columns' widths, alignments and the hidden "Registro", after each set-up of the columns; a column
    // is never narrower than its heading.
    void ApplyColumns();
    int HeadingWidth(int column) const;
    void SelectionToStore();
    void StoreToSelection();

    OperationListModel *model_;
    int shownColumns_ = -1;
    bool syncing_ = false;
};

}  // namespace vatcomm
