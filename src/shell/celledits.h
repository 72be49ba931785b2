// The cell edits of a window's grids: what is typed in a cell counts for every action of the window,
// exactly as if Enter had closed the cell.
//
// A grid's view takes the typed text when its editor closes (Enter, or the focus leaving it); a grid
// whose window must rework more than the cell (a plan reworked row by row) hands the accepted cell over
// through a CellHandover, once the editor has closed, from the event loop. A button's action comes
// before the event loop runs again (its press took the focus from the editor, its release follows at
// once), or with the editor still open (its Alt key): TakeOpenEdits, which the form base runs before
// every button's action (see Form), closes the open editors as Enter does and delivers every handover.
#pragma once

#include <QObject>

#include <functional>
#include <vector>

class QWidget;

namespace shell {

// An accepted cell on its way to the window: delivered from the event loop, or at once by TakeOpenEdits.
class CellHandover : public QObject {
    Q_OBJECT
public:
    explicit CellHandover(QObject *parent) : QObject(parent) {}

    // Runs `deliver` from the event loop, after whatever posted it has returned.
    void post(std::function<void()> deliver);
    // Runs every handover posted and not yet run, in the order posted.
    void deliverNow();

private:
    std::vector<std::function<void()>> pending_;
};

// Closes the cell editors still open in the grids of `window`, as Enter closes them, and delivers the
// cells handed over and not yet delivered; every box of the window that holds an unjudged text judges it
// first (TakeOverTypedNumbers: a text past the range or that says no number is refused, the box showing
// the value it held). Nothing when no cell or box is being typed. False when a number was refused
// meanwhile (a box's, a cell's), or the box that has the focus has just refused the click that left it:
// the action that took the edits does nothing.
bool TakeOpenEdits(QWidget *window);

}  // namespace shell
