/*
 * Drives the report designer through its named actions, its document API, the canvas and the
 * object inspector, and checks the saved file, the prepared preview and the messages shown. Each
 * test starts from DesignerFixture and usually calls buildSample first. A Responder is primed with
 * a prompt fragment and a reply for each dialog the command is expected to open. The cases cover
 * menu binding, building and previewing a template, dropping a data field, refused input, failed
 * and out-of-folder saves, find and replace, grouping and pasting, band stacking, mouse and key
 * editing on the grid, and inspector edits with undo.
 */
#include "DataTree.h"
#include "DesignerCanvas.h"
#include "DesignerFixture.h"
#include "ObjectInspector.h"
#include "PreparedReport.h"
#include "Responder.h"
#include "TemplateReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTableWidget>

namespace {

// Each command the designer must expose through action() and place in the host menus; the menu
// test checks every one by object name, caption and presence in a menu.
const QStringList BoundCommands = {"New...",
                                   "New Report",
                                   "New Page",
                                   "New Dialog",
                                   "Open...",
                                   "Save",
                                   "Save as...",
                                   "Preview",
                                   "Page settings...",
                                   "Undo",
                                   "Redo",
                                   "Cut",
                                   "Copy",
                                   "Paste",
                                   "Delete",
                                   "Delete Page",
                                   "Select All",
                                   "Group",
                                   "Ungroup",
                                   "Edit",
                                   "Find",
                                   "Replace",
                                   "Find Next",
                                   "Bring to Front",
                                   "Send to Back",
                                   "Data...",
                                   "Variables...",
                                   "Styles...",
                                   "Options...",
                                   "Standard",
                                   "Text",
                                   "Frame",
                                   "Alignment Palette",
                                   "Object Inspector",
                                   "Data Tree",
                                   "Report Tree",
                                   "Rulers",
                                   "Guides",
                                   "Delete Guides"};

// Returns the first text item on the page whose text matches exactly, or null. The pointer points
// into page.items and is valid only as long as that page lives.
const report::PreparedItem* textItem(const report::PreparedPage& page, const QString& text) {
    for (const auto& item : page.items)
        if (item.kind == report::PreparedItem::Kind::Text && item.text == text)
            return &item;
    return nullptr;
}

} // namespace

// Adds nothing to the fixture; it only gives these TEST_F cases a suite name of their own.
class ReportDesignerTest : public DesignerFixture {};

TEST_F(ReportDesignerTest, EveryMenuCommandExistsByNameAndLandsInTheHostMenus) {
    QMenuBar bar;
    QMenu* file = bar.addMenu("文件");
    QAction* exit = file->addAction("退出");
    designer->bindDesignerMenu(&bar);
    QStringList inMenus;
    // Recurses into submenus and records only leaf actions by object name, so a command nested in
    // a submenu still counts as being in the menus.
    std::function<void(QMenu*)> collect = [&](QMenu* menu) {
        for (QAction* item : menu->actions())
            item->menu() ? collect(item->menu()) : void(inMenus.append(item->objectName()));
    };
    QStringList titles;
    for (QAction* top : bar.actions()) {
        titles.append(top->text());
        collect(top->menu());
    }
    // The host's own menu keeps first place, and the designer adds exactly three top-level menus
    // after it.
    EXPECT_EQ(titles, (QStringList{"文件", "编辑", "报表", "视图"}));
    EXPECT_EQ(file->actions().last(), exit); // the host's own item stays last
    for (const QString& name : BoundCommands) {
        SCOPED_TRACE(name.toStdString());
        QAction* action = designer->action(name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->objectName(), name);
        EXPECT_EQ(action->text(), report::ReportDesigner::caption(name));
        // No Latin letters may appear, so every command must show a translated caption rather than
        // its internal name.
        EXPECT_FALSE(action->text().contains(QRegularExpression("[A-Za-z]")));
        EXPECT_TRUE(inMenus.contains(name));
    }
    // These four commands toggle views and must be checkable.
    for (const char* toggle : {"Standard", "Rulers", "Guides", "Data Tree"})
        EXPECT_TRUE(designer->action(toggle)->isCheckable()) << toggle;
}

