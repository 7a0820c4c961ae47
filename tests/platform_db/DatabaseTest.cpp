#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <ibase.h>

#include "Attachment.h"
#include "Dataset.h"
#include "DatasetModel.h"
#include "DbError.h"
#include "RecordStore.h"
#include "Script.h"
#include "SqlParameters.h"
#include "Statement.h"
#include "TestOffice.h"
#include "Transaction.h"

namespace {

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        attachment.open(office.mainParams());
        db::Script(transaction)
            .run("create table t (id integer not null primary key, code varchar(6), "
                 "amount float, price numeric(15,4), made date, stamp timestamp, "
                 "note blob sub_type 1, picture blob sub_type 0, fixed char(4));"
                 "commit;");
    }

    int count(const QString& sql) {
        db::Statement s(transaction, sql);
        s.execute();
        return s.next() ? s.value(0).toInt() : -1;
    }

    TestOffice office;
    db::Attachment attachment;
    db::Transaction transaction{attachment};
};

TEST(SqlParametersTest, NamesBecomeMarkersOutsideQuotesAndComments) {
    db::ParsedSql p = db::parseNamedParameters(
        "update t set a=:kh1, b=':no', c=\":no\" -- :no\n where id=:KH1 and x=:hk12 /* :no */ and y::int=1");
    EXPECT_EQ(p.text,
              "update t set a=?, b=':no', c=\":no\" -- :no\n where id=? and x=? /* :no */ and y::int=1");
    EXPECT_EQ(p.names, QStringList({"kh1", "kh1", "hk12"}));
}

TEST_F(DatabaseTest, ValuesRoundTripThroughNamedParameters) {
    QByteArray jpeg(70000, '\0');
    for (int i = 0; i < jpeg.size(); ++i)
        jpeg[i] = char(i * 7);
    db::Statement insert(transaction,
                         "insert into t (id, code, amount, price, made, stamp, note, picture, fixed) "
                         "values (:kh1, :kh2, :kh3, :kh4, :kh5, :kh6, :kh7, :kh8, :kh9)");
    insert.setParam("kh1", 1);
    insert.setParam("kh2", QString("配件A"));
    insert.setParam("kh3", 2.5);
    insert.setParam(":KH4", 12.3456);
    insert.setParam("kh5", QDate(2026, 12, 13));
    insert.setParam("kh6", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 600)));
    insert.setParam("kh7", QString("说明 text"));
    insert.setParam("kh8", jpeg);
    insert.setParam("kh9", QString("是"));
    insert.execute();
    EXPECT_EQ(insert.rowsAffected(), 1);
    // The same statement again with other values, and a NULL.
    insert.setParam("kh1", 2);
    insert.setParam("kh2", QVariant());
    insert.execute();
    transaction.commitRetaining();

    db::Statement select(transaction, "select code, amount, price, made, stamp, note, picture, fixed from t "
                                      "where id = :id");
    select.setParam("id", 1);
    select.execute();
    ASSERT_TRUE(select.next());
    EXPECT_EQ(select.value("code").toString(), "配件A");
    EXPECT_DOUBLE_EQ(select.value("amount").toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(select.value("price").toDouble(), 12.3456);
    EXPECT_EQ(select.value("made").toDate(), QDate(2026, 12, 13));
    EXPECT_EQ(select.value("stamp").toDateTime(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 600)));
    EXPECT_EQ(select.value("note").toString(), "说明 text");
    EXPECT_EQ(select.value("picture").toByteArray(), jpeg);
    EXPECT_EQ(select.value("fixed").toString(), "是   ");
    EXPECT_FALSE(select.next());

    select.setParam("id", 2);
    select.execute();
    ASSERT_TRUE(select.next());
    EXPECT_TRUE(select.value("code").isNull());
}

