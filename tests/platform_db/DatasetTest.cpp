/*
 * Checks db::Dataset against db::Statement reading the same select. The fixture opens the test
 * database and creates table v, with one column per supported type. Tests insert rows through
 * Statement or Script and open a Dataset over a select. They then compare each cell's type, value
 * and nullness with the Statement's, and check the grid model's display text and alignment.
 * Further tests cover thousands of rows with wide cells, datasets reusing one another's storage
 * after close and sort, program-side edits, appends and removals, and when afterScroll fires.
 */
#include <QDate>
#include <QDateTime>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "Attachment.h"
#include "Dataset.h"
#include "DatasetModel.h"
#include "DbError.h"
#include "Script.h"
#include "Statement.h"
#include "TestOffice.h"
#include "Transaction.h"

namespace {

// Rows are kept as the client delivered them and decoded when read: every cell must read back
// as the single statement gives it.
class DatasetTest : public ::testing::Test {
protected:
    // Opens the attachment the transaction member was built on, then creates v and commits so the
    // table exists for every statement of the test.
    void SetUp() override {
        attachment.open(office.mainParams());
        db::Script(transaction)
            .run("create table v (id integer not null primary key, s smallint, i integer, b bigint, "
                 "n4 numeric(15,4), n2 numeric(9,2), n1 numeric(4,1), f float, d double precision, "
                 "made date, at_time time, stamp timestamp, yes boolean, name varchar(20), "
                 "fixed char(4), raw varchar(6) character set octets, note blob sub_type 1, "
                 "picture blob sub_type 0);"
                 "commit;");
    }