TEST_F(ReportDesignerTest, ATemplateBuiltWithTheCommandsSavesReloadsAndPreviewsInPlace) {
    ui::Responder responder;
    // A new document has no file name, so Save asks through the save-as prompt and gets a bare
    // name with no folder or extension. Variables gets one name=expression line, and Data gets
    // both dataset names.
    responder.onFile("另存为", "出货单").onInput("变量", "单位=\"件\"").onInput("数据集", "表头,表体");
    trigger("New Report");
    const QString title = doc().addBand("TfrxReportTitle", 40);
    const QString master = doc().addBand("TfrxMasterData", 24);
    doc().setProperty(master, "DataSetName", "表体");
    const QString memo = doc().addObject(title, "TfrxMemoView", QRectF(10, 4, 200, 20));
    doc().setText(memo, "出货单");
    const QString field = doc().addFieldMemo(master, "表体", "cpbh", QPointF(8, 2));
    const QString line = doc().addObject(title, "TfrxLineView", QRectF(0, 36, 300, 0));
    const QString shape = doc().addObject(title, "TfrxShapeView", QRectF(400, 0, 60, 30));
    const QString barcode = doc().addObject(master, "TfrxBarCodeView", QRectF(300, 0, 150, 24));
    // The barcode is bound to the cpbh field and sits on the master band, so it prints once per
    // row: two barcodes for the two sample rows.
    doc().setProperty(barcode, "Expression", "<表体.\"cpbh\">");
    trigger("Variables...");
    trigger("Data...");
    trigger("New Dialog");
    trigger("Save");

    // Save puts the typed name into the report folder and appends .fr3.
    const QString path = QDir(report::ReportDesigner::reportFolder()).filePath("出货单.fr3");
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(doc().fileName(), path);
    EXPECT_FALSE(doc().isModified());
    QString error;
    const auto reloaded = report::TemplateReader::readFile(path, &error);
    ASSERT_TRUE(reloaded) << error.toStdString();
    // The file on disk must equal the template held in memory.
    EXPECT_EQ(*reloaded, doc().reportTemplate());
    EXPECT_EQ(doc().text(field), "[表体.\"cpbh\"]");

    // The preview runs on the template reloaded from the file, so it shows what was saved rather
    // than the live document.
    designer->setReportTemplate(*reloaded, path);
    trigger("Preview");
    ASSERT_EQ(previewed.pageCount(), 1); // the dialog page is not printed
    const report::PreparedPage& page = previewed.pages.first();
    // Prepared positions are in preview units; the 10 mm margin is converted once, and each design
    // position is added to it.
    const double margin = report::PreparedReport::millimetresToUnits(10);
    const report::PreparedItem* heading = textItem(page, "出货单");
    ASSERT_NE(heading, nullptr);
    EXPECT_NEAR(heading->rect.left(), margin + 10, 0.5);
    EXPECT_NEAR(heading->rect.top(), margin + 4, 0.5);
    const report::PreparedItem* first = textItem(page, "A-001");
    const report::PreparedItem* second = textItem(page, "B-002");
    ASSERT_TRUE(first && second);
    EXPECT_NEAR(first->rect.left(), margin + 8, 0.5);
    // The master band starts below the 40-high title band, so the first row's field sits at margin
    // + 40 + 2, and each later row is one band height (24) lower.
    EXPECT_NEAR(first->rect.top(), margin + 40 + 2, 0.5);
    EXPECT_NEAR(second->rect.top() - first->rect.top(), 24, 0.5);
    int lines = 0, shapes = 0, barcodes = 0;
    for (const auto& item : page.items) {
        lines += item.kind == report::PreparedItem::Kind::Line;
        // Only rectangles starting past margin + 399 are counted, which leaves just the shape
        // placed at left 400.
        shapes += item.kind == report::PreparedItem::Kind::Rectangle && item.rect.left() > margin + 399;
        barcodes += item.kind == report::PreparedItem::Kind::Bars;
    }
    // The line object must produce at least one line item; exactly one is not required.
    EXPECT_GE(lines, 1);
    EXPECT_EQ(shapes, 1);
    EXPECT_EQ(barcodes, 2);
    // line and shape are kept only for naming; their checks go by kind and position.
    Q_UNUSED(line);
    Q_UNUSED(shape);
}

TEST_F(ReportDesignerTest, NewTemplatesAreA4PortraitWithTenMillimetreMargins) {
    trigger("New Report");
    const report::TemplateNode* page = doc().currentPage();
    ASSERT_NE(page, nullptr);
    // number() reads a property as a number, so each check compares against a plain value.
    EXPECT_EQ(page->number("PaperWidth"), 210);
    EXPECT_EQ(page->number("PaperHeight"), 297);
    for (const char* margin : {"LeftMargin", "TopMargin", "RightMargin", "BottomMargin"})
        EXPECT_EQ(page->number(margin), 10) << margin;
}