// Cells of one statement's raw rows bound to another as they lie: every type arrives as its value
// would, exact numerics and times to their last digit, and a text the server could not take as
// GBK is bound through its value as before.
TEST_F(DatabaseTest, RawCellsBindAsTheirValuesWould) {
    db::Script(transaction)
        .run("create table src (id integer, code varchar(12), old varchar(6) character set none, "
             "fixed char(3), bin varchar(4) character set octets, exact numeric(18,4), "
             "small numeric(9,2), amount double precision, made date, stamp timestamp, "
             "clock time, flag boolean);"
             "create table dst (id integer, code varchar(12), old varchar(6), fixed varchar(8), "
             "bin varchar(4) character set octets, exact numeric(18,4), small numeric(9,2), "
             "amount double precision, made date, stamp timestamp, clock time, flag boolean);"
             "commit;");
    transaction.commitRetaining();
    db::Statement::executeImmediate(
        transaction, "insert into src values (1, '配件 A', 'abc', 'x', x'00FF', 12345678901234.5678, "
                     "-1.25, 0.1, date '2026-12-15', timestamp '2026-12-15 23:59:58.1234', "
                     "time '01:02:03.4567', true)");
    db::Statement::executeImmediate(transaction, "insert into src (id, code) values (2, '')");
    db::Statement::executeImmediate(transaction, "insert into src (id) values (3)");
    // A lead byte without its trail in a column of no set.
    db::Statement::executeImmediate(transaction, "insert into src (id, old) values (4, x'41B0')");
    db::Statement select(transaction, "select * from src order by id");
    db::Statement insert(transaction, "insert into dst values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    select.execute();
    while (select.fetchRaw()) {
        for (int c = 0; c < select.columnCount(); ++c)
            insert.setParam(c, select.rawColumn(c), select.rawCell(c));
        insert.execute();
    }
    transaction.commitRetaining();

    db::Statement read(transaction,
                       "select code, old, fixed, bin, cast(exact as varchar(30)), small, amount, "
                       "made, cast(stamp as varchar(30)), cast(clock as varchar(20)), flag "
                       "from dst order by id");
    read.execute();
    ASSERT_TRUE(read.next());
    const std::vector<QVariant> first = read.takeRow();
    const std::vector<QVariant> expected{QString("配件 A"),
                                         QString("abc"),
                                         QString("x  "),
                                         QByteArray("\x00\xff", 2),
                                         QString("12345678901234.5678"),
                                         -1.25,
                                         0.1,
                                         QDate(2026, 12, 15),
                                         QString("2026-12-15 23:59:58.1234"),
                                         QString("01:02:03.4567"),
                                         true};
    EXPECT_EQ(first, expected);
    ASSERT_TRUE(read.next());
    EXPECT_EQ(read.value(0).toString(), "");
    EXPECT_FALSE(read.value(0).isNull());
    ASSERT_TRUE(read.next());
    for (int c = 0; c < read.columnCount(); ++c)
        EXPECT_TRUE(read.value(c).isNull()) << c;
    ASSERT_TRUE(read.next());
    EXPECT_TRUE(read.value(1).toString().startsWith("A")) << read.value(1).toString().toStdString();
    EXPECT_FALSE(read.next());

    // A text longer than the column is refused as its value would be.
    db::Statement narrow(transaction, "insert into dst (code) values (cast(? as varchar(2)))");
    const char tooLong[] = "ABC";
    EXPECT_THROW(
        {
            narrow.setParam(0, db::RawColumn{SQL_VARYING, 67, 0, 24}, db::RawCell{tooLong, 3});
            narrow.execute();
        },
        db::Error);
    EXPECT_THROW(insert.setParam(0, db::RawColumn{SQL_BLOB, 1, 0, 8}, db::RawCell{tooLong, 3}),
                 db::UsageError);
}

// Rows stored through a compiled request from another statement's raw cells: each cell arrives as
// its value would, converted where its column's type differs, and what does not fit is refused
// as an insert would refuse it.
TEST_F(DatabaseTest, StoredRowsKeepTheirValuesAndTheirColumnsLimits) {
    db::Script(transaction)
        .run("create table src (id integer, code varchar(12), fixed char(3), bin varchar(4) character set "
             "octets, "
             "exact numeric(18,4), small numeric(9,2), amount double precision, made date, stamp timestamp, "
             "clock time, flag boolean, wide varchar(10), memo blob sub_type 1);"
             "create table dst (id integer, code varchar(12), fixed varchar(8), bin varchar(4) character set "
             "octets, "
             "exact numeric(18,4), small numeric(9,2), amount double precision, made date, stamp timestamp, "
             "clock time, flag boolean, narrow varchar(3), memo blob sub_type 1);"
             "commit;");
    transaction.commitRetaining();
    db::Statement::executeImmediate(
        transaction, "insert into src values (1, '配件 A', 'x', x'00FF', 12345678901234.5678, -1.25, 0.1, "
                     "date '2026-12-15', timestamp '2026-12-15 23:59:58.1234', time '01:02:03.4567', true, "
                     "'一二三', null)");
    db::Statement::executeImmediate(transaction, "insert into src (id, code) values (2, '')");
    db::Statement::executeImmediate(transaction, "insert into src (id, wide) values (3, 'abcd')");
    db::Statement select(transaction, "select * from src order by id");
    select.prepare();
    std::vector<db::RecordStore::Column> columns;
    const QStringList names{"ID",   "CODE",  "FIXED", "BIN",  "EXACT",  "SMALL", "AMOUNT",
                            "MADE", "STAMP", "CLOCK", "FLAG", "NARROW", "MEMO"};
    for (int c = 0; c < select.columnCount(); ++c)
        columns.push_back({names[c], select.rawColumn(c)});
    db::RecordStore store(transaction, "DST", columns);
    select.execute();
    ASSERT_TRUE(select.fetchRaw());
    for (int c = 0; c + 1 < select.columnCount(); ++c)
        store.setCell(c, select.rawCell(c));
    store.setValue(12, QString("备注"));
    store.store();
    ASSERT_TRUE(select.fetchRaw());
    for (int c = 0; c + 1 < select.columnCount(); ++c)
        store.setCell(c, select.rawCell(c));
    store.setValue(12, QVariant());
    store.store();
    // A text that outgrows its new column, as a cell and as a value.
    ASSERT_TRUE(select.fetchRaw());
    store.setCell(11, select.rawCell(11));
    try {
        store.store();
        ADD_FAILURE() << "a text longer than its column was stored";
    } catch (const db::Error& error) {
        EXPECT_TRUE(error.isStringTruncation()) << error.message().toStdString();
    }
    store.setCell(11, {});
    // A value for a column of its own type: thirteen characters for twelve, in bytes or not.
    for (const QString& text : {QString(13, QChar(0x4e00)), QString(13, QChar('a'))}) {
        try {
            store.setValue(1, text);
            ADD_FAILURE() << "a text longer than its column was taken";
        } catch (const db::Error& error) {
            EXPECT_TRUE(error.isStringTruncation());
        }
    }
    transaction.commitRetaining();

    db::Statement read(transaction,
                       "select code, fixed, bin, cast(exact as varchar(30)), small, amount, made, "
                       "cast(stamp as varchar(30)), cast(clock as varchar(20)), flag, narrow, memo "
                       "from dst order by id");
    read.execute();
    ASSERT_TRUE(read.next());
    const std::vector<QVariant> expected{QString("配件 A"),
                                         QString("x  "),
                                         QByteArray("\x00\xff", 2),
                                         QString("12345678901234.5678"),
                                         -1.25,
                                         0.1,
                                         QDate(2026, 12, 15),
                                         QString("2026-12-15 23:59:58.1234"),
                                         QString("01:02:03.4567"),
                                         true,
                                         QString("一二三"),
                                         QString("备注")};
    EXPECT_EQ(read.takeRow(), expected);
    ASSERT_TRUE(read.next());
    EXPECT_EQ(read.value(0).toString(), "");
    EXPECT_FALSE(read.value(0).isNull());
    for (int c = 1; c < read.columnCount(); ++c)
        EXPECT_TRUE(read.value(c).isNull()) << c;
    EXPECT_FALSE(read.next());

    // Texts of no set are not stored as they come; a table the database lacks is refused.
    EXPECT_FALSE(db::RecordStore::canStore(db::RawColumn{SQL_VARYING, 0, 0, 6}));
    EXPECT_THROW(db::RecordStore(transaction, "NOSUCH", {{"ID", db::RawColumn{SQL_LONG, 0, 0, 4}}}),
                 db::Error);
}

TEST_F(DatabaseTest, UnitOfWorkCommitsOnSuccessAndRollsBackOnAnyException) {
    db::Statement insert(transaction, "insert into t (id, code) values (:id, :code)");
    const int id = transaction.run([&] {
        insert.setParams({{"id", 1}, {"code", QStringLiteral("甲")}});
        insert.execute();
        return 1;
    });
    EXPECT_EQ(id, 1);

    // A second unit fails half-way, by a database error and by any other exception: its first
    // row goes with it, the committed row stays, the transaction goes on.
    const auto failing = [&](auto fail) {
        transaction.run([&] {
            insert.setParams({{"id", 2}, {"code", QStringLiteral("乙")}});
            insert.execute();
            fail();
        });
    };
    EXPECT_THROW(failing([&] {
                     insert.setParams({{"id", 1}, {"code", QStringLiteral("重")}});
                     insert.execute();
                 }),
                 db::Error);
    EXPECT_THROW(failing([] { throw std::runtime_error("stopped"); }), std::runtime_error);
    EXPECT_THROW(insert.setParams({{"id", 3}, {"nosuch", 1}}), std::exception);

    db::Attachment other;
    other.open(office.mainParams());
    db::Transaction otherTransaction(other);
    db::Statement rows(otherTransaction, "select count(*), max(id) from t");
    rows.execute();
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toInt(), 1);
    EXPECT_EQ(rows.value(1).toInt(), 1);
    // Each unit ended its transaction, the failed ones too: nothing is left open between them.
    EXPECT_FALSE(transaction.isActive());
    EXPECT_EQ(count("select count(*) from t"), 1);
}

