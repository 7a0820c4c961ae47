// 备忘录 (the memo dialog): the store of the memos.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace db {
class Attachment;
}

namespace ordermgr {

// One memo: its key from the database, the owner, the time of writing, the text, the author and
// the flags.
struct Memo {
    qint64 key = 0;
    QString owner;
    QDateTime time;
    QString text;
    QString author;
    int flags = 0;
};

// The memos of memotable (kind 1: customers and the users' own) and memotableord (kind 2: orders).
// Every value is bound; each call is its own unit of work, and a failing one changes nothing.
class MemoStore {
public:
    static constexpr int MaxLength = 256;

    explicit MemoStore(db::Attachment& database) : database_(database) {}

    QList<Memo> list(int kind, const QString& owner);
    // Stores the text with the current time; the stored memo with its key comes back. A text its
    // column cannot hold (fieldrules::check) throws fieldrules::FieldRefused, nothing stored.
    Memo add(int kind, const QString& owner, const QString& text, const QString& author);
    // Deletes the memo of that key only; false when there was none (another workstation deleted
    // it since it was listed). A memo is never changed once stored, so its key names it whole.
    bool remove(int kind, qint64 key);

    // The box's lines joined without line breaks, at most MaxLength characters.
    static QString joinedLines(const QString& text);

private:
    db::Attachment& database_;
};

} // namespace ordermgr
