// 抓图 (the camera grab window).
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>

class QPushButton;

namespace picture {

class LiveCamera;

// The grab form "抓图": the live picture of the camera and the button that takes the
// current frame as the pending picture. Made once, shown modeless and on top; the camera runs
// from its first showing until it is closed.
class CameraGrabWindow : public QDialog {
    Q_OBJECT
public:
    // loadPicture: the picture menu's loadPictureFile, for the grabbed JPEG.
    CameraGrabWindow(QWidget* parent, std::function<void(const QString&)> loadPicture);

    void startShowing();
    void stopShowing();
    // "抓图": the current frame through a bitmap into a JPEG, which becomes the pending picture.
    void grabPicture();

    // 0 while closed, 8 once the camera was started for this showing.
    int shownState() const { return shownState_; }
    // The camera while the window has one.
    LiveCamera* camera() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void startCamera();

    std::function<void(const QString&)> loadPicture_;
    // 0 while closed, 8 once the camera was started for this showing.
    int shownState_ = 0;
    QWidget* liveView_;
    QPushButton *startButton_, *stopButton_, *grabButton_; // "开始", "停止" (both hidden), "抓图"
    QPointer<LiveCamera> camera_;
};

} // namespace picture
