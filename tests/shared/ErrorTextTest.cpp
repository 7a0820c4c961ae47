#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "DbError.h"
#include "ErrorText.h"
#include "FailureText.h"

namespace {

// Firebird's codes of a duplicate key, a lock conflict and a lost connection.
constexpr long UniqueKeyViolation = 335544665;
constexpr long LockConflict = 335544345;
constexpr long NetworkError = 335544721;

// A failure reads as a Chinese sentence naming what failed and where, then the system's own
// text on a line of its own for the administrator.
TEST(ErrorTextTest, FailureSaysWhatFailedOnWhichFileThenTheSystemText) {
    QTemporaryDir folder;
    const QString path = folder.path() + "/missing/a.txt";
    QFile file(path);
    ASSERT_FALSE(file.open(QIODevice::WriteOnly));
    const QString text = errortext::failure(QStringLiteral("无法写入文件“%1”").arg(path), file.errorString());
    const QStringList lines = text.split('\n');
    ASSERT_EQ(lines.size(), 2) << text.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("无法写入文件“%1”。").arg(path));
    EXPECT_EQ(lines[1], errortext::SystemTextLabel + file.errorString());
    // No system text: the sentence alone; a sentence that ends itself keeps its end.
    EXPECT_EQ(errortext::failure(QStringLiteral("打印机拒绝了第 2 页。"), " "),
              QStringLiteral("打印机拒绝了第 2 页。"));
}

TEST(ErrorTextTest, DatabaseErrorsNameTheirTableAndLogTheEngineText) {
    struct Case {
        const char* statement;
        std::vector<long> codes;
        const char* sentence;
    } cases[] = {
        {"insert into cpzl(cpbh) values(:a)", {}, "新增记录失败（表 cpzl）。"},
        {"UPDATE \"LJXINXIB\" set ljmc=:m where ljbh=:b", {}, "修改记录失败（表 LJXINXIB）。"},
        {"update or insert into bombiao(id) values(1) matching(id)", {}, "新增记录失败（表 bombiao）。"},
        {"delete from ljckb where id=:i", {}, "删除记录失败（表 ljckb）。"},
        {"select a.cpbh, b.x\nfrom bombiao a join pjyyb b on a.cpbh=b.cpbh",
         {},
         "读取数据失败（表 bombiao）。"},
        {"execute procedure setskandfh(:a)", {}, "执行数据库过程 setskandfh 失败。"},
        {"", {}, "数据库操作失败。"},
        {"insert into cpzl(cpbh) values(:a)",
         {UniqueKeyViolation},
         "记录已经存在（新增记录失败（表 cpzl））。"},
        {"select 1 from rdb$database", {NetworkError}, "与数据库服务器的连接已断开。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        const db::Error error(QStringLiteral("Dynamic SQL Error\nTable unknown"), c.codes, -204,
                              QString::fromUtf8(c.statement));
        static QStringList logged;
        logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& message) { logged << message; });
        const QString text = errortext::databaseFailure(error);
        qInstallMessageHandler(previous);
        EXPECT_EQ(text, QString::fromUtf8(c.sentence) + '\n' + errortext::LoggedDetails);
        // The engine's words and the statement are the administrator's, in the log only.
        ASSERT_EQ(logged.size(), 1);
        EXPECT_TRUE(logged.first().contains(error.message())) << logged.first().toStdString();
        EXPECT_TRUE(logged.first().contains(error.statement())) << logged.first().toStdString();
        // The error box of a program's error handler says the same.
        EXPECT_EQ(errortext::messageOf(error), text);
    }
}

// A row another workstation held through every try: one sentence naming the record by the key the
// statement was at, that nothing was written; neither the engine's text nor the statement shows.
TEST(ErrorTextTest, HeldRowNamesTheRecordWithoutEngineTextOrStatement) {
    struct Case {
        const char* statement;
        QVariantMap bound;
        const char* record;
    } cases[] = {
        {"update customertable set cstid= :kh1,cstnane= :kh2 where cstid= :key and (CSTNANE IS NOT "
         "DISTINCT FROM :was_CSTNANE)",
         {{"kh1", "C001"}, {"kh2", "王"}, {"key", "C001  "}, {"was_cstnane", "王"}},
         "客户 C001"},
        {"update bombiao set mingc=:mingc where cpbh=:code and 1=1",
         {{"mingc", "x"}, {"code", "PR001"}},
         "产品 PR001"},
        {"delete from ORDERTABLE where odid = :o", {{"o", "D002"}}, "订单 D002"},
        {"insert into tb_jjgz(gh, xm) values(:gh, :xm)", {{"gh", "W1"}}, "计件工资记录 W1"},
        {"select shul from ljckb where ljbh = :b with lock", {{"b", "P-1"}}, "配件库存 P-1"},
        // A table without a name of its own, a statement whose key is not bound by name.
        {"update codeprint_tmp set n = 1 where id = :id", {{"id", 7}}, "表 codeprint_tmp 的记录 7"},
        {"update customertable set cstkg = 1", {}, "客户"},
        {"", {}, "所需的记录"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        db::Error error(QStringLiteral("deadlock\nupdate conflicts with concurrent update\nconcurrent "
                                       "transaction number is 88"),
                        {LockConflict}, -913, QString::fromUtf8(c.statement));
        error.setParameters(c.bound);
        const QString text = errortext::messageOf(error);
        EXPECT_EQ(text, errortext::recordBusy(QString::fromUtf8(c.record)));
        EXPECT_TRUE(text.contains(QStringLiteral("没有写入任何数据"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("deadlock"))) << text.toStdString();
        EXPECT_FALSE(text.contains(errortext::SystemTextLabel)) << text.toStdString();
        if (*c.statement)
            EXPECT_FALSE(text.contains(QString::fromUtf8(c.statement).left(12))) << text.toStdString();
    }
    EXPECT_EQ(
        errortext::recordBusy({}),
        QStringLiteral("另一个工作站正在修改所需的记录，本次操作未完成，没有写入任何数据，请稍后重试。"));
}

} // namespace
