/*
 * Checks the product cost calculation end to end through a CostsFixture. Each test writes
 * products, part and process lines and variant rows to the database and shows the product on the
 * page. It then runs the fixture's costs object and reads the stored net costs back with SQL and
 * the totals from the page's line edits. Lines carry a bit mask and variant rows a mask code, so a
 * line counts for some variants and not others. Formulas are set through free functions, so each
 * case resets them with LoadStoredFormulas({}); otherwise a formula set for one case would carry
 * into the next.
 */
#include <functional>

#include <QLineEdit>

#include "CostsFixture.h"
#include "Statement.h"
#include "Transaction.h"

namespace {

// One part line of a case: quantity, loss in percent (4 with loss 10 at price 2 gives 4 × 1.1 × 2
// = 8.8), unit price and mask; 2147483647 sets every bit below the sign, so such a line counts for
// the base and every variant.
struct PartLine {
    int quantity, loss;
    double price;
    int mask;
};
// A process line adds its price to the labour of each target its mask reaches; it has no quantity
// or loss.
struct ProcessLine {
    double price;
    int mask;
};

// Default formulas unless netFormula is set: fee = 制费系数/100 × labour, net = labour + parts +
// fee, total = (sum of the four rates + 100)/100 × net, label = total × barcode coefficient +
// added value. Product codes AB.. have the coefficient 2 × 1.5 = 3.
struct CostCase {
    const char* what;
    FeeRates rates;
    const char* netFormula;
    double addedValue;
    std::vector<PartLine> parts;
    std::vector<ProcessLine> processes;
    // Mask codes of the variant rows added to the product; netCosts holds one entry more than
    // this, the base first.
    std::vector<int> variantMasks;
    const char* typedTotal;       // typed into the total cost before the recalculation; may be null
    std::vector<double> netCosts; // base first, then each variant
    const char* baseTotal;
    const char* baseLabel;
};

} // namespace

