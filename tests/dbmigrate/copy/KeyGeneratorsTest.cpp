#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <memory>

#include "../OldLayout.h"
#include "DatabaseSetup.h"
#include "TestOffice.h"
#include "dbmigrate/copy/MigrationDatabase.h"
#include "dbmigrate/copy/TableCopy.h"

using namespace dbmigrate;
using oldlayout::Connection;

namespace {

// Two offices of today's layout: the old one, whose rows keep their keys, copied into a new one.
class KeyGeneratorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dbsetup::createDatabase(oldParams, dbsetup::Kind::Main, sourceSchemaFolder());
        oldData = std::make_unique<Connection>(oldParams);
        newData = std::make_unique<Connection>(office.mainParams());
    }

    void openBoth() {
        source.open(oldParams.database);
        target.open(office.path("main.fdb"));
    }
    qint64 copy(const QString& table) { return copyTable(source.transaction(), target.transaction(), table); }

    // The tables with an identity column, and that column, as the engine lists them.
    QList<QVariantList> identities(Connection& database) {
        return database.rows("select trim(rdb$relation_name), trim(rdb$field_name) from rdb$relation_fields "
                             "where rdb$generator_name is not null and rdb$relation_name not containing '$' "
                             "order by 1");
    }

    TestOffice office;
    db::ConnectionParams oldParams = TestOffice::embeddedParams(office.path("old.fdb"));
    std::unique_ptr<Connection> oldData, newData;
    MigrationDatabase source, target;
};

// Every table with an identity is copied with its keys; afterwards a receipt, an issue and a
// piece-rate line are booked in the new office as the programs book them (naming no key), and
// each gets a key above the copied ones instead of a primary key violation.
TEST_F(KeyGeneratorsTest, AfterACopyNewRowsGetKeysAboveTheCopiedOnes) {
    const QList<QVariantList> tables = identities(*oldData);
    QStringList names;
    for (const QVariantList& table : tables)
        names << table[0].toString();
    ASSERT_TRUE(names.contains("LJCKB") && names.contains("CKRKB") && names.contains("QLBIAO") &&
                names.contains("TB_JJGZ"))
        << names.join(',').toStdString();

    // Keys from 1 on, as an office that has been booking for years holds them, and one far above.
    for (int key : {1, 2, 3, 20000}) {
        const QVariantList id{key};
        oldData->exec("insert into ljckb(id, pjbh, shul) values(:id, 'P1', 1)", id);
        oldData->exec("insert into ckrkb(id, rkdh, rkcpbh, rksl) values(:id, 'G1', 'P1', 1)", id);
        oldData->exec("insert into qlbiao(id, ljbh, qlsl) values(:id, 'P1', 1)", id);
        oldData->exec("insert into tb_jjgz(fd_id, fd_gh, fd_gx, fd_hgs) values(:id, 'W1', '抛光', 1)", id);
    }
    // A sequence a trigger uses for its key column is caught up too.
    oldData->exec("insert into memotable(memoid, id, memo) values(700, 'C1', '旧')");
    // The new office has booked a little already: its own keys are not lowered.
    newData->exec("insert into ljckb(pjbh, shul) values('P0', 1)");
    for (int i = 0; i < 30; ++i)
        newData->one("select gen_id(GEN_MEMO_ID, 1) from rdb$database");
    const qint64 memoBefore = newData->one("select gen_id(GEN_MEMO_ID, 0) from rdb$database").toLongLong();
    newData->exec("delete from ljckb");
    openBoth();

    for (const QVariantList& table : tables) {
        SCOPED_TRACE(table[0].toString().toStdString());
        const qint64 rows = oldData->count(table[0].toString());
        EXPECT_EQ(copy(table[0].toString()), rows);
    }
    EXPECT_EQ(copy("MEMOTABLE"), 1);

    for (const QVariantList& table : tables) {
        SCOPED_TRACE(table[0].toString().toStdString());
        const QString highest =
            QString("select coalesce(max(%1), 0) from %2").arg(table[1].toString(), table[0].toString());
        const qint64 copied = newData->one(highest).toLongLong();
        const QString generator =
            newData
                ->one("select trim(rdb$generator_name) from rdb$relation_fields where rdb$relation_name = '" +
                      table[0].toString() + "' and rdb$field_name = '" + table[1].toString() + "'")
                .toString();
        EXPECT_GE(newData->one("select gen_id(\"" + generator + "\", 0) from rdb$database").toLongLong(),
                  copied);
    }

    // The receipt: a new stock record and its receipt row; the shortage line; the
    // piece-rate line.
    newData->exec(
        "insert into ljckb(pjbh, pjpm, shul, rksj, ztai) values('P2', '扣', 5, current_date, '在库')");
    newData->exec(
        "insert into ckrkb(rkdh, rkcpbh, rkcpm, rkrq, rksl) values('G2', 'P2', '扣', current_date, 5)");
    newData->exec("insert into qlbiao(ljbh, ljmc, qlsl, djrq) values('P2', '扣', 3, current_date)");
    newData->exec(
        "insert into tb_jjgz(fd_gh, fd_ddh, fd_gx, fd_cph, fd_hgs) values('W2', 'D1', '电镀', 'C1', 4)");
    newData->exec("insert into memotable(id, memo) values('C1', '新')");
    EXPECT_EQ(newData->one("select id from ljckb where pjbh = 'P2'").toLongLong(), 20001);
    EXPECT_EQ(newData->one("select id from ckrkb where rkdh = 'G2'").toLongLong(), 20001);
    EXPECT_EQ(newData->one("select id from qlbiao where ljbh = 'P2'").toLongLong(), 20001);
    EXPECT_EQ(newData->one("select fd_id from tb_jjgz where fd_gh = 'W2'").toLongLong(), 20001);
    EXPECT_GT(newData->one("select memoid from memotable where memo = '新'").toLongLong(),
              std::max<qint64>(700, memoBefore));
}

// A copy whose keys are below what the new office's generator already gave leaves the generator
// where it was.
TEST_F(KeyGeneratorsTest, AGeneratorIsNeverMovedBack) {
    for (int i = 0; i < 50; ++i)
        newData->exec("insert into qlbiao(ljbh) values('N')");
    newData->exec("delete from qlbiao");
    oldData->exec("insert into qlbiao(id, ljbh) values(7, 'P1')");
    openBoth();
    EXPECT_EQ(copy("QLBIAO"), 1);
    newData->exec("insert into qlbiao(ljbh) values('P2')");
    EXPECT_EQ(newData->one("select id from qlbiao where ljbh = 'P2'").toLongLong(), 51);
}

// Pictures between two picture databases of today's layout keep their column TUPIAN.
TEST_F(KeyGeneratorsTest, PicturesCopyBetweenTwoOfficesOfTodaysLayout) {
    const db::ConnectionParams oldPictures = TestOffice::embeddedParams(office.path("old-picture.fdb"));
    dbsetup::createDatabase(oldPictures, dbsetup::Kind::Picture, sourceSchemaFolder());
    const QByteArray jpeg("\xFF\xD8\xFF\xE0 picture bytes", 20);
    Connection(oldPictures).exec("insert into tupianb(bianh, tupian) values('C1', :p)", {jpeg});
    source.open(oldPictures.database);
    target.open(office.path("picture.fdb"));
    EXPECT_EQ(copy("TUPIANB"), 1);
    Connection newPictures(office.pictureParams());
    EXPECT_EQ(newPictures.one("select tupian from tupianb where bianh = 'C1'").toByteArray(), jpeg);
}

} // namespace
