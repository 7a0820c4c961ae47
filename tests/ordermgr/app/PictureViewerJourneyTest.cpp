/*
 * Opens a four-line order in the order editor and drives the picture viewer that a double click on
 * a line picture opens. The journey writes text on a picture, saves it over the cached file,
 * repeats a text over every line in the batch window and reaches every viewer button and menu
 * entry. The fixture makes cached JPEGs under temp for three codes and a default picture for the
 * fourth, then waits for the editor to show them. Modal windows are handled by whenModal
 * callbacks, registered before the click that opens them, which run while the window is up.
 */
#include "JourneyFixture.h"
#include "TestSql.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

#include "OrderLinesGrid.h"
#include "StringGridModel.h"
#include "ordermgr/core/OrderDataModule.h"
#include "ordermgr/editor/OrderEditorWindow.h"
#include "ordermgr/editor/OrderEditors.h"
#include "ordermgr/picview/PictureAnnotation.h"

namespace {

// The three product codes that have a cached picture; each file is temp/<code>.jpg.
const QStringList Codes{QStringLiteral("JP-000000000001"), QStringLiteral("JP-000000000002"),
                        QStringLiteral("JP-000000000003")};

// The clerk opens an order with three lines in the editor, double-clicks a line picture and writes
// on it in the picture viewer.
class PictureViewerJourneyTest : public OrderJourneyTest {
protected:
    // Set by openEditor to the editor that is current after 详细…; every helper reads its grid.
    OrderEditorWindow* editor = nullptr;

    void SetUp() override {
        OrderJourneyTest::SetUp();
        if (HasFatalFailure())
            return;
        // The picture cache folder that cacheFile points into.
        ASSERT_TRUE(QDir().mkpath(home() + "temp"));
        testsql::exec(form->data().IBTransaction3,
                      "insert into ordertable(odid, cstid, odywy, odzdrq, odjhrq, odzk, oddj, odbdjy) "
                      "values('JP1', 'C1', :y, current_date, current_date, 100, 0, '0')",
                      {{"y", login.name}});
        for (int i = 0; i < Codes.size(); ++i) {
            // Widths of 320, 400 and 480 make the three pictures differ from each other.
            QImage picture(320 + 80 * i, 240, QImage::Format_RGB32);
            picture.fill(QColor(240, 240, 230));
            ASSERT_TRUE(picview::saveJpeg(picture, cacheFile(i)));
            // KUOZHAN6 values 1, 6, 11 and, below, 16 equal 5 * line + 1, the grid row where
            // linePicture and openViewer find each line's picture.
            testsql::exec(form->data().IBTransaction3,
                          "insert into orderdtltable(id, cpid, cpid2, cpmc, cpdw, cpdj, KUOZHAN6) "
                          "values('JP1', :c, 'GP', 1, 'Pc', 1, :k)",
                          {{"c", Codes[i]}, {"k", 5 * i + 1}});
        }
        // A fourth line whose code has no picture: the default picture stands in.
        ASSERT_TRUE(QDir().mkpath(home() + "打印模板"));
        QImage grey(200, 150, QImage::Format_RGB32);
        grey.fill(Qt::gray);
        // No cache file exists for JP-NOPICTURE-0004, so this file is what its line shows.
        ASSERT_TRUE(picview::saveJpeg(grey, defaultPicture()));
        testsql::exec(form->data().IBTransaction3,
                      "insert into orderdtltable(id, cpid, cpid2, cpmc, cpdw, cpdj, KUOZHAN6) "
                      "values('JP1', 'JP-NOPICTURE-0004', 'GP', 1, 'Pc', 1, 16)");
        openEditor();
    }

    QString defaultPicture() const { return home() + "打印模板/default.jpg"; }

    QString cacheFile(int line) const { return home() + "temp/" + Codes[line] + ".jpg"; }

