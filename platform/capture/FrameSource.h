#pragma once

#include <QObject>

class QVideoSink;

namespace capture {

// Something that delivers video frames into a sink: a camera, or the test pattern.
class FrameSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~FrameSource() override = default;

    // Starts delivering frames into the sink; false when the source cannot start (the camera is
    // gone or held by another program). Frames may arrive later than the return.
    virtual bool start(QVideoSink* sink) = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
};

} // namespace capture
