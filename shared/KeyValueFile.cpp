/*
 * Keeps a GBK name=value file as a list of lines in file order, so that read(), set() and write()
 * give back the file with only the set values changed and unkeyed lines where they stood.
 */
#include "KeyValueFile.h"

#include "Gbk.h"
#include "GbkTextFile.h"

KeyValueFile KeyValueFile::read(const QString& path) {
    KeyValueFile result;
    const std::optional<QStringList> lines = gbktextfile::readLines(path);
    if (!lines)
        return result;
    result.exists_ = true;
    // Example: "a=1\r\nb=2\r\n" splits into a=1, b=2 and an empty last line, which is dropped so
    // that write() adds no blank line.
    QStringList text = *lines;
    // The end of the last line starts no line of its own.
    if (!text.isEmpty() && text.last().isEmpty())
        text.removeLast();
    for (const QString& line : std::as_const(text)) {
        const qsizetype equals = line.indexOf('=');
        // Only the first "=" splits: "a=b=c" is name a with value b=c, and "=x" is a keyed line
        // with an empty name.
        if (equals >= 0)
            result.lines_.append({line.left(equals), line.mid(equals + 1)});
        else
            result.lines_.append({line, {}, false});
    }
    return result;
}

int KeyValueFile::find(const QString& name) const {
    for (int i = 0; i < lines_.size(); ++i)
        if (lines_[i].keyed && lines_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool KeyValueFile::contains(const QString& name) const {
    return find(name) >= 0;
}

QString KeyValueFile::value(const QString& name) const {
    const int index = find(name);
    return index < 0 ? QString() : lines_[index].value;
}

QList<QPair<QString, QString>> KeyValueFile::entries() const {
    QList<QPair<QString, QString>> result;
    for (const Line& line : lines_)
        if (line.keyed)
            result.append({line.name, line.value});
    return result;
}

void KeyValueFile::set(const QString& name, const QString& value) {
    const int index = find(name);
    // An absent name is appended as a new last line.
    if (index < 0)
        lines_.append({name, value});
    else
        lines_[index].value = value;
}

bool KeyValueFile::write(const QString& path, QString* error) const {
    QByteArray bytes;
    // Every line, the last one included, ends in "\r\n".
    for (const Line& line : lines_)
        bytes += gbk::encode(line.keyed ? line.name + '=' + line.value : line.name) + "\r\n";
    QString reason;
    if (gbktextfile::replace(path, bytes, &reason))
        return true;
    if (error)
        *error = path + ": " + reason;
    return false;
}
