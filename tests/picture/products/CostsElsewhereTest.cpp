#include <atomic>
#include <functional>
#include <mutex>

#include "CostsFixture.h"
#include "picture/products/CostStore.h"
#include "picture/settings/SettingsStore.h"

namespace {

// Two workstations on one office: this one shows a product while the other changes its lines,
// its variants or its stored costs.
class CostsElsewhereTest : public CostsFixture {
protected:
    void SetUp() override {
        CostsFixture::SetUp();
        other.connectMain(office.mainParams());
    }
    void otherExec(const QString& sql, const QVariantMap& params = {}) {
        testsql::exec(other.IBTransaction1, sql, params);
    }
    double stored(const char* sql, int id) { return value(QString::fromUtf8(sql), {{"id", id}}).toDouble(); }
    // The texts of the boxes shown since the first'th.
    QStringList boxesSince(int first) const {
        QStringList texts;
        for (int i = first; i < int(responder.shown().size()); ++i)
            texts << responder.shown()[i].request.text;
        return texts;
    }

    CatalogueDataModule other;
};

// A net cost worked out from the grids is stored only while they list the stored lines and the
// variant shown is still the one stored; otherwise nothing is stored, the box names the product or
// the variant, and the product read again stores the cost of its stored lines.
TEST_F(CostsElsewhereTest, ANetCostFromStaleGridsIsNotStored) {
    struct Case {
        const char* what;
        bool variantShown;
        QStringList elsewhere; // committed by the other workstation after the product was shown
        const char* refusal;   // the box; none: the cost is stored
        double netCostAfter;   // stored for the variant shown once the product is read again
    };
    // 5 × 0.2 parts and 0.3 labour with a fee of 30 % of the labour: 1.39; the other workstation's
    // 6 × 0.2 gives 1.59, and it stores that (9.99 here, to tell it apart).
    const Case cases[] = {
        {"a line's cost changed and stored elsewhere",
         false,
         {"update pjyyb set shul=6, cben=1.2", "update bombiao set zong=9.99"},
         "产品 AB1 已被其他工作站修改。",
         1.59},
        {"a line added elsewhere to the variant shown",
         true,
         {"insert into gyyyb(id,cpbh,gymc,gxsj,gongjia,maskcode) select id,'','电镀',1,0.1,2 from bombiao"},
         "产品 AB1 已被其他工作站修改。",
         1.52},
        {"the variant shown deleted elsewhere",
         true,
         {"delete from bomyanse"},
         "产品 AB1 的颜色效果 色2:无漆:默认效果 已被其他工作站删除。",
         1.39},
        {"nothing changed elsewhere", true, {}, nullptr, 1.39},
    };
    responder.onMessage("已被其他工作站", ui::Button::Yes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table : {"bombiao", "pjyyb", "gyyyb", "bomyanse"})
            exec(QStringLiteral("delete from %1").arg(table));
        const int id = addProduct("AB1");
        addPartLine(id, "P1", 5, 0, 0.2);
        addProcessLine(id, "抛光", 0.3);
        addVariantRow(id, 2);
        exec("update bombiao set zong=1 where id=:id", {{"id", id}});
        exec("update bomyanse set jingchengben=1 where id=:id", {{"id", id}});
        show("AB1");
        if (c.variantShown)
            selectVariant(1);
        for (const QString& sql : c.elsewhere)
            otherExec(sql);
        const double baseBefore = stored("select zong from bombiao where id=:id", id);
        const int shownBefore = int(responder.shown().size());

        costs.RecalcProductCost(true);
        const QStringList shown = boxesSince(shownBefore);
        if (!c.refusal) {
            EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
            EXPECT_NEAR(stored("select jingchengben from bomyanse where id=:id", id), c.netCostAfter, 1e-4);
            continue;
        }
        ASSERT_FALSE(shown.isEmpty()) << "the stale cost was stored without a word";
        EXPECT_TRUE(shown.first().startsWith(QString::fromUtf8(c.refusal))) << shown.first().toStdString();
        EXPECT_EQ(stored("select zong from bombiao where id=:id", id), baseBefore) << "nothing stored";

        // Read again from what is stored, the product's cost follows its stored lines.
        costs.RecalcProductCost(true);
        EXPECT_EQ(boxesSince(shownBefore + int(shown.size())), QStringList()) << "stored at once";
        const char* shownCost = page.editor().CurrentVariantMask == 1
                                    ? "select zong from bombiao where id=:id"
                                    : "select jingchengben from bomyanse where id=:id";
        EXPECT_NEAR(stored(shownCost, id), c.netCostAfter, 1e-4);
    }
}

