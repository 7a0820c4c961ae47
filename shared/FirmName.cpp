/*
 * Finds the firm name for report headers by running two queries in a fixed order and returning the
 * first non-blank result. An inactive transaction gives an empty name without any query being run.
 * A db::Error from either query ends the search, so an error on the first query also skips the
 * second.
 */
#include "FirmName.h"

#include "DbError.h"
#include "Statement.h"
#include "Transaction.h"

namespace firmname {

QString read(db::Transaction& transaction) {
    if (!transaction.isActive())
        return {};
    try {
        for (const char* sql : {"select text from fuzuxinxi where name = 'gsm'",
                                "select rctext from rcinfo where rckey = 'main' and rcinteger = 1"}) {
            db::Statement statement(transaction, QString::fromLatin1(sql));
            statement.execute();
            if (statement.next()) {
                const QString name = statement.value(0).toString().trimmed();
                if (!name.isEmpty())
                    return name;
            }
        }
    } catch (const db::Error&) {
        // A database without these tables prints its reports without the name.
    }
    return {};
}

} // namespace firmname
