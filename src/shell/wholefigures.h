// Figures shown whole on the screen. A box that shows a figure wider than itself shows it in a font made
// smaller as far as it needs, from its first digit (the number boxes' totals, the value boxes of the view
// windows); a grid column is at least as wide as the widest figure it shows, the grid's horizontal scroll
// bar showing where the grid is narrower than its columns. No figure is ever cut or elided.
#pragma once

#include <QFont>
#include <QLabel>

class QTableView;
class QTreeView;

namespace shell {

// The font `own`, or a smaller size of it, in which `text` takes no more than `room` pixels (down to the
// smallest size there is).
QFont FontShowingWhole(const QFont &own, const QString &text, int room);

// The font of a box that shows its text whole (a number box, a figure box): the font given to the box, or a
// smaller size of it where the text is wider than the box's room. The box calls fit whenever its text or
// its size changes, and takeGiven on each of its change events.
class ShrinkingFont {
public:
    explicit ShrinkingFont(QWidget *box) : box_(box), given_(box->font()) {}

    // A font given to the box (not one that fit set) becomes the font to shrink from; true when so.
    bool takeGiven(const QEvent *event);
    // Gives the box the font in which `text` takes no more than `room` pixels.
    void fit(const QString &text, int room);

private:
    QWidget *box_;
    QFont given_;
    bool fitting_ = false;
};

// A read-only value box of a view window that shows a figure (an amount, a total): the figure whole, in
// the box's own font or, where it is wider than the box, in a font made smaller as far as it needs.
class FigureLabel : public QLabel {
    Q_OBJECT
public:
    explicit FigureLabel(QWidget *parent = nullptr);

    // Shows `figure` (an empty text empties the box).
    void setFigure(const QString &figure);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitText();

    ShrinkingFont font_{this};
};

// Keeps each column of `view` at least as wide as the widest figure it shows (a cell aligned right: every
// grid of the program aligns its figures right), as the model's rows are filled, changed or reset; a
// column only ever widens by it. The view has its model already.
void KeepFiguresWhole(QTableView *view);
void KeepFiguresWhole(QTreeView *view);
// The same at once, for a view that has just set its columns' widths anew.
void WidenToFigures(QTreeView *view);

}  // namespace shell
