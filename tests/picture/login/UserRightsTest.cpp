#include <QHash>
#include <gtest/gtest.h>

#include "Responder.h"
#include "login/UserRights.h"

using namespace picture;

namespace {

std::function<QString(const QString&)> row(const QHash<QString, QString>& values) {
    return [values](const QString& column) { return values.value(column, QStringLiteral("否  ")); };
}

// The parts write column as the login reads it and as the settings page shows and saves it.
TEST(UserRightsTest, PartsRightsColumn) {
    struct Case {
        const char* stored;
        bool write, lock, remove;
    };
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
    const Case cases[] = {
        {0, all, ProductsTab},
        {0, parts, PartsTab},
        {0, warehouseAndSuppliers, WarehouseTab},
        {0, suppliers, SuppliersTab},
        {0, none, LoginTab},
        {3, all, SuppliersTab},
        // A stored start page is opened without a check; its page gate refuses it.
        {5, none, SettingsTab},
    };
    for (const Case& c : cases)
        EXPECT_EQ(startPageAfterLogin(c.stored, c.rights), c.page) << c.stored;
    EXPECT_FALSE(mayShowPage(SettingsTab, none));
}

TEST(UserRightsTest, PageGatesAndCodes) {
    UserRights rights;
    rights.bkan = rights.pckkan = true;
    struct Case {
        int page;
        bool allowed;
        int code;
    };
    const Case cases[] = {{LoginTab, true, 0},      {PartsTab, false, 1},    {ProductsTab, true, 2},
                          {SuppliersTab, false, 4}, {WarehouseTab, true, 8}, {SettingsTab, false, 16}};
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
    const Case cases[] = {
        {false, true, ProductsTab, false, ""},        {true, false, ProductsTab, false, "请先登陆。"},
        {true, false, LoginTab, false, "请先登陆。"}, {true, true, PartsTab, false, "您的权限不能查看该页。"},
        {true, true, ProductsTab, true, ""},          {true, true, LoginTab, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        ui::Responder responder;
        const QString box = QString::fromUtf8(c.box);
        if (!box.isEmpty())
            responder.onMessage(box, ui::Button::Ok, ui::Responder::Match::Exact);
        EXPECT_EQ(confirmPageChange(c.connected, c.loggedIn, c.target, rights), c.allowed);
        EXPECT_EQ(responder.shown().size(), box.isEmpty() ? 0 : 1);
    }
}

} // namespace
