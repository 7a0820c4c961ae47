/*
 * Empties a folder depth first: files and links are removed, and subfolders are emptied but kept.
 * A folder that does not exist counts as emptied.
 */
#include "ordermgr/app/ClearFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ordermgr {

bool ClearFolder(const QString& folder) {
    const QDir dir(folder);
    if (!dir.exists())
        return true;
    bool cleared = true;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink()) {
            // The recursive call comes first so that && never skips it; a subfolder's failure is
            // kept in cleared while its siblings are still walked.
            cleared = ClearFolder(entry.filePath()) && cleared;
            continue;
        }
        // A file the user made read-only goes too.
        QFile file(entry.filePath());
        if (!entry.isSymLink())
            file.setPermissions(file.permissions() | QFile::WriteOwner);
        if (!file.remove())
            return false;
    }
    return cleared;
}

} // namespace ordermgr
