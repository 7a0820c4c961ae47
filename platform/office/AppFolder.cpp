/*
 * Resolves workstation paths against one base folder, taken from OMRANE_HOME when it is set and
 * otherwise from the running program's folder, and always ending in "/". findFileIn walks a
 * relative name one folder at a time, preferring the exact name and falling back to a match that
 * differs only in case. documentsFolder and pdfPathFor build on that same base.
 */
#include "AppFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

QString withSlash(QString folder) {
    if (!folder.endsWith('/'))
        folder += '/';
    return folder;
}

// Without an application object, the link /proc/self/exe gives the program file, and section(0,
// -2) drops its last part, so /opt/app/bin/prog becomes /opt/app/bin.
QString programFolder() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists (early start-up, plain library use).
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2);
}

} // namespace

QString AppFolder::path() {
    QString home = qEnvironmentVariable("OMRANE_HOME");
    if (!home.isEmpty())
        return withSlash(QDir(home).absolutePath());
    return withSlash(programFolder());
}

QString AppFolder::filePath(const QString& name) {
    QString relative = name;
    relative.replace('\\', '/');
    return path() + relative;
}

QString AppFolder::findFile(const QString& name) {
    return findFileIn(path(), name);
}

QString AppFolder::findFileIn(const QString& folder, const QString& name) {
    QString relative = name;
    relative.replace('\\', '/');
    QString found = withSlash(folder);
    // Empty parts are skipped, so "a//b" and "/a/b" walk the same segments as "a/b".
    const QStringList parts = relative.split('/', Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        if (QFileInfo::exists(found + part)) {
            found += part;
        } else {
            const QStringList entries =
                QDir(found).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            auto match = std::find_if(entries.begin(), entries.end(), [&](const QString& entry) {
                return entry.compare(part, Qt::CaseInsensitive) == 0;
            });
            // A single unmatched segment returns the whole name under the folder, in the case the
            // caller gave, not the part matched so far.
            if (match == entries.end())
                return withSlash(folder) + relative;
            found += *match;
        }
        // The slash goes only between segments, so a found path has no trailing slash.
        if (i + 1 < parts.size())
            found += '/';
    }
    return found;
}

QString AppFolder::documentsFolder() {
    const QString folder = findFile(QStringLiteral("文档"));
    QDir().mkpath(folder);
    return withSlash(folder);
}

QString AppFolder::pdfFolder() {
    return filePath(QStringLiteral("pdf"));
}

QString AppFolder::pdfPathFor(const QString& documentName) {
    QString name = QFileInfo(documentName).completeBaseName();
    if (name.isEmpty())
        name = QStringLiteral("print");
    // The milliseconds in the stamp keep two prints within one second apart; the folder itself is
    // not created here.
    return pdfFolder() + '/' + name + '-' +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) +
           QStringLiteral(".pdf");
}