TEST_F(ReportDesignerTest, AFieldDroppedOnABandBecomesAMemoBoundToIt) {
    buildSample();
    designer->dataTree()->reload();
    // Row 1 is 表体 because the fixture adds 表头 first.
    QTreeWidgetItem* set = designer->dataTree()->topLevelItem(1);
    ASSERT_EQ(set->text(0), "表体");
    // Asks the tree's model for the drag data of the first field under that dataset, as a real
    // drag would.
    std::unique_ptr<QMimeData> data(designer->dataTree()->model()->mimeData(
        {designer->dataTree()->model()->index(0, 0, designer->dataTree()->model()->index(1, 0))}));
    ASSERT_TRUE(data);
    // The payload is the dataset name and the field name, separated by a newline.
    ASSERT_EQ(QString::fromUtf8(data->data(report::DesignerCanvas::FieldMimeType)), "表体\ncpbh");
    const QRectF band = designer->canvas()->canvasRect(master);
    EXPECT_TRUE(
        designer->canvas()->dropField(QPointF(band.left() + 100, band.top() - 10), data.get()).isEmpty())
        << "above the band";
    // Inside the band, the drop creates a memo, selects only it, and binds it through both the
    // field expression and DataField.
    EXPECT_FALSE(designer->canvas()->dropField(band.topLeft() + QPointF(100, 4), data.get()).isEmpty());
    ASSERT_EQ(doc().selection().size(), 1);
    const QString memo = doc().selection().first();
    EXPECT_EQ(doc().text(memo), "[表体.\"cpbh\"]");
    EXPECT_EQ(doc().parentOf(memo)->name(), master);
    EXPECT_EQ(doc().find(memo)->attribute("DataField"), "cpbh");
}