// A session transaction reads through a read-only read committed transaction and gives each
// command's writes a transaction that its commit ends, so that a connection kept open while the
// program is idle holds back neither the oldest active transaction nor anyone's commits; a
// read-write transaction ended by commit retaining does hold it back.
TEST_F(DatabaseTest, SessionHoldsNoTransactionBetweenCommands) {
    transaction.commit();
    db::Attachment other;
    other.open(office.mainParams());
    db::Transaction otherTransaction(other);
    // The oldest active transaction's distance behind the next one, read by the other connection.
    const auto heldBack = [&] {
        // The engine works the oldest active transaction out as transactions start.
        for (int i = 0; i < 2; ++i) {
            db::Statement touch(otherTransaction, "select 1 from rdb$database");
            touch.execute();
            touch.close();
            otherTransaction.commit();
        }
        db::Statement read(otherTransaction,
                           "select mon$next_transaction - mon$oldest_active from mon$database");
        read.execute();
        const int behind = read.next() ? read.value(0).toInt() : -1;
        read.close();
        otherTransaction.commit();
        return behind;
    };
    const auto otherCommits = [&](int from, int n) {
        db::Statement insert(otherTransaction, "insert into t (id, code) values (:id, 'o')");
        for (int id = from; id < from + n; ++id) {
            insert.setParam("id", id);
            insert.execute();
            otherTransaction.commit();
        }
    };

    db::Transaction session(attachment, db::Transaction::Mode::Session);
    db::Statement insert(session, "insert into t (id, code) values (:id, 's')");
    for (int id = 1; id <= 3; ++id) {
        insert.setParam("id", id);
        insert.execute();
    }
    EXPECT_TRUE(session.isWriting());
    session.commit();
    EXPECT_FALSE(session.isWriting());

    // A cursor opened between commands lives on through the next command's commit, and the
    // command reads what it wrote before it commits.
    db::Statement list(session, "select id from t where id <= 3 order by id");
    list.execute();
    ASSERT_TRUE(list.next());
    session.run([&] {
        insert.setParam("id", 4);
        insert.execute();
        EXPECT_EQ(count("select count(*) from t"), 3) << "another transaction sees nothing uncommitted";
        db::Statement own(session, "select count(*) from t");
        own.execute();
        ASSERT_TRUE(own.next());
        EXPECT_EQ(own.value(0).toInt(), 4);
    });
    transaction.commit();
    ASSERT_TRUE(list.next());
    EXPECT_EQ(list.value(0).toInt(), 2);
    ASSERT_TRUE(list.next());
    list.close();

    // A command that fails writes nothing and leaves the session reading.
    EXPECT_THROW(session.run([&] {
        insert.setParam("id", 5);
        insert.execute();
        insert.setParam("id", 1);
        insert.execute();
    }),
                 db::Error);
    EXPECT_FALSE(session.isWriting());
    // A first write that fails leaves no command transaction behind either.
    insert.setParam("id", 2);
    EXPECT_THROW(insert.execute(), db::Error);
    EXPECT_FALSE(session.isWriting());
    // Nor one run as text, and a session's commit retaining ends its command like a commit.
    EXPECT_THROW(db::Statement::executeImmediate(session, "insert into t (id, code) values (1, 'x')"),
                 db::Error);
    EXPECT_FALSE(session.isWriting());
    db::Statement::executeImmediate(session, "update t set code = 's' where id = 1");
    session.commitRetaining();
    EXPECT_FALSE(session.isWriting());

    // Idle: the other connection commits hundreds of times, the oldest active transaction follows,
    // and the session's next read sees every one of those commits.
    otherCommits(100, 300);
    EXPECT_LE(heldBack(), 4);
    db::Statement all(session, "select count(*) from t");
    all.execute();
    ASSERT_TRUE(all.next());
    EXPECT_EQ(all.value(0).toInt(), 304);
    all.close();

    // The form this replaces: a read-write transaction whose writes end by commit retaining.
    db::Transaction retained(attachment);
    db::Statement write(retained, "update t set code = 'r' where id = 1");
    write.execute();
    retained.commitRetaining();
    otherCommits(1000, 300);
    EXPECT_GE(heldBack(), 300);
    retained.commit();
    EXPECT_LE(heldBack(), 4);
}

