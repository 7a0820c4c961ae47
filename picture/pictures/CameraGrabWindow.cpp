/*
 * The modeless grab window shows the camera's live picture and turns a grabbed frame into a JPEG
 * that it hands to the loadPicture callback. Showing the window starts the camera one event-loop
 * turn later, a non-spontaneous hide stops it, and shownState_ keeps a second show from starting
 * it twice. The camera object is made on first use and then reused, and each start attaches it to
 * the live view again.
 */
#include "picture/pictures/CameraGrabWindow.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QImage>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "Boxes.h"
#include "PictureCache.h"
#include "WaitCursor.h"
#include "picture/common/ErrorHandler.h"
#include "picture/pictures/LiveCamera.h"

namespace picture {

namespace {

constexpr int ShownTag = 8;

} // namespace

CameraGrabWindow::CameraGrabWindow(QWidget* parent, std::function<void(const QString&)> loadPicture)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), loadPicture_(std::move(loadPicture)) {
    setObjectName("Form_cam");
    setWindowTitle(QStringLiteral("抓图"));
    setModal(false);

    liveView_ = new QWidget(this);
    liveView_->setObjectName("Panel1");
    liveView_->setFixedSize(320, 240);
    liveView_->setAutoFillBackground(true);
    QPalette black = liveView_->palette();
    black.setColor(QPalette::Window, Qt::black);
    liveView_->setPalette(black);

    startButton_ = new QPushButton(QStringLiteral("开始"), this);
    startButton_->setObjectName("Button1");
    stopButton_ = new QPushButton(QStringLiteral("停止"), this);
    stopButton_->setObjectName("Button2");
    grabButton_ = new QPushButton(QStringLiteral("抓图"), this);
    grabButton_->setObjectName("Button3");
    // The start and stop buttons stay hidden and unconnected, because the camera follows showing
    // and hiding instead.
    startButton_->hide();
    stopButton_->hide();
    connect(grabButton_, &QPushButton::clicked, this,
            [this] { ErrorHandler::guard([this] { grabPicture(); }); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(startButton_);
    buttons->addWidget(stopButton_);
    buttons->addWidget(grabButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(liveView_);
    layout->addLayout(buttons);
}

LiveCamera* CameraGrabWindow::camera() const {
    return camera_;
}

void CameraGrabWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Once the window is on the screen at its size: the camera's messages must not come while
    // it is still being shown.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The queued call can arrive after the window was hidden again; in that case the
            // camera is not started.
            if (isVisible())
                startShowing();
        },
        Qt::QueuedConnection);
}

void CameraGrabWindow::hideEvent(QHideEvent* event) {
    // Closed by its button, by Escape or by the program: a minimised form keeps its camera.
    if (!event->spontaneous())
        stopShowing();
    QDialog::hideEvent(event);
}

void CameraGrabWindow::startShowing() {
    // A nonzero state means the camera was already started for this showing, so repeated show
    // events do nothing.
    if (shownState_ != 0)
        return;
    shownState_ = ShownTag;
    startCamera();
}

void CameraGrabWindow::stopShowing() {
    if (camera_)
        camera_->StopCapture();
    shownState_ = 0;
}

void CameraGrabWindow::startCamera() {
    if (!camera_)
        camera_ = new LiveCamera(this);
    camera_->setDisplay(liveView_);
    // A camera that could not start is reported but kept, and the next showing tries again through
    // setDisplay.
    if (!camera_->started())
        ui::information(NoCameraText, {}, this);
}

void CameraGrabWindow::grabPicture() {
    ui::WaitCursor wait;
    const QString folder = picturecache::folder();
    QDir().mkpath(folder);
    const QString bitmap = folder + QStringLiteral("123.bmp");
    // The frame passes through a fixed bitmap in the cache folder because GrabToFile writes BMP.
    if (!camera_ || !camera_->GrabToFile(bitmap))
        throw std::runtime_error(
            QStringLiteral("抓图失败：摄像头没有画面，无法写入 %1").arg(bitmap).toStdString());
    if (!QFile::exists(bitmap))
        return;
    const QImage frame(bitmap);
    // The bitmap is removed as soon as it is loaded, leaving only the JPEG, whose name adds ".jpg"
    // to the bitmap's: folder + "123.bmp.jpg".
    QFile::remove(bitmap);
    // A zero width means the bitmap could not be decoded.
    if (frame.width() <= 0)
        throw std::runtime_error(QStringLiteral("抓图失败：%1 无法读取").arg(bitmap).toStdString());
    const QString jpeg = bitmap + QStringLiteral(".jpg");
    if (!frame.save(jpeg, "JPEG"))
        throw std::runtime_error(QStringLiteral("抓图失败：%1 无法写入").arg(jpeg).toStdString());
    if (loadPicture_)
        loadPicture_(jpeg);
}

} // namespace picture
