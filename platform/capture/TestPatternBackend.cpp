/*
 * Produces a moving test image instead of camera video, so capture can run without a camera.
 * TestPatternSource pushes a frame into the sink on start, then one on every timer tick. Each
 * frame is painted by pattern from a running frame number and converted by videoFrameOf.
 * TestPatternBackend lists a fixed number of fake cameras and opens a source only for an id it
 * lists.
 */
#include "TestPatternBackend.h"

#include <QPainter>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>
#include <cstring>

namespace capture {

// The image is copied line by line because the frame's line length may differ from the image's.
// Each line copies the shorter of the two, so neither buffer is overrun.
QVideoFrame videoFrameOf(const QImage& image) {
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    // RGB32 lies in memory as B, G, R, X on the little-endian machines we run on.
    QVideoFrame frame(QVideoFrameFormat(source.size(), QVideoFrameFormat::Format_BGRX8888));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    // For example, a 640-pixel RGB32 line is 2560 bytes, so 2560 bytes are copied per line
    // whenever the frame's line is at least that long.
    const int bytes = qMin<int>(frame.bytesPerLine(0), int(source.bytesPerLine()));
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), source.constScanLine(y), size_t(bytes));
    frame.unmap();
    return frame;
}

TestPatternSource::TestPatternSource(QSize frameSize, int intervalMilliseconds, QObject* parent)
    : size_(frameSize) {
    // The parent is set after construction, so the timer member is already built.
    setParent(parent);
    timer_.setInterval(intervalMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &TestPatternSource::deliver);
}

TestPatternSource::~TestPatternSource() {
    stop();
}

bool TestPatternSource::start(QVideoSink* sink) {
    // Refuses a null sink or an empty frame size.
    if (!sink || size_.isEmpty())
        return false;
    sink_ = sink;
    // The first frame is delivered at once, so the sink does not wait a full interval for it.
    deliver();
    timer_.start();
    return true;
}

void TestPatternSource::stop() {
    timer_.stop();
    sink_ = nullptr;
}

QImage TestPatternSource::pattern(int number) const {
    QImage image(size_, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size_.width(), size_.height());
    gradient.setColorAt(0, QColor(30, 60, 140));
    gradient.setColorAt(1, QColor(220, 180, 60));
    painter.fillRect(image.rect(), gradient);
    // The bar is a sixteenth of the width, at least 4 pixels. Its x position wraps within travel.
    // For example, at width 320 the bar is 20 and travel is 300, so frame 40 draws it at 320 % 300
    // = 20.
    const int barWidth = qMax(4, size_.width() / 16);
    const int travel = qMax(1, size_.width() - barWidth);
    painter.fillRect(QRect((number * 8) % travel, 0, barWidth, size_.height()), Qt::white);
    QFont font = painter.font();
    font.setPixelSize(qMax(10, size_.height() / 10));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("TEST %1").arg(number));
    return image;
}

void TestPatternSource::deliver() {
    // After stop the sink is cleared, so a timeout still queued delivers nothing.
    if (!sink_)
        return;
    sink_->setVideoFrame(videoFrameOf(pattern(delivered_)));
    ++delivered_;
}

TestPatternBackend::TestPatternBackend(QSize frameSize, int cameraCount, bool available)
    : size_(frameSize), cameraCount_(cameraCount), available_(available) {}

QList<CameraInfo> TestPatternBackend::cameras() const {
    QList<CameraInfo> list;
    if (!available_)
        return list;
    // The ids run test0, test1 and so on, up to cameraCount_ minus one.
    for (int i = 0; i < cameraCount_; ++i)
        list << CameraInfo{QStringLiteral("test%1").arg(i), QStringLiteral("Test pattern %1").arg(i)};
    return list;
}

std::unique_ptr<FrameSource> TestPatternBackend::open(const CameraInfo& camera) {
    // Matched against the current list, so an unavailable backend, which lists no cameras, opens
    // nothing.
    for (const CameraInfo& known : cameras())
        if (known.id == camera.id)
            return std::make_unique<TestPatternSource>(size_);
    return nullptr;
}

} // namespace capture
