/*
 * Checks that company rows and settings-list rows written from stale data are refused when another
 * connection changed or deleted them in the meantime. The fixture opens the main database through
 * OrdersOffice and then a second connection on the same parameters, which plays the other
 * workstation. Each case loads through a store, changes or deletes rows through the second
 * connection, and then saves. It then compares the RecordConflict kind thrown, if any, with the
 * rows read back through the second connection.
 */
#include <gtest/gtest.h>

#include <optional>

#include "../OtherConnection.h"
#include "../core/OrdersOffice.h"
#include "RecordConflict.h"
#include "ordermgr/core/SettingsTable.h"
#include "ordermgr/settings/CompanyInfoStore.h"
#include "ordermgr/settings/SettingsListStore.h"

namespace {

using Kind = db::RecordConflict::Kind;

class SettingsConflictTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(o.openMain()) << o.data.lastConnectionError().toStdString();
        // The second connection is built from the opened office's parameters, so it can exist only
        // after openMain succeeds; that is why it is held in an optional.
        other.emplace(o.office.mainParams());
    }

    // Returns the text of company row number n, read through the second connection.
    QString row(int number) {
        return other
            ->value("select rctext from rcinfo where rckey = 'main' and rcinteger = :n", {{"n", number}})
            .toString();
    }

    OrdersOffice o;
    std::optional<OtherConnection> other;
};

// The company grid saves field by field: only the rows this grid changed are written, each only
// when the stored row still holds what the grid showed (or already the new value); a refused row
// leaves every row of the save unwritten.
TEST_F(SettingsConflictTest, CompanyRowsFromAStaleGrid) {
    struct Case {
        const char* name;
        const char* elsewhere;
        // Holds only the cells the user changed; each is laid over the loaded map before saving.
        QMap<int, QString> typed; // beside the loaded values
        std::optional<Kind> refused;
        // Gives the expected text of the listed rows after the save; rows that are not listed are
        // not checked.
        QMap<int, QString> stored; // afterwards
    };
    const Case cases[] = {
        {"another row changed elsewhere",
         "update rcinfo set rctext = 'tel' where rckey = 'main' and rcinteger = 6",
         {{1, "A"}},
         {},
         {{1, "A"}, {6, "tel"}}},
        {"the same row changed elsewhere",
         "update rcinfo set rctext = 'X' where rckey = 'main' and rcinteger = 1",
         {{1, "A"}, {5, "addr"}},
         Kind::Changed,
         {{1, "X"}, {5, ""}}},
        {"the same value saved elsewhere",
         "update rcinfo set rctext = 'A' where rckey = 'main' and rcinteger = 1",
         {{1, "A"}, {5, "addr"}},
         {},
         {{1, "A"}, {5, "addr"}}},
        {"the row deleted elsewhere",
         "delete from rcinfo where rckey = 'main' and rcinteger = 5",
         {{1, "A"}, {5, "addr"}},
         Kind::Deleted,
         {{1, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties rows 1 to 16 and recreates row 5, so every case loads the same state even after
        // the previous case deleted row 5.
        other->exec("update rcinfo set rctext = '' where rckey = 'main' and rcinteger < 17");
        other->exec("update or insert into rcinfo(rckey, rcinteger, rctext) values('main', 5, '')");
        CompanyInfoStore store(o.data.IBTransaction3);
        const QMap<int, QString> loaded = store.read();
        // Runs after read(), so the loaded map is already stale for the save that follows.
        other->exec(c.elsewhere);
        QMap<int, QString> values = loaded;
        for (auto it = c.typed.cbegin(); it != c.typed.cend(); ++it)
            values[it.key()] = it.value();
        std::optional<Kind> refused;
        try {
            // Takes the edited values, the values as loaded and a namer for the refused row. In
            // the case where the same row changed elsewhere, row 1 was loaded as "" but now holds
            // X, so the save throws Changed and the typed addr for row 5 is not written either.
            store.save(values, loaded, [](int number) { return QString("row %1").arg(number); });
        } catch (const db::RecordConflict& conflict) {
            refused = conflict.kind();
        }
        EXPECT_EQ(refused, c.refused);
        for (auto it = c.stored.cbegin(); it != c.stored.cend(); ++it)
            EXPECT_EQ(row(it.key()), it.value()) << it.key();
    }
}

// A setting, a process or a store deleted elsewhere: the write or delete writes nothing and says so.
TEST_F(SettingsConflictTest, SettingsAndListRowsDeletedElsewhere) {
    SettingsListStore lists(o.data.IBTransaction3);
    ASSERT_TRUE(lists.addProcess("抛光"));
    ASSERT_TRUE(lists.addWarehouse("一号仓"));
    other->exec("delete from gxsdtable where gxm = '抛光'");
    other->exec("delete from cksdtable where ckm = '一号仓'");
    other->exec("delete from rcinfo where rckey = 'main' and rcinteger = 1111");
    // Each command targets a row the second connection deleted above. The setting write is given a
    // row check that returns true for any row.
    const std::function<void()> commands[] = {
        [&] { lists.deleteProcess("抛光"); },
        [&] { lists.deleteWarehouse("一号仓"); },
        [&] {
            SettingsTable(o.data.IBTransaction3)
                .write(
                    "main", "无", "是", 1111, [](const SystemSettings::Row&) { return true; }, "设置 1111");
        },
    };
    const char* names[] = {"工序 抛光", "仓库 一号仓", "设置 1111"};
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(names[index]);
        try {
            commands[index]();
            // This line is reached only when a command returns without throwing.
            ADD_FAILURE() << "no conflict";
        } catch (const db::RecordConflict& conflict) {
            EXPECT_EQ(conflict.kind(), Kind::Deleted);
            EXPECT_EQ(conflict.record(), names[index]);
        }
    }
    // The refused setting write did not recreate row 1111.
    EXPECT_EQ(other->value("select count(*) from rcinfo where rckey = 'main' and rcinteger = 1111").toInt(),
              0);
}

} // namespace
