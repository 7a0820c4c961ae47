// 配件仓库: the pinyin initials of supplier names.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace picture {

// The pinyin-initial lookup of suppliers on the warehouse page: typed letters are matched against
// the initials of the company name's characters, by the GB2312 order of the level-1 characters.
namespace supplierpinyin {

// The initial letter of a double-byte GB2312 character given as first byte * 256 + second byte;
// a null QChar for any value outside the level-1 ranges.
QChar GetPYIndexChar(int code);

// Whether the item (its text taken as GBK bytes, two per position) matches the typed text: at each
// position j the typed character is "?" or, in upper case, the initial of the item's j-th byte pair.
bool matches(const QString& typed, const QString& item);

// The items that match the typed text, in their order.
QStringList SearchByPYIndexStr(const QString& typed, const QStringList& items);

} // namespace supplierpinyin

} // namespace picture
