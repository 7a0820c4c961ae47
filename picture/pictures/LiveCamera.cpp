/*
 * Wraps the capture library for one camera: a live-view widget is placed into the display, a video
 * source is started into it, and frames are read back from that view. setDisplay restarts capture
 * and signals OnStart. StartCapture stops any running capture first, and the camera counts as
 * started only after a usable frame arrives.
 */
#include "picture/pictures/LiveCamera.h"

#include <QEventLoop>
#include <QTimer>
#include <QVBoxLayout>

#include "Boxes.h"
#include "CaptureModule.h"
#include "ProgramModule.h"

namespace picture {

namespace {

constexpr int MinimumFrameHeight = 64;

// The capture library, loaded at the first camera of the session; null when it cannot be.
const capture::Module* captureModule() {
    using ModuleEntry = const capture::Module* (*)();
    const auto entry = reinterpret_cast<ModuleEntry>(
        programmodule::entry(QStringLiteral(OMRANE_CAPTURE_LIBRARY), CaptureModuleEntry));
    // A library without the entry gives a null module, and each camera then reports that no driver
    // is loaded.
    return entry ? entry() : nullptr;
}

} // namespace

LiveCamera::LiveCamera(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("RaCameraEye1"));
    capture_ = captureModule();
    driverLoaded_ = capture_ && capture_->isAvailable();
    if (!driverLoaded_)
        ui::error(NoCaptureDriverText, QStringLiteral("出错"));
}

LiveCamera::~LiveCamera() {
    if (source_ || window_)
        StopCapture();
}

void LiveCamera::setDisplay(QWidget* display) {
    display_ = display;
    StartCapture();
    emit OnStart(this);
}

bool LiveCamera::StartCapture() {
    if (source_ || window_)
        StopCapture();
    started_ = false;
    if (!driverLoaded_ || !display_)
        return false;
    window_ = capture_->newLiveView(display_);
    window_->setObjectName("codebar cam");
    // The display gets a margin-free layout when it has none, so the live view fills it.
    if (!display_->layout()) {
        auto* fill = new QVBoxLayout(display_);
        fill->setContentsMargins(0, 0, 0, 0);
    }
    display_->layout()->addWidget(window_);
    window_->setGeometry(display_->rect());
    window_->show();

    source_ = capture_->startChosenCamera(window_);
    if (source_)
        started_ = waitForFrame();
    // A source that produced no usable frame is stopped and dropped, leaving only the view until
    // the next StartCapture or StopCapture.
    if (!started_ && source_) {
        source_->stop();
        source_.reset();
    }
    return started_;
}

bool LiveCamera::waitForFrame() {
    const auto tallEnough = [this] {
        return window_ && capture_->currentFrame(window_).height() > MinimumFrameHeight;
    };
    if (tallEnough())
        return true;
    // Waits in a nested loop that skips user input until a frame taller than MinimumFrameHeight
    // (64) arrives or StartWaitMilliseconds pass; the height is checked again afterwards, so a
    // timeout that still has a good frame counts as started.
    QEventLoop wait;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &wait, &QEventLoop::quit);
    capture_->onFrame(window_, &wait, [&] {
        if (tallEnough())
            wait.quit();
    });
    limit.start(StartWaitMilliseconds);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    return tallEnough();
}

void LiveCamera::StopCapture() {
    if (source_) {
        source_->stop();
        source_.reset();
    }
    delete window_;
    started_ = false;
    emit OnStop(this);
}

bool LiveCamera::GrabToFile(const QString& path) const {
    if (!started_ || !window_)
        return false;
    const QImage frame = capture_->currentFrame(window_);
    // The frame is converted to RGB888 before saving, and a null frame writes nothing.
    return !frame.isNull() && frame.convertToFormat(QImage::Format_RGB888).save(path, "BMP");
}

} // namespace picture
