// 系统设置 (the settings tab): the store of the company information.
#pragma once

#include <QMap>
#include <QString>
#include <functional>

namespace db {
class Transaction;
}

namespace ordermgr {

// The company information of the settings tab: the rcinfo rows 1 .. 16 of key 'main' (4 is
// none). A save writes only the rows the user changed, in one unit of work with the values bound,
// so a value holding a quote is saved like any other and a failure leaves every row as it was.
// Another workstation's save of other rows meanwhile stays; one of the same row (to another
// value) is a db::RecordConflict, and so is a row gone.
class CompanyInfoStore {
public:
    // The numbers of the rows the settings tab edits: 1, 2, 3, 5 .. 16.
    static QList<int> numbers();

    explicit CompanyInfoStore(db::Transaction& transaction);

    // Every row of key 'main' by its number (rctext, trailing blanks kept).
    QMap<int, QString> read();
    // Writes the values that differ from those loaded (as read() gave them when the grid was
    // shown); other numbers are ignored. Commits; on a database error or a conflict nothing is
    // written and the error reaches the caller. name: a row's name in the messages. The numbers
    // written come back.
    QList<int> save(const QMap<int, QString>& values, const QMap<int, QString>& loaded,
                    const std::function<QString(int)>& name = {});

private:
    db::Transaction& transaction_;
};

} // namespace ordermgr
