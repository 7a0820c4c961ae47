#include "pictures/CameraGrabWindow.h"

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
#include "app/ErrorHandler.h"
#include "pictures/LiveCamera.h"

namespace picture {

namespace {

constexpr int ShownTag = 8;

} // namespace

CameraGrabWindow::CameraGrabWindow(QWidget* parent, std::function<void(const QString&)> loadPicture)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), loadPicture_(std::move(loadPicture)) {
    setObjectName("Form_cam");
    setWindowTitle(QStringLiteral("抓图"));
    setModal(false);

    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedSize(320, 240);
    Panel1->setAutoFillBackground(true);
    QPalette black = Panel1->palette();
    black.setColor(QPalette::Window, Qt::black);
    Panel1->setPalette(black);

    Button1 = new QPushButton(QStringLiteral("开始"), this);
    Button1->setObjectName("Button1");
    Button2 = new QPushButton(QStringLiteral("停止"), this);
    Button2->setObjectName("Button2");
    Button3 = new QPushButton(QStringLiteral("抓图"), this);
    Button3->setObjectName("Button3");
    Button1->hide();
    Button2->hide();
    connect(Button3, &QPushButton::clicked, this,
            [this] { ErrorHandler::guard([this] { Button3Click(); }); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addLayout(buttons);
}

void CameraGrabWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void CameraGrabWindow::hideEvent(QHideEvent* event) {
    // Closed by its button, by Escape or by the program: a minimised form keeps its camera.
    if (!event->spontaneous())
        FormClose();
    QDialog::hideEvent(event);
}

void CameraGrabWindow::FormShow() {
    if (Tag != 0)
        return;
    Tag = ShownTag;
    startCamera();
}

void CameraGrabWindow::FormClose() {
    if (RaCameraEye1)
        RaCameraEye1->StopCapture();
    Tag = 0;
}

void CameraGrabWindow::startCamera() {
    if (!RaCameraEye1)
        RaCameraEye1 = new LiveCamera(this);
    RaCameraEye1->setDisplay(Panel1);
    if (!RaCameraEye1->started())
        ui::information(NoCameraText, {}, this);
}

void CameraGrabWindow::Button3Click() {
    ui::WaitCursor wait;
    const QString folder = picturecache::folder();
    QDir().mkpath(folder);
    const QString bitmap = folder + QStringLiteral("123.bmp");
    if (!RaCameraEye1 || !RaCameraEye1->GrabToFile(bitmap))
        throw std::runtime_error(
            QStringLiteral("抓图失败：摄像头没有画面，无法写入 %1").arg(bitmap).toStdString());
    if (!QFile::exists(bitmap))
        return;
    const QImage frame(bitmap);
    QFile::remove(bitmap);
    if (frame.width() <= 0)
        throw std::runtime_error(QStringLiteral("抓图失败：%1 无法读取").arg(bitmap).toStdString());
    const QString jpeg = bitmap + QStringLiteral(".jpg");
    if (!frame.save(jpeg, "JPEG"))
        throw std::runtime_error(QStringLiteral("抓图失败：%1 无法写入").arg(jpeg).toStdString());
    if (loadPicture_)
        loadPicture_(jpeg);
}

} // namespace picture
