/*
 * Tests of the parts page in the materials catalogue, built on MaterialsFixture. Each test seeds
 * rows with addPart and exec, then drives the page in one of two ways: through choose with a
 * command and an area/sub-area pair, or by calling page methods such as savePart, toggleLock and
 * renamePart. Message boxes and input prompts are answered by a ui::Responder, either the
 * fixture's shared responder or a local one. Results are checked in stored rows, pictures, notices
 * and widget text. Tests that loop over cases clear the tables they reuse at the top of each pass,
 * so no pass sees rows left by an earlier one. Several tests open a second CatalogueDataModule
 * connection to play another workstation.
 */
#include <QDir>
#include <QFile>
#include <QLabel>

#include "AppFolder.h"
#include "DbError.h"
#include "Gbk.h"
#include "MaterialsFixture.h"
#include "PictureCache.h"
#include "picture/commands/CommandRouter.h"
#include "picture/materials/MaterialPicture.h"
#include "picture/materials/PictureStore.h"
#include "picture/materials/StockUnitEditor.h"
#include <QPlainTextEdit>

using namespace picture;

namespace {

// Adds nothing to MaterialsFixture; every test below uses its page, rights, responder and data
// connection as they are.
class PartsPageTest : public MaterialsFixture {};

TEST_F(PartsPageTest, NewPartIsSavedWithTheFieldsAndTheUser) {
    // Area 7, sub-area 1 is the parts page's record area; the same pair carries NewEntry and
    // SaveEntry.
    choose(NewEntry, 7, 1);
    control<QLineEdit>(parts, "Edit44")->setText("P-1");
    control<QLineEdit>(parts, "Edit45")->setText("扣子");
    control<QComboBox>(parts, "ComboBox2")->setCurrentText("公斤");
    // The unit is chosen before the price is typed, and the checks expect 公斤 to bring stock unit 克
    // and a conversion of 1000.
    parts.chooseStockUnit();
    control<QLineEdit>(parts, "Edit61")->setText("12");
    control<QLineEdit>(parts, "Edit62")->setText("0.05");
    control<QComboBox>(parts, "ComboBox3")->setCurrentText("金色");
    choose(SaveEntry, 7, 1);

    const std::optional<MaterialRecord> saved = MaterialStore(data.IBTransaction1).load("P-1");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->ljmc, "扣子");
    EXPECT_EQ(saved->kcdw, "公斤");
    EXPECT_EQ(saved->hsdw, "克");
    EXPECT_EQ(saved->hsl, 1000);
    // The standard cost is the purchase price per stock unit over the conversion, plus the fee: 12
    // / 1000 + 0.05 = 0.062.
    EXPECT_NEAR(saved->bzcb, 12.0 / 1000 + 0.05, 1e-4);
    EXPECT_EQ(saved->yans, "金色");
    EXPECT_EQ(saved->suxs, "开放");
    EXPECT_EQ(saved->cpdj, "B");
    // The recorder and the start of the change note come from the fixture's logged-in user, not
    // from anything typed.
    EXPECT_EQ(saved->jlry, "张三");
    EXPECT_TRUE(saved->sming.startsWith("张三"));
    // The part shown says when it was changed, written as the products page writes it.
    parts.showCurrentPart();
    // The label text must be "更新：" followed by exactly the stored change note.
    EXPECT_EQ(control<QLabel>(parts, "Label174")->text(), "更新：" + saved->sming);
    // A colour not yet listed is added once to fuzuxinxi under name 'yse'.
    EXPECT_EQ(count("select count(*) from fuzuxinxi where name='yse' and text=:t", {{"t", "金色"}}), 1)
        << "a new colour joins the colour list";
}

// 新建 on a shown part, then that part's code typed: the save adds a part, so the taken code is
// refused and the stored part keeps its values.
TEST_F(PartsPageTest, ANewPartOfTheShownCodeIsRefusedNotWrittenOverIt) {
    addPart("P-1");
    exec("update ljxinxib set guig='SPEC1' where ljbh='P-1'");
    showPart("P-1");
    choose(NewEntry, 7, 1);
    control<QLineEdit>(parts, "Edit44")->setText("P-1");
    control<QLineEdit>(parts, "Edit45")->setText("扣子");
    // Only the duplicate-code box is answered; the guig check then proves the stored row was not
    // overwritten.
    responder.onMessage("请检查编号是否重复", ui::Button::Ok);
    choose(SaveEntry, 7, 1);
    EXPECT_TRUE(responder.wasShown("请检查编号是否重复"));
    EXPECT_EQ(text("select ljmc || '/' || guig from ljxinxib where ljbh='P-1'"), "名称P-1/SPEC1");
    EXPECT_EQ(control<QLineEdit>(parts, "Edit45")->text(), "扣子") << "the typing stays";
}

