/*
 * Finds the report templates on disk and picks the one to use. CollectReportFiles lists each
 * folder sorted by name, hidden and system entries included, and goes down into real sub-folders,
 * so its count includes nested entries. SelectedReportName takes the names and tick states in list
 * order and decides by request, single entry or tick.
 */
#include "reporthost/CollectReportFiles.h"

#include <QDir>
#include <QFileInfo>

namespace reporthost {

int CollectReportFiles(const QString& folder, QStringList& list) {
    const QDir dir(folder);
    int seen = 0;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // Example: a folder holding a.fr3 and sub/b.fr3 counts a.fr3, sub and b.fr3, returns 3,
        // and appends "a.fr3" then "b.fr3".
        ++seen;
        // A linked folder may lead back up the tree; following it could walk forever.
        if (entry.isDir() && !entry.isSymLink())
            seen += CollectReportFiles(entry.filePath(), list);
        else if (!entry.isDir() && entry.fileName().toLower().endsWith(QStringLiteral(".fr3")))
            list << entry.fileName();
    }
    return seen;
}

QString SelectedReportName(const QString& requested, const QStringList& entries, const QList<bool>& ticked) {
    if (!requested.isEmpty())
        return requested;
    // A single entry is chosen even when it is not ticked.
    if (entries.size() == 1)
        return entries.first();
    // Only indices present in both lists count; with three entries and ticks [false, true],
    // entries[1] is returned.
    for (qsizetype i = qMin(entries.size(), ticked.size()) - 1; i >= 0; --i)
        if (ticked[i])
            return entries[i];
    return {};
}

} // namespace reporthost
