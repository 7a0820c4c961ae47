#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Reading and replacing the workstation's small GBK text files (inf.ini, cols1.dat, ...).
namespace gbktextfile {

// The file's lines decoded from GBK, without their line ends ("\n" or "\r\n"); nothing when the
// file cannot be opened.
std::optional<QStringList> readLines(const QString& path);

// Whether replace waits until the new file is on the disk before it takes the old one's place:
// settings and lists must outlast a power cut; a scratch file written for a viewer to open, which
// the next command writes again, need not wait.
enum class Sync { ToDisk, NoWait };

// Replaces the file with the bytes. The new file takes the old one's place only when it is
// completely written, so a failure (a full disk) leaves an existing file as it was. Returns false
// with the file's error text in *error.
bool replace(const QString& path, const QByteArray& bytes, QString* error = nullptr,
             Sync sync = Sync::ToDisk);

} // namespace gbktextfile
