/*
 * Runs the workstation's standby cycle. Each checkIdle tick compares the idle time from
 * idleSource_ with idleLimit. Over the limit, a live connection is dropped through enterStandby.
 * Under it, a dropped connection is restored through reconnect. All window and database state is
 * read and changed through StandbyHost, so this class keeps only the timer, the idle source and
 * the limit. greyImage converts a picture to grey using weighted channels.
 */
#include "picture/app/IdleStandby.h"

#include "Boxes.h"
#include "picture/core/IdleClock.h"
#include "picture/core/PageTable.h"
#include "picture/core/UserRights.h"

#include <QCoreApplication>
#include <cmath>
#include <exception>

namespace picture {

// idleSource_ defaults to the program's IdleClock. Only a timer made here is connected to
// checkIdle; the owner of a passed-in timer must call checkIdle itself.
IdleStandby::IdleStandby(StandbyHost& host, QTimer* timer, QObject* parent)
    : QObject(parent), timer_(timer), host_(host),
      idleSource_([] { return IdleClock::instance().IdleMilliseconds(); }) {
    if (!timer_) {
        timer_ = new QTimer(this);
        timer_->setInterval(2000);
        connect(timer_, &QTimer::timeout, this, &IdleStandby::checkIdle);
    }
}

qint64 IdleStandby::idleLimit() const {
    if (idleLimit_ > 0)
        return idleLimit_;
    // Example: with no limit set, a remote server gives 60000 ms (one minute) and a local one
    // gives 300000 ms (five minutes).
    return host_.RemoteServerMode() ? RemoteIdleLimit : LocalIdleLimit;
}

void IdleStandby::checkIdle() {
    // The comparison is strictly greater, so an idle time equal to the limit counts as active.
    // Standby starts only while connected, so it happens once. Reconnect repeats on every active
    // tick while disconnected.
    if (idleSource_() > idleLimit()) {
        if (host_.ServerConnected())
            enterStandby();
    } else if (!host_.ServerConnected()) {
        reconnect();
    }
}

void IdleStandby::enterStandby() {
    host_.disconnectDatabases();
    host_.setServerConnected(false);
    // The current page is stored in the start-page tag before the login page is shown, so
    // reconnect can return to it. Reconnect resets the tag to 0 afterwards.
    host_.setStartPageTag(host_.currentPage());
    host_.showPage(pageIndex(Page::Login));
    host_.showStandbyPanel(StandbyText);
    host_.GreyLoginImage();
}

void IdleStandby::reconnect() {
    host_.showStandbyPanel(ReconnectingText);
    // Lets the panel text paint before connectDatabases blocks.
    QCoreApplication::processEvents();
    // The timer is stopped while connecting, and both exits below start it again.
    timer_->stop();
    try {
        host_.connectDatabases();
        host_.setServerConnected(true);
    } catch (const std::exception&) {
        // On failure the panel and the stored page tag stay as they are, so the next active tick
        // tries again.
        host_.setServerConnected(false);
        ui::error(ReconnectFailedText);
        timer_->start();
        return;
    }
    host_.loadLoginImage();
    host_.hideStandbyPanel();
    timer_->start();
    host_.returnToPage(host_.startPageTag());
    host_.setStartPageTag(0);
    if (host_.loginButtonEnabled())
        host_.logOut();
}

QImage greyImage(const QImage& image) {
    // RGB888 stores three bytes per pixel in red, green, blue order, which the pointer step of 3
    // below relies on.
    QImage grey = image.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < grey.height(); ++y) {
        uchar* pixel = grey.scanLine(y);
        for (int x = 0; x < grey.width(); ++x, pixel += 3) {
            // Example: the pixel (200, 100, 50) gives 60 + 59 + 5.5 = 124.5, which rounds to 125.
            // The weights sum to 1, so the result never exceeds 255.
            const uchar value = uchar(std::lround(0.3 * pixel[0] + 0.59 * pixel[1] + 0.11 * pixel[2]));
            pixel[0] = pixel[1] = pixel[2] = value;
        }
    }
    return grey;
}

} // namespace picture
