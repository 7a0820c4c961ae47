#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "Attachment.h"
#include "OfficeSetup.h"
#include "PasswordHash.h"
#include "Statement.h"
#include "TestOffice.h"
#include "Transaction.h"
#include "ordermgr/core/UserRights.h"

namespace {

struct Row {
    QString password;
    ordermgr::UserRights rights;
};

std::optional<Row> administratorRow(const QString& folder, const QString& sql = {}) {
    db::Attachment attachment;
    attachment.open(TestOffice::embeddedParams(folder + "/main.fdb"));
    db::Transaction transaction(attachment);
    if (!sql.isEmpty()) {
        db::Statement::executeImmediate(transaction, sql);
        transaction.commitRetaining();
    }
    db::Statement select(
        transaction, "select mpasswords,MCK,MSR,MXG,MSC,MSH,MDY,MGL from musertable where userid = 'admin'");
    select.execute();
    if (!select.next())
        return std::nullopt;
    std::array<QString, ordermgr::UserRights::Count> lists;
    for (int i = 0; i < ordermgr::UserRights::Count; ++i)
        lists[i] = select.value(i + 1).toString();
    return Row{select.value(0).toString(), ordermgr::UserRights(lists)};
}

// The office tool's administrator logs in to the order program with the password it printed and
// holds every right on every module; an office that lost the row gets it back at the next run with
// the catalogue's stored password, and a row that is there already stays as it is.
TEST(OfficeAdministratorTest, OrderProgramRowWithTheSamePassword) {
    QTemporaryDir folder;
    const officesetup::AdministratorLogin login =
        officesetup::makeOffice(folder.path(), sourceSchemaFolder()).administrator;
    std::optional<Row> row = administratorRow(folder.path());
    ASSERT_TRUE(row);
    EXPECT_TRUE(passwordhash::isHash(row->password));
    EXPECT_TRUE(passwordhash::matches(row->password, login.password));
    for (const QString& module :
         {"客户管理", "订单录入", "转单", "订单状态", "工序管理", "全部工序", "外购件备料", "用户管理",
          "系统设置", "生产消息", "$发货", "$结帐", "$计件工资"})
        for (const QString& right : ordermgr::UserRights::rightNames())
            EXPECT_TRUE(row->rights.has(module, right)) << module.toStdString() << right.toStdString();

    ASSERT_FALSE(administratorRow(folder.path(), "delete from musertable"));
    const officesetup::OfficeReport again = officesetup::makeOffice(folder.path(), sourceSchemaFolder());
    EXPECT_FALSE(again.administratorMade);
    EXPECT_TRUE(again.administrator.password.isEmpty());
    row = administratorRow(folder.path());
    ASSERT_TRUE(row);
    EXPECT_TRUE(passwordhash::matches(row->password, login.password));

    ASSERT_TRUE(administratorRow(folder.path(), "update musertable set MGL = '' where userid = 'admin'"));
    officesetup::makeOffice(folder.path(), sourceSchemaFolder());
    EXPECT_EQ(administratorRow(folder.path())->rights.list(6), QString());
}

} // namespace
