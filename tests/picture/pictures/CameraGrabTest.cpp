/*
 * Drives the camera grab form through an installed test-pattern capture backend. The form is
 * opened from a menu entry on a shown product, and its live view is checked for moving frames. A
 * grab click must leave a JPEG in the picture cache as the product editor's pending picture, which
 * saving then stores. Each test installs the backend with a scoped override before the form or
 * camera opens. The failure cases answer the expected boxes through a responder, and the last test
 * drives LiveCamera's start and stop signals directly.
 */
#include <QFile>
#include <QImageReader>
#include <QPushButton>

#include "CaptureBackend.h"
#include "PictureCache.h"
#include "PicturesFixture.h"
#include "TestPatternBackend.h"
#include "VideoView.h"
#include "picture/pictures/CameraGrabWindow.h"
#include "picture/pictures/LiveCamera.h"

namespace {

// Every test starts with product C1 added and shown, so the grab form has a product editor to hand
// its picture to.
class CameraGrabTest : public PicturesFixture {
protected:
    void SetUp() override {
        PicturesFixture::SetUp();
        // A fatal failure in the fixture's own setup leaves nothing to add a product to, so the
        // rest of the setup is skipped.
        if (HasFatalFailure())
            return;
        addProduct("C1");
        showProduct("C1");
    }
    CameraGrabWindow* openGrabForm() {
        // settle() lets the triggered entry's work finish before the menu is asked for its camera
        // window; reopening hands back the same window, as the first test checks.
        entry("N97")->trigger();
        settle();
        return menu->cameraWindow();
    }
};

TEST_F(CameraGrabTest, TheGrabFormShowsTheFramesAndAGrabBecomesTheStoredPicture) {
    // 352 × 288 is the frame size that every size check in this test compares against, from the
    // live frame to the decoded stored JPEG.
    capture::TestPatternBackend camera(QSize(352, 288));
    capture::BackendOverride installed(camera);
    CameraGrabWindow* grab = openGrabForm();
    ASSERT_TRUE(grab);
    EXPECT_TRUE(grab->isVisible());
    EXPECT_EQ(grab->windowTitle(), "抓图");
    EXPECT_TRUE(grab->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(grab->isModal());
    EXPECT_EQ(grab->shownState(), 8);
    // Only the third button is visible, and it is the one the grab is clicked through below.
    EXPECT_FALSE(grab->findChild<QPushButton*>("Button1")->isVisible());
    EXPECT_FALSE(grab->findChild<QPushButton*>("Button2")->isVisible());
    EXPECT_TRUE(grab->findChild<QPushButton*>("Button3")->isVisible());
    auto* live = grab->findChild<QWidget*>("Panel1")->findChild<capture::VideoView*>("codebar cam");
    ASSERT_TRUE(live);
    // Waiting 200 ms gives the test pattern time to deliver more than one frame to the view.
    QTest::qWait(200);
    EXPECT_GT(live->framesShown(), 1) << "the live picture moves";
    EXPECT_EQ(live->currentFrame().size(), QSize(352, 288));

    QTest::mouseClick(grab->findChild<QPushButton*>("Button3"), Qt::LeftButton);
    // The grab lands in the cache folder as 123.bmp.jpg, the bitmap's name with .jpg added, and
    // the bitmap itself must be gone afterwards.
    const QString jpeg = picturecache::folder() + "123.bmp.jpg";
    // The grab is not stored yet: it only becomes the editor's pending path and enables the save
    // button.
    EXPECT_EQ(form->productsPage()->editor().PendingPicturePath, jpeg);
    EXPECT_FALSE(QFile::exists(picturecache::folder() + "123.bmp")) << "the bitmap goes";
    EXPECT_EQ(shownpicture::picture(image("Image3")).size(), QSize(352, 288));
    EXPECT_TRUE(form->Commands->SaveButton->isEnabled());

    // Saving moves the pending JPEG into the stored picture, which is read back and decoded as
    // JPEG to confirm its frame size.
    form->productsPage()->saveCommand();
    const QByteArray stored = storedPicture("C1");
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(stored, "JPEG"));
    EXPECT_EQ(picture.size(), QSize(352, 288));

    // Closed, the camera stops; shown again, it starts again in the same form.
    grab->close();
    // Closing returns the shown state to 0 and removes the live view from Panel1.
    EXPECT_EQ(grab->shownState(), 0);
    EXPECT_EQ(grab->findChild<QWidget*>("Panel1")->findChild<capture::VideoView*>("codebar cam"), nullptr);
    // Reopening must reuse the same window object and start its camera again.
    EXPECT_EQ(openGrabForm(), grab);
    EXPECT_EQ(grab->shownState(), 8);
    EXPECT_TRUE(grab->camera()->started());
    grab->close();
}

// Each case installs its own backend, opens the form and compares the exact list of message texts
// shown, in order.
TEST_F(CameraGrabTest, WithoutCaptureOrCameraTheUserIsToldAndTheFormStaysOpen) {
    struct Case {
        const char* name;
        bool available;
        int cameras;
        QStringList boxes;
    } cases[] = {
        {"no multimedia backend",
         false,
         1,
         {"未安装摄像头驱动或驱动程序无效，载入摄像头设备出错！", "摄像头不存在或被其他程序占用。"}},
        {"no camera", true, 0, {"摄像头不存在或被其他程序占用。"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's camera count and availability flag are passed to the backend, so one case has
        // no backend and the other has no camera.
        capture::TestPatternBackend camera(QSize(352, 288), c.cameras, c.available);
        capture::BackendOverride installed(camera);
        ui::Responder answers;
        // The answer is registered before the form opens, so the boxes raised while it loads do
        // not wait on the user.
        answers.onMessage("摄像头", ui::Button::Ok);
        CameraGrabWindow* grab = openGrabForm();
        ASSERT_TRUE(grab);
        QStringList shown;
        for (const ui::Responder::Shown& box : answers.shown())
            shown << box.request.text;
        EXPECT_EQ(shown, c.boxes);
        // Only the no-backend case has its first box checked for caption and error icon.
        if (!c.available) {
            EXPECT_EQ(answers.shown().first().request.caption, "出错");
            EXPECT_EQ(answers.shown().first().request.icon, ui::Icon::Error);
        }
        EXPECT_TRUE(grab->isVisible()) << "the form stays open";
        EXPECT_FALSE(grab->camera()->started());

        // A grab without a picture ends through the error handler; nothing becomes pending.
        answers.onMessage("抓图失败", ui::Button::Ok);
        // With the camera not started there is no frame to grab; the failure box is answered and
        // nothing becomes pending.
        QTest::mouseClick(grab->findChild<QPushButton*>("Button3"), Qt::LeftButton);
        EXPECT_TRUE(answers.wasShown("抓图失败"));
        EXPECT_TRUE(form->productsPage()->editor().PendingPicturePath.isEmpty());
        grab->close();
        delete grab;
    }
}

// LiveCamera is used without the form: setting a display starts capture, clearing it stops the
// running capture, and OnStart fires on both calls.
TEST_F(CameraGrabTest, OnStartFiresWheneverTheDisplayIsSetAndNothingRecords) {
    capture::TestPatternBackend camera(QSize(100, 80));
    capture::BackendOverride installed(camera);
    QWidget display;
    auto* eye = new LiveCamera(&display);
    int started = 0, stopped = 0, recorded = 0;
    // The lambda counts only emissions whose sender is this camera.
    QObject::connect(eye, &LiveCamera::OnStart, [&](LiveCamera* sender) { started += sender == eye; });
    QObject::connect(eye, &LiveCamera::OnStop, [&] { ++stopped; });
    QObject::connect(eye, &LiveCamera::OnStartRecord, [&] { ++recorded; });
    QObject::connect(eye, &LiveCamera::OnStopRecord, [&] { ++recorded; });
    eye->setDisplay(&display);
    EXPECT_TRUE(eye->started());
    eye->setDisplay(nullptr);
    EXPECT_FALSE(eye->started()) << "no display, no start";
    EXPECT_EQ(started, 2) << "also when the start failed";
    EXPECT_EQ(stopped, 1) << "the running capture stopped first";

    // A frame of 64 lines or fewer does not count as a started camera.
    capture::TestPatternBackend flat(QSize(100, 64));
    capture::BackendOverride flatInstalled(flat);
    eye->setDisplay(&display);
    EXPECT_FALSE(eye->started());
    delete eye;
    // Neither recording signal fires across any of the starts, stops or the deletion.
    EXPECT_EQ(recorded, 0);
}

} // namespace
