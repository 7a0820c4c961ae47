#pragma once

#include <QImage>
#include <QWidget>

class QVideoFrame;
class QVideoSink;

namespace capture {

// The live picture of a source: the frames that reach its video sink, drawn scaled to the widget.
class VideoView : public QWidget {
    Q_OBJECT
public:
    explicit VideoView(QWidget* parent = nullptr);
    ~VideoView() override;

    QVideoSink* videoSink() const { return sink_; }
    // The last frame that arrived, at its own size; null before the first.
    QImage currentFrame() const { return frame_; }
    int framesShown() const { return frames_; }

signals:
    void frameArrived(QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void take(const QVideoFrame& frame);

    QVideoSink* sink_;
    QImage frame_;
    int frames_ = 0;
};

} // namespace capture