// Every case builds its own product under a new code, so earlier cases' rows stay in the database
// but are never read again.
TEST_F(CostsFixture, NetTotalAndLabelPriceFollowTheFormulasWithAndWithoutVariants) {
    // The first rate, 30, is the fee percentage; the other four sum to 20, so total = 1.2 × net in
    // every case using these rates.
    const FeeRates usual{30, 5, 5, 5, 5};
    // The expected figures count a line for a target when its mask shares a bit with it, the base
    // acting as mask 1. In case two, the part of mask 1 (5) is in the base only, the part of mask
    // 2 (3) in variant 2 only, and the process of mask 4 in variant 4 only. Labels are compared as
    // shown, one decimal: 19.68 × 3 = 59.04 gives 59.0. In the last case, net = 10 + 4 + 50% of 4
    // = 16, total 16 × 1.1 = 17.60, label 17.6 × 3 + 2 = 54.8.
    const CostCase cases[] = {
        // parts 4×1.1×2 = 8.8 and 5, labour 2+1 = 3, fee 0.9: net 17.7, total 21.24, label 64.72+1
        {"no variants",
         usual,
         nullptr,
         1,
         {{4, 10, 2, 2147483647}, {1, 0, 5, 2147483647}},
         {{2, 2147483647}, {1, 2147483647}},
         {},
         nullptr,
         {17.7},
         "21.24",
         "64.7"},
        // base: 8.8+5 +2 +0.6 = 16.4; mask 2: 8.8+3 +2 +0.6 = 14.4; mask 4: 8.8 +2+1 +0.9 = 12.7
        {"two variants, shared and exclusive lines",
         usual,
         nullptr,
         0,
         {{4, 10, 2, 2147483647}, {1, 0, 5, 1}, {1, 0, 3, 2}},
         {{2, 2147483647}, {1, 4}},
         {2, 4},
         nullptr,
         {16.4, 14.4, 12.7},
         "19.68",
         "59.0"},
        // the variant has no process line: parts only, never an empty net cost
        {"variant without process lines",
         usual,
         nullptr,
         0,
         {{4, 10, 2, 2147483647}},
         {{2, 1}},
         {2},
         nullptr,
         {11.4, 8.8},
         "13.68",
         "41.0"},
        // the variant has no part line either
        {"variant without any line",
         usual,
         nullptr,
         0,
         {{4, 10, 2, 1}},
         {{2, 1}},
         {2},
         nullptr,
         {11.4, 0},
         "13.68",
         "41.0"},
        // the user's net cost formula holds for every variant, not parts + labour × 1.3
        {"user's net cost formula",
         usual,
         "人工费+配件费",
         0,
         {{4, 10, 2, 2147483647}},
         {{2, 2147483647}},
         {2},
         nullptr,
         {10.8, 10.8},
         "12.96",
         "38.9"},
        // no priced lines: the typed total 120 at rates summing to 20 gives the net cost 100
        {"typed total cost without lines",
         {30, 5, 5, 5, 5},
         nullptr,
         0,
         {},
         {},
         {},
         "120",
         {100},
         "120",
         nullptr},
        {"other rates",
         {50, 10, 0, 0, 0},
         nullptr,
         2,
         {{10, 0, 1, 2147483647}},
         {{4, 2147483647}},
         {},
         nullptr,
         {16},
         "17.60",
         "54.8"},
    };
    // n numbers the product codes AB1 to AB7, one per case.
    int n = 0;
    for (const CostCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears any formula a previous case set, so only the case with netFormula evaluates a
        // user formula.
        costformulas::LoadStoredFormulas({});
        if (c.netFormula)
            costformulas::SetCostFormula(costformulas::NetCostFormula, QString::fromUtf8(c.netFormula));
        settings.Rates = c.rates;
        const QString code = QStringLiteral("AB%1").arg(++n);
        // The added value is what the label formula adds after multiplying the total by the
        // coefficient.
        const int id = addProduct(code, c.addedValue);
        for (const PartLine& line : c.parts)
            addPartLine(id, QStringLiteral("P%1").arg(line.price), line.quantity, line.loss, line.price,
                        line.mask);
        for (const ProcessLine& line : c.processes)
            addProcessLine(id, QStringLiteral("工序%1").arg(line.price), line.price, line.mask);
        for (int mask : c.variantMasks)
            addVariantRow(id, mask);

        show(code);
        // Edit77 holds the total cost; a typed total only decides the net cost when the product
        // has no priced lines, as in the typed-total case where 120 / 1.2 = 100.
        if (c.typedTotal)
            page.findChild<QLineEdit*>("Edit77")->setText(QString::fromUtf8(c.typedTotal));
        // With true, the recalculation stores the base net cost in bombiao.zong and each variant's
        // in bomyanse.jingchengben, which the checks below read.
        costs.RecalcProductCost(true);

        EXPECT_NEAR(value("select zong from bombiao where id=:id", {{"id", id}}).toDouble(), c.netCosts[0],
                    0.01);
        for (size_t i = 0; i < c.variantMasks.size(); ++i) {
            const QVariant stored = value("select jingchengben from bomyanse where id=:id and maskcode=:m",
                                          {{"id", id}, {"m", c.variantMasks[i]}});
            // A missing row or a null cost fails here instead of reading as 0; this matters for
            // the variant without any line, whose expected cost is 0.
            ASSERT_TRUE(stored.isValid() && !stored.isNull()) << "variant " << i + 1;
            EXPECT_NEAR(stored.toDouble(), c.netCosts[i + 1], 0.01) << "variant " << i + 1;
        }
        // Edit77 shows two decimals and Edit40 one; the label is skipped for the typed-total case,
        // which gives none.
        EXPECT_EQ(page.findChild<QLineEdit*>("Edit77")->text(), QString::fromUtf8(c.baseTotal));
        if (c.baseLabel)
            EXPECT_EQ(page.findChild<QLineEdit*>("Edit40")->text(), QString::fromUtf8(c.baseLabel));

        // Each variant shown on its own computes and stores the same net cost.
        for (size_t i = 0; i < c.variantMasks.size(); ++i) {
            // Row i + 1 of the variant selector is variant i; row 0 is the base, as the check
            // after this loop relies on.
            selectVariant(int(i) + 1);
            // Showing a variant on its own recomputes ProductNetCost for it; the recalculation
            // with false then stores that cost, and it must equal what the recalculation of the
            // whole product stored.
            EXPECT_NEAR(page.editor().ProductNetCost, c.netCosts[i + 1], 0.01);
            costs.RecalcProductCost(false);
            EXPECT_NEAR(value("select jingchengben from bomyanse where id=:id and maskcode=:m",
                              {{"id", id}, {"m", c.variantMasks[i]}})
                            .toDouble(),
                        c.netCosts[i + 1], 0.01)
                << "variant " << i + 1 << " alone";
        }
        // Going back to the base must bring back its own net cost and shown total, not leave the
        // last variant's figures on the page.
        if (!c.variantMasks.empty()) {
            selectVariant(0);
            EXPECT_NEAR(page.editor().ProductNetCost, c.netCosts[0], 0.01);
            EXPECT_EQ(page.findChild<QLineEdit*>("Edit77")->text(), QString::fromUtf8(c.baseTotal))
                << "back on the base";
        }
    }
}

