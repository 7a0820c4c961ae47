/*
 * Assembles the work-order HTML page as a list of lines and writes it to disk.
 * BuildWorkOrderDocument opens the page and has HtmlTemplates append one body per order, all from
 * the same template and queries. It then closes the page, and SaveWorkOrderDocument joins the
 * lines and writes them GBK-encoded.
 */
#include "ordermgr/workorder/WorkOrderDocument.h"

#include <QDir>

#include "AppFolder.h"
#include "Gbk.h"
#include "GbkTextFile.h"
#include "ordermgr/report/HtmlTemplates.h"
#include "ordermgr/workorder/WorkOrderEntries.h"

namespace ordermgr {

namespace {

// Bound by name: each order's id goes in as :id through the parameter list passed with its body.
const QString Header = QStringLiteral(
    "select ODID,CSTID,ODJHRQ,ODYWY,ODZDRQ,ODDDYQ,ODDQXX,BODID from ORDERTABLE where ODID = :id");
const QString Lines =
    QStringLiteral("select CPID,CPID2,CPMC,CPDW,CPMS from ORDERDTLTABLE where ID = :id and cpid = :cpid");
const QString PlanParts = QStringLiteral("select * from DDSSPJ where DDCPH=");
const QString PlanProcesses = QStringLiteral("select * from DDCPGXTABLE where DDCPH=");

} // namespace

QStringList BuildWorkOrderDocument(TemplateSource& source, const QStringList& orders,
                                   const QStringList& entries, const WorkOrderOptions& options) {
    QStringList lines{
        QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"),
        QStringLiteral(
            "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"),
        QStringLiteral(
            "<title>工艺单打印</title></head><body><p><font size=\"+2\"><strong>工艺单</strong></font></p>")};
    // The template is found once and used for every order.
    const QString templatePath = AppFolder::findFile(QStringLiteral("打印模板/中文/工艺单.htm"));
    HtmlTemplates templates(source);
    // An empty query string is passed for a section the options leave out.
    for (const QString& order : orders)
        templates.BuildWorkOrderBody(templatePath, Header, Lines, options.parts ? PlanParts : QString(),
                                     options.loss, lines, workorder::itemsOf(entries, order),
                                     options.allowance, options.processes ? PlanProcesses : QString(),
                                     options.catalogue, {{QStringLiteral("id"), order}});
    lines << QStringLiteral("<p>工艺单结束**********") << QStringLiteral("</body></html>");
    return lines;
}

QString SaveWorkOrderDocument(const QStringList& lines, QString* error) {
    // With the office's other documents, where the user finds it again after the program ended.
    const QString path = AppFolder::documentsFolder() + QStringLiteral("velk_gyd.htm");
    // Lines are joined with CRLF and the text ends with one; GBK matches the gb2312 charset the
    // page declares.
    if (!gbktextfile::replace(path, gbk::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")),
                              error))
        return {};
    return path;
}

} // namespace ordermgr
