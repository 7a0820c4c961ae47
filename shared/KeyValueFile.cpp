#include "KeyValueFile.h"

#include "Gbk.h"
#include "GbkTextFile.h"

KeyValueFile KeyValueFile::read(const QString& path) {
    KeyValueFile result;
    const std::optional<QStringList> lines = gbktextfile::readLines(path);
    if (!lines)
        return result;
    result.exists_ = true;
    for (const QString& line : *lines) {
        const qsizetype equals = line.indexOf('=');
        if (equals >= 0)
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
    QString reason;
    if (gbktextfile::replace(path, bytes, &reason))
        return true;
    if (error)
        *error = path + ": " + reason;
    return false;
}
