/*
 * Frames that reach the widget's own video sink become images. Each one is kept as the latest
 * frame, counted, and painted stretched over the whole widget. Black is painted until the first
 * frame arrives.
 */
#include "VideoView.h"

#include <QPainter>
#include <QVideoFrame>
#include <QVideoSink>

namespace capture {

VideoView::VideoView(QWidget* parent) : QWidget(parent), sink_(new QVideoSink(this)) {
    // Every paint covers the whole rectangle, either in black or with the frame, so Qt need not
    // erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(sink_, &QVideoSink::videoFrameChanged, this, &VideoView::take);
}

VideoView::~VideoView() = default;

void VideoView::take(const QVideoFrame& frame) {
    const QImage image = frame.toImage();
    if (image.isNull())
        return;
    frame_ = image;
    ++frames_;
    update();
    emit frameArrived(frame_.size());
}

void VideoView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (frame_.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(rect(), frame_);
}

} // namespace capture