    // The order tab, the order picked in the list, "详细…".
    void openEditor() {
        clickTab(OrderMainWindow::OrderEntryPage);
        QWidget* sheet = form->pageSheet(PageHost::OrderEntryPage);
        clickButton(sheet, "SpeedButton10");
        auto* list = sheet->findChild<QTreeView*>("ListView1");
        ASSERT_TRUE(list);
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            if (index.data().toString() == "JP1") {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
                settle();
            }
        }
        clickButton(sheet, "SpeedButton21");
        editor = OrderEditors::of(*form)->current();
        ASSERT_TRUE(editor);
        // The line pictures appear after the editor opens, so the loop settles up to 50 times
        // until the third line has one.
        for (int turn = 0; turn < 50 && linePicture(2).isNull(); ++turn)
            settle();
        ASSERT_FALSE(linePicture(2).isNull()) << "the line pictures load";
    }

    QImage linePicture(int line) const {
        // Column 1 of the line's first grid row holds the picture; a null image means it has not
        // loaded yet.
        return editor->findChild<grid::OrderLinesGrid*>("AdvStringGrid1")->picture(1, 5 * line + 1);
    }

    // A double click on the line's picture; the step runs in the viewer it opens.
    void openViewer(int line, const std::function<void(QDialog*)>& step) {
        bool opened = false;
        // Registered before the double click, because the modal viewer's handling has to run while
        // it is open.
        whenModal([&](QWidget* modal) {
            auto* viewer = qobject_cast<QDialog*>(modal);
            ASSERT_TRUE(viewer && viewer->objectName() == "TPictureView")
                << modal->objectName().toStdString();
            opened = true;
            step(viewer);
            // A step that did not close the viewer closes it with SpeedButton7, so the double
            // click returns and the next step starts with no modal window.
            if (viewer->isVisible())
                QTest::mouseClick(viewer->findChild<QToolButton*>("SpeedButton7"), Qt::LeftButton);
        });
        grid::OrderLinesGrid* grid = editor->findChild<grid::OrderLinesGrid*>("AdvStringGrid1");
        const QRect cell = grid->visualRect(grid->cellModel()->indexOf(1, 5 * line + 1));
        // A point just inside the cell's top-left corner, whatever the cell's size.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(5, 5));
        settle();
        // opened stays false when no modal appeared at all.
        EXPECT_TRUE(opened) << "the viewer opened";
    }

