// 抓图 (the camera grab window).
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>

class QPushButton;

namespace picture {

class LiveCamera;

// The grab form "抓图": the live picture of the camera in Panel1 and the button that takes the
// current frame as the pending picture. Made once, shown modeless and on top; the camera runs
// from its first showing until it is closed.
class CameraGrabWindow : public QDialog {
    Q_OBJECT
public:
    // loadPicture: LoadPictureFile of the main window, for the grabbed JPEG.
    CameraGrabWindow(QWidget* parent, std::function<void(const QString&)> loadPicture);

    void FormShow();
    void FormClose();
    // "抓图": the current frame through a bitmap into a JPEG, which becomes the pending picture.
    void Button3Click();

    // 0 while closed, 8 once the camera was started for this showing.
    int Tag = 0;
    QWidget* Panel1;
    QPushButton *Button1, *Button2, *Button3; // "开始", "停止" (both hidden), "抓图"
    QPointer<LiveCamera> RaCameraEye1;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void startCamera();

    std::function<void(const QString&)> loadPicture_;
};

} // namespace picture