// A typed total works forward to the label. With no lines, 120 / 1.2 gives a net cost of 100, and
// the label is 120 × 3 = 360.0, since AB codes have the coefficient 3.
TEST_F(CostsFixture, TypedTotalAndLabelPriceFollowEachOther) {
    addProduct("AB1");
    show("AB1");
    page.findChild<QLineEdit*>("Edit77")->setText("120");
    costs.applyTypedTotalCost();
    EXPECT_EQ(page.findChild<QLineEdit*>("Edit40")->text(), "360.0")
        << "net 100 at rates summing to 20, coefficient 3";
    page.findChild<QLineEdit*>("Edit40")->setText("90");
    // A typed label works back to the total: 90 / 3 = 30.00.
    costs.applyTypedLabelPrice();
    EXPECT_EQ(page.findChild<QLineEdit*>("Edit77")->text(), "30.00");

    // A ZZ code has no barcode coefficient, so the typed label gives nothing to divide by and the
    // typed 7 stays.
    addProduct("ZZ1");
    show("ZZ1");
    page.findChild<QLineEdit*>("Edit77")->setText("7");
    page.findChild<QLineEdit*>("Edit40")->setText("90");
    costs.applyTypedLabelPrice();
    EXPECT_EQ(page.findChild<QLineEdit*>("Edit77")->text(), "7")
        << "a product without coefficient leaves the total as it is";
}

// AB1 has only a part line, so its net cost is 4 × 1.1 × 2 = 8.8 with no labour or fee. AB2's only
// line is a process of mask 2, which reaches its variant and not its base, so the base is 0 and
// the variant 2 + 30% of 2 = 2.6.
TEST_F(CostsFixture, RecalculatingAllProductsStoresEachProductsNetCost) {
    const int first = addProduct("AB1");
    addPartLine(first, "P1", 4, 10, 2);
    const int second = addProduct("AB2");
    addVariantRow(second, 2);
    addProcessLine(second, "抛光", 2, 2);
    // The two messages of the bulk pass are answered in order: Yes to go ahead, Ok to the closing
    // notice.
    responder.onMessage("是否重算全部产品价格。", ui::Button::Yes).onMessage("更新完毕。", ui::Button::Ok);
    page.ActivateProductsPage();
    costs.recalcAllProducts();
    EXPECT_NEAR(value("select zong from bombiao where id=:id", {{"id", first}}).toDouble(), 8.8, 0.01);
    EXPECT_NEAR(value("select zong from bombiao where id=:id", {{"id", second}}).toDouble(), 0, 0.01);
    EXPECT_NEAR(value("select jingchengben from bomyanse where id=:id", {{"id", second}}).toDouble(), 2.6,
                0.01);
    // The running flag must be cleared once the pass ends.
    EXPECT_FALSE(page.editor().BulkRecalculationRunning);
}

