/*
 * Turns a report request text into ReportRequestFields. SplitRequestItems cuts the text into
 * items, itemValue finds the first item whose key matches, and textValue or intValue turns that
 * item's value into a field. Text fields are cut by gbk::limit to their byte limit. Number fields
 * go through RequestIntValue, so anything other than a plain decimal integer becomes 0.
 */
#include "ParseReportRequest.h"

#include "Gbk.h"
#include "ReportRequest.h"

#include <optional>

namespace {

bool isSeparator(QChar c) {
    return c == ';' || c == '\r' || c == '\n';
}

// The value of the first item named key, or nothing when no item names it.
std::optional<QString> itemValue(const QStringList& items, const QString& key) {
    // Items without '=' are skipped. Only the text before the first '=' is compared, so the item
    // "a=b=c" under key "A" gives "b=c".
    for (const QString& item : items) {
        const qsizetype equals = item.indexOf('=');
        if (equals < 0)
            continue;
        if (QStringView(item).left(equals).compare(key, Qt::CaseInsensitive) == 0)
            return item.mid(equals + 1);
    }
    return std::nullopt;
}

// A missing key gives the empty text, so the field ends up empty rather than unset.
QString textValue(const QStringList& items, const QString& key, int byteLimit) {
    return gbk::limit(itemValue(items, key).value_or(QString()), byteLimit);
}

int intValue(const QStringList& items, const QString& key) {
    return RequestIntValue(itemValue(items, key).value_or(QString()));
}

} // namespace

QStringList SplitRequestItems(const QString& text) {
    QStringList items;
    QString item;
    QChar quote;
    // quote holds the character that opened a quoted stretch and is null outside one. Inside a
    // stretch every character is kept, separators included, until the same quote closes it:
    // "a='x;y';b=2" gives "a='x;y'" and "b=2".
    for (const QChar c : text) {
        if (!quote.isNull()) {
            item += c;
            if (c == quote)
                quote = QChar();
        } else if (isSeparator(c)) {
            // Consecutive separators, such as CR followed by LF, make no empty item.
            if (!item.isEmpty())
                items << item;
            item.clear();
        } else {
            if (c == '\'' || c == '"')
                quote = c;
            item += c;
        }
    }
    // The last item needs no separator after it, and an unclosed quote keeps the rest of the text
    // in one item.
    if (!item.isEmpty())
        items << item;
    return items;
}

int RequestIntValue(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // toInt takes blanks around the digits; a whole number here is sign and digits only.
    if (!ok || text.trimmed().size() != text.size())
        return 0;
    return value;
}

ReportRequestFields ParseReportRequest(const QString& text, Qt::KeyboardModifiers modifiers) {
    ReportRequestFields fields;
    const QStringList items = SplitRequestItems(text);
    // An empty text, or one made only of separators, leaves every field at its default.
    if (!items.isEmpty()) {
        const int selectLimit = ReportRequestFields::SelectLimit;
        const int nameLimit = ReportRequestFields::NameLimit;
        fields.header = textValue(items, ReportRequest::HeaderKey, selectLimit);
        fields.body = textValue(items, ReportRequest::BodyKey, selectLimit);
        fields.subBody = textValue(items, ReportRequest::SubBodyKey, selectLimit);
        fields.picture = textValue(items, ReportRequest::PictureKey, selectLimit);
        // Views and their names are numbered from 1 in the keys but stored from index 0.
        for (int i = 0; i < 5; ++i) {
            fields.views[i] = textValue(items, ReportRequest::viewKey(i + 1), selectLimit);
            fields.viewNames[i] = textValue(items, ReportRequest::viewNameKey(i + 1), nameLimit);
        }
        fields.templateName = textValue(items, ReportRequest::TemplateKey, nameLimit);
        fields.serial = intValue(items, ReportRequest::SerialKey);
        fields.combination = intValue(items, ReportRequest::CombinationKey);
        fields.printType = intValue(items, ReportRequest::PrintTypeKey);
    }
    // Ctrl is checked after the items are read, so it overrides any print type the text gave, even
    // when the request is empty.
    if (modifiers.testFlag(Qt::ControlModifier))
        fields.printType = 2;
    return fields;
}
