/*
 * Reads the workstation's inf.ini as a list of lines and answers lookups in two ways. value()
 * takes the first line anywhere whose text before "=" is the key, while profileValue() honours the
 * [DBserver] section, comments, blanks and quotes. Credentials pass through textscrambler with the
 * key from WorkstationSettings, with GBK on the plain side and Latin-1 on the stored side. write()
 * builds a fresh file holding only the section and the nine keys, so other lines or sections of an
 * existing file are not carried over.
 */
#include "InfIni.h"

#include "AppFolder.h"
#include "Gbk.h"
#include "GbkTextFile.h"
#include "TextScrambler.h"
#include "WorkstationSettings.h"

#include <QStringEncoder>

namespace {

// Strips one pair of matching quotes, double or single: "'abc'" gives abc, while "\"abc'" or a
// lone quote stays as it is.
QString unquoted(const QString& value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

const QStringList& InfIni::keys() {
    static const QStringList names{
        QStringLiteral("svname"),     QStringLiteral("usname"),     QStringLiteral("uspw"),
        QStringLiteral("svnamepic"),  QStringLiteral("usnamepic"),  QStringLiteral("uspwpic"),
        QStringLiteral("svnamedata"), QStringLiteral("usnamedata"), QStringLiteral("uspwdata"),
    };
    return names;
}

QString InfIni::filePath() {
    return AppFolder::findFile(fileName());
}

InfIni InfIni::read(const QString& path) {
    InfIni ini;
    if (std::optional<QStringList> lines = gbktextfile::readLines(path)) {
        ini.exists_ = true;
        ini.lines_ = std::move(*lines);
    }
    return ini;
}

QString InfIni::value(const QString& key) const {
    for (const QString& line : lines_) {
        qsizetype equals = line.indexOf('=');
        // No trimming here: " svname=x" or "svname =x" does not match svname, and the value keeps
        // any blanks after the "=".
        if (equals >= 0 && QStringView(line).left(equals).compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1);
    }
    return {};
}

QString InfIni::profileValue(const QString& key, const QString& defaultValue) const {
    bool inSection = false;
    for (const QString& line : lines_) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith('[')) {
            qsizetype close = trimmed.indexOf(']');
            // A header without "]" takes the rest of the line as its name, since mid with -1 runs
            // to the end; "[ dbserver ]" matches DBserver.
            QString name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
            // Every header sets the flag again, so a second [DBserver] further down is searched
            // too, and keys of any other section are skipped.
            inSection = name.compare(section(), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection || trimmed.startsWith(';'))
            continue;
        qsizetype equals = trimmed.indexOf('=');
        if (equals < 0)
            continue;
        if (trimmed.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return unquoted(trimmed.mid(equals + 1).trimmed());
    }
    return defaultValue;
}

QString InfIni::credential(const QString& key) const {
    // The stored text is taken back to Latin-1 bytes, the reverse of encipherCredential,
    // deciphered, then decoded from GBK.
    return gbk::decode(
        textscrambler::DecipherBytes(value(key).toLatin1(), WorkstationSettings().infIniKey()));
}

QString InfIni::encipherCredential(const QString& plain) {
    return QString::fromLatin1(
        textscrambler::EncipherBytes(gbk::encode(plain), WorkstationSettings().infIniKey()));
}

QMap<QString, QString> InfIni::connectionValues(const QString& mainAddress, const QString& mainUser,
                                                const QString& mainPassword, const QString& pictureAddress,
                                                const QString& pictureUser, const QString& picturePassword) {
    return {
        {"svname", mainAddress},
        {"usname", encipherCredential(mainUser)},
        {"uspw", encipherCredential(mainPassword)},
        {"svnamepic", pictureAddress},
        {"usnamepic", encipherCredential(pictureUser)},
        {"uspwpic", encipherCredential(picturePassword)},
        {"svnamedata", mainAddress},
        {"usnamedata", encipherCredential(mainUser)},
        {"uspwdata", encipherCredential(mainPassword)},
    };
}

bool InfIni::write(const QString& path, const QMap<QString, QString>& values, QString* error) {
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    // Every entry is checked before any text is built, so a bad key or value leaves the file
    // untouched.
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (!keys().contains(it.key()))
            return fail(QStringLiteral("inf.ini has no key \"%1\"").arg(it.key()));
        // A line break would start a line of its own and could add or shadow a key.
        if (it.value().contains('\n') || it.value().contains('\r'))
            return fail(QStringLiteral("The value of %1 holds a line break").arg(it.key()));
    }

    QString text = QLatin1Char('[') + section() + QStringLiteral("]\n");
    // A key missing from values is written as "key=" with the empty text.
    for (const QString& key : keys())
        text += key + '=' + values.value(key) + '\n';
    // Encoded here with a QStringEncoder so that hasError can report a character GBK cannot hold.
    QStringEncoder encoder("GBK");
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return fail(QStringLiteral("inf.ini: a value holds a character that GBK cannot store"));

    QString reason;
    // replace runs with its default Sync::ToDisk, so the new file is on the disk before it takes
    // the old one's place.
    if (!gbktextfile::replace(path, bytes, &reason))
        return fail(QStringLiteral("Cannot write %1: %2").arg(path, reason));
    return true;
}
