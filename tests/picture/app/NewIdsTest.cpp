#include <gtest/gtest.h>

#include "Attachment.h"
#include "TestOffice.h"
#include "TestSql.h"
#include "Transaction.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/core/NewIds.h"

namespace {

// A key drawn is committed at once: another workstation drawing next gets the one after it.
TEST(NewIdsTest, EachKeyDrawnIsCommittedForOtherWorkstations) {
    TestOffice office;
    picture::CatalogueDataModule data;
    data.connectMain(office.mainParams());
    const int first = picture::drawNewId(data.IBTransaction1);

    db::Attachment otherWorkstation;
    otherWorkstation.open(office.mainParams());
    db::Transaction other(otherWorkstation);
    other.start();
    EXPECT_EQ(picture::drawNewId(other), first + 1);
    EXPECT_EQ(picture::drawNewId(data.IBTransaction1), first + 2);
    other.commit();
}

} // namespace
