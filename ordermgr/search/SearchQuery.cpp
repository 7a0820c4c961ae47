/*
 * Builds the bound SQL conditions of the search window over the customer and order tables, plus
 * the order line query for a product code search. One shared builder takes a table's field lists
 * and makes two conditions: "all" searches every record, and "own" also requires the salesman
 * field to equal the user. The keyword is bound once as :kw, and the dates as :d1 and :d2, so no
 * typed text enters the SQL. keywordAllowed and dateHintShown check the keyword while it is typed.
 */
#include "ordermgr/search/SearchQuery.h"

#include <QStringList>

namespace ordermgr {
namespace {

// text lists the text columns matched against the keyword. salesman names the column that own
// records must equal, and date names the column the date range limits.
struct Fields {
    QStringList text;
    QStringList other; // searched only when not text only, as their text
    QString salesman;
    QString date;
};

const Fields& customerFields() {
    static const Fields fields{{"CSTID", "CSTNANE", "CSTCOM", "CSTCELLP", "CSTYWY", "CSTZXDJ", "CSTHBLX",
                                "CSTTEL", "CSTMAIL", "CSTADDR", "CSTACT", "CSTSM"},
                               {"CSTDATE", "CSTUPDATE", "CSTLJJY", "CSTWFK", "CSTWEB", "csljxdcs"},
                               "CSTYWY",
                               "CSTUPDATE"};
    return fields;
}

const Fields& orderFields() {
    static const Fields fields{{"ODID", "CSTID", "CSTNANE", "ODHBLX", "ODYWY", "ODJYTK", "ODFYFS", "ODCYR",
                                "ODDQZT", "ODQR", "ODKDG", "ODSHDZ", "ODBDJY", "ODDDYQ", "ODDQXX", "BODID",
                                "PJSH", "GXSH"},
                               {"ODZK", "ODDJ", "ODJHRQ", "ODZDRQ", "ODSXRQ", "ODXXRQ"},
                               "ODYWY",
                               "ODZDRQ"};
    return fields;
}

// The keyword's conditions joined by " or ", the salesman's field left out for the own records.
QString keywordCondition(const Fields& fields, const SearchRequest& request, bool own) {
    // The cast gives the keyword a fixed type for both operators. Non-text fields are cast to
    // varchar(64), so they are compared as their text.
    const QString keyword = QStringLiteral("cast(:kw as varchar(256))");
    const QString op = request.wholeWord ? QStringLiteral(" = ") : QStringLiteral(" CONTAINING ");
    QStringList parts;
    for (const QString& field : fields.text)
        if (!own || field != fields.salesman)
            parts << field + op + keyword;
    // Whole word matching never reaches the non-text fields, even when text only is off. Example:
    // keyword "12", textOnly false, wholeWord false gives "CSTDATE" as "cast(CSTDATE as
    // varchar(64)) CONTAINING cast(:kw as varchar(256))".
    if (!request.textOnly && !request.wholeWord)
        for (const QString& field : fields.other)
            parts << QStringLiteral("cast(%1 as varchar(64))").arg(field) + op + keyword;
    return '(' + parts.join(QStringLiteral(" or ")) + ')';
}

SearchConditions search(const Fields& fields, const SearchRequest& request) {
    SearchConditions result;
    QVariantMap params;
    QStringList all;
    // The range is only applied when both dates are given; a single date is ignored. Both ends are
    // inclusive.
    if (request.from && request.to) {
        all << QStringLiteral("(%1 >= :d1 and %1 <= :d2)").arg(fields.date);
        params.insert("d1", *request.from);
        params.insert("d2", *request.to);
    }
    // own is copied before the keyword is added, so it gets its own keyword condition, one without
    // the salesman field.
    QStringList own = all;
    if (!request.keyword.isEmpty()) {
        params.insert("kw", request.keyword);
        all << keywordCondition(fields, request, false);
        own << keywordCondition(fields, request, true);
    }
    // With no keyword and no dates, all.condition is the empty string and own.condition is just
    // "CSTYWY = :ywy" (or "ODYWY = :ywy").
    own << fields.salesman + QStringLiteral(" = :ywy");
    // all is set before :ywy is inserted, so its params never carry a value its condition does not
    // name.
    result.all = {all.join(QStringLiteral(" and ")), params};
    params.insert("ywy", request.user);
    result.own = {own.join(QStringLiteral(" and ")), params};
    return result;
}

} // namespace

bool keywordAllowed(const QString& keyword, bool textOnly) {
    if (textOnly)
        return true;
    // Only ASCII digits count; other Unicode digits are refused. An empty keyword is allowed.
    for (const QChar c : keyword)
        if (!(c.isDigit() && c.unicode() < 128) && c != '-' && c != '.')
            return false;
    return true;
}

std::optional<bool> dateHintShown(const QString& keyword) {
    const qsizetype n = keyword.size();
    // Lengths outside 6 to 9 always hide the hint.
    if (n < 6 || n > 9)
        return false;
    // position counts from 1.
    const auto dash = [&](qsizetype position) { return keyword.at(position - 1) == '-'; };
    // Examples: "2024-1" (length 6, "-" 5th) shows the hint, and so does "2024-1-5" (length 8, "-"
    // 5th and 7th). "2024-123" returns nullopt, so the hint keeps its state while the user is
    // still typing.
    if ((n == 6 && dash(5)) || ((n == 7 || n == 8) && dash(5) && dash(7)) || (n == 9 && dash(7)))
        return true;
    return std::nullopt;
}

SearchConditions customerSearch(const SearchRequest& request) {
    return search(customerFields(), request);
}

SearchConditions orderConditions(const SearchRequest& request) {
    return search(orderFields(), request);
}

OrderLineQuery productCodeSearch(const SearchRequest& request) {
    OrderLineQuery query;
    query.codeContains = request.keyword;
    // As in search(), the dates limit the lines only when both are given.
    if (request.from && request.to) {
        query.shippedFrom = request.from;
        query.shippedTo = request.to;
    }
    return query;
}

} // namespace ordermgr
