#include "ProductsFixture.h"

#include "Attachment.h"
#include "DbError.h"
#include "ErrorText.h"
#include "RecordConflict.h"
#include "Statement.h"
#include "Transaction.h"
#include "picture/products/ProductStore.h"

namespace {

// Another workstation keeps product PR001's row in a transaction it has not ended: the header save
// tries again, then gives up with nothing written, and what the user is told names the product in
// one sentence without the engine's text or the statement. Once the row is free the save goes through.
TEST_F(ProductsFixture, SaveOfAProductHeldElsewhereNamesItAndWritesNothing) {
    addProduct("PR001");
    db::Attachment otherStation;
    otherStation.open(office.mainParams());
    db::Transaction held(otherStation);
    db::Statement hold(held, "update bombiao set sming = 'elsewhere' where cpbh = 'PR001'");
    hold.execute();

    ProductStore products(data.IBTransaction1, data);
    db::Statement row(data.IBTransaction1, "select * from bombiao where cpbh = 'PR001'");
    row.execute();
    ASSERT_TRUE(row.next());
    const db::LoadedRecord shown = db::LoadedRecord::fromRow(row, ProductStore::comparedColumns());
    row.close();
    ProductRecord typed = *products.product("PR001");
    typed.mingc = "新名称";
    try {
        products.updateProduct("PR001", typed, shown);
        FAIL() << "saved over a row held elsewhere";
    } catch (const db::Error& error) {
        ASSERT_TRUE(error.isLockConflict()) << error.message().toStdString();
        EXPECT_EQ(errortext::messageOf(error), errortext::recordBusy("产品 PR001"));
    }
    held.rollback();
    EXPECT_EQ(value("select mingc from bombiao where cpbh = 'PR001'").toString(), "名PR001");
    products.updateProduct("PR001", typed, shown);
    EXPECT_EQ(value("select mingc from bombiao where cpbh = 'PR001'").toString(), "新名称");
}

} // namespace
