/*
 * Reads, reorders and writes the GBK list of recent login names. load fills the login window's
 * list, afterLogin works out the new order, and save replaces the whole file with it.
 */
#include "ordermgr/login/RecentUsers.h"

#include "Gbk.h"
#include "GbkTextFile.h"

#include <QFile>

namespace ordermgr {

QStringList RecentUsers::load(const QString& path) {
    // Only a missing file gives the start name. A file of blank lines, or one readLines cannot
    // read, gives an empty list.
    if (!QFile::exists(path))
        return {firstStartName()};
    QStringList names;
    for (const QString& line : gbktextfile::readLines(path).value_or(QStringList()))
        if (!line.trimmed().isEmpty())
            names.append(line);
    return names;
}

RecentUsers::Update RecentUsers::afterLogin(const QStringList& names, const QString& name) {
    Update update{names, false};
    qsizetype found = -1;
    for (qsizetype i = 0; i < names.size() && found < 0; ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            found = i;
    if (found < 0) {
        update.names.prepend(name);
        update.changed = true;
    } else if (found > 0) {
        // The list keeps its own spelling: names a, b, c and a login as C give c, b, a.
        update.names.swapItemsAt(0, found);
        update.changed = true;
    }
    return update;
}

bool RecentUsers::save(const QString& path, const QStringList& names, QString* error) {
    QByteArray bytes;
    for (const QString& name : names)
        bytes += gbk::encode(name) + "\r\n";
    return gbktextfile::replace(path, bytes, error);
}

} // namespace ordermgr
