#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QToolButton>

#include "../core/OrdersOffice.h"
#include "Responder.h"
#include "ordermgr/picview/PictureAnnotation.h"
#include "ordermgr/picview/PictureOpeners.h"
#include "ordermgr/picview/PictureViewer.h"

using namespace ordermgr;

namespace {

// The windows that only look at a picture (the process window's 彩图, transfer planning's line
// picture) open the program's viewer on the cached picture of the code, without a file to save
// over and without the text tools.
TEST(PictureOpeners, ACodePictureOpensOnlyToLook) {
    OrdersOffice office;
    ASSERT_TRUE(office.openMain());
    ASSERT_TRUE(QDir().mkpath(office.office.path("temp")));
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picview::saveJpeg(picture, office.office.path("temp/LK-000000000001.jpg")));
    QWidget opener;

    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* viewer = qobject_cast<PictureViewer*>(QApplication::activeModalWidget());
        ASSERT_TRUE(viewer);
        shown = true;
        EXPECT_EQ(viewer->picture().size(), QSize(300, 200));
        EXPECT_TRUE(viewer->fileName().isEmpty());
        EXPECT_EQ(viewer->line(), 0);
        EXPECT_FALSE(viewer->findChild<QToolButton*>("SpeedButton1")->isEnabled());
        EXPECT_FALSE(viewer->findChild<QToolButton*>("SpeedButton2")->isEnabled());
        EXPECT_FALSE(viewer->findChild<QAction*>("N3")->isEnabled());
        EXPECT_FALSE(viewer->findChild<QAction*>("N6")->isEnabled());
        EXPECT_FALSE(viewer->findChild<QAction*>("N9")->isEnabled());
        viewer->close();
    });
    EXPECT_TRUE(picview::showCodePicture(&opener, office.data, QStringLiteral("LK-000000000001")));
    EXPECT_TRUE(shown);

    ui::Responder responder;
    responder.setFailureHandler([](const QString& box) { ADD_FAILURE() << box.toStdString(); });
    EXPECT_FALSE(picview::showCodePicture(&opener, office.data, QString())) << "no code, nothing to show";
    EXPECT_FALSE(picview::showCodePicture(&opener, office.data, QStringLiteral("  ")));
}

} // namespace
