#pragma once

#include <QString>

// The folder every workstation file is looked up in: the folder of the running program, or the
// folder named by the environment variable OMRANE_HOME when it is set. Always ends in "/".
class AppFolder {
public:
    static QString path();

    // path() + name, with "\" in the name read as "/".
    static QString filePath(const QString& name);

    // The file of that name in the folder. When no file has the exact name, a file whose name
    // differs only in letter case is taken (each folder of a relative name is matched the same
    // way); when none exists either, filePath(name), so that the caller can create it.
    static QString findFile(const QString& name);

    // The same lookup below any folder.
    static QString findFileIn(const QString& folder, const QString& name);
};
