#pragma once

#include <QElapsedTimer>
#include <QObject>

namespace picture {

// The time since the last key or mouse input to this program, measured by an application-wide
// event filter (the desktop's own idle time is not available on every window system).
class IdleClock : public QObject {
    Q_OBJECT
public:
    // The clock of the program, installed on the application at first use.
    static IdleClock& instance();

    qint64 IdleMilliseconds() const { return lastInput_.elapsed(); }
    // Counts as input now.
    void touch() { lastInput_.restart(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    IdleClock();
    QElapsedTimer lastInput_;
};

} // namespace picture
