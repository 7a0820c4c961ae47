#pragma once

// Painting a long list the way a user scrolls it, for the benchmarks that time scrolling.
#include <QAbstractScrollArea>
#include <QScrollBar>

namespace paintpages {

// Every page of a scrolled view painted once, top to bottom; the pages painted.
inline int everyPage(QAbstractScrollArea& view) {
    QScrollBar* bar = view.verticalScrollBar();
    int pages = 0;
    for (int value = 0; value <= bar->maximum(); value += qMax(1, bar->pageStep())) {
        bar->setValue(value);
        view.viewport()->grab();
        ++pages;
    }
    return pages;
}

} // namespace paintpages
