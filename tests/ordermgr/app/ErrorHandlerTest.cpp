#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <optional>
#include <stdexcept>

#include "../core/OrdersOffice.h"
#include "DbError.h"
#include "PrivateServer.h"
#include "Responder.h"
#include "TestSql.h"
#include "ordermgr/common/ErrorHandler.h"

using namespace ordermgr;

namespace {

// isc_unique_key_violation, isc_string_truncation (with its arithmetic-exception lead).
constexpr long UniqueKeyViolation = 335544665;
constexpr long ArithmeticException = 335544321;
constexpr long StringTruncation = 335544914;

// A duplicate key and an over-long text get the program's texts; anything else is shown as it
// stands; the hourglass goes in every case.
TEST(ErrorHandlerTest, DatabaseErrorsByCode) {
    ErrorHandler handler;
    int ended = 0;
    handler.setTerminate([&] { ++ended; });
    ui::Responder responder;
    responder.onMessage("该编号已存在，请检查后再试。", ui::Button::Ok, ui::Responder::Match::Exact)
        .onMessage("错误，某项目要保存的字符数多于允许的字数，一个汉字算两个字符", ui::Button::Ok)
        .onMessage("右边的话", ui::Button::Ok, ui::Responder::Match::Exact);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ErrorHandler::report(
        std::make_exception_ptr(db::Error("violation of PRIMARY or UNIQUE KEY", {UniqueKeyViolation})));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The over-long text names its column and room as far as the error tells them, never the
    // server's English or the statement.
    const QString sql = "insert into ordertable(odid) values(:o)";
    ErrorHandler::report(std::make_exception_ptr(db::Error(
        "arithmetic exception, numeric overflow, or string truncation\nstring right truncation\nexpected "
        "length 10, actual 12",
        {ArithmeticException, StringTruncation}, -802, sql)));
    ErrorHandler::report(std::make_exception_ptr(
        db::Error("string right truncation: 甲乙丙 of 3 characters where ODID has room for 2",
                  {ArithmeticException, StringTruncation}, -802, sql)));
    ErrorHandler::report(std::make_exception_ptr(std::runtime_error("右边的话")));
    ASSERT_EQ(responder.shown().size(), 4);
    EXPECT_EQ(responder.shown()[0].request.caption, "提示");
    EXPECT_EQ(responder.shown()[0].request.icon, ui::Icon::Warning) << "a refusal, not news";
    const QString tooLong = "错误，某项目要保存的字符数多于允许的字数，一个汉字算两个字符";
    EXPECT_EQ(responder.shown()[1].request.text, tooLong + "（该项目最多10个字符）");
    EXPECT_EQ(responder.shown()[2].request.text, tooLong + "（字段ODID最多2个字符）");
    EXPECT_EQ(ended, 0);
}

// A server stopped under the main connection: the message, the connection dropped at once, the
// program ended through the hook.
TEST(ErrorHandlerTest, LostConnectionEndsTheProgram) {
    OrdersOffice office;
    std::optional<PrivateServer> server;
    server.emplace("lost-main");
    ASSERT_TRUE(server->started());
    const QString file = server->folder("db") + "/main.fdb";
    db::Attachment::createDatabase(server->params(file));
    ASSERT_TRUE(writeOrdersInfIni(office.office.path("inf.ini"), server->address() + ":" + file,
                                  office.office.path("picture.fdb"), "SYSDBA", "lost-main"));
    ASSERT_TRUE(office.openMain()) << office.data.lastConnectionError().toStdString();

    ErrorHandler handler(&office.data);
    int ended = 0;
    handler.setTerminate([&] { ++ended; });
    ui::Responder responder;
    responder.onMessage("与服务器的连接意外中断，请检查网络。程序终止运行。", ui::Button::Ok);

    server.reset();
    const bool ran = ErrorHandler::guard(
        [&] { testsql::value(office.data.IBTransaction3, "select 1 from rdb$database").toInt(); });
    EXPECT_FALSE(ran);
    EXPECT_EQ(ended, 1);
    ASSERT_EQ(responder.shown().size(), 1);
    EXPECT_EQ(responder.shown().first().request.caption, "网络连接中断");
    EXPECT_FALSE(office.data.IBDatabase3ord.isOpen());
}

} // namespace
