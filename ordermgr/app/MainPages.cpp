#include "ordermgr/app/MainPages.h"

#include "ordermgr/core/UserRights.h"

namespace ordermgr::mainpages {

namespace {

// Page numbers of the default order.
constexpr int DefaultOrder[] = {1, 2, 3, 5, 4, 6, 7, 8, 9};
// The pages with a right; the pages after them (piece-rate wages, finished-goods store) are open
// to everybody and are not opened at start.
constexpr int LastRightsPageNumber = 9;
constexpr int DesignedPageNumber = 2;

} // namespace

const QList<Page>& pages() {
    // The process page is also the page of a user who may see every process (全部工序) without
    // the process module itself.
    static const QList<Page> table{
        {"TabSheet1", "客户管理", 1, {"客户管理/浏览", "客户管理/管理"}},
        {"TabSheet2", "订单录入", 2, {"订单录入/浏览", "订单录入/管理"}},
        {"TabSheet3", "转单", 3, {"转单/浏览"}},
        {"TabSheet5", "工序管理", 5, {"工序管理/浏览", "工序管理/管理", "全部工序/浏览"}},
        {"TabSheet4", "订单状态", 4, {"订单状态/浏览"}},
        {"TabSheet6", "外购件备料", 6, {"外购件备料/浏览"}},
        {"TabSheet7", "用户管理", 7, {"用户管理/浏览"}},
        {"TabSheet8", "系统设置", 8, {"系统设置/浏览"}},
        {"TabSheet9", "生产消息", 9, {"生产消息/浏览"}},
        {"TabSheet10", "计件工资", 0, {}},
        {"TabSheet11", "成品仓", 0, {}},
    };
    return table;
}

int count() {
    return int(pages().size());
}

bool mayEnter(const UserRights& rights, int index) {
    if (index < 0 || index >= count())
        return false;
    const Page& page = pages().at(index);
    if (page.rights.isEmpty())
        return true;
    for (const QString& needed : page.rights) {
        const qsizetype slash = needed.indexOf('/');
        if (rights.has(needed.left(slash), needed.mid(slash + 1)))
            return true;
    }
    return false;
}

int defaultPageNumber(const UserRights& rights) {
    for (const int number : DefaultOrder)
        if (mayEnter(rights, number - 1))
            return number;
    return 0;
}

int startPageNumber(const UserRights& rights, int& startModule) {
    if (startModule >= 0 && startModule < LastRightsPageNumber && !mayEnter(rights, startModule))
        startModule = -1;
    // A page the table does not hold is no start page at all.
    if (startModule >= count() || startModule < -1)
        startModule = -1;
    return startModule != -1 ? startModule + 1 : defaultPageNumber(rights);
}

int firstShownPageNumber(int startPageNumber) {
    return startPageNumber >= 1 && startPageNumber <= LastRightsPageNumber ? startPageNumber
                                                                           : DesignedPageNumber;
}

} // namespace ordermgr::mainpages
