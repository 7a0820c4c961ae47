#pragma once

#include <QString>

#include "picture/core/UserRights.h"

namespace picture {

// The pages of the main window's page control, in tab order. A page's value is its index, which
// cols1.dat keeps as the start page.
enum class Page { Login = 0, Parts, Products, Suppliers, Warehouse, Settings };

// What the main window knows of a page: its tab caption, the work area of the commands while it
// is in view, the code the page activation message carries for it (0: none) and the right to
// see it (null: everyone), with the right's column.
struct PageDescriptor {
    Page page;
    const char* caption; // UTF-8
    int workArea;
    int activationCode;
    bool UserRights::*right;
    const char* rightName;
};

inline constexpr PageDescriptor PageTable[] = {
    {Page::Login, "登陆", 1, 0, nullptr, ""},
    {Page::Parts, "配件资料", 7, 1, &UserRights::pjkan, "pjkan"},
    {Page::Products, "产品资料", 5, 2, &UserRights::bkan, "bkan"},
    {Page::Suppliers, "供应商信息", 6, 4, &UserRights::cgkan, "cgkan"},
    {Page::Warehouse, "配件仓库", 11, 8, &UserRights::pckkan, "pckkan"},
    {Page::Settings, "系统设置", 10, 16, &UserRights::kxie, "kxie"},
};

inline constexpr int PageCount = int(std::size(PageTable));

constexpr const PageDescriptor& describe(Page page) {
    return PageTable[int(page)];
}
constexpr int pageIndex(Page page) {
    return int(page);
}
constexpr int workAreaOf(Page page) {
    return describe(page).workArea;
}
constexpr int activationCodeOf(Page page) {
    return describe(page).activationCode;
}

// The work areas by name, for the tables of commands and groups.
namespace workarea {
inline constexpr int Login = workAreaOf(Page::Login);
inline constexpr int Parts = workAreaOf(Page::Parts);
inline constexpr int Products = workAreaOf(Page::Products);
inline constexpr int Suppliers = workAreaOf(Page::Suppliers);
inline constexpr int Warehouse = workAreaOf(Page::Warehouse);
inline constexpr int Settings = workAreaOf(Page::Settings);
} // namespace workarea

// The page at a tab index, the page of a work area or of an activation code; null when none.
const PageDescriptor* pageAt(int index);
const PageDescriptor* pageOfWorkArea(int workArea);
const PageDescriptor* pageOfActivationCode(int code);

QString pageCaption(Page page);

} // namespace picture
