#include "TemplateFolder.h"

#include <QDir>
#include <QFileInfo>

#include "AppFolder.h"

namespace report {

namespace {

// The first file of that name below the folder, depth first in name order; linked folders are
// not followed, as the template list does not follow them.
QString findBelow(const QString& folder, const QString& fileName) {
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            if (entry.isSymLink())
                continue;
            const QString found = findBelow(entry.filePath(), fileName);
            if (!found.isEmpty())
                return found;
        } else if (entry.fileName().compare(fileName, Qt::CaseInsensitive) == 0) {
            return entry.filePath();
        }
    }
    return {};
}

// The name as a clean path relative to the folder; nullopt when it leads out.
std::optional<QString> relativeName(const QString& name) {
    QString relative = name;
    relative.replace('\\', '/');
    while (relative.startsWith('/'))
        relative.remove(0, 1);
    relative = QDir::cleanPath(relative);
    if (relative == QStringLiteral("..") || relative.startsWith(QStringLiteral("../")))
        return std::nullopt;
    if (relative == QStringLiteral("."))
        relative.clear();
    return relative;
}

} // namespace

QString TemplateFolder::path() {
    return AppFolder::filePath(QStringLiteral("fr3_files"));
}

std::optional<QString> TemplateFolder::inside(const QString& folder, const QString& name) {
    const std::optional<QString> relative = relativeName(name);
    if (!relative)
        return std::nullopt;
    return QDir(folder).filePath(*relative);
}

std::optional<QString> TemplateFolder::find(const QString& folder, const QString& name) {
    const std::optional<QString> relativeOrNone = relativeName(name);
    if (!relativeOrNone)
        return std::nullopt;
    const QString& relative = *relativeOrNone;
    const QString found = AppFolder::findFileIn(folder, relative);
    if (QFileInfo(found).isFile())
        return found;
    if (!relative.isEmpty() && !relative.contains('/')) {
        const QString below = findBelow(folder, relative);
        if (!below.isEmpty())
            return below;
    }
    return QDir(folder).filePath(relative);
}

} // namespace report