// The count of an insert, update or delete is what that run changed, however late it is asked
// for: after other statements ran, after a commit, after the statement took a new text; a select
// changes none.
TEST_F(DatabaseTest, RowsAffectedCountsTheLastRunWhenAskedLater) {
    db::Statement insert(transaction, "insert into t (id, code) values (:id, 'a')");
    for (int id = 1; id <= 3; ++id) {
        insert.setParam("id", id);
        insert.execute();
    }
    db::Statement update(transaction, "update t set code = 'b' where id >= :from");
    update.setParam("from", 2);
    update.execute();
    EXPECT_EQ(count("select count(*) from t where code = 'b'"), 2);
    transaction.commitRetaining();
    EXPECT_EQ(update.rowsAffected(), 2);
    EXPECT_EQ(insert.rowsAffected(), 1);

    update.setParam("from", 9);
    update.execute();
    transaction.commit();
    EXPECT_EQ(update.rowsAffected(), 0);

    db::Statement remove(transaction, "delete from t where id <= 2");
    remove.execute();
    remove.setSql("select count(*) from t");
    EXPECT_EQ(remove.rowsAffected(), 2);
    remove.execute();
    EXPECT_EQ(remove.rowsAffected(), 0);
    ASSERT_TRUE(remove.next());
    EXPECT_EQ(remove.value(0).toInt(), 1);
}

