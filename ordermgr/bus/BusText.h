#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace ordermgr {

// The text routines of the message bus: the code prefix, the sender of a received text, the
// fields of a payload and the module names.

// "$" + code + "$", the start of every bus text.
QString FormatMessageCode(int code);

struct SenderAndPayload {
    QString address;
    QString payload;
};

// A received text "<" + address + ">" + payload: the address is what lies between the first
// character and the first ">", the payload all after it. Without a ">" the address is empty and
// the payload is the whole text.
SenderAndPayload SplitSender(const QString& received);

// The separator of bus payload fields and its escape character.
inline constexpr QChar BusFieldSeparator = u'^';
inline constexpr QChar BusFieldEscape = u'\\';

// Field n (from 0) of a text whose fields are joined by the separator; empty when the text has
// fewer fields. With the bus separator "^" a field may carry "\^" for a "^" of its own and "\\"
// for a backslash (EscapeField); other separators have no escape, and a backslash before any
// other character is itself.
QString NthField(const QString& text, int n, QChar separator = BusFieldSeparator);

// Every field of a "^"-joined text, escapes read. An empty text is one empty field.
QStringList SplitFields(const QString& text);

// A value as one "^"-joined field: its backslashes and "^" escaped, so that NthField gives it
// back whole.
QString EscapeField(const QString& value);

// The name of a main-window module number: 1 客户管理 .. 9 消息; empty for any other number.
QString ModuleNameOf(int module);

} // namespace ordermgr
