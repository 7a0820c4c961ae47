/*
 * Shows live video from the chosen capture camera inside a display widget and saves its current
 * frame as a bitmap. setDisplay places a video view in that widget and starts capture;
 * StartCapture only reports success once a frame taller than the minimum has arrived. StopCapture
 * releases the source and the view, and started_ gates GrabToFile.
 */
#include "pictures/TRaCameraEye.h"

#include <QEventLoop>
#include <QTimer>
#include <QVBoxLayout>

#include "Boxes.h"
#include "CaptureBackend.h"
#include "VideoView.h"

namespace picture {

namespace {

// A frame must be taller than this many pixels before capture counts as started, so an empty frame
// of height 0 never does.
constexpr int MinimumFrameHeight = 64;

} // namespace

TRaCameraEye::TRaCameraEye(QObject* owner) : QObject(owner) {
    driverLoaded_ = capture::backend().isAvailable();
    if (!driverLoaded_)
        ui::error(NoCaptureDriverText, QStringLiteral("出错"));
}

TRaCameraEye::~TRaCameraEye() {
    if (source_ || window_)
        StopCapture();
}

void TRaCameraEye::setDisplay(QWidget* display) {
    display_ = display;
    StartCapture();
    emit OnStart(this);
}

bool TRaCameraEye::StartCapture() {
    // Restarting tears down the earlier source and view first, so the display holds one view at a
    // time.
    if (source_ || window_)
        StopCapture();
    started_ = false;
    if (!driverLoaded_ || !display_)
        return false;
    window_ = new capture::VideoView(display_);
    window_->setObjectName("codebar cam");
    // The view goes into the display's layout so it fills the display; a display without a layout
    // gets a vertical one with no margins.
    if (!display_->layout()) {
        auto* fill = new QVBoxLayout(display_);
        fill->setContentsMargins(0, 0, 0, 0);
    }
    display_->layout()->addWidget(window_);
    window_->setGeometry(display_->rect());
    window_->show();

    capture::Backend& backend = capture::backend();
    if (const auto camera = capture::chosenCamera(backend))
        source_ = backend.open(*camera);
    if (source_ && source_->start(window_->videoSink()))
        started_ = waitForFrame();
    // A camera that opened but gave no tall enough frame in time is stopped and released here,
    // leaving started_ false.
    if (!started_ && source_) {
        source_->stop();
        source_.reset();
    }
    return started_;
}

bool TRaCameraEye::waitForFrame() {
    const auto tallEnough = [this] {
        return window_ && window_->currentFrame().height() > MinimumFrameHeight;
    };
    if (tallEnough())
        return true;
    // A local event loop runs until a tall enough frame arrives or the single-shot timer of
    // StartWaitMilliseconds fires, whichever is first; user input is held back while it waits.
    QEventLoop wait;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &wait, &QEventLoop::quit);
    connect(window_, &capture::VideoView::frameArrived, &wait, [&] {
        if (tallEnough())
            wait.quit();
    });
    limit.start(StartWaitMilliseconds);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    return tallEnough();
}

void TRaCameraEye::StopCapture() {
    if (source_) {
        source_->stop();
        source_.reset();
    }
    delete window_;
    started_ = false;
    emit OnStop(this);
}

bool TRaCameraEye::GrabToFile(const QString& path) const {
    if (!started_ || !window_)
        return false;
    const QImage frame = window_->currentFrame();
    return !frame.isNull() && frame.convertToFormat(QImage::Format_RGB888).save(path, "BMP");
}

} // namespace picture