    TestOffice office;
    db::Attachment attachment;
    // Declared after attachment, so it is constructed after it and destroyed before it.
    db::Transaction transaction{attachment};
};

TEST_F(DatasetTest, EveryTypeAndNullReadsAsTheStatementGivesIt) {
    // 70,000 bytes whose values are the low byte of i*13; since 13 is odd they cycle through all
    // 256 values every 256 bytes, so a lost or shifted byte changes the result.
    QByteArray picture(70000, '\0');
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = char(i * 13);
    db::Statement insert(transaction, "insert into v values (:id, :s, :i, :b, :n4, :n2, :n1, :f, :d, :made, "
                                      ":at_time, :stamp, :yes, :name, :fixed, :raw, :note, :picture)");
    // Values sit near type limits: b exceeds the 32-bit range, n1 fills all four digits of
    // numeric(4,1), the time and timestamp carry milliseconds, name, fixed and note hold multibyte
    // text, and raw starts with a zero byte.
    insert.setParams({{"id", 1},
                      {"s", -7},
                      {"i", 123456},
                      {"b", Q_INT64_C(9000000000)},
                      {"n4", 12.3456},
                      {"n2", -4.5},
                      {"n1", 99.9},
                      {"f", 2.5},
                      {"d", 1.0 / 3},
                      {"made", QDate(2026, 12, 13)},
                      {"at_time", QTime(23, 59, 58, 700)},
                      {"stamp", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 600))},
                      {"yes", true},
                      {"name", QStringLiteral("配件A 玫瑰金")},
                      {"fixed", QStringLiteral("是")},
                      {"raw", QByteArray("\x00\xff\x01", 3)},
                      {"note", QStringLiteral("说明 text")},
                      {"picture", picture}});
    insert.execute();
    // The second row: every column but the key NULL; the third empty texts and blobs of nothing.
    db::Statement(transaction, "insert into v (id) values (2)").execute();
    db::Statement(transaction, "insert into v (id, name, fixed, raw, note) values (3, '', '', '', '')")
        .execute();

    const QString sql = "select * from v order by id";
    db::Dataset data(transaction);
    data.setSql(sql);
    data.open();
    ASSERT_EQ(data.rowCount(), 3);
    // Eighteen columns, one per column of v.
    ASSERT_EQ(data.columnCount(), 18);

    // The reference reader: each Dataset cell must match this Statement's QVariant in type id,
    // value and nullness, row by row.
    db::Statement select(transaction, sql);
    select.execute();
    for (int row = 0; row < 3; ++row) {
        ASSERT_TRUE(select.next());
        for (int column = 0; column < data.columnCount(); ++column) {
            const QVariant expected = select.value(column);
            const QVariant got = data.value(row, column);
            SCOPED_TRACE(QString("row %1, %2").arg(row).arg(data.fieldName(column)).toStdString());
            EXPECT_EQ(got.typeId(), expected.typeId());
            EXPECT_EQ(got, expected);
            EXPECT_EQ(got.isNull(), expected.isNull());
            // valueType must report the same type id without the caller reading the cell.
            EXPECT_EQ(data.valueType(row, column), expected.typeId());
        }
    }

    // What the statement gives, spelled out for the values that are easy to get wrong.
    EXPECT_EQ(data.value(0, "name").toString(), QStringLiteral("配件A 玫瑰金"));
    // char(4) comes back blank-padded: one character plus three spaces.
    EXPECT_EQ(data.value(0, "fixed").toString(), QStringLiteral("是   "));
    EXPECT_EQ(data.value(0, "raw").toByteArray(), QByteArray("\x00\xff\x01", 3));
    EXPECT_EQ(data.value(0, "b").toLongLong(), Q_INT64_C(9000000000));
    EXPECT_DOUBLE_EQ(data.value(0, "n1").toDouble(), 99.9);
    EXPECT_EQ(data.value(0, "note").toString(), QStringLiteral("说明 text"));
    EXPECT_EQ(data.value(0, "picture").toByteArray(), picture);
    // The all-NULL second row reads as invalid QVariants, for text and blob alike.
    EXPECT_FALSE(data.value(1, "name").isValid());
    EXPECT_FALSE(data.value(1, "picture").isValid());
    // An empty text in row 3 is valid and non-null, unlike the NULL of row 2.
    EXPECT_EQ(data.value(2, "name").toString(), QString(""));
    EXPECT_FALSE(data.value(2, "name").isNull());
    // An empty char(4) still pads to four spaces.
    EXPECT_EQ(data.value(2, "fixed").toString(), QStringLiteral("    "));

    // The grid's view of the same cells.
    db::DatasetModel* model = data.model();
    // Text of a cell under the model's default role, the one a grid shows.
    const auto display = [&](int row, const char* field) {
        return model->data(model->index(row, data.fieldIndex(field))).toString();
    };
    // Any valid TextAlignmentRole value counts as right-aligned; the checks below expect one only
    // for non-NULL numbers.
    const auto rightAligned = [&](int row, const char* field) {
        return model->data(model->index(row, data.fieldIndex(field)), Qt::TextAlignmentRole).isValid();
    };
    EXPECT_EQ(display(0, "made"), "2026-12-13");
    // Blobs show a placeholder, not their bytes.
    EXPECT_EQ(display(0, "picture"), "(BLOB)");
    EXPECT_EQ(display(0, "name"), QStringLiteral("配件A 玫瑰金"));
    // A NULL numeric shows as empty text.
    EXPECT_EQ(display(1, "n4"), "");
    EXPECT_TRUE(rightAligned(0, "n4"));
    EXPECT_TRUE(rightAligned(0, "i"));
    EXPECT_FALSE(rightAligned(0, "name"));
    // Row 2's n4 is NULL, so it gets no alignment even though the column is numeric.
    EXPECT_FALSE(rightAligned(1, "n4"));
}

// Rows large and many enough to fill several storage blocks, some of them wide.
TEST_F(DatasetTest, LargeResultsKeepEveryRowIntact) {
    db::Script(transaction)
        .run("create table big (id integer not null primary key, a varchar(8000), b varchar(8000), "
             "e varchar(8000), k varchar(10));"
             "commit;");
    db::Statement insert(transaction, "insert into big (id, a, e, k) values (:id, :a, :e, :k)");
    const auto text = [](int row, int size) { return QString(size, QChar('a' + row % 26)); };
    const QString wideText = QString(8000, QChar(0x7389)); // 16,000 bytes each
    // 3000 narrow rows: e is bound to NULL explicitly, while b is left out of the insert and stays
    // NULL.
    for (int id = 0; id < 3000; ++id) {
        insert.setParams(
            {{"id", id}, {"a", text(id, 40)}, {"e", QVariant()}, {"k", QStringLiteral("甲%1").arg(id)}});
        insert.execute();
    }
    // Only rows 1500 to 1502 get the wide text, so three columns of 16,000 bytes each make these
    // rows far wider than the rest.
    db::Statement wide(transaction, "update big set a = :t, b = :t, e = :t where id between 1500 and 1502");
    wide.setParam("t", wideText);
    wide.execute();

    db::Dataset data(transaction);
    data.setSql("select * from big order by id");
    data.open();
    ASSERT_EQ(data.rowCount(), 3000);
    // Both ends, the wide rows 1500 and 1501, and their narrow neighbours 1499 and 1503.
    for (int row : {0, 1, 1499, 1500, 1501, 1503, 2999}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(data.value(row, "id").toInt(), row);
        EXPECT_EQ(data.value(row, "k").toString(), QStringLiteral("甲%1").arg(row));
        if (row == 1500 || row == 1501) {
            for (const char* field : {"a", "b", "e"})
                EXPECT_EQ(data.value(row, field).toString(), wideText);
        } else {
            EXPECT_EQ(data.value(row, "a").toString(), text(row, 40));
            EXPECT_FALSE(data.value(row, "b").isValid());
            EXPECT_FALSE(data.value(row, "e").isValid());
        }
    }
    // locate finds the row by column value and makes it current, here row 2998.
    EXPECT_TRUE(data.locate("k", QStringLiteral("甲2998")));
    EXPECT_EQ(data.currentRow(), 2998);
}

