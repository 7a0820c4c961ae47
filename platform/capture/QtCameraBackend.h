#pragma once

#include "CaptureBackend.h"

namespace capture {

// The workstation's cameras through Qt Multimedia. Qt ends the program when it is asked for
// devices without a multimedia backend, so the backend's plugin is looked for first: without
// one, no camera is listed or opened.
class QtCameraBackend : public Backend {
public:
    bool isAvailable() const override;
    QList<CameraInfo> cameras() const override;
    std::unique_ptr<FrameSource> open(const CameraInfo& camera) override;
};

} // namespace capture
