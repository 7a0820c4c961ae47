#include "ViewerFixture.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>

#include "ordermgr/picview/BatchLetteringDialog.h"

namespace {

const QString Code1 = QStringLiteral("AB-000000000001");
const QString Code2 = QStringLiteral("AB-000000000002");
const QString Code3 = QStringLiteral("AB-000000000003");
const QString OverwriteQuestion =
    QStringLiteral("您选择了覆盖原文件，这些文字将会修改到本地缓存文件，是否继续？");
const QString CopyQuestion = QStringLiteral("您选择了创建副本，这些文字修改将不会体现到报表上，是否继续？");

// The batch window as 批量写字…… opens it; the step runs while it is shown modally, then it is
// closed.
class BatchTest : public ViewerTest {
protected:
    QString label;

    void batch(const std::function<void(BatchLetteringDialog*)>& step) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<BatchLetteringDialog*>(QApplication::activeModalWidget());
            if (!window) {
                ADD_FAILURE() << "the batch window did not open";
                return;
            }
            ran = true;
            step(window);
            label = window->findChild<QLabel*>("Label4")->text();
            window->findChild<QPushButton*>("Button2")->click();
        });
        item("N9")->trigger();
        EXPECT_TRUE(ran);
    }

    static void start(BatchLetteringDialog* window, int first, int last) {
        window->findChild<QLineEdit*>("Edit1")->setText(QString::number(first));
        window->findChild<QLineEdit*>("Edit2")->setText(QString::number(last));
        window->findChild<QPushButton*>("Button1")->click();
    }
};

// Lines 1 to 3 with {当前编号}: each line's picture gets its own product code where the text stands
// on the viewer's picture, and the editor is told of each picture during the run, so that it shows
// the new pictures at once. The line without a usable picture code is passed over.
TEST_F(BatchTest, EachLineGetsItsOwnCode) {
    addLine(Code1);
    addLine(QStringLiteral("SHORT"));
    addLine(Code3);
    const QString file1 = writePicture(Code1 + ".jpg", QSize(400, 300));
    const QString file3 = writePicture(Code3 + ".jpg", QSize(400, 300));
    const QImage wanted1 = expected(file1, {{QPoint(40, 40), Code1}});
    const QImage wanted3 = expected(file3, {{QPoint(40, 40), Code3}});
    open(file1, 1);
    view->findChild<QLabel*>("Image1")->move(0, 0);
    writeAt(QPoint(40, 40), "x");
    responder.onMessage(OverwriteQuestion, ui::Button::Yes);
    inCall = true;
    batch([&](BatchLetteringDialog* window) {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("批量写字－设置"));
        EXPECT_EQ(window->findChild<QLineEdit*>("Edit2")->text(), "3") << "the editor's number of lines";
        EXPECT_EQ(window->findChild<QPushButton*>("Button2")->text(), QStringLiteral("取消"));
        auto* entries = window->findChild<QComboBox*>("ComboBox2");
        auto* text = window->findChild<QComboBox*>("ComboBox1");
        EXPECT_EQ(text->currentText(), "x");
        text->setCurrentText(QStringLiteral("{当前编号}"));
        EXPECT_EQ(entries->currentText(), QStringLiteral("40,40,{当前编号}"));
        start(window, 1, 3);
        EXPECT_EQ(window->findChild<QPushButton*>("Button2")->text(), QStringLiteral("关闭"));
    });
    inCall = false;
    EXPECT_EQ(label,
              QStringLiteral("操作完成！写入了 2 个图片。\n跳过了第 2 行（编号不足15位或找不到图片）。"));
    EXPECT_EQ(QImage(file1), wanted1);
    EXPECT_EQ(QImage(file3), wanted3);
    ASSERT_EQ(reloads.size(), 2);
    EXPECT_EQ(reloads[0].line, 1);
    EXPECT_EQ(reloads[0].file, file1);
    EXPECT_EQ(reloads[1].line, 3);
    EXPECT_EQ(reloads[1].file, file3);
    EXPECT_TRUE(reloads[0].sent && reloads[1].sent) << "told during the run";
    EXPECT_EQ(view->fileName(), file1) << "the viewer's own file and line come back";
    EXPECT_EQ(view->line(), 1);
    EXPECT_FALSE(view->changed()) << "its own line was written";
    view->close();
}