// The storage of a closed dataset serves the next one: datasets open side by side, closed, sorted
// and opened again over one another's storage each keep their own rows.
TEST_F(DatasetTest, StorageOfClosedDatasetsServesTheNextIntact) {
    db::Script(transaction)
        .run("create table many (id integer not null primary key, t varchar(60));"
             "commit;");
    // 20,000 rows inserted server-side; t is a marker, the id, and then id mod 50 x's, which
    // text() rebuilds on the client, e.g. id 53 ends in "53xxx".
    db::Statement::executeImmediate(
        transaction, "execute block as declare i integer = 0; begin while (i < 20000) do begin "
                     "insert into many values (:i, '行' || :i || lpad('', mod(:i, 50), 'x')); "
                     "i = i + 1; end end");
    const auto text = [](int id) { return QStringLiteral("行%1").arg(id) + QString(id % 50, QChar('x')); };
    // idColumn is passed because third selects t before id.
    const auto expectRows = [&](const db::Dataset& data, const std::vector<int>& ids, int idColumn) {
        ASSERT_EQ(data.rowCount(), int(ids.size()));
        for (int row = 0; row < data.rowCount(); ++row) {
            const int id = ids[size_t(row)];
            ASSERT_EQ(data.value(row, idColumn).toInt(), id) << "row " << row;
            ASSERT_EQ(data.value(row, "t").toString(), text(id)) << "row " << row;
        }
    };
    std::vector<int> ascending(20000);
    for (int id = 0; id < 20000; ++id)
        ascending[size_t(id)] = id;
    const std::vector<int> descending(ascending.rbegin(), ascending.rend());
    std::vector<int> thirds;
    // Multiples of 3 from 19998 down to 0, 6667 ids in all.
    for (int id = 19998; id >= 0; id -= 3)
        thirds.push_back(id);

    db::Dataset first(transaction);
    first.setSql("select id, t from many order by id");
    first.open();
    db::Dataset second(transaction);
    second.setSql("select id, t from many order by id desc");
    second.open();
    expectRows(first, ascending, 0);
    // first's storage is freed while second still holds its rows.
    first.close();

    db::Dataset third(transaction);
    third.setSql("select t, id from many where mod(id, 3) = 0 order by id desc");
    third.open();
    // first reopens after third may have taken what it freed; all three must still read their own
    // rows.
    first.open();
    expectRows(second, descending, 0);
    expectRows(third, thirds, 1);
    expectRows(first, ascending, 0);

    // Sorting hands the old row table back; the next dataset grows into it.
    second.sortRows(0, true);
    third.close();
    db::Dataset fourth(transaction);
    fourth.setSql("select id, t from many where id < 15000 order by id desc");
    fourth.open();
    expectRows(second, ascending, 0);
    // Ids below 15000 in descending order: the descending list without its first 5000 entries,
    // 19999 down to 15000.
    expectRows(fourth, std::vector<int>(descending.begin() + 5000, descending.end()), 0);
    // Removing row 0 drops id 0 and shifts the remaining rows up by one.
    second.removeRow(0);
    expectRows(second, std::vector<int>(ascending.begin() + 1, ascending.end()), 0);
    expectRows(first, ascending, 0);
}

