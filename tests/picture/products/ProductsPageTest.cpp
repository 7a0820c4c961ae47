/*
 * Drives the products page through its command methods and through widgets found by object name,
 * against a test office database, and checks both what the page shows and which rows it stores.
 * Each test seeds rows with the fixture helpers, opens a product with show(), sets widget texts as
 * a user would, then calls a page command such as saveCommand, addPartLine or deleteCurrent.
 * Questions are answered by a Responder primed beforehand with the message text and the button,
 * and notices go into a list whose last entry tests read. A second CatalogueDataModule on the same
 * main database plays another workstation changing rows under the page.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QTest>

#include "ConversionError.h"
#include "CostFormulas.h"
#include "Dataset.h"
#include "DbError.h"
#include "ImageBytes.h"
#include "ProductsFixture.h"
#include "Responder.h"
#include "picture/commands/CommandRouter.h"
#include "picture/core/RequestRefused.h"
#include "picture/products/BomLineStore.h"
#include "picture/products/ProductEditor.h"
#include "picture/products/ProductStore.h"
#include "picture/products/ProductsPage.h"

using namespace picture;

using picture::UserRights;

namespace {

// Gives the rights the tests use for a user who may write; zkan is off unless asked for, and the
// lock cases depend on it.
UserRights writer(bool zkan = false) {
    UserRights r;
    r.bkan = r.bxie = r.kkan = true;
    r.zkan = zkan;
    return r;
}

// The products page over a test office, logged in as "boss" with the rights the test sets.
class ProductsPageTest : public ProductsFixture {
protected:
    void SetUp() override {
        ProductsFixture::SetUp();
        // Rights are read through the lambda on each call, so a test that changes `rights` midway
        // changes what the next command may do.
        page.attach(
            data, nullptr, [this] { return rights; }, [] { return QStringLiteral("boss"); });
        page.notice = [this](const QString& text) { notices << text; };
    }

    // Opens the page and shows the product with the code.
    void show(const QString& code) {
        page.ActivateProductsPage();
        // A failed ASSERT here ends only show(); the calling test goes on, and its later checks
        // fail on their own.
        ASSERT_TRUE(page.editor().productList().locate("cpbh", code)) << code.toStdString();
        page.showCurrentProduct();
    }
    QString lastNotice() const { return notices.isEmpty() ? QString() : notices.last(); }

    UserRights rights = writer();
    ui::Responder responder;
    ProductsPage page;
    QStringList notices;
};

// The new product's code and creator are filled in before anything is stored, and its id stays 0
// until the first save. After the save, the default plating is stored both on the product and as a
// list entry. A blank code is refused with exactly one message.
TEST_F(ProductsPageTest, NewProductIsSavedAndShown) {
    page.ActivateProductsPage();
    page.newProduct();
    EXPECT_EQ(page.findChild<QLineEdit*>("Edit69")->text(), "AA-10001");
    EXPECT_EQ(page.findChild<QLineEdit*>("Edit80")->text(), "boss");
    EXPECT_EQ(page.editor().CurrentProductId, 0);
    page.findChild<QLineEdit*>("Edit70")->setText("新戒指");
    page.findChild<QLineEdit*>("Edit78")->setText("3.5");
    page.saveCommand();
    EXPECT_EQ(count("select count(*) from bombiao where cpbh='AA-10001' and mingc='新戒指' and zhuanse<>0"),
              1);
    EXPECT_EQ(page.editor().productList().fieldText("cpbh"), "AA-10001")
        << "the list moves to the saved product";
    EXPECT_EQ(value("select duse from bombiao where cpbh='AA-10001'").toString(), "无电镀");
    EXPECT_EQ(count("select count(*) from fuzuxinxi where name='bduse' and text='无电镀'"), 1)
        << "a new list entry is kept";

    page.showCurrentProduct();
    EXPECT_EQ(page.findChild<QLineEdit*>("Edit70")->text(), "新戒指");
    EXPECT_EQ(page.findChild<QLineEdit*>("Edit71")->text(), "开放");
    EXPECT_TRUE(page.editor().ProductEditable);
    EXPECT_TRUE(page.editor().partLines().isOpen());

    page.findChild<QLineEdit*>("Edit69")->setText(" ");
    responder.onMessage("编号不能为空。", ui::Button::Ok);
    page.saveProduct();
    EXPECT_EQ(responder.shown().size(), 1);
}

// 新建 on a shown product, then that product's code typed: the save adds a product, so the taken
// code is refused and the stored product keeps its values.
TEST_F(ProductsPageTest, ANewProductOfTheShownCodeIsNotWrittenOverIt) {
    // The code of the shown product is typed into a new one; the colour question is answered Yes
    // so the save reaches the duplicate check.
    addProduct("S1");
    exec("update bombiao set sming='说明' where cpbh='S1'");
    show("S1");
    page.newProduct();
    page.findChild<QLineEdit*>("Edit69")->setText("S1");
    page.findChild<QLineEdit*>("Edit70")->setText("新戒指");
    responder.onMessage("当前颜色效果可能修改", ui::Button::Yes);
    // The taken code is refused naming the product and asking the user to check the code.
    try {
        page.saveCommand();
        ADD_FAILURE() << "the save went through";
    } catch (const RequestRefused& refused) {
        EXPECT_TRUE(refused.message().startsWith("产品 S1 已经存在，请检查编号是否重复"))
            << refused.message().toStdString();
    }
    EXPECT_EQ(page.findChild<QLineEdit*>("Edit70")->text(), "新戒指") << "the typing stays";
    EXPECT_EQ(value("select mingc || '/' || coalesce(sming,'') from bombiao where cpbh='S1'").toString(),
              "名S1/说明");
    // Only S1 exists, so the refused save inserted no second product.
    EXPECT_EQ(count("select count(*) from bombiao"), 1);
}

// Two pictures are stored, one under a code with "../" parts, so the cache must not follow that
// path out of the temp folder.
TEST_F(ProductsPageTest, PictureIsShownAndCachedOnlyUnderASafeName) {
    const QByteArray jpeg = imageBytes(QSize(40, 30), Qt::blue, "JPEG");
    for (const QString& code : {QString("PIC1"), QString("../../PIC2")}) {
        addProduct(code);
        execPicture("insert into tupianb(bianh,tupian) values(:c,:b)", {{"c", code}, {"b", jpeg}});
    }
    show("PIC1");
    // Showing a product caches its picture in the office's temp folder under the code with a .jpg
    // ending.
    EXPECT_TRUE(QFile::exists(office.home() + "temp/PIC1.jpg"));

    // A copy gets the picture in grey, stored with the copy's first save.
    page.copyAndNew(1);
    // A copy takes the source code with "C" added.
    EXPECT_EQ(page.findChild<QLineEdit*>("Edit69")->text(), "PIC1C");
    EXPECT_FALSE(page.editor().PendingPicturePath.isEmpty());
    page.saveCommand();
    EXPECT_TRUE(page.editor().PendingPicturePath.isEmpty());
    const QVariant stored =
        testsql::value(data.IBTransaction2, "select tupian from tupianb where bianh='PIC1C'");
    ASSERT_TRUE(stored.isValid());
    const QImage grey = QImage::fromData(stored.toByteArray(), "JPEG");
    ASSERT_FALSE(grey.isNull());
    const QColor middle = grey.pixelColor(grey.width() / 2, grey.height() / 2);
    // A grey pixel has equal red, green and blue; a tolerance of 2 allows for JPEG rounding of the
    // blue source.
    EXPECT_NEAR(middle.red(), middle.blue(), 2);
    EXPECT_NEAR(middle.green(), middle.blue(), 2);

    show("../../PIC2");
    EXPECT_FALSE(QFile::exists(office.home() + "../../PIC2.jpg"));
    EXPECT_FALSE(QFile::exists(office.home() + "temp/../../PIC2.jpg"));
}

// AB12C already exists, so copying AB12 has to pick the next free suffix, D.
TEST_F(ProductsPageTest, CopyAndNewSavesACopyWithTheLinesForEveryVariant) {
    const int id = addProduct("AB12");
    addProduct("AB12C");
    // The source lines carry masks 1 and 1|4; the copy's lines must come out with every bit set.
    addPartLineRow(id, "AB12", "P1", 2, 0, 1.5, 1);
    addProcessLineRow(id, "AB12", "抛光", 2, 1 | 4);
    show("AB12");
    // Variant 3 stands for processes here, which cannot be copied, so only a notice follows.
    page.copyAndNew(3);
    EXPECT_EQ(lastNotice(), "工序不能复制。");
    page.copyAndNew(4);
    EXPECT_EQ(page.findChild<QLineEdit*>("Edit69")->text(), "AB12D");
    page.saveCommand();
    const int copy = count("select id from bombiao where cpbh='AB12D'");
    ASSERT_GT(copy, 0);
    EXPECT_EQ(count("select count(*) from pjyyb where id=:id and maskcode=2147483647", {{"id", copy}}), 1);
    EXPECT_EQ(count("select count(*) from gyyyb where id=:id and maskcode=2147483647", {{"id", copy}}), 1);
    EXPECT_EQ(count("select count(*) from pjyyb where id=:id", {{"id", id}}), 1)
        << "the source keeps its lines";

    // The page reads rights through the lambda, so dropping bxie now makes the same copy command
    // refuse.
    rights.bxie = false;
    page.copyAndNew(4);
    EXPECT_EQ(lastNotice(), "您没有此权限！该操作被取消。");
}

TEST_F(ProductsPageTest, RightsAndLockGuardTheProductCommands) {
    // Each case gives the rights, the creator, the lock state, the command and the notice it must
    // end with.
    struct Case {
        const char* what;
        UserRights rights;
        QString creator;
        QString lock;
        std::function<void(ProductsPage&)> command;
        QString expectedNotice;
    };
    const auto save = [](ProductsPage& p) {
        p.findChild<QLineEdit*>("Edit70")->setText("改名");
        p.saveCommand();
    };
    const auto rename = [](ProductsPage& p) {
        p.findChild<QLineEdit*>("Edit69")->setText("R2");
        p.renameProduct();
    };
    const auto addPart = [](ProductsPage& p) {
        p.findChild<QLineEdit*>("Edit82")->setText("P1");
        p.addPartLine();
    };
    UserRights reader;
    reader.bkan = true;
    const Case cases[] = {
        {"save without write right", reader, "boss", "开放", save,
         "您没有此权限或资料已锁定！该操作被取消。"},
        {"save of a locked product", writer(true), "boss", "锁定", save,
         "您没有此权限或资料已锁定！该操作被取消。"},
        {"save of another's product", writer(), "other", "开放", save, "您不能修改别人的产品资料，权限不够"},
        {"rename of a locked product", writer(true), "boss", "锁定", rename,
         "您没有此权限或资料已锁定！该操作被取消。"},
        {"rename of another's product", writer(), "other", "开放", rename,
         "您不能修改其他人创建的产品资料，权限不够"},
        {"lock without zkan", writer(), "boss", "开放", [](ProductsPage& p) { p.toggleLock(); },
         "您不能更改此资料的状态。锁定解锁需辅助权限和写权限"},
        {"line of a locked product", writer(true), "boss", "锁定", addPart, "您没有此权限，该操作被取消。"},
        {"line of another's product", writer(), "other", "开放", addPart,
         "您不能修改别人的产品资料，权限不够"},
    };
    // Each run clears the products and recreates R1 with the case's creator and lock, so no case
    // sees an earlier case's result.
    for (const Case& c : cases) {
        exec("delete from bombiao");
        addProduct("R1", c.creator, c.lock);
        rights = c.rights;
        show("R1");
        notices.clear();
        c.command(page);
        EXPECT_EQ(lastNotice(), c.expectedNotice) << c.what;
        // The name, the lock state and the absence of lines prove that the refused command wrote
        // nothing.
        EXPECT_EQ(count("select count(*) from bombiao where cpbh='R1' and mingc='名R1' and lbie=:l",
                        {{"l", c.lock}}),
                  1)
            << c.what;
        EXPECT_EQ(count("select count(*) from pjyyb"), 0) << c.what;
    }
}

// With zkan the user may rename, lock and unlock a product someone else created.
TEST_F(ProductsPageTest, PermittedRenameLockAndSaveOfAnothersProduct) {
    rights = writer(true);
    addProduct("R1", "other");
    show("R1");
    page.findChild<QLineEdit*>("Edit69")->setText("R9");
    page.renameProduct();
    EXPECT_EQ(lastNotice(), "修改成功！");
    EXPECT_EQ(count("select count(*) from bombiao where cpbh='R9'"), 1);

    // The product is shown again after the rename so the lock toggle acts on the stored row R9.
    page.showCurrentProduct();
    page.toggleLock();
    EXPECT_EQ(value("select lbie from bombiao where cpbh='R9'").toString(), "锁定");
    EXPECT_FALSE(page.editor().ProductEditable);
    page.showCurrentProduct();
    // Once locked, the lower-level saveProduct throws instead of writing.
    EXPECT_THROW(page.saveProduct(), picture::RequestRefused) << "a locked product is never saved";
    page.toggleLock();
    EXPECT_EQ(value("select lbie from bombiao where cpbh='R9'").toString(), "开放");
    EXPECT_TRUE(page.editor().ProductEditable);
}

// A changed colour on save asks one question, and the answer picks the outcome: Cancel writes
// nothing, No keeps the plating and calls the InsertVariant hook, Yes stores the new plating.
TEST_F(ProductsPageTest, ChangedColoursAskWhetherToChangeTheProductOrAddAVariant) {
    addProduct("C1");
    int variantsAdded = 0;
    page.InsertVariant = [&] { ++variantsAdded; };
    struct Case {
        ui::Button answer;
        int expectedVariants;
        QString expectedPlating;
    };
    // variantsAdded is not reset between cases, so Yes, coming after No, still expects the total
    // of 1.
    for (const Case& c : {Case{ui::Button::Cancel, 0, "金色"}, Case{ui::Button::No, 1, "金色"},
                          Case{ui::Button::Yes, 1, "银色"}}) {
        show("C1");
        page.findChild<QComboBox*>("ComboBox13")->setCurrentText("银色");
        ui::Responder answers;
        answers.onMessage("当前颜色效果可能修改", c.answer);
        page.saveCommand();
        EXPECT_EQ(variantsAdded, c.expectedVariants);
        EXPECT_EQ(value("select duse from bombiao where cpbh='C1'").toString(), c.expectedPlating);
    }
}

// Two lines of the same part exist, so the checks show that only the focused second line changes.
TEST_F(ProductsPageTest, LineEditsAndDeletionsActOnTheFocusedLineOnly) {
    const int id = addProduct("L1");
    addPartLineRow(id, "L1", "P1", 1, 0, 2);
    const int second = addPartLineRow(id, "L1", "P1", 4, 0, 2);
    show("L1");
    ASSERT_TRUE(page.editor().partLines().locate("lineid", second));

    // once() makes the No answer apply to a single question; the Yes answer that follows covers
    // the later asks.
    responder.onMessage("您真的要修改这数据？", ui::Button::No).once();
    EXPECT_FALSE(page.commitLineEdit(2, "SHUL", "9"));
    responder.onMessage("您真的要修改这数据？", ui::Button::Yes);
    EXPECT_FALSE(page.commitLineEdit(2, "SHUL", "abc"));
    EXPECT_EQ(lastNotice(), "输入的不是有效的数字，数据没有修改。");
    EXPECT_TRUE(page.commitLineEdit(2, "SHUL", "5"));
    // The first line keeps quantity 1 and the second becomes 5, so the sum is 6.
    EXPECT_EQ(count("select sum(shul) from pjyyb where id=:id", {{"id", id}}), 6);
    // Each line costs quantity × 2 at 0% loss: 1 × 2 + 5 × 2 = 12.
    EXPECT_NEAR(page.partCostFooter(), 2 + 10, 1e-6);

    ASSERT_TRUE(page.editor().partLines().locate("lineid", second));
    responder.onMessage("是否删除当前配件？", ui::Button::Yes);
    page.deleteCurrent(2);
    EXPECT_EQ(count("select count(*) from pjyyb where id=:id", {{"id", id}}), 1);
    // The line left has quantity 1, so the deleted line was the focused one with quantity 4.
    EXPECT_EQ(count("select shul from pjyyb where id=:id", {{"id", id}}), 1);
}

TEST_F(ProductsPageTest, AddingLines) {
    addPart("P1", 2.5);
    const int id = addProduct("L1");
    show("L1");
    int recalculations = 0;
    // Counts only the recalculations asked for every variant.
    page.RecalcProductCost = [&](bool allVariants) { recalculations += allVariants ? 1 : 0; };
    page.findChild<QLineEdit*>("Edit82")->setText("P1");
    page.findChild<QLineEdit*>("Edit74")->setText("8");
    page.findChild<QLineEdit*>("Edit83")->setText("3");
    page.addPartLine();
    // The part's standard cost 2.5 is used as the price: 3 pieces × (1 + 8/100) × 2.5 = 8.1.
    EXPECT_NEAR(value("select cben from pjyyb where id=:id", {{"id", id}}).toDouble(), 8.1, 1e-5);
    EXPECT_EQ(page.editor().partLines().rowCount(), 1);
    EXPECT_EQ(recalculations, 1);
    page.findChild<QLineEdit*>("Edit82")->setText("NONE");
    page.addPartLine();
    EXPECT_EQ(lastNotice(), "该配件编号不存在！");

    page.findChild<QLineEdit*>("Edit85")->setText("0");
    page.addProcessLine();
    EXPECT_EQ(lastNotice(), "产品编号不能是空！或者工时不能为零！");
    page.findChild<QLineEdit*>("Edit85")->setText("2");
    page.findChild<QComboBox*>("ComboBox6")->setCurrentText("抛光2");
    // With the price field still empty this line is stored at 0, as the last check shows.
    page.addProcessLine();
    page.findChild<QComboBox*>("ComboBox6")->setCurrentText("抛光");
    page.addProcessLine(); // no question: "抛光2" is another process
    page.findChild<QLineEdit*>("Edit123")->setText("1.5");
    // Answering No to the existing-process question adds no third line, yet 抛光 ends at 1.5, so
    // that path updates the existing line's price.
    responder.onMessage("该工艺已经存在", ui::Button::No);
    page.addProcessLine();
    EXPECT_EQ(count("select count(*) from gyyyb where id=:id", {{"id", id}}), 2);
    EXPECT_DOUBLE_EQ(value("select gongjia from gyyyb where gymc='抛光'").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(value("select gongjia from gyyyb where gymc='抛光2'").toDouble(), 0);
}

// A line's value its column cannot hold is refused before anything is asked or written, named by
// its caption: a negative quantity or piece price, a process name beyond its column. A piece price
// that is no number was stored as 0.
// A line added on a stale page: the product deleted or locked on another workstation meanwhile
// takes no line, and the page says so.
TEST_F(ProductsPageTest, ALineIsNotAddedToAProductDeletedOrLockedElsewhere) {
    // other connects to the same main database and acts as the second workstation.
    addPart("P1", 2.5);
    CatalogueDataModule other;
    other.connectMain(office.mainParams());
    struct Case {
        const char* what;
        const char* elsewhere;
        const char* said;
    };
    const Case cases[] = {
        {"deleted", "delete from bombiao where cpbh='L1'", "已被其他工作站删除"},
        {"locked", "update bombiao set lbie='锁定' where cpbh='L1'", "产品 L1 已被其他工作站锁定"},
    };
    // Each case starts from empty products and lines and a fresh L1, so the earlier case leaves
    // nothing behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("delete from pjyyb");
        exec("delete from gyyyb");
        exec("delete from bombiao");
        const int id = addProduct("L1");
        show("L1");
        // The change is made after the page has shown L1, so the page holds a stale view of it.
        testsql::exec(other.IBTransaction1, QString::fromUtf8(c.elsewhere));
        notices.clear();
        responder.onMessage(QString::fromUtf8(c.said), ui::Button::No);
        page.findChild<QLineEdit*>("Edit82")->setText("P1");
        page.findChild<QLineEdit*>("Edit74")->setText("8");
        page.addPartLine();
        page.findChild<QLineEdit*>("Edit85")->setText("2");
        page.findChild<QComboBox*>("ComboBox6")->setCurrentText("抛光");
        page.addProcessLine();
        EXPECT_EQ(count("select count(*) from pjyyb where id=:id", {{"id", id}}), 0);
        EXPECT_EQ(count("select count(*) from gyyyb where id=:id", {{"id", id}}), 0);
        // The page may report the change either as a question or as a notice; either counts.
        EXPECT_TRUE(responder.wasShown(QString::fromUtf8(c.said)) ||
                    notices.join('|').contains(QString::fromUtf8(c.said)))
            << notices.join('|').toStdString();
    }
}

TEST_F(ProductsPageTest, LineValuesTheirColumnsCannotHoldAreRefused) {
    addPart("P1", 2.5);
    const int id = addProduct("L1");
    const int line = addPartLineRow(id, "L1", "P1", 4, 0, 2);
    show("L1");
    ASSERT_TRUE(page.editor().partLines().locate("lineid", line));
    // Column 2 is the part line grid; both negative values are refused with the column's caption
    // and the typed text.
    EXPECT_FALSE(page.commitLineEdit(2, "SHUL", "-3"));
    EXPECT_EQ(lastNotice(), "单件用量不能为负数（“-3”）。");
    EXPECT_FALSE(page.commitLineEdit(2, "DANJIA", "-1"));
    EXPECT_EQ(lastNotice(), "单价(元)不能为负数（“-1”）。");
    EXPECT_EQ(count("select shul from pjyyb where lineid=:l", {{"l", line}}), 4);

    page.findChild<QLineEdit*>("Edit82")->setText("P1");
    page.findChild<QLineEdit*>("Edit83")->setText("-2");
    page.addPartLine();
    EXPECT_EQ(lastNotice(), "单件用量不能为负数（“-2”）。");
    EXPECT_EQ(count("select count(*) from pjyyb where id=:id", {{"id", id}}), 1);

    // Each process case must be refused with no line written; at two or more bytes per character,
    // 13 characters take at least 26 bytes, beyond the 24 allowed.
    const struct {
        const char* name;
        QString processName;
        QString price;
        QString refusal;
    } cases[] = {
        {"negative price", "抛光", "-1.5", "工价不能为负数（“-1.5”）。"},
        {"price no number", "抛光", "1.5元", "“1.5元”不是有效的数值（工价）"},
        {"long name", QString(13, u'抛'), "1", "工序名称最多24个字节"},
    };
    page.findChild<QLineEdit*>("Edit85")->setText("2");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page.findChild<QComboBox*>("ComboBox6")->setCurrentText(c.processName);
        page.findChild<QLineEdit*>("Edit123")->setText(c.price);
        page.addProcessLine();
        EXPECT_TRUE(lastNotice().startsWith(c.refusal)) << lastNotice().toStdString();
        EXPECT_EQ(count("select count(*) from gyyyb where id=:id", {{"id", id}}), 0);
    }
    // No question was asked in any refused case, so the checks ran before anything was asked.
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

TEST_F(ProductsPageTest, UnsavedProductIsSavedBeforeItsFirstLine) {
    addPart("P1", 1);
    page.ActivateProductsPage();
    page.newProduct();
    page.findChild<QLineEdit*>("Edit82")->setText("P1");
    // The first answer, No, leaves the new product unsaved and adds no line; the Yes that follows
    // saves the product and then adds the line.
    responder.onMessage("该产品档案必须被保存后才能往里添加配件", ui::Button::No).once();
    page.addPartLine();
    EXPECT_EQ(count("select count(*) from bombiao"), 0);
    responder.onMessage("该产品档案必须被保存后才能往里添加配件", ui::Button::Yes);
    page.addPartLine();
    EXPECT_EQ(count("select count(*) from pjyyb p join bombiao b on b.id=p.id where b.cpbh='AA-10001'"), 1);
}

TEST_F(ProductsPageTest, GenericCommandsReachThePageRoutines) {
    // The router gets the same rights and notice sink as the page, so refusals through it land in
    // the same list.
    picture::CommandRouter router([this] { return rights; },
                                  [this](const QString& text) { notices << text; });
    page.registerCommands(router);
    rights.ProductEditable = true;
    const int id = addProduct("G1");
    addPartLineRow(id, "G1", "P1", 1, 0, 1);
    show("G1");
    using picture::Command;
    // Copying with processes is refused with a notice, as it is on the page itself.
    EXPECT_EQ(router.run(Command::CopyAndNew, 5, 3), picture::CommandRouter::Outcome::Notice);
    EXPECT_EQ(router.run(Command::New, 5, 1), picture::CommandRouter::Outcome::RoutineDone);
    EXPECT_EQ(page.findChild<QLineEdit*>("Edit69")->text(), "AA-10001");
    EXPECT_EQ(router.run(Command::Save, 5, 1), picture::CommandRouter::Outcome::RoutineDone);
    EXPECT_EQ(count("select count(*) from bombiao where cpbh='AA-10001'"), 1);

    show("G1");
    responder.onMessage("是否删除当前配件？", ui::Button::Yes);
    EXPECT_EQ(router.run(Command::DeleteCurrent, 5, 2), picture::CommandRouter::Outcome::RoutineDone);
    EXPECT_EQ(count("select count(*) from pjyyb"), 0);
}

// A number field holding no number stops the save before anything is written, instead of
// storing 0: not the product row, not a new list entry.
TEST_F(ProductsPageTest, MistypedNumbersAreRefusedBeforeAnythingIsStored) {
    // W1 starts with danj 2.5 and qtft 4 so any write of 0 or of a partial value would show.
    addProduct("W1");
    exec("update bombiao set danj=2.5, qtft=4 where cpbh='W1'");
    const struct {
        const char* field;
        const char* typed;
    } cases[] = {{"Edit78", "3,5"}, {"Edit76", "abc"}, {"Edit75", "1.2.3"}, {"Edit73", "七"}};
    for (const auto& c : cases) {
        show("W1");
        auto* edit = page.findChild<QLineEdit*>(c.field);
        ASSERT_TRUE(edit) << c.field;
        edit->setText(QString::fromUtf8(c.typed));
        // A new category is typed too, so the checks can show that the list entry is not added
        // before the number is refused.
        page.findChild<QComboBox*>("ComboBox11")->setCurrentText("新大类");
        try {
            page.saveCommand();
            ADD_FAILURE() << c.field << " " << c.typed << " was accepted";
        } catch (const ConversionError& error) {
            // The error names the text the user typed.
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.typed)))
                << error.message().toStdString();
        }
        EXPECT_DOUBLE_EQ(value("select danj from bombiao where cpbh='W1'").toDouble(), 2.5) << c.field;
        EXPECT_DOUBLE_EQ(value("select qtft from bombiao where cpbh='W1'").toDouble(), 4) << c.field;
        // zhuanse is stamped by a save and addProduct leaves it unset, so 0 here means no save
        // took place.
        EXPECT_EQ(count("select zhuanse from bombiao where cpbh='W1'"), 0) << c.field;
        EXPECT_EQ(count("select count(*) from fuzuxinxi where text='新大类'"), 0) << c.field;
    }

    page.newProduct();
    page.findChild<QLineEdit*>("Edit78")->setText("重");
    EXPECT_THROW(page.saveCommand(), ConversionError);
    // W1 is the only product, so a count of 1 means the new one was not inserted.
    EXPECT_EQ(count("select count(*) from bombiao"), 1) << "the new product was not inserted";

    // An empty field is accepted as 0, and surrounding spaces are trimmed before the conversion.
    page.findChild<QLineEdit*>("Edit78")->setText("");
    page.findChild<QLineEdit*>("Edit76")->setText(" 1.5 ");
    page.saveCommand();
    EXPECT_DOUBLE_EQ(value("select qtft from bombiao where cpbh='AA-10001'").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(value("select danj from bombiao where cpbh='AA-10001'").toDouble(), 0) << "empty is 0";
}

// Dates show as yyyy-mm-dd whatever the workstation's locale, in the header and on the variants.
TEST_F(ProductsPageTest, DatesAreShownYearMonthDay) {
    // The destructor restores the default locale even if an assertion fails, so later tests keep
    // their own.
    struct LocaleKept {
        QLocale before;
        ~LocaleKept() { QLocale::setDefault(before); }
    } kept;
    // A US English locale formats dates differently from yyyy-MM-dd, so a locale-based date would
    // fail the check.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    addProduct("T1");
    exec("update bombiao set jlsj=:d, zhuanse=:z where cpbh='T1'",
         {{"d", QDate(2024, 3, 9)},
          {"z", ProductStore::dosDateTime(QDateTime(QDate(2024, 3, 9), QTime(10, 20, 30)))}});
    show("T1");
    EXPECT_EQ(page.findChild<QLineEdit*>("Edit79")->text(), "2024-03-09");
    EXPECT_EQ(page.findChild<QLabel*>("Label138")->text(), "2024-03-09 10:20:30");
    page.newProduct();
    EXPECT_EQ(page.findChild<QLineEdit*>("Edit79")->text(), QDate::currentDate().toString("yyyy-MM-dd"));
}

// Formulas that refer to each other in a circle have no value: the product shows none and says
// why, as a save does, once for as long as the formulas stay that way.
TEST_F(ProductsPageTest, FormulaCycleIsShownInsteadOfZero) {
    addProduct("F1");
    addProduct("F2");
    struct FormulasKept {
        // Clears the formulas when the test ends, whether it passes or not.
        ~FormulasKept() { costformulas::LoadStoredFormulas({}); }
    } kept;
    // Each formula refers to the other, so neither has a value.
    costformulas::SetCostFormula(costformulas::ManufacturingFeeFormula, "总成本+1");
    costformulas::SetCostFormula(costformulas::TotalCostFormula, "制造费+1");
    responder.onMessage("成本公式无法计算", ui::Button::Ok);
    show("F1");
    show("F2");
    // The formulas are cleared before the checks, but the fields still show what F2's showing
    // left, which is empty.
    costformulas::LoadStoredFormulas({});
    EXPECT_EQ(page.findChild<QLineEdit*>("Edit77")->text(), "");
    EXPECT_EQ(page.findChild<QLineEdit*>("Edit40")->text(), "");
    // The question is set up once and must be shown once over both products.
    EXPECT_EQ(responder.shown().size(), 1) << "walking the list asks once";
    show("F1");
    EXPECT_NE(page.findChild<QLineEdit*>("Edit77")->text(), "") << "working formulas show their value again";
}

// The header's captions as the user reads them.
TEST_F(ProductsPageTest, ManufacturingFeeCaption) {
    QLabel* caption = nullptr;
    // Searches each form layout of the group for the label next to Edit75; if several match, the
    // last one wins.
    for (QFormLayout* column : page.findChild<QGroupBox*>("GroupBox7")->findChildren<QFormLayout*>())
        if (auto* label = qobject_cast<QLabel*>(column->labelForField(page.findChild<QLineEdit*>("Edit75"))))
            caption = label;
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text(), "制费：");
}

} // namespace

// Deleting every listed product goes one product after the other and shows how far it got.
// Another workstation changed what this page shows: a line delete, a lock toggle and a delete of
// every listed product write nothing over it, and the page names the record.
TEST_F(ProductsPageTest, AStalePageWritesNothingOverAnotherWorkstationsChange) {
    CatalogueDataModule other;
    other.connectMain(office.mainParams());
    // Runs SQL through the other workstation's transaction.
    const auto otherExec = [&](const char* sql) {
        testsql::exec(other.IBTransaction1, QString::fromUtf8(sql));
    };
    const int id = addProduct("S1");
    addProduct("S2");
    const int line = addPartLineRow(id, "S1", "P1", 1, 0, 2);
    show("S1");

    // Every line's quantity is changed elsewhere, so the page's line delete must see a changed row
    // and delete nothing.
    otherExec("update pjyyb set shul=7");
    ASSERT_TRUE(page.editor().partLines().locate("lineid", line));
    responder.onMessage("是否删除当前配件？", ui::Button::Yes)
        .onMessage(QStringLiteral("该配件行 已被其他工作站修改。本次删除没有删除任何数据。"), ui::Button::No);
    page.deleteCurrent(2);
    EXPECT_TRUE(responder.wasShown(QStringLiteral("本次删除没有删除任何数据。")));
    EXPECT_EQ(count("select shul from pjyyb"), 7);

    rights = writer(true);
    otherExec("update bombiao set lbie='锁定' where cpbh='S1'");
    // The other workstation has already locked S1; the toggle writes nothing, and the page now
    // shows the stored lock and makes the product read-only.
    page.toggleLock();
    EXPECT_EQ(lastNotice(), QStringLiteral("产品 S1 已被其他工作站锁定，本次操作没有写入任何数据。"));
    EXPECT_EQ(page.findChild<QLineEdit*>("Edit71")->text(), QStringLiteral("锁定"));
    EXPECT_FALSE(page.editor().ProductEditable);

    show("S2");
    // Only S2 is changed elsewhere; the delete of every listed product must leave it and name it
    // in the summary.
    otherExec("update bombiao set mingc='别名' where cpbh='S2'");
    responder.onMessage("您要删除全部bom", ui::Button::Yes).onMessage("再次提醒您", ui::Button::Yes);
    page.deleteAll(4);
    EXPECT_TRUE(lastNotice().startsWith(QStringLiteral("以下产品没有删除，其余已删除：")));
    EXPECT_TRUE(lastNotice().contains(QStringLiteral("产品 S2 已被其他工作站修改。")));
    EXPECT_EQ(count("select count(*) from bombiao where cpbh='S2'"), 1);
}

TEST_F(ProductsPageTest, DeletingAllListedProductsShowsItsProgress) {
    addProduct("D1");
    addProduct("D2");
    addProduct("D3");
    show("D1");
    // Deleting every listed product takes two confirmations.
    responder.onMessage("您要删除全部bom", ui::Button::Yes).onMessage("再次提醒您", ui::Button::Yes);
    page.deleteAll(4);
    EXPECT_EQ(count("select count(*) from bombiao"), 0);
    ASSERT_EQ(responder.progresses().size(), 1);
    EXPECT_EQ(responder.progresses().first().caption, "删除全部bom");
    // The progress text counts deleted products against the listed total, 3 of 3 here, and the
    // dialog ends as finished.
    EXPECT_EQ(responder.progresses().first().text, "已删除3个，共3个");
    EXPECT_TRUE(responder.progresses().first().finished);
}

namespace {

// The page shown again reads the list again: what the user typed into the shown product stays over
// the stored product, which shows the other workstation's change, and the user hears of it. A save
// then writes the typing alone; one after a further change elsewhere is refused.
TEST_F(ProductsPageTest, ReadingTheListAgainKeepsWhatTheUserTyped) {
    addProduct("A1");
    show("A1");
    auto* name = page.findChild<QLineEdit*>("Edit70");
    name->clear();
    // Key clicks, unlike setText, leave QLineEdit's modified flag set, as real typing does.
    QTest::keyClicks(name, "typed");
    CatalogueDataModule other;
    other.connectMain(office.mainParams());
    testsql::exec(other.IBTransaction1, "update bombiao set sming='from-copy2' where cpbh='A1'");

    // Opening the page again reads the list again, while the other workstation's change is already
    // stored.
    page.ActivateProductsPage();
    page.showCurrentProduct();
    EXPECT_EQ(name->text(), "typed");
    EXPECT_EQ(page.findChild<QLineEdit*>("Edit81")->text(), "from-copy2");
    EXPECT_TRUE(lastNotice().contains("产品 A1 已被其他工作站修改")) << lastNotice().toStdString();

    testsql::exec(other.IBTransaction1, "update bombiao set mingc='third' where cpbh='A1'");
    // A further change elsewhere makes the save ask whether to read again; answering No stores
    // nothing from the page, so the stored row keeps both changes made elsewhere.
    responder.onMessage("是否重新读取？", ui::Button::No).once();
    page.saveCommand();
    EXPECT_EQ(value("select mingc || '/' || sming from bombiao where cpbh='A1'").toString(),
              "third/from-copy2");
    EXPECT_EQ(name->text(), "typed") << "answered No: the typing stays";

    // Answering Yes reads the product again, so the typed name gives way to the stored one.
    responder.onMessage("是否重新读取？", ui::Button::Yes);
    page.saveCommand();
    EXPECT_EQ(name->text(), "third") << "read again: the stored name";
}

} // namespace

namespace {

// The product list's net cost follows the line commands that store it, and a deleted product is
// no longer shown: the next product is, or an empty form once none is left.
TEST_F(ProductsPageTest, TheListAndTheFormFollowLineEditsAndDeletions) {
    // zkan is set here because the net cost column is checked through the product list.
    rights.zkan = true;
    addPart("P1", 2);
    const int id = addProduct("D1");
    addPartLineRow(id, "D1", "P1", 1, 0, 2);
    show("D1");
    ASSERT_TRUE(page.editor().partLines().locate("lineid", value("select max(lineid) from pjyyb").toInt()));
    // The hook stands for the cost recalculation; it writes 12.5 so the list can be checked for
    // the stored value.
    page.RecalcProductCost = [&](bool) { exec("update bombiao set zong=12.5 where id=:id", {{"id", id}}); };
    responder.onMessage("您真的要修改这数据？", ui::Button::Yes);
    ASSERT_TRUE(page.commitLineEdit(2, "SHUL", "5"));
    EXPECT_DOUBLE_EQ(page.editor().productList().field("zong").toDouble(), 12.5) << "the list's 净成本";

    const int other = addProduct("D2");
    addPartLineRow(other, "D2", "P1", 3, 0, 2);
    responder.onMessage("是否删除当前产品资料", ui::Button::Yes);
    // A closed line dataset counts as no lines shown.
    const auto shownLines = [&] {
        const db::Dataset& lines = page.editor().partLines();
        return lines.isOpen() ? lines.rowCount() : 0;
    };
    show("D1");
    // Deleting D1 moves the form to D2, the next listed product, with its single line.
    page.deleteCurrent(1);
    EXPECT_EQ(page.findChild<QLineEdit*>("Edit69")->text(), "D2");
    EXPECT_EQ(shownLines(), 1);
    // With no product left the form is empty and shows no lines.
    page.deleteCurrent(1);
    EXPECT_EQ(count("select count(*) from bombiao"), 0);
    EXPECT_NE(page.findChild<QLineEdit*>("Edit69")->text(), "D2") << "the deleted product is not shown";
    EXPECT_EQ(shownLines(), 0) << "nor its line";
}

} // namespace
