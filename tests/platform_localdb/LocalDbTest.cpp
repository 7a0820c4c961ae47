#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <QDate>

#include "Dataset.h"
#include "LocalDb.h"

using localdb::LocalDb;
using localdb::LocalError;

namespace {

class LocalDbTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    LocalDb db;
    void SetUp() override {
        db.open(dir.filePath("local.db"));
        db.exec("create table t (k text primary key, n integer, r real, s text)");
    }
};

// A double-quoted word is a column name in SQLite before it is a text: values bound stay values.
TEST_F(LocalDbTest, BoundValuesAreNeverReadAsColumnNames) {
    db.exec("insert into t values (?, ?, ?, ?)", {QString("k"), 3, 1.5, QString("n")});
    db.exec("insert into t values (?, ?, ?, ?)", {QString("x"), 4, 2.0, QString("s")});
    const auto rows = db.query("select k from t where s = ?", {QString("n")});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toString(), "k");
    // The quoted form compares the column with itself and matches every row: what binding avoids.
    EXPECT_EQ(db.query("select k from t where s = \"s\"").size(), 2u);
}

TEST_F(LocalDbTest, ReadsTypesAndColumnNamesAndCountsChanges) {
    db.exec("insert into t values (?, ?, ?, ?)", {QString("列1"), 7, 0.004, QVariant()});
    QStringList columns;
    const auto rows = db.query("select * from t", {}, &columns);
    EXPECT_EQ(columns, (QStringList{"k", "n", "r", "s"}));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toString(), "列1");
    EXPECT_EQ(rows[0][1].toLongLong(), 7);
    EXPECT_DOUBLE_EQ(rows[0][2].toDouble(), 0.004);
    EXPECT_TRUE(rows[0][3].isNull());
    db.exec("update t set n = 8 where k = ?", {QString("none")});
    EXPECT_EQ(db.changes(), 0);
    db.exec("update t set n = 8 where k = ?", {QString("列1")});
    EXPECT_EQ(db.changes(), 1);
    EXPECT_TRUE(db.hasTable("T"));
    EXPECT_FALSE(db.hasTable("u"));
}

TEST_F(LocalDbTest, AFailedUnitOfWorkWritesNothing) {
    EXPECT_THROW(db.transaction([&] {
        db.exec("insert into t (k) values (?)", {QString("a")});
        db.exec("insert into t (k) values (?)", {QString("a")});
    }),
                 LocalError);
    EXPECT_TRUE(db.query("select * from t").empty());
    EXPECT_THROW(db.exec("select * from t where k = ?"), LocalError) << "a parameter without a value";
    // The file keeps its rows for the next connection.
    db.transaction([&] { db.exec("insert into t (k) values (?)", {QString("b")}); });
    LocalDb second;
    second.open(dir.filePath("local.db"));
    EXPECT_EQ(second.query("select k from t").size(), 1u);
}

} // namespace

namespace {

// The rows a data grid shows come straight from the file: names, types, dates of a "date" column.
TEST_F(LocalDbTest, FillsADatasetWithTheRowsAndTheirTypes) {
    db.exec("create table d (k text, n integer, r real, day date)");
    db.exec("insert into d values (?, ?, ?, ?)", {QString("A"), 3, 1.5, QDate(2026, 3, 9)});
    db.exec("insert into d values (?, ?, ?, ?)", {QString("B"), 4, 2.0, QVariant()});
    db::Dataset rows;
    db.fill(rows, "select k, n, r, day from d where n >= ? order by k", {3});
    ASSERT_TRUE(rows.isOpen());
    EXPECT_EQ(rows.fieldNames(), (QStringList{"k", "n", "r", "day"}));
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.currentRow(), 0);
    EXPECT_EQ(rows.value(0, "n").typeId(), QMetaType::LongLong);
    EXPECT_EQ(rows.value(1, "r").typeId(), QMetaType::Double);
    EXPECT_EQ(rows.value(0, "day").toDate(), QDate(2026, 3, 9));
    EXPECT_EQ(rows.value(0, "day").typeId(), QMetaType::QDate);
    EXPECT_TRUE(rows.value(1, "day").isNull());

    // Filled again, the dataset holds the new rows only.
    db.fill(rows, "select k from d where k = ?", {QString("B")});
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, 0).toString(), "B");
    EXPECT_THROW(db.fill(rows, "select k from d where k = ?", {}), LocalError);
}

} // namespace