// Editing the default coefficient checks the kxie right first, then asks for confirmation and a
// number.
TEST_F(CostsFixture, DefaultBarcodeCoefficientNeedsTheSettingsRightAndANumber) {
    addProduct("AB1");
    show("AB1");
    rights.kxie = false;
    costs.editBarcodeCoefficient();
    EXPECT_EQ(notices.last(), "您没有此权限！");

    rights.kxie = true;
    responder.onMessage("您确定要修改条码系数吗", ui::Button::Yes);
    responder.onInput("系数输入", "abc").once();
    costs.editBarcodeCoefficient();
    // An invalid QVariant means no row exists, so the input that is not a number wrote no setting.
    EXPECT_FALSE(value("select text from fuzuxinxi where name='tiaomaxishu'").isValid());

    responder.onInput("系数输入", "4");
    costs.editBarcodeCoefficient();
    EXPECT_EQ(value("select text from fuzuxinxi where name='tiaomaxishu'").toString(), "4");
    EXPECT_EQ(settings.DefaultBarcodeCoefficient, 4);
    EXPECT_EQ(page.findChild<QLineEdit*>("Edit40")->toolTip(), "当前条码系数为：4双击更改！");
    EXPECT_EQ(notices.last(), "系数更改成功！程序需要重新启动才能使用新的条码系数。");
}

// The whole catalogue worked out at once stores what showing each product and recalculating it
// for all its variants stores, down to the last bit: lines shared by variants or their own, a
// variant without lines, a product without lines whose shown total decides, an added value with
// more decimals than the header shows, a code without coefficient, and the user's net formula
// over the added value.
TEST_F(CostsFixture, RecalculatingAllProductsAtOnceStoresWhatRecalculatingEachOneStores) {
    struct Product {
        int id;
        std::vector<int> variantMasks;
    };
    std::vector<Product> products;
    // add records each product with its variant masks, so storedCosts and restore walk the same
    // order: each product's base cost, then its variants' costs in mask order.
    const auto add = [&](const QString& code, double added, std::vector<int> masks) {
        products.push_back({addProduct(code, added), masks});
        for (int mask : masks)
            addVariantRow(products.back().id, mask);
        return products.back().id;
    };
    int id = add("AB1", 1.005, {});
    addPartLine(id, "P1", 4, 10, 2.37);
    addPartLine(id, "P2", 3, 5, 1.11);
    addProcessLine(id, "抛光", 0.73);
    id = add("AB2", 0, {2, 4});
    addPartLine(id, "P1", 4, 10, 2);
    addPartLine(id, "P2", 1, 0, 5, 1);
    addPartLine(id, "P3", 1, 0, 3, 2);
    addProcessLine(id, "抛光", 2);
    addProcessLine(id, "电镀", 1, 4);
    id = add("AB3", 2.5, {});
    exec("update bombiao set zong=37.3 where id=:id", {{"id", id}});
    id = add("ZZ4", 0.333, {});
    addPartLine(id, "P1", 7, 3, 0.91);
    id = add("AB5", 0, {2});
    addPartLine(id, "P1", 4, 10, 2, 1);
    addProcessLine(id, "抛光", 2, 1);

    const auto storedCosts = [&] {
        std::vector<double> all;
        for (const Product& p : products) {
            all.push_back(value("select zong from bombiao where id=:id", {{"id", p.id}}).toDouble());
            for (int mask : p.variantMasks)
                all.push_back(value("select jingchengben from bomyanse where id=:id and maskcode=:m",
                                    {{"id", p.id}, {"m", mask}})
                                  .toDouble());
        }
        return all;
    };
    // Writes back figures read by storedCosts, in the same order, so the one-by-one and the bulk
    // run start from identical stored costs.
    const auto restore = [&](const std::vector<double>& costs) {
        size_t at = 0;
        for (const Product& p : products) {
            exec("update bombiao set zong=:v where id=:id", {{"v", costs[at++]}, {"id", p.id}});
            for (int mask : p.variantMasks)
                exec("update bomyanse set jingchengben=:v where id=:id and maskcode=:m",
                     {{"v", costs[at++]}, {"id", p.id}, {"m", mask}});
        }
    };
    const std::vector<double> before = storedCosts();

    // Both runs are repeated with the default formulas and with a user formula that uses the added
    // value.
    for (const char* netFormula : {static_cast<const char*>(nullptr), "人工费*1.3+配件费+附加值"}) {
        SCOPED_TRACE(netFormula ? netFormula : "default formulas");
        costformulas::LoadStoredFormulas({});
        if (netFormula)
            costformulas::SetCostFormula(costformulas::NetCostFormula, QString::fromUtf8(netFormula));
        restore(before);
        for (const char* code : {"AB1", "AB2", "AB3", "ZZ4", "AB5"}) {
            show(code);
            // One by one: each product is shown and recalculated with true, storing its base and
            // variant costs.
            costs.RecalcProductCost(true);
        }
        const std::vector<double> oneByOne = storedCosts();
        restore(before);

        ui::Responder bulk;
        bulk.onMessage("是否重算全部产品价格。", ui::Button::Yes).onMessage("更新完毕。", ui::Button::Ok);
        int productsShown = 0;
        // Counts how often the editor shows the cpbh field during the bulk pass, that is how often
        // a product is loaded onto the page.
        const auto counting = QObject::connect(
            &page.editor(), &ProductEditor::fieldShown,
            [&](const QString& column, const QString&) { productsShown += column == "cpbh"; });
        costs.recalcAllProducts();
        QObject::disconnect(counting);

        const std::vector<double> atOnce = storedCosts();
        ASSERT_EQ(atOnce.size(), oneByOne.size());
        for (size_t i = 0; i < atOnce.size(); ++i)
            EXPECT_FLOAT_EQ(float(atOnce[i]), float(oneByOne[i])) << "net cost " << i;
        // Guards against a pass where neither path changed anything, which would make the equality
        // above say nothing.
        EXPECT_NE(oneByOne, before) << "the case changes the stored costs";
        EXPECT_EQ(productsShown, 1) << "the page follows once, at the end";
        EXPECT_EQ(page.editor().productList().currentRow(), 0);
        EXPECT_EQ(page.findChild<QLineEdit*>("Edit69")->text().trimmed(), page.editor().listCode())
            << "the list's first product is shown";
        // One progress dialog covers the whole pass and ends at 5 of 5 products.
        ASSERT_EQ(bulk.progresses().size(), 1);
        EXPECT_EQ(bulk.progresses().first().caption, "重算全部产品价格");
        EXPECT_EQ(bulk.progresses().first().maximum, 5);
        EXPECT_EQ(bulk.progresses().first().value, 5);
        EXPECT_EQ(bulk.progresses().first().text, "已更新5个，共5个");
        EXPECT_TRUE(bulk.progresses().first().finished);
    }
}

