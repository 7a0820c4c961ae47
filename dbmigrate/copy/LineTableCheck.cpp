/*
 * Checks, before a product line table is copied, that every distinct product code in the source
 * matches exactly one BOMBIAO row in the target. Missing and duplicated codes are gathered into
 * one message. note and listed show at most kCodesShown codes per list while still counting all of
 * them.
 */
#include "dbmigrate/copy/LineTableCheck.h"

#include <QStringList>

#include "Statement.h"
#include "dbmigrate/copy/Identifier.h"

namespace dbmigrate {

namespace {

// Codes named in a message; a long list ends with the number left out.
constexpr int kCodesShown = 20;

void note(QStringList& codes, qint64& count, const QVariant& code) {
    // The count rises for every code, but only the first kCodesShown are kept; a null code is
    // shown as (空).
    if (++count <= kCodesShown)
        codes << (code.isNull() ? QStringLiteral("(空)") : code.toString());
}

QString listed(const QStringList& codes, qint64 count) {
    QString text = codes.join(QStringLiteral("，"));
    // Example: 25 missing codes list the first 20, then " 等共25个".
    if (count > codes.size())
        text += QStringLiteral(" 等共%1个").arg(count);
    return text;
}

} // namespace

QString productCodeProblems(db::Transaction& source, db::Transaction& target, const QString& table,
                            const QString& codeColumn) {
    db::Statement codes(source, QStringLiteral("select distinct ") + quotedIdentifier(codeColumn) +
                                    QStringLiteral(" from ") + quotedIdentifier(table));
    db::Statement products(target, QStringLiteral("select count(*) from bombiao where cpbh = :cpbh"));
    QStringList missing, doubled;
    qint64 missingCount = 0, doubledCount = 0;
    codes.execute();
    while (codes.next()) {
        const QVariant code = codes.value(0);
        // A null code is counted as missing without a query, since "cpbh = null" never matches.
        if (code.isNull()) {
            note(missing, missingCount, code);
            continue;
        }
        // The one counting statement is reused for every code, with only its parameter rebound.
        products.setParam(0, code);
        products.execute();
        const qint64 found = products.next() ? products.value(0).toLongLong() : 0;
        if (found == 0)
            note(missing, missingCount, code);
        else if (found > 1)
            note(doubled, doubledCount, code);
    }
    if (missingCount == 0 && doubledCount == 0)
        return {};
    QString message =
        QStringLiteral("%1的产品编号在目标数据库的BOMBIAO中没有唯一对应的产品，未迁移任何数据。").arg(table);
    if (missingCount > 0)
        message += QStringLiteral("\n没有此产品：") + listed(missing, missingCount);
    if (doubledCount > 0)
        message += QStringLiteral("\n有多个产品：") + listed(doubled, doubledCount);
    return message;
}

} // namespace dbmigrate
