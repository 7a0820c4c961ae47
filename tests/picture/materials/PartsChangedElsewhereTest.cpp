#include <QFile>

#include "MaterialsFixture.h"
#include "picture/materials/MaterialPicture.h"
#include "picture/materials/PictureStore.h"

using namespace picture;

namespace {

// The parts page's commands on a part shown before another workstation changed it: each reads what
// is stored in its own unit, writes nothing over the other's change and names the part.
class PartsChangedElsewhereTest : public MaterialsFixture {
protected:
    void SetUp() override {
        MaterialsFixture::SetUp();
        if (HasFatalFailure())
            return;
        other.connectMain(office.mainParams());
    }

    void elsewhere(const QString& sql) { testsql::exec(other.IBTransaction1, sql); }

    QString pictureFile() {
        const QString path = office.path("p.jpg");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(300, 'p'));
        return path;
    }

    CatalogueDataModule other;
};

TEST_F(PartsChangedElsewhereTest, CommandsOnAStalePartWriteNothingAndNameIt) {
    struct Case {
        const char* what;
        const char* elsewhere;     // committed after the part was shown
        std::function<void()> run; // the user's command
        const char* box;           // what the user reads
        ui::Button answer;         // No: not read again
        const char* check;
        const char* expected;
    };
    const auto deleteCurrent = [this] { choose(DeleteCurrentEntry, 7, 2); };
    const auto deleteAll = [this] { choose(DeleteAllEntry, 7, 2); };
    const auto toggleLock = [this] { parts.toggleLock(); };
    const auto saveWithPicture = [this] {
        parts.PendingPicturePath = pictureFile();
        control<QLineEdit>(parts, "Edit52")->setText("备注");
        parts.savePart();
    };
    const char* parts =
        "select (select count(*) from ljxinxib) || '/' || (select count(*) from ljyanse) || '/' || "
        "(select count(*) from gyslhdzb where wfbh is not null) from rdb$database";
    const Case cases[] = {
        {"delete: the part changed", "update ljxinxib set bzu='copy2' where ljbh='A1'", deleteCurrent,
         "配件 A1 已被其他工作站修改。本次删除没有删除任何数据。", ui::Button::No, parts, "2/1/1"},
        {"delete all: one part changed", "update ljxinxib set bll=3 where ljbh='B1'", deleteAll,
         "配件 B1 已被其他工作站修改。本次删除没有删除任何数据。", ui::Button::No, parts, "2/1/1"},
        {"delete all: one part deleted", "delete from ljxinxib where ljbh='B1'", deleteAll,
         "配件 B1 已被其他工作站删除。本次操作没有写入任何数据。", ui::Button::Ok, parts, "1/1/1"},
        {"lock: locked elsewhere", "update ljxinxib set suxs='锁定' where ljbh='A1'", toggleLock,
         "配件 A1 的锁定状态已被其他工作站改为“锁定”，本次没有更改。", ui::Button::Ok,
         "select suxs from ljxinxib where ljbh='A1'", "锁定"},
        {"picture: the part locked elsewhere", "update ljxinxib set suxs='锁定' where ljbh='A1'",
         saveWithPicture, "配件 A1 已被锁定，图片没有保存。", ui::Button::Ok,
         "select bzu from ljxinxib where ljbh='A1'", "备注"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table : {"ljxinxib", "ljyanse", "gyslhdzb"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        PictureStore(data).remove({"A1", "B1"});
        addPart("A1");
        addPart("B1");
        MaterialStore(data.IBTransaction1).insertColour("A1", {"蓝", 1, 1, ""});
        exec("insert into gyslhdzb(gysbh,gysmc,gyslh,wfbh) values('G1','甲','N-1','A1')");
        showPart("A1");
        elsewhere(QString::fromUtf8(c.elsewhere));

        ui::Responder answers;
        answers.onMessage("您真的要删除吗", ui::Button::Yes)
            .onMessage("真的要删除该记录吗", ui::Button::Yes)
            .onMessage("您要删除列表中的全部配件", ui::Button::Yes)
            .onMessage("再次提醒您", ui::Button::Yes)
            .onMessage(QString::fromUtf8(c.box), c.answer);
        c.run();
        EXPECT_TRUE(answers.wasShown(QString::fromUtf8(c.box)));
        EXPECT_TRUE(answers.unexpected().isEmpty()) << answers.unexpected().join('\n').toStdString();
        EXPECT_EQ(text(QString::fromUtf8(c.check)), QString::fromUtf8(c.expected));
        EXPECT_TRUE(materialpicture::read(data, "A1").isEmpty()) << "no picture stored or left";
    }
}

// The class prices are worked out from the part as stored when it is adjusted: a fee changed on
// another workstation while the class is gone through is in the standard cost written.
TEST_F(PartsChangedElsewhereTest, ClassPricesFromTheWarehouseUseTheFeesStoredAtTheirWriting) {
    addPart("A1");
    addPart("A2");
    exec("update ljxinxib set hsl=10, zfei=1, jgf=0");
    exec("insert into ljckb(pjbh,kcdw,danj,rksj) values('A1','个',5,'2026-01-01')");
    exec("insert into ljckb(pjbh,kcdw,danj,rksj) values('A2','个',5,'2026-01-01')");
    MaterialStore(data.IBTransaction1).pricesFromWarehouse("配件", [this](int done, int) {
        if (done == 1) // after the first part, before the second
            elsewhere("update ljxinxib set zfei=2 where ljbh='A2'");
    });
    const auto cost = [this](const char* part) {
        return testsql::value(data.IBTransaction1, "select bzcb from ljxinxib where ljbh=:p", {{"p", part}})
            .toDouble();
    };
    EXPECT_NEAR(cost("A1"), 0.55 + 1, 1e-9);
    EXPECT_NEAR(cost("A2"), 0.55 + 2, 1e-9);
}

} // namespace

namespace {

// A stored part is written only against the part as a form loaded it: without it the save writes
// nothing and asks for the part to be read, rather than writing every field over the stored row.
TEST_F(PartsChangedElsewhereTest, AStoredPartIsNotWrittenWithoutThePartShown) {
    addPart("A1");
    MaterialStore store(data.IBTransaction1);
    MaterialRecord typed = *store.load("A1");
    elsewhere("update ljxinxib set bzu='copy2' where ljbh='A1'");
    typed.ljmc = "新名";
    EXPECT_THROW(store.save(typed, false, MaterialStore::ColourRow::None, typed.yans), db::RecordConflict);
    EXPECT_EQ(text("select ljmc || '/' || bzu from ljxinxib"), "名称A1/copy2");
}

// New records whose code another workstation stored after 新建: the save writes nothing over the
// stored record and names the code taken.
TEST_F(PartsChangedElsewhereTest, ANewRecordOfACodeStoredElsewhereIsRefusedByName) {
    struct Case {
        const char* what;
        const char* elsewhere;
        QWidget* page;
        int area;
        int subArea;
        const char* codeField;
        const char* box;
        const char* check;
    };
    const Case cases[] = {
        {"part", "insert into ljxinxib(ljbh,ljmc) values('N1','别处')", &parts, 7, 1, "Edit44",
         "配件 N1 已经存在，请检查编号是否重复。", "select ljmc from ljxinxib where ljbh='N1'"},
        {"supplier", "insert into gysbiao(gysbn,gysgsm) values('N1','别处')", &suppliers, 6, 2, "Edit89",
         "供应商 N1 已经存在，请检查编号是否重复。", "select gysgsm from gysbiao where gysbn='N1'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        choose(NewEntry, c.area, c.subArea);
        control<QLineEdit>(*c.page, c.codeField)->setText("N1");
        elsewhere(QString::fromUtf8(c.elsewhere));
        responder.onMessage(QString::fromUtf8(c.box), ui::Button::Ok);
        choose(SaveEntry, c.area, c.subArea);
        EXPECT_TRUE(responder.wasShown(QString::fromUtf8(c.box)));
        EXPECT_EQ(text(QString::fromUtf8(c.check)), "别处");
        EXPECT_EQ(control<QLineEdit>(*c.page, c.codeField)->text(), "N1") << "the typing stays";
    }
}

} // namespace
