/*
 * Reads cols.ini into the columns of the editor's nine roles, all or nothing. The first key that
 * fails refuses the whole file, and the default columns come back.
 */
#include "ordermgr/core/EditorColumns.h"

#include <QFileInfo>

#include "KeyValueFile.h"

namespace ordermgr {

EditorColumns EditorColumns::read(const QString& path, QString* problem) {
    EditorColumns columns;
    // A missing file counts as no problem: the defaults return and problem is left untouched.
    if (!QFileInfo::exists(path))
        return columns;
    const KeyValueFile file = KeyValueFile::read(path);
    EditorColumns moved;
    // takenBy[column] is the role that claimed the column, or 0 while the column is free. Indexes
    // run from 1 to 9 within the array's 11 places.
    std::array<int, ColumnCount> takenBy{};
    const auto refuse = [&](const QString& why) {
        if (problem)
            *problem = why;
        // refuse always returns the untouched defaults, never the partly filled moved.
        return columns;
    };
    for (int role = 1; role <= Roles; ++role) {
        const QString key = QStringLiteral("col%1").arg(role);
        if (!file.contains(key))
            return refuse(QStringLiteral("cols.ini 中缺少 %1，使用默认的列次序。").arg(key));
        bool ok = false;
        const QString text = file.value(key).trimmed();
        const int index = text.toInt(&ok);
        if (!ok)
            return refuse(
                QStringLiteral("cols.ini 中 %1 的值“%2”不是整数，使用默认的列次序。").arg(key, text));
        if (index < 1 || index > Roles)
            return refuse(QStringLiteral("cols.ini 中 %1 的列号 %2 超出范围（1 至 9），使用默认的列次序。")
                              .arg(key)
                              .arg(index));
        // With col2=3 and col5=3, role 5 finds column 3 already taken by role 2, and the message
        // names col5, col2 and 3.
        if (takenBy[index] != 0)
            return refuse(QStringLiteral("cols.ini 中 %1 与 col%2 的列号都是 %3，使用默认的列次序。")
                              .arg(key)
                              .arg(takenBy[index])
                              .arg(index));
        takenBy[index] = role;
        moved.column[role] = index;
    }
    return moved;
}

} // namespace ordermgr
