/*
 * Reads and writes scinfo, one row per production message, opening a db::Transaction for each call
 * and binding every value. readMessage() turns result rows into ProductionMessage by column index,
 * so it depends on the order of Columns. listRows() records the highest SCID at read time in
 * listedUpTo_, and noteShown() raises it. The bulk deletes touch only keys at or below that bound,
 * so they remove nothing until a list has been read. lineText() writes the one-line form of a
 * message that the tab shows, and parseLine() reads a line back into its parts.
 */
#include "ordermgr/prodmsg/ProductionMessageStore.h"

#include <algorithm>
#include <functional>

#include "FieldRules.h"
#include "Gbk.h"
#include "Statement.h"
#include "Transaction.h"

namespace ordermgr {

namespace {

// The selected columns, in the order readMessage() reads them by index; changing this list means
// changing those indexes too.
const QString Columns = QStringLiteral("SCID,SCT,SCDDH,SCGX,SCCP,SCFHR,SCI");

const QString OrderLabel = QStringLiteral("订单号：");
const QString ProductLabel = QStringLiteral("产品编号：");
const QString ProcessLabel = QStringLiteral("工序：");
const QString SenderLabel = QStringLiteral("发送：");
const QString TextLabel = QStringLiteral("消息：");

// The row's values in the order of Columns, as value(column) gives them.
template <class Value> ProductionMessage readMessage(const Value& value) {
    ProductionMessage message;
    message.id = value(0).toLongLong();
    message.time = value(1).toDateTime();
    message.order = value(2).toString();
    message.process = value(3).toString();
    message.product = value(4).toString();
    message.sender = value(5).toString();
    message.text = value(6).toString();
    return message;
}

// The overload for a statement positioned by next(); messageAt() uses the template on rows already
// fetched instead.
ProductionMessage readMessage(db::Statement& query) {
    return readMessage([&query](int column) { return query.value(column); });
}

// The typed text of a message and its column.
const QString MessageTable = QStringLiteral("scinfo");
const QString TextColumn = QStringLiteral("SCI");
const QString TextCaption = QStringLiteral("消息内容");
// Evaluated during static initialization, so the note to fieldrules is made before any method of
// the store runs; the bool itself is never read.
[[maybe_unused]] const bool messageTextNoted = [] {
    fieldrules::noteForm({QStringLiteral("生产消息"), MessageTable, {TextColumn}});
    return true;
}();

} // namespace

const QString ProductionMessageStore::TooLongText =
    QStringLiteral("字数过多，不能多过128个英文或64个中文，一个中文占两个英文位置。");
const QString ProductionMessageStore::TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const QString ProductionMessageStore::FromOrder = QStringLiteral("来自订单");
const QString ProductionMessageStore::FromManager = QStringLiteral("来自主管");
const QString ProductionMessageStore::FromMessages = QStringLiteral("来自生产消息");

ProductionMessageStore::ProductionMessageStore(db::Attachment& database) : database_(database) {}

int ProductionMessageStore::maxTextBytes() {
    // Computed on the first call and kept. When fieldrules has no rule for the column, the bytes
    // of a default Rule are used.
    static const int bytes = fieldrules::ruleOf(MessageTable, TextColumn).value_or(fieldrules::Rule{}).bytes;
    return bytes;
}

bool ProductionMessageStore::fits(const QString& text) {
    return gbk::byteLength(text) <= maxTextBytes();
}

std::optional<QString> ProductionMessageStore::refusalOf(const QString& text) {
    // Length is tested first, so an over-long text gets TooLongText even when it would also fail
    // the field check.
    if (!fits(text))
        return TooLongText;
    try {
        fieldrules::check(MessageTable, TextColumn, text, TextCaption);
    } catch (const fieldrules::FieldRefused& refused) {
        return refused.message();
    }
    return std::nullopt;
}

QString ProductionMessageStore::lineText(const ProductionMessage& message, bool blanks) {
    // With blanks, each part is preceded by two spaces: the time, then "  订单号：A1", then "
    // 产品编号：P1", and so on. Without blanks the labels follow the values directly.
    const QString gap = blanks ? QStringLiteral("  ") : QString();
    return message.time.toString(TimeFormat) + gap + OrderLabel + message.order + gap + ProductLabel +
           message.product + gap + ProcessLabel + message.process + gap + SenderLabel + message.sender + gap +
           TextLabel + message.text;
}

std::optional<ProductionMessage> ProductionMessageStore::parseLine(const QString& line) {
    // The labels in their order; each part runs to the next label, the text to the end.
    const QStringList labels{OrderLabel, ProductLabel, ProcessLabel, SenderLabel, TextLabel};
    QList<qsizetype> at;
    qsizetype from = 0;
    for (const QString& label : labels) {
        // Each label is searched for after the end of the previous one, so the labels must appear
        // in this order, and a missing label makes the line unreadable.
        const qsizetype found = line.indexOf(label, from);
        if (found < 0)
            return std::nullopt;
        at << found;
        from = found + label.size();
    }
    // A part runs from the end of its label to the start of the next label and is trimmed, which
    // removes any blanks lineText() added; for example "订单号：A1  产品编号：P1" gives the order A1.
    const auto part = [&](int index) {
        const qsizetype start = at.at(index) + labels.at(index).size();
        const qsizetype end = index + 1 < at.size() ? at.at(index + 1) : line.size();
        return line.mid(start, end - start).trimmed();
    };
    ProductionMessage message;
    // The time is whatever precedes the first label; text that does not match TimeFormat rejects
    // the whole line.
    message.time = QDateTime::fromString(line.left(at.at(0)).trimmed(), TimeFormat);
    if (!message.time.isValid())
        return std::nullopt;
    message.order = part(0);
    message.product = part(1);
    message.process = part(2);
    message.sender = part(3);
    const qsizetype textStart = at.at(4) + TextLabel.size();
    // The text runs to the end of the line and is not trimmed, so leading or trailing spaces in a
    // message survive.
    message.text = line.mid(textStart);
    return message;
}

db::DatasetRows ProductionMessageStore::listRows(const ProductionMessageFilter& filter) {
    QString sql = QStringLiteral("select ") + Columns + QStringLiteral(" from scinfo");
    QStringList conditions;
    if (filter.order)
        conditions << QStringLiteral("SCDDH = :ddh");
    if (filter.product)
        conditions << QStringLiteral("SCCP = :cp");
    if (!conditions.isEmpty())
        sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    sql += QStringLiteral(" order by SCT desc, SCID desc");
    // Without all, only the first 100 rows of the newest-first order are returned.
    if (!filter.all)
        sql += QStringLiteral(" rows 100");

    db::Transaction transaction(database_, db::Transaction::Mode::ReadOnly);
    return transaction.run(
        [&] {
            db::Statement query(transaction, sql);
            if (filter.order)
                query.setParam(QStringLiteral("ddh"), *filter.order);
            if (filter.product)
                query.setParam(QStringLiteral("cp"), *filter.product);
            query.execute();
            db::DatasetRows rows;
            rows.reset(query);
            // Rows are kept as fetched; messageAt() converts one only when it is asked for.
            while (query.fetchRaw())
                rows.append(query);
            query.close();
            // In the same transaction: the messages this list was read among.
            db::Statement newest(transaction, QStringLiteral("select max(SCID) from scinfo"));
            newest.execute();
            // When no row comes back, listedUpTo_ becomes 0.
            listedUpTo_ = newest.next() ? newest.value(0).toLongLong() : 0;
            return rows;
        },
        db::Transaction::End::Commit);
}

ProductionMessage ProductionMessageStore::messageAt(const db::DatasetRows& rows, int row) {
    return readMessage([&rows, row](int column) { return rows.value(row, column); });
}

QList<ProductionMessage> ProductionMessageStore::list(const ProductionMessageFilter& filter) {
    // Converts every fetched row at once, unlike callers of listRows() that convert rows on
    // demand.
    const db::DatasetRows rows = listRows(filter);
    QList<ProductionMessage> messages;
    messages.reserve(rows.size());
    for (int row = 0; row < rows.size(); ++row)
        messages.push_back(messageAt(rows, row));
    return messages;
}

QList<ManagerRow> ProductionMessageStore::managerRows(const QString& order, const QString& process) {
    db::Transaction transaction(database_, db::Transaction::Mode::ReadOnly);
    return transaction.run(
        [&] {
            QList<ManagerRow> rows;
            // One statement serves every query: setSql() replaces the text, and read() executes,
            // drains and closes the statement before the next query runs.
            db::Statement query(transaction);
            const auto read = [&](const std::function<QString(const ProductionMessage&)>& shown) {
                query.execute();
                while (query.next()) {
                    const ProductionMessage message = readMessage(query);
                    rows << ManagerRow{message.time, message.order, message.product, message.sender,
                                       shown(message)};
                }
                query.close();
            };
            // With a process, its own messages come first, oldest first, then the order-header
            // messages, then the managers' messages; the last two groups are prefixed with their
            // marker.
            if (!process.isEmpty()) {
                query.setSql(
                    QStringLiteral("select ") + Columns +
                    QStringLiteral(" from scinfo where SCDDH = :ddh and SCGX = :gx order by SCT, SCID"));
                query.setParams({{"ddh", order}, {"gx", process}});
                read([](const ProductionMessage& message) { return message.text; });
                query.setSql(
                    QStringLiteral("select ") + Columns +
                    QStringLiteral(" from scinfo where SCDDH = :ddh and SCCP = :cp order by SCT, SCID"));
                // Example: a message stored with SCCP 来自订单 and text 急 shows as 来自订单：急. Messages
                // marked 来自生产消息 are not listed here.
                for (const QString& marker : {FromOrder, FromManager}) {
                    query.setParams({{"ddh", order}, {"cp", marker}});
                    read([&marker](const ProductionMessage& message) {
                        return marker + QStringLiteral("：") + message.text;
                    });
                }
            } else {
                query.setSql(QStringLiteral("select ") + Columns +
                             QStringLiteral(" from scinfo where SCDDH = :ddh order by SCT, SCID"));
                query.setParam(QStringLiteral("ddh"), order);
                // Without a process, every message of the order is listed, each led by 工序：, its
                // process and a space.
                read([](const ProductionMessage& message) {
                    return ProcessLabel + message.process + QStringLiteral(" ") + message.text;
                });
            }
            return rows;
        },
        db::Transaction::End::Commit);
}

ProductionMessage ProductionMessageStore::add(const QString& order, const QString& process,
                                              const QString& product, const QString& text,
                                              const QString& sender) {
    ProductionMessage message;
    message.order = order;
    message.process = process;
    message.product = product;
    message.sender = sender;
    message.text = text;
    // Checked before the transaction opens, so a refused text throws with nothing written.
    fieldrules::check(MessageTable, TextColumn, text, TextCaption);
    db::Transaction transaction(database_);
    transaction.run(
        [&] {
            db::Statement insert(transaction,
                                 QStringLiteral("insert into scinfo(SCDDH,SCGX,SCCP,SCFHR,SCI) "
                                                "values(:ddh,:gx,:cp,:fhr,:i) returning SCID, SCT"));
            insert.setParams({{"ddh", message.order},
                              {"gx", message.process},
                              {"cp", message.product},
                              {"fhr", message.sender},
                              {"i", message.text}});
            insert.execute();
            // SCID and SCT are filled in by the database and come back through returning. If no
            // row is returned, the message keeps id 0 and an invalid time.
            if (insert.next()) {
                message.id = insert.value(0).toLongLong();
                message.time = insert.value(1).toDateTime();
            }
        },
        db::Transaction::End::Commit);
    return message;
}

qint64 ProductionMessageStore::findKey(const ProductionMessage& message) {
    // Drops the milliseconds so the query covers the whole second: 10:00:05.750 becomes
    // 10:00:05.000, and the range runs from that time up to but not including 10:00:06.
    const QDateTime second = message.time.addMSecs(-message.time.time().msec());
    db::Transaction transaction(database_, db::Transaction::Mode::ReadOnly);
    return transaction.run(
        [&] {
            // coalesce lets a null SCGX match an empty process; when several rows match, the
            // lowest key is returned.
            db::Statement query(transaction,
                                QStringLiteral("select first 1 SCID from scinfo where SCDDH = :ddh and "
                                               "SCCP = :cp and coalesce(SCGX, '') = :gx and SCFHR = :fhr and "
                                               "SCI = :i and SCT >= :von and SCT < :bis order by SCID"));
            query.setParams({{"ddh", message.order},
                             {"cp", message.product},
                             {"gx", message.process},
                             {"fhr", message.sender},
                             {"i", message.text},
                             {"von", second},
                             {"bis", second.addSecs(1)}});
            query.execute();
            return query.next() ? query.value(0).toLongLong() : qint64(0);
        },
        db::Transaction::End::Commit);
}

int ProductionMessageStore::removeOne(qint64 id) {
    db::Transaction transaction(database_);
    return transaction.run(
        [&] {
            db::Statement erase(transaction, QStringLiteral("delete from scinfo where SCID = :id"));
            erase.setParam(QStringLiteral("id"), id);
            erase.execute();
            return erase.rowsAffected();
        },
        db::Transaction::End::Commit);
}

void ProductionMessageStore::noteShown(qint64 id) {
    // Only ever raises the bound, so noting an older key changes nothing.
    listedUpTo_ = std::max(listedUpTo_, id);
}

int ProductionMessageStore::removeOlderThan30Days() {
    db::Transaction transaction(database_);
    return transaction.run(
        [&] {
            // Only rows at or below listedUpTo_ that are dated before 30 days ago are deleted;
            // messages stored after the list was read have larger keys and stay.
            db::Statement erase(transaction,
                                QStringLiteral("delete from scinfo s where s.SCID <= :listed and "
                                               "s.SCT < current_date - 30"));
            erase.setParam(QStringLiteral("listed"), listedUpTo_);
            erase.execute();
            return erase.rowsAffected();
        },
        db::Transaction::End::Commit);
}

int ProductionMessageStore::removeAll() {
    db::Transaction transaction(database_);
    return transaction.run(
        [&] {
            // Bounded the same way as the 30-day delete: every message up to listedUpTo_ goes,
            // whatever its age.
            db::Statement erase(transaction, QStringLiteral("delete from scinfo s where s.SCID <= :listed"));
            erase.setParam(QStringLiteral("listed"), listedUpTo_);
            erase.execute();
            return erase.rowsAffected();
        },
        db::Transaction::End::Commit);
}

} // namespace ordermgr
