/*
 * Maps the report window's kind numbers to a template file name and the SQL texts that fill it.
 * Order kinds start from the whole order header and its lines, while stage kinds 401 to 406 read
 * fewer columns. Bill-of-materials kinds read bombiao, adding pjyyb and gyyyb when asked.
 * reportKindParams gives every kind the same two values, :id and :supplement, whatever its SQL
 * names.
 */
#include "ordermgr/report/ReportKinds.h"

#include "AppFolder.h"

namespace ordermgr {

namespace {

const QString OrderHeader = QStringLiteral("select * from ORDERTABLE where ODID = :id");
const QString OrderLines = QStringLiteral("select * from ORDERDTLTABLE where ID = :id");
const QString StageHeader = QStringLiteral(
    "select ODID,CSTID,ODJHRQ,ODYWY,ODZDRQ,ODDDYQ,ODDQXX,BODID from ORDERTABLE where ODID = :id");
const QString StageLines =
    QStringLiteral("select CPID,CPID2,CPMC,CPDW,CPMS from ORDERDTLTABLE where ID = :id");
const QString BomHeader =
    QStringLiteral("select CPBH,MINGC,LBIE,SMING,JLSJ,JLZ,DUSE,QISE from bombiao where cpbh = :id");
const QString BomParts =
    QStringLiteral("select PJBH,SHUL,MSXX,SHAOL,PJMC,LLGXU,DANWEI,YANSE,GUIGE from pjyyb where cpbh = :id");
const QString BomProcesses = QStringLiteral("select GYMC,GYZY,GXSJ from gyyyb where cpbh = :id");
// The plan queries stop at "DDCPH=" so the renderer can complete them with the plan key of each
// order line; run as they stand they are not whole statements.
const QString PlanParts = QStringLiteral("select * from DDSSPJ where DDCPH=");
const QString PlanProcesses = QStringLiteral("select * from DDCPGXTABLE where DDCPH=");

// Kinds that give no master or detail read the whole order header and all its lines, both by :id.
ReportKind orderKind(const QString& name, const QString& master = OrderHeader,
                     const QString& detail = OrderLines) {
    ReportKind kind;
    kind.templateName = name;
    kind.masterSql = master;
    kind.detailSql = detail;
    return kind;
}

// With lines false the part and process queries stay empty, so kinds 202 and 205 fill only the
// bombiao header.
ReportKind bomKind(const QString& name, const QString& master, bool lines) {
    ReportKind kind;
    kind.templateName = name;
    kind.bom = true;
    kind.masterSql = master;
    if (lines) {
        kind.partSql = BomParts;
        kind.processSql = BomProcesses;
    }
    return kind;
}

} // namespace

std::optional<ReportKind> reportKind(int kind) {
    switch (kind) {
    // The customer report has only a master query, with no detail rows and no sub-sections.
    case 1: {
        ReportKind customer;
        customer.templateName = QStringLiteral("客户.htm");
        customer.masterSql = QStringLiteral("select * from CUSTOMERTABLE where CSTID = :id");
        return customer;
    }
    case 2:
        return orderKind(QStringLiteral("订单.htm"));
    case 99:
        return orderKind(QStringLiteral("图片订单.htm"));
    case 100:
        // With no template name, RenderReport uses the path the caller set, as custom templates
        // need.
        return orderKind(QString());
    case 202:
        return bomKind(QStringLiteral("订单bom.htm"),
                       QStringLiteral("select * from bombiao where cpbh = :id"), false);
    case 203:
        return bomKind(QStringLiteral("转单bom.htm"), BomHeader, true);
    case 204:
        return bomKind(
            QStringLiteral("订单状态bom.htm"),
            QStringLiteral("select CPBH,MINGC,LBIE,SMING,QTFT,ZONG,JLSJ,JLZ,DUSE,QISE from bombiao "
                           "where cpbh = :id"),
            true);
    case 205:
        return bomKind(QStringLiteral("工序管理bom.htm"), BomHeader, false);
    case 401:
        return orderKind(QStringLiteral("已确认订单.htm"), StageHeader, StageLines);
    case 402: {
        ReportKind transferred = orderKind(QStringLiteral("已转单订单.htm"), StageHeader, StageLines);
        transferred.firstSubSql = PlanParts;
        transferred.secondSubSql = PlanProcesses;
        return transferred;
    }
    // Lines of the order and of its supplement order both fill the detail; for id "D1" the lines
    // of "D1X补" are read too. Only the process plan fills a sub-section.
    case 403: {
        ReportKind inProduction = orderKind(
            QStringLiteral("生产中订单.htm"), StageHeader,
            QStringLiteral(
                "select CPID,CPID2,CPMC,CPDW,CPMS from ORDERDTLTABLE where ID = :id or ID = :supplement"));
        inProduction.firstSubSql = PlanProcesses;
        return inProduction;
    }
    case 404:
        return orderKind(QStringLiteral("待发货订单.htm"), StageHeader, OrderLines);
    case 405:
        return orderKind(QStringLiteral("待结帐订单.htm"));
    case 406:
        return orderKind(QStringLiteral("历史订单.htm"));
    default:
        return std::nullopt;
    }
}

QString customTemplateFolder() {
    return AppFolder::findFile(QStringLiteral("打印模板/自定义"));
}

// Both values go to every kind; a query that names only :id leaves :supplement unused.
QVariantMap reportKindParams(const QString& reportId) {
    return {{QStringLiteral("id"), reportId},
            {QStringLiteral("supplement"), reportId + QStringLiteral("X补")}};
}

} // namespace ordermgr
