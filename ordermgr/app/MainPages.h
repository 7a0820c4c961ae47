// 订单流程管理 (the main window): its eleven pages and who may enter them.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace ordermgr {

class UserRights;

// The pages of the main window and who may enter them. One table serves the start page after a
// login and the gate of every later change of page, so the two never disagree.
namespace mainpages {

struct Page {
    QString sheet;   // the page's object name, "TabSheet5"
    QString caption; // "工序管理"
    int module;      // the current module while the page shows; 0: left as it was
    // The user may enter when any of these holds: "module/right". Empty: everybody may.
    QStringList rights;
};

// The eleven pages in tab order.
const QList<Page>& pages();
int count();

bool mayEnter(const UserRights& rights, int index);

// The first page the user may use in the order the program offers them (customers, order entry,
// transfer, order status, processes, purchased parts, users, settings, production messages), as a
// page number (index + 1); 0 when the user may open none.
int defaultPageNumber(const UserRights& rights);

// The start page: the remembered start page (an index, -1 for none) when the user may still enter it,
// else the default page; as a page number, 0 when the user may open no page. A remembered page
// the user may no longer enter is forgotten (-1).
int startPageNumber(const UserRights& rights, int& startModule);

// The page number a start shows at once: the start page when it lies among the pages with rights
// (1 .. 9); otherwise the designed page, whose number this gives too.
int firstShownPageNumber(int startPageNumber);

} // namespace mainpages

} // namespace ordermgr