// Two lines on the same picture write on it in turn, each over what the one before saved, while
// the next line's picture is read during the work on the one before it. The editor, told of each
// picture while the next one is written, reads each picture whole as its line saved it.
TEST_F(BatchTest, LinesSharingAPictureWriteOnItInTurn) {
    addLine(Code1);
    addLine(Code1);
    addLine(Code2);
    addLine(Code1);
    const QString file1 = writePicture(Code1 + ".jpg", QSize(400, 300));
    const QString file2 = writePicture(Code2 + ".jpg", QSize(400, 300));
    const QImage wanted2 = expected(file2, {{QPoint(40, 40), "x"}});
    const QImage once1 = expected(file1, {{QPoint(40, 40), "x"}});
    const QImage twice1 = expected(path("expected.jpg"), {{QPoint(40, 40), "x"}});
    const QImage wanted1 = expected(path("expected.jpg"), {{QPoint(40, 40), "x"}});
    open(file1, 1);
    view->findChild<QLabel*>("Image1")->move(0, 0);
    writeAt(QPoint(40, 40), "x");
    responder.onMessage(OverwriteQuestion, ui::Button::Yes);
    editorPause = 30; // an editor slow to read: the next save must not overtake its read
    inCall = true;
    batch([&](BatchLetteringDialog* window) { start(window, 1, 4); });
    inCall = false;
    EXPECT_EQ(label, QStringLiteral("操作完成！写入了 4 个图片。"));
    EXPECT_EQ(QImage(file1), wanted1) << "three lines, three texts over each other's saves";
    EXPECT_EQ(QImage(file2), wanted2);
    ASSERT_EQ(reloads.size(), 4);
    EXPECT_EQ(reloads[2].file, file2);
    const QImage toldOf[] = {once1, twice1, wanted2, wanted1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(reloads[i].line, i + 1);
        EXPECT_EQ(reloads[i].picture, toldOf[i])
            << "the picture of line " << i + 1 << " as the editor read it";
    }
    view->close();
}

