/*
 * Tests the rules that turn a user's row into rights and back. These cover the rights record and
 * settings boxes read from the pjxie column, the pjxie text written from the boxes, the start page
 * after login, and the page gates with their activation codes. They also cover the warnings when
 * changing pages. row() stands in for a database row, so each test names only the columns it cares
 * about.
 */
#include <QHash>
#include <gtest/gtest.h>

#include "Responder.h"
#include "picture/core/PageTable.h"
#include "picture/core/UserRights.h"
#include "picture/login/PageChangeWarning.h"

using namespace picture;

namespace {

std::function<QString(const QString&)> row(const QHash<QString, QString>& values) {
    // Copies the hash into the reader. A column not given reads as a padded "否  ", so every right
    // not named is off.
    return [values](const QString& column) { return values.value(column, QStringLiteral("否  ")); };
}

// The parts write column as the login reads it and as the settings page shows and saves it.
TEST(UserRightsTest, PartsRightsColumn) {
    struct Case {
        const char* stored;
        bool write, lock, remove;
    };
    // The first character decides write. A second character 锁 adds lock, 删 adds delete and 全 adds
    // both, while blanks add nothing. An empty or unknown value gives no right at all. The login's
    // UserRights and the settings page's RightsBoxes must agree on every case.
    const Case cases[] = {
        {"否  ", false, false, false}, {"是  ", true, false, false}, {"是锁", true, true, false},
        {"是删", true, false, true},   {"是全", true, true, true},   {"", false, false, false},
        {"x", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const UserRights rights = UserRights::fromColumns(row({{"pjxie", QString::fromUtf8(c.stored)}}));
        EXPECT_EQ(rights.partsWrite, c.write);
        EXPECT_EQ(rights.partsLock, c.lock);
        EXPECT_EQ(rights.partsDelete, c.remove);
        const RightsBoxes boxes = rightsBoxesFromColumns(row({{"pjxie", QString::fromUtf8(c.stored)}}));
        EXPECT_EQ(boxes.partsWrite, c.write);
        EXPECT_EQ(boxes.partsLock, c.lock);
        EXPECT_EQ(boxes.partsDelete, c.remove);
    }

    struct Saved {
        bool write, remove, lock;
        const char* stored;
    };
    // Arguments run write, remove, lock, unlike the Case order. Ticking remove or lock alone still
    // stores a 是 value, as in {false, true, true} giving 是全. Saved values carry no padding.
    const Saved saved[] = {
        {false, false, false, "否"},  {true, false, false, "是"}, {true, true, false, "是删"},
        {true, false, true, "是锁"},  {true, true, true, "是全"}, {false, true, true, "是全"},
        {false, true, false, "是删"},
    };
    for (const Saved& s : saved)
        EXPECT_EQ(pjxieFromBoxes(s.write, s.remove, s.lock), QString::fromUtf8(s.stored))
            << s.write << s.remove << s.lock;
}

TEST(UserRightsTest, PaddedYesAndProductEditable) {
    const UserRights rights =
        UserRights::fromColumns(row({{"bkan", "是  "}, {"bxie", "是  "}, {"kxie", " 是"}, {"kkan", "否  "}}));
    EXPECT_TRUE(rights.bkan);
    EXPECT_TRUE(rights.bxie);
    EXPECT_TRUE(rights.ProductEditable);
    EXPECT_TRUE(rights.kxie);
    EXPECT_FALSE(rights.kkan);
    EXPECT_FALSE(UserRights::fromColumns(row({})).ProductEditable);
}

TEST(UserRightsTest, StartPageAfterLogin) {
    UserRights none;
    UserRights parts;
    parts.pjkan = true;
    UserRights all = parts;
    all.bkan = all.cgkan = all.pckkan = true;
    UserRights warehouseAndSuppliers;
    warehouseAndSuppliers.pckkan = warehouseAndSuppliers.cgkan = true;
    UserRights suppliers;
    suppliers.cgkan = true;

    struct Case {
        int stored;
        UserRights rights;
        int page;
    };
    // With a stored 0 the page comes from the rights. The cases show Products chosen over Parts,
    // Warehouse chosen over Suppliers, and Login when nothing is readable. A nonzero stored value
    // is taken as the page index, for example 3 giving Suppliers.
    const Case cases[] = {
        {0, all, pageIndex(Page::Products)},
        {0, parts, pageIndex(Page::Parts)},
        {0, warehouseAndSuppliers, pageIndex(Page::Warehouse)},
        {0, suppliers, pageIndex(Page::Suppliers)},
        {0, none, pageIndex(Page::Login)},
        {3, all, pageIndex(Page::Suppliers)},
        // A stored start page is opened without a check; its page gate refuses it.
        {5, none, pageIndex(Page::Settings)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(startPageAfterLogin(c.stored, c.rights), c.page) << c.stored;
    // The stored start page is returned even though the gate refuses it.
    EXPECT_FALSE(mayShowPage(pageIndex(Page::Settings), none));
}

TEST(UserRightsTest, PageGatesAndCodes) {
    UserRights rights;
    rights.bkan = rights.pckkan = true;
    struct Case {
        int page;
        bool allowed;
        int code;
    };
    // Login is always allowed, and each other page has its own power-of-two code from 1 to 16.
    // bkan opens only Products and pckkan opens only Warehouse.
    const Case cases[] = {{pageIndex(Page::Login), true, 0},     {pageIndex(Page::Parts), false, 1},
                          {pageIndex(Page::Products), true, 2},  {pageIndex(Page::Suppliers), false, 4},
                          {pageIndex(Page::Warehouse), true, 8}, {pageIndex(Page::Settings), false, 16}};
    for (const Case& c : cases) {
        EXPECT_EQ(mayShowPage(c.page, rights), c.allowed) << c.page;
        EXPECT_EQ(pageActivationCode(c.page), c.code) << c.page;
    }
}

TEST(UserRightsTest, PageChangeRefusals) {
    UserRights rights;
    rights.bkan = true;
    struct Case {
        bool connected, loggedIn;
        int target;
        bool allowed;
        const char* box; // expected warning, "" for none
    };
    // Disconnection refuses silently before the login check. Logged out refuses every page, Login
    // included, with one box. Logged in without the page's right shows the rights box.
    const Case cases[] = {
        {false, true, pageIndex(Page::Products), false, ""},
        {true, false, pageIndex(Page::Products), false, "请先登陆。"},
        {true, false, pageIndex(Page::Login), false, "请先登陆。"},
        {true, true, pageIndex(Page::Parts), false, "您的权限不能查看该页。"},
        {true, true, pageIndex(Page::Products), true, ""},
        {true, true, pageIndex(Page::Login), true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        ui::Responder responder;
        const QString box = QString::fromUtf8(c.box);
        if (!box.isEmpty())
            responder.onMessage(box, ui::Button::Ok, ui::Responder::Match::Exact);
        EXPECT_EQ(confirmPageChange(c.connected, c.loggedIn, c.target, rights), c.allowed);
        // An expected box must appear exactly once; where none is expected, nothing may be shown.
        EXPECT_EQ(responder.shown().size(), box.isEmpty() ? 0 : 1);
    }
}

} // namespace
