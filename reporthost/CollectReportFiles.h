#pragma once

#include <QString>
#include <QStringList>

namespace reporthost {

// Walks the folder and its sub-folders depth first and appends the bare file name of every file
// whose extension, lower-cased, is ".fr3". Returns the number of entries seen (files and
// folders, without "." and "..").
int CollectReportFiles(const QString& folder, QStringList& list);

// The template to use: the requested name when there is one; else the only entry of the list;
// else the last ticked entry in list order; else the empty text.
QString SelectedReportName(const QString& requested, const QStringList& entries, const QList<bool>& ticked);

} // namespace reporthost
