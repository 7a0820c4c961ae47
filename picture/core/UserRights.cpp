/*
 * Turns a user row's stored right columns into UserRights and into the settings page's boxes,
 * turns boxes back into stored values, and decides which page may open. Every stored right is
 * compared after trimming, so the blank padding of the columns never matters. pjxie is the one
 * column with more than two values, and it is split into three rights. The page functions look the
 * index up in the page table and read the right through the descriptor's member pointer, so a
 * descriptor without a right member passes for any rights.
 */
#include "picture/core/UserRights.h"

#include "picture/core/PageTable.h"

namespace picture {

// Anything but "是" after trimming counts as no, including an empty or unknown value.
bool isYes(const QString& stored) {
    return stored.trimmed() == QStringLiteral("是");
}

QString yesNo(bool yes) {
    return yes ? QStringLiteral("是") : QStringLiteral("否");
}

// "是锁" and "是删" each also grant write, and "是全" grants all three. For example, "是删" gives write
// true, lock false and remove true, while any other text except "是" gives all three false.
void partsRightsFromStored(const QString& pjxie, bool& write, bool& lock, bool& remove) {
    const QString value = pjxie.trimmed();
    const bool all = value == QStringLiteral("是全");
    lock = all || value == QStringLiteral("是锁");
    remove = all || value == QStringLiteral("是删");
    write = lock || remove || value == QStringLiteral("是");
}

// Each later test overwrites the earlier value, so the strongest combination wins. Write alone
// gives "是", and delete gives "是删" whether write is set or not. Lock with write off still gives
// "是锁", which partsRightsFromStored reads back as write on.
QString pjxieFromBoxes(bool write, bool remove, bool lock) {
    QString value = QStringLiteral("否");
    if (write)
        value = QStringLiteral("是");
    if (remove)
        value = QStringLiteral("是删");
    if (lock)
        value = QStringLiteral("是锁");
    if (remove && lock)
        value = QStringLiteral("是全");
    return value;
}

// column is called once for each right, including the other program's. ProductEditable is only
// seeded here, from bxie.
UserRights UserRights::fromColumns(const std::function<QString(const QString&)>& column) {
    UserRights r;
    r.bkan = isYes(column("bkan"));
    r.bxie = isYes(column("bxie"));
    r.cgkan = isYes(column("cgkan"));
    r.cgxie = isYes(column("cgxie"));
    r.pjkan = isYes(column("pjkan"));
    partsRightsFromStored(column("pjxie"), r.partsWrite, r.partsLock, r.partsDelete);
    r.zkan = isYes(column("zkan"));
    r.kxie = isYes(column("kxie"));
    r.kkan = isYes(column("kkan"));
    r.pckkan = isYes(column("pckkan"));
    r.pckxie = isYes(column("pckxie"));
    r.khkan = isYes(column("khkan"));
    r.khxie = isYes(column("khxie"));
    r.dgkan = isYes(column("dgkan"));
    r.dgxie = isYes(column("dgxie"));
    r.zdkan = isYes(column("zdkan"));
    r.zdxie = isYes(column("zdxie"));
    r.cpkan = isYes(column("cpkan"));
    r.cpxie = isYes(column("cpxie"));
    r.sfkan = isYes(column("sfkan"));
    r.sfxie = isYes(column("sfxie"));
    r.ProductEditable = r.bxie;
    return r;
}

// Goes through fromColumns, so the boxes follow the same trimming and pjxie split. The other
// program's rights and ProductEditable are dropped.
RightsBoxes rightsBoxesFromColumns(const std::function<QString(const QString&)>& column) {
    const UserRights r = UserRights::fromColumns(column);
    return {.bkan = r.bkan,
            .bxie = r.bxie,
            .cgkan = r.cgkan,
            .cgxie = r.cgxie,
            .pjkan = r.pjkan,
            .partsWrite = r.partsWrite,
            .zkan = r.zkan,
            .kxie = r.kxie,
            .pckkan = r.pckkan,
            .pckxie = r.pckxie,
            .kkan = r.kkan,
            .partsDelete = r.partsDelete,
            .partsLock = r.partsLock};
}

bool mayShowPage(int pageIndex, const UserRights& rights) {
    const PageDescriptor* page = pageAt(pageIndex);
    // An index outside the table has no descriptor and gives false. A page with no right member is
    // allowed whatever the rights.
    return page && (!page->right || rights.*(page->right));
}

int pageActivationCode(int pageIndex) {
    const PageDescriptor* page = pageAt(pageIndex);
    // An index not in the table also gives 0.
    return page ? page->activationCode : 0;
}

// A stored value of 1 or more is returned without checking it; for example, 3 gives 3 even without
// that page's right. A value of 0 or less falls through to the first of the four pages whose right
// is set.
int startPageAfterLogin(int storedStartPage, const UserRights& rights) {
    if (storedStartPage >= 1)
        return storedStartPage;
    for (Page page : {Page::Products, Page::Parts, Page::Warehouse, Page::Suppliers})
        if (rights.*(describe(page).right))
            return pageIndex(page);
    return pageIndex(Page::Login);
}

// The order of the checks matters. Without a server connection the change is refused silently,
// before the login is looked at, and rights are checked only for a logged-in user.
PageChange pageChangeVerdict(bool serverConnected, bool loggedIn, int targetPage, const UserRights& rights) {
    if (!serverConnected)
        return PageChange::RefusedSilently;
    if (!loggedIn)
        return PageChange::NotLoggedIn;
    return mayShowPage(targetPage, rights) ? PageChange::Allowed : PageChange::NoRight;
}

} // namespace picture
