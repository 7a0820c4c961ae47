#pragma once

#include <QImage>
#include <QMetaObject>
#include <functional>
#include <memory>

class QObject;
class QWidget;

// Video capture for a window that must not load it at the program's start: this library brings
// the multimedia and sound libraries with it, so a program loads it when its first camera is
// asked for and reaches it through this interface alone (no symbol of the library is linked).
// The library's entry omrane_capture_module() gives the one Module.
namespace capture {

// A camera started into a live view; it delivers frames until stopped or destroyed.
class RunningCamera {
public:
    virtual ~RunningCamera() = default;
    virtual void stop() = 0;
};

class Module {
public:
    virtual ~Module() = default;

    // Whether video capture can be used at all (backend().isAvailable()).
    virtual bool isAvailable() const = 0;
    // A live view (a VideoView) inside parent.
    virtual QWidget* newLiveView(QWidget* parent) const = 0;
    // The last frame that reached the view, at its own size; null before the first.
    virtual QImage currentFrame(const QWidget* view) const = 0;
    // Calls arrived, in context's thread, for every frame that reaches the view.
    virtual QMetaObject::Connection onFrame(QWidget* view, QObject* context,
                                            std::function<void()> arrived) const = 0;
    // The chosen camera of the backend (chosenCamera()) opened and started into the view; null
    // when there is no camera or it does not start.
    virtual std::unique_ptr<RunningCamera> startChosenCamera(QWidget* view) const = 0;
};

} // namespace capture

// The name of the library's entry: const capture::Module* omrane_capture_module().
inline constexpr char CaptureModuleEntry[] = "omrane_capture_module";