// A program that logs in again closes and opens its connection while the stores keep their
// statements: a statement prepared on the earlier connection is prepared again on the new one,
// whether it was run or only prepared, had a cursor open or had its text set again.
TEST_F(DatabaseTest, StatementsPreparedBeforeAReconnectRunAfterIt) {
    db::Statement insert(transaction, "insert into t (id, code) values (:id, :code)");
    db::Statement select(transaction, "select code from t where id = :id");
    db::Statement preparedOnly(transaction, "select count(*) from t");
    insert.setParams({{"id", 1}, {"code", QStringLiteral("甲")}});
    insert.execute();
    select.setParam("id", 1);
    select.execute(); // its cursor stays open over the reconnect
    preparedOnly.prepare();
    transaction.commit();

    for (int round = 2; round <= 3; ++round) {
        attachment.close();
        attachment.open(office.mainParams());
        // A statement prepared on the new connection first takes a fresh handle.
        EXPECT_EQ(count("select count(*) from t"), round - 1);
        insert.setParams({{"id", round}, {"code", QStringLiteral("乙")}});
        EXPECT_NO_THROW(insert.execute()) << "round " << round;
        select.setSql("select code from t where id = :id");
        select.setParam("id", round);
        ASSERT_NO_THROW(select.execute());
        ASSERT_TRUE(select.next());
        EXPECT_EQ(select.value(0).toString(), QStringLiteral("乙"));
        ASSERT_NO_THROW(preparedOnly.execute());
        ASSERT_TRUE(preparedOnly.next());
        EXPECT_EQ(preparedOnly.value(0).toInt(), round);
        transaction.commit();
    }
}

