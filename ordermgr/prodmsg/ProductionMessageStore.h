// The reads and writes of 生产消息 and 消息管理器 (the production messages).
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "DatasetRows.h"

namespace db {
class Attachment;
}

namespace ordermgr {

// One production message (a row of scinfo) with its key.
struct ProductionMessage {
    qint64 id = 0; // SCID; 0 for a line that came over the bus and is not matched yet
    QDateTime time;
    QString order;   // SCDDH
    QString process; // SCGX, empty for the whole order
    QString product; // SCCP: the line's product code or where the message came from
    QString sender;  // SCFHR
    QString text;    // SCI
};

} // namespace ordermgr

// Its members all move by their bytes, so a list of 100,000 messages grows without moving each
// member of each message again on every growth.
Q_DECLARE_TYPEINFO(ordermgr::ProductionMessage, Q_RELOCATABLE_TYPE);

namespace ordermgr {

// What the tab lists: the newest 100 or all, of every order or of one order or one product.
struct ProductionMessageFilter {
    bool all = false;
    std::optional<QString> order;
    std::optional<QString> product;
};

// A row of the message manager's grid.
struct ManagerRow {
    QDateTime time;
    QString order, product, sender, shown;
};

// The production messages in scinfo: listed, added with the key and time the database gives,
// deleted by key. Every value reaches the database bound.
class ProductionMessageStore {
public:
    static const QString TooLongText; // the manager's refusal of a text over its column's GBK bytes
    static const QString TimeFormat;  // the time as the lines show it, to the second

    // Markers in SCCP of messages that are not about a line.
    static const QString FromOrder;    // "来自订单", the order header
    static const QString FromManager;  // "来自主管", the status tab and 发送消息
    static const QString FromMessages; // "来自生产消息", 发消息到订单

    explicit ProductionMessageStore(db::Attachment& database);

    // The GBK bytes the message text's column holds.
    static int maxTextBytes();
    static bool fits(const QString& text);
    // Why a typed message text cannot be stored: TooLongText when it is too long, the field's
    // sentence when it holds a character GBK lacks; nothing when it can.
    static std::optional<QString> refusalOf(const QString& text);

    // The tab's line: with the two blanks before each part (a listed row), or without (a line
    // added after sending, the payload of 2600).
    static QString lineText(const ProductionMessage& message, bool blanks);
    // The parts of a line without blanks as 2600 brings it; nullopt when it is none.
    static std::optional<ProductionMessage> parseLine(const QString& line);

    // Newest first.
    QList<ProductionMessage> list(const ProductionMessageFilter& filter);
    // The same rows as fetched, each made a message by messageAt() only when it is asked for: a
    // list of every message shows a page of them. It also notes the newest key stored then: the
    // deletes by a condition take no message stored after it.
    db::DatasetRows listRows(const ProductionMessageFilter& filter);
    // A message the list shows since it was read (one sent from here): the deletes take it too.
    void noteShown(qint64 id);
    static ProductionMessage messageAt(const db::DatasetRows& rows, int row);
    // The manager's rows: with a process, the messages of that process, then those of the order
    // header and those of the managers; without one, every message of the order.
    QList<ManagerRow> managerRows(const QString& order, const QString& process);

    // Stores the message from the sender and gives it back with its key and stored time; throws
    // db::Error, and fieldrules::FieldRefused (nothing stored) for a text refusalOf refuses.
    ProductionMessage add(const QString& order, const QString& process, const QString& product,
                          const QString& text, const QString& sender);
    // The key of the stored message a bus line shows (same order, product, process, sender,
    // text, time to the second); 0 when there is none.
    qint64 findKey(const ProductionMessage& message);
    // Rows deleted (0: the message was gone already).
    int removeOne(qint64 id);
    // The messages stored when the list was read (and those noted since), over 30 days old or all
    // of them; one stored since stays. Rows deleted.
    int removeOlderThan30Days();
    int removeAll();

private:
    db::Attachment& database_;
    qint64 listedUpTo_ = 0; // the newest key stored when the list was read, or noted since
};

} // namespace ordermgr