// Cells changed or rows added by the program sit beside the fetched ones and read back as set.
TEST_F(DatasetTest, EditedAppendedAndRemovedRows) {
    db::Script(transaction)
        .run("insert into v (id, name, n2) values (1, '甲', 1.5);"
             "insert into v (id, name, n2) values (2, '乙', 2.5);"
             "insert into v (id, name, n2) values (3, '丙', null);");
    db::Dataset data(transaction);
    data.setSql("select id, name, n2 from v order by id");
    data.open();
    QSignalSpy scrolled(&data, &db::Dataset::afterScroll);
    QSignalSpy changed(data.model(), &QAbstractItemModel::dataChanged);

    // setValue by row and column index raises one dataChanged and leaves the row's other cells as
    // fetched.
    data.setValue(1, 1, QStringLiteral("乙改"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(data.value(1, "name").toString(), QStringLiteral("乙改"));
    EXPECT_DOUBLE_EQ(data.value(1, "n2").toDouble(), 2.5);
    EXPECT_EQ(data.value(1, "id").toInt(), 2);
    // An edit through the model lands in the same cell as setValue would.
    EXPECT_TRUE(data.model()->setData(data.model()->index(2, 2), 7.25));
    EXPECT_DOUBLE_EQ(data.value(2, "n2").toDouble(), 7.25);
    // There are only rows 0 to 2, so row 3 throws.
    EXPECT_THROW(data.setValue(3, 0, 1), db::UsageError);

    // appendRow returns the new row's index and makes it current; n2, not given, reads as NULL.
    EXPECT_EQ(data.appendRow({4, QStringLiteral("丁")}), 3);
    EXPECT_EQ(data.currentRow(), 3);
    EXPECT_EQ(data.value(3, "name").toString(), QStringLiteral("丁"));
    EXPECT_FALSE(data.value(3, "n2").isValid());

    data.removeRow(0);
    EXPECT_EQ(data.rowCount(), 3);
    EXPECT_EQ(data.value(0, "name").toString(), QStringLiteral("乙改"));
    EXPECT_EQ(data.value(2, "name").toString(), QStringLiteral("丁"));
    EXPECT_TRUE(data.locate("name", QStringLiteral("乙改")));
    // field reads from the current row, which locate just set to the edited row.
    EXPECT_EQ(data.field("id").toInt(), 2);
    // At least the append and the locate changed the current row.
    EXPECT_GE(scrolled.count(), 2);

    // Refreshing reads the table again: the edits were never written, the current row stays.
    data.moveTo(2);
    // The table still holds ids 1 to 3, so row 1 again holds its stored name and row 2 is id 3
    // with NULL n2.
    data.refresh();
    EXPECT_EQ(data.rowCount(), 3);
    EXPECT_EQ(data.currentRow(), 2);
    EXPECT_EQ(data.value(1, "name").toString(), QStringLiteral("乙"));
    EXPECT_FALSE(data.value(2, "n2").isValid());

    // After close, out-of-range reads give an invalid value, but field throws because there is no
    // current row.
    data.close();
    EXPECT_EQ(data.rowCount(), 0);
    EXPECT_FALSE(data.value(0, 0).isValid());
    EXPECT_THROW(data.field("id"), db::UsageError);
}

// Moving to the row already current tells nobody; every real move does once.
TEST_F(DatasetTest, ScrollEventsFollowRealMoves) {
    db::Script(transaction).run("insert into v (id) values (1); insert into v (id) values (2);");
    db::Dataset data(transaction);
    data.setSql("select id from v order by id");
    QSignalSpy scrolled(&data, &db::Dataset::afterScroll);
    data.open();
    // open lands on the first row and fires once.
    EXPECT_EQ(scrolled.count(), 1);
    data.first();
    // first while already on the first row fires nothing.
    EXPECT_EQ(scrolled.count(), 1);
    EXPECT_TRUE(data.bof());
    data.next();
    EXPECT_EQ(scrolled.count(), 2);
    // next on the last row only sets eof; no move, no event.
    data.next();
    EXPECT_TRUE(data.eof());
    EXPECT_EQ(scrolled.count(), 2);
    data.prior();
    EXPECT_EQ(scrolled.count(), 3);
    EXPECT_EQ(data.field("id").toInt(), 1);
}

} // namespace
