#pragma once

#include <QList>
#include <QPair>
#include <QString>

// A request for the report host: key=value items, each ending in ";", handed to the program as
// its one argv item. The host is started without a shell, so nothing is quoted here.
//
//     ReportRequest request("order.fr3", ReportRequest::PrintType::Preview);
//     request.setView(1, "select * from ordertable where odid=" + ReportRequest::sqlLiteral(id));
//     ui::startProgram(ReportRequest::programName(), {request.text()});
//
// The SELECT texts are run by the host as they stand (in a read-only transaction). A value that
// comes from a user or a file belongs inside a literal made by sqlLiteral(), never pasted in bare.
class ReportRequest {
public:
    enum class PrintType { Print = 0, Preview = 1, Design = 2 };

    // The request keys, as the host reads them.
    static const QString TemplateKey;    // 指定报表名
    static const QString HeaderKey;      // 表头
    static const QString BodyKey;        // 表体
    static const QString SubBodyKey;     // 孙体
    static const QString PictureKey;     // 图片 (run on the picture database)
    static const QString CombinationKey; // 打印组合
    static const QString PrintTypeKey;   // 打印类型
    static const QString SerialKey;      // 单据流水号
    // 视图条件, 视图条件2 .. 视图条件5 for number 1 .. 5.
    static QString viewKey(int number);
    // 单据视图名, 单据视图名2 .. 单据视图名5 for number 1 .. 5.
    static QString viewNameKey(int number);

    static QString programName() { return QStringLiteral("reporthost"); }

    ReportRequest(const QString& templateName, PrintType printType);

    // The SELECT text of 视图条件 (number 1) .. 视图条件5; a number outside 1..5 is ignored.
    ReportRequest& setView(int number, const QString& select);
    ReportRequest& setPicture(const QString& select);
    ReportRequest& setHeader(const QString& select);
    ReportRequest& setBody(const QString& select);
    ReportRequest& setSubBody(const QString& select);

    // "指定报表名=..;" then the SELECT items in the order set, then
    // "打印组合=7;打印类型=<type>;单据流水号=1;".
    QString text() const;

    // The text as a single-quoted SQL literal, quotes inside doubled.
    static QString sqlLiteral(const QString& value);

private:
    ReportRequest& set(const QString& key, const QString& value);

    QString templateName_;
    PrintType printType_;
    QList<QPair<QString, QString>> items_;
};
