#include "PlatingFixture.h"

#include <QFile>

#include "AppFolder.h"
#include "Gbk.h"
#include "ImageBytes.h"
#include "PictureCache.h"
#include "ThumbnailCache.h"

namespace {

using namespace platingcolumn;

class PlatingWindowTest : public PlatingTest {
protected:
    void SetUp() override {
        PlatingTest::SetUp();
        addTransferredOrder("T1", {{"P1", "10", "金色"}, {"P2", "20", ""}, {"P3", "30", "银色"}});
        openAs("li");
    }

    // The delivery note of T1 opened from the tab with the order's lines loaded by 载入.
    PlatingDocumentWindow* loadedNote() {
        PlatingDocumentWindow* window = openFromTab("Button55", "T1");
        EXPECT_TRUE(window);
        if (!window)
            return nullptr;
        typeText(window, "Edit3", "T1");
        click(window, "Button9");
        return window;
    }
    QString storedLines(const QString& number = "T1", PlatingKind kind = PlatingKind::DeliveryNote) {
        return office
            .value("select list(xh || ':' || pjid || ':' || coalesce(shuliang, '-'), ' ') from "
                   "(select * from diandub where id = :id and danjuleixing = :k order by xh)",
                   {{"id", number}, {"k", int(kind)}})
            .toString();
    }
};

// 电镀送货单 opens the delivery note of the chosen transferred order; 载入 fills it from the
// order's three lines (流程单 T11, T12, T13) and saving stores them under the number. Deleting row
// 2 of 3 leaves rows 1 and 2 filled and an empty row 3, which the next save skips.
TEST_F(PlatingWindowTest, LoadOrderLinesSaveAndDeleteARow) {
    PlatingDocumentWindow* window = loadedNote();
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_EQ(window->objectName(), "TForm_diandu");
    EXPECT_EQ(window->windowTitle(), "电镀录入单");
    EXPECT_FALSE(window->isModal());
    grid::StringGrid* grid = linesOf(window);
    EXPECT_EQ(grid->cell(2, 0), "配件编号") << "载入 brings the order's part codes";
    EXPECT_EQ(grid->cell(4, 0), "发货数量");
    EXPECT_EQ(grid->rowHeight(0), 60);
    EXPECT_EQ(grid->cell(0, 3), "3");
    EXPECT_EQ(QStringList({grid->cell(1, 1), grid->cell(1, 2), grid->cell(1, 3)}),
              QStringList({"T11", "T12", "T13"}));
    EXPECT_EQ(rowCells(window, 1),
              QStringList({"T11", "P1", "P1", "10", "0", "0", "0", "0", "0", "", "0", "", "金色"}));
    // The picture column shows the part code's picture.
    ASSERT_TRUE(grid->columnPictures(Picture));

    click(window, "button1");
    EXPECT_EQ(storedLines(), "1:P1:10 2:P2:20 3:P3:30");
    EXPECT_EQ(count("DIANDUH where id = 'T1' and danjuleixing = 0"), 1);
    EXPECT_FALSE(buttonOf(window, "button1")->isEnabled());
    // 查找 shows the stored lines, whose column 2 holds part codes too.
    typeText(window, "Edit2", "T1");
    click(window, "Button7");
    EXPECT_EQ(grid->cell(2, 0), "配件编号");
    EXPECT_EQ(grid->cell(1, 3), "T13");

    grid->setFocus();
    ASSERT_TRUE(grid->selectCell(2, 2));
    responder.onMessage("是否删除第2行", ui::Button::Yes);
    click(window, "Button3");
    EXPECT_TRUE(responder.wasShown("是否删除第2行"));
    EXPECT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(grid->cell(2, 1), "P1");
    EXPECT_EQ(grid->cell(2, 2), "P3");
    EXPECT_EQ(grid->cell(1, 2), "T13");
    EXPECT_EQ(rowCells(window, 3).join(""), "");
    EXPECT_EQ(grid->cell(0, 3), "3");
    click(window, "button1");
    EXPECT_EQ(storedLines(), "1:P1:10 2:P3:30");

    // 增加行 and 插入行 keep the numbering; typing the new row stores it on the next save.
    click(window, "Button4");
    EXPECT_EQ(grid->rowCount(), 5);
    ASSERT_TRUE(grid->selectCell(2, 1));
    click(window, "Button5");
    EXPECT_EQ(grid->cell(2, 2), "P1");
    EXPECT_EQ(grid->cell(0, 5), "5");
    typeIntoCell(grid, 2, 1, "P9");
    typeIntoCell(grid, 4, 1, "7");
    click(window, "button1");
    EXPECT_EQ(storedLines(), "1:P9:7 2:P1:10 3:P3:30");
    EXPECT_EQ(grid->cell(Picture, 1), "P9");
}

// Another workstation saves a received quantity while this window shows the document: this
// window's save of a quantity writes nothing and asks; "否" keeps the typing, "是" shows the
// document as stored.
TEST_F(PlatingWindowTest, SaveOverAChangeElsewhereAsks) {
    PlatingDocumentWindow* window = loadedNote();
    ASSERT_TRUE(window);
    click(window, "button1");
    ASSERT_EQ(storedLines(), "1:P1:10 2:P2:20 3:P3:30");
    OtherWorkstation other(office.data);
    other.exec("update diandub set shoudaoshuliang = 50 where id = 'T1' and xh = 1");

    grid::StringGrid* grid = linesOf(window);
    typeIntoCell(grid, Received, 1, "7");
    const QString question = "电镀录入单 T1 已被其他工作站修改。本次保存没有写入任何数据。";
    responder.onMessage(question, ui::Button::No).once();
    click(window, "button1");
    EXPECT_TRUE(responder.wasShown(question));
    EXPECT_EQ(office.value("select shoudaoshuliang from diandub where id = 'T1' and xh = 1").toInt(), 50);
    EXPECT_EQ(grid->cell(Received, 1), "7");

    responder.onMessage(question, ui::Button::Yes);
    click(window, "button1");
    EXPECT_EQ(office.value("select shoudaoshuliang from diandub where id = 'T1' and xh = 1").toInt(), 50);
    EXPECT_EQ(grid->cell(Received, 1), "50");
    EXPECT_FALSE(buttonOf(window, "button1")->isEnabled());
    EXPECT_TRUE(responder.unexpected().isEmpty()) << responder.unexpected().join("; ").toStdString();
}

// A part code without quantity sent and a quantity with a letter block the save with their
// messages and move to their cells; nothing is stored.
TEST_F(PlatingWindowTest, BadLinesBlockTheSaveAtTheirCell) {
    PlatingDocumentWindow* window = loadedNote();
    ASSERT_TRUE(window);
    grid::StringGrid* grid = linesOf(window);
    typeIntoCell(grid, Sent, 2, "");
    responder.onMessage("第2行发货数量不能为空。", ui::Button::Ok, ui::Responder::Match::Exact);
    click(window, "button1");
    EXPECT_TRUE(responder.wasShown("第2行发货数量不能为空。"));
    EXPECT_EQ(grid->currentColumn(), Sent);
    EXPECT_EQ(grid->currentRow(), 2);

    typeIntoCell(grid, Sent, 2, "20");
    typeIntoCell(grid, Received, 3, "3O");
    responder.onMessage("第3行收到数量包含无效字符。", ui::Button::Ok, ui::Responder::Match::Exact);
    click(window, "button1");
    EXPECT_TRUE(responder.wasShown("第3行收到数量包含无效字符。"));
    EXPECT_EQ(grid->currentColumn(), Received);
    EXPECT_EQ(grid->currentRow(), 3);
    EXPECT_EQ(count("diandub"), 0);
    EXPECT_EQ(count("DIANDUH"), 0);
}

// After 审核 the caption reads 取消审核: the row commands, typing and saving are refused, also
// once the window is opened again; 取消审核 opens the document again.
TEST_F(PlatingWindowTest, AuditedDocumentRefusesChanges) {
    PlatingDocumentWindow* window = loadedNote();
    ASSERT_TRUE(window);
    click(window, "button1");
    click(window, "Button6");
    EXPECT_EQ(buttonOf(window, "Button6")->text(), "取消审核");
    EXPECT_EQ(office.value("select shifoushenhe from DIANDUH where id = 'T1'").toString(), "是");

    grid::StringGrid* grid = linesOf(window);
    for (const auto& [button, message] :
         {std::pair{"Button4", "单据已经审核，不能增加"}, std::pair{"Button3", "单据已经审核，不能删除"},
          std::pair{"Button5", "单据已经审核，不能插入"}, std::pair{"Button8", "单据已经审核，不能清空"}}) {
        SCOPED_TRACE(button);
        responder.onMessage(message, ui::Button::Ok, ui::Responder::Match::Exact);
        grid->selectCell(2, 1);
        click(window, button);
        EXPECT_TRUE(responder.wasShown(message));
    }
    EXPECT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(grid->cell(2, 1), "P1");
    typeIntoCell(grid, 4, 1, "99");
    EXPECT_EQ(grid->cell(4, 1), "10");
    typeText(window, "Edit1", "5");
    responder.onMessage("已经审核的单据不能修改。", ui::Button::Ok, ui::Responder::Match::Exact);
    click(window, "button1");
    EXPECT_TRUE(responder.wasShown("已经审核的单据不能修改。"));

    window->close();
    settle();
    PlatingDocumentWindow* again = openFromTab("Button55", "T1");
    ASSERT_EQ(again, window);
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(buttonOf(again, "Button6")->text(), "取消审核");
    typeIntoCell(linesOf(again), 4, 1, "99");
    EXPECT_EQ(linesOf(again)->cell(4, 1), "10");

    click(again, "Button6");
    EXPECT_EQ(buttonOf(again, "Button6")->text(), "审核");
    EXPECT_FALSE(office.value("select shifoushenhe from DIANDUH where id = 'T1'").isValid());
    typeIntoCell(linesOf(again), 4, 1, "99");
    click(again, "button1");
    EXPECT_EQ(storedLines(), "1:P1:99 2:P2:20 3:P3:30");
}

// 生产总单 opens the production master list of the same order with its own titles; the two
// documents saved in turn both read back intact. A save that fails in the database (the remark of
// line 5 too long) names the row and leaves the stored list.
TEST_F(PlatingWindowTest, ProductionListIsADocumentOfItsOwn) {
    PlatingDocumentWindow* note = loadedNote();
    ASSERT_TRUE(note);
    typeText(note, "ComboBox2", "华美电镀");
    click(note, "button1");

    PlatingDocumentWindow* list = openFromTab("Button57", "T1");
    ASSERT_TRUE(list && list->isVisible());
    ASSERT_NE(list, note);
    EXPECT_EQ(list->objectName(), "TForm_shengchandan");
    EXPECT_EQ(linesOf(list)->cell(2, 0), "配件编号");
    EXPECT_EQ(linesOf(list)->cell(4, 0), "下单数量");
    EXPECT_EQ(linesOf(list)->cell(10, 0), "完成日期");
    EXPECT_EQ(linesOf(list)->cell(2, 1), "");
    typeText(list, "Edit3", "T1");
    click(list, "Button9");
    typeIntoCell(linesOf(list), 4, 1, "11");
    click(list, "button1");

    EXPECT_EQ(storedLines("T1", PlatingKind::DeliveryNote), "1:P1:10 2:P2:20 3:P3:30");
    EXPECT_EQ(storedLines("T1", PlatingKind::ProductionList), "1:P1:11 2:P2:20 3:P3:30");
    EXPECT_EQ(office.value("select dianduchang from DIANDUH where id = 'T1' and danjuleixing = 0").toString(),
              "华美电镀");

    for (int row = 0; row < 2; ++row)
        click(list, "Button4");
    typeIntoCell(linesOf(list), Part, 5, "P5");
    typeIntoCell(linesOf(list), Sent, 5, "5");
    typeIntoCell(linesOf(list), Remark, 5, QString(300, QChar(u'长')));
    // Refused before the save, naming the row, the field and its room.
    responder.onMessage("第5行的备注最多255个字节", ui::Button::Ok);
    click(list, "button1");
    EXPECT_TRUE(responder.wasShown("第5行的备注最多255个字节"));
    EXPECT_EQ(storedLines("T1", PlatingKind::ProductionList), "1:P1:11 2:P2:20 3:P3:30");
    EXPECT_EQ(linesOf(list)->currentRow(), 5);
}

// 打印预览 writes dd.htm in the program folder (GBK, declaring gb2312) with one row per filled
// line, its remark in the 备注 column and the cached picture of its part, and opens it.
TEST_F(PlatingWindowTest, PrintPreviewWritesTheList) {
    ASSERT_TRUE(picturecache::store("P1", imageBytes({64, 48}, Qt::red, "JPEG")));
    PlatingDocumentWindow* window = loadedNote();
    ASSERT_TRUE(window);
    linesOf(window)->selectCell(2, 2);
    responder.onMessage("是否删除第2行", ui::Button::Yes);
    click(window, "Button3");
    typeText(window, "ComboBox2", "华&美");
    click(window, "Button2");

    const QString path = AppFolder::filePath("dd.htm");
    ASSERT_EQ(recorder.documents().size(), 1);
    EXPECT_EQ(recorder.documents().first().toLocalFile(), path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = gbk::decode(file.readAll());
    EXPECT_TRUE(page.contains("charset=gb2312"));
    EXPECT_TRUE(page.contains("电镀厂:华&amp;美 单据号：T1"));
    EXPECT_EQ(page.count("<tr><td>"), 3);
    const QString picture =
        QString::fromLatin1(QUrl::fromLocalFile(picturecache::cacheFile("P1")).toEncoded());
    EXPECT_TRUE(page.contains("<tr><td>T11</td><td>P1</td><td><img src=\"" + picture +
                              "\"></td><td>10</td><td>0</td><td>金色</td></tr>"));
    EXPECT_TRUE(page.contains("<td>T13</td><td>P3</td>"));
    EXPECT_TRUE(page.contains("<td>银色</td></tr>"));

    // The picture column draws the cached file, decoded once.
    grid::StringGrid* grid = linesOf(window);
    const std::shared_ptr<grid::ThumbnailCache> pictures = grid->columnPictures(Picture);
    ASSERT_TRUE(pictures);
    grid->viewport()->repaint();
    const int decodes = pictures->decodes();
    EXPECT_GE(decodes, 1);
    grid->viewport()->repaint();
    EXPECT_EQ(pictures->decodes(), decodes);
    EXPECT_EQ(pictures->file("P1"), picturecache::cacheFile("P1"));
    EXPECT_EQ(pictures->thumbnail("P1", 60).height(), 24);
}

} // namespace

namespace {

// Opened again for another order, the window shows that order's document: the rows of the first
// one are neither shown nor saved under the second number.
TEST_F(PlatingWindowTest, OpeningAnotherOrderShowsItsDocument) {
    addTransferredOrder("T2", {{"Q1", "5", ""}});
    PlatingDocumentWindow* window = loadedNote();
    ASSERT_TRUE(window);
    click(window, "button1");

    PlatingDocumentWindow* again = openFromTab("Button55", "T2");
    ASSERT_EQ(again, window);
    EXPECT_EQ(window->documentNumber(), "T2");
    EXPECT_EQ(linesOf(window)->rowCount(), 2);
    EXPECT_EQ(linesOf(window)->cell(Part, 1), "");
    EXPECT_EQ(window->findChild<QComboBox*>("ComboBox1")->currentText(), "");
    EXPECT_FALSE(buttonOf(window, "button1")->isEnabled());
    EXPECT_EQ(storedLines("T1"), "1:P1:10 2:P2:20 3:P3:30");
    EXPECT_EQ(lineCount("T2"), 0);
}

} // namespace
