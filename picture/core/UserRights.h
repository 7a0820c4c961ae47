#pragma once

#include <QString>
#include <functional>

namespace picture {

// The rights check boxes of the settings page ("权限分配"), one per right the program writes.
struct RightsBoxes {
    bool bkan = false;        // CheckBox7  "产品信息读"
    bool bxie = false;        // CheckBox8  "产品信息写"
    bool cgkan = false;       // CheckBox9  "供应商信息读"
    bool cgxie = false;       // CheckBox10 "供应商信息写"
    bool pjkan = false;       // CheckBox11 "物料主档读"
    bool partsWrite = false;  // CheckBox12 "物料主档写"
    bool zkan = false;        // CheckBox19 "辅助(组合权限)"
    bool kxie = false;        // CheckBox20 "系统设置"
    bool pckkan = false;      // CheckBox23 "仓库管理读"
    bool pckxie = false;      // CheckBox24 "仓库管理写"
    bool kkan = false;        // CheckBox25 "产品成本读"
    bool partsDelete = false; // CheckBox26 "物料删除"
    bool partsLock = false;   // CheckBox27 "物料锁定"

    bool operator==(const RightsBoxes&) const = default;
};

// The logged-in user's rights in the main window, read from the user's row at login.
struct UserRights {
    bool bkan = false, bxie = false;
    bool cgkan = false, cgxie = false;
    bool pjkan = false;
    bool partsWrite = false, partsLock = false, partsDelete = false; // from pjxie
    bool zkan = false, kxie = false, kkan = false;
    bool pckkan = false, pckxie = false;
    // Rights of the other program, read and kept but used by nothing here.
    bool khkan = false, khxie = false, dgkan = false, dgxie = false, zdkan = false, zdxie = false;
    bool cpkan = false, cpxie = false, sfkan = false, sfxie = false;
    // Starts equal to bxie; the products page clears it while a locked product is shown.
    bool ProductEditable = false;

    // column gives the stored value of a column by its lower-case name.
    static UserRights fromColumns(const std::function<QString(const QString&)>& column);
    bool operator==(const UserRights&) const = default;
};

// A right column holds "是" or "否", padded with blanks to its 4 bytes.
bool isYes(const QString& stored);
QString yesNo(bool yes);

// pjxie: "否", "是", "是锁", "是删" or "是全".
void partsRightsFromStored(const QString& pjxie, bool& write, bool& lock, bool& remove);
// The value the settings page saves for its three parts boxes; delete and lock together are "是全".
QString pjxieFromBoxes(bool write, bool remove, bool lock);
RightsBoxes rightsBoxesFromColumns(const std::function<QString(const QString&)>& column);

// Page indexes are those of the page table (core/PageTable.h).
// Whether the user may see the page; the login page is always allowed.
bool mayShowPage(int pageIndex, const UserRights& rights);
// The code WM_ACTIVATE_PAGE carries for the page (1, 2, 4, 8, 16), 0 for the login page.
int pageActivationCode(int pageIndex);
// The page index opened after login: the stored start page when there is one (its gate checks
// the right), else the first readable of products, parts, warehouse, suppliers, else the login page.
int startPageAfterLogin(int storedStartPage, const UserRights& rights);

enum class PageChange { Allowed, RefusedSilently, NotLoggedIn, NoRight };
PageChange pageChangeVerdict(bool serverConnected, bool loggedIn, int targetPage, const UserRights& rights);

inline const QString NotLoggedInText = QStringLiteral("请先登陆。");
inline const QString NoPageRightText = QStringLiteral("您的权限不能查看该页。");
inline const QString PageRefusedText = QStringLiteral("该页无法显示，您没有登陆或无权查看.");

} // namespace picture