// Formulas that cannot be evaluated store nothing for the products and say so once, not once
// per product.
TEST_F(CostsFixture, RecalculatingAllProductsWithBrokenFormulasSaysSoOnce) {
    const int first = addProduct("AB1");
    addPartLine(first, "P1", 4, 10, 2);
    const int second = addProduct("AB2");
    addPartLine(second, "P1", 1, 0, 2);
    // Restores the stored formulas when the test leaves, even after a failed assertion, so later
    // tests do not inherit the circular ones.
    struct FormulasKept {
        ~FormulasKept() { costformulas::LoadStoredFormulas({}); }
    } kept;
    // The fee is defined through the total and the total through the fee, so neither can be
    // evaluated for any product.
    costformulas::SetCostFormula(costformulas::ManufacturingFeeFormula, "总成本+1");
    costformulas::SetCostFormula(costformulas::TotalCostFormula, "制造费+1");
    responder.onMessage("是否重算全部产品价格。", ui::Button::Yes)
        .onMessage("成本公式无法计算", ui::Button::Ok)
        .onMessage("更新完毕。", ui::Button::Ok);
    costs.recalcAllProducts();
    // No product gets a non-zero zong, so neither AB1's 8.8 nor AB2's 1 × 2 = 2 was stored.
    EXPECT_EQ(value("select count(*) from bombiao where zong<>0").toInt(), 0);
    int summaries = 0;
    for (const auto& shown : responder.shown())
        summaries += shown.request.text.startsWith("成本公式无法计算，2 个产品的成本没有更新：");
    EXPECT_EQ(summaries, 1);
    EXPECT_TRUE(responder.wasShown("更新完毕。"));
}

