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

TEST(ErrorTextTest, DatabaseErrorsNameTheirTableAndKeepTheEngineText) {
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
        {"update ddtable set zt=1",
         {LockConflict},
         "记录正被其他用户修改，请稍后再试（修改记录失败（表 ddtable））。"},
        {"select 1 from rdb$database", {NetworkError}, "与数据库服务器的连接已断开。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        const db::Error error(QStringLiteral("Dynamic SQL Error\nTable unknown"), c.codes, -204,
                              QString::fromUtf8(c.statement));
        const QString text = errortext::databaseFailure(error);
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.sentence))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(errortext::SystemTextLabel + error.message())) << text.toStdString();
        // The error box of a program's error handler says the same.
        EXPECT_EQ(errortext::messageOf(error), text);
    }
}

} // namespace
