/*
 * Checks how CustomerStore treats a customer that a second connection changes or deletes after the
 * list was loaded. Each case resets the table through the other connection and loads the list. It
 * then lets the other side act, saves or deletes with the record as loaded, and compares the
 * thrown conflict kind and what the other connection reads back. The second test only asks the
 * store to compare the stored row with the loaded one.
 */
#include <gtest/gtest.h>

#include <optional>

#include "../OtherConnection.h"
#include "../core/OrdersOffice.h"
#include "ordermgr/customers/CustomerStore.h"

namespace {

using Kind = db::RecordConflict::Kind;

// A customer shown on this workstation while another one changes or deletes it: the save or
// delete from the form shown before writes nothing and says which; what the other one wrote stays.
TEST(CustomerConflict, SaveAndDeleteOfACustomerChangedOrDeletedElsewhere) {
    OrdersOffice o;
    ASSERT_TRUE(o.openMain()) << o.data.lastConnectionError().toStdString();
    OtherConnection other(o.office.mainParams());
    CustomerStore store(o.data.IBTransaction3);

    enum class Command { Save, Delete };
    struct Case {
        const char* name;
        const char* elsewhere; // what the other workstation does after the form was shown
        Command command;
        std::optional<Kind> refused;
        const char* company; // the stored company afterwards; null: no customer
        const char* mobile;
    };
    // A change to cstwfk alone lets the save through, while one to cstcom refuses it as Changed. A
    // delete with nothing changed elsewhere removes the row.
    const Case cases[] = {
        {"nothing elsewhere", "", Command::Save, {}, "Old company", "139"},
        {"receivables booked elsewhere",
         "update customertable set cstwfk = 99",
         Command::Save,
         {},
         "Old company",
         "139"},
        {"company changed elsewhere", "update customertable set cstcom = 'Acomp'", Command::Save,
         Kind::Changed, "Acomp", ""},
        {"deleted elsewhere", "delete from customertable", Command::Save, Kind::Deleted, nullptr, nullptr},
        {"delete, company changed elsewhere", "update customertable set cstcom = 'Acomp'", Command::Delete,
         Kind::Changed, "Acomp", ""},
        {"delete, deleted elsewhere", "delete from customertable", Command::Delete, Kind::Deleted, nullptr,
         nullptr},
        {"delete, nothing elsewhere", "", Command::Delete, {}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The other connection clears and re-inserts the row, so each case starts from the same
        // stored customer whatever the last one did.
        other.exec("delete from customertable");
        other.exec("insert into customertable(cstid, cstnane, cstcom, cstcellp, cstdate, cstywy) "
                   "values('PRC01', 'Wang', 'Old company', '', '2026-01-05', 'li')");
        store.openList(true, {});
        ASSERT_EQ(store.list().rowCount(), 1);
        // The record as loaded here is what update and remove are given to weigh the stored row
        // against.
        const db::LoadedRecord loaded = store.loadedAt(0);
        if (*c.elsewhere)
            other.exec(c.elsewhere);

        CustomerRecord typed;
        typed.cstid = "PRC01";
        typed.cstnane = "Wang";
        typed.cstcom = "Old company";
        typed.cstcellp = "139";
        typed.cstdate = QDate(2026, 1, 5);
        typed.cstupdate = QDate(2026, 1, 5); // as shown: no other column moves with the save
        typed.cstywy = "li";
        // This stays empty unless a RecordConflict is thrown, so an accepted command must meet an
        // empty c.refused.
        std::optional<Kind> refused;
        try {
            if (c.command == Command::Save)
                store.update("PRC01", typed, loaded);
            else
                store.remove("PRC01", loaded);
        } catch (const db::RecordConflict& conflict) {
            refused = conflict.kind();
            EXPECT_EQ(conflict.record(), "客户 PRC01");
        }
        EXPECT_EQ(refused, c.refused);
        const QVariant company = other.value("select cstcom from customertable where cstid = 'PRC01'");
        // A null company means no row is stored, and the mobile check is then skipped.
        if (!c.company) {
            EXPECT_TRUE(company.isNull());
            continue;
        }
        EXPECT_EQ(company.toString(), c.company);
        // 139 is stored only when the save went through. A refused one leaves the empty mobile of
        // the re-inserted row.
        EXPECT_EQ(other.value("select cstcellp from customertable").toString(), c.mobile);
    }
}

// The check a bus text asks for: how the stored customer stands against what the form loaded.
TEST(CustomerConflict, StoredAgainstLoaded) {
    OrdersOffice o;
    ASSERT_TRUE(o.openMain()) << o.data.lastConnectionError().toStdString();
    OtherConnection other(o.office.mainParams());
    other.exec("insert into customertable(cstid, cstcom, cstywy) values('PRC01', 'Old company', 'li')");
    CustomerStore store(o.data.IBTransaction3);
    store.openList(true, {});
    const db::LoadedRecord loaded = store.loadedAt(0);
    // Unchanged, Changed and Deleted follow the other connection's steps, all compared with the
    // same loaded record.
    EXPECT_EQ(store.compare("PRC01", loaded), CustomerStore::Stored::Unchanged);
    other.exec("update customertable set cstcom = 'Acomp'");
    EXPECT_EQ(store.compare("PRC01", loaded), CustomerStore::Stored::Changed);
    other.exec("delete from customertable");
    EXPECT_EQ(store.compare("PRC01", loaded), CustomerStore::Stored::Deleted);
}

} // namespace