// Each case sets the three rights and the part's lock, then runs one command. A notice is expected
// exactly when the command must be refused.
TEST_F(PartsPageTest, CommandsFollowTheRightsAndTheLock) {
    struct Case {
        const char* name;
        bool write, lock, remove;
        const char* partLock;
        std::function<void(PartsPage&)> command;
        const char* notice;
        std::function<bool(MaterialsFixture&)> changed;
    };
    const auto renamed = [](MaterialsFixture& f) {
        return f.text("select ljmc from ljxinxib where ljbh='A1'") == "新名";
    };
    const auto gone = [](MaterialsFixture& f) {
        return f.count("select count(*) from ljxinxib where ljbh='A1'") == 0;
    };
    const auto locked = [](MaterialsFixture& f) {
        return f.text("select suxs from ljxinxib where ljbh='A1'") == "锁定";
    };
    const auto save = [this](PartsPage& p) {
        control<QLineEdit>(p, "Edit45")->setText("新名");
        choose(SaveEntry, 7, 1);
    };
    const auto remove = [this](PartsPage&) { choose(DeleteCurrentEntry, 7, 2); };
    const auto toggleLock = [](PartsPage& p) { p.toggleLock(); };
    // A locked part refuses save and delete even with every right. The lock command needs only the
    // lock right: the "lock" case has write and delete off.
    const Case cases[] = {
        {"save", true, false, false, "开放", save, "", renamed},
        {"save without the write right", false, false, false, "开放", save,
         "您没有此权限或资料已经锁定！该操作被取消。", renamed},
        {"save of a locked part", true, true, true, "锁定", save,
         "您没有此权限或资料已经锁定！该操作被取消。", renamed},
        {"delete", true, false, true, "开放", remove, "", gone},
        {"delete without the delete right", true, true, false, "开放", remove,
         "您没有此权限或资料被锁定！该操作被取消。", gone},
        {"delete of a locked part", true, true, true, "锁定", remove,
         "您没有此权限或资料被锁定！该操作被取消。", gone},
        {"lock", false, true, false, "开放", toggleLock, "", locked},
        {"lock without the lock right", true, false, true, "开放", toggleLock, "您不能进行此操作！权限不够。",
         locked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The one part is rebuilt in every pass, because a delete or lock in one case would
        // otherwise carry into the next.
        exec("delete from ljxinxib");
        addPart("A1", "红", QString::fromUtf8(c.partLock));
        // Rights are reset to their defaults so no earlier case's right leaks in. pjkan is set in
        // every case and is never varied.
        rights = {};
        rights.pjkan = true;
        rights.partsWrite = c.write;
        rights.partsLock = c.lock;
        rights.partsDelete = c.remove;
        showPart("A1");
        // Clearing the notice first makes notice() report only what this command showed.
        NoticeBox::instance()->ShowNotice(QString());
        ui::Responder answers;
        // Confirmation boxes mentioning 删除 are answered Yes, so a permitted delete is not stopped
        // by its own question.
        answers.onMessage("删除", ui::Button::Yes);
        c.command(parts);
        EXPECT_EQ(notice(), QString::fromUtf8(c.notice));
        // The change must have happened exactly when no notice was expected. A refused command
        // must therefore also leave the row as it was.
        EXPECT_EQ(c.changed(*this), QString::fromUtf8(c.notice).isEmpty());
    }
}

TEST_F(PartsPageTest, DeleteAnsweredNoAtTheSecondQuestionKeepsPartAndPicture) {
    addPart("A1");
    const QString file = office.path("a1.jpg");
    QFile picture(file);
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(QByteArray(300, 'j'));
    picture.close();
    ASSERT_TRUE(PictureStore(data).store("A1", file));
    showPart("A1");
    // Yes to the first question and No to the second must cancel the delete at the last step.
    responder.onMessage("您真的要删除吗？", ui::Button::Yes)
        .onMessage("真的要删除该记录吗？", ui::Button::No);
    choose(DeleteCurrentEntry, 7, 2);
    EXPECT_EQ(count("select count(*) from ljxinxib where ljbh='A1'"), 1);
    // The picture is stored at 300 bytes so that a size check can tell it apart from an empty
    // read.
    EXPECT_EQ(materialpicture::read(data, "A1").size(), 300);
}

// Deleting the listed parts all at once takes their pictures with them, as deleting one does;
// the pictures of parts not deleted stay.
TEST_F(PartsPageTest, DeleteAllTakesThePicturesOfTheDeletedParts) {
    const QString file = office.path("p.jpg");
    QFile picture(file);
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(QByteArray(300, 'j'));
    picture.close();
    // All three parts get the same picture file, so only the delete decides which pictures remain.
    for (const char* code : {"A1", "A2", "KEEP"}) {
        addPart(code);
        ASSERT_TRUE(PictureStore(data).store(code, file));
    }
    PictureStore pictures(data);
    MaterialStore store(data.IBTransaction1);
    // removeAll takes the loaded records and the picture store, and returns how many parts it
    // removed: two of the three.
    EXPECT_EQ(store.removeAll({*store.load("A1"), *store.load("A2")}, pictures), 2);
    EXPECT_EQ(count("select count(*) from ljxinxib"), 1);
    EXPECT_TRUE(materialpicture::read(data, "A1").isEmpty());
    EXPECT_TRUE(materialpicture::read(data, "A2").isEmpty());
    EXPECT_EQ(materialpicture::read(data, "KEEP").size(), 300);
    // The cached copy under the temp folder goes along with the stored picture.
    EXPECT_FALSE(QFile::exists(picturecache::cacheFile("A1")));
}

// The parts page's delete and delete-all go the one way: the part row with its colours, its
// supplier part numbers unbound (the supplier keeps them) and its picture; another part keeps
// everything.
TEST_F(PartsPageTest, BothDeletesTakeThePartsColoursBindingsAndPicture) {
    const QString file = office.path("p.jpg");
    QFile picture(file);
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(QByteArray(300, 'j'));
    picture.close();
    struct Case {
        const char* name;
        picture::Command command;
    };
    // The same checks run once for each command, so both deletes are held to one outcome.
    for (const Case& c :
         {Case{"delete", picture::Command::DeleteCurrent}, Case{"delete all", picture::Command::DeleteAll}}) {
        SCOPED_TRACE(c.name);
        // Earlier passes delete A1, so the tables are emptied and rebuilt before each pass.
        for (const char* table : {"ljxinxib", "ljyanse", "gyslhdzb"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        for (const char* code : {"A1", "KEEP"}) {
            addPart(code);
            MaterialStore(data.IBTransaction1).insertColour(code, {"蓝", 1, 1, ""});
            exec("insert into gyslhdzb(gysbh,gysmc,gyslh,wfbh) values('G1','甲',:n,:c)",
                 {{"n", QStringLiteral("N-") + code}, {"c", code}});
            ASSERT_TRUE(PictureStore(data).store(code, file));
        }
        parts.ActivatePartsPage();
        // For delete-all, the list is narrowed to A1 alone, so KEEP is not among the parts
        // deleted.
        if (c.command == picture::Command::DeleteAll) {
            parts.partsList().setSql("select * from ljxinxib where ljbh='A1'");
            parts.partsList().open();
        }
        ASSERT_TRUE(parts.partsList().locate("ljbh", "A1"));
        parts.showCurrentPart();
        ui::Responder answers;
        // Both confirmation boxes are answered Yes; the second one warns that the delete cannot be
        // undone.
        answers.onMessage("删除", ui::Button::Yes).onMessage("不可逆转", ui::Button::Yes);
        // The command goes through the form's router with area 7 and sub-area 2, the pair choose
        // uses for deletes.
        form->Commands->Router.run(c.command, 7, 2);

        EXPECT_FALSE(MaterialStore(data.IBTransaction1).exists("A1"));
        EXPECT_TRUE(MaterialStore(data.IBTransaction1).colourNames("A1").isEmpty());
        // The supplier's part-number row survives with wfbh cleared, rather than being deleted.
        EXPECT_EQ(count("select count(*) from gyslhdzb where gyslh='N-A1' and wfbh is null"), 1);
        EXPECT_TRUE(materialpicture::read(data, "A1").isEmpty());
        EXPECT_TRUE(MaterialStore(data.IBTransaction1).exists("KEEP"));
        EXPECT_EQ(MaterialStore(data.IBTransaction1).colourNames("KEEP"), QStringList({"蓝"}));
        EXPECT_EQ(text("select wfbh from gyslhdzb where gyslh='N-KEEP'"), "KEEP");
        EXPECT_EQ(materialpicture::read(data, "KEEP").size(), 300);
    }
}

// The subclass box says so when a class has no subclasses; the purchase price's hint names the
// stock unit the price is approved for.
TEST_F(PartsPageTest, SubclassAndPriceHints) {
    // Class 戒指 gets one subclass, 小号, while 耳环 gets none. Going back to index 0 checks that the
    // hint is replaced by a real subclass again.
    exec("insert into fuzuxinxi(name,text) values('戒指','小号')");
    auto* partClass = parts.findChild<QComboBox*>("ComboBox4");
    auto* subclass = parts.findChild<QComboBox*>("ComboBox5");
    ASSERT_TRUE(partClass && subclass);
    partClass->addItems({"戒指", "耳环"});
    for (const auto& [index, shown] :
         {std::pair{0, "小号"}, std::pair{1, "无子类信息"}, std::pair{0, "小号"}}) {
        partClass->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, so the signal is emitted by hand as a user pick
        // would.
        emit partClass->activated(index);
        EXPECT_EQ(subclass->currentText(), QString::fromUtf8(shown))
            << partClass->currentText().toStdString();
    }

    // A part shown of a class without subclasses says so too, and keeps its empty subclass.
    addPart("E1");
    exec("update ljxinxib set leib='耳环', zlei=null where ljbh='E1'");
    showPart("E1");
    // A stored empty subclass shows as empty text with the hint only as a placeholder.
    EXPECT_EQ(subclass->currentText(), "");
    EXPECT_EQ(subclass->lineEdit()->placeholderText(), "无子类信息");
    control<QLineEdit>(parts, "Edit45")->setText("改名");
    ASSERT_TRUE(parts.savePart());
    // The save must not write the placeholder back: zlei stays null or empty.
    EXPECT_EQ(text("select coalesce(zlei,'') from ljxinxib where ljbh='E1'"), "");
    exec("delete from ljxinxib");

    addPart("A1");
    parts.ActivatePartsPage();
    auto* unit = parts.findChild<QComboBox*>("ComboBox2");
    auto* price = parts.findChild<QLineEdit*>("Edit61");
    ASSERT_TRUE(unit && price);
    showPart("A1");
    // With a part shown, the price tooltip names that part's stock unit.
    EXPECT_EQ(price->toolTip(), "每个的入库价");
    exec("delete from ljxinxib");
    parts.ActivatePartsPage();
    // With no part shown, the tooltip is built from whatever the unit box currently holds.
    EXPECT_EQ(price->toolTip(), "按库存单位 " + unit->currentText() + " 核准的价格");
}

TEST_F(PartsPageTest, SavingWithAColourRowSelectedSavesThePartEditsToo) {
    // The part row carries colour 红. The extra colour row has weight 7, price 3 and remark 旧, so
    // the list holds two rows.
    addPart("A1", "红");
    MaterialStore store(data.IBTransaction1);
    store.insertColour("A1", {"蓝", 7, 3, "旧"});
    showPart("A1");
    ASSERT_EQ(control<QListWidget>(parts, "ListBox6")->count(), 2);
    control<QListWidget>(parts, "ListBox6")->setCurrentRow(1);
    // Row 1 is the colour row; row 0 is the part's own colour.
    parts.showChosenColour();
    EXPECT_EQ(control<QComboBox>(parts, "ComboBox3")->currentText(), "蓝");

    control<QLineEdit>(parts, "Edit45")->setText("改过的名称");
    control<QLineEdit>(parts, "Edit47")->setText("8");
    control<QLineEdit>(parts, "Edit52")->setText("新备注");
    // One save splits the edits. The name goes to the part row, while weight (Edit47) and remark
    // (Edit52) go to the chosen colour row. The part row keeps its colour and its weight of 5.
    ASSERT_TRUE(parts.savePart());

    const std::optional<MaterialRecord> part = MaterialStore(data.IBTransaction1).load("A1");
    EXPECT_EQ(part->ljmc, "改过的名称") << "the part's own edits are saved";
    EXPECT_EQ(part->yans, "红") << "the part row keeps its colour";
    EXPECT_DOUBLE_EQ(part->zliang, 5) << "and its weight";
    const std::optional<MaterialColour> colour = MaterialStore(data.IBTransaction1).colour("A1", "蓝");
    ASSERT_TRUE(colour);
    EXPECT_DOUBLE_EQ(colour->weight, 8);
    EXPECT_EQ(colour->remark, "新备注");

    // Both are committed: a second connection sees them.
    CatalogueDataModule other;
    // A fresh connection can only see committed data, so the reads below prove the commit.
    other.connectMain(office.mainParams());
    EXPECT_EQ(testsql::value(other.IBTransaction1, "select ljmc from ljxinxib where ljbh='A1'")
                  .toString()
                  .trimmed(),
              "改过的名称");
    EXPECT_EQ(
        testsql::value(other.IBTransaction1, "select BZU from ljyanse where ljbh='A1'").toString().trimmed(),
        "新备注");
}

TEST_F(PartsPageTest, ChangedColourOfThePartRowAsksWhatToDo) {
    struct Case {
        ui::Button answer;
        const char* partColour; // the part row's colour afterwards
        QStringList colourRows; // ljyanse afterwards
    };
    // Yes moves the part row to 绿 and adds no colour row. No keeps 红 and stores 绿 as a colour row.
    // Cancel leaves both untouched.
    const Case cases[] = {
        {ui::Button::Yes, "绿", {}},
        {ui::Button::No, "红", {"绿"}},
        {ui::Button::Cancel, "红", {}},
    };
    for (const Case& c : cases) {
        exec("delete from ljxinxib");
        exec("delete from ljyanse");
        addPart("A1", "红");
        showPart("A1");
        ui::Responder answers;
        answers.onMessage("颜色修改了", c.answer);
        control<QComboBox>(parts, "ComboBox3")->setCurrentText("绿");
        // The result is not asserted, since the Cancel case is expected to write nothing.
        parts.savePart();
        EXPECT_EQ(text("select yans from ljxinxib where ljbh='A1'"), QString::fromUtf8(c.partColour));
        EXPECT_EQ(MaterialStore(data.IBTransaction1).colourNames("A1"), c.colourRows);
    }
}

TEST_F(PartsPageTest, ClassPriceAdjustmentKeepsTheCostIdentityBothWays) {
    addPart("A1");
    addPart("B1");
    // A1 starts at 10 / 2 + 1 + 0.5 + 0.5 = 7 = bzcb. B1 sits in class 其他, so it stays outside
    // A1's adjustment.
    exec("update ljxinxib set bzjj=10, hsl=2, rgf=1, zfei=0.5, jgf=0.5, bzcb=7 where ljbh='A1'");
    exec("update ljxinxib set leib='其他', bzcb=9 where ljbh='B1'");
    showPart("A1");
    const auto adjust = [&](const char* typed) {
        ui::Responder answers;
        answers.onMessage("您要进行价格调整吗？", ui::Button::Yes).onInput("百分比", typed);
        parts.adjustClassPrices();
    };
    // +10% takes bzcb from 7 to 7.7, and the 0.7 goes into rgf, giving 1.7, so the cost sum still
    // matches.
    adjust("+10%");
    std::optional<MaterialRecord> part = MaterialStore(data.IBTransaction1).load("A1");
    EXPECT_NEAR(part->bzcb, 7.7, 1e-9);
    EXPECT_NEAR(part->rgf, 1.7, 1e-9);
    EXPECT_EQ(notice(), "调节完成！");
    // The step back must land on 7 exactly, not on 6.93 as a plain 10% cut of 7.7 would give.
    adjust("-10%");
    part = MaterialStore(data.IBTransaction1).load("A1");
    EXPECT_NEAR(part->bzcb, 7, 1e-9);
    EXPECT_NEAR(part->rgf, 1, 1e-9) << "bzcb = bzjj/hsl + rgf + zfei + jgf still holds";
    EXPECT_NEAR(MaterialStore(data.IBTransaction1).load("B1")->bzcb, 9, 1e-9)
        << "another class is left alone";

    // Input "10" has no sign or percent, so it is refused with a box and nothing is adjusted.
    ui::Responder refused;
    refused.onMessage("您要进行价格调整吗？", ui::Button::Yes)
        .onInput("百分比", "10")
        .onMessage("有效的条件参数", ui::Button::Ok);
    parts.adjustClassPrices();
    EXPECT_TRUE(refused.wasShown("您输入的不是一个有效的条件参数。该操作失败。"));
}

TEST_F(PartsPageTest, PricesFromTheWarehouse) {
    addPart("A1");
    addPart("A2");
    addPart("A3");
    // With hsl 10, fee 1 and jgf 0, the expected cost is 5.5 / 10 + 1 = 1.55.
    exec("update ljxinxib set hsl=10, zfei=1, jgf=0 where ljbh='A1'");
    exec("insert into ljckb(pjbh,kcdw,danj,rksj) values('A1','个',5,'2026-01-01')");
    // The older receipt at price 4 must be ignored; only the later price of 5 counts.
    exec("insert into ljckb(pjbh,kcdw,danj,rksj) values('A1','个',4,'2025-01-01')");
    // A2's receipt is in unit 箱, which the part is not stocked in, so A2 must be reported and left
    // alone. A3 has no receipt at all.
    exec("insert into ljckb(pjbh,kcdw,danj,rksj) values('A2','箱',5,'2026-01-01')");
    std::vector<std::pair<int, int>> counts;
    const QStringList report =
        MaterialStore(data.IBTransaction1).pricesFromWarehouse("配件", [&counts](int done, int total) {
            counts.emplace_back(done, total);
        });
    ASSERT_FALSE(counts.empty()) << "the progress hears of the parts";
    // The callback reports how many parts are done and the total; its last call covers all three
    // parts of the class.
    EXPECT_EQ(counts.back(), std::make_pair(3, 3)) << "the whole class is gone through";
    const std::optional<MaterialRecord> a1 = MaterialStore(data.IBTransaction1).load("A1");
    EXPECT_NEAR(a1->bzjj, 5.5, 1e-9) << "the latest receipt plus 10 %";
    EXPECT_NEAR(a1->bzcb, 0.55 + 1, 1e-9) << "the fees stay in the standard cost";
    EXPECT_DOUBLE_EQ(MaterialStore(data.IBTransaction1).load("A2")->bzjj, 2)
        << "another unit is not adjusted";
    // The report holds one line per part, and each line is found by filtering on the part code.
    EXPECT_TRUE(report.filter("A2").first().endsWith("仓库保存单位与物料主档入库单位不一致，调整失败。"));
    EXPECT_TRUE(report.filter("A3").first().endsWith("仓库无此货；"));
    EXPECT_TRUE(report.filter("A1").first().endsWith("调整成功！"));
}

TEST_F(PartsPageTest, CodesNeverBecomePaths) {
    const QString temp = AppFolder::path() + "temp/";
    // A plain code maps to a .jpg file named after it in the temp folder.
    EXPECT_EQ(picturecache::cacheFile("A-1"), temp + "A-1.jpg");
    // Codes with path separators, "..", or only blanks get no file name at all.
    for (const char* code : {"../x", "a/b", "..", "a\\b", "", "  "})
        EXPECT_EQ(picturecache::cacheFile(code), QString()) << code;

    QByteArray picture(200, 'x');
    // Storing under an escaping code must write nothing, not even outside the temp folder.
    picturecache::store("../escape", picture);
    EXPECT_FALSE(QFile::exists(AppFolder::path() + "escape.jpg"));
    picturecache::store("A-1", picture);
    EXPECT_TRUE(QFile::exists(temp + "A-1.jpg"));
}

TEST_F(PartsPageTest, ValuesReachTheDatabaseAsValues) {
    // The code contains a quote and an always-true condition. The check on B1 shows the save's
    // WHERE matched only the shown part.
    const QString code = "x' or '1'='1";
    addPart(code);
    addPart("B1");
    showPart(code);
    control<QLineEdit>(parts, "Edit45")->setText("新名");
    choose(SaveEntry, 7, 1);
    EXPECT_EQ(text("select ljmc from ljxinxib where ljbh='B1'"), "名称B1");
    EXPECT_EQ(text("select ljmc from ljxinxib where ljbh=:c", {{"c", code}}), "新名");
    // Search text is bound as a value, so text that reads as SQL matches no part.
    parts.searchCommand("' or 1=1 --");
    EXPECT_EQ(parts.partsList().rowCount(), 0);
    parts.searchCommand("b1");
    EXPECT_EQ(parts.partsList().rowCount(), 1) << "search ignores letter case";
}

TEST_F(PartsPageTest, UnitListFileIsReadAndWrittenInGbk) {
    const QString path = office.path("kucundanwei.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file uses CRLF line ends, has a blank line and a padded entry; the reader must skip or
    // trim these.
    file.write(gbk::encode("双\r\n\r\n公斤\r\n 打 \r\n"));
    file.close();
    parts.loadUnits();
    QStringList items;
    for (int i = 0; i < control<QComboBox>(parts, "ComboBox2")->count(); ++i)
        items << control<QComboBox>(parts, "ComboBox2")->itemText(i);
    // The editing item "编辑……" is always appended after the units read from the file.
    EXPECT_EQ(items, QStringList({"双", "公斤", "打", "编辑……"}));

    ASSERT_TRUE(materialunits::writeUnitList(path, {"米", "箱"}));
    EXPECT_EQ(materialunits::readUnitList(path), QStringList({"米", "箱"}));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Written bytes are GBK with CRLF after each unit, including the last.
    EXPECT_EQ(file.readAll(), gbk::encode("米\r\n箱\r\n"));
}

} // namespace

namespace {

TEST_F(PartsPageTest, RenameKeepsColoursBindingsAndPicture) {
    addPart("A1");
    addPart("B1");
    MaterialStore store(data.IBTransaction1);
    store.insertColour("A1", {"蓝", 1, 1, ""});
    exec("insert into gyslhdzb(gysbh,gysmc,gyslh,wfbh) values('G1','甲','N-1','A1')");
    const QString file = office.path("a1.jpg");
    QFile picture(file);
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(QByteArray(300, 'j'));
    picture.close();
    ASSERT_TRUE(PictureStore(data).store("A1", file));
    showPart("A1");

    // once() limits this answer to the next prompt, so the second rename sees a fresh answer.
    responder.onInput("新的编号", "B1").once();
    parts.renamePart();
    // B1 exists, so the rename is refused by notice and A1 stays.
    EXPECT_TRUE(notice().contains("已经存在")) << "a code in use is refused";
    EXPECT_TRUE(MaterialStore(data.IBTransaction1).exists("A1"));

    responder.onInput("新的编号", "A2").once();
    parts.renamePart();
    EXPECT_EQ(notice(), "修改成功！");
    EXPECT_FALSE(MaterialStore(data.IBTransaction1).exists("A1"));
    // The colour row, the supplier binding and the picture all follow the new code A2.
    EXPECT_EQ(MaterialStore(data.IBTransaction1).colourNames("A2"), QStringList({"蓝"}));
    EXPECT_EQ(text("select wfbh from gyslhdzb where gyslh='N-1'"), "A2");
    EXPECT_EQ(materialpicture::read(data, "A2").size(), 300);
    EXPECT_EQ(control<QLineEdit>(parts, "Edit44")->text(), "A2");

    // Without the write right, rename is refused with the same notice as a refused save.
    rights.partsWrite = false;
    parts.renamePart();
    EXPECT_EQ(notice(), "您没有此权限或资料已经锁定！该操作被取消。");
}

} // namespace

namespace {

TEST_F(PartsPageTest, DefaultLossOfAClass) {
    addPart("A1");
    showPart("A1");
    // The default loss is stored in fuzuxinxi under a name built from the class 配件 and the suffix
    // SH.
    const auto loss = [&] { return text("select text from fuzuxinxi where name='配件SH'"); };
    // With no default yet, the page asks whether to bind one, and Yes leads to the loss input.
    responder.onMessage("该大类的损耗还没有绑定默认值", ui::Button::Yes).onInput("输入损耗", "3").once();
    parts.setClassDefaultLoss();
    EXPECT_EQ(loss(), "3");
    // Once a default exists, the page shows it; Cancel on that box still leads to a new input,
    // which replaces 3 with 5.
    responder.onMessage("的默认损耗为：3", ui::Button::Cancel).onInput("输入系数", "5").once();
    parts.setClassDefaultLoss();
    EXPECT_EQ(loss(), "5");
    // An input of 0 is ignored, so the stored 5 stays.
    responder.onMessage("的默认损耗为：5", ui::Button::Cancel).onInput("输入系数", "0").once();
    parts.setClassDefaultLoss();
    EXPECT_EQ(loss(), "5") << "0 changes nothing";
}

TEST_F(PartsPageTest, StockUnitEditorWritesTheList) {
    const QString path = office.path("kucundanwei.txt");
    StockUnitEditor editor(path);
    // With no file at the path, the editor offers materialunits::defaultUnits().
    EXPECT_EQ(editor.units(), materialunits::defaultUnits()) << "without a file the usual units are offered";
    editor.findChild<QPlainTextEdit*>()->setPlainText("双\n\n 打 \n");
    ASSERT_TRUE(editor.save());
    // Blank lines are dropped and the padded entry is trimmed before saving.
    EXPECT_EQ(materialunits::readUnitList(path), QStringList({"双", "打"}));
    parts.loadUnits();
    // Index 0 is 双, and the editing item follows the last unit.
    EXPECT_EQ(control<QComboBox>(parts, "ComboBox2")->itemText(1), "打");
    EXPECT_EQ(control<QComboBox>(parts, "ComboBox2")->itemText(2), "编辑……");
}

} // namespace

namespace {

TEST_F(PartsPageTest, AFailedColourWriteLeavesThePartRowAsItWas) {
    addPart("A1", "红");
    showPart("A1");
    // Another workstation adds the colour after the part was shown.
    CatalogueDataModule other;
    other.connectMain(office.mainParams());
    // This commit lands after the page loaded A1, so the page does not know about 绿.
    testsql::exec(other.IBTransaction1, "insert into ljyanse(LJBH,YANSE) values('A1','绿')");

    // No asks for the old colour to be kept and 绿 added as a colour row, which now clashes with
    // the row just stored.
    responder.onMessage("颜色修改了", ui::Button::No);
    // Refused by name, not with the engine's words; the typing stays for another save.
    responder.onMessage("配件 A1 已有颜色 绿（其他工作站刚添加），本次保存没有写入任何数据。",
                        ui::Button::Ok);
    QLineEdit* name = control<QLineEdit>(parts, "Edit45");
    name->setText("新名");
    // setText does not emit textEdited, so it is emitted as if the name had been typed.
    emit name->textEdited(name->text());
    control<QComboBox>(parts, "ComboBox3")->setCurrentText("绿");
    EXPECT_FALSE(parts.savePart());
    EXPECT_TRUE(responder.wasShown("配件 A1 已有颜色 绿"));
    // The whole save is refused, so the name on the part row is not written either.
    EXPECT_EQ(text("select ljmc from ljxinxib where ljbh='A1'"), "名称A1");
    EXPECT_EQ(control<QLineEdit>(parts, "Edit45")->text(), "新名");
    EXPECT_EQ(control<QListWidget>(parts, "ListBox6")->count(), 2)
        << "the colour list shows the stored colour";
}

} // namespace

namespace {

// The page's own lock is no other workstation's change: a save after it goes through. A lock of a
// part deleted elsewhere writes nothing and says so.
TEST_F(PartsPageTest, OwnLockIsNoConflictAndALockOfADeletedPartSaysSo) {
    addPart("A1");
    showPart("A1");
    parts.toggleLock();
    // Two toggles lock and then reopen the part. The save after them must not count the page's own
    // lock changes as a conflict.
    parts.toggleLock();
    control<QLineEdit>(parts, "Edit45")->setText("改名");
    EXPECT_TRUE(parts.savePart());
    EXPECT_EQ(text("select ljmc || '/' || suxs from ljxinxib"), "改名/开放");

    CatalogueDataModule other;
    other.connectMain(office.mainParams());
    testsql::exec(other.IBTransaction1, "delete from ljxinxib");
    ui::Responder answers;
    answers.onMessage("配件 A1 已被其他工作站删除。", ui::Button::Ok);
    // The part is gone from the database, so the toggle shows the deleted-elsewhere box. The count
    // of 0 shows it did not insert the part again.
    parts.toggleLock();
    EXPECT_TRUE(answers.wasShown("配件 A1 已被其他工作站删除。"));
    EXPECT_EQ(count("select count(*) from ljxinxib"), 0);
}

} // namespace

namespace {

// After a save the page shows the part as stored, another workstation's change of another field
// too, and the next save compares with that: it never writes the old value back. A new part's
// second save is a save like any other.
TEST_F(PartsPageTest, AfterASaveThePageShowsTheStoredPartAndTheNextSaveKeepsOtherChanges) {
    addPart("P-002");
    showPart("P-002");
    CatalogueDataModule other;
    other.connectMain(office.mainParams());
    // Only the name is changed elsewhere; the page's save then changes spec.
    testsql::exec(other.IBTransaction1, "update ljxinxib set ljmc='NB' where ljbh='P-002'");

    control<QLineEdit>(parts, "Edit46")->setText("SPECA");
    ASSERT_TRUE(parts.savePart());
    // After the save the form reloads the stored row, so the other workstation's name NB appears.
    EXPECT_EQ(control<QLineEdit>(parts, "Edit45")->text(), "NB") << "the form shows what is stored";
    control<QLineEdit>(parts, "Edit52")->setText("REMA");
    ASSERT_TRUE(parts.savePart());
    // The second save compares against the reloaded row, so NB is kept, not overwritten with the
    // old name.
    EXPECT_EQ(text("select ljmc || '/' || guig || '/' || bzu from ljxinxib where ljbh='P-002'"),
              "NB/SPECA/REMA");

    choose(NewEntry, 7, 1);
    control<QLineEdit>(parts, "Edit44")->setText("P-3");
    control<QComboBox>(parts, "ComboBox3")->setCurrentText("金色");
    ASSERT_TRUE(parts.savePart());
    control<QLineEdit>(parts, "Edit45")->setText("第二次");
    // The second save of a new part compares with what the first one stored. The unchanged colour
    // therefore brings no colour-change question.
    ASSERT_TRUE(parts.savePart());
    EXPECT_FALSE(responder.wasShown("颜色修改了")) << "the colour was not changed";
    EXPECT_EQ(text("select ljmc || '/' || yans from ljxinxib where ljbh='P-3'"), "第二次/金色");
}

// A colour row is saved field by field against the values the page showed: a field changed on
// another workstation since stays unless the user changed it too, which is refused.
TEST_F(PartsPageTest, AColourRowSaveWritesOnlyTheChangedFieldsOfTheRowAsShown) {
    struct Case {
        const char* what;
        const char* elsewhere;
        bool refused;
        const char* expected; // JINJIA / BZU / DANZONG afterwards
    };
    // The colour row starts with DANZONG 7, JINJIA 12 and BZU 旧, and the user always types a price
    // of 15. Case one refuses because the price also changed elsewhere, to 13. Case two keeps the
    // other workstation's BZU and DANZONG and writes only 15.
    const Case cases[] = {
        {"the price changed on both", "update ljyanse set JINJIA=13", true, "13/旧/7"},
        {"another field changed there", "update ljyanse set BZU='from-copy2', DANZONG=9", false,
         "15/from-copy2/9"},
    };
    CatalogueDataModule other;
    other.connectMain(office.mainParams());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("delete from ljxinxib");
        exec("delete from ljyanse");
        addPart("P-001", "蓝");
        MaterialStore(data.IBTransaction1).insertColour("P-001", {"红", 7, 12, "旧"});
        showPart("P-001");
        // Row 1 is the 红 colour row; row 0 is the part's own 蓝.
        control<QListWidget>(parts, "ListBox6")->setCurrentRow(1);
        parts.showChosenColour();
        ASSERT_EQ(control<QLineEdit>(parts, "Edit61")->text(), "12");
        testsql::exec(other.IBTransaction1, c.elsewhere);

        ui::Responder answers;
        // The conflict box is answered No so the stored values stay.
        answers.onMessage("已被其他工作站修改", ui::Button::No);
        control<QLineEdit>(parts, "Edit61")->setText("15");
        EXPECT_EQ(parts.savePart(), !c.refused);
        EXPECT_EQ(answers.wasShown("配件 P-001 的颜色 红 已被其他工作站修改。"), c.refused);
        EXPECT_EQ(text("select cast(JINJIA as integer) || '/' || BZU || '/' || cast(DANZONG as integer) "
                       "from ljyanse where ljbh='P-001'"),
                  QString::fromUtf8(c.expected));
    }
}

// A value its column cannot hold stops the save before anything is written, naming the field:
// stored before as "零件?", as "Dynamic SQL Error … string right truncation" in the box, and as a
// conversion of -3.
TEST_F(PartsPageTest, ValuesTheirColumnsCannotHoldAreRefusedByField) {
    const struct {
        const char* name;
        QString partName;
        QString conversion;
        QString refusal;
    } cases[] = {
        {"emoticon", QString::fromUtf8("零件😀"), "1",
         QString::fromUtf8("配件名称含有数据库无法保存的字符“😀”")},
        {"40 characters", QString(40, 'n'), "1", "配件名称最多32个字节（一个汉字算两个字节），现有40个字节"},
        {"negative conversion", "零件", "-3", "换算不能为负数（“-3”）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        choose(NewEntry, 7, 1);
        control<QLineEdit>(parts, "Edit44")->setText("P-9");
        control<QLineEdit>(parts, "Edit45")->setText(c.partName);
        // Edit49 holds the conversion; -3 is refused and quoted in the message.
        control<QLineEdit>(parts, "Edit49")->setText(c.conversion);
        // once() makes each case's refusal count for that pass only.
        responder.onMessage(c.refusal, ui::Button::Ok).once();
        choose(SaveEntry, 7, 1);
        EXPECT_TRUE(responder.wasShown(c.refusal));
        // The engine's own error text must never reach the user.
        EXPECT_FALSE(responder.wasShown("Dynamic SQL Error"));
        EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
        // Nothing is written: no row with code P-9 appears.
        EXPECT_EQ(count("select count(*) from ljxinxib where ljbh='P-9'"), 0);
    }
}

} // namespace
