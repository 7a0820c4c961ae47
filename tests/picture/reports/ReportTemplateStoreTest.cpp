#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Attachment.h"
#include "Statement.h"
#include "TestOffice.h"
#include "Transaction.h"
#include "picture/reports/ReportTemplateStore.h"

using namespace picture;

namespace {

// The report templates of a workstation's fr3_files folder kept on a real picture database.
class ReportTemplateStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        pictures.open(office.pictureParams());
        folder = office.path("fr3_files");
        QDir().mkpath(folder);
    }

    void write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(bytes);
    }
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void storeRow(const QString& key, const QByteArray& bytes) {
        db::Transaction t(pictures);
        t.run(
            [&] {
                db::Statement s(t, "insert into tupianb(bianh,tupian) values(:k,:b)");
                s.setParams({{"k", key}, {"b", bytes}});
                s.execute();
            },
            db::Transaction::End::Commit);
    }
    // key=bytes of every stored row, sorted by key.
    QStringList stored() {
        db::Transaction t(pictures);
        QStringList rows;
        t.run(
            [&] {
                db::Statement s(t, "select bianh,tupian from tupianb order by bianh");
                s.execute();
                while (s.next())
                    rows << s.value(0).toString().trimmed() + '=' +
                                QString::fromUtf8(s.value(1).toByteArray());
            },
            db::Transaction::End::Commit);
        return rows;
    }

    TestOffice office;
    db::Attachment pictures;
    QString folder;
    ReportTemplateStore store{pictures};
};

TEST_F(ReportTemplateStoreTest, ListsTemplatesByExtensionWithoutRegardToCase) {
    write(folder + "/入库单.fr3", "a");
    write(folder + "/出库单.FR3", "b");
    write(folder + "/.hidden.fr3", "c");
    write(folder + "/notes.txt", "d");
    write(folder + "/x.fr3.bak", "e");
    QDir().mkpath(folder + "/folder.fr3");
    QStringList files = ReportTemplateStore::ListFilesByExt(folder, "fr3");
    files.sort();
    EXPECT_EQ(files, QStringList({folder + "/入库单.fr3", folder + "/出库单.FR3"}));
    EXPECT_EQ(ReportTemplateStore::keyOf(folder + "/入库单.fr3"), "fr3$入库单");
    EXPECT_EQ(ReportTemplateStore::keyOf(folder + "/出库单.FR3"), "fr3$出库单");
}

TEST_F(ReportTemplateStoreTest, UploadReplacesTheStoredSetAndRestoreWritesItBack) {
    storeRow("fr3$旧报表", "old");
    storeRow("fr3$入库单", "stored before");
    storeRow("P1", "a part's picture");
    // This workstation downloaded the stored set, then removed one template and changed another.
    EXPECT_EQ(store.restore(folder).written, 2);
    QFile::remove(folder + "/旧报表.fr3");
    write(folder + "/入库单.fr3", "<xml>入库</xml>");
    write(folder + "/出库单.fr3", "<xml>出库</xml>");

    const ReportTemplateStore::UploadResult uploaded = store.upload(folder);
    EXPECT_TRUE(uploaded.stored) << uploaded.failure.toStdString();
    EXPECT_EQ(uploaded.count, 2);
    // A template the folder no longer holds is gone from the server; the pictures stay.
    EXPECT_EQ(stored(), QStringList({"P1=a part's picture", "fr3$入库单=<xml>入库</xml>",
                                     "fr3$出库单=<xml>出库</xml>"}));

    // Another workstation: a changed local copy is replaced, a missing one comes back.
    write(folder + "/入库单.fr3", "changed here");
    QFile::remove(folder + "/出库单.fr3");
    const ReportTemplateStore::RestoreResult restored = store.restore(folder);
    EXPECT_EQ(restored.written, 2);
    EXPECT_FALSE(QFile::exists(folder + "/旧报表.fr3"));
    EXPECT_TRUE(restored.skipped.isEmpty() && restored.failed.isEmpty());
    EXPECT_EQ(read(folder + "/入库单.fr3"), "<xml>入库</xml>");
    EXPECT_EQ(read(folder + "/出库单.fr3"), "<xml>出库</xml>");

    // Into a folder that is not there yet.
    const QString fresh = office.path("elsewhere/fr3_files");
    EXPECT_EQ(store.restore(fresh).written, 2);
    EXPECT_EQ(read(fresh + "/入库单.fr3"), "<xml>入库</xml>");
}

// A workstation without templates (no folder, an empty one, other files only) stores nothing.
TEST_F(ReportTemplateStoreTest, AnUploadWithoutTemplatesIsRefused) {
    storeRow("fr3$入库单", "stored");
    const QString missing = office.path("no-such-folder");
    write(folder + "/notes.txt", "not a template");
    for (const QString& from : {missing, folder}) {
        SCOPED_TRACE(from.toStdString());
        const ReportTemplateStore::UploadResult result = store.upload(from);
        EXPECT_FALSE(result.stored);
        EXPECT_EQ(result.count, 0);
        EXPECT_TRUE(result.failure.contains(QStringLiteral("没有报表文件"))) << result.failure.toStdString();
        EXPECT_EQ(stored(), QStringList{"fr3$入库单=stored"});
    }
}