TEST_F(DatabaseTest, ErrorsAreToldApartByCode) {
    db::Statement insert(transaction, "insert into t (id, code) values (:id, :code)");
    insert.setParam("id", 1);
    insert.setParam("code", "a");
    insert.execute();

    try {
        insert.execute();
        FAIL() << "duplicate key accepted";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isUniqueViolation());
        EXPECT_FALSE(e.isStringTruncation());
        EXPECT_FALSE(e.isConnectionLost());
    }
    insert.setParam("id", 2);
    insert.setParam("code", "七个汉字太长了");
    try {
        insert.execute();
        FAIL() << "over-long text accepted";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isStringTruncation());
        EXPECT_FALSE(e.isUniqueViolation());
    }
    // Seven letters fit the bytes of six characters, and still are one too many.
    insert.setParam("code", "abcdefg");
    try {
        insert.execute();
        FAIL() << "seven letters accepted for six characters";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isStringTruncation());
    }
    // The transaction goes on after the failures.
    insert.setParam("code", "六个汉字正好");
    insert.execute();
    insert.setParam("id", 3);
    insert.setParam("code", "abcdef");
    insert.execute();
    EXPECT_EQ(count("select count(*) from t where code in ('六个汉字正好', 'abcdef')"), 2);
}

TEST_F(DatabaseTest, ScriptStopsAtTheFailingStatementAndKeepsTheTransaction) {
    const QString script = "insert into t (id, code) values (1, 'a;b');\n"
                           "-- a comment; with a semicolon\n"
                           "insert into t (id, code) values (2, 'it''s');\n"
                           "insert into t (id, code) values (1, 'dup');\n"
                           "insert into t (id, code) values (4, 'never');\n";
    try {
        db::Script(transaction).run(script);
        FAIL() << "script with a duplicate key ran through";
    } catch (const db::ScriptError& e) {
        EXPECT_EQ(e.statementNumber(), 3);
        EXPECT_TRUE(e.statementText().contains("'dup'"));
        EXPECT_TRUE(e.isUniqueViolation());
    }
    EXPECT_EQ(count("select count(*) from t"), 2);
    db::Statement s(transaction, "select code from t where id = 1");
    s.execute();
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.value(0).toString(), "a;b");
    transaction.commit();
    EXPECT_EQ(count("select count(*) from t where code = 'it''s'"), 1);
}

TEST_F(DatabaseTest, ScriptCommitsAndKnowsProcedureBodies) {
    db::Script(transaction)
        .run("set term ^ ;\n"
             "create procedure p returns (x integer) as begin x = 7; suspend; end^\n"
             "set term ; ^\n"
             "commit;\n"
             "insert into t (id) values (9);\n"
             "commit;");
    EXPECT_FALSE(transaction.isActive());
    EXPECT_EQ(count("select x from p"), 7);
    EXPECT_EQ(count("select count(*) from t"), 1);
}

