// 报表 (the kinds of reports: templates and queries).
#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

namespace ordermgr {

// What a report kind of the report window prints: its template under 打印模板/<language>/ (none
// for kind 100, whose template path the caller gives) and its queries, which name the report id
// as :id (and the supplement order, the id followed by "X补", as :supplement).
struct ReportKind {
    QString templateName;
    bool bom = false;
    QString masterSql;
    QString detailSql;   // order templates
    QString firstSubSql; // completed with the plan key
    QString secondSubSql;
    QString partSql; // bill-of-materials templates
    QString processSql;
};

// Kinds 1, 2, 99, 100, 202 .. 205 and 401 .. 406; nothing for any other.
std::optional<ReportKind> reportKind(int kind);

// The folder of the custom templates (kind 100), 打印模板/自定义 in AppFolder found without regard
// to case.
QString customTemplateFolder();

// The values the queries of a kind name, for a report id.
QVariantMap reportKindParams(const QString& reportId);

} // namespace ordermgr
