/*
 * Runs the type-ahead queries on the part table LJXINXIB and the product table BOMBIAO. Codes
 * match by prefix, using like with a trailing %. Names and specifications match by substring,
 * using containing. Each query binds the typed text as parameter t, caps its result with a rows
 * clause and trims every text it returns.
 */
#include "picture/settings/LookupTexts.h"

#include "Statement.h"

namespace picture {

namespace lookuptexts {

QStringList matches(db::Transaction& transaction, Field field, const QString& typed) {
    QString sql;
    // For the code fields the pattern gets a trailing %: "AB" becomes "AB%". The containing
    // queries use the typed text unchanged.
    QString pattern = typed;
    switch (field) {
    case PartCode:
        // The cast gives the bound parameter a declared string type inside the like test.
        sql = QStringLiteral("select ljbh from LJXINXIB where ljbh like cast(:t as varchar(1000)) rows 15");
        pattern += QLatin1Char('%');
        break;
    case PartName:
        sql = QStringLiteral(
            "select LJMC from LJXINXIB where LJMC containing cast(:t as varchar(1000)) rows 10");
        break;
    case PartSpecification:
        sql = QStringLiteral(
            "select GUIG from LJXINXIB where GUIG containing cast(:t as varchar(1000)) rows 10");
        break;
    case ProductCode:
        sql = QStringLiteral("select CPBH from BOMBIAO where CPBH like cast(:t as varchar(1000)) rows 15");
        pattern += QLatin1Char('%');
        break;
    case ProductName:
        sql = QStringLiteral(
            "select MINGC from BOMBIAO where MINGC containing cast(:t as varchar(1000)) rows 10");
        break;
    }
    db::Statement statement(transaction, sql);
    statement.setParam(QStringLiteral("t"), pattern);
    statement.execute();
    QStringList texts;
    while (statement.next())
        texts << statement.value(0).toString().trimmed();
    return texts;
}

// Returns code and name pairs for parts whose code starts with the typed text, at most 25 of them.
// The like pattern is the typed text plus %.
QList<PartMatch> partsByCode(db::Transaction& transaction, const QString& typed) {
    db::Statement statement(transaction,
                            QStringLiteral("select ljbh,ljmc from ljxinxib where ljbh like :t rows 25"));
    statement.setParam(QStringLiteral("t"), typed + QLatin1Char('%'));
    statement.execute();
    QList<PartMatch> parts;
    while (statement.next())
        parts.append({statement.value(0).toString().trimmed(), statement.value(1).toString().trimmed()});
    return parts;
}

PartClassAndSpecification partClassAndSpecification(db::Transaction& transaction, const QString& code) {
    // The code comes whole from the list, so it names its part exactly; a part whose code merely
    // contains it is another part.
    db::Statement statement(transaction, QStringLiteral("select leib,guig from ljxinxib where ljbh=:code"));
    statement.setParam(QStringLiteral("code"), code);
    statement.execute();
    // A code with no matching part yields an empty class and an empty specification.
    if (!statement.next())
        return {};
    return {statement.value(0).toString().trimmed(), statement.value(1).toString().trimmed()};
}

} // namespace lookuptexts

} // namespace picture
