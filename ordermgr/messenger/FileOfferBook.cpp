/*
 * Keeps pending file offers in a hash from a random 16-hex-digit id to the sending window and the
 * target address. take and takeAllTo remove the offers they match, so each offer can be answered
 * only once. idField, idOf and pathOf put the id into a payload and read the id and path back out.
 */
#include "ordermgr/messenger/FileOfferBook.h"

#include <QRandomGenerator>

namespace ordermgr {

namespace {

constexpr int MaximumPathLength = 255;

} // namespace

QString FileOfferBook::add(QObject* window, const QString& address) {
    QString id;
    // 64 random bits from the system generator, written in hex and padded with zeros to 16
    // characters. A new id is drawn when the id is already in use.
    do {
        id = QString::number(QRandomGenerator::system()->generate64(), 16)
                 .rightJustified(16, QLatin1Char('0'));
    } while (offers_.contains(id));
    offers_.insert(id, {window, address});
    return id;
}

void FileOfferBook::remove(const QString& id) {
    offers_.remove(id);
}

QObject* FileOfferBook::take(const QString& id, const QString& address) {
    const auto found = offers_.constFind(id);
    // Both the id and the address must match. On a mismatch the offer stays pending.
    if (found == offers_.constEnd() || found->address != address)
        return nullptr;
    QObject* window = found->window;
    offers_.erase(found);
    return window;
}

QList<QObject*> FileOfferBook::takeAllTo(const QString& address) {
    QList<QObject*> windows;
    for (auto it = offers_.begin(); it != offers_.end();) {
        if (it->address == address) {
            // Offers whose window has been destroyed are removed but not returned.
            if (it->window)
                windows.append(it->window);
            it = offers_.erase(it);
        } else {
            ++it;
        }
    }
    return windows;
}

QString FileOfferBook::idField(const QString& id) {
    return QLatin1Char('*') + id + QLatin1Char('*');
}

QString FileOfferBook::idOf(const QString& payload) {
    // Example: "*ab*C:/x.txt" gives the id "ab", and pathOf gives "C:/x.txt".
    return payload.section(QLatin1Char('*'), 1, 1);
}

QString FileOfferBook::pathOf(const QString& payload) {
    const qsizetype first = payload.indexOf(QLatin1Char('*'));
    const qsizetype second = first < 0 ? -1 : payload.indexOf(QLatin1Char('*'), first + 1);
    if (second < 0)
        return {};
    // mid keeps at most MaximumPathLength characters after the second "*".
    return payload.mid(second + 1, MaximumPathLength);
}

} // namespace ordermgr
