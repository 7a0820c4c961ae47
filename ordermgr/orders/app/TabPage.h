#pragma once

#include <QVBoxLayout>
#include <QWidget>

#include "app/OrderMainWindow.h"

namespace ordermgr {

// Builds the page over the main window's data module into its tab sheet, filling the sheet, and
// makes show the tab's show handler.
template <class Page>
Page* installTabPage(OrderMainWindow& form, QWidget* sheet, int index, void (Page::*show)()) {
    auto* page = new Page(form.data(), sheet);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    form.setPageShowHandler(index, [page, show] { (page->*show)(); });
    return page;
}

// The page built into the tab sheet; null before it is built.
template <class Page> Page* tabPageOf(const QWidget* sheet) {
    return sheet ? sheet->findChild<Page*>() : nullptr;
}

} // namespace ordermgr