TEST_F(DatabaseTest, DatasetBuffersLocatesAndFormats) {
    db::Script(transaction)
        .run("insert into t (id, code, amount) values (1, 'Vovu', 1.5);"
             "insert into t (id, code, amount) values (2, 'li', 2.25);"
             "insert into t (id, code, amount) values (3, 'Lisa', 3);");
    db::Dataset data(transaction);
    QSignalSpy opened(&data, &db::Dataset::afterOpen);
    QSignalSpy scrolled(&data, &db::Dataset::afterScroll);
    data.setSql("select id, code, amount from t where id >= :lo order by id");
    data.setParam("lo", 1);
    data.open();
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(data.rowCount(), 3);
    EXPECT_EQ(data.currentRow(), 0);
    data.setDisplayFormat("amount", "#0.00");
    EXPECT_EQ(data.model()->data(data.model()->index(1, 2)).toString(), "2.25");
    EXPECT_EQ(data.displayText(2, 2), "3.00");
    EXPECT_EQ(data.model()->headerData(1, Qt::Horizontal).toString(), "CODE");

    EXPECT_TRUE(data.locate("code", "LI", db::Dataset::CaseInsensitive | db::Dataset::PartialKey));
    EXPECT_EQ(data.field("id").toInt(), 2);
    EXPECT_TRUE(data.locate("code", "v", db::Dataset::CaseInsensitive | db::Dataset::PartialKey));
    EXPECT_EQ(data.currentRow(), 0);
    EXPECT_FALSE(data.locate("code", "zz", db::Dataset::CaseInsensitive));
    EXPECT_EQ(data.currentRow(), 0);
    EXPECT_GE(scrolled.count(), 3);

    data.next();
    data.next();
    data.next();
    EXPECT_TRUE(data.eof());
    EXPECT_EQ(data.field("code").toString(), "Lisa");
}

// Creating takes the same path and login as attaching: a folder with Chinese characters and a
// password beyond ASCII, with the page size and character set asked for.
TEST(CreateDatabaseTest, EmbeddedFileInAChineseFolderWithAChinesePassword) {
    TestOffice office;
    ASSERT_TRUE(QDir(office.home()).mkdir(QStringLiteral("办公室")));
    db::ConnectionParams params = TestOffice::embeddedParams(office.path(QStringLiteral("办公室/主库.fdb")));
    params.password = QStringLiteral("密码Ab1");
    db::Attachment::createDatabase(params, 16384);
    ASSERT_TRUE(QFile::exists(params.database));

    db::Attachment attachment;
    attachment.open(params);
    db::Transaction transaction(attachment);
    db::Statement made(transaction, "select trim(rdb$character_set_name), mon$page_size, mon$sql_dialect "
                                    "from rdb$database cross join mon$database");
    made.execute();
    ASSERT_TRUE(made.next());
    EXPECT_EQ(made.value(0).toString(), "GBK");
    EXPECT_EQ(made.value(1).toInt(), 16384);
    EXPECT_EQ(made.value(2).toInt(), 3);
    transaction.commit();
    attachment.close();

    // An existing file is never overwritten, and the message names it readably.
    try {
        db::Attachment::createDatabase(params);
        ADD_FAILURE() << "an existing database was created again";
    } catch (const db::Error& e) {
        const QString clientText = e.message().section(QStringLiteral("\n["), 0, 0);
        EXPECT_TRUE(clientText.contains(QStringLiteral("办公室/主库.fdb"))) << e.message().toStdString();
    }
}

// A second process attaches to the same embedded database while this one holds it open.
TEST_F(DatabaseTest, TwoProcessesShareAnEmbeddedDatabase) {
    db::Statement(transaction, "insert into t (id, code) values (1, 'parent')").execute();
    transaction.commitRetaining();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("OMRANE_CHILD_DATABASE", office.path("main.fdb"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ChildProcess.WritesBeside"});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();

    EXPECT_EQ(count("select count(*) from t where code = 'child'"), 1);
}

TEST(ChildProcess, WritesBeside) {
    QString path = qEnvironmentVariable("OMRANE_CHILD_DATABASE");
    if (path.isEmpty())
        GTEST_SKIP() << "run by TwoProcessesShareAnEmbeddedDatabase";
    const db::ConnectionParams params = TestOffice::embeddedParams(path);
    db::Attachment attachment;
    attachment.open(params);
    db::Transaction transaction(attachment);
    db::Statement seen(transaction, "select count(*) from t where code = 'parent'");
    seen.execute();
    ASSERT_TRUE(seen.next());
    ASSERT_EQ(seen.value(0).toInt(), 1);
    db::Statement(transaction, "insert into t (id, code) values (2, 'child')").execute();
    transaction.commit();
}

} // namespace