// Relative positions scale the point from the viewer's picture to each line's; absolute ones keep
// it. Copies leave the cached pictures as they were.
TEST_F(BatchTest, RelativeAndAbsolutePositionsOnTwoSizes) {
    addLine(Code1);
    addLine(Code2);
    const QString file1 = writePicture(Code1 + ".jpg", QSize(400, 300));
    const QString file2 = writePicture(Code2 + ".jpg", QSize(800, 600));
    const auto bytes = [](const QString& file) {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    const QByteArray cached2 = bytes(file2);
    const struct {
        const char* mode;
        QPoint onLarge;
    } cases[] = {{"RadioButton1", QPoint(100, 60)}, {"RadioButton2", QPoint(50, 30)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const QImage wanted1 = expected(file1, {{QPoint(50, 30), "T"}});
        const QImage wanted2 = expected(file2, {{c.onLarge, "T"}});
        open(file1, 1);
        view->findChild<QLabel*>("Image1")->move(0, 0);
        writeAt(QPoint(50, 30), "T");
        responder.onMessage(CopyQuestion, ui::Button::Yes).once();
        batch([&](BatchLetteringDialog* window) {
            window->findChild<QRadioButton*>(c.mode)->setChecked(true);
            window->findChild<QRadioButton*>("RadioButton3")->setChecked(true);
            start(window, 1, 2);
        });
        const QString copy1 = reloads.value(reloads.size() - 2).file;
        const QString copy2 = reloads.value(reloads.size() - 1).file;
        EXPECT_TRUE(copy1.startsWith(path(Code1 + "(")));
        EXPECT_TRUE(copy2.startsWith(path(Code2 + "(")));
        EXPECT_EQ(QImage(copy1), wanted1);
        EXPECT_EQ(QImage(copy2), wanted2);
        EXPECT_EQ(bytes(file2), cached2) << "the cached picture stays";
        QTest::mouseClick(button("SpeedButton7"), Qt::LeftButton);
    }
}

// 停止 after two lines: the run ends before the third, says how many were done, and the window
// can be closed again; closing it during a run only asks it to stop. The editor hears of the
// first picture while the second is written, so a stop asked for then comes after the second.
TEST_F(BatchTest, StopAfterTwoLines) {
    for (const QString& code : {Code1, Code2, Code3}) {
        addLine(code);
        writePicture(code + ".jpg", QSize(200, 150));
    }
    open(path(Code1 + ".jpg"), 1);
    writeAt(QPoint(10, 10), "s");
    responder.onMessage(OverwriteQuestion, ui::Button::Yes);
    BatchLetteringDialog* running = nullptr;
    afterReload = [&](int count) {
        if (count == 1) {
            running->close();
            EXPECT_TRUE(running->isVisible()) << "closing during a run is refused";
        }
    };
    batch([&](BatchLetteringDialog* window) {
        running = window;
        start(window, 1, 3);
        EXPECT_TRUE(window->findChild<QPushButton*>("Button1")->isEnabled());
        EXPECT_EQ(window->findChild<QPushButton*>("Button2")->text(), QStringLiteral("关闭"));
    });
    EXPECT_EQ(label, QStringLiteral("操作被取消。已经处理了 2 个图片。")) << "the close asked for the stop";
    afterReload = [&](int count) {
        if (count == 1)
            QTest::mouseClick(running->findChild<QPushButton*>("Button2"), Qt::LeftButton);
    };
    reloads.clear();
    batch([&](BatchLetteringDialog* window) { start(window, 1, 3); });
    EXPECT_EQ(label, QStringLiteral("操作被取消。已经处理了 2 个图片。"));
    EXPECT_EQ(reloads.size(), 2) << "the editor is told of the second picture when the run stops";
    EXPECT_FALSE(running->isVisible());
    QTest::mouseClick(button("SpeedButton7"), Qt::LeftButton);
}

// Lines whose codes are all shorter than 15 characters have no picture to write: the run says
// that nothing was written and which lines it passed over, and the pictures stay as they were.
TEST_F(BatchTest, ShortCodesWriteNothingAndSaySo) {
    addLine(Code1);
    addLine(QStringLiteral("AB-1"));
    addLine(QStringLiteral("AB-2"));
    const QString file1 = writePicture(Code1 + ".jpg", QSize(200, 150));
    const QString shortFile = writePicture(QStringLiteral("AB-1.jpg"), QSize(200, 150));
    const QImage before = QImage(shortFile);
    open(file1, 1);
    writeAt(QPoint(10, 10), "s");
    responder.onMessage(OverwriteQuestion, ui::Button::Yes);
    batch([&](BatchLetteringDialog* window) { start(window, 2, 3); });
    EXPECT_EQ(label, QStringLiteral("没有写入任何图片。\n跳过了第 2、3 行（编号不足15位或找不到图片）。"));
    EXPECT_TRUE(reloads.isEmpty());
    EXPECT_EQ(QImage(shortFile), before);
    // The text written on the shown picture is left unsaved.
    responder.onMessage(QStringLiteral("图片已经更改，是否保存一个副本？"), ui::Button::No);
    view->close();
}

// Without a text written first the batch only says so.
TEST_F(BatchTest, NothingWrittenNothingToRepeat) {
    addLine(Code1);
    open(writePicture(Code1 + ".jpg", QSize(200, 150)), 1);
    responder.onMessage(QStringLiteral("请先在当前图片上添加文字，然后在执行批量添加操作。"), ui::Button::Ok);
    item("N9")->trigger();
    EXPECT_TRUE(responder.wasShown(QStringLiteral("请先在当前图片上添加文字")));
    EXPECT_EQ(view->batchWindow(), nullptr);
    view->close();
}

} // namespace
