#include "ErrorText.h"

#include "ConversionError.h"
#include "DbError.h"

#include <QRegularExpression>

namespace errortext {

namespace {

// What the statement did and to which table or procedure, read from its text.
QString statementSentence(const QString& statement) {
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
    return statement.trimmed().isEmpty() ? QStringLiteral("数据库操作失败")
                                         : QStringLiteral("执行数据库语句失败");
}

} // namespace

QString databaseFailure(const db::Error& error) {
    QString sentence;
    if (error.isConnectionLost())
        sentence = QStringLiteral("与数据库服务器的连接已断开");
    else if (error.isLoginRefused())
        sentence = QStringLiteral("数据库拒绝登录：用户名或密码不对");
    else if (error.isLockConflict())
        sentence = QStringLiteral("记录正被其他用户修改，请稍后再试（%1）")
                       .arg(statementSentence(error.statement()));
    else if (error.isUniqueViolation())
        sentence = QStringLiteral("记录已经存在（%1）").arg(statementSentence(error.statement()));
    else if (error.isStringTruncation())
        sentence = QStringLiteral("文字超出了字段的长度（%1）").arg(statementSentence(error.statement()));
    else
        sentence = statementSentence(error.statement());
    return failure(sentence, error.message());
}

QString messageOf(const std::exception& error) {
    if (auto* database = dynamic_cast<const db::Error*>(&error))
        return databaseFailure(*database);
    if (auto* conversion = dynamic_cast<const ConversionError*>(&error))
        return conversion->message();
    return QString::fromUtf8(error.what());
}

} // namespace errortext
