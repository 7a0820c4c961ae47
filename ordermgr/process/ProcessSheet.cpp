/*
 * Builds two things: the text of a report-host request for an order line's process sheet, and the
 * path of a process's worker list file. The two-argument request uses quantity 1 and a preview.
 * The full request fills four SQL views and a picture query from the order, the line code and the
 * quantity.
 */
#include "ordermgr/process/ProcessSheet.h"

#include <QDir>

#include "DisplayFormat.h"
#include "ReportRequest.h"

namespace ordermgr {

QString ProcessSheetRequest(const QString& order, const QString& product) {
    return ProcessSheetRequest(order, product, 1, int(ReportRequest::PrintType::Preview));
}

QString ProcessSheetRequest(const QString& order, const QString& product, double quantity, int printType) {
    // The quantity goes into the SQL as a number, "." whatever the locale.
    const QString count = displayformat::plainNumber(quantity);
    QString code = product;
    if (code.contains(QStringLiteral("补")))
        code.chop(1); // "补" is the last two bytes of the code
    // Quoted once and reused by each query that is keyed on the product code.
    const QString lit = ReportRequest::sqlLiteral(code);
    ReportRequest request(QStringLiteral("liuchengdan.fr3"), ReportRequest::PrintType(printType));
    request.setView(1, "select * from ordertable where odid=" + ReportRequest::sqlLiteral(order));
    request.setView(2, "select * from orderdtltable where id=" + ReportRequest::sqlLiteral(order) +
                           " and cpid=" + lit);
    request.setView(3, "select pjyyb.*,guigeyunsuan(pjyyb.guige," + count + ")as guige2," + count +
                           " as ddsl from pjyyb where cpbh=" + lit);
    request.setPicture("select * from tupianb where bianh=" + lit);
    request.setView(4, "select gyyyb.* ," + count + " as ddsl from gyyyb where cpbh=" + lit);
    return request.text();
}

QString WorkerListPath(const QString& programFolder, const QString& process) {
    QString name;
    for (const QChar c : process)
        name += (c < QChar(32) || QStringLiteral("/\\:*?\"<>|").contains(c)) ? QChar('_') : c;
    // Leading dots become "_", so a name such as ".." cannot climb out of chat. A name left blank
    // after this becomes a single "_".
    while (name.startsWith(QLatin1Char('.')))
        name[0] = QChar('_');
    if (name.trimmed().isEmpty())
        name = QStringLiteral("_");
    return QDir(programFolder).filePath(QStringLiteral("chat/") + name + QStringLiteral(".txt"));
}

} // namespace ordermgr