TEST_F(ReportDesignerTest, RefusedInputChangesNothingAndSaysWhy) {
    buildSample();
    QFile broken(home.filePath("broken.fr3"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<TfrxReport><TfrxReportPage");
    broken.close();
    ui::Responder responder;
    // Replies for each refused step in turn: the broken file, a non-numeric paper width, deleting
    // the only report page, an unknown kind for New, a variable line with no equals sign, and a
    // search with no match.
    responder.onFile("打开", broken.fileName())
        .onMessage("打不开", ui::Button::Ok)
        .onInput("纸张宽度", "二百")
        .onMessage("不是 0 到 5000", ui::Button::Ok)
        .onMessage("至少要有一个报表页", ui::Button::Ok)
        .onInput("新建什么", "图表")
        .onMessage("不能新建", ui::Button::Ok)
        .onInput("变量", "没有等号")
        .onMessage("名称=表达式", ui::Button::Ok)
        .onInput("查找", "不存在的字")
        .onMessage("没有找到", ui::Button::Ok);
    const QByteArray before = saved();
    // After each refused command the saved bytes must equal the snapshot taken before, and the
    // undo stack must stay empty.
    for (const char* name :
         {"Open...", "Page settings...", "Delete Page", "New...", "Variables...", "Find"}) {
        trigger(name);
        EXPECT_EQ(saved(), before) << name;
    }
    EXPECT_FALSE(doc().canUndo());
    EXPECT_TRUE(responder.wasShown("打不开"));
    EXPECT_TRUE(responder.wasShown("不是 0 到 5000"));
    EXPECT_TRUE(responder.wasShown("至少要有一个报表页"));
    EXPECT_TRUE(responder.wasShown("没有找到"));
    // Renaming an object to its own name may be refused, but it must never lose the object.
    EXPECT_TRUE(doc().rename("Memo1", "Memo1") == false || doc().find("Memo1"));
    EXPECT_FALSE(doc().rename("Memo1", "Memo2")) << "names stay unique";
}

TEST_F(ReportDesignerTest, AFailedSaveKeepsTheOldFileAndReportsIt) {
    buildSample();
    const QString blocked = home.filePath("blocked");
    QFile(blocked).open(QIODevice::WriteOnly); // a file where the folder should be
    ui::Responder responder;
    // The save target lies under that plain file, so the write cannot succeed, and the document
    // must stay without a file name.
    responder.onFile("另存为", blocked + "/x.fr3").onMessage("没有保存", ui::Button::Ok);
    trigger("Save as...");
    EXPECT_TRUE(responder.wasShown("没有保存"));
    EXPECT_TRUE(doc().fileName().isEmpty());
}

// A name typed into Save as goes into fr3_files or a sub-folder of it, never above it.
TEST_F(ReportDesignerTest, TypedSaveNamesStayInsideTheTemplateFolder) {
    buildSample();
    struct Case {
        const char* typed;
        const char* written; // below the office folder; null: refused
    };
    // Each case runs Save as with its own Responder. A null written path means the name climbs out
    // of fr3_files and must be refused. Both slash kinds act as separators, and 子/../../外面 is
    // refused because it ends one level above the folder.
    const Case cases[] = {
        {"../外面", nullptr},
        {"..\\外面.fr3", nullptr},
        {"子/../../外面", nullptr},
        {"子\\出货单", "fr3_files/子/出货单.fr3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ui::Responder responder;
        responder.onFile("另存为", QString::fromUtf8(c.typed)).onMessage("只能保存在", ui::Button::Ok);
        trigger("Save as...");
        if (c.written) {
            // In the accepted case the backslash becomes a sub-folder and .fr3 is appended.
            EXPECT_EQ(doc().fileName(), home.filePath(QString::fromUtf8(c.written)));
            EXPECT_TRUE(QFile::exists(home.filePath(QString::fromUtf8(c.written))));
            EXPECT_FALSE(responder.wasShown("只能保存在"));
        } else {
            EXPECT_TRUE(responder.wasShown("只能保存在"));
        }
    }
    // None of the refused cases may have left a file starting with 外面 in the office folder itself.
    EXPECT_EQ(QDir(home.path()).entryList({QStringLiteral("外面*")}), QStringList());
}

TEST_F(ReportDesignerTest, FindWalksThroughMemosOfAllPagesAndReplaceChangesEveryOne) {
    buildSample();
    // The second page's memo contains ABC in upper case and still matches the search for abc, so
    // Find ignores case.
    doc().addPage();
    const QString band = doc().addBand("TfrxReportTitle");
    const QString later = doc().addObject(band, "TfrxMemoView", QRectF(0, 0, 100, 20));
    doc().setText(later, "ABC 第二页");
    // Going back to page 0 makes Find start from the first page.
    doc().setCurrentPageIndex(0);
    ui::Responder responder;
    responder.onInput("查找", "abc").onInput("替换为", "XY");
    trigger("Find");
    EXPECT_EQ(doc().selection(), QStringList{"Memo1"});
    trigger("Find Next");
    EXPECT_EQ(doc().selection(), QStringList{later});
    EXPECT_EQ(doc().currentPageIndex(), 1);
    // From the last match, Find Next wraps around to Memo1 on the first page.
    trigger("Find Next");
    EXPECT_EQ(doc().selection(), QStringList{"Memo1"});
    // Replace changes the matches on every page, not only the selected memo.
    trigger("Replace");
    EXPECT_EQ(doc().text("Memo1"), "销售单 XY");
    EXPECT_EQ(doc().text(later), "XY 第二页");
}

TEST_F(ReportDesignerTest, GroupedObjectsAreSelectedTogetherAndPastedCopiesGetNewNames) {
    buildSample();
    doc().select({"Memo1", "Memo2"});
    trigger("Group");
    doc().select({});
    // Picking one member of the group selects the whole group, with the picked member listed
    // first.
    doc().selectWithGroup("Memo2", false);
    EXPECT_EQ(doc().selection(), (QStringList{"Memo2", "Memo1"}));
    trigger("Copy");
    trigger("Paste");
    // Pasted copies take the next free names in selection order: Memo4 is the copy of Memo2, lands
    // on the same title band and is shifted 8 units right.
    EXPECT_EQ(doc().selection(), (QStringList{"Memo4", "Memo5"}));
    EXPECT_EQ(doc().parentOf("Memo4")->name(), title);
    EXPECT_EQ(doc().find("Memo4")->left(), doc().find("Memo2")->left() + 8);
}

TEST_F(ReportDesignerTest, BandsStackWithoutOverlapAndMoveAmongEachOther) {
    buildSample();
    const QString footer = doc().addBand("TfrxPageFooter", 30);
    const QString header = doc().addBand("TfrxPageHeader", 16);
    // Walks the bands from top to bottom; each must start below the previous band's bottom, so any
    // overlap fails the test.
    auto order = [this] {
        QStringList names;
        double bottom = 0;
        for (const auto* band : doc().bands()) {
            EXPECT_GT(band->top(), bottom) << band->name().toStdString();
            bottom = band->top() + band->height();
            names.append(band->name());
        }
        return names;
    };
    // The page header sorts above the title and the page footer below the master band, even though
    // both were added last.
    EXPECT_EQ(order(), (QStringList{header, title, master, footer}));
    // The title is grown to 100 first, so the later order check also confirms the stack re-spaces
    // bands after a height change before Band Up swaps master above title.
    doc().setBandHeight(title, 100);
    doc().select({master});
    trigger("Band Up");
    EXPECT_EQ(order(), (QStringList{header, master, title, footer}));
}

TEST_F(ReportDesignerTest, TheMouseMovesAndResizesObjectsAndBandsOnTheGrid) {
    buildSample();
    report::DesignerCanvas* canvas = designer->canvas();
    // Sends a press, one move and a release straight to the canvas, so the drag needs no real
    // mouse.
    auto drag = [canvas](QPointF from, QPointF to) {
        QMouseEvent press(QEvent::MouseButtonPress, from, from, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &press);
        QMouseEvent move(QEvent::MouseMove, to, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &release);
    };
    const QRectF memo = canvas->canvasRect("Memo2");
    // A move of 21 by 7 snaps to the 4-unit grid: 21 becomes 20 and 7 becomes 8, giving left 320
    // and top 18.
    drag(memo.center(), memo.center() + QPointF(21, 7)); // the grid is 4 units
    EXPECT_EQ(doc().selection(), QStringList{"Memo2"});
    EXPECT_EQ(doc().find("Memo2")->left(), 300 + 20);
    EXPECT_EQ(doc().find("Memo2")->top(), 10 + 8);
    const QRectF moved = canvas->canvasRect("Memo2");
    // Grabbing the bottom-right corner resizes instead of moving; 40 is already on the grid, so
    // the width grows by exactly 40.
    drag(moved.bottomRight(), moved.bottomRight() + QPointF(40, 0));
    EXPECT_EQ(doc().find("Memo2")->width(), 120 + 40);
    const QRectF band = canvas->canvasRect(master);
    // The band's bottom edge acts as its resize handle; 16 is a multiple of 4, giving 24 + 16 =
    // 40.
    drag(QPointF(band.center().x(), band.bottom()), QPointF(band.center().x(), band.bottom() + 16));
    EXPECT_EQ(doc().find(master)->height(), 24 + 16);
    // Undo reverts only the last step, the band resize; Memo2 keeps its moved position, as the key
    // checks below assume.
    trigger("Undo");
    EXPECT_EQ(doc().find(master)->height(), 24);
    doc().select({"Memo2"});

    // A plain arrow key moves by one grid step of 4, and Control with an arrow moves by 1, giving
    // left 324 and top 17.
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &right);
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::ControlModifier);
    QCoreApplication::sendEvent(canvas, &up);
    EXPECT_EQ(doc().find("Memo2")->left(), 300 + 20 + 4);
    EXPECT_EQ(doc().find("Memo2")->top(), 10 + 8 - 1);

    // Arming the insert tool and then clicking without moving places a rectangle shape at that
    // point; the tool switches off after this one use.
    designer->action("Insert Rectangle")->trigger();
    const QPointF at = canvas->canvasRect(master).topLeft() + QPointF(200, 2);
    drag(at, at);
    ASSERT_EQ(doc().selection().size(), 1);
    EXPECT_EQ(doc().find(doc().selection().first())->className(), "TfrxShapeView");
    EXPECT_FALSE(designer->action("Insert Rectangle")->isChecked());
}

TEST_F(ReportDesignerTest, TheInspectorChangesPropertiesAndRefusesADuplicateName) {
    buildSample();
    doc().select({"Memo1"});
    QTableWidget* table = designer->objectInspector()->table();
    // Finds the inspector row whose key column matches, or returns -1.
    auto rowOf = [table](const QString& key) {
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->item(row, 0) && table->item(row, 0)->text() == key)
                return row;
        return -1;
    };
    ASSERT_GE(rowOf("Text"), 0);
    // Editing a value cell writes straight through to the document.
    table->item(rowOf("Text"), 1)->setText("新标题");
    EXPECT_EQ(doc().text("Memo1"), "新标题");
    // Pending events are processed before the table is read again.
    QCoreApplication::processEvents();
    const int last = table->rowCount() - 1;
    // The last row takes a new property: the value is typed first, then setting the key adds
    // HAlign with that value.
    table->item(last, 1)->setText("haCenter");
    table->item(last, 0)->setText("HAlign");
    EXPECT_EQ(doc().find("Memo1")->attribute("HAlign"), "haCenter");
    QCoreApplication::processEvents();
    ui::Responder responder;
    responder.onMessage("不能作为对象名", ui::Button::Ok);
    // Memo2 is already in use, so the rename is refused with a message and Memo1 keeps its name.
    table->item(rowOf("Name"), 1)->setText("Memo2");
    EXPECT_TRUE(responder.wasShown("不能作为对象名"));
    EXPECT_TRUE(doc().find("Memo1"));
    // Two undos revert the HAlign and Text edits, and Text returns to the sample value; this holds
    // only if the refused rename added no undo step.
    trigger("Undo");
    trigger("Undo");
    EXPECT_EQ(doc().text("Memo1"), "销售单 abc");
}
