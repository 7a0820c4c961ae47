// The tab-page skeleton: a feature's page built into its sheet of the main window.
#pragma once

#include <QVBoxLayout>
#include <QWidget>
#include <type_traits>

#include "ordermgr/common/PageHost.h"

namespace ordermgr {

// A page names its sheet (static sheetIndex, a PageHost::PageIndex) and its show handler
// (pageShown). A page that works with the host itself (hand-overs, the host's messages) takes
// the host in its constructor; the others take the host's data module.
template <class Page> Page* installTabPage(PageHost& host) {
    QWidget* sheet = host.pageSheet(Page::sheetIndex);
    Page* page = nullptr;
    if constexpr (std::is_constructible_v<Page, PageHost&, QWidget*>)
        page = new Page(host, sheet);
    else
        page = new Page(host.data(), sheet);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    host.setPageShowHandler(Page::sheetIndex, [page] { page->pageShown(); });
    return page;
}

// The page built into its sheet of the host; null before it is built.
template <class Page> Page* tabPageOf(const PageHost& host) {
    const QWidget* sheet = host.pageSheet(Page::sheetIndex);
    return sheet ? sheet->findChild<Page*>() : nullptr;
}

} // namespace ordermgr
