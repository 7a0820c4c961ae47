#include "JourneyFixture.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <functional>

#include "Gbk.h"
#include "OfficeRows.h"
#include "PreviewWindow.h"
#include "StringGrid.h"
#include "TemplateWorkbook.h"
#include "picture/app/MainWindowCommands.h"
#include "picture/commands/CommandRouter.h"
#include "picture/common/NoticeBox.h"
#include "picture/settings/SettingsLoader.h"

using namespace picture;

namespace {

// What a document command leaves for its user to read.
enum class Output {
    Page,     // an HTML page or text file opened with the desktop
    Workbook, // a spreadsheet opened with the desktop
    Picture,  // a JPEG file written where the user chose
    Folder,   // JPEG files written into the folder the user chose
    Preview,  // the preview window of a report
    Printed,  // the print dialog, then the printer (a PDF here)
    Host,     // a request to the report host, which prints it (a PDF here)
    Notice,   // a notice that says why there is no document
};

// One document command: where the user stands, what comes out and what it must hold.
struct Document {
    const char* entry;
    const char* page;
    const char* focus;
    Output output;
    QStringList shown;
};

const QString Firm = QStringLiteral("甲饰品有限公司");

const std::vector<Document>& census() {
    static const std::vector<Document> documents{
        // The shown record as a page, on each page that has one.
        {"N55", "产品资料", "Edit69", Output::Page, {"C1", "发夹", "P1"}},
        {"N55", "配件资料", "Edit44", Output::Page, {"P1", "扣"}},
        {"N55", "供应商信息", "Edit89", Output::Page, {"G01", "金华饰品"}},
        // The lists of the pages: previewed, printed and exported.
        {"N20", "产品资料", "DBGridEh10", Output::Preview, {"C1", "发夹"}},
        {"N60", "配件资料", "DBGridEh7", Output::Preview, {"P1", "扣"}},
        {"N56", "配件资料", "DBGridEh7", Output::Printed, {"P1", "扣"}},
        {"N60", "供应商信息", "DBGridEh15", Output::Preview, {"G01", "金华饰品"}},
        {"N56", "配件仓库", "DBGridEh12", Output::Printed, {"P1", "铜扣"}},
        {"N131", "配件仓库", "DBGridEh12", Output::Workbook, {"P1", "铜扣"}},
        // The bill of materials through the report host, in every format, and the flow sheet.
        {"PrintBomEntry", "产品资料", "Edit69", Output::Host, {"产品BOM档案", "C1", "发夹", "P1", Firm}},
        {"BOM2", "产品资料", "Edit69", Output::Host, {"产品BOM档案", "C1", "P1", Firm}},
        {"BOM11", "产品资料", "Edit69", Output::Host, {"产品BOM成本表", "C1", "P1", Firm}},
        {"BOM12", "产品资料", "Edit69", Output::Host, {"产品工序表", "C1", "焊接", Firm}},
        {"BOM13", "产品资料", "Edit69", Output::Host, {"产品图样与配件", "C1", "P1", Firm}},
        {"Excel1", "产品资料", "Edit69", Output::Workbook, {"C1", "P1"}},
        // The shown picture saved, alone or with its texts, and the list's pictures exported.
        {"N34", "产品资料", "Edit69", Output::Picture, {}},
        {"N39", "产品资料", "Edit69", Output::Picture, {}},
        {"N103", "产品资料", "Edit69", Output::Picture, {}},
        {"N104", "产品资料", "Edit69", Output::Picture, {}},
        {"N144", "产品资料", "DBGridEh10", Output::Folder, {"C1"}},
        // The warehouse's period lists and stock card.
        {"ReceiptsEntry", "配件仓库", "DBGridEh12", Output::Page, {"入库明细", "R001", "P1"}},
        {"N59", "配件仓库", "DBGridEh12", Output::Page, {"出库明细", "C001", "P1"}},
        {"N129", "配件仓库", "DBGridEh12", Output::Page, {"P1", "R001", "C001"}},
        // The stock reports of the module that ships with the program.
        {"N70", "配件仓库", "DBGridEh12", Output::Preview, {"仓库分类汇总表", "P1", "P2", Firm}},
        {"N71", "配件仓库", "DBGridEh12", Output::Preview, {"仓库分类汇总表", "AB", "EF", Firm}},
        {"N72", "配件仓库", "DBGridEh12", Output::Preview, {"仓库分类汇总表", "CD", "GH", Firm}},
        {"N73", "配件仓库", "DBGridEh12", Output::Preview, {"时段分类汇总表", "P2", Firm}},
        {"N74", "配件仓库", "DBGridEh12", Output::Preview, {"时段分类汇总表", "EF", Firm}},
        {"N75", "配件仓库", "DBGridEh12", Output::Preview, {"时段分类汇总表", "GH", Firm}},
        {"N86", "配件仓库", "DBGridEh12", Output::Preview, {"仓库分类汇总表", "P1", Firm}},
        // The label form on the laser and the general printers: a product's line, 打印.
        {"N161", "产品资料", "Edit69", Output::Host, {"C1", "发夹", "12.50"}},
        {"N162", "产品资料", "Edit69", Output::Host, {"C1", "发夹", "12.50"}},
        // The hidden order preview has no routine and says so.
        {"HiddenEntry1", "产品资料", "Edit69", Output::Notice, {CommandRouter::NotBuiltText}},
        // The reports of modules that are not part of this system say so.
        {"N79", "配件仓库", "DBGridEh12", Output::Notice, {"该报表模块不存在！"}},
        {"N108", "配件仓库", "DBGridEh12", Output::Notice, {"该报表模块不存在！"}},
        {"N106", "配件仓库", "DBGridEh12", Output::Notice, {"该报表模块不存在！"}},
        {"N107", "配件仓库", "DBGridEh12", Output::Notice, {"该报表模块不存在！"}},
    };
    return documents;
}

// Entries whose captions speak of reports or lists but that make no document, and why.
const QSet<QString>& notDocuments() {
    static const QSet<QString> entries{
        "N152", // 库存小于安全存量的: selects the records in the page's own list
        "N153", // 库存小于补货点的: the same
        "N170", // 保存自定义报表到服务器: copies the templates to the database
        "N171", // 从服务器下载报表: copies the templates from the database
        "N80",  // 显示全部配件资料: fills the page's list
        "BOM3", // 设计BOM表 and its formats open the designer
        "BOM31", "BOM32", "BOM33",
    };
    return entries;
}

// Words of the captions of entries, or of the menus above them, that make documents.
bool soundsLikeADocument(const QString& caption) {
    for (const char* word :
         {"打印", "预览", "导出", "另存", "报表", "汇总表", "明细", "流程单", "库存卡", "备料单", "清单"})
        if (caption.contains(QString::fromUtf8(word)))
            return true;
    return false;
}

QString pdfText(const QString& path) {
    QProcess process;
    process.start("pdftotext", {"-layout", path, "-"});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QByteArray jpeg() {
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// The catalogue program's document census on a new office made by the office tool: every command
// of its menus and context menus that prints, previews, exports or saves a document is run once
// where its user stands, and what it makes is read: the PDF the printer got, the preview's pages,
// the page or workbook opened, the picture written, or the report host's print of the request it
// was sent (run here as the program runs it). Each holds its record's data, and the reports the
// office's firm name.
class DocumentCensus : public JourneyTest {
protected:
    void prepareOffice() override {
        JourneyTest::prepareOffice();
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        addOfficeRows(
            home(),
            {"update fuzuxinxi set text = '" + Firm + "' where name = 'gsm'",
             "insert into ljxinxib(ljbh,ljmc,leib,zlei,kcdw,hsl,bzjj,suxs) "
             "values('P1','扣','AB','CD','个',1,2.5,'开放')",
             "insert into bombiao(id,cpbh,mingc,lbie,jlz,jlsj,dalei,zhilei) "
             "values(1,'C1','发夹','开放','admin',current_date,'A发夹','小')",
             "insert into pjyyb(id,cpbh,pjbh,pjmc,shul,danwei,guige,yanse,danjia,cben) "
             "values(1,'C1','P1','扣',2,'个','3mm','金',2.5,5)",
             "insert into gyyyb(lineid,id,cpbh,gymc,gyzy) values(1,1,'C1','焊接','牢固')",
             "insert into gysbiao(gysbn,gysxm,gysgsm) values('G01','王五','金华饰品')",
             "insert into ljckb(pjbh,pjpm,kcdw,shul,danj,zong,dalei,zilei,rksj,ztai) "
             "values('P1','铜扣','个',10,3,30,'AB','CD',current_date,'入库')",
             "insert into ljckb(pjbh,pjpm,kcdw,shul,danj,zong,dalei,zilei,rksj,ztai) "
             "values('P2','银链','条',1,70,70,'EF','GH',current_date - 60,'入库')",
             "insert into ckrkb(rkdh,rkcpbh,rkcpm,rkrq,rksl,rkdw,rkdj,rkxj,rkz,gysbh,kczl,fkzt,rkbz) "
             "values('R001','P1','扣','" +
                 today + "',10,'个',2.5,25,'张三','G01',10,'配件','')",
             "insert into ckckb(ckdh,ckcpbh,ckcpm,ckrq,cksl,ckdw,ckdj,ckxj,ckz,slbm,sysl,yclldh,ckbz) "
             "values('C001','P1','扣','" +
                 today + "',5,'个',2.5,12.5,'李四','车间',5,'p','')"});
        addPicture("C1");
        // The stock report module, beside the program as an install has it.
        ASSERT_TRUE(QFile::copy(QStringLiteral(OMRANE_BIN_DIR "/catsummary.so"), home() + "catsummary.so"));
        ASSERT_TRUE(QDir(home()).mkpath("out"));
    }

    void addPicture(const QString& code) {
        db::Attachment pictures;
        pictures.open(officeDatabase(QStringLiteral("pic")));
        db::Transaction transaction(pictures);
        db::Statement insert(transaction,
                             QStringLiteral("insert into tupianb(bianh, tupian) values(:c, :p)"));
        insert.setParam(QStringLiteral("c"), code);
        insert.setParam(QStringLiteral("p"), jpeg());
        insert.execute();
        transaction.commit();
    }

    // Every entry of the main menu, the toolbar and the context menus with the captions of the
    // menus above it.
    QList<QPair<QAction*, QString>> allEntries() const {
        QList<QPair<QAction*, QString>> entries;
        QSet<QMenu*> seen;
        std::function<void(const QList<QAction*>&, const QString&)> walk = [&](const QList<QAction*>& actions,
                                                                               const QString& above) {
            for (QAction* action : actions) {
                if (action->isSeparator())
                    continue;
                const QString path = above + '/' + action->text().remove('&');
                entries.append({action, path});
                if (QMenu* menu = action->menu(); menu && !seen.contains(menu)) {
                    seen.insert(menu);
                    walk(menu->actions(), path);
                }
            }
        };
        walk(form->menuBar()->actions(), {});
        walk(form->findChild<QMenu*>("PopupMenu1")->actions(), {});
        for (QMenu* menu : form->findChildren<QMenu*>())
            if (!seen.contains(menu)) {
                seen.insert(menu);
                walk(menu->actions(), menu->title());
            }
        return entries;
    }

    QAction* entryNamed(const QString& name) const {
        for (const auto& [action, path] : allEntries())
            if (action->objectName() == name)
                return action;
        return nullptr;
    }

    static QString fileText(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("✗ cannot read %1").arg(path);
        return gbk::decode(file.readAll());
    }

    static QString workbookText(const QString& path, const QString& copy) {
        sheet::TemplateWorkbook book;
        if (!book.open(path, copy))
            return QStringLiteral("✗ cannot read %1").arg(path);
        QString all;
        for (int row = 1; row <= 30; ++row)
            for (int column = 1; column <= 20; ++column)
                all += book.cellText(row, column) + '\n';
        return all;
    }

    // The report host run as the program starts it, its request printed instead of previewed.
    QString printedByHost(const QStringList& arguments, const QString& pdf) {
        QStringList printed = arguments;
        if (!printed.isEmpty())
            printed.first().replace(QStringLiteral("打印类型=1;"), QStringLiteral("打印类型=0;"));
        QProcess host;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("OMRANE_PRINT_TO_PDF", pdf);
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        host.setProcessEnvironment(environment);
        host.setProcessChannelMode(QProcess::MergedChannels);
        host.start(QStringLiteral(OMRANE_BIN_DIR "/reporthost"), printed);
        if (!host.waitForFinished(120000)) {
            host.kill();
            host.waitForFinished();
            return QStringLiteral("✗ the report host did not end");
        }
        if (!QFile::exists(pdf))
            return QStringLiteral("✗ no PDF; the host said: %1").arg(QString::fromUtf8(host.readAll()));
        return pdfText(pdf);
    }

    // Runs the entry where the line stands, plays its user and returns the text of what it made.
    QString run(const Document& line, int number) {
        const QString page = QString::fromUtf8(line.page);
        if (page != form->pageControl()->tabText(form->pageControl()->currentIndex())) {
            showPage(page);
            // The shown record follows the list after the record display's pause.
            settle(400);
        }
        focus(line.focus);
        QAction* entry = entryNamed(QString::fromUtf8(line.entry));
        if (!entry)
            return QStringLiteral("✗ no entry");

        const QString out = home() + QStringLiteral("out/%1-%2").arg(number).arg(line.entry);
        QDir(out).removeRecursively();
        const QString pdf = out + ".pdf";
        // The user's answers to this command's boxes; a box it did not expect fails the census.
        ui::Responder user;
        user.setFailureHandler(
            [this, &line](const QString& box) { unexpected << QString::fromUtf8(line.entry) + ": " + box; });
        user.onInput(QStringLiteral("个数"), "2")
            .onInput(QStringLiteral("请输入数量"), "1")
            .onInput(QStringLiteral("请输入一个配件编号"), "P1")
            .onInput(QStringLiteral("请输入起始月份"), QDate::currentDate().toString("yyyy-M"))
            .onInput(QStringLiteral("请输入结束月份"), QDate::currentDate().toString("yyyy-M"))
            .onInput(QStringLiteral("请输入要导出的数量"), "1")
            .onMessage(QStringLiteral("图片文件名是否包含价格？"), ui::Button::No)
            .onMessage(QStringLiteral("该操作将打印全部资料"), ui::Button::Yes)
            .onFile(QStringLiteral("另存为"), out + ".jpg")
            .onFile(QStringLiteral("导出数据"), out + ".xlsx", 1)
            .onFile(QStringLiteral("请选择一个文件夹"), out);
        QDir().mkpath(out);

        QSignalSpy notices(form->noticeBox, &NoticeBox::noticeShown);
        const int documentsBefore = recorder.documents().size();
        const int programsBefore = recorder.programs().size();
        QString previewed;
        QStringList windows;
        QTimer player;
        player.setInterval(20);
        QObject::connect(&player, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (auto* preview = qobject_cast<report::PreviewWindow*>(modal)) {
                for (const report::PreparedPage& prepared : preview->report().pages)
                    previewed += prepared.texts().join('\n') + '\n';
                preview->reject();
            } else if (modal->objectName() == "Form_codebar") {
                // A label line as the clerk types it, then 打印; the form stays until closed.
                if (auto* labels = modal->findChild<grid::StringGrid*>("Stringgrid1");
                    labels && labels->cell(0, 1).isEmpty() && !windows.contains(modal->objectName())) {
                    windows << modal->objectName();
                    labels->setCell(0, 1, "C1");
                    labels->setCell(1, 1, "12.50");
                    labels->setCell(2, 1, "2");
                    modal->findChild<QPushButton*>("Button2")->click();
                } else {
                    modal->close();
                }
            } else if (auto* printDialog = qobject_cast<QPrintDialog*>(modal)) {
                // The workstation has no printer: the dialog offers printing to a file.
                if (auto* file = printDialog->findChild<QLineEdit*>("filename"))
                    file->setText(pdf);
                printDialog->printer()->setOutputFormat(QPrinter::PdfFormat);
                printDialog->printer()->setOutputFileName(pdf);
                printDialog->accept();
            } else if (auto* ok = modal->findChild<QPushButton*>(
                           modal->objectName() != "timeoption"  ? "Button1"
                           : QLatin1String(line.entry) == "N59" ? "Button13"
                                                                : "Button11")) {
                // The period dialogs, answered with what they offer.
                windows << modal->objectName();
                ok->click();
            } else {
                windows << modal->objectName();
                modal->close();
            }
        });
        player.start();
        activate();
        // Printing without a printer goes to a PDF without a dialog: this command's file.
        const QByteArray printTarget = qgetenv("OMRANE_PRINT_TO_PDF");
        qputenv("OMRANE_PRINT_TO_PDF", QFile::encodeName(pdf));
        emit form->Commands->ContextMenu->aboutToShow();
        entry->trigger();
        settle();
        player.stop();
        qputenv("OMRANE_PRINT_TO_PDF", printTarget);

        QStringList said;
        for (const QList<QVariant>& notice : notices)
            said << notice.value(0).toString();
        const QString evidence =
            QStringLiteral("notices [%1] windows [%2]").arg(said.join(" | "), windows.join(" "));
        switch (line.output) {
        case Output::Page:
            if (recorder.documents().size() == documentsBefore)
                return "✗ nothing opened> " + evidence;
            return fileText(recorder.documents().last().toLocalFile());
        case Output::Workbook:
            if (recorder.documents().size() == documentsBefore)
                return "✗ nothing opened> " + evidence;
            return workbookText(recorder.documents().last().toLocalFile(), out + "-read.xlsx");
        case Output::Picture:
            return QImage(out + ".jpg").isNull() ? "✗ no picture> " + evidence : QStringLiteral("picture");
        case Output::Folder: {
            const QStringList files = QDir(out).entryList({"*.jpg"}, QDir::Files);
            for (const QString& file : files)
                if (QImage(out + '/' + file).isNull())
                    return "✗ not a picture: " + file + ">";
            return files.isEmpty() ? "✗ no pictures> " + evidence : files.join('\n');
        }
        case Output::Preview:
            return previewed.isEmpty() ? "✗ no preview> " + evidence : previewed;
        case Output::Printed:
            return QFile::exists(pdf) ? pdfText(pdf) : "✗ nothing printed> " + evidence;
        case Output::Host:
            if (recorder.programs().size() == programsBefore)
                return "✗ no request> " + evidence;
            if (!recorder.programs().last().path.endsWith("/reporthost"))
                return "✗ started " + recorder.programs().last().path + ">";
            return printedByHost(recorder.programs().last().arguments, pdf);
        case Output::Notice:
            return said.join('\n');
        }
        return {};
    }

    QStringList unexpected;
};

TEST_F(DocumentCensus, EveryDocumentCommandMakesItsDocumentWithItsData) {
    qputenv("OMRANE_PRINT_TO_PDF", QFile::encodeName(home() + "out/printer.pdf"));
    logInAsAdministrator();
    form->Settings->ViewLevel = 9;
    // The stock list shows today's records of every warehouse.
    showPage(QStringLiteral("配件仓库"));
    click("CheckBox17");
    // The product list shows every product, as 显示全部 makes it.
    showPage(QStringLiteral("产品资料"));
    settle(400);
    focus("Edit69");
    chooseFromContextMenu(QStringLiteral("显示……/显示全部"));

    // Every entry that sounds like a document has its line, or is named as making none.
    QSet<QString> listed;
    for (const Document& line : census())
        listed.insert(QString::fromUtf8(line.entry));
    for (const auto& [action, path] : allEntries()) {
        if (action->menu() || !soundsLikeADocument(path))
            continue;
        const QString name = action->objectName();
        EXPECT_TRUE(listed.contains(name) || notDocuments().contains(name))
            << "no census line for " << name.toStdString() << " " << path.toStdString();
    }

    int number = 0;
    for (const Document& line : census()) {
        SCOPED_TRACE(std::string(line.entry) + " on " + line.page);
        const QString made = run(line, ++number);
        for (const QString& value : line.shown)
            EXPECT_TRUE(made.contains(value)) << value.toStdString() << " missing in:\n"
                                              << made.toStdString();
        EXPECT_FALSE(made.startsWith(QStringLiteral("✗"))) << made.toStdString();
    }
    qunsetenv("OMRANE_PRINT_TO_PDF");
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join('\n').toStdString();
    EXPECT_TRUE(form->isVisible());
}

} // namespace
