#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace picture {

// What the idle check needs of the main window and the data module.
class StandbyHost {
public:
    virtual ~StandbyHost() = default;

    virtual bool RemoteServerMode() const = 0;
    virtual bool ServerConnected() const = 0;
    virtual void setServerConnected(bool connected) = 0;
    // Stops both transactions and disconnects both databases.
    virtual void disconnectDatabases() = 0;
    // Connects both databases and starts both transactions; throws when that fails.
    virtual void connectDatabases() = 0;

    virtual int currentPage() const = 0;
    // Shows the page without the page-change gate.
    virtual void showPage(int index) = 0;
    // Returning from standby: shows the page left, which reads its record again; what the user
    // had typed into that record comes back with it.
    virtual void returnToPage(int index) { showPage(index); }
    // The Tag of ComboBox7: the start page, and during standby the page to return to.
    virtual int startPageTag() const = 0;
    virtual void setStartPageTag(int page) = 0;

    // The standby panel GroupBox13 with its label Label48.
    virtual void showStandbyPanel(const QString& text) = 0;
    virtual void hideStandbyPanel() = 0;
    virtual void GreyLoginImage() = 0;
    // A new random login picture, when one exists.
    virtual void loadLoginImage() = 0;

    // Nobody logged in (the login button is enabled).
    virtual bool loginButtonEnabled() const = 0;
    // The log-out routine, which resets the login page.
    virtual void logOut() = 0;
};

// The idle check of the main window (timer_, every 2 seconds): after a long idle time the
// workstation drops its connections and shows the login page (standby); whenever the program is
// not connected and the user is active, it reconnects and returns to the page it left.
class IdleStandby : public QObject {
    Q_OBJECT
public:
    static constexpr int LocalIdleLimit = 300000;
    static constexpr int RemoteIdleLimit = 60000;

    // timer is the window's timer_, whose owner calls checkIdle on each timeout; without one the
    // check makes and drives its own.
    explicit IdleStandby(StandbyHost& host, QTimer* timer = nullptr, QObject* parent = nullptr);

    // Where the idle time comes from; the program's idle clock unless a test says otherwise.
    void setIdleSource(std::function<qint64()> source) { idleSource_ = std::move(source); }
    // The idle time after which the workstation goes to standby; 0: LocalIdleLimit, or
    // RemoteIdleLimit over a wide-area connection.
    void setIdleLimit(qint64 milliseconds) { idleLimit_ = milliseconds; }
    qint64 idleLimit() const;

    void start() { timer_->start(); }
    void stop() { timer_->stop(); }

    // One tick of the idle check.
    void checkIdle();

    QTimer* timer_;

private:
    void enterStandby();
    void reconnect();

    StandbyHost& host_;
    std::function<qint64()> idleSource_;
    qint64 idleLimit_ = 0;
};

// The picture in grey: each pixel's red, green and blue become the whole number nearest to
// 0.3 red + 0.59 green + 0.11 blue, in a 24-bit picture.
QImage greyImage(const QImage& image);

inline const QString StandbyText = QStringLiteral("待机中……");
inline const QString ReconnectingText = QStringLiteral("正在连接服务器，请等待……");
inline const QString ReconnectFailedText =
    QStringLiteral("连接服务器失败，请检查网络是否断开或服务器是否被关闭。");

} // namespace picture
