#pragma once

#include <QImage>
#include <QSize>
#include <QTimer>

#include "CaptureBackend.h"

class QVideoFrame;

namespace capture {

// Generated frames where no camera exists: a colour gradient with a bar that moves one step per
// frame and the frame's number, delivered into the sink as a camera's frames are. The first frame
// arrives within start().
class TestPatternSource : public FrameSource {
    Q_OBJECT
public:
    explicit TestPatternSource(QSize frameSize, int intervalMilliseconds = 66, QObject* parent = nullptr);
    ~TestPatternSource() override;

    bool start(QVideoSink* sink) override;
    void stop() override;
    bool isRunning() const override { return sink_ != nullptr; }

    // The picture of the frame with this number.
    QImage pattern(int number) const;

private:
    void deliver();

    QSize size_;
    QTimer timer_;
    QVideoSink* sink_ = nullptr;
    int delivered_ = 0;
};

// A backend of test pattern cameras. Without cameras, or not available, it stands for a
// workstation without a camera or without a multimedia backend.
class TestPatternBackend : public Backend {
public:
    explicit TestPatternBackend(QSize frameSize = {640, 480}, int cameraCount = 1, bool available = true);

    bool isAvailable() const override { return available_; }
    QList<CameraInfo> cameras() const override;
    std::unique_ptr<FrameSource> open(const CameraInfo& camera) override;

    QSize frameSize() const { return size_; }

private:
    QSize size_;
    int cameraCount_;
    bool available_;
};

// A video frame holding the image (RGB32), as cameras deliver them.
QVideoFrame videoFrameOf(const QImage& image);

} // namespace capture
