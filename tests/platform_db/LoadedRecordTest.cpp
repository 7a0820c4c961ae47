/*
 * Tests db::LoadedRecord, which keeps a row's values as a form loaded them. The fixture stores one
 * row in table r, and loaded() reads it back limited to the listed columns. changedColumns
 * compares form values with the loaded ones. unchangedCondition and bindTo build a where clause,
 * which stillUnchanged runs as a no-op update to learn whether the stored row still holds the
 * loaded values.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "Attachment.h"
#include "RecordConflict.h"
#include "Script.h"
#include "Statement.h"
#include "TestOffice.h"
#include "Transaction.h"

namespace {

// A row as a form loaded it, against what the form holds at its save and what is stored then.
class LoadedRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        attachment.open(office.mainParams());
        db::Script(transaction)
            .run("create table r (id integer not null primary key, name varchar(10), fixed char(6), "
                 "weight float, price numeric(15,4), made date, note varchar(10));commit;"
                 "insert into r values (1, 'ring', 'AB', 0.92, 3.7, '2026-05-01', null);"
                 "commit;");
    }

    // id is not in columns, so the record holds only the six value columns.
    db::LoadedRecord loaded() {
        db::Statement row(transaction, "select * from r where id=1");
        row.execute();
        EXPECT_TRUE(row.next());
        return db::LoadedRecord::fromRow(row, columns);
    }
    // Whether an update by the loaded values finds the row.
    bool stillUnchanged(const db::LoadedRecord& record) {
        // set id=id changes nothing; rowsAffected is 1 only if the condition matches the stored
        // row 1.
        db::Statement update(transaction, "update r set id=id where id=1 and " + record.unchangedCondition());
        record.bindTo(update);
        update.execute();
        return update.rowsAffected() == 1;
    }

    const QStringList columns{"name", "fixed", "weight", "price", "made", "note"};
    TestOffice office;
    db::Attachment attachment;
    db::Transaction transaction{attachment};
};

TEST_F(LoadedRecordTest, ChangedColumnsAreWhatTheFormChangedOfWhatItShowed) {
    struct Case {
        const char* what;
        QVariantMap form;
        QStringList changed;
    };
    // Columns the form leaves out count as unchanged, and keys the record never loaded count as
    // changed; each expected list is in key order, the order QVariantMap iterates in.
    const Case cases[] = {
        {"as shown: pad, float and numeric read back, NULL as empty",
         {{"name", "ring"},
          {"fixed", "AB"},
          {"weight", 0.92},
          {"price", 3.7},
          {"made", QDate(2026, 5, 1)},
          {"note", ""}},
         {}},
        {"a text, a number and a date changed",
         {{"name", "ring2"}, {"weight", 0.93}, {"made", QDate(2026, 5, 2)}},
         {"made", "name", "weight"}},
        {"a text emptied, a NULL filled", {{"name", ""}, {"note", "x"}}, {"name", "note"}},
        {"a column the form never loaded", {{"other", 1}}, {"other"}},
    };
    const db::LoadedRecord record = loaded();
    for (const Case& c : cases)
        EXPECT_EQ(record.changedColumns(c.form), c.changed) << c.what;
}

TEST_F(LoadedRecordTest, TheConditionFindsTheRowOnlyWhileItHoldsWhatWasShown) {
    struct Case {
        const char* what;
        const char* elsewhere; // committed between the load and the update; empty for nothing
        QStringList compared;  // the loaded columns compared
        bool unchanged;
    };
    const Case cases[] = {
        {"nothing changed", "", {}, true},
        {"another column changed", "update r set name='other'", {"weight", "price", "note"}, true},
        {"a compared column changed", "update r set weight=1", {"weight"}, false},
        {"a NULL loaded, filled since", "update r set note='x'", {"note"}, false},
        {"a NULL loaded, emptied since", "update r set note=''", {"note"}, false},
        {"the row deleted", "delete from r", {"name"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same committed row, so earlier cases leave nothing behind.
        db::Script(transaction)
            .run("delete from r;"
                 "insert into r values (1, 'ring', 'AB', 0.92, 3.7, '2026-05-01', null);"
                 "commit;");
        db::LoadedRecord record = loaded();
        // only narrows the comparison to the listed columns; a default record compares none and
        // must still find the row.
        if (!c.compared.isEmpty())
            record = record.only(c.compared);
        else
            record = db::LoadedRecord();
        if (*c.elsewhere) {
            db::Statement change(transaction, QString::fromUtf8(c.elsewhere));
            change.execute();
            // Committed before the check, as another session's save would be.
            transaction.commit();
        }
        EXPECT_EQ(stillUnchanged(record), c.unchanged);
        // Undoes the no-op update before the next case resets the table.
        transaction.rollback();
    }
    // A record that reads NULL as an empty text or as 0 finds the row holding NULL.
    db::Script(transaction)
        .run("delete from r;"
             "insert into r values (1, 'ring', 'AB', 0.92, null, '2026-05-01', null);"
             "commit;");
    // A record built directly from values, matching a stored NULL with an empty text and with 0.
    EXPECT_TRUE(stillUnchanged(db::LoadedRecord({"note", "price"}, {{"note", ""}, {"price", 0.0}})));
    transaction.rollback();
}

} // namespace