    // A right click on the picture, 写字…… from its menu, the text typed and Enter.
    static void write(QDialog* viewer, const QString& text) {
        auto* image = viewer->findChild<QLabel*>("Image1");
        // The right click at (30, 20) on Image1 pops up PopupMenu1, whose N1 entry opens the Edit1
        // text box.
        QTest::mouseClick(image, Qt::RightButton, {}, QPoint(30, 20));
        auto* menu = viewer->findChild<QMenu*>("PopupMenu1");
        ASSERT_TRUE(menu->isVisible());
        QAction* item = viewer->findChild<QAction*>("N1");
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        settle();
        auto* box = viewer->findChild<QLineEdit*>("Edit1");
        ASSERT_TRUE(box->isVisible());
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
};

// A text written on the first line's picture and 保存: the cached picture holds it and the editor
// shows it. Then {当前编号} repeated over all lines by 批量添加: each picture gets its own code and the
// editor shows the new pictures before the batch window closes.
TEST_F(PictureViewerJourneyTest, WriteSaveAndRepeatOverTheLines) {
    // Read before the write so that the saved file can be compared with it.
    const QImage before = QImage(cacheFile(0));
    openViewer(0, [&](QDialog* viewer) {
        EXPECT_EQ(viewer->windowTitle(), QStringLiteral("图片浏览，点击鼠标右键可在图片上添加文字。"));
        write(viewer, "AB");
        QTest::mouseClick(viewer->findChild<QToolButton*>("SpeedButton4"), Qt::LeftButton);
        // SpeedButton4 saves and closes the viewer.
        EXPECT_FALSE(viewer->isVisible());
    });
    EXPECT_NE(QImage(cacheFile(0)), before);
    EXPECT_EQ(linePicture(0), QImage(cacheFile(0))) << "the editor shows the saved picture";

    // Every cached picture before the batch, to see that each one changes.
    QList<QImage> old;
    for (int line = 0; line < 3; ++line)
        old << QImage(cacheFile(line));
    // Answers Yes to the batch's box about overwriting the original files.
    responder.onMessage(QStringLiteral("您选择了覆盖原文件"), ui::Button::Yes);
    openViewer(0, [&](QDialog* viewer) {
        // SpeedButton2 refuses with a box while the picture has no text, so a text is written
        // first.
        write(viewer, "x");
        whenModal([&](QWidget* batch) {
            ASSERT_EQ(batch->windowTitle(), QStringLiteral("批量写字－设置"));
            // {当前编号} stands for each picture's own code, so each of the three files gets a
            // different text.
            batch->findChild<QComboBox*>("ComboBox1")->setCurrentText(QStringLiteral("{当前编号}"));
            QTest::mouseClick(batch->findChild<QPushButton*>("Button1"), Qt::LeftButton);
            EXPECT_TRUE(batch->findChild<QLabel*>("Label4")->text().startsWith(
                QStringLiteral("操作完成！写入了 3 个图片。")))
                << batch->findChild<QLabel*>("Label4")->text().toStdString();
            for (int line = 0; line < 3; ++line) {
                EXPECT_NE(QImage(cacheFile(line)), old[line]) << line;
                // Checked inside the batch window, before Button2 closes it.
                EXPECT_EQ(linePicture(line), QImage(cacheFile(line))) << "shown at once: " << line;
            }
            QTest::mouseClick(batch->findChild<QPushButton*>("Button2"), Qt::LeftButton);
        });
        QTest::mouseClick(viewer->findChild<QToolButton*>("SpeedButton2"), Qt::LeftButton);
    });
    // Both the batch window and the viewer are closed.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// A line whose code has no picture of its own shows the default picture: the viewer opens it with
// nothing to save over, and a batch over the order passes over that line, so the default picture
// every such code shares is never written on.
TEST_F(PictureViewerJourneyTest, TheDefaultPictureIsNeverWrittenOn) {
    QFile file(defaultPicture());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The default picture's bytes, compared at the end to show that no write touched it.
    const QByteArray before = file.readAll();
    file.close();
    // The fourth line's picture may load later than the third one, which openViewer waited for.
    for (int turn = 0; turn < 50 && linePicture(3).isNull(); ++turn)
        settle();
    ASSERT_FALSE(linePicture(3).isNull()) << "the default picture stands in";

    openViewer(3, [&](QDialog* viewer) {
        write(viewer, "x");
        // SpeedButton4, N3 and N6 are disabled here even after a text is written, leaving nothing
        // to save over the shared file.
        EXPECT_FALSE(viewer->findChild<QToolButton*>("SpeedButton4")->isEnabled());
        EXPECT_FALSE(viewer->findChild<QAction*>("N3")->isEnabled());
        EXPECT_FALSE(viewer->findChild<QAction*>("N6")->isEnabled());
    });

    responder.onMessage(QStringLiteral("您选择了覆盖原文件"), ui::Button::Yes);
    openViewer(0, [&](QDialog* viewer) {
        write(viewer, "y");
        whenModal([&](QWidget* batch) {
            // Edit2 reads 4 here, with four lines in the order, including the one without a
            // picture.
            EXPECT_EQ(batch->findChild<QLineEdit*>("Edit2")->text(), "4");
            QTest::mouseClick(batch->findChild<QPushButton*>("Button1"), Qt::LeftButton);
            EXPECT_TRUE(
                batch->findChild<QLabel*>("Label4")->text().startsWith(QStringLiteral("操作完成！写入了")));
            QTest::mouseClick(batch->findChild<QPushButton*>("Button2"), Qt::LeftButton);
        });
        QTest::mouseClick(viewer->findChild<QToolButton*>("SpeedButton2"), Qt::LeftButton);
    });
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes are the same after the batch over all lines.
    EXPECT_EQ(file.readAll(), before);
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

// Every tool button and menu entry of the viewer reaches its routine: a window, a box, a written
// file or the closing of the viewer. None silently does nothing, and one this census does not
// know fails it.
TEST_F(PictureViewerJourneyTest, ViewerCensus) {
    // One row per viewer control. writeFirst puts a text on the picture before the click, and
    // prepare queues the answer to the box the control raises. reached tells whether the control
    // took effect when no new box counts.
    struct Entry {
        const char* name;
        bool writeFirst;
        std::function<void()> prepare;
        std::function<bool(QDialog*)> reached; // besides a box
    };
    // For entries whose only effect is a box.
    const auto none = [](QDialog*) { return false; };
    const auto closed = [](QDialog* viewer) { return !viewer->isVisible(); };
    const auto textBoxOpen = [](QDialog* viewer) {
        return viewer->findChild<QLineEdit*>("Edit1")->isVisible();
    };
    const QString noText = QStringLiteral("请先在当前图片上添加文字");
    // The order matters: SpeedButton5 runs first and leaves temp/<code>(2).jpg, so N6 then writes
    // (3).jpg.
    const QList<Entry> census{
        {"SpeedButton1", false, [] {}, textBoxOpen},
        {"N1", false, [] {}, textBoxOpen},
        {"SpeedButton2", false, [&] { responder.onMessage(noText, ui::Button::Ok).once(); }, none},
        {"N9", false, [&] { responder.onMessage(noText, ui::Button::Ok).once(); }, none},
        {"SpeedButton3", false, [&] { responder.onFont("字体", std::nullopt).once(); }, none},
        {"N5", false, [&] { responder.onFont("字体", std::nullopt).once(); }, none},
        {"SpeedButton4", true, [] {}, closed},
        {"N3", true, [] {}, closed},
        {"SpeedButton5", true, [&] { responder.onMessage("副本的修改效果", ui::Button::Yes).once(); },
         [&](QDialog*) { return QFile::exists(home() + "temp/" + Codes[0] + "(2).jpg"); }},
        {"N6", true, [] {}, [&](QDialog*) { return QFile::exists(home() + "temp/" + Codes[0] + "(3).jpg"); }},
        {"SpeedButton6", true, [&] { responder.onFile("另存", home() + "kept.jpg").once(); },
         [&](QDialog*) { return QFile::exists(home() + "kept.jpg"); }},
        {"N7", true, [&] { responder.onFile("另存", home() + "kept2.jpg").once(); },
         [&](QDialog*) { return QFile::exists(home() + "kept2.jpg"); }},
        {"SpeedButton7", true, [] {}, closed},
    };
    // First pass: the sorted names of every named action and every tool button must equal the
    // census names, so a control added to the viewer without a row here fails.
    openViewer(0, [&](QDialog* viewer) {
        QStringList actual;
        // Unnamed actions are left out of the comparison.
        for (QAction* action : viewer->findChildren<QAction*>())
            if (!action->objectName().isEmpty())
                actual << action->objectName();
        for (QToolButton* button : viewer->findChildren<QToolButton*>())
            actual << button->objectName();
        QStringList known;
        for (const Entry& entry : census)
            known << entry.name;
        actual.sort();
        known.sort();
        EXPECT_EQ(actual, known) << "the census and the viewer differ";
    });
    for (const Entry& entry : census) {
        SCOPED_TRACE(entry.name);
        openViewer(0, [&](QDialog* viewer) {
            if (entry.writeFirst)
                write(viewer, "c");
            entry.prepare();
            // Boxes shown so far, so that a box raised by this control counts as reached.
            const qsizetype boxes = responder.shown().size();
            // A tool button is clicked and must be enabled; any other entry is a menu action
            // triggered directly, without opening the menu.
            if (auto* button = viewer->findChild<QToolButton*>(entry.name)) {
                ASSERT_TRUE(button->isEnabled());
                QTest::mouseClick(button, Qt::LeftButton);
            } else {
                QAction* item = viewer->findChild<QAction*>(entry.name);
                ASSERT_TRUE(item && item->isEnabled());
                item->trigger();
            }
            settle();
            EXPECT_TRUE(responder.shown().size() > boxes || entry.reached(viewer)) << "nothing happened";
            // Escape is sent to a text box left open by SpeedButton1 or N1 before openViewer
            // closes the viewer.
            if (viewer->isVisible() && viewer->findChild<QLineEdit*>("Edit1")->isVisible())
                QTest::keyClick(viewer->findChild<QLineEdit*>("Edit1"), Qt::Key_Escape);
        });
    }
    // No viewer or box is left open after the census.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(responder.unexpected().isEmpty());
}

} // namespace
