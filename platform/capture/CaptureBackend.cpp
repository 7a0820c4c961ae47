/*
 * Decides which backend and camera capture uses. A backend installed through BackendOverride takes
 * precedence. Otherwise a function-local static is created on first use and then lives until the
 * program ends. BackendOverride keeps the one it replaced, so nested overrides restore in reverse
 * order.
 */
#include "CaptureBackend.h"

#include "QtCameraBackend.h"
#include "TestPatternBackend.h"

namespace capture {

namespace {

Backend* installed = nullptr;

QString cameraSetting() {
    return qEnvironmentVariable("OMRANE_CAMERA").trimmed();
}

} // namespace

Backend& backend() {
    if (installed)
        return *installed;
    // The environment is read on every call, so the choice follows the variable as it is at that
    // moment.
    if (cameraSetting().compare(QStringLiteral("test"), Qt::CaseInsensitive) == 0) {
        static TestPatternBackend pattern;
        return pattern;
    }
    static QtCameraBackend system;
    return system;
}

std::optional<CameraInfo> chosenCamera(const Backend& backend) {
    const QList<CameraInfo> cameras = backend.cameras();
    if (cameras.isEmpty())
        return std::nullopt;
    const QString wanted = cameraSetting();
    for (const CameraInfo& camera : cameras)
        if (!wanted.isEmpty() && (camera.id == wanted || camera.description == wanted))
            return camera;
    return cameras.first();
}

BackendOverride::BackendOverride(Backend& backend) : previous_(installed) {
    installed = &backend;
}

BackendOverride::~BackendOverride() {
    installed = previous_;
}

} // namespace capture
