/*
 * Builds the single argument text handed to the report host. It holds the template name, then the
 * SELECT items in the order they were first set, then fixed combination, print type and serial
 * keys. set() keeps one item per key and replaces a value in place, so setting a key again keeps
 * its first position. sqlLiteral() quotes values placed inside those SELECTs.
 */
#include "ReportRequest.h"

const QString ReportRequest::TemplateKey = QStringLiteral("指定报表名");
const QString ReportRequest::HeaderKey = QStringLiteral("表头");
const QString ReportRequest::BodyKey = QStringLiteral("表体");
const QString ReportRequest::SubBodyKey = QStringLiteral("孙体");
const QString ReportRequest::PictureKey = QStringLiteral("图片");
const QString ReportRequest::CombinationKey = QStringLiteral("打印组合");
const QString ReportRequest::PrintTypeKey = QStringLiteral("打印类型");
const QString ReportRequest::SerialKey = QStringLiteral("单据流水号");

namespace {

QString numbered(const QString& stem, int number) {
    // Number 1 takes the bare stem and any other number appends its digits: 1 gives 视图条件 and 3
    // gives 视图条件3.
    return number == 1 ? stem : stem + QString::number(number);
}

} // namespace

QString ReportRequest::viewKey(int number) {
    return numbered(QStringLiteral("视图条件"), number);
}

QString ReportRequest::viewNameKey(int number) {
    return numbered(QStringLiteral("单据视图名"), number);
}

ReportRequest::ReportRequest(const QString& templateName, PrintType printType)
    : templateName_(templateName), printType_(printType) {}

ReportRequest& ReportRequest::set(const QString& key, const QString& value) {
    for (auto& item : items_) {
        if (item.first == key) {
            item.second = value;
            return *this;
        }
    }
    items_.append({key, value});
    return *this;
}

ReportRequest& ReportRequest::setView(int number, const QString& select) {
    // Numbers outside 1..5 are dropped without notice, because viewKey() would build a key for any
    // number.
    if (number < 1 || number > 5)
        return *this;
    return set(viewKey(number), select);
}

ReportRequest& ReportRequest::setPicture(const QString& select) {
    return set(PictureKey, select);
}
ReportRequest& ReportRequest::setHeader(const QString& select) {
    return set(HeaderKey, select);
}
ReportRequest& ReportRequest::setBody(const QString& select) {
    return set(BodyKey, select);
}
ReportRequest& ReportRequest::setSubBody(const QString& select) {
    return set(SubBodyKey, select);
}

QString ReportRequest::text() const {
    // For example, template order.fr3 in Preview with view 1 set gives
    // "指定报表名=order.fr3;视图条件=<select>;打印组合=7;打印类型=1;单据流水号=1;".
    QString text = TemplateKey + '=' + templateName_ + ';';
    for (const auto& item : items_)
        text += item.first + '=' + item.second + ';';
    // The print type goes out as its enum number: Print 0, Preview 1, Design 2.
    text += CombinationKey + "=7;" + PrintTypeKey + '=' + QString::number(int(printType_)) + ';' + SerialKey +
            "=1;";
    return text;
}

QString ReportRequest::sqlLiteral(const QString& value) {
    QString doubled = value;
    // Doubling each quote keeps the value inside one literal: it's becomes 'it''s'.
    doubled.replace('\'', QStringLiteral("''"));
    return '\'' + doubled + '\'';
}
