/*
 * Tests ProductLists: parsing of the range box text, the commands that replace the product
 * editor's list with a subset, and the count texts and their dialogs. The fixture gives the editor
 * and ProductLists the same rights callback reading userRights, so clearing zkan mid-test changes
 * what the commands allow. The notice, listHint and setRecordDisplay hooks write into members the
 * tests read, and today is pinned to 2026-06-30 so the day windows are fixed. shownCodes reads the
 * editor's list after each command.
 */
#include "TemplatesFixture.h"

#include "Dataset.h"
#include "picture/products/ProductEditor.h"
#include "picture/templates/ProductLists.h"

namespace {

class ProductListsTest : public TemplatesFixture {
protected:
    void SetUp() override {
        TemplatesFixture::SetUp();
        editor.attach(
            data, nullptr, [this] { return userRights; }, [] { return QStringLiteral("boss"); });
        // ProductLists gets the transaction and the editor whose list its commands replace.
        lists = std::make_unique<ProductLists>(data.IBTransaction1, editor, [this] { return userRights; });
        lists->notice = [this](const QString& text) { notices << text; };
        lists->listHint = [this](const QString& text) { hint = text; };
        lists->setRecordDisplay = [this](bool on) { recordDisplay << on; };
        lists->today = [] { return QDate(2026, 6, 30); };
        // With zkan set the count commands show their texts; the last test clears it to see the
        // warning.
        userRights.zkan = true;
    }

    // Products P01 .. Pnn: P01 the oldest by creation and by update.
    void addProducts(int n) {
        // Codes are padded to two digits, so P01 to P45 sort like their numbers; P01 is created
        // 2026-01-02 and each next product one day later.
        for (int i = 1; i <= n; ++i)
            addProduct(QStringLiteral("P%1").arg(i, 2, 10, QChar('0')), {}, {}, QDate(2026, 1, 1).addDays(i),
                       1000 + i);
    }
    QStringList shownCodes() {
        QStringList codes;
        const db::Dataset& list = editor.productList();
        for (int row = 0; row < list.rowCount(); ++row)
            codes << list.value(row, "cpbh").toString().trimmed();
        return codes;
    }
    static QStringList codes(int from, int to) {
        QStringList all;
        // The loop counts up or down and includes both ends: codes(45, 26) gives P45 down to P26,
        // twenty codes.
        for (int i = from; from <= to ? i <= to : i >= to; from <= to ? ++i : --i)
            all << QStringLiteral("P%1").arg(i, 2, 10, QChar('0'));
        return all;
    }

