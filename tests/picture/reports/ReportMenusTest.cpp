#include "../journeys/JourneyFixture.h"

#include <QDir>
#include <QFile>
#include <QMenuBar>

#include "Attachment.h"
#include "Dataset.h"
#include "Statement.h"
#include "Transaction.h"
#include "picture/app/MainWindowLogin.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/settings/SettingsLoader.h"
#include "picture/warehouse/WarehousePage.h"

namespace {

const QString StandIns = QStringLiteral(OMRANE_TEST_MODULE_DIR);

// The module calls, program starts and report templates of the running program, reached by the
// user through the context menu's stock entries and the main menu.
class ReportMenusTest : public JourneyTest {
protected:
    // Adds one stock row P1 with major class AB and minor class CD; the detail entries pass these
    // values on as module arguments.
    void prepareOffice() override {
        JourneyTest::prepareOffice();
        execute("insert into ljckb(pjbh,pjpm,kcdw,shul,danj,zong,dalei,zilei,rksj,ztai) "
                "values('P1','扣','个',2,5,10,'AB','CD',current_date,'入库')");
    }

    void place(const QString& standIn, const QString& as) {
        ASSERT_TRUE(QFile::copy(StandIns + '/' + standIn, home() + as)) << as.toStdString();
    }
    // One line per module call in the order they were made; empty before any call has written the
    // log.
    QStringList calls() const {
        QFile log(home() + "module-calls.txt");
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // Hex text of an address, matching how the call log shows the objects lent to a module.
    static QString pointer(const void* address) {
        return QString::number(reinterpret_cast<quintptr>(address), 16);
    }

    // Finds a menu action by object name; a missing one fails the test but still returns null to
    // the caller.
    QAction* entry(const char* name) {
        auto* found = form->findChild<QAction*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The warehouse page with the stock list's first row as the shown row.
    void standOnTheStockList() {
        logInAsAdministrator();
        form->Settings->ViewLevel = 9;
        showPage(QStringLiteral("配件仓库"));
        // The record belongs to no warehouse: list today's records of every warehouse.
        click("CheckBox17");
        db::Dataset& stock = form->warehousePage()->stockList();
        ASSERT_TRUE(stock.isOpen());
        ASSERT_GE(stock.rowCount(), 1);
        stock.first();
        focus("DBGridEh12");
    }
};

TEST_F(ReportMenusTest, EachStockEntryCallsItsModuleWithItsArguments) {
    // The same recording module is placed under five names, so each logged line shows which module
    // file was loaded.
    for (const char* module :
         {"catsummary.so", "matprep.so", "consigncost.so", "stocktake.so", "itemdetail.so"})
        place("recordingmodule.so", module);
    standOnTheStockList();

    const struct {
        const char* path; // caption path in the context menu; an entry name for invisible ones
        const char* call; // module|entry|A|B|C|D
    } rows[] = {
        {"分类汇总表/按配件编号", "catsummary.so|showreport|rir|rir|rir|rir"},
        {"分类汇总表/按大类", "catsummary.so|showreport|rir|RIR|rir|rir"},
        {"分类汇总表/按子类", "catsummary.so|showreport|rir|rir|RIR|rir"},
        {"时段分类汇总表/按配件编号……", "catsummary.so|showreport|RIR|rir|rir|rir"},
        {"时段分类汇总表/按大类……", "catsummary.so|showreport|RIR|RIR|rir|rir"},
        {"时段分类汇总表/按子类……", "catsummary.so|showreport|RIR|rir|RIR|rir"},
        {"N79", "matprep.so|showreport|rir|rir|rir|rir"},
        {"N28", "consigncost.so|consigncost|consigncost|rir|RIR|rir"},
        {"盘点/全盘", "stocktake.so|consigncost|consigncost|rir|RIR|rir"},
        {"盘点/抽盘", "stocktake.so|consigncost|consigncost|rir|rir|rir"},
        {"盘点/打印配件清单", "catsummary.so|showreport|rir|rir|rir|rir"},
        {"单项在库明细表/按编号", "itemdetail.so|showreport|RIR|pjbh|P1|<>'出库"},
        {"单项在库明细表/按大类", "itemdetail.so|showreport|RIR|dalei|AB|<>'出库"},
        {"单项在库明细表/按子类", "itemdetail.so|showreport|RIR|zilei|CD|<>'出库"},
    };
    // Every call is expected to end with the form, the same transaction given twice, and 0.
    const QString lent = '|' + pointer(form.get()) + '|' + pointer(&form->data->IBTransaction1) + '|' +
                         pointer(&form->data->IBTransaction1) + "|0";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        const int before = calls().size();
        const QString path = QString::fromUtf8(row.path);
        // Captioned paths are picked through the context menu, while bare names are hidden actions
        // that must be invisible and are triggered directly.
        if (path.contains('/')) {
            chooseFromContextMenu(path);
        } else {
            QAction* hidden = entry(row.path);
            ASSERT_TRUE(hidden);
            EXPECT_FALSE(hidden->isVisible());
            hidden->trigger();
            settle();
        }
        // Each entry makes exactly one module call.
        ASSERT_EQ(calls().size(), before + 1);
        EXPECT_EQ(calls().last(), QString::fromUtf8(row.call) + lent);
    }
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

TEST_F(ReportMenusTest, WithoutTheModuleTheEntrySaysSoAndNothingElseHappens) {
    // No module has been copied in, so the entry only shows its notice, with no other dialog and
    // no program started.
    standOnTheStockList();
    chooseFromContextMenu(QStringLiteral("分类汇总表/按大类"));
    EXPECT_EQ(lastNotice(), "该报表模块不存在！");
    EXPECT_TRUE(responder.shown().isEmpty());
    EXPECT_TRUE(recorder.programs().isEmpty());
}

TEST_F(ReportMenusTest, ProgramsAndDocumentsStartFromTheMenus) {
    logInAsAdministrator();
    // No order program in the office: both entries warn, and the program stays.
    responder.onMessage("订单管理模块不存在。", ui::Button::Ok);
    entry("N30")->trigger();
    entry("N43")->trigger();
    settle();
    EXPECT_EQ(recorder.programs().size(), 0);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(responder.shown().size(), 2);

    // An empty file with the owner execute bit is enough for ordermgr to count as present.
    QFile program(home() + "ordermgr");
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
    responder.onMessage("该菜单下所列的是一些外挂增强功能！", ui::Button::Ok);
    // These seven entries and F4 together start five programs and open two help documents, checked
    // in order below.
    for (const char* name : {"N30", "N76", "N48", "N53", "N8", "N27", "N67"})
        entry(name)->trigger();
    press(QKeySequence(Qt::Key_F4));
    settle();
    QStringList started;
    for (const ui::Recorder::ProgramStart& start : recorder.programs())
        started << QDir(home()).relativeFilePath(start.path) + (start.arguments.isEmpty() ? "" : " args");
    EXPECT_EQ(started.mid(0, 4), QStringList({"ordermgr", "update", "faultrep", "faultrep"}));
    EXPECT_TRUE(started.value(4).endsWith("calc")) << started.join(',').toStdString();
    QStringList documents;
    for (const QUrl& url : recorder.documents())
        documents << QDir(home()).relativeFilePath(url.toLocalFile());
    EXPECT_EQ(documents, QStringList({"help/bomhelp.chm", "help/万年历.htm"}));
    EXPECT_TRUE(responder.wasShown("该菜单下所列的是一些外挂增强功能！"));

    // Starting the order program and ending this one.
    entry("N43")->trigger();
    settle();
    EXPECT_EQ(recorder.programs().last().path, home() + "ordermgr");
    // Starting the order program hides this window.
    EXPECT_FALSE(form->isVisible());
}

// A program that is not there (the update and fault report programs of an office that has none)
// is said, naming what it was for.
TEST_F(ReportMenusTest, AProgramThatCannotStartIsSaid) {
    logInAsAdministrator();
    // Every start now fails, so each entry must report that its program could not start.
    recorder.setStartsSucceed(false);
    responder.onMessage("程序不存在或无法启动", ui::Button::Ok);
    const struct {
        const char* entry;
        const char* what;
    } rows[] = {{"N76", "在线升级"}, {"N48", "问题反馈"}, {"N53", "留言"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.entry);
        const int before = responder.shown().size();
        entry(row.entry)->trigger();
        settle();
        ASSERT_EQ(responder.shown().size(), before + 1);
        const QString said = responder.shown().last().request.text;
        // The message starts with what the program was for, followed by the shared failure text.
        EXPECT_TRUE(said.startsWith(QString::fromUtf8(row.what) + "程序不存在或无法启动"))
            << said.toStdString();
    }
}

// A workstation without templates stores nothing: the templates of the office stay.
TEST_F(ReportMenusTest, AnUploadWithoutTemplatesIsRefusedAndKeepsTheStoredOnes) {
    logInAsAdministrator();
    // With the template folder gone, one stored template is put in tupianb first so the refused
    // upload can be seen to leave it alone.
    QDir(home() + "fr3_files").removeRecursively();
    form->data->openPictureDatabase();
    {
        db::Transaction t(form->data->IBDatabase2);
        t.run(
            [&] {
                db::Statement s(t, "insert into tupianb(bianh,tupian) values('fr3$入库单',:b)");
                s.setParam("b", QByteArray("<TfrxReport/>"));
                s.execute();
            },
            db::Transaction::End::Commit);
    }
    responder.onMessage("确定保存报表到服务器", ui::Button::Yes).onMessage("上传失败", ui::Button::Ok);
    entry("N170")->trigger();
    settle();
    EXPECT_TRUE(responder.wasShown("没有报表文件"));
    EXPECT_FALSE(responder.wasShown("上传成功"));
    db::Transaction t(form->data->IBDatabase2, db::Transaction::Mode::ReadOnly);
    // Counts the stored fr3$ templates; -1 would mean the count query returned no row.
    const int stored = t.run(
        [&] {
            db::Statement s(t, "select count(*) from tupianb where bianh like 'fr3$%'");
            s.execute();
            return s.next() ? s.value(0).toInt() : -1;
        },
        db::Transaction::End::Commit);
    EXPECT_EQ(stored, 1);
}

// The template is uploaded, deleted locally, then downloaded, and must come back byte for byte.
TEST_F(ReportMenusTest, TemplatesGoToTheServerAndComeBack) {
    logInAsAdministrator();
    QDir().mkpath(home() + "fr3_files");
    QFile file(home() + "fr3_files/入库单.fr3");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<TfrxReport/>");
    file.close();

    responder.onMessage("确定保存报表到服务器", ui::Button::Yes).onMessage("上传成功。", ui::Button::Ok);
    entry("N170")->trigger();
    settle();
    EXPECT_TRUE(responder.wasShown("上传成功。"));

    QFile::remove(home() + "fr3_files/入库单.fr3");
    responder.onMessage("确定从服务器下载报表", ui::Button::Yes).onMessage("保存成功。", ui::Button::Ok);
    entry("N171")->trigger();
    settle();
    EXPECT_TRUE(responder.wasShown("保存成功。"));
    QFile restored(home() + "fr3_files/入库单.fr3");
    ASSERT_TRUE(restored.open(QIODevice::ReadOnly));
    EXPECT_EQ(restored.readAll(), "<TfrxReport/>");
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

TEST_F(ReportMenusTest, TypedSqlRunsAfterTheWarning) {
    logInAsAdministrator();
    // The warning is confirmed, then the typed statement is given through the "sql" input, and its
    // update must reach ljckb.
    responder.onMessage("执行该操作有一定危险性", ui::Button::Yes)
        .onInput("sql", "update ljckb set pjpm='改' where pjbh='P1'");
    entry("SQL1")->trigger();
    settle();
    EXPECT_EQ(count("select count(*) from ljckb where pjpm='改'"), 1);
}

} // namespace
