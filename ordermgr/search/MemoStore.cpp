/*
 * Reads, adds and deletes memos in one of two tables chosen by kind, each call in its own
 * transaction ending in a commit. add flattens the text to one line of at most MaxLength
 * characters and checks it against the field rules before any database work.
 */
#include "ordermgr/search/MemoStore.h"

#include "Attachment.h"
#include "FieldRules.h"
#include "Statement.h"
#include "Transaction.h"

namespace ordermgr {
namespace {

// Kind 2 selects the order memos table; every other kind, 1 included, selects the customer one.
QString table(int kind) {
    return kind == 2 ? QStringLiteral("memotableord") : QStringLiteral("memotable");
}

// Runs once when the program loads, registering the MEMO field of both tables with fieldrules
// under 备忘录.
[[maybe_unused]] const bool memoTextNoted = [] {
    for (int kind : {1, 2})
        fieldrules::noteForm({QStringLiteral("备忘录"), table(kind), {QStringLiteral("MEMO")}});
    return true;
}();

} // namespace

QString MemoStore::joinedLines(const QString& text) {
    QString joined = text;
    joined.remove('\r');
    joined.remove('\n');
    joined.remove(QChar::LineSeparator);
    joined.remove(QChar::ParagraphSeparator);
    // Line breaks are removed before the cut, so they do not count toward the length: a\r\nb
    // becomes ab.
    return joined.left(MaxLength);
}

QList<Memo> MemoStore::list(int kind, const QString& owner) {
    db::Transaction transaction(database_, db::Transaction::Mode::ReadOnly);
    return transaction.run(
        [&] {
            db::Statement query(
                transaction, QStringLiteral("select MEMOID, ID, M_DATETIME, MEMO, ZUOZHE, SUXING from ") +
                                 table(kind) + QStringLiteral(" where ID = :id order by M_DATETIME, MEMOID"));
            query.setParam("id", owner);
            query.execute();
            QList<Memo> memos;
            while (query.next())
                memos << Memo{query.value(0).toLongLong(), query.value(1).toString(),
                              query.value(2).toDateTime(), query.value(3).toString(),
                              query.value(4).toString(),   query.value(5).toInt()};
            return memos;
        },
        db::Transaction::End::Commit);
}

Memo MemoStore::add(int kind, const QString& owner, const QString& text, const QString& author) {
    Memo memo{0, owner, QDateTime::currentDateTime(), joinedLines(text), author, 0};
    // Milliseconds are dropped, so 10:15:30.742 becomes 10:15:30 in both the stored row and the
    // returned memo.
    memo.time = memo.time.addMSecs(-memo.time.time().msec());
    fieldrules::check(table(kind), QStringLiteral("MEMO"), memo.text, QStringLiteral("备忘录内容"));
    db::Transaction transaction(database_);
    transaction.run(
        [&] {
            db::Statement insert(transaction,
                                 QStringLiteral("insert into ") + table(kind) +
                                     QStringLiteral("(ID,M_DATETIME,MEMO,ZUOZHE,SUXING) "
                                                    "values(:kh1,:kh2,:kh3,:kh4,:kh5) returning MEMOID"));
            insert.setParams(
                {{"kh1", owner}, {"kh2", memo.time}, {"kh3", memo.text}, {"kh4", author}, {"kh5", 0}});
            insert.execute();
            // When no row comes back, the key stays 0.
            if (insert.next())
                memo.key = insert.value(0).toLongLong();
        },
        db::Transaction::End::Commit);
    return memo;
}

bool MemoStore::remove(int kind, qint64 key) {
    db::Transaction transaction(database_);
    return transaction.run(
        [&] {
            db::Statement remove(transaction, QStringLiteral("delete from ") + table(kind) +
                                                  QStringLiteral(" where MEMOID = :key"));
            remove.setParam("key", key);
            remove.execute();
            // Returns false when no row had the key, which MemoDialog::deleteMemo reports as
            // deleted elsewhere.
            return remove.rowsAffected() > 0;
        },
        db::Transaction::End::Commit);
}

} // namespace ordermgr