    ProductEditor editor;
    std::unique_ptr<ProductLists> lists;
    picture::UserRights userRights;
    QStringList notices;
    QString hint;
    QList<bool> recordDisplay;
};

TEST(ProductListRange, TheRangeBoxTakesAStartAndACount) {
    using Range = ProductLists::Range;
    // The text is a first row and a count split by an ASCII comma, last = first + count − 1: 21,20
    // gives 21 to 40; a missing count means 20, so 5 gives 5 to 24; only eight characters of the
    // count are read, so 3,123456789 gives 3 + 12345678 − 1 = 12345680; 7,0 gives the empty range
    // 7 to 6.
    const struct {
        const char* typed;
        Range::Kind kind;
        int first, last;
    } cases[] = {
        {"21,20", Range::Rows, 21, 40},
        {"5", Range::Rows, 5, 24},
        {"5,", Range::Rows, 5, 24},
        {"3,123456789", Range::Rows, 3, 12345680}, // the count has 8 characters at most
        {"0,0", Range::Cancelled, 0, 0},
        {"", Range::Cancelled, 0, 0},
        {"，", Range::FullWidthComma, 0, 0},
        {"21，20", Range::FullWidthComma, 0, 0},
        {"a,5", Range::NotANumber, 0, 0},
        {"5,x", Range::NotANumber, 0, 0},
        {"1 to 9; drop table bombiao", Range::NotANumber, 0, 0},
        {"-5,3", Range::NotANumber, 0, 0},
        {"0,5", Range::NotANumber, 0, 0}, // the rows count from 1
        {"0", Range::NotANumber, 0, 0},
        {"7,0", Range::Rows, 7, 6},
    };
    for (const auto& c : cases) {
        const Range range = ProductLists::parseRange(QString::fromUtf8(c.typed));
        EXPECT_EQ(range.kind, c.kind) << c.typed;
        // First and last are compared only for Rows; the other kinds carry no rows to check.
        if (c.kind == Range::Rows) {
            EXPECT_EQ(range.first, c.first) << c.typed;
            EXPECT_EQ(range.last, c.last) << c.typed;
        }
    }
}

TEST_F(ProductListsTest, TheSubsetsReplaceTheListWithTheRecordDisplayOffMeanwhile) {
    addProducts(45);
    const struct {
        void (ProductLists::*command)();
        QStringList codes;
        const char* hint;
    } cases[] = {
        {&ProductLists::showAll, codes(45, 1), "显示了全部的bom资料。"},
        {&ProductLists::showNewestUpdated, codes(45, 26), "显示最新更新的资料"},
        {&ProductLists::showOldestUpdated, codes(1, 20), "显示最早更新的资料"},
        {&ProductLists::showNewestCreated, codes(45, 26), "显示最新创建的资料"},
        {&ProductLists::showOldestCreated, codes(1, 20), "显示最早创建的资料"},
        // Created after 2026-06-23 and after 2026-05-31: P44 (02-14) is long before either.
        {&ProductLists::showLastSevenDays, {}, "显示最近7天创建的资料"},
    };
    // The newest-first commands list twenty rows, P45 down to P26, the oldest-first ones P01 up to
    // P20, and showAll lists all 45 newest first.
    for (const auto& c : cases) {
        recordDisplay.clear();
        (lists.get()->*c.command)();
        EXPECT_EQ(shownCodes(), c.codes) << c.hint;
        EXPECT_EQ(hint, QString::fromUtf8(c.hint));
        // The record display must be turned off and then back on, in that order, around replacing
        // the list.
        EXPECT_EQ(recordDisplay, QList<bool>({false, true}));
    }
    // NEW, created 06-25, falls inside the seven days before 06-30, JUNE on 06-05 only inside
    // thirty, and the newer one comes first.
    addProduct("NEW", {}, {}, QDate(2026, 6, 25));
    addProduct("JUNE", {}, {}, QDate(2026, 6, 5));
    lists->showLastSevenDays();
    EXPECT_EQ(shownCodes(), QStringList{"NEW"});
    lists->showLastThirtyDays();
    EXPECT_EQ(shownCodes(), QStringList({"NEW", "JUNE"}));
    EXPECT_EQ(hint, QStringLiteral("显示最近30天创建的资料"));
}

TEST_F(ProductListsTest, TheRangeCommandsListTheRowsAskedFor) {
    addProducts(45);
    responder.onInput(QStringLiteral("指定要从第几条开始显示"), "21,20").once();
    lists->showRangeByUpdate();
    EXPECT_EQ(shownCodes(), codes(25, 6)); // rows 21 to 40 of the newest updates first
    EXPECT_EQ(hint, QStringLiteral("显示按最新更新排序的指定数量资料"));
    responder.onInput(QStringLiteral("指定要从第几条开始显示"), "5").once();
    lists->showRangeByCreation();
    EXPECT_EQ(shownCodes(), codes(41, 22)); // rows 5 to 24
    EXPECT_EQ(hint, QStringLiteral("显示按最新创建排序的指定数量资料"));

    // Nothing changes for the preset, a cancelled box, the full-width comma or letters.
    hint.clear();
    responder.onInput(QStringLiteral("指定要从第几条开始显示"), "0,0").once();
    lists->showRangeByCreation();
    responder.onInputCancelled(QStringLiteral("指定要从第几条开始显示")).once();
    lists->showRangeByCreation();
    responder.onInput(QStringLiteral("指定要从第几条开始显示"), "，").once();
    lists->showRangeByUpdate();
    responder.onInput(QStringLiteral("指定要从第几条开始显示"), "1 to 45").once();
    lists->showRangeByUpdate();
    EXPECT_EQ(shownCodes(), codes(41, 22));
    EXPECT_EQ(hint, QString());
    // Only the full-width comma and the letters produce a notice; 0,0 and the cancelled box end
    // without one.
    EXPECT_EQ(notices, QStringList({"请使用英文标点符号。", "请输入有效数字。"}));
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

TEST_F(ProductListsTest, TheCountsTellTheirNumbersExactly) {
    addProduct("A1", "手链", "细");
    addProduct("A2", "手链", "粗");
    addProduct("A3", "耳环", "细");
    exec("insert into ljxinxib(ljbh,ljmc,leib,zlei) values('L1','扣','五金','小')");
    exec("insert into ljxinxib(ljbh,ljmc,leib,zlei) values('L2','链','五金','大')");
    EXPECT_EQ(lists->productCount(), QStringLiteral("样品总数为：3 款。"));
    EXPECT_EQ(lists->partCount(), QStringLiteral("物料总数为：2 款。"));
    // Products-by-class lines come in no fixed order, so each line is looked for and the total
    // length rules out any extra line.
    const QString byClass = lists->productsByClass(false);
    EXPECT_TRUE(byClass.startsWith(QStringLiteral("样品分类统计为：\n")));
    EXPECT_TRUE(byClass.contains(QStringLiteral("\n手链: 2 款。\n"))) << byClass.toStdString();
    EXPECT_TRUE(byClass.contains(QStringLiteral("\n耳环: 1 款。\n")));
    EXPECT_EQ(byClass.size(), QStringLiteral("样品分类统计为：\n手链: 2 款。\n耳环: 1 款。\n").size());
    // Parts lines end in two spaces after 款。 where product lines do not; true groups by the
    // subclass column instead of the class.
    EXPECT_EQ(lists->partsByClass(false), QStringLiteral("物料分类统计为：\n五金: 2 款。  \n"));
    const QString bySubclass = lists->partsByClass(true);
    EXPECT_TRUE(bySubclass.contains(QStringLiteral("\n大: 1 款。  \n")) &&
                bySubclass.contains(QStringLiteral("\n小: 1 款。  \n")));

    // Shown in an information box; without zkan a warning instead.
    responder.onMessage(QStringLiteral("样品总数为：3 款。"), ui::Button::Ok, ui::Responder::Match::Exact)
        .once();
    lists->showProductCount();
    userRights.zkan = false;
    // Without zkan the command shows this warning instead of any count.
    responder.onMessage(QStringLiteral("您没有权限查看全局信息。需辅助权限"), ui::Button::Ok).once();
    lists->showPartsBySubclass();
    EXPECT_TRUE(responder.unexpected().isEmpty());
    // Two boxes appear in all, the first an information box.
    EXPECT_EQ(responder.shown().size(), 2);
    EXPECT_EQ(responder.shown()[0].request.icon, ui::Icon::Information);
}

} // namespace
