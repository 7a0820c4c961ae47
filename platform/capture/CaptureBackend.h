#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "FrameSource.h"

namespace capture {

// A camera as the system lists it.
struct CameraInfo {
    QString id;
    QString description;
};

// Where cameras come from: Qt Multimedia on the workstation, or the test pattern.
class Backend {
public:
    virtual ~Backend() = default;
    // Whether video capture can be used at all (a multimedia backend is installed).
    virtual bool isAvailable() const = 0;
    virtual QList<CameraInfo> cameras() const = 0;
    // A source for the camera; null when the camera cannot be opened.
    virtual std::unique_ptr<FrameSource> open(const CameraInfo& camera) = 0;
};

// The backend in use: one installed by a BackendOverride, else the test pattern when the
// environment variable OMRANE_CAMERA is "test", else the system's cameras through Qt Multimedia.
Backend& backend();

// The camera to use among the backend's: the one whose id or description OMRANE_CAMERA names,
// else the first. Empty when there is none.
std::optional<CameraInfo> chosenCamera(const Backend& backend);

// Installs a backend until destroyed (tests); the one installed before comes back then.
class BackendOverride {
public:
    explicit BackendOverride(Backend& backend);
    ~BackendOverride();
    BackendOverride(const BackendOverride&) = delete;
    BackendOverride& operator=(const BackendOverride&) = delete;

private:
    Backend* previous_;
};

} // namespace capture