// A failure halfway keeps the products committed before it and says how far it got.
TEST_F(CostsFixture, RecalculatingAllProductsFailingHalfWayKeepsWhatWasCommitted) {
    // Five products more than one commit batch; the refused one, at index RecalcCommitEvery + 2,
    // falls in the second batch.
    const int count = CostStore::RecalcCommitEvery + 5;
    // Zero padding to four digits makes the codes' text order match i.
    const auto code = [](int i) { return QStringLiteral("AB%1").arg(i, 4, 10, QChar('0')); };
    std::vector<int> ids;
    {
        // Written in one unit of work: a commit per row would take longer than the test.
        db::Transaction t(data.IBDatabase1);
        db::Statement product(t, "insert into bombiao(id,cpbh,mingc,lbie,jlz,jlsj) "
                                 "values(:id,:code,'名','开放','boss',current_date)");
        db::Statement line(t, "insert into pjyyb(id,cpbh,pjbh,pjmc,shul,shaol,danjia,cben) "
                              "values(:id,:code,'P1','P1',4,10,2,8.8)");
        for (int i = 0; i < count; ++i) {
            ids.push_back(100000 + i);
            for (db::Statement* s : {&product, &line}) {
                s->setParam("id", ids.back());
                s->setParam("code", code(i));
                s->execute();
            }
        }
        t.commit();
    }
    const QString refused = code(CostStore::RecalcCommitEvery + 2);
    // An exception and a before-update trigger on bombiao make the engine refuse the update of
    // that one product.
    for (const QString& sql :
         {QStringLiteral("create exception recalc_refused 'refused by the test'"),
          QStringLiteral("create trigger bombiao_refuse for bombiao before update as begin "
                         "if (new.cpbh = '%1') then exception recalc_refused; end")
              .arg(refused)}) {
        db::Transaction t(data.IBDatabase1);
        db::Statement::executeImmediate(t, sql);
        t.commit();
    }
    responder.onMessage("是否重算全部产品价格。", ui::Button::Yes).onMessage("中途出错", ui::Button::Ok);
    costs.recalcAllProducts();
    ASSERT_TRUE(
        responder.wasShown(QStringLiteral("已重算并保存 %1 个产品").arg(CostStore::RecalcCommitEvery)));
    EXPECT_FALSE(responder.wasShown("更新完毕。"));
    EXPECT_FALSE(responder.wasShown("refused by the test")) << "the engine's text goes to the log";
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(value("select zong from bombiao where id=:id", {{"id", ids[i]}}).toDouble(),
                    i < CostStore::RecalcCommitEvery ? 8.8 : 0, 1e-4);
    }
    EXPECT_FALSE(page.editor().BulkRecalculationRunning);
}

