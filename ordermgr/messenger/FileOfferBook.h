#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>

class QObject;

namespace ordermgr {

// The offers of files this copy has made and not yet had answered. Each offer carries a random
// id that only this copy knows, instead of anything a peer could guess; an answer counts only
// when it names a pending offer and comes from the address the offer went to.
class FileOfferBook {
public:
    // A new offer of the sending window to the address; its id.
    QString add(QObject* window, const QString& address);
    void remove(const QString& id);

    // The window of the offer the answer from the address names, taking the offer out; null
    // when the answer does not count.
    QObject* take(const QString& id, const QString& address);
    // The windows of every offer to the address, taking the offers out.
    QList<QObject*> takeAllTo(const QString& address);
    QStringList ids() const { return offers_.keys(); }

    // "*" + id + "*", the form the offer and its answers carry the id in.
    static QString idField(const QString& id);
    // The id of a payload: the text between its first and second "*"; its path: what follows
    // the second "*", at most 255 characters.
    static QString idOf(const QString& payload);
    static QString pathOf(const QString& payload);

private:
    struct Offer {
        QPointer<QObject> window;
        QString address;
    };
    QHash<QString, Offer> offers_;
};

} // namespace ordermgr
