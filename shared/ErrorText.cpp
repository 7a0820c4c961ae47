/*
 * Turns exceptions into the text an error box shows. A database lock conflict becomes a recordBusy
 * sentence naming the record, which lockedRecord reads from the statement's table and bound key
 * parameter. Other database errors get a sentence chosen by the error's kind, or, for the
 * unclassified ones, by statementSentence from the statement's leading verb and table, then
 * LoggedDetails. Both database paths log the engine's message and the statement with qWarning.
 */
#include "ErrorText.h"

#include "ConversionError.h"
#include "DbError.h"

#include <QHash>
#include <QRegularExpression>

namespace errortext {

namespace {

// What the statement did and to which table or procedure, read from its text.
QString statementSentence(const QString& statement) {
    // The insert pattern also takes "update or insert", and it is tried before the update pattern,
    // which would otherwise capture "or" as the table.
    static const QRegularExpression insert(
        QStringLiteral(R"(^\s*(?:update\s+or\s+)?insert\s+into\s+("?[\w$]+"?))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression update(QStringLiteral(R"(^\s*update\s+("?[\w$]+"?))"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression remove(QStringLiteral(R"(^\s*delete\s+from\s+("?[\w$]+"?))"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression select(QStringLiteral(R"(^\s*select\b.*?\bfrom\s+("?[\w$]+"?))"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression procedure(QStringLiteral(R"(^\s*execute\s+procedure\s+("?[\w$]+"?))"),
                                              QRegularExpression::CaseInsensitiveOption);
    struct Kind {
        const QRegularExpression& pattern;
        const char* sentence;
    };
    // First match wins; select is last, and its lazy .*? takes the first from followed by a name,
    // so "select … from (subquery)" matches none of these.
    static const Kind kinds[] = {{insert, "新增记录失败（表 %1）"},
                                 {update, "修改记录失败（表 %1）"},
                                 {remove, "删除记录失败（表 %1）"},
                                 {procedure, "执行数据库过程 %1 失败"},
                                 {select, "读取数据失败（表 %1）"}};
    for (const Kind& kind : kinds) {
        const QRegularExpressionMatch match = kind.pattern.match(statement);
        if (match.hasMatch())
            return QString::fromUtf8(kind.sentence).arg(match.captured(1).remove(QLatin1Char('"')));
    }
    // A blank statement gets the generic sentence, any other unmatched one the statement sentence.
    return statement.trimmed().isEmpty() ? QStringLiteral("数据库操作失败")
                                         : QStringLiteral("执行数据库语句失败");
}

// What the user calls a record of the table (lower-case name).
QString recordNoun(const QString& table) {
    // Keys are lower case and the lookup lower-cases the name, so CUSTOMERTABLE finds 客户; an
    // unknown table gives an empty string.
    static const QHash<QString, QString> nouns{
        {"customertable", "客户"}, {"ordertable", "订单"},      {"orderdtltable", "订单"},
        {"ddcpgxtable", "订单"},   {"ddsspj", "订单"},          {"m_gongxu", "订单"},
        {"bombiao", "产品"},       {"pjyyb", "产品"},           {"gyyyb", "产品"},
        {"bomyanse", "产品"},      {"ljxinxib", "配件"},        {"ljyanse", "配件"},
        {"ljckb", "配件库存"},     {"gysbiao", "供应商"},       {"gyslhdzb", "供应商"},
        {"musertable", "用户"},    {"tb_jjgz", "计件工资记录"}, {"tb_cpzkb", "成品库存"},
        {"diandub", "电镀单"},     {"dianduh", "电镀单"},       {"muban", "模板"},
        {"mubanmingxi", "模板"},   {"tupianb", "图片"},         {"memotable", "备忘"},
        {"memotableord", "备忘"},  {"scinfo", "生产信息"},      {"gxsdtable", "工序"},
        {"cksdtable", "成品仓库"}, {"fuzuxinxi", "设置"},       {"rcinfo", "设置"}};
    return nouns.value(table.toLower());
}

} // namespace

QString recordBusy(const QString& record) {
    return QStringLiteral("另一个工作站正在修改%1，本次操作未完成，没有写入任何数据，请稍后重试。")
        .arg(record.isEmpty() ? QStringLiteral("所需的记录") : record);
}

QString lockedRecord(const db::Error& error) {
    static const QRegularExpression table(
        QStringLiteral(
            R"(^\s*(?:(?:update\s+or\s+)?insert\s+into|update|delete\s+from|select\b.*?\bfrom)\s+("?[\w$]+"?))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // The key: the first column compared with a parameter after where, or an insert's first value.
    static const QRegularExpression compared(
        QStringLiteral(R"(\bwhere\s+\(?\s*(?:\w+\.)?"?[\w$]+"?\s*=\s*:(\w+))"),
        QRegularExpression::CaseInsensitiveOption);
    // Used only when no where comparison is found, so an insert's first bound value serves as its
    // key.
    static const QRegularExpression inserted(QStringLiteral(R"(\bvalues\s*\(\s*:(\w+))"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QString statement = error.statement();
    const QRegularExpressionMatch tableMatch = table.match(statement);
    if (!tableMatch.hasMatch())
        return {};
    const QString tableName = tableMatch.captured(1).remove(QLatin1Char('"'));
    QRegularExpressionMatch keyMatch = compared.match(statement);
    if (!keyMatch.hasMatch())
        keyMatch = inserted.match(statement);
    // The parameter is looked up by its lower-cased name; a name with no bound value gives an
    // empty key.
    const QString key = keyMatch.hasMatch()
                            ? error.parameters().value(keyMatch.captured(1).toLower()).toString().trimmed()
                            : QString();
    const QString noun = recordNoun(tableName);
    // A table with no noun of its own is named as it stands in the statement, for example "表 X 的记录
    // K".
    if (noun.isEmpty())
        return key.isEmpty() ? QStringLiteral("表 %1 的记录").arg(tableName)
                             : QStringLiteral("表 %1 的记录 %2").arg(tableName, key);
    return key.isEmpty() ? noun : noun + QLatin1Char(' ') + key;
}

QString databaseFailure(const db::Error& error) {
    // Tested before the other kinds, so a lock conflict never gets the generic failure text.
    if (error.isLockConflict()) {
        // The user learns which record and that nothing was written; the administrator finds the
        // engine's text and the statement in the log.
        qWarning("record held by another workstation: %s\n%s", qUtf8Printable(error.message()),
                 qUtf8Printable(error.statement()));
        return recordBusy(lockedRecord(error));
    }
    QString sentence;
    // The checks run in this order and the first true one chooses the sentence.
    if (error.isConnectionLost())
        sentence = QStringLiteral("与数据库服务器的连接已断开");
    else if (error.isLoginRefused())
        sentence = QStringLiteral("数据库拒绝登录：用户名或密码不对");
    else if (error.isUniqueViolation())
        sentence = QStringLiteral("记录已经存在（%1）").arg(statementSentence(error.statement()));
    else if (error.isStringTruncation())
        sentence = QStringLiteral("文字超出了字段的长度（%1）").arg(statementSentence(error.statement()));
    else
        sentence = statementSentence(error.statement());
    // The engine's words and the statement are for the administrator, in the log; the user reads
    // what failed on which table.
    qWarning("database failure: %s\n%s", qUtf8Printable(error.message()), qUtf8Printable(error.statement()));
    return failure(sentence, QString()) + QStringLiteral("\n") + LoggedDetails;
}

QString messageOf(const std::exception& error) {
    // Database errors are tried first; any other exception shows its what() text, read as UTF-8.
    if (auto* database = dynamic_cast<const db::Error*>(&error))
        return databaseFailure(*database);
    if (auto* conversion = dynamic_cast<const ConversionError*>(&error))
        return conversion->message();
    return QString::fromUtf8(error.what());
}

} // namespace errortext
