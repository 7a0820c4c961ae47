#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "Responder.h"
#include "TextOnPicture.h"
#include "WindowMessages.h"
#include "ordermgr/picview/PictureAnnotation.h"
#include "ordermgr/picview/PictureViewer.h"

using namespace ordermgr;

// The viewer over an order editor stood in for: the editor's cells by (column, row), the picture
// files of the codes in a folder of the test's own, and the reloads the editor was told of.
class ViewerTest : public ::testing::Test {
protected:
    struct Reload {
        int line;
        QString file;
        bool sent;      // during the viewer's call, not later from the event loop
        QImage picture; // what the editor read from the file when told
    };

    QTemporaryDir folder;
    ui::Responder responder;
    QObject editor;
    QMap<QPair<int, int>, QString> cells;
    int lines = 0;
    QList<Reload> reloads;
    bool inCall = false;
    std::function<void(int count)> afterReload;
    int editorPause = 0; // ms the editor takes before it reads a picture it is told of
    std::unique_ptr<PictureViewer> view;

    void SetUp() override {
        responder.setFailureHandler([](const QString& box) { ADD_FAILURE() << box.toStdString(); });
        ui::setMessageHandler(&editor, ui::WM_RELOAD_LINE_PICTURE,
                              [this](qintptr wParam, const QVariant& lParam) {
                                  EXPECT_EQ(wParam, 16);
                                  const QVariantMap viewer = lParam.toMap();
                                  const QString file = viewer.value("file").toString();
                                  QThread::msleep(editorPause);
                                  reloads << Reload{viewer.value("line").toInt(), file, inCall, QImage(file)};
                                  if (afterReload)
                                      afterReload(int(reloads.size()));
                                  return qintptr(1);
                              });
        view = std::make_unique<PictureViewer>();
        view->resize(1000, 760);
    }

    void TearDown() override { view.reset(); }

    QString path(const QString& name) const { return folder.filePath(name); }

    // A picture of the size with a few bands, so that texts and points can be told apart.
    static QImage sample(const QSize& size) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(QColor(250, 250, 240));
        for (int y = 0; y < size.height(); y += 40)
            for (int x = 0; x < size.width(); ++x)
                picture.setPixel(x, y, qRgb(0, 90, 200));
        return picture;
    }

    QString writePicture(const QString& name, const QSize& size) {
        const QString file = path(name);
        EXPECT_TRUE(picview::saveJpeg(sample(size), file));
        return file;
    }

    // A line of the editor: product code in column 2, the second code in 3, the description in 7.
    void addLine(const QString& code, const QString& second = QStringLiteral("GP")) {
        ++lines;
        const int row = 5 * (lines - 1) + 1;
        cells[{2, row}] = code;
        cells[{3, row}] = second;
        cells[{7, row}] = QStringLiteral("描述") + QString::number(lines);
    }

    EditorLines editorLines() {
        EditorLines lines;
        lines.editor = &editor;
        lines.cell = [this](int column, int row) { return cells.value({column, row}); };
        lines.lineCount = [this] { return this->lines; };
        lines.pictureFile = [this](const QString& code) {
            const QString file = path(code + ".jpg");
            return QFileInfo::exists(file) ? file : QString();
        };
        return lines;
    }

    // The viewer shown as the order editor opens it (text tools on), not modally.
    void open(const QString& file, int line, bool textTools = true) {
        view->setPicture(QImage(file));
        view->setFileName(file);
        view->setLine(line);
        view->setEditor(editorLines());
        view->SetTextToolsEnabled(textTools);
        view->show();
        settle();
    }
    void openViewOnly(const QImage& picture) {
        view->setPicture(picture);
        view->setFileName({});
        view->setLine(0);
        view->setEditor({});
        view->SetTextToolsEnabled(false);
        view->show();
        settle();
    }

    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    QToolButton* button(const char* name) const { return view->findChild<QToolButton*>(name); }
    QAction* item(const char* name) const { return view->findChild<QAction*>(name); }
    QLineEdit* textBox() const { return view->findChild<QLineEdit*>("Edit1"); }

    // A right click on the picture at a point of the shown picture, then 写字…… and the text typed.
    void writeAt(const QPoint& inShown, const QString& text) {
        QTest::mouseClick(view->findChild<QLabel*>("Image1"), Qt::RightButton, {}, inShown);
        settle();
        auto* menu = view->findChild<QMenu*>("PopupMenu1");
        ASSERT_TRUE(menu && menu->isVisible()) << "the picture's pop-up menu";
        menu->hide();
        item("N1")->trigger();
        ASSERT_TRUE(textBox()->isVisible());
        QTest::keyClicks(textBox(), text);
        QTest::keyClick(textBox(), Qt::Key_Return);
        settle();
    }

    // The picture with the text drawn where the viewer would, saved and read back as the viewer's
    // JPEG would be.
    QImage expected(const QString& original, const QList<QPair<QPoint, QString>>& texts) {
        QImage picture(original);
        for (const auto& [at, text] : texts)
            textonpicture::drawText(picture, at, text, view->textFont());
        const QString file = path("expected.jpg");
        EXPECT_TRUE(picview::saveJpeg(picture, file));
        return QImage(file);
    }
};
