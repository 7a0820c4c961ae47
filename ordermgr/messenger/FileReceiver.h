#pragma once

#include <QObject>
#include <QString>

class QThread;

namespace ordermgr {

class FileReceiveServer;

// The receiving end of file transfers between workstations. It listens on the file port only
// while it holds accepted offers; a connection is served only when it comes from the address of
// a peer whose offer was accepted, and then takes that peer's oldest accepted offer. Any other
// connection is closed unread. An accepted offer that no connection takes lapses after a minute;
// a connection that brings nothing for half a minute fails.
//
// A file is written under a temporary name beside the chosen one and renamed onto it once every
// announced byte has come; a negative size, more bytes than announced or a connection that ends
// early removes it. The work runs on a thread of its own; the signals reach the window's thread
// queued, each with the file it is about.
class FileReceiver : public QObject {
    Q_OBJECT
public:
    // bindAddress: the local address to listen on (the address the bus knows this copy by);
    // empty for every address.
    explicit FileReceiver(QObject* parent = nullptr);
    ~FileReceiver() override;

    void setPort(int port);
    void setBindAddress(const QString& address);
    void setTimeouts(int lapseMilliseconds, int stallMilliseconds);

    // Expects the file of an offer from the peer at the address and saves it as path. False,
    // with the reason in *error, when the port cannot be listened on. offerId: the sender's id of
    // the offer, by which the sender may withdraw it.
    bool accept(const QString& peerAddress, const QString& path, QString* error = nullptr,
                const QString& offerId = {});
    // Drops the accepted offer of the id from the peer that no connection has taken yet, so that
    // the peer's next file is not saved under its name; the path it was to be saved as, or empty.
    QString withdraw(const QString& peerAddress, const QString& offerId);

    // Whether the port is being listened on (while offers are pending or files come in).
    bool listening() const;

signals:
    void receiving(const QString& path);
    void received(const QString& path);
    void failed(const QString& path, const QString& reason);
    // An accepted offer no connection took in time.
    void lapsed(const QString& path);

private:
    QThread* thread_;
    FileReceiveServer* server_;
};

} // namespace ordermgr
