#include "office/forms/pagepacer.h"

#include <QCoreApplication>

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

PagePacer::PagePacer(QObject *owner, std::function<void()> write) : QObject(owner), write_(std::move(write)) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);   // never before the half second is up
    timer_.setInterval(kDelayMs);
    connect(&timer_, &QTimer::timeout, this, [this] { write_(); });
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &PagePacer::Flush);
    Pacers().push_back(this);
}

PagePacer::~PagePacer() { std::erase(Pacers(), this); }

// The timer runs from the first change not yet written: later changes ride along with it.
void PagePacer::Changed() {
    if (!timer_.isActive()) timer_.start();
}

void PagePacer::Flush() {
    if (!timer_.isActive()) return;
    timer_.stop();
    write_();
}

void PagePacer::FlushAll() {
    const std::vector<PagePacer *> pacers = Pacers();
    for (PagePacer *pacer : pacers) pacer->Flush();
}

}  // namespace office