TEST_F(ReportTemplateStoreTest, AFailingUploadKeepsTheStoredSetAndNamesTheFile) {
    storeRow("fr3$旧报表", "old");
    EXPECT_EQ(store.restore(folder).written, 1);
    QFile::remove(folder + "/旧报表.fr3");
    write(folder + "/入库单.fr3", "new");
    // A name longer than the key column holds.
    const QString tooLong = QString(130, QChar('L'));
    write(folder + '/' + tooLong + ".fr3", "long");

    ReportTemplateStore::UploadResult result = store.upload(folder);
    EXPECT_FALSE(result.stored);
    EXPECT_TRUE(result.failure.contains(tooLong)) << result.failure.toStdString();
    EXPECT_EQ(stored(), QStringList{"fr3$旧报表=old"});

    // A file that cannot be read (a link to a file that is gone).
    QFile::remove(folder + '/' + tooLong + ".fr3");
    ASSERT_TRUE(QFile::link(folder + "/gone", folder + "/锁定.fr3"));
    result = store.upload(folder);
    EXPECT_FALSE(result.stored);
    EXPECT_TRUE(result.failure.contains("锁定.fr3")) << result.failure.toStdString();
    EXPECT_EQ(stored(), QStringList{"fr3$旧报表=old"});
}

// Another workstation changing a stored template while this one uploads: the upload stores
// nothing, says so, and the set stays as that workstation leaves it.
TEST_F(ReportTemplateStoreTest, AnUploadMeetingAnotherWorkstationChangesNothing) {
    storeRow("fr3$旧报表", "old");
    write(folder + "/入库单.fr3", "new");
    db::Attachment other;
    other.open(office.pictureParams());
    {
        db::Transaction holder(other);
        db::Statement hold(holder, "update tupianb set tupian='theirs' where bianh='fr3$旧报表'");
        hold.execute();
        const ReportTemplateStore::UploadResult result = store.upload(folder);
        EXPECT_FALSE(result.stored);
        EXPECT_TRUE(result.failure.contains(QStringLiteral("另一个工作站"))) << result.failure.toStdString();
        holder.commit();
    }
    EXPECT_EQ(stored(), QStringList{"fr3$旧报表=theirs"});
}

// Two workstations download the templates; the second uploads a change first. The first one's
// upload is refused by the templates' names while the server holds what it did not download, and
// stores nothing; after a download, its upload replaces the set. A folder that never downloaded
// replaces only a set it holds already.
TEST_F(ReportTemplateStoreTest, AnUploadOverTemplatesStoredElsewhereSinceIsRefused) {
    storeRow("fr3$入库单", "v1");
    storeRow("fr3$出库单", "v1");
    const QString second = office.path("second/fr3_files");
    ASSERT_EQ(store.restore(folder).written, 2);
    ASSERT_EQ(store.restore(second).written, 2);

    write(second + "/入库单.fr3", "theirs");
    ASSERT_TRUE(store.upload(second).stored);
    write(folder + "/入库单.fr3", "mine");
    write(folder + "/出库单.fr3", "mine");
    ReportTemplateStore::UploadResult result = store.upload(folder);
    EXPECT_FALSE(result.stored);
    EXPECT_TRUE(result.failure.startsWith("报表 入库单 已被其他工作站修改。"))
        << result.failure.toStdString();
    EXPECT_EQ(stored(), QStringList({"fr3$入库单=theirs", "fr3$出库单=v1"}));

    // A template removed elsewhere is not brought back unseen.
    ASSERT_EQ(store.restore(folder).written, 2);
    QFile::remove(second + "/出库单.fr3");
    ASSERT_TRUE(store.upload(second).stored);
    write(folder + "/出库单.fr3", "mine");
    result = store.upload(folder);
    EXPECT_FALSE(result.stored);
    EXPECT_TRUE(result.failure.startsWith("报表 出库单 已被其他工作站删除。"))
        << result.failure.toStdString();

    QFile::remove(folder + "/出库单.fr3");
    write(folder + "/入库单.fr3", "mine");
    EXPECT_TRUE(store.upload(folder).stored);
    EXPECT_EQ(stored(), QStringList({"fr3$入库单=mine"}));

    const QString never = office.path("never/fr3_files");
    QDir().mkpath(never);
    write(never + "/入库单.fr3", "mine");
    EXPECT_TRUE(store.upload(never).stored);
    write(never + "/入库单.fr3", "other");
    ASSERT_TRUE(QFile::remove(ReportTemplateStore::exchangedListPath(never)));
    EXPECT_FALSE(store.upload(never).stored);
    EXPECT_EQ(stored(), QStringList({"fr3$入库单=mine"}));
}

TEST_F(ReportTemplateStoreTest, RestoreSkipsNamesThatLeadOutOfTheFolder) {
    const QStringList unsafe{"fr3$../x", "fr3$..\\x", "fr3$sub/x", "fr3$a\tb", "fr3$", "fr3$.."};
    for (const QString& key : unsafe)
        storeRow(key, "bad");
    storeRow("fr3$好报表  ", "good");

    const ReportTemplateStore::RestoreResult result = store.restore(folder);
    EXPECT_EQ(result.written, 1);
    EXPECT_EQ(result.skipped.size(), unsafe.size());
    EXPECT_EQ(read(folder + "/好报表.fr3"), "good");
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"好报表.fr3"});
    EXPECT_FALSE(QFile::exists(office.path("x.fr3")));
    EXPECT_FALSE(QFile::exists(office.path("x")));
}

} // namespace
