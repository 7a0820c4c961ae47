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

    // Where the workbooks and other documents the programs write for the user go: the folder 文档,
    // one for every program of the office (made when missing).
    static QString documentsFolder();

    // Where printed pages go when the workstation has no printer: the folder pdf, one for every
    // program of the office.
    static QString pdfFolder();
    // A new file there for the document (its base name; "print" when it has none):
    // <name>-<date and time>.pdf.
    static QString pdfPathFor(const QString& documentName);
};
