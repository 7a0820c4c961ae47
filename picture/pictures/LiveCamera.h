// RaCameraEye1 (the live camera of the camera grab window).
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace capture {
class Module;
class RunningCamera;
} // namespace capture

namespace picture {

// The camera of the grab form: it binds to the workstation's video capture when it is made (the
// capture library is loaded then, not at the program's start) and shows the live picture of the
// chosen camera in a capture window inside its Display. One capture window at a time. Nothing
// records video, so OnStartRecord and OnStopRecord never fire.
class LiveCamera : public QObject {
    Q_OBJECT
    Q_PROPERTY(QWidget* Display READ Display WRITE setDisplay)
public:
    // Without video capture on the workstation the user is told, and no camera starts.
    explicit LiveCamera(QObject* owner);
    ~LiveCamera() override;

    QWidget* Display() const { return display_; }
    // Starts the capture in the display; OnStart fires each time, also when the start failed.
    void setDisplay(QWidget* display);

    // Makes the capture window "codebar cam" over the display, connects the camera and counts as
    // started once a frame taller than 64 pixels has arrived (within a few seconds).
    bool StartCapture();
    void StopCapture();
    // The current frame as a bitmap file; false when there is none or it cannot be written.
    bool GrabToFile(const QString& path) const;

    bool started() const { return started_; }

    // How long a start waits for the first frame.
    static constexpr int StartWaitMilliseconds = 3000;

signals:
    void OnStart(picture::LiveCamera* sender);
    void OnStop(picture::LiveCamera* sender);
    void OnStartRecord(picture::LiveCamera* sender);
    void OnStopRecord(picture::LiveCamera* sender);

private:
    bool waitForFrame();

    // Null when the capture library cannot be loaded.
    const capture::Module* capture_ = nullptr;
    bool driverLoaded_ = false;
    bool started_ = false;
    QPointer<QWidget> display_;
    QPointer<QWidget> window_;
    std::unique_ptr<capture::RunningCamera> source_;
};

inline const QString NoCaptureDriverText =
    QStringLiteral("未安装摄像头驱动或驱动程序无效，载入摄像头设备出错！");
inline const QString NoCameraText = QStringLiteral("摄像头不存在或被其他程序占用。");

} // namespace picture
