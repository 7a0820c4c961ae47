/*
 * Turns the search window's choices into one select statement with bound values for a single
 * searched list, and runs it against that list. A SearchBuilder is made for a table and the list's
 * field names. Each of exact, fuzzy, keyword and advanced starts from selectOf, which ends in
 * "where ". Each then appends conditions whose columns pass column(), whose operators pass
 * checkedOperator, and whose typed values go in as named parameters. textFieldsOf reads the column
 * types of that same select, and showResult swaps the query into the list, putting the former one
 * back when opening fails.
 */
#include "picture/search/SearchBuilder.h"

#include <QHash>
#include <array>

#include "Dataset.h"
#include "PartsStock.h"
#include "Statement.h"
#include "WaitCursor.h"

namespace picture::search {

namespace {

// Lower case, as table_ is lowered in the constructor; selectOf compares with it ignoring case.
const QString StockTable = QStringLiteral("ljckb");

// The searched tables; the search selects nothing else.
const QStringList& tables() {
    // The only tables the constructor and selectOf accept; any other name throws SearchRefused
    // before any SQL is built.
    static const QStringList all{QStringLiteral("bombiao"), QStringLiteral("gysbiao"),
                                 QStringLiteral("ljxinxib"), StockTable};
    return all;
}

// The stock list's computed and joined fields, by their upper-case names, and what they are.
const QHash<QString, QString>& stockExpressions() {
    // Keyed by upper case because column() looks up name.toUpper(). A listed field is replaced by
    // its expression, because a where clause cannot use the outer select's aliases such as leiji.
    // Any other stock field is taken from ljckb.
    static const QHash<QString, QString> all{
        {QStringLiteral("LEIJI"), QStringLiteral("(ljckb.MPSHUL+ljckb.SHUL)")},
        {QStringLiteral("IMG"), QStringLiteral("ljckb.PJBH")},
        {QStringLiteral("YOUXIAOQI"), QStringLiteral("ljxinxib.YXTS")},
        {QStringLiteral("MUJU"), QStringLiteral("ljxinxib.SUXT")},
        {QStringLiteral("GUIGE"), QStringLiteral("ljxinxib.GUIG")},
        {QStringLiteral("ZONGLIANG"), QStringLiteral("ljxinxib.ZLIANG")},
        {QStringLiteral("YANS"), QStringLiteral("ljxinxib.YANS")},
    };
    return all;
}

// A typed value as the server should read it: a text of its own length, not one cut to the
// length of the column it is compared with.
QString parameter(const QString& name) {
    // Written once per use: keyword() repeats cast(:kw ...) for every field, all bound to the one
    // value.
    return QStringLiteral("cast(:") + name + QStringLiteral(" as varchar(1000))");
}

// Doubles each double quote inside the name, so that a"b becomes "a""b" and the name cannot end
// the identifier early. A quoted name is matched with its case, which is why column() quotes the
// upper-case form.
QString quoted(const QString& name) {
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

} // namespace

// checkedOperator compares the trimmed text with these exactly, so "==" or "=>" is refused. A box
// left blank goes back to index 0, which here is "=".
const QStringList& operators() {
    static const QStringList all{QStringLiteral("="),  QStringLiteral(">"),  QStringLiteral("<"),
                                 QStringLiteral(">="), QStringLiteral("<="), QStringLiteral("<>")};
    return all;
}

// Compared exactly, with no trimming or case folding, so advanced() refuses "AND".
const QStringList& conjunctions() {
    static const QStringList all{QStringLiteral("and"), QStringLiteral("or")};
    return all;
}

// Trace of "AG123": it has two capitals and its third character is not "-", so it becomes
// "AG-123". The text after the dash, "123", is padded to "00123", giving "AG-00123". At most five
// characters follow the dash, so "AG-1234567" gives "AG-12345" and "AB" gives "AB-00000". A
// lower-case or non-letter first or second character returns the code untouched.
QString Sv_autoBL(const QString& code) {
    auto capital = [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); };
    if (code.size() < 2 || !capital(code.at(0)) || !capital(code.at(1)))
        return code;
    QString text = code;
    if (text.size() < 3 || text.at(2) != QLatin1Char('-'))
        text.insert(2, QLatin1Char('-'));
    const QString number = text.mid(3, 5).rightJustified(5, QLatin1Char('0'));
    return text.left(3) + number;
}

// Only the list line: the search binds value as a parameter, so this text never reaches the
// server. It shows the first condition's conjunction even though advanced() leaves it out.
QString Condition::text() const {
    return conjunction + QLatin1Char(' ') + field + QLatin1Char(' ') + op + QStringLiteral(" '") + value +
           QLatin1Char('\'');
}

// Only table_ is lowered; listFields are kept as given and matched later ignoring case.
SearchBuilder::SearchBuilder(const QString& table, const QStringList& listFields)
    : table_(table.toLower()), fields_(listFields) {
    if (!tables().contains(table_))
        throw SearchRefused("no search on the table " + table.toStdString(),
                            QStringLiteral("这个列表不能查询。"));
}

// Static, so textFieldsOf can build the same select without a builder.
QString SearchBuilder::selectOf(const QString& table) {
    // The stock list shows the records in stock, and so does its search: a record the warehouse
    // deleted keeps its row marked. The records are taken under their table's name, so that the
    // typed conditions, joined by "or" as well, come after "where" as they are.
    if (table.compare(StockTable, Qt::CaseInsensitive) == 0)
        return QStringLiteral(
                   "select ljckb.*,(ljckb.MPSHUL+ljckb.SHUL) as leiji,ljckb.PJBH as img,ljxinxib.YXTS as "
                   "youxiaoqi,ljxinxib.SUXT as muju,ljxinxib.guig as guige,ljxinxib.zliang as zongliang,"
                   "ljxinxib.YANS from (select * from ljckb where ") +
               stock::inStockCondition() +
               QStringLiteral(") ljckb left join ljxinxib on ljckb.PJBH=ljxinxib.LJBH where ");
    // Any other accepted table gets its plain select with the name lowered, e.g. "GysBiao" gives
    // "select * from gysbiao where ".
    if (!tables().contains(table.toLower()))
        throw SearchRefused("no search on the table " + table.toStdString(),
                            QStringLiteral("这个列表不能查询。"));
    return QStringLiteral("select * from ") + table.toLower() + QStringLiteral(" where ");
}

QString SearchBuilder::column(const QString& field) const {
    // Trimmed and matched against the list's fields ignoring case, so " shul " matches "SHUL". A
    // blank name or one the list lacks throws, so only list fields reach the SQL.
    const QString name = field.trimmed();
    bool known = false;
    for (const QString& own : fields_)
        known = known || own.compare(name, Qt::CaseInsensitive) == 0;
    if (name.isEmpty() || !known)
        throw SearchRefused("the list has no field " + field.toStdString(),
                            QStringLiteral("列表中没有字段“%1”，请从列表中选择字段。").arg(field));
    // For example, on the stock table "leiji" becomes "(ljckb.MPSHUL+ljckb.SHUL)" and "shul"
    // becomes ljckb."SHUL"; on another table "shul" becomes "SHUL" in double quotes.
    if (table_ != StockTable)
        return quoted(name.toUpper());
    const QString expression = stockExpressions().value(name.toUpper());
    return expression.isEmpty() ? QStringLiteral("ljckb.") + quoted(name.toUpper()) : expression;
}

// The boxes are editable, so any text can arrive here; what goes into the SQL is the trimmed form.
QString SearchBuilder::checkedOperator(const QString& op) const {
    if (!operators().contains(op.trimmed()))
        throw SearchRefused(
            "no operator " + op.toStdString(),
            QStringLiteral("条件“%1”无效，只能是 %2 之一。").arg(op, operators().join(QStringLiteral("、"))));
    return op.trimmed();
}

Query SearchBuilder::exact(const QString& field, const QString& op1, const QString& value1,
                           const QString& op2, const QString& value2) const {
    Query query;
    // Resolved once and used for both bounds of a range.
    const QString target = column(field);
    query.sql = selectOf(table_) + target + QLatin1Char(' ') + checkedOperator(op1) + QLatin1Char(' ') +
                parameter(QStringLiteral("v1"));
    query.params.insert(QStringLiteral("v1"), value1);
    // With op2 empty, value2 is ignored. Otherwise both bounds apply to one column: ">" 10 and "<"
    // 20 give field > v1 and field < v2.
    if (!op2.isEmpty()) {
        query.sql += QStringLiteral(" and ") + target + QLatin1Char(' ') + checkedOperator(op2) +
                     QLatin1Char(' ') + parameter(QStringLiteral("v2"));
        query.params.insert(QStringLiteral("v2"), value2);
    }
    return query;
}

Query SearchBuilder::fuzzy(const QString& field, const QString& value) const {
    Query query;
    query.sql = selectOf(table_) + column(field) + QStringLiteral(" like ") + parameter(QStringLiteral("v1"));
    // The wildcards sit in the bound value, so a % typed by the user also matches any text.
    query.params.insert(QStringLiteral("v1"), QLatin1Char('%') + value + QLatin1Char('%'));
    return query;
}

Query SearchBuilder::keyword(const QStringList& textFields, const QString& value) const {
    Query query;
    // "1<>1" is never true, so each field can be joined with " or " without a special first case.
    // With no text fields, no row matches. A field the list lacks makes column() refuse the whole
    // search.
    query.sql = selectOf(table_) + QStringLiteral("1<>1");
    for (const QString& field : textFields)
        query.sql += QStringLiteral(" or ") + column(field) + QStringLiteral(" containing ") +
                     parameter(QStringLiteral("kw"));
    query.params.insert(QStringLiteral("kw"), value);
    return query;
}

Query SearchBuilder::advanced(const QList<Condition>& conditions) const {
    Query query;
    query.sql = selectOf(table_);
    // Joined flat, without parentheses, so and binds tighter than or: c1, or c2, and c3 reads as
    // c1 or (c2 and c3). The first condition's conjunction is neither checked nor written, and
    // parameters are named a1, a2, and so on by position.
    for (int i = 0; i < conditions.size(); ++i) {
        const Condition& condition = conditions.at(i);
        if (i > 0) {
            if (!conjunctions().contains(condition.conjunction))
                throw SearchRefused(
                    "no conjunction " + condition.conjunction.toStdString(),
                    QStringLiteral("连接词“%1”无效，只能是 and 或 or。").arg(condition.conjunction));
            query.sql += QLatin1Char(' ') + condition.conjunction + QLatin1Char(' ');
        }
        const QString name = QStringLiteral("a%1").arg(i + 1);
        query.sql += column(condition.field) + QLatin1Char(' ') + checkedOperator(condition.op) +
                     QLatin1Char(' ') + parameter(name);
        query.params.insert(name, condition.value);
    }
    return query;
}

QStringList textFieldsOf(db::Transaction& transaction, const QString& table) {
    // No row can match, and the statement is only prepared, so its column descriptions are all
    // that is used.
    db::Statement statement(transaction, SearchBuilder::selectOf(table) + QStringLiteral("1<>1"));
    statement.prepare();
    QStringList fields;
    for (int i = 0; i < statement.columnCount(); ++i)
        if (statement.rawColumn(i).isText())
            fields << statement.columnName(i);
    return fields;
}

void showResult(db::Dataset& list, const Query& query, const std::function<void(bool)>& recordDisplay) {
    // Without a recordDisplay every display call does nothing.
    auto display = [&](bool enabled) {
        if (recordDisplay)
            recordDisplay(enabled);
    };
    // Turns the display back on at every exit, including a failed open and the rethrow below.
    struct DisplayBack {
        std::function<void()> restore;
        ~DisplayBack() { restore(); }
    } back{[&] { display(true); }};
    display(false);
    ui::WaitCursor wait;
    // Kept so that a failed open can put the former statement, its values and its row back.
    const bool wasOpen = list.isOpen();
    const QString formerSql = list.sql();
    const QHash<QString, QVariant> formerParams = list.params();
    const int formerRow = list.currentRow();
    const auto setQuery = [&list](const QString& sql, const auto& params) {
        list.setSql(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            list.setParam(it.key(), it.value());
    };
    try {
        setQuery(query.sql, query.params);
        list.open();
    } catch (...) {
        // A refused search leaves the list the page showed, on the row it stood on.
        setQuery(formerSql, formerParams);
        if (wasOpen) {
            try {
                list.open();
                // Row 0 and rows past the reopened list's end are left where open() puts the list.
                if (formerRow > 0 && formerRow < list.rowCount())
                    list.moveTo(formerRow);
            } catch (...) {
                // The former list cannot be read either (the connection is gone): the search's
                // own failure is what the user is told.
            }
        }
        // The search's own failure reaches the caller, whatever happened while restoring.
        throw;
    }
    // With one row the list reopens with the display already on, so the record display shows that
    // record; back's destructor then turns it on once more.
    if (list.rowCount() == 1) {
        display(true);
        list.close();
        list.open();
    }
}

} // namespace picture::search
