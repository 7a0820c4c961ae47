// The tab-page skeleton: a feature's page built into its sheet of the main window.
#pragma once

#include <QVBoxLayout>
#include <QWidget>

#include "ordermgr/common/PageHost.h"

namespace ordermgr {

// Puts the page into the sheet, filling it.
template <class Page> Page* fillSheet(QWidget* sheet, Page* page) {
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    return page;
}

// Builds the page over the host's data module into the page's tab sheet and makes show the
// tab's show handler.
template <class Page> Page* installTabPage(PageHost& host, int index, void (Page::*show)()) {
    QWidget* sheet = host.pageSheet(index);
    auto* page = fillSheet(sheet, new Page(host.data(), sheet));
    host.setPageShowHandler(index, [page, show] { (page->*show)(); });
    return page;
}

// The page built into the tab sheet; null before it is built.
template <class Page> Page* tabPageOf(const QWidget* sheet) {
    return sheet ? sheet->findChild<Page*>() : nullptr;
}

template <class Page> Page* tabPageOf(const PageHost& host, int index) {
    return tabPageOf<Page>(host.pageSheet(index));
}

} // namespace ordermgr
