/*
 * Drives the layout editor window against a temporary office folder. The fixture points
 * OMRANE_HOME at that folder, and each test opens a window, edits its LayoutText box and presses
 * its buttons. The saved file is then read back through loadLayout and labelJob, as a print would
 * read it. A Responder answers the message boxes the window shows, each expected message once.
 */
#include "Gbk.h"
#include "Responder.h"
#include "TagJob.h"
#include "TagLayoutWindow.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The layout window started without a label file: it shows the office's layout (or the shipped
// default), and what its user types and saves is what the next print reads.
class TagLayoutWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        previousHome = qgetenv("OMRANE_HOME");
        qputenv("OMRANE_HOME", QFile::encodeName(dir.path() + '/'));
    }
    void TearDown() override {
        // When the variable was unset before the test, it is unset again rather than left holding
        // an empty value.
        if (previousHome.isNull())
            qunsetenv("OMRANE_HOME");
        else
            qputenv("OMRANE_HOME", previousHome);
    }
    static QString shownText(tagwriter::TagLayoutWindow& window) {
        return window.findChild<QPlainTextEdit*>("LayoutText")->toPlainText();
    }

    QTemporaryDir dir;
    QByteArray previousHome;
    ui::Responder responder;
};

TEST_F(TagLayoutWindowTest, ANewOfficeSeesTheDefaultAndRestoresIt) {
    tagwriter::TagLayoutWindow window;
    EXPECT_EQ(window.path(), dir.path() + "/tagwriter.lay");
    EXPECT_EQ(shownText(window), tagwriter::defaultLayout().join('\n'));
    window.findChild<QPlainTextEdit*>("LayoutText")->setPlainText("CLS");
    QTest::mouseClick(window.findChild<QPushButton*>("DefaultButton"), Qt::LeftButton);
    EXPECT_EQ(shownText(window), tagwriter::defaultLayout().join('\n'));
    // Nothing is written until the user saves.
    EXPECT_FALSE(QFile::exists(window.path()));
}

TEST_F(TagLayoutWindowTest, AnEditSavedIsWhatTheNextPrintReads) {
    QFile stored(dir.path() + "/tagwriter.lay");
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
    stored.write(gbk::encode(QStringLiteral("// 旧格式\r\nCLS\r\nTEXT 1,1,\"%BH%\"\r\nPRINT 1\r\n")));
    stored.close();

    tagwriter::TagLayoutWindow window;
    // The shown text joins the stored lines with \n, drops the final line break and keeps the
    // remark line.
    EXPECT_EQ(shownText(window), QStringLiteral("// 旧格式\nCLS\nTEXT 1,1,\"%BH%\"\nPRINT 1"));
    window.findChild<QPlainTextEdit*>("LayoutText")
        ->setPlainText(QStringLiteral("CLS\nTEXT 1,1,\"%MC% %DJ%元\"\nPRINT 1,1\n\n"));
    responder.onMessage(QStringLiteral("标签格式已保存。"), ui::Button::Ok).once();
    QTest::mouseClick(window.findChild<QPushButton*>("SaveButton"), Qt::LeftButton);
    // The save message was answered as set up, and no other message came up.
    EXPECT_TRUE(responder.unexpected().isEmpty());

    // GBK, CR LF, the trailing blank lines dropped.
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), gbk::encode(QStringLiteral("CLS\r\nTEXT 1,1,\"%MC% %DJ%元\"\r\nPRINT 1,1\r\n")));
    stored.close();
    const QStringList layout = tagwriter::loadLayout();
    EXPECT_EQ(layout, (QStringList{"CLS", QStringLiteral("TEXT 1,1,\"%MC% %DJ%元\""), "PRINT 1,1"}));
    // Fields 2 and 8 feed %MC% and %DJ%, so the job reads "手链 12.5元"; the empty fields are not
    // used by this layout.
    const QStringList fields{"AB-00123", QStringLiteral("手链"), "A", "B", "", "", "", "12.5"};
    EXPECT_EQ(gbk::decode(tagwriter::labelJob(layout, fields)),
              QStringLiteral("CLS\r\nTEXT 1,1,\"手链 12.5元\"\r\nPRINT 1,1\r\n"));
    // Opened again, the window shows the saved lines.
    tagwriter::TagLayoutWindow again;
    EXPECT_EQ(shownText(again), QStringLiteral("CLS\nTEXT 1,1,\"%MC% %DJ%元\"\nPRINT 1,1"));
}

TEST_F(TagLayoutWindowTest, AFileThatCannotBeWrittenIsReportedAndKeepsTheText) {
    // The parent folder does not exist, so the save cannot create the file.
    tagwriter::TagLayoutWindow window(dir.path() + "/missing/tagwriter.lay");
    window.findChild<QPlainTextEdit*>("LayoutText")->setPlainText("CLS");
    responder.onMessage(QStringLiteral("无法保存标签格式文件"), ui::Button::Ok).once();
    EXPECT_FALSE(window.save());
    // The error message must name the full path the window tried to write.
    EXPECT_TRUE(responder.wasShown(dir.path() + "/missing/tagwriter.lay"));
    EXPECT_EQ(shownText(window), "CLS");
}

} // namespace