// A change of a line's cost stores the costs of every variant the line counts for, as a full
// recalculation of the product would: afterwards recalculating changes nothing stored.
TEST_F(CostsFixture, LineCostChangesStoreTheCostsOfEveryVariantTheyTouch) {
    struct Case {
        const char* what;
        std::function<void(ProductsPage&)> change;
    };
    // Both changes act through the page: choosing a price strategy, and editing cell shul of grid
    // column 2; the last check confirms each moved the line's cost away from 1 × 0.92.
    const Case cases[] = {
        {"a price strategy chosen", [](ProductsPage& p) { p.chooseStrategy(QStringLiteral("后进先出")); }},
        {"a shared line's quantity edited from the base",
         [](ProductsPage& p) { ASSERT_TRUE(p.commitLineEdit(2, "shul", "3")); }},
    };
    responder.onMessage("真的要修改价格策略吗", ui::Button::Yes)
        .onMessage("您真的要修改这数据", ui::Button::Yes);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString code = QStringLiteral("AB%1").arg(++n);
        const QString part = QStringLiteral("P%1").arg(n);
        // Each case gets its own part with one stock row priced 0.74, unlike the line's 0.92, so
        // choosing a strategy has a different price to take.
        exec("insert into ljxinxib(ljbh,ljmc,hsl) values(:p,:p,1)", {{"p", part}});
        exec("insert into ljckb(pjbh,danj,shul,zong,rksj,ztai) values(:p,0.74,10,7.4,:d,'在库')",
             {{"p", part}, {"d", QDate::currentDate()}});
        const int id = addProduct(code);
        const int line = addPartLine(id, part, 1, 0, 0.92);
        addProcessLine(id, "抛光", 0.3, 2); // the variant's own labour
        addVariantRow(id, 2);
        // A stale variant cost, replaced by the recalculation that follows.
        exec("update bomyanse set jingchengben=0.85 where id=:id", {{"id", id}});
        show(code);
        // The costs stored before the change, as the product was last recalculated.
        costs.RecalcProductCost(true);
        // The part line must be the grid's current row, since both changes act on it.
        ASSERT_TRUE(page.editor().partLines().locate("lineid", line));

        c.change(page);
        const auto stored = [&] {
            return std::pair{
                value("select zong from bombiao where id=:id", {{"id", id}}).toDouble(),
                value("select jingchengben from bomyanse where id=:id", {{"id", id}}).toDouble()};
        };
        // What the change alone stored; a second full recalculation must store the same to within
        // half a cent, for the base and for the variant not shown.
        const auto [base, variant] = stored();
        costs.RecalcProductCost(true);
        const auto [baseAgain, variantAgain] = stored();
        EXPECT_NEAR(base, baseAgain, 0.005);
        EXPECT_NEAR(variant, variantAgain, 0.005) << "the variant not shown";
        EXPECT_NE(value("select danjia from pjyyb where lineid=:l", {{"l", line}}).toDouble() *
                      value("select shul from pjyyb where lineid=:l", {{"l", line}}).toDouble(),
                  0.92)
            << "the change moved the line's cost";
    }
}

namespace {

// Another workstation changed a line after this one showed the product. A header save (only the
// remark typed) stores the costs of the lines stored then, not those of the grid; an edit of the
// line's cell over the value the grid showed is refused and writes nothing.
TEST_F(CostsFixture, SavesAfterALineChangedElsewhereFollowTheStoredLines) {
    exec("insert into ljxinxib(ljbh,ljmc,hsl) values('P1','P1',1)");
    const int id = addProduct("AB1");
    const int line = addPartLine(id, "P1", 5, 0, 0.2);
    addProcessLine(id, "抛光", 0.3);
    show("AB1");
    costs.RecalcProductCost(true);
    // A second data module with its own connection plays the other workstation.
    CatalogueDataModule other;
    other.connectMain(office.mainParams());
    testsql::exec(other.IBTransaction1, "update pjyyb set shul=6, cben=1.2 where lineid=:l", {{"l", line}});

    // Only the remark is typed, so this is a header save.
    page.findChild<QLineEdit*>("Edit81")->setText("备注");
    page.saveCommand();
    // The expected net cost takes labour 0.3 and the other workstation's stored part cost 1.2, not
    // the grid's 5 × 0.2 = 1; the last two arguments are zero.
    const float expected = page.editor().calculator().productCosts(0.3f, 1.2f, 0, 0).netCost;
    EXPECT_NEAR(value("select zong from bombiao where id=:id", {{"id", id}}).toDouble(), expected, 1e-4);
    EXPECT_EQ(value("select sming from bombiao where id=:id", {{"id", id}}).toString().trimmed(), "备注");

    // The grid shows 6 now; the other workstation stores 7 before this one's edit arrives.
    ASSERT_TRUE(page.editor().partLines().locate("lineid", line));
    // After the header save, the grid shows the quantity 6 stored elsewhere.
    ASSERT_EQ(page.editor().partLines().field("shul").toInt(), 6);
    testsql::exec(other.IBTransaction1, "update pjyyb set shul=7, cben=1.4 where lineid=:l", {{"l", line}});
    responder.onMessage("您真的要修改这数据", ui::Button::Yes)
        .onMessage("已被其他工作站修改", ui::Button::No);
    // The edit assumes the shown 6 while 7 is stored, so it is refused and the conflict answered
    // with No.
    page.commitLineEdit(2, "shul", "9");
    EXPECT_TRUE(responder.wasShown("该配件行 已被其他工作站修改。"));
    EXPECT_EQ(value("select shul from pjyyb where lineid=:l", {{"l", line}}).toInt(), 7);
}

} // namespace
