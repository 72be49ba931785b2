#include "shell/celledits.h"

#include "shell/numberbox.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <utility>
#include <vector>

namespace shell {

void CellHandover::post(std::function<void()> deliver) {
    pending_.push_back(std::move(deliver));
    if (pending_.size() == 1) QMetaObject::invokeMethod(this, &CellHandover::deliverNow, Qt::QueuedConnection);
}

void CellHandover::deliverNow() {
    while (!pending_.empty()) {
        const std::function<void()> deliver = std::move(pending_.front());
        pending_.erase(pending_.begin());
        deliver();
    }
}

bool TakeOpenEdits(QWidget *window) {
    if (!window) return true;
    const int refusedBefore = TypedNumberRefusals();
    // A box that has just refused the click that left it has told so already. Every box whose text is
    // unjudged is judged first: the one still being typed (a button that takes no focus, an Alt key), and
    // one left unjudged as its window was left for another (which may no longer have the focus).
    if (TakeRefusedLeave(window->focusWidget())) return false;
    TakeOverTypedNumbers(window);
    const QList<QAbstractItemView *> views = window->findChildren<QAbstractItemView *>();
    for (QAbstractItemView *view : views) {
        // An Enter just typed: its delegate closes the editor from the event loop, now.
        if (QAbstractItemDelegate *delegate = view->itemDelegate())
            QCoreApplication::sendPostedEvents(delegate, QEvent::MetaCall);
        const QModelIndex current = view->currentIndex();
        QWidget *editor = current.isValid() ? view->indexWidget(current) : nullptr;
        if (!editor) continue;
        // A persistent editor takes its text over and stays open (the view does not release it).
        QAbstractItemDelegate *delegate = view->itemDelegateForIndex(current);
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
    }
    std::vector<QPointer<CellHandover>> handovers;
    for (CellHandover *handover : window->findChildren<CellHandover *>()) handovers.emplace_back(handover);
    for (const QPointer<CellHandover> &handover : handovers)
        if (handover) handover->deliverNow();
    return TypedNumberRefusals() == refusedBefore;
}

}  // namespace shell