// Pushing a standard cost works each line's difference out from the line as stored when it is
// written, not as it was found at the start.
TEST_F(CostsElsewhereTest, APushMovesCostsByTheLinesAsStoredWhenWritten) {
    struct Case {
        const char* what;
        const char* elsewhere; // on the second line, once the first was written
        double secondLineCost;
        double secondProductCost;
        int updated;
    };
    // The second line: 1 × 2 at first, the standard cost 3; its product's net cost 10.
    const Case cases[] = {
        {"its quantity changed", "update pjyyb set shul=2, cben=4 where lineid=:l", 6, 12, 2},
        {"deleted", "delete from pjyyb where lineid=:l", 0, 10, 1},
        {"given another part", "update pjyyb set pjbh='P2' where lineid=:l", 2, 10, 1},
        {"unchanged", "update pjyyb set msxx='其他' where lineid=:l", 3, 11, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table : {"bombiao", "pjyyb", "ljxinxib"})
            exec(QStringLiteral("delete from %1").arg(table));
        exec("insert into ljxinxib(ljbh,ljmc,leib,bzcb) values('P1','P1','戒托',3)");
        const int first = addProduct("AB1");
        const int second = addProduct("AB2");
        exec("update bombiao set zong=20 where id=:id", {{"id", first}});
        exec("update bombiao set zong=10 where id=:id", {{"id", second}});
        addPartLine(first, "P1", 4, 10, 2);
        const int line = addPartLine(second, "P1", 1, 0, 2);

        CostStore store(data.IBTransaction1, SettingsStore(data.IBTransaction1));
        const CostStore::PushResult result = store.pushStandardCosts("leib", "戒托", [&](int done, int) {
            if (done == 1)
                otherExec(QString::fromUtf8(c.elsewhere), {{"l", line}});
        });
        EXPECT_TRUE(result.complete()) << result.error.toStdString();
        EXPECT_EQ(result.updated, c.updated);
        EXPECT_NEAR(
            value("select coalesce(max(cben),0) from pjyyb where lineid=:l", {{"l", line}}).toDouble(),
            c.secondLineCost, 1e-4);
        EXPECT_NEAR(stored("select zong from bombiao where id=:id", second), c.secondProductCost, 1e-4);
        EXPECT_NEAR(stored("select zong from bombiao where id=:id", first), 24.4, 1e-4);
    }
}

// Recalculating all products leaves a net cost that another workstation stored after the run read
// it (its line change stored it), and says how many it left.
TEST_F(CostsElsewhereTest, RecalculatingAllProductsLeavesNetCostsStoredElsewhereMeanwhile) {
    const int first = addProduct("AB1");
    addPartLine(first, "P1", 4, 10, 2);
    const int second = addProduct("AB2");
    addPartLine(second, "P1", 1, 0, 5);
    addVariantRow(second, 2);
    // Stored costs that single precision does not hold exactly are found as they were read.
    exec("update bombiao set zong=1.1 where id=:id", {{"id", second}});
    exec("update bomyanse set jingchengben=1.1 where id=:id", {{"id", second}});
    page.ActivateProductsPage();

    std::once_flag changed;
    CostStore store(data.IBTransaction1, SettingsStore(data.IBTransaction1));
    const CostStore::RecalcResult result =
        store.recalcAllProducts([&](const CostStore::ProductCostLines& product) {
            std::call_once(changed, [&] {
                otherExec("update bombiao set zong=7.77 where id=:id", {{"id", first}});
                otherExec("update bomyanse set jingchengben=6.66 where id=:id", {{"id", second}});
            });
            return page.editor().recalculatedNetCosts(product);
        });
    EXPECT_TRUE(result.complete()) << result.error.toStdString();
    EXPECT_EQ(result.changedElsewhere, 2);
    EXPECT_NEAR(stored("select zong from bombiao where id=:id", first), 7.77, 1e-4);
    EXPECT_NEAR(stored("select jingchengben from bomyanse where id=:id", second), 6.66, 1e-4);
    EXPECT_NEAR(stored("select zong from bombiao where id=:id", second), 5, 1e-4)
        << "its base was not changed";
}

} // namespace
