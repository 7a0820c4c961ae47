/*
 * Implements the Module interface that the library exports through omrane_capture_module. A
 * program that loads the library at run time can then create live views and start cameras without
 * linking any of its symbols. Every method first checks with qobject_cast that the widget is a
 * VideoView, and returns an empty result when it is not. A started camera is handed back as a
 * RunningCamera that owns its FrameSource.
 */
#include "CaptureModule.h"

#include "CaptureBackend.h"
#include "FrameSource.h"
#include "VideoView.h"

namespace capture {

namespace {

// Owns the started source. stop resets the pointer, so calling it again, or destroying the object
// after a stop, does nothing.
class StartedSource : public RunningCamera {
public:
    explicit StartedSource(std::unique_ptr<FrameSource> source) : source_(std::move(source)) {}
    ~StartedSource() override { stop(); }
    void stop() override {
        if (source_) {
            source_->stop();
            source_.reset();
        }
    }

private:
    std::unique_ptr<FrameSource> source_;
};

class LibraryModule : public Module {
public:
    bool isAvailable() const override { return backend().isAvailable(); }

    QWidget* newLiveView(QWidget* parent) const override { return new VideoView(parent); }

    QImage currentFrame(const QWidget* view) const override {
        const auto* live = qobject_cast<const VideoView*>(view);
        return live ? live->currentFrame() : QImage();
    }

    QMetaObject::Connection onFrame(QWidget* view, QObject* context,
                                    std::function<void()> arrived) const override {
        auto* live = qobject_cast<VideoView*>(view);
        if (!live)
            return {};
        // The callback is moved into the lambda, so the connection keeps its own copy for as long
        // as it exists.
        return QObject::connect(live, &VideoView::frameArrived, context,
                                [arrived = std::move(arrived)] { arrived(); });
    }

    std::unique_ptr<RunningCamera> startChosenCamera(QWidget* view) const override {
        auto* live = qobject_cast<VideoView*>(view);
        if (!live)
            return nullptr;
        Backend& source = backend();
        const auto camera = chosenCamera(source);
        if (!camera)
            return nullptr;
        std::unique_ptr<FrameSource> opened = source.open(*camera);
        // A source that was opened but failed to start is stopped before it is dropped. Any
        // failure along the way gives null.
        if (!opened || !opened->start(live->videoSink())) {
            if (opened)
                opened->stop();
            return nullptr;
        }
        return std::make_unique<StartedSource>(std::move(opened));
    }
};

} // namespace

} // namespace capture

// Declared extern "C" so the name stays unmangled and matches CaptureModuleEntry. The static
// module lives until the program ends, so the returned pointer stays valid.
extern "C" Q_DECL_EXPORT const capture::Module* omrane_capture_module() {
    static const capture::LibraryModule module;
    return &module;
}
