#include "ordermgr/workorder/WorkOrderDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "AppFolder.h"
#include "Gbk.h"
#include "GbkTextFile.h"
#include "ordermgr/report/HtmlTemplates.h"
#include "ordermgr/workorder/WorkOrderEntries.h"

namespace ordermgr {

namespace {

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
    const QString templatePath = AppFolder::findFile(QStringLiteral("打印模板/中文/工艺单.htm"));
    HtmlTemplates templates(source);
    for (const QString& order : orders)
        templates.BuildWorkOrderBody(templatePath, Header, Lines, options.parts ? PlanParts : QString(),
                                     options.loss, lines, workorder::itemsOf(entries, order),
                                     options.allowance, options.processes ? PlanProcesses : QString(),
                                     options.catalogue, {{QStringLiteral("id"), order}});
    lines << QStringLiteral("<p>工艺单结束**********") << QStringLiteral("</body></html>");
    return lines;
}

QString SaveWorkOrderDocument(const QStringList& lines, QString* error) {
    // Made on first use with the rights of its owner alone, and removed as soon as the event loop
    // ends: a program ended by a signal has only a few seconds before it is cut off, and may not
    // get as far as destroying its statics.
    static std::unique_ptr<QTemporaryDir> folder;
    if (!folder || !folder->isValid()) {
        folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/omrane-XXXXXX"));
        if (QCoreApplication* application = QCoreApplication::instance())
            QObject::connect(
                application, &QCoreApplication::aboutToQuit, application, [] { folder.reset(); },
                Qt::SingleShotConnection);
    }
    if (!folder->isValid()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::tempPath(), folder->errorString());
        return {};
    }
    const QString path = folder->filePath(QStringLiteral("velk_gyd.htm"));
    if (!gbktextfile::replace(path, gbk::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")),
                              error))
        return {};
    return path;
}

} // namespace ordermgr
