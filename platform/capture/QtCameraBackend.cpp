/*
 * Provides cameras through Qt Multimedia, but only after confirming that a media backend plugin
 * exists. The check reads plugin metadata from the multimedia folder of each library path, and
 * QMediaDevices is asked for devices only when it succeeds. CameraSource wraps a QCamera in a
 * QMediaCaptureSession; starting it attaches the caller's sink, and stopping it detaches the sink.
 */
#include "QtCameraBackend.h"

#include <QCamera>
#include <QCameraDevice>
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPluginLoader>
#include <QVideoSink>

namespace capture {

namespace {

const QString MediaPluginIid = QStringLiteral("org.qt-project.Qt.QPlatformMediaPlugin");

// Whether Qt Multimedia finds a backend plugin: the one QT_MEDIA_BACKEND names, or any.
bool mediaPluginInstalled() {
    // When this is set, only a plugin listing the same name among its Keys counts. For example, a
    // plugin whose Keys hold only another name is passed over.
    const QString wanted = qEnvironmentVariable("QT_MEDIA_BACKEND");
    for (const QString& root : QCoreApplication::libraryPaths()) {
        const QDir folder(root + QStringLiteral("/multimedia"));
        for (const QString& file : folder.entryList(QDir::Files)) {
            // metaData reads the plugin's embedded metadata without loading the library.
            QPluginLoader plugin(folder.filePath(file));
            const QJsonObject meta = plugin.metaData();
            // Files in the folder that are not media plugins are skipped by their IID.
            if (meta.value(QStringLiteral("IID")).toString() != MediaPluginIid)
                continue;
            const QJsonArray keys =
                meta.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Keys")).toArray();
            if (wanted.isEmpty() || keys.contains(wanted))
                return true;
        }
    }
    return false;
}

// Cameras are matched by the device id decoded as UTF-8. A camera that is no longer present gives
// a null device.
QCameraDevice deviceOf(const CameraInfo& camera) {
    for (const QCameraDevice& device : QMediaDevices::videoInputs())
        if (QString::fromUtf8(device.id()) == camera.id)
            return device;
    return {};
}

class CameraSource : public FrameSource {
public:
    // The camera is attached to the session once, when the source is built; only the sink changes
    // afterwards.
    explicit CameraSource(const QCameraDevice& device) : camera_(device) { session_.setCamera(&camera_); }
    ~CameraSource() override { stop(); }

    bool start(QVideoSink* sink) override {
        // A camera that is already in error is not started.
        if (camera_.error() != QCamera::NoError)
            return false;
        session_.setVideoSink(sink);
        camera_.start();
        // Success is judged by the error state right after start. Frames may still arrive later.
        return camera_.error() == QCamera::NoError;
    }
    void stop() override {
        camera_.stop();
        // The sink is detached so the session stops delivering frames into it.
        session_.setVideoSink(nullptr);
    }
    bool isRunning() const override { return camera_.isActive() && camera_.error() == QCamera::NoError; }

private:
    QCamera camera_;
    QMediaCaptureSession session_;
};

} // namespace

bool QtCameraBackend::isAvailable() const {
    return mediaPluginInstalled();
}

QList<CameraInfo> QtCameraBackend::cameras() const {
    QList<CameraInfo> found;
    // Returns nothing without a plugin, so QMediaDevices is never queried in that case.
    if (!isAvailable())
        return found;
    for (const QCameraDevice& device : QMediaDevices::videoInputs())
        found << CameraInfo{QString::fromUtf8(device.id()), device.description()};
    return found;
}

std::unique_ptr<FrameSource> QtCameraBackend::open(const CameraInfo& camera) {
    if (!isAvailable())
        return nullptr;
    const QCameraDevice device = deviceOf(camera);
    if (device.isNull())
        return nullptr;
    return std::make_unique<CameraSource>(device);
}

} // namespace capture
