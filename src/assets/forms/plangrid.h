// The plan grid of the asset windows, "Piano ammortamento": the plan table shown in two panes, the row
// number and the year frozen on the left and the other columns scrolling on the right. Only "-Ri +Ac",
// "% Ant." and "Note" take typing, through the plan's typing rules; an accepted cell is handed to the
// window (cellEdited) after its editor has closed, through a shell::CellHandover (so that a button of
// the window takes it first), and the window shows the reworked plan again with setPlan, which keeps the
// current cell and the scroll position.
#pragma once

#include "assets/plan.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>

#include <vector>

class QLabel;

namespace assets {

class PlanModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PlanModel(QObject *parent = nullptr);

    void setPlan(const Plan &plan);
    const Plan &plan() const { return plan_; }
    // Rows whose year is registered are locked and drawn in the style "Prospective".
    void setProtectRegisteredRows(bool protect) { protect_ = protect; }
    bool protectRegisteredRows() const { return protect_; }
    bool rowLocked(int row) const;
    // A plan typed by hand: "Costo" and "% Ord." take typing too, and a locked row's note is locked.
    void setManualEntry(bool manual) { manual_ = manual; }
    bool manualEntry() const { return manual_; }
    // A plan only shown: no cell takes typing.
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    // How many characters a column's editor takes (a number cell's text is judged whole instead, never
    // cut); 0: the column takes no typing.
    int maxLength(int column) const;
    bool typed(int column) const { return maxLength(column) > 0; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Keeps nothing itself: the typed text goes to the window through cellEdited.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // The text a cell shows, and the text its editor starts with.
    QString cellText(int row, int column) const;
    QString editText(int row, int column) const;

signals:
    void cellEdited(int row, int column, const QString &text);

private:
    Plan plan_;
    bool protect_ = false;
    bool manual_ = false;
    bool readOnly_ = false;
};

// The typing rules of a cell editor, and the refusal of an edit of a locked row. Each pane has its own
// (a view takes the editors of its own delegate only).
class PlanDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    PlanDelegate(PlanModel *model, QObject *parent);
    void setLimitedColumns(std::vector<int> columns) { limited_ = std::move(columns); }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PlanModel *model_;
    std::vector<int> limited_{kColAdjustPct, kColAnticipatedPct};
};

// One pane of the grid; an edit of a locked row beeps and does not start.
class PlanView : public QTableView {
    Q_OBJECT
public:
    explicit PlanView(QWidget *parent = nullptr);

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
};

class PlanGrid : public QWidget {
    Q_OBJECT
public:
    explicit PlanGrid(QWidget *parent = nullptr);

    PlanModel *model() const { return model_; }
    // The columns whose typing is limited to a percentage (both panes' editors).
    void setLimitedColumns(const std::vector<int> &columns);
    // What the text of an edited number cell says (ReadPlanCell); a text it refuses is told ("Il numero
    // inserito non è valido", or the column's range, PlanCellRefusal) and nothing is returned, so that
    // the plan stays as it was.
    std::optional<double> readCell(int column, const QString &text) const;
    // A cell whose text was refused opens again with that text as typed, for correction, the focus in it:
    // the figure it held is never shown back to be taken for what was typed over it. Esc drops the text.
    void reopenRefused(int row, int column, const QString &text);
    // Shows the plan; the current cell and the scroll position stay where they were.
    void setPlan(const Plan &plan);
    const Plan &plan() const { return model_->plan(); }
    void setCaption(const QString &caption);
    QString caption() const;
    // The pane that shows `column`.
    PlanView *viewOf(int column) const { return column < kColCost ? frozen : scrolling; }
    // Room for the columns up to "Totale", whole, and for ten rows.
    QSize sizeHint() const override;

    QLabel *title;         // "Piano ammortamento"
    PlanView *frozen;      // columns 0 and 1
    PlanView *scrolling;   // columns 2 to 10

signals:
    void cellEdited(int row, int column, const QString &text);

protected:
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The frozen pane's rows stand level with the other pane's: the same height below the headers
    // (the room of the other pane's horizontal scroll bar left empty) and the same scroll position.
    void alignPanes();

    PlanModel *model_;
    std::vector<int> limited_{kColAdjustPct, kColAnticipatedPct};
    QWidget *frozenFoot_;   // the room under the frozen pane, beside the other pane's horizontal scroll bar
};

}  // namespace assets
