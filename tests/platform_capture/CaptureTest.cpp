/*
 * Tests the capture layer: the test-pattern source and backends, the Qt camera backend, and the
 * environment settings that choose among them. Frames go from a FrameSource started on a
 * VideoView's video sink, and the view keeps the latest one and counts them. chosenCamera picks a
 * backend's camera by the OMRANE_CAMERA setting. ScopedEnvironment sets such variables per case
 * and restores them.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QVideoSink>

#include "CaptureBackend.h"
#include "QtCameraBackend.h"
#include "TestPatternBackend.h"
#include "VideoView.h"

namespace {

// Sets an environment variable for the scope of a test.
class ScopedEnvironment {
public:
    // Keeps the earlier value before changing it; a null value unsets the variable instead of
    // setting it empty.
    ScopedEnvironment(const char* name, const QByteArray& value) : name_(name), previous_(qgetenv(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // A null earlier value means the variable was not set, so it is removed rather than left
    // empty.
    ~ScopedEnvironment() {
        if (previous_.isNull())
            qunsetenv(name_);
        else
            qputenv(name_, previous_);
    }

private:
    const char* name_;
    QByteArray previous_;
};

TEST(TestPatternSource, FramesReachTheLiveViewAtTheSourceSizeAndKeepComing) {
    capture::VideoView view;
    view.resize(160, 120);
    view.show();
    capture::TestPatternSource source(QSize(320, 200), 10);
    ASSERT_TRUE(source.start(view.videoSink()));
    // The first frame is there when start returns, pixel for pixel the generated picture.
    ASSERT_EQ(view.currentFrame().size(), QSize(320, 200));
    const QImage expected = source.pattern(0);
    for (const QPoint at : {QPoint(0, 0), QPoint(160, 100), QPoint(319, 199), QPoint(5, 150)})
        EXPECT_EQ(view.currentFrame().pixel(at), expected.pixel(at)) << at.x() << "," << at.y();

    // At least three frames must be shown within five seconds, so the source keeps sending after
    // the first.
    EXPECT_TRUE(QTest::qWaitFor([&view] { return view.framesShown() > 2; }, 5000));
    EXPECT_TRUE(source.isRunning());
    EXPECT_NE(view.currentFrame(), expected) << "the bar moves from frame to frame";

    source.stop();
    const int shown = view.framesShown();
    // Gives any frame still on its way 50 ms to arrive before the count is checked again.
    QTest::qWait(50);
    EXPECT_EQ(view.framesShown(), shown) << "a stopped source sends nothing";
    EXPECT_FALSE(source.isRunning());
}

TEST(TestPatternSource, WithoutSizeOrSinkItDoesNotStart) {
    capture::VideoView view;
    capture::TestPatternSource empty{QSize()};
    EXPECT_FALSE(empty.start(view.videoSink()));
    capture::TestPatternSource noSink{QSize(10, 10)};
    EXPECT_FALSE(noSink.start(nullptr));
    EXPECT_TRUE(view.currentFrame().isNull());
}

TEST(CaptureBackend, TheChosenCameraIsTheOneNamedElseTheFirst) {
    capture::TestPatternBackend three(QSize(8, 8), 3);
    // Each setting with the camera id it must pick: none, an id, a display name, or an unknown
    // name that falls back to the first camera.
    struct Case {
        QByteArray setting;
        QString id;
    } cases[] = {{QByteArray(), "test0"},
                 {"test2", "test2"},
                 {"Test pattern 1", "test1"},
                 {"no such camera", "test0"}};
    for (const Case& c : cases) {
        ScopedEnvironment camera("OMRANE_CAMERA", c.setting);
        const auto chosen = capture::chosenCamera(three);
        ASSERT_TRUE(chosen) << c.setting.constData();
        EXPECT_EQ(chosen->id, c.id) << c.setting.constData();
    }
    EXPECT_FALSE(capture::chosenCamera(capture::TestPatternBackend(QSize(8, 8), 0)));
    // With false as the third argument the backend is unavailable, and then even its one camera is
    // not chosen.
    EXPECT_FALSE(capture::chosenCamera(capture::TestPatternBackend(QSize(8, 8), 1, false)))
        << "no backend, no camera";
}

TEST(CaptureBackend, TheTestSettingAndAnOverrideReplaceTheSystemCameras) {
    {
        // Under the setting "test", backend() gives a test-pattern backend whose camera sends 640
        // by 480 frames.
        ScopedEnvironment camera("OMRANE_CAMERA", "test");
        capture::Backend& pattern = capture::backend();
        ASSERT_TRUE(pattern.isAvailable());
        const auto chosen = capture::chosenCamera(pattern);
        ASSERT_TRUE(chosen);
        capture::VideoView view;
        std::unique_ptr<capture::FrameSource> source = pattern.open(*chosen);
        ASSERT_TRUE(source && source->start(view.videoSink()));
        EXPECT_EQ(view.currentFrame().size(), QSize(640, 480));
    }
    capture::TestPatternBackend none(QSize(8, 8), 0, false);
    {
        capture::BackendOverride installed(none);
        EXPECT_EQ(&capture::backend(), &none);
    }
    EXPECT_NE(&capture::backend(), &none);
}

TEST(QtCameraBackend, WithoutABackendPluginNothingIsListedOrOpenedAndTheProgramGoesOn) {
    // Names a Qt multimedia backend that does not exist, so the system backend must report itself
    // unavailable.
    ScopedEnvironment missing("QT_MEDIA_BACKEND", "no-such-backend");
    capture::QtCameraBackend system;
    EXPECT_FALSE(system.isAvailable());
    EXPECT_TRUE(system.cameras().isEmpty());
    EXPECT_EQ(system.open({QStringLiteral("/dev/video0"), QStringLiteral("camera")}), nullptr);
}

TEST(QtCameraBackend, ACameraThatIsNotThereDoesNotOpen) {
    capture::QtCameraBackend system;
    if (!system.isAvailable())
        GTEST_SKIP() << "no Qt Multimedia backend on this workstation";
    EXPECT_EQ(system.open({QStringLiteral("no-such-camera"), QStringLiteral("none")}), nullptr);
}

} // namespace
