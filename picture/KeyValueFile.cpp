/*
 * Reads and writes name=value lines in GBK, keeping the entries in file order. Lookups ignore
 * case; set changes the first match in place or appends a new entry.
 */
#include "KeyValueFile.h"

#include <QFile>
#include <QSaveFile>

#include "Gbk.h"

KeyValueFile KeyValueFile::read(const QString& path) {
    KeyValueFile result;
    QFile file(path);
    // A file that cannot be opened yields an empty result with exists_ left false.
    if (!file.open(QIODevice::ReadOnly))
        return result;
    result.exists_ = true;
    const QStringList lines = gbk::decode(file.readAll()).split('\n');
    for (QString line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        // Lines without = are dropped, and nothing is trimmed: "tooltop =5" stores the name
        // "tooltop ", which a lookup of "tooltop" does not find.
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        result.entries_.append({line.left(equals), line.mid(equals + 1)});
    }
    return result;
}

int KeyValueFile::find(const QString& name) const {
    for (int i = 0; i < entries_.size(); ++i)
        if (entries_[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool KeyValueFile::contains(const QString& name) const {
    return find(name) >= 0;
}

QString KeyValueFile::value(const QString& name) const {
    const int index = find(name);
    return index < 0 ? QString() : entries_[index].second;
}

void KeyValueFile::set(const QString& name, const QString& value) {
    const int index = find(name);
    if (index < 0)
        entries_.append({name, value});
    else
        entries_[index].second = value;
}

bool KeyValueFile::write(const QString& path, QString* error) const {
    QByteArray bytes;
    for (const auto& [name, value] : entries_)
        bytes += gbk::encode(name + '=' + value) + "\r\n";
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = path + ": " + file.errorString();
        return false;
    }
    return true;
}
