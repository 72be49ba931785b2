#include "office/forms/pagepacer.h"

#include <QCoreApplication>
#include <QTextEdit>

#include <algorithm>
#include <utility>
#include <vector>

namespace office {

namespace {

std::vector<PagePacer *> &Pacers() {
    static std::vector<PagePacer *> pacers;
    return pacers;
}

}  // namespace

PagePacer::PagePacer(QObject *owner, Write write) : QObject(owner), write_(std::move(write)) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);   // never before the half second is up
    timer_.setInterval(kDelayMs);
    connect(&timer_, &QTimer::timeout, this, [this] { WriteNow(false); });
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &PagePacer::Finish);
    Pacers().push_back(this);
}

PagePacer::~PagePacer() { std::erase(Pacers(), this); }

// The timer runs from the first change not yet written: later changes ride along with it. After a
// failed write the next change tries again as any other does.
void PagePacer::Changed() {
    if (!timer_.isActive()) timer_.start();
}

bool PagePacer::Flush() { return !Pending() || WriteNow(false); }

bool PagePacer::Finish() { return !Pending() || WriteNow(true); }

// A flush asked while a write is under way (the focus leaving the page for its failure's message) waits
// for that write's answer.
bool PagePacer::WriteNow(bool tell) {
    if (writing_) return false;
    writing_ = true;
    timer_.stop();
    unwritten_ = !write_(tell);
    writing_ = false;
    return !unwritten_;
}

void RefuseTyping(QTextEdit *page) {
    page->setReadOnly(true);
    page->setPlaceholderText(QString::fromUtf8(kPageArchiveClosedText));
    page->setToolTip(QString::fromUtf8(kPageArchiveClosedText));
}

bool PagePacer::FinishAll() {
    const std::vector<PagePacer *> pacers = Pacers();
    bool written = true;
    for (PagePacer *pacer : pacers) written = pacer->Finish() && written;
    return written;
}

}  // namespace office
