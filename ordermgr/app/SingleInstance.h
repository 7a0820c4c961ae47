// 订单流程管理 (the order program): one running copy per workstation user.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace ordermgr {

// One running copy per desktop. The first copy listens on the local socket named after the main
// window's class, "ZorvexQuenlo"; a later start finds it there, hands it WM_RESTORE_INSTANCE and
// ends. The socket lies in the user's runtime folder, its name made for the display and the
// office folder, so copies of other users, desktops or offices never meet. A socket that a
// crashed copy left behind answers no one and is replaced.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static QString className() { return QStringLiteral("ZorvexQuenlo"); }
    // The socket of this desktop and office.
    static QString defaultName();

    explicit SingleInstance(const QString& name = defaultName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the only copy: it listens from now on. False when another copy runs; it
    // has been asked to come back (WM_RESTORE_INSTANCE), and this one ends.
    bool claim();
    bool isListening() const;
    const QString& name() const { return name_; }
    QString lastError() const { return lastError_; }

    // What a later start sends: the message's number.
    static QByteArray restoreRequest();

signals:
    // A later start asked this copy to come back (WM_RESTORE_INSTANCE).
    void restoreRequested();

private:
    bool askRunningCopy();
    void accept();

    QString name_;
    QLocalServer* server_ = nullptr;
    QString lastError_;
};

} // namespace ordermgr
